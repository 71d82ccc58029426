/*
 * Exercises the picture helpers of CGUtil, from decoding bitmap files and mixing colours to
 * frames, rasterising, resampling, loading and releasing textures. The bitmap tests assemble their
 * bytes by hand, so exact pixels and the exact stream position afterwards can be checked; three of
 * them read, damage or wrap the same small picture. The other tests build small drawings or
 * textures whose expected pixels follow from simple arithmetic. The close button and loader tests
 * change process-wide state, such as the renderer, screen density and data directory, and reset it
 * at their end.
 */
#include "tambrisk/general/CGUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <filesystem>

#include "platform/system/Device.h"
#include "platform/system/Paths.h"
#include "platform/system/TempDir.h"
#include "platform/core/Clock.h"
#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/TextField.h"
#include "platform/scene/GpuLayer.h"
#include "tambrisk/game/GameScreen.h"
#include "platform/scene/Button.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TextureAtlas.h"

using platform::canvas::BitmapData;
using platform::core::ByteArray;
using tambrisk::general::CGUtil;
namespace scene = platform::scene;

namespace {

// Writes x with its lowest byte first, the order bitmap files use: 0x01020304 becomes 04 03 02 01.
// It doesn't grow the vector, so at + 3 has to lie inside it.
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}

// A bitmap file: header, palette at 8 bits, then the rows as given (bottom row first, padded).
std::vector<std::uint8_t> bmp(std::uint32_t width, std::uint32_t height, int bits,
                              const std::vector<std::uint8_t>& rows, const std::vector<std::uint8_t>& palette = {}) {
    // The 54 bytes are the file header of 14 and the information header of 40. The file size and
    // the pixel offset stay zero, and the tests expect a correct picture all the same, so the
    // reader has to go through the file in sequence.
    std::vector<std::uint8_t> v(54, 0);
    v[0] = 'B';
    v[1] = 'M';
    put32(v, 14, 40);
    put32(v, 18, width);
    put32(v, 22, height);
    v[26] = 1;
    // The depth field is two bytes wide; one is enough for the values used here, and the upper one
    // stays zero.
    v[28] = static_cast<std::uint8_t>(bits);
    if (bits == 8) {
        // The palette in the file is always full, 256 entries of 4 bytes, with the given entries
        // in front and zeros behind. More than 1024 bytes must not be passed, since the copy
        // doesn't check.
        std::vector<std::uint8_t> pal(1024, 0);
        std::copy(palette.begin(), palette.end(), pal.begin());
        v.insert(v.end(), pal.begin(), pal.end());
    }
    v.insert(v.end(), rows.begin(), rows.end());
    return v;
}

// The record of a colour bitmap and an optional alpha bitmap with their lengths in front.
std::vector<std::uint8_t> record(const std::vector<std::uint8_t>& colour, const std::vector<std::uint8_t>& alpha,
                                 std::uint32_t colourSize) {
    std::vector<std::uint8_t> v(8, 0);
    // The two lengths stand in front, colour first and alpha second; a missing alpha bitmap is
    // written as length 0.
    put32(v, 0, colourSize);
    put32(v, 4, static_cast<std::uint32_t>(alpha.size()));
    v.insert(v.end(), colour.begin(), colour.end());
    // Pads the colour part with zeros, or cuts it, to the declared length, so the alpha part
    // begins at 8 + colourSize whatever the real size of the colour bitmap.
    v.resize(8 + colourSize, 0);
    v.insert(v.end(), alpha.begin(), alpha.end());
    return v;
}

// 24 bits, 2 x 2: rows of 6 bytes and 2 bytes of padding, the bottom row first.
std::vector<std::uint8_t> twoByTwo() {
    // The padding value 0xEE occurs in no expected colour, so padding read as pixels shows up at
    // once.
    return bmp(2, 2, 24,
               {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xEE, 0xEE,    // bottom: (3,2,1) (6,5,4)
                0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xEE, 0xEE});  // top
}

}  // namespace

