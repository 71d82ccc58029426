/*
 * Draws vector shapes, gradients and bitmaps through the Rasterizer and checks single pixels of
 * the result as 0xAARRGGBB values. A test records fills and lines on a shape's graphics, may nest
 * the shape in a sprite, then renders it with fromOrigin, wholeDrawing or BitmapData::draw.
 * Blended colours are compared with a tolerance and flat ones mostly exactly. Other tests cover
 * bounds, hit testing and input that must draw nothing.
 */
#include "platform/canvas/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Rasterizer.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/Sprite.h"

using namespace platform::canvas;
using platform::core::Image;

namespace {

// The result is a signed int, so that a difference of two channels can go below zero.
int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xff); }

// Compares byte by byte, because a difference of one in alpha would be a huge one between the
// packed values.
void expectNear(std::uint32_t got, std::uint32_t want, int tolerance, const char* what) {
    for (int shift : {24, 16, 8, 0})
        EXPECT_NEAR(channel(got, shift), channel(want, shift), tolerance) << what << " channel " << shift;
}

}  // namespace

TEST(GraphicsTest, LinearGradientEndsAndMiddle) {
    // A vertical gradient over the top half, as the dialogs draw it: below it the end colour stays.
    auto s = std::make_shared<Shape>();
    Matrix m;
    // The quarter turn makes the colours run downwards, over the box's height of 50 rather than
    // its width.
    m.createGradientBox(100, 50, std::numbers::pi / 2, 0, 0);
    s->graphics().beginGradientFill(GradientType::LINEAR, {0xFFFFFF, 0x000000}, {1, 1}, {0, 255}, m);
    s->graphics().drawRect(0, 0, 100, 100);
    const Image img = Rasterizer::fromOrigin(*s);
    ASSERT_EQ(img.width, 100);
    ASSERT_EQ(img.height, 100);
    expectNear(img.at(50, 0), 0xFFFFFFFF, 6, "top");
    // Row 25 is halfway down the 50 rows, so white to black has reached about 0x80.
    expectNear(img.at(50, 25), 0xFF808080, 6, "middle");
    expectNear(img.at(50, 49), 0xFF000000, 6, "end");
    // Past the last stop the colour is constant, hence no tolerance.
    expectNear(img.at(50, 90), 0xFF000000, 0, "beyond the box");
    EXPECT_EQ(img.at(0, 25), img.at(99, 25));  // no horizontal change
}

TEST(GraphicsTest, HorizontalGradientWithAlphas) {
    Shape s;
    Matrix m;
    m.createGradientBox(200, 10);
    // Colour and alpha run together: opaque red on the left fades to fully transparent blue on the
    // right.
    s.graphics().beginGradientFill(GradientType::LINEAR, {0xFF0000, 0x0000FF}, {1, 0}, {0, 255}, m);
    s.graphics().drawRect(0, 0, 200, 10);
    const Image img = Rasterizer::fromOrigin(s);
    expectNear(img.at(0, 5), 0xFFFF0000, 4, "left");
    EXPECT_LT(channel(img.at(199, 5), 24), 6);
    // Column 100 of 200 is the midpoint, where alpha is half of 255.
    EXPECT_NEAR(channel(img.at(100, 5), 24), 128, 6);
}

TEST(GraphicsTest, RadialGradientCentreToCircle) {
    // The spotlight recipe: black at the centre to white at the circle, blue channel as alpha.
    Shape s;
    Matrix m;
    m.createGradientBox(64, 64);
    // An opaque white base lies under the gradient, so the drawn pixels are opaque whatever the
    // gradient covers.
    s.graphics().beginFill(0xFFFFFF);
    s.graphics().drawRect(0, 0, 64, 64);
    s.graphics().beginGradientFill(GradientType::RADIAL, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, m);
    s.graphics().drawRect(0, 0, 64, 64);
    BitmapData drawn(64, 64, true, 0);
    drawn.draw(s);
    // Starts opaque black; the copy replaces the alpha alone, so the colour stays 0 while the
    // opacity follows the blue of the drawing.
    BitmapData spot(64, 64, true, 0xFF000000);
    spot.copyChannel(drawn, drawn.rect(), {0, 0}, BitmapDataChannel::BLUE, BitmapDataChannel::ALPHA);
    EXPECT_LT(spot.getPixel32(32, 32) >> 24, 10u);
    // The circle's radius is 32 and this point lies 16 right of the centre, so the blend is half
    // way.
    EXPECT_NEAR(static_cast<int>(spot.getPixel32(48, 32) >> 24), 128, 12);
    EXPECT_EQ(spot.getPixel32(0, 0), 0xFF000000u);  // corners outside the circle
    EXPECT_EQ(spot.getPixel(32, 32), 0u);
}

