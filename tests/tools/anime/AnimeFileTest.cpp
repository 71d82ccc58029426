// Standalone flip-animation files: reading by version, pictures, the player, extents and tiling.

#include <gtest/gtest.h>

#include <stdexcept>

#include "AnimeFileWriter.h"
#include "platform/core/ByteArray.h"
#include "tambrisk/anime/AnimeFrameList.h"
#include "tambrisk/item/frame/ItemFrames.h"

namespace {

using platform::core::ByteArray;
using platform::core::Image;
using tambrisk::anime::AnimeFrameList;
using tambrisk::general::Rect;
using tools::AnimeFileWriter;

// Runs AnimeFrameList through its file reader, its player, its extents and its tiled drawing. For
// the reader tests AnimeFileWriter builds a file in memory, load feeds the bytes to the list as a
// little-endian stream, and errorOf takes the same path to hand back the exception text. Broken
// files are made either by giving the writer bad header values or by patching bytes after writing.
// The remaining tests add frames to a list directly and need no file.
std::shared_ptr<Image> pic(int w, int h, std::uint32_t c) { return std::make_shared<Image>(w, h, c); }

// Whatever the reader throws passes through to the caller, and the list keeps the frames it had
// taken in by then.
void load(AnimeFrameList& list, const AnimeFileWriter::Bytes& bytes) {
    ByteArray b(bytes);
    b.setEndian(ByteArray::Endian::LITTLE);
    list.loadFromStream(b);
}

// An empty answer means the load succeeded, so comparing with a message also fails when nothing
// was thrown.
std::string errorOf(const AnimeFileWriter::File& f) {
    AnimeFrameList list;
    try {
        load(list, AnimeFileWriter::write(f));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(AnimeFrameList, VersionsAndDefaults) {
    AnimeFileWriter::File f;
    f.version = 100;
    // In order: delay, offsetX, offsetY, flag, alpha, reference to an earlier picture, picture,
    // bitmap depth, and whether an alpha picture goes with it. Version 100 stores none of 5, 6, 7
    // and 9, so the reader must supply its defaults.
    f.frames.push_back({250, 5, 6, 7, 9, 0, pic(2, 3, 0xFF112233), 24, false});
    AnimeFrameList list;
    int loaded = 0;
    list.onPictureLoaded = [&](AnimeFrameList&) { ++loaded; };
    load(list, AnimeFileWriter::write(f));
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(list.length(), 1);
    const auto fr = list.getFrame(0);
    EXPECT_EQ(fr->delay, 250);
    EXPECT_EQ(fr->offsetX, 0);  // not stored before 101
    EXPECT_EQ(fr->flag, 0);
    EXPECT_EQ(fr->alpha, 255);
    EXPECT_FALSE(list.autoRepeat());
    EXPECT_EQ(fr->bitmapData()->at(1, 2), 0xFF112233u);

    // The two versions differ in the repeat count: 106 gives back the 4, 105 leaves it at 0, while
    // the repeat index is read in both.
    for (int v : {105, 106}) {
        AnimeFileWriter::File g;
        g.version = v;
        g.autoRepeat = true;
        g.repeatCount = 4;
        g.repeatIndex = 1;
        g.frames.push_back({10, 5, 6, 7, 9, 0, pic(1, 1, 0xFF000000), 8, true});
        tambrisk::item::frame::ItemFrames script;
        script.add(tambrisk::item::frame::ItemFrames::FRAMETYPE_EXIT);
        // The writer takes scripts by address, so script has to live until write has run.
        g.scripts = {&script, &script};
        AnimeFrameList l;
        load(l, AnimeFileWriter::write(g));
        EXPECT_EQ(l.repeatCount(), v >= 106 ? 4 : 0);
        EXPECT_EQ(l.repeatIndex(), 1);
        EXPECT_EQ(l.getFrame(0)->offsetY, 6);
        EXPECT_EQ(l.getFrame(0)->flag, 7);
        EXPECT_EQ(l.getFrame(0)->alpha, 9);
    }
}

TEST(AnimeFrameList, HeadErrors) {
    AnimeFileWriter::File f;
    f.versionText = "107";
    EXPECT_EQ(errorOf(f), "Invalid Data(181)");
    f.versionText = "abc";
    EXPECT_EQ(errorOf(f), "Invalid Data(181)");
    // With the text cleared the version is valid again, which leaves the signature as the only
    // fault.
    f.versionText.clear();
    f.signature = "AnimeFrane";
    EXPECT_EQ(errorOf(f), "Invalid Data(178)");
}

TEST(AnimeFrameList, PicturesAlphaAndBackReferences) {
    auto a = pic(2, 2, 0xFF102030);
    a->at(1, 1) = 0x00102030;  // alpha 0 in the alpha picture: fully transparent
    AnimeFileWriter::File f;
    f.frames.push_back({10, 0, 0, 0, 255, 0, a, 24, true});
    f.frames.push_back({10, 0, 0, 0, 255, 0, pic(3, 1, 0xFFABCDEF), 8, false});
    // The reference is relative to the frame's own index: frame 2 with -2 shows the picture of
    // frame 0. Frame 3 with -9 would land on -6, hence no picture.
    f.frames.push_back({10, 0, 0, 0, 255, -2, nullptr});
    f.frames.push_back({10, 0, 0, 0, 255, -9, nullptr});  // before the first frame: no picture
    AnimeFrameList list;
    load(list, AnimeFileWriter::write(f));
    ASSERT_EQ(list.length(), 4);
    EXPECT_EQ(list.getFrame(0)->bitmapData()->at(0, 0), 0xFF102030u);
    EXPECT_EQ(list.getFrame(0)->bitmapData()->at(1, 1), 0x00102030u);
    EXPECT_EQ(list.getFrame(1)->bitmapData()->at(2, 0), 0xFFABCDEFu);  // no alpha picture: opaque
    EXPECT_FALSE(list.getFrame(2)->isOwnBitmap());
    EXPECT_EQ(list.getFrame(2)->bitmapData(), list.getFrame(0)->bitmapData());
    EXPECT_EQ(list.getFrame(2)->width(), 2);
    EXPECT_EQ(list.getFrame(3)->width(), 0);
    // Deleting moves the referring frame from index 2 to 1. Its width of 2 tells it from the 3
    // wide picture that was at index 1 before.
    list.deleteFrame(0);  // the frame that showed its picture keeps it
    EXPECT_EQ(list.getFrame(1)->width(), 2);
}

TEST(AnimeFrameList, BadPicturesAndShortData) {
    AnimeFileWriter::File f;
    f.frames.push_back({10, 0, 0, 0, 255, 0, pic(1, 1, 0xFF000000), 24, false});
    auto bytes = AnimeFileWriter::write(f);
    // Comes to 50, the start of the only bitmap. The sum fits one frame in the writer's default
    // version, so it has to follow any change to the fields written before the picture.
    const std::size_t bmpAt = 13 + 1 + 4 + 4 + 4 + 4 * 4 + 8;
    auto notBmp = bytes;
    // Spoils the first letter of the "BM" mark that opens a BMP.
    notBmp[bmpAt] = 'X';
    AnimeFrameList list;
    try {
        load(list, notBmp);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid Bitmap(12)");
    }
    EXPECT_EQ(list.length(), 1);  // the failing frame stays
    auto depth = bytes;
    // In a BMP header this is the low byte of the bits per pixel, so a 24-bit picture now claims
    // 16.
    depth[bmpAt + 28] = 16;
    try {
        load(list, depth);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid Bitmap(18)");
    }
    auto huge = bytes;
    huge[bmpAt + 18] = 0xFF;
    huge[bmpAt + 19] = 0x3F;             // 16383 pixels wide in a one-pixel file
    EXPECT_ANY_THROW(load(list, huge));  // refused, whichever check comes first
    // Cutting the tail must end in EndOfData, not in a picture with missing pixels.
    bytes.resize(bytes.size() - 5);
    EXPECT_THROW(load(list, bytes), ByteArray::EndOfData);
}

TEST(AnimeFrameList, PlayerLoopsAndFinishes) {
    AnimeFrameList list;
    for (int i = 0; i < 3; ++i) list.addFrame()->delay = 100;
    list.setAutoRepeat(true);
    list.setRepeatCount(1);
    list.setRepeatIndex(1);
    list.initAnime();
    std::vector<int> shown{list.frameIndex()};
    // The limit of ten steps keeps a player that never finishes from hanging the test.
    for (int i = 0; i < 10 && !list.finished(); ++i) {
        const bool changed = list.update(100);
        if (changed) shown.push_back(list.frameIndex());
        if (list.finished()) {
            // The step that ends the animation stays on the last frame, so it reports no change.
            EXPECT_FALSE(changed);
        }
    }
    // Frames 0 to 2 play once, then one repeat starts from repeat index 1 and not from the
    // beginning.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 1, 2}));
    EXPECT_TRUE(list.finished());
    EXPECT_EQ(list.frameIndex(), 2);

    AnimeFrameList carried;
    for (int i = 0; i < 4; ++i) carried.addFrame()->delay = 100;
    carried.initAnime();
    // One call may cross several frames: 250 uses up frames 0 and 1 and takes 50 from frame 2,
    // which has 50 left.
    EXPECT_TRUE(carried.update(250));
    EXPECT_EQ(carried.frameIndex(), 2);
    EXPECT_EQ(carried.frameDelay(), 50);
    EXPECT_TRUE(carried.update(50));
    EXPECT_EQ(carried.frameDelay(), 100);  // an exact end leaves the next frame its whole time
}

TEST(AnimeFrameList, SingleFrame) {
    AnimeFrameList looping;
    looping.addFrame()->delay = 100;
    looping.setAutoRepeat(true);
    looping.initAnime();
    // Ten times the delay passes, but a loop of one frame comes back to the same picture, so
    // nothing changes and it never finishes.
    EXPECT_FALSE(looping.update(1000));
    EXPECT_FALSE(looping.finished());
    AnimeFrameList once;
    once.addFrame()->delay = 100;
    once.initAnime();
    EXPECT_FALSE(once.update(100));
    EXPECT_TRUE(once.finished());
    AnimeFrameList empty;
    empty.initAnime();
    // With no frame to show, the animation is over as soon as it is initialised.
    EXPECT_TRUE(empty.finished());
}

TEST(AnimeFrameList, ExtentsIncludeTheOrigin) {
    AnimeFrameList two;
    auto a = two.addFrame();
    a->setBitmapData(pic(10, 10, 0));
    a->offsetX = -5;
    auto b = two.addFrame();
    b->setBitmapData(pic(10, 10, 0));
    b->offsetX = 3;
    b->offsetY = 2;
    // The frames cover x from -5 to 5 and from 3 to 13, 18 in all. Downwards they reach from 0 to
    // 2 + 10 = 12.
    EXPECT_EQ(two.width(), 18);
    EXPECT_EQ(two.height(), 12);
    EXPECT_TRUE(two.getUnionRect().isEqual(Rect(-5, 0, 18, 12)));
    AnimeFrameList one;
    auto c = one.addFrame();
    c->setBitmapData(pic(4, 4, 0));
    c->offsetX = 2;
    c->offsetY = 3;
    // Width and height are measured from the origin, 2 + 4 and 3 + 4, while the union rectangle
    // starts at the picture's own corner.
    EXPECT_EQ(one.width(), 6);
    EXPECT_EQ(one.height(), 7);
    EXPECT_TRUE(one.getUnionRect().isEqual(Rect(2, 3, 4, 4)));
}

TEST(AnimeFrame, CustomTileDraw) {
    AnimeFrameList list;
    auto f = list.addFrame();
    f->setBitmapData(pic(10, 10, 0));
    struct Q {
        int x, y, w, h;
    };
    struct Case {
        // All clips start at 0, 0, so right and bottom equal width and height here.
        Q clip;  // as left, top, right, bottom
        double scale;
        // Shifts where the tiling starts in the picture. With 3 the first tile shows columns 3 to
        // 9, 7 wide, and the last one fills 17 to 25.
        int ox;
        std::vector<std::pair<Q, Q>> calls;  // destination and source as x, y, width, height
    } cases[] = {
        {{0, 0, 25, 10},
         1,
         0,
         {{{0, 0, 10, 10}, {0, 0, 10, 10}}, {{10, 0, 10, 10}, {0, 0, 10, 10}}, {{20, 0, 5, 10}, {0, 0, 5, 10}}}},
        {{0, 0, 25, 10},
         1,
         3,
         {{{0, 0, 7, 10}, {3, 0, 7, 10}}, {{7, 0, 10, 10}, {0, 0, 10, 10}}, {{17, 0, 8, 10}, {0, 0, 8, 10}}}},
        {{0, 0, 40, 20}, 2, 0, {{{0, 0, 20, 20}, {0, 0, 10, 10}}, {{20, 0, 20, 20}, {0, 0, 10, 10}}}},
        {{0, 0, 3, 3}, 2, 0, {{{0, 0, 2, 2}, {0, 0, 1, 1}}}},  // the thin rest ends the drawing
    };
    auto same = [](const Rect& r, const Q& q) {
        return r.left == q.x && r.top == q.y && r.getWidth() == q.w && r.getHeight() == q.h;
    };
    for (const auto& c : cases) {
        std::vector<std::pair<Rect, Rect>> got;
        // The callback records the rectangles instead of drawing, in call order, since the
        // expected list is compared by index. In the 3 x 3 clip at scale 2 one source pixel covers
        // two, and the one left over is less than a source pixel.
        f->customTileDraw(nullptr, nullptr, Rect(c.clip.x, c.clip.y, c.clip.w, c.clip.h), nullptr, c.scale, c.ox, 0, 0,
                          0, [&](void*, tambrisk::anime::AnimeFrame&, void*, const Rect& d, void*, const Rect& s) {
                              got.emplace_back(d, s);
                          });
        // Must be fatal: with more calls than expected the loop would index past the end of
        // c.calls.
        ASSERT_EQ(got.size(), c.calls.size()) << c.ox << " " << c.scale;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(same(got[i].first, c.calls[i].first)) << i;
            EXPECT_TRUE(same(got[i].second, c.calls[i].second)) << i;
        }
    }
}

}  // namespace
