#include "platform/core/Preload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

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
    std::thread opener([&gate] { gate.set_value(); });
    EXPECT_EQ(preload.take("k"), 1);
    opener.join();
    EXPECT_EQ(runs.load(), 1);
}

TEST(Preload, WorkThatThrowsThrowsTheSameAtTheTake) {
    Preload<int> preload;
    preload.start("bad", []() -> int { throw std::runtime_error("cannot decode bad"); });
    try {
        preload.take("bad");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot decode bad");
    }
    EXPECT_EQ(preload.take("bad"), std::nullopt);
}