TEST(CGUtilBmp, TwentyFourBitRowsArePaddedAndStoredBottomUp) {
    ByteArray bytes(twoByTwo());
    auto pic = CGUtil::createBitmapDataFromBmp(bytes);
    ASSERT_EQ(pic->width(), 2);
    ASSERT_EQ(pic->height(), 2);
    // Row 1 is the lower row and comes first in the file. Its bytes 01 02 03 are blue, green and
    // red, which gives 0xFF030201, with alpha filled in as opaque.
    EXPECT_EQ(pic->getPixel32(0, 1), 0xFF030201u);
    EXPECT_EQ(pic->getPixel32(1, 1), 0xFF060504u);
    EXPECT_EQ(pic->getPixel32(0, 0), 0xFF302010u);
    EXPECT_EQ(pic->getPixel32(1, 0), 0xFF605040u);
    // The padding of the last row has to be consumed too, so that a reader can go on with whatever
    // follows the picture.
    EXPECT_EQ(bytes.position(), bytes.length());
}

TEST(CGUtilBmp, EightBitPaletteAndPaddingOfWidthFive) {
    // Width 5 at 8 bits: 3 bytes of padding per row; entry 1 is stored blue, green, red, reserved.
    std::vector<std::uint8_t> rows = {1, 0, 1, 0, 2, 9, 9, 9,   // bottom row
                                      2, 2, 2, 2, 1, 9, 9, 9};  // top row
    // Entry 0 is black, entry 1 reads as 0xFF302010, and entry 2, with FF in the blue place, as
    // 0xFF0000FF. The rows' padding value 9 points at an entry left at zero.
    std::vector<std::uint8_t> palette = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0x00, 0xFF, 0x00, 0x00, 0x00};
    ByteArray bytes(bmp(5, 2, 8, rows, palette));
    auto pic = CGUtil::createBitmapDataFromBmp(bytes);
    EXPECT_EQ(pic->getPixel32(0, 1), 0xFF302010u);
    EXPECT_EQ(pic->getPixel32(1, 1), 0xFF000000u);
    // The last pixel of the bottom row holds index 2 and is therefore blue; the three bytes after
    // it must be skipped for the top row to come out right.
    EXPECT_EQ(pic->getPixel32(4, 1), 0xFF0000FFu);
    EXPECT_EQ(pic->getPixel32(4, 0), 0xFF302010u);
    EXPECT_EQ(bytes.position(), bytes.length());

    // The first stream has been read to its end, so the second reading needs a fresh one.
    ByteArray again(bmp(5, 2, 8, rows, palette));
    auto grey = CGUtil::createBitmapDataFromBmp(again, true);
    EXPECT_EQ(grey->getPixel32(0, 1), 0x01010101u);  // the index itself, alpha included
    EXPECT_EQ(grey->getPixel32(4, 1), 0x02020202u);
}

// Each case spoils one thing in an otherwise good file, so the message compared belongs to that
// fault alone. The three bad dimensions share one message.
TEST(CGUtilBmp, BadFilesGiveTheirErrorsWithoutAllocating) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        const char* error;
    };
    auto bad = twoByTwo();
    bad[0] = 'X';
    auto depth = twoByTwo();
    depth[28] = 32;
    auto topDown = twoByTwo();
    // Read unsigned, -2 is 4294967294, so a top-down picture is refused as far too high.
    put32(topDown, 22, static_cast<std::uint32_t>(-2));  // a negative height read unsigned
    auto huge = twoByTwo();
    // A row of 2^30 pixels at 3 bytes each would need about 3.2 billion bytes, so the width has to
    // be refused before any memory is taken for it.
    put32(huge, 18, 1u << 30);
    auto zero = twoByTwo();
    put32(zero, 18, 0);
    auto cut = twoByTwo();
    // Five of the last row's 8 bytes go. Headers and bottom row are still complete, and the end is
    // met while the top row is read.
    cut.resize(cut.size() - 5);
    const std::vector<Case> cases = {
        {"signature", bad, "Invalid Bitmap(12)"},
        {"depth", depth, "Invalid Bitmap(18)"},
        {"top-down height", topDown, "Invalid Bitmap(22)"},
        {"huge width", huge, "Invalid Bitmap(22)"},
        {"zero width", zero, "Invalid Bitmap(22)"},
        {"rows missing", cut, "Error #2030: End of file was encountered."},
    };
    for (const auto& c : cases) {
        ByteArray bytes(c.data);
        try {
            CGUtil::createBitmapDataFromBmp(bytes);
            // Reached only when no exception came; without it a case that wrongly succeeds would
            // pass unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.error) << c.name;
        }
    }
    ByteArray sig(bad);
    EXPECT_THROW(CGUtil::createBitmapDataFromBmp(sig), std::runtime_error);
    EXPECT_EQ(sig.position(), 2u);  // left after the two signature bytes
}

