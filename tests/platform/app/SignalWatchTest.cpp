#include "platform/app/SignalWatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

using platform::app::SignalWatch;

// The first signal is only noted; a second ends the process even when nobody took the first.
TEST(SignalWatchDeathTest, SecondSignalEndsAtOnce) {
    for (const int sig : {SIGTERM, SIGINT}) {
        for (const bool taken : {false, true}) {
            EXPECT_EXIT(
                {
                    SignalWatch::install();
                    std::raise(sig);
                    if (taken && !SignalWatch::takeSignal()) _exit(3);
                    std::raise(sig);
                    _exit(4);
                },
                testing::KilledBySignal(sig), "")
                << sig << (taken ? " taken" : " pending");
        }
    }
}
