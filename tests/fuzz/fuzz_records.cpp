// The player's stored records: "setting", "save" (the running game) and "score". The first byte
// picks the record; the rest is its text, read as the game reads it after the store decrypted it.
#include <exception>
#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/core/WallClock.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/Module.h"

namespace {

using dolvek::fuzz::check;
using platform::codec::Xml;
using tambrisk::game::puzzle::ComDolvekPuzzle;
using P = ComDolvekPuzzle;
using tambrisk::general::Module;

// The record a game writes after it was built from this one.
std::string writtenBack(const std::string& record) {
    platform::tween::TweenManager tweens;
    const auto game = std::make_shared<ComDolvekPuzzle>(nullptr, &tweens);
    std::string status = record;
    game->prepareStage(false, status);
    check(game->resumedGame(), "a record that reads is resumed");
    std::string out = "<data>" + game->playStatus() + "</data>";
    game->finalize();
    return out;
}

// A running game's record that reads is written back by the game it builds with the same values,
// and that record builds the same game again.
void save(const std::string& text) {
    const auto saved = ComDolvekPuzzle::readPlayStatus(text);
    if (!saved) return;
    const platform::core::ScopedManualWallClock clock(1.7e12);
    const std::string once = writtenBack(text);
    const auto again = ComDolvekPuzzle::readPlayStatus(once);
    check(again.has_value(), "the record written back reads: " + once);
    if (!again) return;
    check(again->scrollLeft == saved->scrollLeft && again->scrollTop == saved->scrollTop, "the scroll position");
    check(again->fastTime == saved->fastTime && again->scrollSpeed == saved->scrollSpeed, "the speed");
    check(again->score == saved->score && again->meter == saved->meter && again->numPickaxe == saved->numPickaxe,
          "the score, depth and pickaxes");
    // The mole is put on its cell exactly.
    const auto cell = [](double at, double side) { return platform::codec::toInt32(at / side); };
    check(cell(again->charaX, P::PANELSIZE_CX) == cell(saved->charaX, P::PANELSIZE_CX) &&
              cell(again->charaY, P::PANELSIZE_CY) == cell(saved->charaY, P::PANELSIZE_CY),
          "the mole's cell");
    check(writtenBack(once) == once, "the map written back: " + once);
}

void setting(const std::string& text) {
    const auto doc = Xml::parse(platform::codec::sanitizeUtf8(text), Xml::WhiteSpace::Keep);
    const auto root = doc.root();
    (void)(root.childText("BGM") == "true");
    (void)root.childText("handle");
    (void)platform::codec::toInt32(platform::codec::parseLeadingInteger(root.childText("bestscore")));
}

void score(const std::string& text) {
    const auto root = Xml::parse(text).root();
    for (const char* name : {"score", "depth"}) {
        const auto e = root.child(name);
        (void)Module::getValidHashInt(e.text(), e.attribute("code").value_or(""), 0);
    }
    for (const char* name : {"coin", "character"}) {
        const auto e = root.child(name);
        (void)Module::getValidHashFloat(e.text(), e.attribute("code").value_or(""), 0);
    }
    for (const auto& u : root.children("unlock"))
        (void)Module::getValidHashInt(u.text(), u.attribute("code").value_or(""), 0);
}

}  // namespace

DOLVEK_FUZZ_TARGET(records) {
    if (size < 1) return 0;
    const std::string text(dolvek::fuzz::text(data + 1, size - 1));
    try {
        switch (data[0] % 3) {
            case 0: setting(text); break;
            case 1: save(text); break;
            default: score(text); break;
        }
    } catch (const std::exception&) {
        // a record that does not parse is skipped by its reader
    }
    return 0;
}