TEST(GraphicsTest, BoundsIncludeHalfTheLine) {
    Shape s;
    s.graphics().lineStyle(2, 0x000000);
    s.graphics().drawRect(10, 20, 30, 40);
    const Rectangle b = Rasterizer::bounds(s);
    // The line of width 2 is centred on the edge and reaches 1 outwards: 10 - 1 = 9, and 30 + 2 =
    // 32 wide.
    EXPECT_DOUBLE_EQ(b.x, 9);
    EXPECT_DOUBLE_EQ(b.y, 19);
    EXPECT_DOUBLE_EQ(b.width, 32);
    EXPECT_DOUBLE_EQ(b.height, 42);
    // The width is the bounds' extent, whatever lies left of the origin.
    EXPECT_DOUBLE_EQ(s.width(), 32);
    s.graphics().clear();
    // Clearing drops the line as well as the shape, so no margin of half a line remains.
    EXPECT_TRUE(Rasterizer::bounds(s).isEmpty());
}

TEST(GraphicsTest, InvisibleRectangleFixesTheExtent) {
    // The grey button face: an alpha-0 rectangle of (w + 1) x (h + 1) under the outlined one.
    Shape s;
    // A fill with alpha 0 leaves no colour but still counts towards the bounds. Without it the
    // image would shrink to the outlined rectangle.
    s.graphics().beginFill(0x000000, 0);
    s.graphics().drawRect(0, 0, 71, 21);
    s.graphics().endFill();
    // The last argument turns on pixel hinting. A line of width 1 centred on x = 2 would otherwise
    // spread over columns 1 and 2 as two half-covered ones.
    s.graphics().lineStyle(1, 0x000000, 1, true);
    s.graphics().beginFill(0xD5D5D5);
    s.graphics().drawRect(2, 2, 68, 18);
    const Image img = Rasterizer::fromOrigin(s);
    EXPECT_EQ(img.width, 71);
    EXPECT_EQ(img.height, 21);
    EXPECT_EQ(img.at(0, 0), 0u);
    EXPECT_EQ(img.at(2, 10), 0xFF000000u);  // hinted outline on whole pixels
    EXPECT_EQ(img.at(10, 10), 0xFFD5D5D5u);
}

TEST(GraphicsTest, DrawnFromTheOriginWhateverThePosition) {
    // Builds the same nested drawing at a chosen position, so that the position is the one
    // difference between the two images.
    auto make = [](double x) {
        auto sp = std::make_shared<Sprite>();
        sp->graphics().beginFill(0x3366CC);
        sp->graphics().drawRoundRect(0, 0, 60, 30, 10);
        auto inner = std::make_shared<Shape>();
        inner->graphics().beginFill(0xFF0000, 0.5);
        inner->graphics().drawCircle(20, 15, 8);
        sp->addChild(inner);
        sp->setX(x);
        sp->setY(x / 2);
        return sp;
    };
    const Image at0 = Rasterizer::fromOrigin(*make(0));
    const Image at40 = Rasterizer::fromOrigin(*make(40));
    ASSERT_EQ(at0.width, 60);
    EXPECT_EQ(at0.pixels, at40.pixels);
    // Two blank images would also be equal; this makes sure something was drawn.
    EXPECT_NE(at0.at(30, 15), 0u);
}

