// The player's stored records: "setting", "save" (the running game) and "score". The first byte
// picks the record; the rest is its text, read as the game reads it after the store decrypted it.
#include <exception>
#include <string>

#include "FuzzTarget.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/Module.h"

namespace {

using platform::codec::Xml;
using tambrisk::general::Module;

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
        case 1: (void)tambrisk::game::puzzle::ComDolvekPuzzle::readPlayStatus(text); break;
        default: score(text); break;
        }
    } catch (const std::exception&) {
        // a record that does not parse is skipped by its reader
    }
    return 0;
}