TEST(CGUtilBmp, AlphaRecordTakesTheRedChannelAndEndsAfterTheRecord) {
    const auto colour = twoByTwo();
    // Alpha picture 1 x 1: red 0x80 gives pixel (0, 0) alpha 0x80; the rest stays opaque.
    const auto alpha = bmp(1, 1, 24, {0x00, 0x00, 0x80, 0x00});
    auto data = record(colour, alpha, static_cast<std::uint32_t>(colour.size()));
    // A marker behind the record. Reading it back at the end shows that the stream stopped exactly
    // after the alpha part.
    data.push_back(0x77);
    ByteArray bytes(data);
    auto pic = CGUtil::createBitmapDataWithAlphaFromBmp(bytes);
    // The alpha picture is laid on from the upper left corner, so its single pixel falls on (0, 0)
    // and changes only the alpha there; the colour 0x302010 stays.
    EXPECT_EQ(pic->getPixel32(0, 0), 0x80302010u);
    EXPECT_EQ(pic->getPixel32(1, 0) >> 24, 0xFFu);
    EXPECT_EQ(pic->getPixel32(0, 1) >> 24, 0xFFu);
    EXPECT_EQ(bytes.readUnsignedByte(), 0x77);

    // No alpha picture, and a colour length larger than the picture: the stream ends at p + 8 + C.
    ByteArray opaque(record(colour, {}, static_cast<std::uint32_t>(colour.size() + 10)));
    auto plain = CGUtil::createBitmapDataWithAlphaFromBmp(opaque);
    EXPECT_EQ(plain->getPixel32(0, 0), 0xFF302010u);
    // The colour bitmap has 54 + 16 = 70 bytes but is declared as 80, so the end is at 8 + 80 =
    // 88. The declared length decides, not the point where decoding stopped.
    EXPECT_EQ(opaque.position(), 8 + colour.size() + 10);
}

TEST(CGUtilColours, MergeWeighsTheFirstColourAndCutsTowardTheSmaller) {
    // The weight defaults to one half: 255 x 0.5 = 127.5 is cut to 127, which is 7F. Swapping the
    // colours gives the same result.
    EXPECT_EQ(CGUtil::mergeColors(0x000000, 0xFFFFFF), 0x7F7F7Fu);
    EXPECT_EQ(CGUtil::mergeColors(0xFFFFFF, 0x000000), 0x7F7F7Fu);
    EXPECT_EQ(CGUtil::mergeColors(0xFF0000, 0x0000FF, 1.0), 0xFF0000u);
    // A colour mixed with itself has to come back unchanged, even though 0.3 and 0.7 have no exact
    // binary form.
    EXPECT_EQ(CGUtil::mergeColors(0x102030, 0x102030, 0.3), 0x102030u);
    // 255 x 0.25 = 63.75 is cut to 63, which is 3F; rounding would give 40.
    EXPECT_EQ(CGUtil::mergeColors(0x00FF00, 0x000000, 0.25), 0x003F00u);
}

TEST(CGUtilFrames, FrameRectGeometry) {
    struct Case {
        int w, h, t;
        std::vector<scene::Rectangle> quads;
    };
    // A frame no wider or no higher than two thicknesses becomes one solid quad, as with 3 and 4
    // against 2 x 2. For 10 x 10 the lower bar is at 7 + 10 - 2 = 15 and the right one at 5 + 10 -
    // 2 = 13. The side bars start at 9 and are 10 - 4 = 6 high, so the corners are not covered
    // twice. A zero or negative side gives nothing.
    const std::vector<Case> cases = {
        {10, 3, 2, {{5, 7, 10, 3}}},
        {4, 10, 2, {{5, 7, 4, 10}}},
        {10, 10, 2, {{5, 7, 10, 2}, {5, 15, 10, 2}, {5, 9, 2, 6}, {13, 9, 2, 6}}},
        {0, 10, 2, {}},
        {10, -1, 2, {}},
    };
    for (const auto& c : cases) {
        auto box = std::make_shared<scene::Sprite>();
        auto quads = CGUtil::createFrameRect(box, 5, 7, c.w, c.h, c.t, 0xFFFF00);
        ASSERT_EQ(quads.size(), c.quads.size()) << c.w << "x" << c.h;
        // The returned quads are also the children of the box, so the caller gets them already
        // placed.
        EXPECT_EQ(box->numChildren(), static_cast<int>(c.quads.size()));
        for (std::size_t i = 0; i < quads.size(); ++i) {
            EXPECT_EQ(quads[i]->bounds(), c.quads[i]) << c.w << "x" << c.h << " quad " << i;
            EXPECT_EQ(quads[i]->color(), 0xFFFF00u);
            EXPECT_EQ(quads[i]->alpha(), 1);
        }
    }
}

