/*
 * Feeds touches and frame steps to a Stage by hand and checks which listeners hear them and in
 * what order. Listeners run inside the stage's calls, so results can be read as soon as a call
 * returns. Recorders write what they hear to one log, which tests compare as a whole. Several
 * tests have a listener change the tree, drop its own object or send another touch while an event
 * is still being delivered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Stage.h"
#include "platform/scene/TouchEvent.h"

using namespace platform::scene;

namespace {

struct Touches : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::vector<std::string> log;

    std::shared_ptr<Quad> quad(const std::string& name, double x, double y, double size = 10) {
        auto q = std::make_shared<Quad>(size, size);
        q->setName(name);
        q->setX(x);
        q->setY(y);
        return q;
    }
    // Records "name:phase" for each touch event the object hears (also while it bubbles).
    void record(const std::shared_ptr<DisplayObject>& obj) {
        // A plain pointer, because the object holds this listener: a shared_ptr here would be a
        // cycle that keeps the object alive after its last owner lets go.
        DisplayObject* raw = obj.get();
        obj->on<TouchEvent>(SceneEvent::TOUCH, [this, raw](TouchEvent& e) {
            // Finds a touch on the object or on a child of it, which is how a container records
            // bubbling events.
            const Touch* t = e.getTouch(raw);
            if (!t) return;
            const char* phase = t->phase == TouchPhase::BEGAN   ? "began"
                                : t->phase == TouchPhase::MOVED ? "moved"
                                                                : "ended";
            log.push_back(raw->name() + ":" + phase);
        });
    }
    void tap(double x, double y) {
        stage->touchBegan(0, x, y);
        stage->touchEnded(0, x, y);
    }
    // Members are destroyed in reverse order, the log before the stage. Emptying the stage here,
    // while both exist, keeps a recorder from writing to a log that is gone.
    ~Touches() override {
        stage->dispose();
        stage->removeChildren();
    }
};

}  // namespace

TEST_F(Touches, TopmostObjectGetsTheTouchAndItBubblesToItsParents) {
    auto group = std::make_shared<Sprite>();
    group->setName("group");
    auto below = quad("below", 0, 0);
    // Later children lie on top. The quads overlap from 5 to 10, so (7, 7) finds this one, while
    // (2, 2) is only on the other. The sibling underneath hears nothing.
    auto above = quad("above", 5, 5);
    group->addChild(below);
    group->addChild(above);
    stage->addChild(group);
    record(below);
    record(above);
    record(group);
    tap(7, 7);  // where both overlap
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "group:began", "above:ended", "group:ended"}));
    log.clear();
    tap(2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"below:began", "group:began", "below:ended", "group:ended"}));
}

TEST_F(Touches, UntouchableAndInvisibleObjectsArePassedOver) {
    auto below = quad("below", 0, 0);
    auto glass = quad("glass", 0, 0);
    auto ghost = quad("ghost", 0, 0);
    glass->setTouchable(false);
    ghost->setVisible(false);
    stage->addChild(below);
    stage->addChild(glass);
    stage->addChild(ghost);
    record(below);
    record(glass);
    record(ghost);
    tap(3, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"below:began", "below:ended"}));
    // An untouchable container hides all its children from touches.
    auto box = std::make_shared<Sprite>();
    box->setTouchable(false);
    // The inner quad is touchable and in front of the rest, so only its container's setting can
    // keep the touch from it.
    box->addChild(quad("inner", 0, 0));
    stage->addChild(box);
    log.clear();
    tap(3, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"below:began", "below:ended"}));
}

TEST_F(Touches, TouchStaysWithTheObjectWhereItBegan) {
    auto a = quad("a", 0, 0);
    auto b = quad("b", 50, 0);
    stage->addChild(a);
    stage->addChild(b);
    record(a);
    record(b);
    Point local{};
    a->on<TouchEvent>(SceneEvent::TOUCH, [&](TouchEvent& e) {
        // Given in a's coordinates even after the finger has left it: a sits unscaled at (0, 0),
        // so the end reads (56, 6), well outside its 10 x 10 area.
        if (const Touch* t = e.getTouch(a.get(), TouchPhase::ENDED)) local = t->getLocation(a.get());
    });
    stage->touchBegan(0, 5, 5);
    stage->touchMoved(0, 55, 5);
    stage->touchEnded(0, 56, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
    EXPECT_DOUBLE_EQ(local.x, 56);
    EXPECT_DOUBLE_EQ(local.y, 6);
    // Moves and ends without a press reach nobody; a press outside the stage starts nothing.
    log.clear();
    stage->touchMoved(0, 55, 5);
    stage->touchEnded(0, 55, 5);
    // Touch 1 starts off the stage and is not tracked, so its end over b must not look like a
    // touch there.
    stage->touchBegan(1, -5, 5);
    stage->touchEnded(1, 55, 5);
    EXPECT_TRUE(log.empty());
}

TEST_F(Touches, ListenerMayRemoveOrDisposeItsOwnObjectMidDispatch) {
    auto parent = std::make_shared<Sprite>();
    parent->setName("parent");
    stage->addChild(parent);
    record(parent);
    {
        auto doomed = quad("doomed", 0, 0);
        parent->addChild(doomed);
        DisplayObject* raw = doomed.get();
        // Registered before the quad's recorder and run on the press, so the release of the same
        // tap comes when its target is already gone. Neither the quad's recorder nor the parent's
        // adds to the log.
        doomed->addEventListener(SceneEvent::TOUCH, [raw](platform::core::Event&) { raw->removeFromParent(true); });
        record(doomed);  // runs after the removal
    }
    tap(3, 3);  // the only owner lets go inside the listener
    EXPECT_EQ(parent->numChildren(), 0);
    // The object finished its dispatch, but no longer bubbles to the parent it left.
    EXPECT_EQ(log, (std::vector<std::string>{}));
    // A later touch on the same spot hits the parent's empty space: the stage.
    tap(3, 3);
    EXPECT_EQ(log, (std::vector<std::string>{}));
}

TEST_F(Touches, ListenerMayReorderSiblingsDuringDispatch) {
    auto a = quad("a", 0, 0);
    auto b = quad("b", 0, 0);
    stage->addChild(a);
    stage->addChild(b);
    DisplayObject* rawStage = stage.get();
    b->addEventListener(SceneEvent::TOUCH, [rawStage, a](platform::core::Event&) {
        static_cast<Stage*>(rawStage)->addChild(a);  // to the front
    });
    record(a);
    tap(3, 3);
    // Adding a child the stage already has moves it to the end, and index 1 of two is the front.
    // b, the target since the press, keeps the release although a now covers it.
    EXPECT_EQ(stage->getChildIndex(a.get()), 1);
    EXPECT_EQ(log, (std::vector<std::string>{}));  // the touch stays with b
    tap(3, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended"}));
}

TEST_F(Touches, ButtonTriggersOnReleaseOverIt) {
    auto up = Texture::fromImage(platform::core::Image(40, 20, 0xFFFFFFFF));
    auto down = Texture::fromImage(platform::core::Image(40, 20, 0xFF000000));
    auto button = std::make_shared<Button>(up, "OK", down);
    // At 40 x 20 the button takes in x 100 to 140 and y 100 to 120.
    button->setX(100);
    button->setY(100);
    stage->addChild(button);
    int triggered = 0;
    button->addEventListener(SceneEvent::TRIGGERED, [&](platform::core::Event&) { ++triggered; });
    EXPECT_DOUBLE_EQ(button->width(), 40);

    stage->touchBegan(0, 110, 110);
    EXPECT_TRUE(button->isDown());
    stage->touchEnded(0, 112, 112);
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(triggered, 1);

    // Dragged off and released elsewhere: no trigger.
    stage->touchBegan(0, 110, 110);
    stage->touchMoved(0, 200, 200);
    // The button comes up as soon as the finger is away from it, before the release.
    EXPECT_FALSE(button->isDown());
    stage->touchEnded(0, 200, 200);
    EXPECT_EQ(triggered, 1);

    // Began elsewhere, released over it: no trigger either.
    stage->touchBegan(0, 10, 10);
    // The press went elsewhere, and a touch stays with the object it began on, so a release here
    // does not reach the button.
    stage->touchEnded(0, 110, 110);
    EXPECT_EQ(triggered, 1);

    button->setEnabled(false);
    tap(110, 110);
    EXPECT_EQ(triggered, 1);
}

TEST_F(Touches, EnterFrameReachesEveryListenerOnStageOnly) {
    auto a = quad("a", 0, 0);
    auto b = quad("b", 0, 0);
    auto offStage = quad("off", 0, 0);
    auto holder = std::make_shared<Sprite>();
    holder->addChild(b);
    stage->addChild(a);
    stage->addChild(holder);
    std::vector<std::string> heard;
    double passed = 0;
    // offStage gets a listener but no parent, so a broadcast from the stage cannot reach it.
    for (auto& o : {a, b, offStage}) {
        DisplayObject* raw = o.get();
        o->on<EnterFrameEvent>(SceneEvent::ENTER_FRAME, [&, raw](EnterFrameEvent& e) {
            heard.push_back(raw->name());
            passed = e.passedMs();
        });
    }
    // a takes b off the stage before b's turn: b hears nothing this frame.
    a->addEventListener(SceneEvent::ENTER_FRAME, [holder](platform::core::Event&) { holder->removeFromParent(); });
    // a comes first, logs its name and then removes the holder with b inside. What counts is
    // whether an object is on the stage at its turn, not when the broadcast began.
    stage->advanceTime(16);
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    EXPECT_DOUBLE_EQ(passed, 16);
}

TEST_F(Touches, StageEventsReachTheWholeSubtree) {
    auto root = std::make_shared<Sprite>();
    auto leaf = quad("leaf", 0, 0);
    root->addChild(leaf);
    std::vector<std::string> heard;
    leaf->addEventListener(SceneEvent::ADDED_TO_STAGE, [&](platform::core::Event&) { heard.push_back("added"); });
    leaf->addEventListener(SceneEvent::REMOVED_FROM_STAGE, [&](platform::core::Event&) { heard.push_back("removed"); });
    // Only root is added, yet leaf, one level down, must be told as well.
    stage->addChild(root);
    EXPECT_EQ(leaf->stage(), stage.get());
    root->removeFromParent();
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"added", "removed"}));
}

// A listener of one stage broadcast that sets off another (here a subtree of many objects put on
// the stage) leaves the first one whole: each object hears it once, in order.
TEST_F(Touches, StageBroadcastSentFromAStageListenerLeavesTheFirstWhole) {
    auto root = std::make_shared<Sprite>();
    auto holder = std::make_shared<Sprite>();
    std::vector<std::string> heard;
    // mark is kept as a bare pointer, which works for the string literals passed here; a temporary
    // string's text would be gone by the time the event comes.
    auto listen = [&](const std::shared_ptr<DisplayObject>& o, const char* type, const char* mark) {
        DisplayObject* raw = o.get();
        o->addEventListener(type, [&heard, raw, mark](platform::core::Event&) { heard.push_back(raw->name() + mark); });
    };
    auto a = quad("a", 0, 0), b = quad("b", 0, 0), c = quad("c", 0, 0);
    root->addChild(a);
    root->addChild(holder);
    holder->addChild(b);
    holder->addChild(c);
    auto other = std::make_shared<Sprite>();
    // Forty children make the second broadcast far larger than the first, which has five objects.
    // A list shared by both would be overwritten or have to grow while the first still walks it.
    for (int i = 0; i < 40; ++i) other->addChild(quad("o" + std::to_string(i), 0, 0));
    listen(other->getChildAt(39), SceneEvent::ADDED_TO_STAGE, "+");
    for (const auto& o : {a, b, c}) listen(o, SceneEvent::REMOVED_FROM_STAGE, "-");
    // Runs after the listener that logs a, so the second broadcast starts and ends between the
    // entries of a and b.
    a->addEventListener(SceneEvent::REMOVED_FROM_STAGE, [&](platform::core::Event&) { stage->addChild(other); });
    stage->addChild(root);
    root->removeFromParent();
    EXPECT_EQ(heard, (std::vector<std::string>{"a-", "o39+", "b-", "c-"}));
    EXPECT_EQ(other->stage(), stage.get());
    EXPECT_EQ(c->stage(), nullptr);
}

TEST_F(Touches, TriggeredListenerMayDisposeItsButton) {
    std::weak_ptr<Button> weak;
    int triggered = 0;
    {
        auto button = std::make_shared<Button>(Texture::fromImage(platform::core::Image(40, 20, 0xFFFFFFFF)), "Menu");
        stage->addChild(button);
        // A shared_ptr in the listener would let the button own itself, and weak could not expire.
        Button* raw = button.get();
        button->addEventListener(SceneEvent::TRIGGERED, [raw, &triggered](platform::core::Event&) {
            ++triggered;
            raw->removeFromParent(true);  // the stage held the only reference
        });
        weak = button;
    }
    tap(10, 10);
    EXPECT_EQ(triggered, 1);
    // Nothing that took part in the touch, the trigger or the removal may hold on to the button
    // once the tap has returned.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(Touches, TouchSentFromInsideATouchListenerHasItsOwnList) {
    auto a = quad("a", 0, 0);
    auto b = quad("b", 20, 0);
    stage->addChild(a);
    stage->addChild(b);
    record(b);
    std::vector<std::string> seen;
    a->on<TouchEvent>(SceneEvent::TOUCH, [&](TouchEvent& e) {
        // ASSERT inside a lambda leaves only the lambda; the entry in seen is then missing and the
        // check at the end fails too.
        ASSERT_EQ(e.touches().size(), 1u);
        const double before = e.touches()[0].globalX;
        // Starts touch 1 on b while a is still being told of touch 0. This happens only on the
        // press, as a touch started by the release would be one too many for the single end sent
        // below.
        if (e.touches()[0].phase == TouchPhase::BEGAN) stage->touchBegan(1, 25, 5);
        // The touch sent meanwhile left this event's list as it was.
        ASSERT_EQ(e.touches().size(), 1u);
        EXPECT_EQ(e.touches()[0].globalX, before);
        // Compares addresses: the touch found has to be the entry in this event's own list, not
        // one from the nested event.
        EXPECT_EQ(e.getTouch(a.get()), &e.touches()[0]);
        seen.push_back(std::to_string(e.touches()[0].id));
    });
    for (int round = 0; round < 2; ++round) {
        stage->touchBegan(0, 5, 5);
        stage->touchEnded(0, 5, 5);
        stage->touchEnded(1, 25, 5);
    }
    // Two rounds of press and release give four events, each about touch 0 alone, though touch 1
    // is still held when touch 0 ends. The second round shows that both ids can be used again.
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "b:ended", "b:began", "b:ended"}));
    EXPECT_EQ(stage->activeTouches(), 0u);
}
