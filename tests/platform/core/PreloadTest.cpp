/*
 * Checks work that is started early under a key and collected later with take(), which waits for
 * it if necessary. A result can be taken once; a key with nothing started gives nullopt. An
 * exception from the work is stored and thrown at the take. Because the work runs on other
 * threads, the tests use promises to fix the order of events, and the last one checks that a fork
 * waits for running work.
 */
#include "platform/core/Preload.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::core::Preload;

TEST(Preload, TakeGivesTheWorksResultOnceAndNothingWithoutAStart) {
    Preload<std::string> preload;
    EXPECT_EQ(preload.take("a"), std::nullopt);
    preload.start("a", [] { return std::string("decoded a"); });
    preload.start("b", [] { return std::string("decoded b"); });
    EXPECT_EQ(preload.take("b"), "decoded b");
    EXPECT_EQ(preload.take("a"), "decoded a");
    EXPECT_EQ(preload.take("a"), std::nullopt);
}

TEST(Preload, TakeWaitsForWorkStillRunningAndAKeyKeepsItsFirstWork) {
    Preload<int> preload;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<int> runs{0};
    preload.start("k", [open, &runs] {
        open.wait();
        return ++runs;
    });
    preload.start("k", [&runs] { return 100 + ++runs; });
    // take() blocks this thread until the work ends, so another thread has to open the gate.
    std::thread opener([&gate] { gate.set_value(); });
    EXPECT_EQ(preload.take("k"), 1);
    opener.join();
    // The second start for "k" must be dropped without running: had it run, the count would be 2.
    EXPECT_EQ(runs.load(), 1);
}

TEST(Preload, WorkThatThrowsThrowsTheSameAtTheTake) {
    Preload<int> preload;
    // The return type is written out because a lambda that only throws would be deduced as void.
    preload.start("bad", []() -> int { throw std::runtime_error("cannot decode bad"); });
    try {
        preload.take("bad");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot decode bad");
    }
    // The take that threw used up the entry as well.
    EXPECT_EQ(preload.take("bad"), std::nullopt);
}

// A library that forks a helper (the desktop bus, a sound server) while work runs: the fork waits
// until the work's thread has ended, so the child finds no lock held by it.
TEST(Preload, AForkWaitsUntilRunningWorkHasEnded) {
    Preload<int> preload;
    std::promise<void> started;
    std::atomic<bool> ended{false};
    preload.start("slow", [&started, &ended] {
        started.set_value();
        std::vector<std::string> churn;
        // At least 200 ms of work, allocating all the while, so the fork falls in the middle of
        // it.
        for (int i = 0; i < 100; ++i) {
            churn.emplace_back(1000, 'x');
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ended = true;
        return static_cast<int>(churn.size());
    });
    // Without this wait the fork could come before the work has begun.
    started.get_future().wait();
    const pid_t child = ::fork();
    // The child sees memory as it was at the fork, so ended tells whether the work was over by
    // then. _exit leaves at once, without running the test program's exit handlers in the child.
    if (child == 0) ::_exit(ended ? 0 : 1);
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the work still ran at the fork";
    EXPECT_EQ(preload.take("slow"), 100);
}