TEST(CGUtilFrames, AddFrameQuadsDrawsFromTheOriginAndTakesNoTouches) {
    auto box = std::make_shared<scene::Sprite>();
    // The rectangle's position of 40, 40 is ignored, and the width of 10.7 is cut to 10, which
    // puts the right bar at 10 - 2 = 8.
    CGUtil::addFrameQuads(box, {40, 40, 10.7, 10}, 2, 0x00FF00, 0.5);
    ASSERT_EQ(box->numChildren(), 4);
    EXPECT_EQ(box->getChildAt(0)->bounds(), (scene::Rectangle{0, 0, 10, 2}));
    EXPECT_EQ(box->getChildAt(3)->bounds(), (scene::Rectangle{8, 2, 2, 6}));
    EXPECT_FALSE(box->getChildAt(2)->touchable());
    EXPECT_DOUBLE_EQ(box->getChildAt(1)->alpha(), 0.5);

    auto flat = std::make_shared<scene::Sprite>();
    // A height of 3 is below twice the thickness, so a single solid quad is expected here too.
    CGUtil::addFrameQuads(flat, {0, 0, 10, 3}, 2, 0, 1);
    ASSERT_EQ(flat->numChildren(), 1);
    EXPECT_EQ(flat->getChildAt(0)->bounds(), (scene::Rectangle{0, 0, 10, 3}));
}

TEST(CGUtilRaster, DrawingIsTakenFromItsOwnOriginWhateverItsPosition) {
    auto at0 = std::make_shared<platform::canvas::Shape>();
    at0->graphics().beginFill(0xFF0000);
    at0->graphics().drawRect(0, 0, 12, 8);
    at0->graphics().beginFill(0x0000FF);
    at0->graphics().drawRect(6, 4, 6, 4);
    auto moved = std::make_shared<platform::canvas::Shape>();
    moved->graphics().beginFill(0xFF0000);
    moved->graphics().drawRect(0, 0, 12, 8);
    moved->graphics().beginFill(0x0000FF);
    moved->graphics().drawRect(6, 4, 6, 4);
    // The same drawing as at0, moved both right and up, so the comparison covers a positive and a
    // negative offset.
    moved->setX(40);
    moved->setY(-3);
    auto a = CGUtil::createBitmapDataFrom(*at0);
    auto b = CGUtil::createBitmapDataFrom(*moved);
    EXPECT_EQ(a->width(), 12);
    EXPECT_EQ(a->height(), 8);
    EXPECT_EQ(a->compare(*b), 0);
    // The last pixel lies in the blue rectangle, which covers columns 6 to 11 and rows 4 to 7.
    EXPECT_EQ(a->getPixel32(11, 7), 0xFF0000FFu);

    // Drawn at negative coordinates: the face keeps the extent's size and loses what lies left of 0.
    auto shifted = std::make_shared<platform::canvas::Shape>();
    shifted->graphics().beginFill(0xFF0000);
    // The extent is 10 x 10 but begins at (2, 2), while the picture begins at the drawing's
    // origin. Columns and rows 0 and 1 therefore stay clear, and 10 and 11 no longer fit.
    shifted->graphics().drawRect(2, 2, 10, 10);
    auto s = CGUtil::createBitmapDataFrom(*shifted);
    EXPECT_EQ(s->width(), 10);
    EXPECT_EQ(s->getPixel32(0, 0), 0u);
    EXPECT_EQ(s->getPixel32(9, 9), 0xFFFF0000u);

    // A text field placed at x = 40 rasterises to the same picture as at x = 0.
    auto field = [](double x) {
        auto f = std::make_shared<platform::canvas::TextField>();
        f->setAutoSize("left");
        f->setText("Score 995");
        f->setX(x);
        return CGUtil::createBitmapDataFrom(*f);
    };
    auto text0 = field(0);
    auto text40 = field(40);
    // Makes sure there is real text in the picture, since two blank ones would compare equal as
    // well.
    EXPECT_GT(text0->width(), 10);
    EXPECT_EQ(text0->compare(*text40), 0);

    auto empty = std::make_shared<platform::canvas::Shape>();
    // A shape with nothing drawn has no extent, which is reported as an invalid argument and not
    // returned as an empty picture.
    EXPECT_THROW(CGUtil::createBitmapDataFrom(*empty), std::invalid_argument);

    auto image = CGUtil::createImageFrom(*at0);
    EXPECT_EQ(image->width(), 12);
    EXPECT_EQ(image->texture()->pixelAt(0, 0), 0xFFFF0000u);
}