TEST(GraphicsTest, NegativeCoordinatesAreCutFromTheOrigin) {
    // A child moved 2 units right and down: same size, its last two columns and rows cut away.
    auto sp = std::make_shared<Sprite>();
    auto bd = std::make_shared<BitmapData>(10, 10, true, 0xFF00FF00);
    auto bmp = std::make_shared<Bitmap>(bd);
    bmp->setX(2);
    bmp->setY(2);
    sp->addChild(bmp);
    // The child covers 2 to 12, an extent of 10, so the image spans 0 to 10 and loses what lies
    // from 10 on.
    const Image img = Rasterizer::fromOrigin(*sp);
    ASSERT_EQ(img.width, 10);
    EXPECT_EQ(img.at(1, 1), 0u);
    EXPECT_EQ(img.at(9, 9), 0xFF00FF00u);

    auto figure = std::make_shared<Shape>();
    figure->graphics().beginFill(0xFFFFFF);
    figure->graphics().drawRect(-20, -10, 40, 10);
    // The figure lies wholly above the origin, so an image starting at y = 0 shows none of it.
    EXPECT_TRUE(Rasterizer::fromOrigin(*figure).at(0, 0) == 0u);
    const RasterImage whole = Rasterizer::wholeDrawing(*figure, 2);
    // The area stays in the figure's own units, while the image is doubled by the scale: 40 x 10
    // becomes 80 x 20.
    EXPECT_EQ(whole.area, (Rectangle{-20, -10, 40, 10}));
    EXPECT_EQ(whole.image.width, 80);
    EXPECT_EQ(whole.image.height, 20);
    EXPECT_EQ(whole.image.at(0, 0), 0xFFFFFFFFu);
}

TEST(GraphicsTest, AlphaAndColorTransformReachTheLeaves) {
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Shape>();
    inner->graphics().beginFill(0xFFFFFF);
    inner->graphics().drawRect(0, 0, 4, 4);
    // Alpha is set before the tint, and the expected 0x80 shows that both take effect.
    inner->setAlpha(0.5);
    ColorTransform tint;
    tint.setColor(0x00FF00);
    inner->setColorTransform(tint);
    outer->addChild(inner);
    const Image img = Rasterizer::fromOrigin(*outer);
    expectNear(img.at(1, 1), 0x8000FF00, 2, "tinted half");
    inner->setVisible(false);
    EXPECT_EQ(Rasterizer::fromOrigin(*outer).at(1, 1), 0u);
}

TEST(GraphicsTest, HitTestFollowsTheFill) {
    Graphics g;
    g.beginFill(0);
    g.drawCircle(10, 10, 5);
    EXPECT_TRUE(g.hitTest(10, 10));
    // This point is inside the circle's bounding square but about 6.4 from the centre, beyond the
    // radius of 5.
    EXPECT_FALSE(g.hitTest(14.5, 14.5));
    // Even-odd: a hole where two shapes of one fill overlap.
    g.drawCircle(10, 10, 2);
    // The centre now lies inside both circles, an even count, and so outside the fill.
    EXPECT_FALSE(g.hitTest(10, 10));
}

TEST(GraphicsTest, DegenerateInputDrawsNothingAndSparesTheRest) {
    // A child zoomed to scale 0 (an opening panel) or given NaN must not stop its siblings.
    auto root = std::make_shared<Sprite>();
    auto zero = std::make_shared<Shape>();
    zero->graphics().beginFill(0xFF0000);
    zero->graphics().drawRect(0, 0, 10, 10);
    zero->setScaleX(0);
    auto bad = std::make_shared<Shape>();
    bad->graphics().beginFill(0x00FF00);
    bad->graphics().drawRect(NAN, 0, 10, 10);
    bad->graphics().lineTo(NAN, NAN);
    auto good = std::make_shared<Shape>();
    good->graphics().beginFill(0x0000FF);
    good->graphics().drawRect(0, 0, 10, 10);
    Matrix flat;
    // A box without width or height gives a matrix that cannot be inverted, so no gradient
    // position can be worked out from it.
    flat.createGradientBox(0, 0);
    good->graphics().beginGradientFill(GradientType::LINEAR, {0xFF0000, 0x00FF00}, {1, 1}, {0, 255}, flat);
    good->graphics().drawRect(20, 0, 5, 5);
    root->addChild(zero);
    root->addChild(bad);
    // Added last, so it is drawn after both degenerate children and shows that they did not end
    // the pass.
    root->addChild(good);
    EXPECT_TRUE(Rasterizer::bounds(*bad).isEmpty());
    const Image img = Rasterizer::fromOrigin(*root);
    EXPECT_EQ(img.at(5, 5), 0xFF0000FFu);
    EXPECT_EQ(img.at(22, 2), 0u);  // a flat gradient box paints nothing
}
