/*
 * Drives tweens by hand-fed frame times and checks the values they write, when they complete and
 * how they end. Steps built with to, from, by, wait, call, sequence and parallel are handed to a
 * TweenManager, which makes a Tween and moves it on only inside advance(), so the tests need no
 * clock. Targets are shared pointers whose release ends the parts that use them. Times such as
 * 0.15 are not exact in binary, so values in mid-flight are compared with a tolerance, while end
 * values are mostly compared exactly.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ExpectedErrors.h"
#include "platform/core/ErrorBarrier.h"
#include "platform/tween/TweenManager.h"

using namespace platform::tween;
using platform::core::ErrorBarrier;

namespace {

// The target object of these tests, with one field for each way a Property can reach a value: x by
// member pointer, alpha by getter and setter, color by a pair of lambdas.
struct Box {
    double x = 0;
    double alpha = 1;
    std::uint32_t color = 0;
    int writes = 0;
    double getAlpha() const { return alpha; }
    void setAlpha(double v) {
        alpha = v;
        ++writes;
    }
};

const Property<Box> X(&Box::x);
const Property<Box> ALPHA(&Box::getAlpha, &Box::setAlpha);
// Property::color treats the number as packed 0xRRGGBB and tweens the channels separately; as a
// plain number, a carry from one channel would spill into the next.
const Property<Box> TINT = Property<Box>::color([](const Box& b) { return b.color; },
                                                [](Box& b, std::uint32_t c) { b.color = c; });

// Adds nothing to Box; it lets KillByTarget animate a derived object through a Property<Box>.
struct DerivedBox : Box {};

// Gives a test its own manager and target. The error count is reached through static calls and so
// outlives a single test; it is reset first because ErrorsEndOnlyWhereTheyArise expects an exact
// total.
class TweenTest : public ::testing::Test {
protected:
    TweenManager tm;
    std::shared_ptr<Box> box = std::make_shared<Box>();
    void SetUp() override { ErrorBarrier::resetCount(); }
    // Several frames of the given length.
    void frames(int n, double seconds) {
        for (int i = 0; i < n; ++i) tm.advance(seconds);
    }
};

}  // namespace

TEST_F(TweenTest, LinearFadeIsHalfwayAtHalfTime) {
    box->alpha = 0;
    auto t = tm.start(to(box, ALPHA, 1, 0.3));
    int completes = 0;
    t->onComplete([&] { ++completes; });
    tm.advance(0.15);
    EXPECT_NEAR(box->alpha, 0.5, 1e-12);
    EXPECT_TRUE(t->playing());
    tm.advance(0.15);
    EXPECT_EQ(box->alpha, 1.0);  // the end value exactly, not a sum near it
    EXPECT_TRUE(t->completed());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tm.runningCount(), 0u);
}

// The end has to be recognised with a little slack: a strict comparison with 0.3 would leave the
// tween playing after frame 18 and cost a nineteenth.
TEST_F(TweenTest, FadeByFrameStepsEndsOnItsLastFrame) {
    auto t = tm.start(fromTo(box, ALPHA, 0, 1, 0.3));
    frames(17, 1.0 / 60);
    EXPECT_TRUE(t->playing());
    tm.advance(1.0 / 60);  // 18 frames of 1/60 s sum a hair short of 0.3
    EXPECT_TRUE(t->completed());
    EXPECT_EQ(box->alpha, 1);
}

TEST_F(TweenTest, EndValueIsExactForAnyRange) {
    // From 0.7 to 0.1 and from 3.3 to 0.1 the sum start + (end - start) misses the end.
    const struct { double from, to; } ranges[] = {{0.1, 0.7}, {0.7, 0.1}, {3.3, 0.1}};
    for (const auto& r : ranges) {
        for (const Ease ease : {Ease::Linear, Ease::QuadIn, Ease::ElasticOut}) {
            box->x = r.from;
            tm.start(to(box, X, r.to, 0.3, ease));
            // Seven frames cover about 0.117 of the 0.3 s, so the tween is in mid-flight when the
            // one-second frame overshoots its end.
            frames(7, 1.0 / 60);
            tm.advance(1);
            EXPECT_EQ(box->x, r.to) << r.from << " to " << r.to << ", ease " << static_cast<int>(ease);
        }
    }
}

TEST_F(TweenTest, PauseFreezesAndResumeGoesOnFromTheSameValue) {
    auto t = tm.start(fromTo(box, X, 0, 100, 1.0));
    tm.advance(0.25);
    EXPECT_NEAR(box->x, 25, 1e-9);
    tm.setPaused(true);
    const int writes = box->writes;
    // These 100 frames add up to 10 s, ten times the tween's length, and none of it may be
    // counted. The pause belongs to the manager, so the tween itself still reports playing.
    frames(100, 0.1);
    EXPECT_NEAR(box->x, 25, 1e-9);
    EXPECT_EQ(box->writes, writes);
    EXPECT_TRUE(t->playing());
    tm.setPaused(false);
    tm.advance(0.25);
    EXPECT_NEAR(box->x, 50, 1e-9);
}

TEST_F(TweenTest, LeftOverTimeIsCarriedAcrossASequence) {
    int calls = 0, completes = 0;
    auto t = tm.start(
        sequence(to(box, X, 10, 0.1), to(box, X, 20, 0.1), call([&] { ++calls; }), wait(0.05), to(box, X, 30, 0.1)));
    t->onComplete([&] { ++completes; });
    // The first part uses 0.1 and the remaining 0.05 is half of the second, which takes x from 10
    // to 15.
    tm.advance(0.15);
    EXPECT_NEAR(box->x, 15, 1e-9);
    tm.advance(0.1);  // the second part ends at 0.2 and its 0.05 goes into the call and the wait
    EXPECT_NEAR(box->x, 20, 1e-9);
    EXPECT_EQ(calls, 1);
    tm.advance(0.05);
    EXPECT_NEAR(box->x, 25, 1e-9);
    EXPECT_EQ(completes, 0);
    tm.advance(0.05);
    EXPECT_EQ(box->x, 30);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, OneLongFrameRunsEveryChainedPartExactly) {
    std::vector<double> seen;
    auto t = tm.start(sequence(to(box, X, 10, 0.1), call([&] { seen.push_back(box->x); }), to(box, X, 20, 0.2),
                               call([&] { seen.push_back(box->x); }), to(box, X, 40, 0.5)));
    // The first two moves take 0.3 of the 0.55, and the 0.25 left is half of the last one: 20 to
    // 40 gives 30. The calls see 10 and 20 exactly because a finished part writes its end value
    // before the next part runs.
    tm.advance(0.55);
    EXPECT_EQ(seen, (std::vector<double>{10, 20}));
    EXPECT_NEAR(box->x, 30, 1e-9);
    tm.advance(5);
    EXPECT_EQ(box->x, 40);
    EXPECT_TRUE(t->completed());
}

TEST_F(TweenTest, SequenceBuiltInALoop) {
    std::vector<int> order;
    std::vector<TweenStep> steps;
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the call runs during advance(), long after this
        // loop has ended.
        steps.push_back(call([&order, i] { order.push_back(i); }));
        steps.push_back(wait(0.02));
    }
    steps.push_back(sequence());  // an empty group takes no time
    auto t = tm.start(sequence(std::move(steps)));
    // Call 0 runs at once, call 1 at 0.02, and 0.01 of the second wait is used. The next 0.03
    // reaches call 2 at 0.04 and the end at 0.06.
    tm.advance(0.03);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    tm.advance(0.03);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(t->completed());
}

TEST_F(TweenTest, ParallelEndsWithItsLongestPartAndHandsOnTheRest) {
    auto other = std::make_shared<Box>();
    tm.start(sequence(parallel(to(box, X, 10, 0.1), to(other, X, 10, 0.3)), to(box, X, 0, 0.2)));
    // The box finished its part at 0.1 and holds 10 while the group waits for the longer one,
    // which is at 0.2 / 0.3 of its way.
    tm.advance(0.2);
    EXPECT_EQ(box->x, 10);
    EXPECT_NEAR(other->x, 20.0 / 3, 1e-9);
    tm.advance(0.2);  // parallel ends at 0.3, then 0.1 of the last part
    EXPECT_EQ(other->x, 10);
    EXPECT_NEAR(box->x, 5, 1e-9);
}

TEST_F(TweenTest, DelayWaitsBeforeThePart) {
    tm.start(to(box, X, 10, 0.1).delay(0.5));
    tm.advance(0.45);
    EXPECT_EQ(box->x, 0);
    tm.advance(0.1);
    EXPECT_NEAR(box->x, 5, 1e-9);
}

// Unlike to(), from() touches its target inside start(): it takes the present value, 1, as its end
// and writes 0 at once. Halfway through, QuadIn gives 0.5 * 0.5 = 0.25.
TEST_F(TweenTest, FromShowsItsStartValueAtPlay) {
    box->alpha = 1;
    auto t = tm.start(from(box, ALPHA, 0, 0.6, Ease::QuadIn));
    EXPECT_EQ(box->alpha, 0);  // no frame at full opacity before the fade
    tm.advance(0.3);
    EXPECT_NEAR(box->alpha, 0.25, 1e-12);
    tm.advance(0.3);
    EXPECT_EQ(box->alpha, 1);
}

TEST_F(TweenTest, ToReadsItsStartValueAtTheFirstStep) {
    auto t = tm.start(to(box, X, 10, 1.0));
    box->x = 5;  // set after the tween was started, before the first frame
    // The start is read as 5, so halfway to 10 is 7.5; had start() already read it as 0, this
    // would be 5.
    tm.advance(0.5);
    EXPECT_NEAR(box->x, 7.5, 1e-9);
}

TEST_F(TweenTest, ByMovesRelativeToTheValueAtStart) {
    box->x = 7;
    // The second by() measures from where the first one ended, not from the 7 the sequence began
    // with: 7 - 20 = -13, then -13 + 500 = 487.
    tm.start(sequence(by(box, X, -20, 0.3, Ease::QuadOut), by(box, X, 500, 0.75, Ease::QuadIn)));
    tm.advance(0.3);
    EXPECT_EQ(box->x, -13);
    tm.advance(1);
    EXPECT_EQ(box->x, 487);
}

TEST_F(TweenTest, EndlessLoopsRunUntilStopped) {
    auto t = tm.start(to(box, X, 10, 0.1).loopForever());
    int completes = 0;
    t->onComplete([&] { ++completes; });
    // Passes repeat from the start value of the first one, 0. Were it read anew, the second pass
    // would run from 10 to 10 and x would stay there.
    tm.advance(0.25);
    EXPECT_NEAR(box->x, 5, 1e-9);  // third pass, halfway
    frames(1000, 0.1);
    EXPECT_TRUE(t->playing());
    t->stop();
    tm.advance(0.05);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tm.runningCount(), 0u);
}

TEST_F(TweenTest, EndlessColourBlinkOfTwoSteps) {
    box->color = 0x037ABD;
    tm.start(sequence(to(box, TINT, 0xBAE5FE, 0.25), to(box, TINT, 0x037ABD, 0.25)).loopForever());
    // Quarter seconds are exact in binary, so rounding cannot decide which side of a colour change
    // a frame lands on. That is why the colours can be compared exactly, even after the long
    // frame.
    tm.advance(0.25);
    EXPECT_EQ(box->color, 0xBAE5FEu);
    tm.advance(0.25);
    EXPECT_EQ(box->color, 0x037ABDu);
    tm.advance(10.25);  // twenty more periods and a half, in one frame
    EXPECT_EQ(box->color, 0xBAE5FEu);
}

// A pass of zero length uses up none of the frame's time, so looping until the time is spent would
// never return from advance().
TEST_F(TweenTest, ZeroLengthEndlessLoopDoesNotSpin) {
    int calls = 0;
    auto t = tm.start(sequence(call([&] { ++calls; })).loopForever());
    tm.advance(1);
    tm.advance(1);
    EXPECT_EQ(calls, 2);  // one pass per step, not an endless loop inside one
    EXPECT_TRUE(t->playing());
    auto u = tm.start(to(box, X, 3, 0).loopForever());
    tm.advance(0.1);
    EXPECT_EQ(box->x, 3);
}

// One row of RepeatCounts: passes goes to loops(), at is the time played in seconds, and x and
// completed are what must hold then. A pass moves x from 0 to 10 in 0.1 s.
struct RepeatCase {
    const char* name;
    int passes;
    bool yoyo;
    double at;
    double x;
    bool completed;
};

TEST_F(TweenTest, RepeatCounts) {
    const RepeatCase table[] = {
        {"three passes, in the third", 3, false, 0.25, 5, false},
        {"three passes, just done", 3, false, 0.3, 10, true},
        {"zero plays once", 0, false, 0.1, 10, true},
        {"negative plays once", -4, false, 0.1, 10, true},
        {"yoyo back half way", 2, true, 0.15, 5, false},
        {"yoyo ends where it began", 2, true, 0.2, 0, true},
        {"yoyo of three ends at the end", 3, true, 0.3, 10, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TweenManager local;
        auto b = std::make_shared<Box>();
        TweenStep p = to(b, X, 10, 0.1).loops(row.passes);
        // yoyo() changes the step in place, and its even passes run backwards: at 0.15 the second
        // pass is halfway back, at 5, and two full passes end at 0.
        if (row.yoyo) p.yoyo();
        auto t = local.start(std::move(p));
        int completes = 0;
        t->onComplete([&] { ++completes; });
        // Small frames, so the count is of passes, not of one long frame.
        const int steps = static_cast<int>(std::lround(row.at / 0.05));
        for (int i = 0; i < steps; ++i) local.advance(0.05);
        EXPECT_NEAR(b->x, row.x, 1e-9);
        EXPECT_EQ(t->completed(), row.completed);
        EXPECT_EQ(completes, row.completed ? 1 : 0);
    }
}

TEST_F(TweenTest, RepeatedPulseInsideAParallelGroup) {
    auto other = std::make_shared<Box>();
    auto t = tm.start(parallel(to(box, X, 100, 1.0),
                               sequence(to(other, X, 1.25, 0.25, Ease::SineInOut), to(other, X, 1, 0.25)).loops(2)));
    // One pulse takes 0.5, so 0.6 is 0.1 into the second one. It rises from 0 again, the value
    // before the first pulse, not from the 1 at which that pulse ended.
    tm.advance(0.6);
    EXPECT_NEAR(other->x, ease(Ease::SineInOut, 0.1 / 0.25) * 1.25, 1e-9);  // second pulse rising again
    tm.advance(0.4);
    EXPECT_EQ(other->x, 1);
    EXPECT_TRUE(t->completed());
}

TEST_F(TweenTest, CompletionFiresExactlyOnce) {
    int viaEvent = 0, viaCallback = 0;
    auto t = tm.start(to(box, X, 1, 0.1));
    std::shared_ptr<Tween> seen;
    // Completion is reported both as an event and through the onComplete callback. The event
    // carries the tween itself, and stopping it from the handler must not turn completed back into
    // stopped.
    t->addEventListener(TweenEvent::COMPLETE, [&](platform::core::Event& e) {
        ++viaEvent;
        seen = static_cast<TweenEvent&>(e).tween;
        seen->stop();  // what the game's handlers do; harmless after completion
    });
    t->onComplete([&] { ++viaCallback; });
    tm.advance(0.05);
    tm.advance(0.5);
    tm.advance(0.5);
    EXPECT_EQ(viaEvent, 1);
    EXPECT_EQ(viaCallback, 1);
    EXPECT_EQ(seen, t);
    EXPECT_TRUE(t->completed());
    // A stopped tween never completes.
    auto s = tm.start(to(box, X, 2, 0.1));
    int stopped = 0;
    s->onComplete([&] { ++stopped; });
    s->stop();
    tm.advance(1);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(box->x, 1);
}

// Completion is held back until a step because callers often attach onComplete after start(), as
// the other tests do; firing inside play() would come too early for them.
TEST_F(TweenTest, ATweenOfOnlyZeroLengthPartsCompletesOnTheFirstStepNotInPlay) {
    int completes = 0;
    auto t = tm.create(to(box, X, 5, 0));
    t->onComplete([&] { ++completes; });
    t->play();
    EXPECT_EQ(completes, 0);
    tm.advance(0.01);
    EXPECT_EQ(box->x, 5);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, IdleTweenWaitsForPlayAndPlaysOnlyOnce) {
    auto t = tm.create(to(box, X, 10, 0.1));
    tm.advance(1);
    EXPECT_EQ(box->x, 0);
    EXPECT_EQ(t->state(), Tween::State::Idle);
    t->play();
    tm.advance(0.1);
    EXPECT_TRUE(t->completed());
    // A second play() on a finished tween does nothing and does not put it back on the manager's
    // list; replay() is the way to run it again.
    t->play();
    EXPECT_TRUE(t->completed());
    EXPECT_EQ(tm.runningCount(), 0u);
}

// Tweens do not keep their targets alive. The endless part would hold its parallel group open for
// good, so the group can end at 1.0 only if the lost box ends that part. The last part is planned
// for 0.5 s but ends on the next step once its target is gone, and the tween still counts as
// completed.
TEST_F(TweenTest, TargetGoneEndsItsPartWithoutACrash) {
    auto other = std::make_shared<Box>();
    int completes = 0;
    auto t = tm.start(
        sequence(parallel(to(box, X, 10, 1.0).loopForever(), to(other, X, 10, 1.0)), to(other, ALPHA, 0, 0.5)));
    t->onComplete([&] { ++completes; });
    tm.advance(0.5);
    box.reset();  // the endless part's target goes: the part ends, the rest plays on
    tm.advance(0.5);
    EXPECT_EQ(other->x, 10);
    other.reset();
    tm.advance(0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tm.runningCount(), 0u);
}

TEST_F(TweenTest, KillByTarget) {
    auto other = std::make_shared<Box>();
    auto derived = std::make_shared<DerivedBox>();
    auto a = tm.start(to(box, X, 10, 1));
    auto b = tm.start(sequence(wait(0.1), to(other, X, 10, 1)));
    auto c = tm.start(to(derived, X, 10, 1));  // a Box property on a derived object
    int completes = 0;
    a->onComplete([&] { ++completes; });
    tm.advance(0.5);
    // The return value is the number of tweens stopped. A killed tween leaves its target where it
    // was, at 5 here, and does not fire onComplete.
    EXPECT_EQ(tm.killTweensOf(box), 1u);
    // The match is made on the object, so a Box pointer finds the tween that was started with the
    // DerivedBox pointer.
    EXPECT_EQ(tm.killTweensOf(std::shared_ptr<Box>(derived)), 1u);
    EXPECT_FALSE(a->playing());
    EXPECT_FALSE(c->playing());
    EXPECT_TRUE(b->playing());
    tm.advance(1);
    EXPECT_NEAR(box->x, 5, 1e-9);
    EXPECT_EQ(other->x, 10);
    EXPECT_EQ(completes, 0);
}

// The callback runs inside advance(), so tweens are stopped, released and added while the manager
// is going through them. The one left running at the end is spawned.
TEST_F(TweenTest, CompletionMayKillStartAndFinalizeDuringTheStep) {
    auto other = std::make_shared<Box>();
    std::shared_ptr<Tween> victim = tm.start(to(other, X, 10, 1));
    std::shared_ptr<Tween> spawned;
    int victimCompletes = 0;
    victim->onComplete([&] { ++victimCompletes; });
    auto t = tm.start(to(box, X, 1, 0.1));
    t->onComplete([&] {
        victim->stop();
        victim.reset();  // its last outside holder goes while the manager steps it
        box.reset();     // the finished tween's target is finalized
        spawned = tm.start(to(other, ALPHA, 0, 0.2));
        t->stop();
        t.reset();  // the tween drops itself
    });
    tm.advance(0.1);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(other->alpha, 1);  // started during the step: runs from the next one
    EXPECT_TRUE(spawned->playing());
    tm.advance(0.1);
    EXPECT_NEAR(other->alpha, 0.5, 1e-12);
    EXPECT_EQ(victimCompletes, 0);
    EXPECT_EQ(tm.runningCount(), 1u);
}

TEST_F(TweenTest, ACallThatStopsItsOwnTweenEndsItThere) {
    // Declared before the sequence is built so that the lambda can capture it by reference; it is
    // set by the time the first advance() runs the call.
    std::shared_ptr<Tween> t;
    t = tm.start(sequence(to(box, X, 1, 0.1), call([&] {
                              t->stop();
                              box.reset();
                          }),
                          call([&] { FAIL() << "ran after stop"; })));
    tm.advance(1);
    EXPECT_FALSE(t->playing());
    EXPECT_FALSE(t->completed());
}

TEST_F(TweenTest, ErrorsEndOnlyWhereTheyArise) {
    struct Fragile {
        double v = 0;
    };
    const Property<Fragile> THROWS([](const Fragile& f) { return f.v; },
                                   [](Fragile&, double) { throw std::runtime_error("setter"); });
    auto fragile = std::make_shared<Fragile>();
    // The three expected errors are announced beforehand by message, and the count at the end
    // confirms that nothing else was caught.
    dolvek::test::expectCaughtErrors(1, "setter");
    dolvek::test::expectCaughtErrors(1, "call");
    dolvek::test::expectCaughtErrors(1, "listener");
    auto bad = tm.start(sequence(wait(0.1), to(fragile, THROWS, 1, 0.1)));
    int after = 0;
    auto good = tm.start(
        sequence(call([] { throw std::runtime_error("call"); }), call([&] { ++after; }), to(box, X, 1, 0.1)));
    int completes = 0;
    good->onComplete([&] {
        ++completes;
        throw std::runtime_error("listener");
    });
    tm.advance(0.15);
    EXPECT_EQ(after, 1);                             // a throwing call ends itself, the tween goes on
    EXPECT_EQ(bad->state(), Tween::State::Stopped);  // a throwing setter ends its tween
    // The listener already threw in the step before. This further step shows that completion is
    // not reported a second time because of it.
    tm.advance(0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(ErrorBarrier::caughtCount(), 3);
}

TEST_F(TweenTest, ColourTweensEachChannel) {
    struct Row {
        std::uint32_t from, to;
        Ease ease;
        double at;
        std::uint32_t expected;
    };
    // Channels are rounded to the nearest whole number. In the 0.25 row red goes from 3 to 186: 3
    // + 183 * 0.25 = 48.75, which becomes 49, or 0x31. Halves go up: 127.5 gives 0x80.
    const Row table[] = {
        {0x000000, 0xFF8040, Ease::Linear, 0.5, 0x804020},     {0xFF0000, 0x00FF00, Ease::Linear, 0.5, 0x808000},
        {0x037ABD, 0xBAE5FE, Ease::Linear, 0.25, 0x3195CD},    {0x000000, 0xFFFFFF, Ease::Linear, 1.0, 0xFFFFFF},
        {0x10F010, 0xF010F0, Ease::BackIn, 0.2, 0x06FA06},      // undershoot stays within each channel
        {0x00FF00, 0xFF00FF, Ease::ElasticOut, 0.1, 0xFF00FF},  // overshoot clamps at 255 and 0
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        TweenManager local;
        auto b = std::make_shared<Box>();
        b->color = row.from;
        local.start(to(b, TINT, row.to, 1.0, row.ease));
        local.advance(row.at);
        EXPECT_EQ(b->color, row.expected) << std::hex << b->color;
    }
}

TEST_F(TweenTest, BadBuildsAreRefused) {
    EXPECT_THROW(by(box, TINT, 1, 1), std::invalid_argument);
    EXPECT_THROW(sequence(wait(1)).yoyo(), std::invalid_argument);
    EXPECT_THROW(to(box, Property<Box>(), 1, 1), std::invalid_argument);
    // A step is used up when it is handed over: the first create() takes its contents, and the
    // emptied step is refused the second time.
    TweenStep p = wait(1);
    tm.create(std::move(p));
    EXPECT_THROW(tm.create(std::move(p)), std::logic_error);
    // Negative and NaN times count as zero; NaN and negative frames do nothing.
    tm.start(to(box, X, 4, -1));
    // With its time taken as zero, this tween would finish on whatever step came first. That x is
    // still 0 after both frames shows that they do not run a step at all.
    tm.advance(std::nan(""));
    tm.advance(-1);
    EXPECT_EQ(box->x, 0);
    tm.advance(0.001);
    EXPECT_EQ(box->x, 4);
}

// The manager is destroyed first while the test still holds the tween. Later calls on it must not
// reach for the manager, and x stays where the last step left it.
TEST_F(TweenTest, ManagerGoneLeavesHeldTweensInert) {
    std::shared_ptr<Tween> t;
    {
        TweenManager local;
        t = local.start(to(box, X, 1, 1));
        local.advance(0.5);
    }
    EXPECT_FALSE(t->playing());
    t->play();
    t->stop();
    EXPECT_NEAR(box->x, 0.5, 1e-12);
}

TEST_F(TweenTest, KeptTweenReplaysFromThePresentValuesWithItsListeners) {
    auto t = tm.create(sequence(by(box, X, 10, 0.2), to(box, ALPHA, 0, 0.1)));
    // Asks the tween to hold on to its parts after it ends, which replay() depends on. The
    // listeners stay attached too, so completes counts both full runs.
    t->keepParts();
    int completes = 0;
    t->onComplete([&] { ++completes; });
    t->play();
    frames(3, 0.1);
    EXPECT_TRUE(t->completed());
    EXPECT_EQ(box->x, 10);
    // Played again: the parts start from where the values stand now.
    box->alpha = 0.8;
    ASSERT_TRUE(t->replay());
    tm.advance(0.1);
    EXPECT_NEAR(box->x, 15, 1e-12);
    frames(2, 0.1);
    EXPECT_EQ(box->x, 20);
    EXPECT_EQ(box->alpha, 0);
    EXPECT_EQ(completes, 2);
    // Replayed while it plays, twice before the manager's next step: it restarts from 25 and is
    // stepped once per step (twice would put it at its end, 35).
    ASSERT_TRUE(t->replay());
    tm.advance(0.1);
    ASSERT_TRUE(t->replay());
    ASSERT_TRUE(t->replay());
    tm.advance(0.1);
    EXPECT_NEAR(box->x, 30, 1e-12);
    EXPECT_EQ(tm.runningCount(), 1u);
    // Stopping the restarted run adds no completion, so the count stays at 2.
    t->stop();
    tm.advance(0.1);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(tm.runningCount(), 0u);
    // A tween not kept drops its parts when it ends and cannot be replayed.
    auto once = tm.start(to(box, X, 0, 0.1));
    tm.advance(0.1);
    EXPECT_FALSE(once->replay());
}
