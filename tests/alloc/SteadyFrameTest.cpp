// A steady frame of the running program allocates nothing, on any thread and in any form of
// operator new: on the title, while digging and in dense play, on a small and a tall screen. The
// replaced allocator counts; the frames are the frame benchmark's.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CountingAllocator.h"
#include "PuzzleRun.h"

namespace {

struct Case {
    const char* name;
    bench::PuzzleCase which;
    int width, height;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SteadyFrame : public testing::TestWithParam<Case> {};

TEST_P(SteadyFrame, AllocatesNothing) {
    constexpr int FRAMES = 600;
    const Case& c = GetParam();
    bench::PuzzleRun run(c.which, c.width, c.height);
    long allocated = 0;
    int frames = 0, first = -1;
    for (int i = 0; i < FRAMES; ++i) {
        const long before = bench::allocations();
        run.frame();
        const long n = bench::allocations() - before;
        allocated += n;
        if (n > 0 && frames++ == 0) first = i;
    }
    EXPECT_EQ(allocated, 0) << frames << " of " << FRAMES << " frames allocated, the first at frame " << first;
    // The frames were the case's own: a game still running, dense play deep down.
    if (c.which != bench::PuzzleCase::TITLE) {
        EXPECT_EQ(run.result(), 0);
    }
    if (c.which == bench::PuzzleCase::DENSE) {
        EXPECT_GT(run.depth(), 60);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SteadyFrame,
                         testing::Values(Case{"Title", bench::PuzzleCase::TITLE, 320, 480},
                                         Case{"TitleTall", bench::PuzzleCase::TITLE, 1080, 1920},
                                         Case{"Digging", bench::PuzzleCase::DIGGING, 320, 480},
                                         Case{"DiggingTall", bench::PuzzleCase::DIGGING, 1080, 1920},
                                         Case{"Dense", bench::PuzzleCase::DENSE, 320, 480},
                                         Case{"DenseTall", bench::PuzzleCase::DENSE, 1080, 1920}),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
