/*
 * Checks timers, delayed calls and the frame hub against a clock that moves only when told to.
 * Nothing fires by itself: a test advances the clock, then pumps the timer service, which runs
 * whatever has come due. The service is one shared object and holds running timers, so it has to
 * be emptied between tests. The last two tests cover frame subscribers and the swapping of the
 * current clock.
 */
#include "platform/core/Timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FrameHub.h"

using namespace platform::core;

class TimerTest : public ::testing::Test {
protected:
    ScopedManualClock clock;
    // Timers or calls left over from a test would otherwise fire in the next one, because the
    // service is shared.
    void TearDown() override { TimerService::main().clear(); }
    // The clock has to move first, since pump() compares due times with the current time.
    void step(double ms) {
        clock->advance(ms);
        TimerService::main().pump();
    }
};

TEST_F(TimerTest, RepeatsThenCompletesOnce) {
    auto t = Timer::create(100, 3);
    int ticks = 0, completes = 0;
    t->addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
    t->addEventListener(Timer::TIMER_COMPLETE, [&](Event&) { ++completes; });
    t->start();
    step(99);
    EXPECT_EQ(ticks, 0);
    step(1);
    EXPECT_EQ(ticks, 1);
    // The clock goes from 100 to 350, passing the due times 200 and 300. The tick at 300 is the
    // third and last, so completion follows in the same pump.
    step(250);  // two more ticks are due in one long frame
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->running());
    step(1000);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(TimerService::main().runningCount(), 0u);
}

TEST_F(TimerTest, StopInsideHandlerAndRestart) {
    // A repeat count of 0 means the timer has no last tick.
    auto t = Timer::create(50, 0);
    int ticks = 0;
    t->addEventListener(Timer::TIMER, [&](Event&) {
        ++ticks;
        t->stop();
    });
    t->start();
    // Ten periods have passed, but stop() in the first handler cancels the other nine ticks of
    // this pump.
    step(500);
    EXPECT_EQ(ticks, 1);
    t->start();
    step(50);
    EXPECT_EQ(ticks, 2);
    // The count goes on over stop() and start(); only reset() puts it back to 0.
    EXPECT_EQ(t->currentCount(), 2);
    t->reset();
    EXPECT_EQ(t->currentCount(), 0);
}

TEST_F(TimerTest, DroppedTimerStopsAndFrees) {
    int ticks = 0;
    std::weak_ptr<Timer> weak;
    {
        auto t = Timer::create(10, 0);
        weak = t;
        t->addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
        t->start();
    }
    step(10);
    EXPECT_EQ(ticks, 1) << "a running timer is held by the service";
    // stop() makes the service give up its reference. The pointer from lock() keeps the timer
    // alive until the call returns, and then it is destroyed.
    weak.lock()->stop();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, CallLaterInDueOrderAndCancel) {
    std::vector<int> order;
    TimerService::main().callLater(30, [&] { order.push_back(30); });
    TimerService::main().callLater(10, [&] { order.push_back(10); });
    auto gone = TimerService::main().callLater(20, [&] { order.push_back(20); });
    EXPECT_TRUE(TimerService::main().cancel(gone));
    step(5);
    EXPECT_TRUE(order.empty());
    // Both remaining calls are due in this one pump and run by due time, not in the order they
    // were requested.
    step(100);
    EXPECT_EQ(order, (std::vector<int>{10, 30}));
}

TEST_F(TimerTest, ManyCallsTakenOutInOnePassKeepTheirOrder) {
    // Due and pending calls interleaved; equal due times run in the order they were asked for.
    std::vector<int> order;
    // Even numbers are due at 10 ms and odd ones at 100, so the first pump takes out every other
    // entry and the second finds the rest.
    for (int i = 0; i < 20000; ++i)
        TimerService::main().callLater(i % 2 ? 100 : 10, [&order, i] { order.push_back(i); });
    step(50);
    ASSERT_EQ(order.size(), 10000u);
    for (std::size_t k = 0; k < order.size(); ++k) ASSERT_EQ(order[k], static_cast<int>(2 * k));
    order.clear();
    step(50);
    ASSERT_EQ(order.size(), 10000u);
    for (std::size_t k = 0; k < order.size(); ++k) ASSERT_EQ(order[k], static_cast<int>(2 * k + 1));
}

TEST(FrameHub, SubscribersSeePassedTimeAndMayLeave) {
    FrameHub hub;
    std::vector<double> seen;
    ListenerToken once = NO_LISTENER;
    once = hub.subscribe([&](double ms) {
        seen.push_back(ms);
        // Leaving from inside its own callback must not make the hub skip the next subscriber,
        // whose values are the negative ones.
        hub.unsubscribe(once);
    });
    hub.subscribe([&](double ms) { seen.push_back(-ms); });
    hub.dispatch(16);
    hub.dispatch(33);
    EXPECT_EQ(seen, (std::vector<double>{16, -16, -33}));
    EXPECT_EQ(hub.frameCount(), 2);
}

TEST(Clock, ScopedManualClockRestores) {
    Clock* before = &Clock::current();
    {
        ScopedManualClock c(1000.7);
        EXPECT_EQ(Clock::getTimer(), 1000);
        c->advance(0.5);
        // The clock keeps its fraction and getTimer drops it on reading: 1000.7 + 0.5 is 1001.2,
        // which reads 1001. Had the fraction been lost at the start, it would read 1000.
        EXPECT_EQ(Clock::getTimer(), 1001);
    }
    EXPECT_EQ(&Clock::current(), before);
}
