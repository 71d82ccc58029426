/*
 * Draws small stages through a SoftwareRenderer or an AcceleratedRenderer and reads pixels back to
 * check them. The fixture pairs a black 32 x 16 stage with a renderer of equal size, so a stage
 * unit is a pixel and expected places can be worked out by hand; stats() tells which path the
 * latest frame took. Two long comparisons draw one stage through both renderers and count
 * differing pixels. Several tests draw twice, because a later frame may reach the same pixels by
 * another path. Where a test makes its own SDL renderer, the wrapper goes first, then the SDL
 * renderer, then its surface.
 */
#include "platform/scene/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "platform/app/SurfaceUtil.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Stage.h"
#include "platform/scene/TextField.h"
#include "platform/scene/Texture.h"

using namespace platform::scene;
using Picture = platform::core::Image;

namespace {

// Reads the composed surface back.
std::uint32_t pixel(const SoftwareRenderer& r, int x, int y) {
    SDL_Surface* s = r.surface();
    // The pitch is in bytes and may include padding, so a row is pitch / 4 pixels, not the width.
    // The mask drops alpha. x and y are not checked and must lie on the surface.
    return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
}

// A 4 x 2 picture whose left half is red and right half blue.
std::shared_ptr<Texture> halves() {
    Picture img(4, 2, 0xFFFF0000);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) img.at(x, y) = 0xFF0000FF;
    return Texture::fromImage(img);
}

// GoogleTest builds a fresh one for each test, so neither children nor renderer state carry over.
// If the two sizes differed, pixel coordinates would no longer match stage units.
struct Scene : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(32, 16, 0x000000);
    SoftwareRenderer renderer{32, 16};
    void draw() { renderer.render(*stage); }
};

}  // namespace

// At scale 2 the 4 x 2 picture is 8 x 4 and covers x 3..10 and y 2..5, with the colour change
// between x 6 and 7. The checks sit on both sides of the left, middle, right and lower edges to
// catch an error of one pixel.
TEST_F(Scene, ImageLandsAtItsPositionAndScale) {
    auto img = std::make_shared<Image>(halves());
    img->setX(3);
    img->setY(2);
    img->setScale(2);
    stage->addChild(img);
    draw();
    EXPECT_EQ(pixel(renderer, 2, 2), 0x000000u);  // left of it
    EXPECT_EQ(pixel(renderer, 3, 2), 0xFF0000u);
    EXPECT_EQ(pixel(renderer, 6, 5), 0xFF0000u);
    EXPECT_EQ(pixel(renderer, 7, 5), 0x0000FFu);
    EXPECT_EQ(pixel(renderer, 10, 5), 0x0000FFu);
    EXPECT_EQ(pixel(renderer, 11, 5), 0x000000u);  // right of it
    EXPECT_EQ(pixel(renderer, 5, 6), 0x000000u);   // below it
    EXPECT_EQ(img->width(), 8);
}

TEST_F(Scene, AlphaAndTintBlendWithStraightAlpha) {
    // Pure blue, so that red and blue show the two shares of a blend separately.
    stage->setColor(0x0000FF);
    auto img = std::make_shared<Image>(Texture::fromImage(Picture(4, 4, 0xFFFFFFFF)));
    img->setColor(0xFF0000);  // white tinted red
    stage->addChild(img);
    auto half = std::make_shared<Image>(Texture::fromImage(Picture(4, 4, 0xFFFFFFFF)));
    half->setX(8);
    half->setAlpha(0.5);
    stage->addChild(half);
    auto seeThrough = std::make_shared<Image>(Texture::fromImage(Picture(4, 4, 0x80FF0000)));
    seeThrough->setX(16);
    stage->addChild(seeThrough);
    draw();
    EXPECT_EQ(pixel(renderer, 1, 1), 0xFF0000u);
    const std::uint32_t h = pixel(renderer, 9, 1);
    // White at one half over blue: red is 255 * 0.5, about 128, while blue is full in both and
    // stays 255.
    EXPECT_NEAR(static_cast<int>(h >> 16), 128, 2);
    EXPECT_NEAR(static_cast<int>(h & 0xFF), 255, 1);
    const std::uint32_t s = pixel(renderer, 17, 1);  // red at alpha 128 over blue
    // Alpha 128 of 255 gives red about 128 and leaves the blue beneath at 127. If the colour were
    // taken as already multiplied by its alpha, red would come out near 255.
    EXPECT_NEAR(static_cast<int>(s >> 16), 128, 2);
    EXPECT_NEAR(static_cast<int>(s & 0xFF), 127, 2);
}

