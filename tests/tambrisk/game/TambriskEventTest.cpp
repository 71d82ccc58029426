/*
 * Pins down the two event classes that carry game notices through the platform's dispatcher, the
 * native one and the renderer one. An event is built from a source object and a type text, handed
 * to dispatchEvent, and reaches listeners chosen by that text and, with on<T>, also by its C++
 * class. The payload fields start as NaN, and the source is read back by naming the type it was
 * given as. Both classes use the text "move", so there the class alone separates them.
 */
#include "tambrisk/game/TambriskEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "platform/core/EventDispatcher.h"
#include "tambrisk/game/TambriskRendererEvent.h"

using tambrisk::game::TambriskEvent;
using tambrisk::game::TambriskRendererEvent;

TEST(TambriskEvent, PayloadStartsAsNotANumber) {
    TambriskEvent e(nullptr, TambriskEvent::CLOSED);
    // NaN marks a payload value that has not been set, which leaves 0 free as a real amount or
    // coordinate. It compares unequal to itself, so isnan does the test; EXPECT_EQ with NaN would
    // fail.
    EXPECT_TRUE(std::isnan(e.nValue));
    EXPECT_TRUE(std::isnan(e.xInRoom));
    EXPECT_TRUE(std::isnan(e.yInRoom));
    EXPECT_FALSE(e.bubbles());
    EXPECT_FALSE(e.cancelable());
    TambriskRendererEvent r(nullptr, TambriskRendererEvent::MOVE);
    EXPECT_TRUE(std::isnan(r.nValue));
    EXPECT_TRUE(std::isnan(r.xInRoom));
    EXPECT_EQ(r.index, 0);
    EXPECT_FALSE(r.cancelable());
}

TEST(TambriskEvent, ObjectIsTheSourceAsGiven) {
    auto sender = std::make_shared<platform::core::EventDispatcher>();
    TambriskEvent e(sender, TambriskEvent::CLICK);
    EXPECT_EQ(e.objectAs<std::shared_ptr<platform::core::EventDispatcher>>(), sender);
    // Asking for a type other than the stored one yields an empty pointer, so callers have to
    // check the result before using it.
    EXPECT_EQ(e.objectAs<std::shared_ptr<int>>(), nullptr);
    TambriskEvent items(std::vector<int>{1, 2}, TambriskEvent::GETITEM);
    EXPECT_EQ(items.objectAs<std::vector<int>>(), (std::vector<int>{1, 2}));
}

TEST(TambriskEvent, TextForm) {
    auto d = std::make_shared<platform::core::EventDispatcher>();
    std::string during;
    // The text is taken inside the listener because the phase belongs to the dispatch: the same
    // event prints 0 before it is sent and 2 while its target's listeners run.
    d->addEventListener("loaded", [&](platform::core::Event& ev) { during = ev.toString(); });
    TambriskEvent e(d, TambriskEvent::LOADED, true, true);
    EXPECT_EQ(e.toString(), "[TambriskEvent type=\"loaded\" bubbles=true cancelable=true eventPhase=0]");
    d->dispatchEvent(e);
    EXPECT_EQ(during, "[TambriskEvent type=\"loaded\" bubbles=true cancelable=true eventPhase=2]");
    TambriskRendererEvent r(d, TambriskRendererEvent::FINISH);
    // The renderer event prints the name TambriskEvent too but leaves out cancelable and
    // eventPhase.
    EXPECT_EQ(r.toString(), "[TambriskEvent type=\"tambrisk_finish\" bubbles=false]");
}

TEST(TambriskEvent, TypeTexts) {
    const std::pair<const char*, const char*> types[] = {
        {TambriskEvent::GETITEM, "getitem"},
        {TambriskEvent::DISAPPEAR, "disappear"},
        {TambriskEvent::MISS, "miss"},
        {TambriskEvent::OPENED, "opened"},
        {TambriskEvent::CLOSED, "closed"},
        {TambriskEvent::SCRSIZE, "scrsize"},
        {TambriskEvent::LOADED, "loaded"},
        {TambriskEvent::ERROR, "error"},
        {TambriskEvent::SLIDER, "slider"},
        {TambriskEvent::MOVE, "move"},
        {TambriskEvent::MOUSEOVER, "tambrisk_mouseover"},
        {TambriskEvent::CLICK, "tambrisk_click"},
        {TambriskEvent::RESIZED, "tambrisk_resized"},
        {TambriskEvent::PAUSED, "tambrisk_paused"},
        {TambriskEvent::GAMEOVER, "tambrisk_gameover"},
        {TambriskEvent::PAIDARK, "tambrisk_paidark"},
        {TambriskEvent::HIT, "tambrisk_hit"},
        {TambriskEvent::FINISH, "tambrisk_finish"},
        {TambriskEvent::EMPTY, "tambrisk_empty"},
        {TambriskEvent::EFFECTLOW, "tambrisk_effectlow"},
        {TambriskEvent::DEAD, "tambrisk_dead"},
        {TambriskEvent::RESETWINPOS, "tambrisk_resetwinpos"},
        {TambriskEvent::TURNUP, "tambrisk_turnup"},
        {TambriskEvent::TURNDOWN, "tambrisk_turndown"},
        {TambriskEvent::METERCHANGED, "tambrisk_meterchanged"},
        {TambriskEvent::LEVELUP, "tambrisk_levelup"},
        {TambriskEvent::GOAL, "tambrisk_goal"},
        {TambriskEvent::FRAMECHANGED, "tambrisk_framechanged"},
        {TambriskEvent::SAVE, "tambrisk_save"},
        {TambriskEvent::SAVECONFIG, "tambrisk_saveconfig"},
        {TambriskEvent::APPACTIVE, "tambrisk_appactive"},
        {TambriskEvent::APPDEACTIVE, "tambrisk_appdeactive"},
        {TambriskEvent::PICTURECREATED, "tambrisk_picturecreated"},
        {TambriskEvent::RESUME, "tambrisk_resume"},
        {TambriskEvent::REBUILD, "tambrisk_rebuild"},
        {TambriskEvent::SCRSIZECHANGEABLE, "tambrisk_scrsizechangeable"},
        {TambriskEvent::BGMVOLCHANGED, "tambrisk_bgmvolchanged"},
        {TambriskEvent::SEVOLCHANGED, "tambrisk_sevolchanged"},
        {TambriskEvent::WEBCLOSE, "tambrisk_webclose"},
    };
    // The set holds std::string, so it compares characters and not addresses. Two constants
    // sharing one text would leave fewer than 39 entries, and their listeners would hear each
    // other's events.
    std::set<std::string> distinct;
    for (const auto& [constant, text] : types) {
        EXPECT_STREQ(constant, text);
        distinct.insert(constant);
    }
    EXPECT_EQ(distinct.size(), 39u);
    EXPECT_STREQ(TambriskRendererEvent::MOVE, TambriskEvent::MOVE);
}

TEST(TambriskEvent, TypedListenersTellTheTwoClassesApart) {
    auto d = std::make_shared<platform::core::EventDispatcher>();
    int native = 0, renderer = 0;
    d->on<TambriskEvent>("move", [&](TambriskEvent&) { ++native; });
    // index starts at 0, so adding 1 makes a call visible: one call gives 0 + 1 = 1, whereas index
    // alone would leave 0 whether or not the listener ran.
    d->on<TambriskRendererEvent>("move", [&](TambriskRendererEvent& e) { renderer += e.index + 1; });
    TambriskRendererEvent r(d, TambriskRendererEvent::MOVE);
    d->dispatchEvent(r);
    EXPECT_EQ(native, 0);
    EXPECT_EQ(renderer, 1);
}