TEST(CGUtilDelete, ReleasesTexturesUnlessTold) {
    // Null is accepted and does nothing.
    CGUtil::deleteRendererObject(nullptr);

    auto parent = std::make_shared<scene::Sprite>();
    auto own = scene::Texture::fromImage(platform::core::Image(4, 4, 0xFF00FF00));
    auto image = std::make_shared<scene::Image>(own);
    parent->addChild(image);
    // One call takes the image off its parent, disposes its texture and disposes the image itself.
    CGUtil::deleteRendererObject(image);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_TRUE(own->disposed());
    EXPECT_TRUE(image->isDisposed());

    auto shared = scene::Texture::fromImage(platform::core::Image(4, 4, 0xFF00FF00));
    auto panel = std::make_shared<scene::Image>(shared);
    parent->addChild(panel);
    // Passing false spares the texture, which is needed whenever other objects still draw from it.
    CGUtil::deleteRendererObject(panel, false);
    EXPECT_FALSE(shared->disposed());

    auto up = scene::Texture::fromImage(platform::core::Image(4, 4, 0xFF00FF00));
    auto down = scene::Texture::fromImage(platform::core::Image(4, 4, 0xFF0000FF));
    auto button = std::make_shared<scene::Button>(up, "", down);
    // A button owns two faces, and both textures have to be released, not just the one on display.
    CGUtil::deleteRendererObject(button);
    EXPECT_TRUE(up->disposed());
    EXPECT_TRUE(down->disposed());

    // A view of an atlas sheet: the sheet and later look-ups stay intact.
    scene::TextureAtlas atlas(scene::Texture::fromImage(platform::core::Image(8, 8, 0xFFFFFFFF)));
    atlas.addRegion("a", {1, 1, 4, 4});
    auto view = std::make_shared<scene::Image>(atlas.getTexture("a"));
    // The image shows a region of the sheet. Disposing the sheet along with it would ruin every
    // other region, so the atlas must still deliver its pixels afterwards.
    CGUtil::deleteRendererObject(view);
    EXPECT_FALSE(atlas.texture()->disposed());
    ASSERT_NE(atlas.getTexture("a"), nullptr);
    EXPECT_EQ(atlas.getTexture("a")->pixelAt(0, 0), 0xFFFFFFFFu);
}

TEST(CGUtilResample, CoversTheTargetAndShiftsByTheAlignment) {
    // 100 x 50, left half red, right half blue, into 50 x 50.
    BitmapData source(100, 50, true, 0xFFFF0000);
    source.fillRect({50, 0, 50, 50}, 0xFF0000FF);
    struct Case {
        const char* align;
        std::uint32_t left, right;
    };
    // The scale that covers the target is the larger of 50 / 100 and 50 / 50, so 1, and 50 columns
    // are left over. "left" shows columns 0 to 49, "right" 50 to 99 and "center" 25 to 74, which
    // puts red at one edge and blue at the other.
    const std::vector<Case> cases = {
        {"left", 0xFFFF0000, 0xFFFF0000},
        {"right", 0xFF0000FF, 0xFF0000FF},
        {"center", 0xFFFF0000, 0xFF0000FF},
        {"0.25", 0xFFFF0000, 0xFF0000FF},
    };
    for (const auto& c : cases) {
        auto out = CGUtil::resampleBitmap(source, {50, 50}, c.align);
        ASSERT_EQ(out->width(), 50);
        // The result is opaque although the source was created with transparency.
        EXPECT_FALSE(out->transparent());
        EXPECT_EQ(out->getPixel32(2, 25), c.left) << c.align;
        EXPECT_EQ(out->getPixel32(47, 25), c.right) << c.align;
    }
    // "0.25": the overflow of 50 shifts by 12.5, so columns from 12.5 to 62.5 show: blue from 37.5 on.
    auto quarter = CGUtil::resampleBitmap(source, {50, 50}, "0.25");
    // Column 30 shows source column 42.5, still red, and column 45 shows 57.5, blue. Under
    // "center" column 30 would already be blue, so this pair tells the two alignments apart.
    EXPECT_EQ(quarter->getPixel32(30, 25), 0xFFFF0000u);
    EXPECT_EQ(quarter->getPixel32(45, 25), 0xFF0000FFu);
}