// A negative scale turns the picture over about its own position, not its centre. At x 8 and scale
// -1 the red column 0 lands on pixel 7 and the blue column 3 on pixel 4.
TEST_F(Scene, NegativeScaleMirrors) {
    auto img = std::make_shared<Image>(halves());
    img->setX(8);
    img->setScaleX(-1);  // now spans x 4..7, blue on the left
    stage->addChild(img);
    auto flipped = std::make_shared<Image>(halves());
    flipped->setX(12);
    flipped->setY(4);
    flipped->setScaleX(-2);
    flipped->setScaleY(-2);  // spans x 4..11, y 0..3
    // This later y is the one drawn: 2 rows at scale -2 reach 4 pixels up from 12, so the picture
    // covers y 8..11, blue on x 4..7 and red on 8..11.
    flipped->setY(12);
    stage->addChild(flipped);
    draw();
    EXPECT_EQ(pixel(renderer, 3, 0), 0x000000u);
    EXPECT_EQ(pixel(renderer, 4, 0), 0x0000FFu);
    EXPECT_EQ(pixel(renderer, 5, 1), 0x0000FFu);
    EXPECT_EQ(pixel(renderer, 6, 0), 0xFF0000u);
    EXPECT_EQ(pixel(renderer, 7, 1), 0xFF0000u);
    EXPECT_EQ(pixel(renderer, 8, 0), 0x000000u);
    EXPECT_EQ(pixel(renderer, 4, 9), 0x0000FFu);
    EXPECT_EQ(pixel(renderer, 8, 11), 0xFF0000u);
    EXPECT_EQ(pixel(renderer, 11, 8), 0xFF0000u);
}

TEST_F(Scene, NestedContainersComposeTheirTransforms) {
    auto outer = std::make_shared<Sprite>();
    outer->setX(10);
    outer->setScale(2);
    auto inner = std::make_shared<Sprite>();
    inner->setX(2);
    inner->setY(1);
    // The outer scale must act on the pivot too. Scaling only the position would give 10 + 2 * 2 -
    // 1 = 13 and leave pixel 12 black.
    inner->setPivotX(1);
    auto q = std::make_shared<Quad>(2, 2, 0x00FF00);
    inner->addChild(q);
    outer->addChild(inner);
    stage->addChild(outer);
    draw();
    // (10 + 2 * (2 - 1), 2 * 1) = (12, 2), 4 x 4 pixels.
    EXPECT_EQ(pixel(renderer, 11, 2), 0x000000u);
    EXPECT_EQ(pixel(renderer, 12, 2), 0x00FF00u);
    EXPECT_EQ(pixel(renderer, 15, 5), 0x00FF00u);
    EXPECT_EQ(pixel(renderer, 16, 5), 0x000000u);
    EXPECT_EQ(pixel(renderer, 12, 6), 0x000000u);
    // Bounds and point conversions must agree with the drawing: the quad's (1, 1) lies two pixels
    // in from its corner at (12, 2), which is (14, 4), and globalToLocal has to undo that.
    const Rectangle b = q->getBounds(stage.get());
    EXPECT_EQ(b, (Rectangle{12, 2, 4, 4}));
    const Point g = q->localToGlobal({1, 1});
    EXPECT_DOUBLE_EQ(g.x, 14);
    EXPECT_DOUBLE_EQ(g.y, 4);
    const Point l = q->globalToLocal({14, 4});
    EXPECT_DOUBLE_EQ(l.x, 1);
    EXPECT_DOUBLE_EQ(l.y, 1);
}

TEST_F(Scene, RotatedQuadCoversItsTurnedArea) {
    auto q = std::make_shared<Quad>(8, 2, 0xFFFFFF);
    q->setX(10);
    q->setY(2);
    // With y pointing down a positive angle turns clockwise: the long side runs down from y 2 and
    // the short one left from x 10. The sampled pixel centres are at least half a unit from an
    // edge, so the inexact pi / 2 cannot decide them.
    q->setRotation(std::numbers::pi / 2);  // now spans x 8..10, y 2..10
    stage->addChild(q);
    draw();
    EXPECT_EQ(pixel(renderer, 9, 5), 0xFFFFFFu);
    EXPECT_EQ(pixel(renderer, 12, 5), 0x000000u);
    EXPECT_EQ(pixel(renderer, 9, 12), 0x000000u);
}

