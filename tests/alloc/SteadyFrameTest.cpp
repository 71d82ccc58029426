// A steady frame of the running program allocates nothing, counted over the whole process (every
// thread and library, every allocation function): on the title, while digging and in dense play,
// on a small and a tall screen; deep down, where effects start at the stage's edges and the field
// runs short of panels of a colour, a stretch of play allocates next to nothing. The frames are
// the frame benchmark's. Nor does the composer allocate where a new effect starts.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <ostream>
#include <string>

#include "CountingAllocator.h"
#include "PuzzleRun.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Stage.h"
#include "platform/scene/Texture.h"

namespace {

struct Case {
    const char* name;
    bench::PuzzleCase which;
    int width, height;
    int warm = 0;  // frames before the counted ones; 0: the case's own
    int frames = 600;
    long most = 0;  // allocation calls allowed over them
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SteadyFrame : public testing::TestWithParam<Case> {};

TEST_P(SteadyFrame, KeepsOffTheHeap) {
    const Case& c = GetParam();
    bench::PuzzleRun run(c.which, c.width, c.height, c.warm);
    long allocated = 0;
    int frames = 0, first = -1;
    for (int i = 0; i < c.frames; ++i) {
        const long before = bench::allocations();
        run.frame();
        const long n = bench::allocations() - before;
        allocated += n;
        if (n > 0 && frames++ == 0) first = i;
    }
    EXPECT_LE(allocated, c.most) << frames << " of " << c.frames << " frames allocated, the first at frame " << first;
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
                                         Case{"DenseTall", bench::PuzzleCase::DENSE, 1080, 1920},
                                         // The score's fifth digit makes one glyph: its picture,
                                         // cell table and place in the status bar.
                                         Case{"DeepDense", bench::PuzzleCase::DENSE, 320, 480, 4500, 1200, 9}),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(NewEffects, AllocateNothingInTheComposer) {
    // Each frame something new: a quad of corner colours fading out, a picture scaled across the
    // stage's left edge, one turned by next to nothing (SDL takes it for upright) across the top,
    // one by half a circle and one by a quarter across the bottom and the right.
    // Once the composer's buffers have had their largest size, no frame allocates.
    using namespace platform::scene;
    SoftwareRenderer composer(64, 48);
    auto stage = std::make_shared<Stage>(64, 48, 0x000000);
    stage->setViewPort({0, 0, 64, 48});
    auto texture = Texture::fromImage(platform::core::Image(16, 16, 0x80FF8040));
    auto fade = std::make_shared<Quad>(20, 10, 0xFF0000);
    fade->setVertexColor(3, 0x0000FF);
    fade->setX(30);
    auto across = std::make_shared<Image>(texture);
    across->setY(20);
    auto turned = std::make_shared<Image>(texture);
    turned->setRotation(1e-14);  // what a turn by whole circles leaves
    turned->setX(40);
    auto halfTurned = std::make_shared<Image>(texture);
    halfTurned->setRotation(std::numbers::pi + 1e-14);
    halfTurned->setX(20);
    auto quarterTurned = std::make_shared<Image>(texture);
    quarterTurned->setRotation(std::numbers::pi / 2 + 1e-14);
    quarterTurned->setX(70);
    for (const auto& o : {std::shared_ptr<DisplayObject>(fade), std::shared_ptr<DisplayObject>(across),
                          std::shared_ptr<DisplayObject>(turned), std::shared_ptr<DisplayObject>(halfTurned),
                          std::shared_ptr<DisplayObject>(quarterTurned)})
        stage->addChild(o);
    const auto frame = [&](int f) {
        fade->setAlpha(1.0 - (f % 200) / 400.0);
        across->setX(-5.0 - f % 7);
        across->setScale(1.5 + (f % 5) * 0.25);
        turned->setY(-3.3 - f % 4);
        turned->setScale(0.75 + (f % 3) * 0.5);
        halfTurned->setY(50 - f % 9);
        quarterTurned->setY(30 + f % 5);
        composer.render(*stage);
    };
    for (int f = 0; f < 210; ++f) frame(f);  // every size once, every kept copy made once
    const long before = bench::allocations();
    for (int f = 210; f < 600; ++f) frame(f);
    EXPECT_EQ(bench::allocations() - before, 0);
    EXPECT_GT(composer.stats().scaled, 0);
    EXPECT_GT(composer.stats().gradients, 0);
    stage->dispose();
}

}  // namespace