TEST(CGUtilCloseButton, SizedByTheScreenAndReleasedWhole) {
    using tambrisk::game::GameScreen;
    // Set before the button is made, because its size is worked out from the density at that
    // moment.
    platform::system::Device::setScreenDPIForTests(254);  // 4 mm = 40 pixels
    scene::GpuLayer layer(320, 430);
    // A bare pointer to a local layer, so it has to be cleared before the layer goes out of scope
    // at the end of the test.
    GameScreen::renderer = &layer;
    GameScreen::renderer->setViewPort({0, 0, 640, 860});  // a twentieth of 640 = 32
    auto record = CGUtil::createCloseButton();
    ASSERT_NE(record.button, nullptr);
    // The face of 40 and its shadow moved by round(40 x 0.0625) = 3.
    EXPECT_EQ(record.upBitmapData->width(), 43);
    // The pressed face has the same pixels as the normal one.
    EXPECT_EQ(record.downBitmapData->compare(*record.upBitmapData), 0);
    EXPECT_EQ(record.upBitmapData->getPixel32(20, 20) >> 24, 0xFFu);
    // Fetched beforehand, because the deletion empties record.button and the texture could no
    // longer be reached through it.
    auto up = record.button->upState();
    CGUtil::deleteRendererButton(record);
    EXPECT_TRUE(up->disposed());
    EXPECT_EQ(record.button, nullptr);

    // The shorter side counts: 1200 / 20 = 60, which is more than the 40 from the density. The
    // shadow adds round(60 x 0.0625) = round(3.75) = 4, giving 64.
    GameScreen::renderer->setViewPort({0, 0, 2000, 1200});  // 60 beats 40
    auto big = CGUtil::createCloseButton();
    EXPECT_EQ(big.upBitmapData->width(), 64);
    CGUtil::deleteRendererButton(big);
    GameScreen::renderer = nullptr;
    platform::system::Device::setScreenDPIForTests(0);
}

TEST(CGUtilLoader, CreateLoaderHearsOnlyTheCompletion) {
    platform::core::ScopedManualClock clock;
    // pump() runs whatever is due, so timers left by other tests are removed first.
    platform::core::TimerService::main().clear();
    TempDir dir;
    std::filesystem::create_directories(dir / "data/pictures");
    // Written before the loader is created, so the picture can be found under the data directory
    // set next.
    platform::core::writePng((dir / "data/pictures/p.png").string(), platform::core::Image(3, 2, 0xFF00FF00));
    platform::system::Paths::setDataDir(dir / "data");
    int completed = 0;
    std::shared_ptr<platform::core::Image> picture;
    // The listener writes to locals by reference, so both have to outlive the pumping below.
    auto loader = CGUtil::createLoader("pictures/p.png", [&](platform::core::Event& e) {
        ++completed;
        picture = static_cast<platform::net::ContentLoader*>(e.target())->content();
    });
    // Raises the same counter, so the final count of 1 also proves that the missing file reported
    // no completion.
    auto failing = CGUtil::createLoader("pictures/missing.png", [&](platform::core::Event&) { ++completed; });
    // A failure reaches no listener of the caller's.
    EXPECT_FALSE(failing->hasEventListener(platform::net::ContentLoader::IO_ERROR));
    // Nothing is delivered during the calls themselves; the listeners are only heard once the
    // timers are pumped.
    EXPECT_EQ(completed, 0);
    for (int i = 0; i < 3; ++i) platform::core::TimerService::main().pump();
    EXPECT_EQ(completed, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->at(0, 0), 0xFF00FF00u);
    // The failure is kept in the loader, where a caller can ask for it afterwards.
    EXPECT_FALSE(failing->error().empty());
    platform::system::Paths::setDataDir({});
}