TEST_F(Scene, QuadTakesAColourPerCorner) {
    auto q = std::make_shared<Quad>(16, 1, 0xFF0000);
    // Corners 1 and 3 are the two on the right. Sampled at its centre, pixel 0 keeps about 255 *
    // 15.5 / 16 = 247 of the left side's red, well above the limit of 200.
    q->setVertexColor(1, 0x0000FF);
    q->setVertexColor(3, 0x0000FF);
    stage->addChild(q);
    auto flat = std::make_shared<Quad>(4, 4, 0x00FF00);
    flat->setY(4);
    stage->addChild(flat);
    draw();
    EXPECT_GT(pixel(renderer, 0, 0) >> 16, 200u);
    EXPECT_GT(pixel(renderer, 15, 0) & 0xFF, 200u);
    EXPECT_EQ(pixel(renderer, 2, 6), 0x00FF00u);
}

TEST_F(Scene, InvisibleAndOffStageObjectsAreSkipped) {
    auto hidden = std::make_shared<Quad>(4, 4, 0xFFFFFF);
    hidden->setVisible(false);
    stage->addChild(hidden);
    auto clear = std::make_shared<Quad>(4, 4, 0xFFFFFF);
    clear->setAlpha(0);
    stage->addChild(clear);
    auto away = std::make_shared<Quad>(4, 4, 0xFFFFFF);
    away->setX(-10);
    stage->addChild(away);
    auto edge = std::make_shared<Quad>(4, 4, 0xFFFFFF);
    edge->setX(30);  // half on stage
    stage->addChild(edge);
    draw();
    EXPECT_EQ(pixel(renderer, 1, 1), 0x000000u);
    EXPECT_EQ(pixel(renderer, 31, 1), 0xFFFFFFu);
    // Only the quad moved off the stage counts as culled. The invisible one and the one with alpha
    // 0 appear in neither counter, which leaves the quad at the edge as the one drawn.
    EXPECT_EQ(renderer.stats().culled, 1);
    EXPECT_EQ(renderer.stats().quads, 1);
}

// A region that runs off its picture (as damaged data may give) draws only what lies on the
// picture, where it would land; nothing outside the picture's pixels is read.
TEST_F(Scene, ARegionOffItsPictureDrawsOnlyThePartOnIt) {
    // A stage pixel and the colour expected there; 0 is the stage's black, where the region draws
    // nothing.
    struct Pixel {
        int x, y;
        std::uint32_t color;
    };
    // Past the right, region {2, 0, 4, 2} holds picture columns 2 and 3, which land blue on x 0
    // and 1; its columns 4 and 5 do not exist, so x 2 and 3 stay black. Before the left the
    // missing columns come first, so red starts at x 2 and is not pulled to x 0. The translucent
    // case is 255 * 0.5 over black, rounded to 0x80. The mirrored case lists no pixels and only
    // has to get through its drawing.
    const struct {
        const char* name;
        Rectangle region;
        double scale, alpha;
        std::vector<Pixel> expected;
    } cases[] = {
        {"past the right", {2, 0, 4, 2}, 1, 1, {{0, 0, 0x0000FF}, {1, 1, 0x0000FF}, {2, 0, 0}, {3, 1, 0}}},
        {"before the left", {-2, 0, 4, 2}, 1, 1, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0xFF0000}, {3, 1, 0xFF0000}}},
        {"past the bottom", {0, 1, 4, 2}, 1, 1, {{0, 0, 0xFF0000}, {3, 0, 0x0000FF}, {0, 1, 0}, {3, 1, 0}}},
        {"translucent, past the right", {2, 0, 4, 2}, 1, 0.5, {{0, 0, 0x000080}, {2, 0, 0}}},
        {"wholly off it", {8, 8, 2, 2}, 1, 1, {{0, 0, 0}, {1, 1, 0}}},
        {"scaled, past the bottom right", {2, 1, 1000, 1000}, 2, 1, {{0, 0, 0x0000FF}}},
        {"mirrored, past the right", {2, 0, 4, 2}, -1, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture left from the case before would cover the black that the next one expects. The
        // renderer stays the same throughout.
        stage = std::make_shared<Stage>(32, 16, 0x000000);
        auto img = std::make_shared<Image>(Texture::fromTexture(halves(), c.region));
        img->setScale(c.scale);
        // A mirrored picture reaches left from its x: at 0 it would lie wholly off the stage, at 8
        // a region 4 wide covers x 4..7.
        img->setX(c.scale < 0 ? 8 : 0);
        img->setAlpha(c.alpha);
        stage->addChild(img);
        draw();
        draw();  // the second frame of a translucent copy blends from its kept pixels
        for (const Pixel& p : c.expected) EXPECT_EQ(pixel(renderer, p.x, p.y), p.color) << p.x << "," << p.y;
    }
}

TEST_F(Scene, SubTextureDrawsItsRegionAndBatchesWithItsSheet) {
    auto sheet = halves();
    // Both images cut their region from one texture, so the sheet goes up once. This region is the
    // blue half, 2 x 2 drawn as 4 x 4.
    auto right = Texture::fromTexture(sheet, {2, 0, 2, 2});
    auto a = std::make_shared<Image>(right);
    auto b = std::make_shared<Image>(Texture::fromTexture(sheet, {0, 0, 2, 2}));
    a->setScale(2);
    b->setScale(2);
    b->setX(8);
    stage->addChild(a);
    stage->addChild(b);
    draw();
    EXPECT_EQ(a->width(), 4);
    EXPECT_EQ(pixel(renderer, 0, 0), 0x0000FFu);
    EXPECT_EQ(pixel(renderer, 3, 3), 0x0000FFu);
    EXPECT_EQ(pixel(renderer, 4, 0), 0x000000u);
    EXPECT_EQ(pixel(renderer, 8, 0), 0xFF0000u);
    EXPECT_EQ(renderer.stats().uploads, 1);
    draw();
    EXPECT_EQ(renderer.stats().uploads, 0);  // kept from the frame before
    // Turned, SDL draws them: both in one submission of the sheet.
    a->setRotation(0.1);
    b->setRotation(0.1);
    draw();
    EXPECT_EQ(renderer.stats().batches, 1);
    EXPECT_EQ(renderer.stats().uploads, 0);
}

TEST(SceneViewport, LogicalStageMapsOntoThePixelRectangle) {
    // The 320 x 430 stage laid onto a 480 x 645 rectangle 50 pixels down: 1.5 pixels per unit.
    auto stage = std::make_shared<Stage>(320, 430);
    stage->setViewPortAndSize({0, 50, 480, 645}, 320, 430);
    // The viewport's offset comes off before the division: 240 / 1.5 = 160 and (372.5 - 50) / 1.5
    // = 215. The other order would give 198.33 for y.
    const Point p = stage->windowToStage(240, 50 + 322.5);
    EXPECT_DOUBLE_EQ(p.x, 160);
    EXPECT_DOUBLE_EQ(p.y, 215);
    const Point corner = stage->windowToStage(0, 50);
    EXPECT_DOUBLE_EQ(corner.x, 0);
    EXPECT_DOUBLE_EQ(corner.y, 0);

    // The composer works in stage units and leaves the viewport out: although that is still
    // shifted and scaled, the quad at (310, 420) is found at just that pixel.
    SoftwareRenderer composed(320, 430);
    auto q = std::make_shared<Quad>(10, 10, 0xFFFFFF);
    q->setX(310);
    q->setY(420);
    stage->addChild(q);
    composed.render(*stage);
    EXPECT_EQ(pixel(composed, 315, 425), 0xFFFFFFu);
    EXPECT_EQ(pixel(composed, 305, 425), 0x000000u);
}

TEST(AcceleratedRenderer, DrawsIntoTheViewportAtItsResolution) {
    // Any SDL renderer will do: here the software one on a surface stands in for the window's.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    double rasterScale = 0;
    // Set for TextField as a whole and holding a reference to the local rasterScale, so it must be
    // taken off again before the test returns. It fills the box with white, so the test needs no
    // font.
    TextField::setRasterizer([&](const TextFormat&, const std::string&, int w, int h, double scale) {
        rasterScale = scale;
        return Picture(static_cast<int>(w * scale), static_cast<int>(h * scale), 0xFFFFFFFF);
    });
    {
        // The enclosing block ends this object's life before SDL_DestroyRenderer is called, so its
        // destructor runs while the SDL renderer still exists.
        AcceleratedRenderer renderer(sdl);
        auto stage = std::make_shared<Stage>(20, 10, 0x0000FF);
        stage->setViewPort({10, 20, 80, 40});  // 4 pixels per unit
        auto q = std::make_shared<Quad>(5, 5, 0xFF0000);
        q->setX(15);
        stage->addChild(q);
        auto t = std::make_shared<TextField>(2, 2, "x");
        // In pixels this is 20 + 8 * 4 = 52, so the text covers x 10..17 and y 52..59, and the
        // check at (11, 59) is on its last row.
        t->setY(8);
        stage->addChild(t);
        renderer.render(*stage);
        const Picture out = platform::app::SurfaceUtil::toImage(target);
        EXPECT_EQ(out.at(5, 25) & 0xFFFFFF, 0x000000u);   // outside the viewport: untouched
        EXPECT_EQ(out.at(12, 22) & 0xFFFFFF, 0x0000FFu);  // the stage
        EXPECT_EQ(out.at(71, 22) & 0xFFFFFF, 0xFF0000u);  // the quad at 15 units: 10 + 60 pixels
        EXPECT_EQ(out.at(69, 22) & 0xFFFFFF, 0x0000FFu);
        // The quad is 5 * 4 = 20 pixels a side and covers x 70..89 and y 20..39, so this is its
        // last pixel.
        EXPECT_EQ(out.at(89, 39) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(out.at(89, 41) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(out.at(11, 59) & 0xFFFFFF, 0xFFFFFFu);  // the text's box, rasterised at 4x
        EXPECT_DOUBLE_EQ(rasterScale, 4);
        // The text's picture is the one upload; the plain quad needs none.
        EXPECT_EQ(renderer.stats().uploads, 1);
        renderer.deviceReset();  // a lost context: everything goes up again
        renderer.render(*stage);
        EXPECT_EQ(renderer.stats().uploads, 1);
        stage->dispose();
    }
    TextField::setRasterizer(nullptr);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST_F(Scene, WhatAnOpaqueFillOfTheStageHidesIsNotDrawn) {
    auto under = std::make_shared<Image>(halves());
    stage->addChild(under);
    auto small = std::make_shared<Quad>(4, 4, 0xFFFFFF);
    small->setX(8);
    stage->addChild(small);
    // Half transparent over the whole stage: what lies under it still shows through.
    auto veil = std::make_shared<Quad>(32, 16, 0xFFFFFF);
    veil->setAlpha(0.5);
    stage->addChild(veil);
    draw();
    EXPECT_EQ(renderer.stats().hidden, 0);
    // Shows that the picture was still drawn: white at one half over red keeps red at 255 and
    // brings blue to about 128, while over the bare black stage red would be about 128 too.
    EXPECT_GT(pixel(renderer, 0, 0) >> 16, 0xF0u);
    EXPECT_LT(pixel(renderer, 0, 0) & 0xFF, 0xA0u);  // red under the white veil

    // Opaque over the whole stage (a little beyond it): the image, the small quad and the veil go.
    auto cover = std::make_shared<Quad>(34, 18, 0x102030);
    cover->setX(-1);
    cover->setY(-1);
    stage->addChild(cover);
    auto top = std::make_shared<Quad>(4, 4, 0xFFFFFF);
    top->setAlpha(0.5);
    stage->addChild(top);
    draw();
    // Only what comes before the cover in drawing order can be dropped. The top quad comes after
    // it and blends with it, so these two are drawn.
    EXPECT_EQ(renderer.stats().hidden, 3);
    EXPECT_EQ(renderer.stats().quads, 2);
    EXPECT_EQ(pixel(renderer, 0, 8), 0x102030u);
    EXPECT_EQ(pixel(renderer, 9, 1), 0x102030u);
    const std::uint32_t blended = pixel(renderer, 1, 1);
    EXPECT_NEAR(static_cast<int>(blended >> 16), (0x10 + 0xFF) / 2, 2);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), (0x30 + 0xFF) / 2, 2);
    // Read straight from the surface because pixel() masks alpha off; the opaque cover must leave
    // it full.
    EXPECT_EQ(static_cast<const std::uint32_t*>(renderer.surface()->pixels)[8 * 32 + 0] >> 24, 0xFFu);

    // Short of one edge it hides nothing: the veil over the clear shows in the column left free.
    cover->setX(1);
    draw();
    EXPECT_EQ(renderer.stats().hidden, 0);
    // The cover now starts at x 1. Row 8 lies below the picture's 2 rows, so here the veil meets
    // the black stage: 255 * 0.5 is about 0x80.
    EXPECT_NEAR(static_cast<int>(pixel(renderer, 0, 8) >> 16), 0x80, 2);
    under->dispose();
}

TEST_F(Scene, TintedAndTranslucentCopiesKeepSdlsPixels) {
    // Every alpha and colour step of the picture over a background of many colours: the kept,
    // premultiplied copy (from the second frame on) must give SDL's own pixels (the first frame).
    Picture img(16, 16);
    // Alpha is y * 16 + x, so the 256 pixels take each value from 0 to 255 once, and an error at a
    // single alpha has a pixel that shows it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.at(x, y) = (static_cast<std::uint32_t>(y * 16 + x) << 24) | (static_cast<std::uint32_t>(x * 17) << 16) |
                           (static_cast<std::uint32_t>(y * 17) << 8) | static_cast<std::uint32_t>(255 - x * 9);
    auto back = std::make_shared<Quad>(32, 16, 0xFFFFFF);
    back->setVertexColor(1, 0xFF0000);
    back->setVertexColor(2, 0x00FF80);
    back->setVertexColor(3, 0x2040FF);
    stage->addChild(back);
    // Alpha alone twice, tint alone, then both together.
    const struct {
        std::uint32_t tint;
        double alpha;
    } cases[] = {{0xFFFFFF, 0.8}, {0xFFFFFF, 0.5}, {0xC08040, 1.0}, {0x80FF20, 0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tint);
        // A new texture for each case, so nothing is kept for it yet and the first frame reports
        // 0.
        auto picture = std::make_shared<Image>(Texture::fromImage(img));
        picture->setX(5);
        picture->setY(-3);  // partly above the stage
        picture->setColor(c.tint);
        picture->setAlpha(c.alpha);
        stage->addChild(picture);
        draw();
        EXPECT_EQ(renderer.stats().kept, 0);
        // Copied out, because the next draw overwrites the renderer's surface.
        const Picture bySdl = platform::app::SurfaceUtil::toImage(renderer.surface());
        draw();
        EXPECT_EQ(renderer.stats().kept, 1);
        const Picture kept = platform::app::SurfaceUtil::toImage(renderer.surface());
        // Exact, without the tolerance of the blending test: a change of one level between the
        // first frame and the next would be a visible flicker in a still picture.
        EXPECT_EQ(kept.pixels, bySdl.pixels);
        EXPECT_NE(kept.at(12, 8), bySdl.at(30, 8));  // the picture is there
        stage->removeChild(picture);
        picture->dispose();
    }
    back->dispose();
}

TEST(SoftwareRenderer, DrawsThePixelsOfSdlsOwnDrawing) {
    // The composer fills, copies and blends much of a frame itself; SDL's software renderer drawing
    // the same stage through plain geometry (as the window's renderer does) must give the same
    // pixels, alpha included, in the first frame and in those that use the kept copies.
    constexpr int W = 48, H = 32;
    Picture every(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            every.at(x, y) = (static_cast<std::uint32_t>(y * 16 + x) << 24) |
                             (static_cast<std::uint32_t>(x * 17) << 16) | (static_cast<std::uint32_t>(y * 17) << 8) |
                             static_cast<std::uint32_t>(255 - x * 9);
    using Build = std::function<void(Stage&)>;
    const auto quad = [](double x, double y, double w, double h, std::uint32_t color, double alpha) {
        auto q = std::make_shared<Quad>(w, h, color);
        q->setX(x);
        q->setY(y);
        q->setAlpha(alpha);
        return q;
    };
    // Each case adds its objects over a background of four corner colours, where a wrong blend
    // shows more readily than over one colour. At (40, 21) the 16 x 16 picture keeps 8 columns and
    // 11 rows on the stage.
    const struct {
        const char* name;
        Build build;
    } cases[] = {
        {"every alpha, partly above",
         [&](Stage& s) {
             auto i = std::make_shared<Image>(Texture::fromImage(every));
             i->setX(5);
             i->setY(-3);
             s.addChild(i);
         }},
        {"every alpha, past the bottom right",
         [&](Stage& s) {
             auto i = std::make_shared<Image>(Texture::fromImage(every));
             i->setX(40);
             i->setY(21);
             s.addChild(i);
         }},
        {"translucent fill between pixels", [&](Stage& s) { s.addChild(quad(3.5, 2.25, 10.7, 5.3, 0x30C060, 0.6)); }},
        {"opaque fill between pixels", [&](Stage& s) { s.addChild(quad(-2.5, 7.75, 20.2, 9.6, 0xC03060, 1.0)); }},
        {"fill of no width", [&](Stage& s) { s.addChild(quad(6, 6, 0, 9, 0xFFFFFF, 1.0)); }},
        {"translucent corner colours, partly left of the stage",
         [&](Stage& s) {
             auto q = quad(-4.5, 6.25, 30, 20, 0x000000, 0.8);
             // Blue climbs 31 levels over 30 units, about one per pixel, so a step rounded
             // differently shows up as differing pixels.
             q->setVertexColor(1, 0x00001F);
             q->setVertexColor(3, 0x00001F);
             q->setVertexAlpha(2, 0.3);
             s.addChild(q);
         }},
        {"opaque corner colours",
         [&](Stage& s) {
             auto q = quad(10, 3, 25, 25, 0xFF0000, 1.0);
             // With one corner unlike the other three, the colours depend on which diagonal
             // divides the quad into triangles, so both renderers have to divide it alike.
             q->setVertexColor(3, 0x00FF00);
             s.addChild(q);
         }},
        {"turned translucent quad",
         [&](Stage& s) {
             auto q = quad(20, 2, 16, 9, 0x8080FF, 0.7);
             q->setRotation(0.4);
             s.addChild(q);
         }},
    };
    SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(reference);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<Stage>(W, H, 0x000000);
        // One pixel per unit and no offset, so that AcceleratedRenderer, which follows the
        // viewport, puts the stage on the same pixels as the composer.
        stage->setViewPort({0, 0, W, H});
        auto back = std::make_shared<Quad>(W, H, 0xFFFFFF);
        back->setVertexColor(1, 0xFF0000);
        back->setVertexColor(2, 0x00FF80);
        back->setVertexColor(3, 0x2040FF);
        stage->addChild(back);
        c.build(*stage);
        Picture bySdl;
        {
            AcceleratedRenderer plain(sdl);
            plain.render(*stage);
            // SDL may hold draw commands in a queue; the flush runs them so that the surface has
            // the whole frame when it is copied.
            SDL_RenderFlush(sdl);
            bySdl = platform::app::SurfaceUtil::toImage(reference);
        }
        // New for each case, so frame 1 has nothing kept and frames 2 and 3 can use what earlier
        // ones left. The stage does not change, so one reference drawing serves all three.
        SoftwareRenderer composer(W, H);
        for (int frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE(frame);
            composer.render(*stage);
            const Picture ours = platform::app::SurfaceUtil::toImage(composer.surface());
            // ASSERT rather than EXPECT: the loop below indexes both vectors with the same i, so
            // unequal sizes must end the test here.
            ASSERT_EQ(ours.pixels.size(), bySdl.pixels.size());
            int differ = 0;
            for (std::size_t i = 0; i < ours.pixels.size(); ++i) differ += ours.pixels[i] != bySdl.pixels[i];
            EXPECT_EQ(differ, 0);
        }
        EXPECT_GT(composer.stats().gradients, 0);  // the background's corner colours at least
        stage->dispose();
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(reference);
}

TEST(SoftwareRenderer, ScaledCopiesKeepSdlsPixels) {
    // Upright pictures at any scale and place, mirrored or not: SDL's software renderer copies such
    // a rectangle with its scaler, and through an intermediate surface where it crosses the
    // surface's edge or is mirrored; the composer's own copies must give its pixels, alpha
    // included, at every size, tint and place.
    constexpr int W = 40, H = 30;
    // The fixed seed repeats the same rounds on each run, so a round named in a failure can be
    // looked at again. The calls share one sequence: adding or reordering one changes the cases
    // after it.
    std::mt19937 rng(20261230);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    Picture sheet(24, 20);
    for (auto& p : sheet.pixels) p = static_cast<std::uint32_t>(rng());
    for (int x = 0; x < 24; ++x) sheet.at(x, 3) |= 0xFF000000;  // opaque and clear rows too
    for (int x = 0; x < 24; ++x) sheet.at(x, 5) &= 0x00FFFFFF;
    auto whole = Texture::fromImage(sheet);
    SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(reference);
    // One composer and one sheet serve the rounds, so anything kept from earlier frames is put to
    // the test as well.
    SoftwareRenderer composer(W, H);
    int differing = 0, crossing = 0, oneToOne = 0, mirrored = 0, scaled = 0;
    for (int round = 0; round < 400; ++round) {
        auto stage = std::make_shared<Stage>(W, H, 0x000000);
        stage->setViewPort({0, 0, W, H});
        auto back = std::make_shared<Quad>(W, H, 0x336699);
        back->setVertexColor(1, 0xFF8000);
        back->setVertexColor(3, 0x20E040);
        stage->addChild(back);
        for (int k = 0; k < 3; ++k) {
            // Whole numbers: left -2..19, top -2..15, width 1..11, height 1..9. On the 24 x 20
            // sheet some regions run off an edge, at the farthest to 19 + 11 = 30.
            const double rx = std::floor(uniform(-2, 20)), ry = std::floor(uniform(-2, 16));
            auto region = Texture::fromTexture(whole, {rx, ry, std::floor(uniform(1, 12)), std::floor(uniform(1, 10))});
            auto i = std::make_shared<Image>(region);
            // Scaled both ways, stretched one way, at one to one between pixels, mirrored.
            const int kind = round % 6;
            // Kinds 0 and 1 take two separate factors, 2 one factor both ways, 3 stays at 1, 4
            // mirrors in x, and 5 mirrors in y, its middle picture in x as well.
            const double sx = kind == 3 ? 1 : uniform(0.3, 3.5);
            const double sy = kind == 2 ? sx : kind == 3 ? 1 : uniform(0.3, 3.5);
            i->setScaleX(kind == 4 || (kind == 5 && k == 1) ? -sx : sx);
            i->setScaleY(kind == 5 ? -sy : sy);
            i->setX(uniform(-12, W));
            i->setY(uniform(-10, H));
            // Upright in floats: turned by next to nothing or by half a circle.
            if (k == 0 && round % 5 == 0) i->setRotation(1e-14 * (round % 3 - 1));
            // The factor is -1, 0 or 1, so the angle lies just below, at or just above half a
            // circle, which amounts to mirroring both ways.
            if (k == 1 && round % 5 == 1) i->setRotation(std::numbers::pi + 1e-14 * (round % 3 - 1));
            if (rng() % 2) i->setColor(static_cast<std::uint32_t>(rng()) & 0xFFFFFF);
            if (rng() % 2) i->setAlpha(uniform(0.05, 1));
            const double x0 = i->x(), y0 = i->y();
            crossing += x0 < 0 || y0 < 0 || x0 + i->width() > W || y0 + i->height() > H;
            // Counted per picture, three a round: 67 rounds of kind 3 give 201, and 132 rounds of
            // kinds 4 and 5 give 396 mirrored ones.
            oneToOne += kind == 3;
            mirrored += kind >= 4;
            stage->addChild(i);
        }
        AcceleratedRenderer plain(sdl);
        plain.render(*stage);
        SDL_RenderFlush(sdl);
        const Picture bySdl = platform::app::SurfaceUtil::toImage(reference);
        composer.render(*stage);
        scaled += composer.stats().scaled;
        const Picture ours = platform::app::SurfaceUtil::toImage(composer.surface());
        int differ = 0;
        for (std::size_t p = 0; p < ours.pixels.size(); ++p) differ += ours.pixels[p] != bySdl.pixels[p];
        if (differ) ADD_FAILURE() << "round " << round << ": " << differ << " pixels differ";
        differing += differ != 0;
        // Gives up at the sixth differing round to keep the output short. The count checks below
        // may then fail too, simply because fewer rounds ran.
        if (differing > 5) break;
        stage->dispose();
    }
    EXPECT_GT(crossing, 100);  // the cases were the ones meant
    EXPECT_GT(oneToOne, 50);
    EXPECT_GT(mirrored, 100);
    // Out of 400 * 3 = 1200 pictures. Were they handed to SDL instead, the pixels would match
    // without testing the composer's own copies.
    EXPECT_GT(scaled, 800);  // and drawn by the composer
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(reference);
}
