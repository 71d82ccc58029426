/*
 * Covers a packer that places pictures on a square sheet and builds a texture atlas from them, or
 * instead loads a prebuilt sheet with its region list. In packing mode addBitmapData reserves a
 * region, doubling the sheet from 512 up to 2048 when there is no room, and createTextureAtlas
 * draws the held pictures and sends LOADED. After loadFromCache the table and atlas come from
 * files, new names are refused, and createTextureAtlas only sends the notice. clear returns to
 * packing. preloadSheet decodes the sheet ahead for the next load. The data and user folders are
 * process-wide settings, so tests that load files set them up first.
 */
#include "tambrisk/game/TextureRegionList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/system/Paths.h"
#include "platform/system/TempDir.h"
#include "tambrisk/game/TambriskEvent.h"

using platform::canvas::BitmapData;
using platform::canvas::Rectangle;
using tambrisk::game::TambriskEvent;
using tambrisk::game::TextureRegion;
using tambrisk::game::TextureRegionList;

namespace {

std::shared_ptr<BitmapData> picture(int w, int h, std::uint32_t colour = 0xFF102030) {
    return std::make_shared<BitmapData>(w, h, true, colour);
}

// A picture whose every pixel is distinct: 0xFF000000 | (y << 8) | x.
std::shared_ptr<BitmapData> numbered(int w, int h) {
    auto bmp = picture(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->setPixel32(x, y, 0xFF000000u | (static_cast<std::uint32_t>(y) << 8) | x);
    return bmp;
}

// count stays 0 whatever regions follow, so a passing load shows that the loader does not depend
// on it. The version is inserted raw, which lets a test add white space around it.
std::string regionList(const std::string& version, const std::string& regions, int size = 64) {
    return "<?xml version='1.0' encoding='utf-8'?><data><version>" + version + "</version><size>" +
           std::to_string(size) + "</size><count>0</count>" + regions + "</data>";
}

// A 64 x 64 sheet: a 4 x 2 picture at (1, 1) inside region A (0, 0, 6, 4), a 3 x 3 picture at
// (9, 1) inside region B (8, 0, 5, 5).
platform::core::Image fixtureSheet() {
    platform::core::Image sheet(64, 64, 0);
    // Each pixel of A encodes its place, so a shifted cut shows: picture pixel (3, 1) is
    // 0xFFAA0000 | 1 << 4 | 3 = 0xFFAA0013. B is one flat colour.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) sheet.at(1 + x, 1 + y) = 0xFFAA0000u | (y << 4) | x;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) sheet.at(9 + x, 1 + y) = 0xFF00BB00u;
    return sheet;
}

const char* kFixtureRegions =
    "<region name='A' x='0' y='0' width='6' height='4' enlarged='false'/>"
    "<region name='B' x='8' y='0' width='5' height='5' enlarged='true'/>";

// The data and user directories of the program pointed at a fresh folder for one test.
struct AppDirs {
    TempDir dir;
    AppDirs() {
        std::filesystem::create_directories(dir / "data");
        std::filesystem::create_directories(dir / "user/tmp");
        platform::system::Paths::setDataDir(dir / "data");
        platform::system::Paths::setUserDir(dir / "user");
    }
    // Paths is global to the process, so the folders are cleared for the tests that follow. A
    // destructor's body runs before its members are destroyed, so Paths is reset before dir goes.
    ~AppDirs() {
        platform::system::Paths::setDataDir({});
        platform::system::Paths::setUserDir({});
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / ("data/" + name), std::ios::binary) << text;
    }
    void writeSheet(const platform::core::Image& image) const {
        // ASSERT_TRUE returns from writeSheet only; the calling test goes on, with the failure
        // already recorded.
        ASSERT_TRUE(platform::core::writePng((dir / "data/texture.png").string(), image));
    }
    void writeFixture() const {
        writeSheet(fixtureSheet());
        write("texture.xml", regionList("1.0", kFixtureRegions));
    }
    void writeCacheFiles() const {
        std::ofstream(dir / "user/tmp/texture.xml") << "x";
        std::ofstream(dir / "user/tmp/texture.png") << "x";
    }
    [[nodiscard]] bool cacheFileExists(const char* name) const {
        return std::filesystem::exists(dir / (std::string("user/tmp/") + name));
    }
};

}  // namespace

// ---- the packer ----

struct Pack {
    // w and h are the bare picture size; rect includes what the packer adds, 2 in each direction
    // for the gutters and 2 more when enlarged.
    int w, h;
    bool enlarged;
    Rectangle rect;  // expected; width 0 for "does not fit"
    int sheet;       // the sheet side afterwards
};

struct PackCase {
    const char* what;
    std::vector<Pack> pictures;
};

// gtest finds this overload by argument type and prints the case's label in place of its raw
// bytes.
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.what; }

class Packer : public testing::TestWithParam<PackCase> {};

TEST_P(Packer, PlacesAndGrows) {
    TextureRegionList list;
    int i = 0;
    for (const Pack& p : GetParam().pictures) {
        const std::string name = "p" + std::to_string(i++);
        auto region = list.addBitmapData(picture(p.w, p.h), name, p.enlarged);
        // A refused picture must leave no trace under its name, yet the sheet size is still
        // checked below: after a refusal the sheet stays grown, at 2048.
        if (p.rect.width == 0) {
            EXPECT_EQ(region, nullptr) << name;
            EXPECT_EQ(list.findRegion(name), nullptr) << name;
        } else {
            ASSERT_NE(region, nullptr) << name;
            EXPECT_EQ(region->rect, p.rect) << name;
            EXPECT_EQ(region->name, name);
            EXPECT_EQ(region->enlarged, p.enlarged);
        }
        EXPECT_EQ(list.curSize(), p.sheet) << name;
    }
    // Packed rectangles never share an area, and their tops lie on the 8-pixel rows.
    const auto& all = list.regions();
    for (const auto& r : all) {
        EXPECT_EQ(static_cast<int>(r->rect.y) % 8, 0) << r->name;
        // A region intersects itself, so a correct packing returns exactly that one; a second
        // entry is an overlap.
        for (const auto& o : list.getIntersectRegions(r->rect)) EXPECT_EQ(o, r) << r->name << " overlaps " << o->name;
    }
}

const Rectangle kNone{0, 0, 0, 0};

// A region is the picture plus 2, or plus 4 when enlarged: 10 becomes 12 or 14. In RowsStepByEight
// 502 + 22 = 524 exceeds 512, and the first region is 12 high, so row 8 is still blocked and row
// 16 is the first free one. In GrowthKeepsEarlierPlaces 502 + 102 fits neither across nor down in
// 512, so the sheet doubles to 1024 and the place beside the first picture opens. The last
// argument turns the labels into test names, which gtest wants unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Packer,
    testing::Values(
        PackCase{"TouchingRegionsSitSideBySide",
                 {{10, 10, false, {0, 0, 12, 12}, 512}, {10, 10, false, {12, 0, 12, 12}, 512}}},
        PackCase{"EnlargedGetsTwoPixelsMorePerSide",
                 {{10, 10, true, {0, 0, 14, 14}, 512}, {10, 10, false, {14, 0, 12, 12}, 512}}},
        // The second picture does not fit beside the first; row 8 still overlaps it, row 16 does not.
        PackCase{"RowsStepByEight", {{500, 10, false, {0, 0, 502, 12}, 512}, {20, 10, false, {0, 16, 22, 12}, 512}}},
        // A region lies on the sheet with its gutters: one pixel more grows the sheet.
        PackCase{"RegionFitsWithItsGutters",
                 {{510, 10, false, {0, 0, 512, 12}, 512}, {511, 10, false, {0, 16, 513, 12}, 1024}}},
        PackCase{"EnlargedFitsWithItsBorderAndGutters",
                 {{508, 508, true, {0, 0, 512, 512}, 512}, {509, 1, true, {0, 512, 513, 5}, 1024}}},
        PackCase{"RegionFitsWithItsGuttersDownwards",
                 {{10, 510, false, {0, 0, 12, 512}, 512}, {10, 511, false, {12, 0, 12, 513}, 1024}}},
        PackCase{"WideFirstPictureGrowsTheSheet", {{600, 10, false, {0, 0, 602, 12}, 1024}}},
        PackCase{"GrowthKeepsEarlierPlaces",
                 {{500, 500, false, {0, 0, 502, 502}, 512}, {100, 100, false, {502, 0, 102, 102}, 1024}}},
        PackCase{"GrowsTwiceToTheLargestSheet", {{1500, 4, false, {0, 0, 1502, 6}, 2048}}},
        PackCase{"WiderThanTheLargestSheet", {{2049, 1, false, kNone, 2048}, {10, 10, false, {0, 0, 12, 12}, 2048}}},
        PackCase{"GuttersWiderThanTheLargestSheet", {{2047, 1, false, kNone, 2048}, {2045, 1, true, kNone, 2048}}},
        PackCase{"TallerThanTheLargestSheet", {{1, 2047, false, kNone, 2048}}},
        PackCase{"FullLargestSheet", {{2046, 2046, false, {0, 0, 2048, 2048}, 2048}, {1, 1, false, kNone, 2048}}}),
    [](const testing::TestParamInfo<PackCase>& testCase) { return std::string(testCase.param.what); });

TEST(TextureRegionList, NameAlreadyHeldReturnsTheFirstRegion) {
    TextureRegionList list;
    auto first = picture(4, 4, 0xFF0000FF);
    auto a = list.addBitmapData(first, "Same");
    auto b = list.addBitmapData(picture(30, 30, 0xFFFF0000), "Same", true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->bitmapData, first);  // the caller's picture itself, not a copy
    EXPECT_EQ(b->rect, (Rectangle{0, 0, 6, 6}));
    EXPECT_FALSE(b->enlarged);
    EXPECT_EQ(list.regions().size(), 1u);
    auto atlas = list.createTextureAtlas();
    EXPECT_EQ(atlas->getTexture("Same")->pixelAt(0, 0), 0xFF0000FFu);
    // A 30 x 30 picture placed at the corner or next to the first region would cover (10, 10).
    EXPECT_EQ(atlas->texture()->pixelAt(10, 10), 0u);  // the second picture never reached the sheet
}

TEST(TextureRegionList, UnnamedPicturesAreNumbered) {
    TextureRegionList list;
    EXPECT_EQ(list.addBitmapData(picture(2, 2))->name, "__texture1");
    EXPECT_EQ(list.addBitmapData(picture(2, 2), "")->name, "__texture2");
    // A failed call still uses up its number.
    EXPECT_EQ(list.addBitmapData(picture(3000, 2)), nullptr);
    EXPECT_EQ(list.addBitmapData(picture(2, 2))->name, "__texture4");
    // clear also sets the numbering back, so a generated name can come up again for another
    // picture; names kept from before a clear no longer identify the same one.
    list.clear();
    EXPECT_EQ(list.curSize(), 512);
    EXPECT_EQ(list.regions().size(), 0u);
    EXPECT_EQ(list.addBitmapData(picture(2, 2))->name, "__texture1");
}

TEST(TextureRegionList, MissingPictureIsAnErrorOnlyWhenItWouldBePacked) {
    TextureRegionList list;
    EXPECT_THROW(list.addBitmapData(nullptr, "X"), std::invalid_argument);
    EXPECT_EQ(list.findRegion("X"), nullptr);
    auto held = list.addBitmapData(picture(2, 2), "Y");
    // The name is looked up before the picture is examined, so a null picture does no harm under a
    // held name; under a new name it throws and adds nothing to the table.
    EXPECT_EQ(list.addBitmapData(nullptr, "Y"), held);
}

TEST(TextureRegionList, WrapBorderRepeatsTheOppositeEdges) {
    // Picture 3 x 2: pixel (x, y) is y * 16 + x (alpha 0xFF) so every one is told apart.
    auto pic = picture(3, 2, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) pic->setPixel32(x, y, 0xFF000000u | (y * 16 + x));
    // Pixel (x, y) of the result is picture pixel ((x + 2) % 3, (y + 1) % 2), one step back with
    // wrap-around. For (0, 0) that is (2, 1), value 1 * 16 + 2 = 0x12. The inner 3 x 2 pixels are
    // the picture itself, shifted by one.
    auto bordered = TextureRegionList::makeWrapBorder(*pic);
    ASSERT_EQ(bordered->width(), 5);
    ASSERT_EQ(bordered->height(), 4);
    const std::uint32_t expected[4][5] = {
        {0x12, 0x10, 0x11, 0x12, 0x10},  // the last row, with the diagonally opposite corners
        {0x02, 0x00, 0x01, 0x02, 0x00},
        {0x12, 0x10, 0x11, 0x12, 0x10},
        {0x02, 0x00, 0x01, 0x02, 0x00},  // the first row
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bordered->getPixel32(x, y), 0xFF000000u | expected[y][x]) << x << "," << y;
}

TEST(TextureRegionList, EnlargedPictureOnTheSheet) {
    TextureRegionList list;
    auto pic = numbered(10, 10);
    auto region = list.addBitmapData(pic, "Tile", true);
    // 10 + 2 for the border is the 12 pixel copy, and 2 more for the gutters make the region 14.
    // The texture spans 12, so it includes the border and leaves the gutters out.
    EXPECT_EQ(region->rect, (Rectangle{0, 0, 14, 14}));
    ASSERT_NE(region->bitmapData, pic);  // the packer's own bordered copy
    EXPECT_EQ(region->bitmapData->width(), 12);
    auto tex = list.createTextureAtlas()->getTexture("Tile");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 12);
    EXPECT_EQ(tex->height(), 12);
    EXPECT_EQ(tex->pixelAt(0, 0), pic->getPixel32(9, 9));
    EXPECT_EQ(tex->pixelAt(11, 11), pic->getPixel32(0, 0));
    // The corner at x 11, y 0 lies right of and above the picture, so it takes the leftmost column
    // and the bottom row: picture pixel (0, 9).
    EXPECT_EQ(tex->pixelAt(11, 0), pic->getPixel32(0, 9));
    EXPECT_EQ(tex->pixelAt(1, 1), pic->getPixel32(0, 0));
}

TEST(TextureRegionList, AtlasHoldsEveryPictureInsideItsGutters) {
    TextureRegionList list;
    auto a = numbered(5, 3);
    auto b = picture(4, 4, 0x80FFFFFF);
    list.addBitmapData(a, "A");
    list.addBitmapData(b, "B");
    auto atlas = list.createTextureAtlas(true);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas, list.textureAtlas);
    const auto& sheet = atlas->texture()->image();
    ASSERT_EQ(sheet.width, 512);
    ASSERT_EQ(sheet.height, 512);
    // A at (1, 1), B at (7 + 1, 0 + 1); the gutters between stay transparent.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(sheet.at(1 + x, 1 + y), a->getPixel32(x, y));
    EXPECT_EQ(sheet.at(8, 1), 0x80FFFFFFu);
    // The points are A's corner gutter, the right gutter of A at x 6, the left one of B at x 7,
    // the row below A at y 4, and the column after B at x 12.
    for (auto [x, y] : {std::pair{0, 0}, {6, 1}, {7, 1}, {1, 4}, {12, 1}})
        EXPECT_EQ(sheet.at(x, y), 0u) << x << "," << y;
    auto ta = atlas->getTexture("A");
    EXPECT_EQ(ta->rootRegion(), (platform::scene::Rectangle{1, 1, 5, 3}));
    EXPECT_EQ(atlas->getTexture("B")->rootRegion(), (platform::scene::Rectangle{8, 1, 4, 4}));
    EXPECT_EQ(atlas->getTexture("C"), nullptr);

    // Releasing a handed-out texture leaves the sheet and later look-ups intact.
    ta->dispose();
    EXPECT_FALSE(atlas->texture()->disposed());
    EXPECT_EQ(atlas->getTexture("A")->pixelAt(0, 0), a->getPixel32(0, 0));
    EXPECT_EQ(list.findRegionFromTexture(atlas->getTexture("B"))->name, "B");
    EXPECT_EQ(list.findRegionFromTexture(ta)->name, "A");

    // A new build replaces the atlas; the old one is left to whoever holds it.
    list.addBitmapData(picture(2, 2), "C");
    auto second = list.createTextureAtlas();
    EXPECT_NE(second, atlas);
    EXPECT_NE(second->getTexture("C"), nullptr);
    EXPECT_EQ(atlas->getTexture("C"), nullptr);
    EXPECT_FALSE(atlas->texture()->disposed());
    // ta was handed out by the first atlas, and the look-up no longer knows it once the second has
    // taken over; after a rebuild, textures have to be fetched again.
    EXPECT_EQ(list.findRegionFromTexture(ta), nullptr);
}

TEST(TextureRegionList, WidestPictureKeepsItsLastColumnAndGutter) {
    TextureRegionList list;
    list.addBitmapData(picture(510, 2, 0xFF00FF00), "Wide");  // region (0, 0, 512, 4): picture at x 1..510
    auto atlas = list.createTextureAtlas();
    const auto& sheet = atlas->texture()->image();
    EXPECT_EQ(sheet.width, 512);
    EXPECT_EQ(sheet.at(510, 1), 0xFF00FF00u);
    // Column 511 is the region's right gutter and must stay empty while column 510 is still drawn;
    // a limit set one too high or too low would break one of the two.
    EXPECT_EQ(sheet.at(511, 1), 0u);
    EXPECT_EQ(sheet.at(0, 1), 0u);
    EXPECT_EQ(atlas->getTexture("Wide")->pixelAt(509, 1), 0xFF00FF00u);
}

TEST(TextureRegionList, RegionQueries) {
    TextureRegionList list;
    list.addBitmapData(picture(10, 10), "A");  // (0, 0, 12, 12)
    list.addBitmapData(picture(10, 10), "B");  // (12, 0, 12, 12)
    // Regions are half open: the right and bottom edges lie outside, so x 12 is B's and x 24
    // nobody's. A 2 x 2 probe from 11 reaches past 12 and so meets both.
    EXPECT_EQ(list.getRegionAt({11.5, 11.5})->name, "A");
    EXPECT_EQ(list.getRegionAt({12, 0})->name, "B");
    EXPECT_EQ(list.getRegionAt({24, 0}), nullptr);
    EXPECT_EQ(list.getIntersectRegions({12, 0, 1, 1}).size(), 1u);
    EXPECT_EQ(list.getIntersectRegions({11, 11, 2, 2}).size(), 2u);
    EXPECT_TRUE(list.getIntersectRegions({24, 0, 5, 5}).empty());  // touching only
    EXPECT_TRUE(list.getIntersectRegions({0, 12, 24, 5}).empty());
    EXPECT_EQ(list.findRegionFromTexture(nullptr), nullptr);  // no atlas yet
}

// ---- "loaded" ----

TEST(TextureRegionList, LoadedGoesToTheListenersOfThatMoment) {
    auto list = std::make_shared<TextureRegionList>();
    std::vector<std::string> calls;
    platform::core::ListenerToken first = 0, late = 0;
    // The lambda captures first by reference: it runs only after the assignment, when the variable
    // holds the token this call returned.
    first = list->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event& e) {
        auto& te = dynamic_cast<TambriskEvent&>(e);
        EXPECT_EQ(te.objectAs<std::shared_ptr<TextureRegionList>>(), list);
        calls.push_back("first");
        // A waiting frame removes itself while the notice is sent; a newcomer waits for the next.
        list->removeEventListener(first);
        late = list->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event&) { calls.push_back("late"); });
    });
    list->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event&) { calls.push_back("second"); });
    auto removed = list->addEventListener(TambriskEvent::LOADED,
                                          [&](platform::core::Event&) { calls.push_back("gone"); });
    EXPECT_TRUE(list->removeEventListener(removed));
    list->createTextureAtlas();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    list->createTextureAtlas();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
    EXPECT_NE(late, 0u);
}

// ---- the prebuilt atlas ----

TEST(TextureRegionListCache, LoadsThePrebuiltAtlas) {
    // The folders come first, as loadFromCache finds texture.xml and texture.png through the data
    // folder set here.
    AppDirs dirs;
    dirs.writeFixture();
    TextureRegionList list;
    ASSERT_TRUE(list.loadFromCache());
    EXPECT_TRUE(list.cached);
    EXPECT_FALSE(list.loading);
    EXPECT_EQ(list.curSize(), 64);
    auto a = list.findRegion("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, (Rectangle{0, 0, 6, 4}));
    EXPECT_FALSE(a->enlarged);
    EXPECT_EQ(a->bitmapData, nullptr);
    EXPECT_TRUE(list.findRegion("B")->enlarged);
    auto ta = list.textureAtlas->getTexture("A");
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(ta->width(), 4);
    EXPECT_EQ(ta->height(), 2);
    EXPECT_EQ(ta->pixelAt(3, 1), 0xFFAA0013u);
    EXPECT_EQ(list.textureAtlas->getTexture("B")->pixelAt(2, 2), 0xFF00BB00u);
}

// Decoded ahead on a thread of its own, the sheet is the one decoded in place: translucent pixels
// and all, every texture of the atlas pixel for pixel.
TEST(TextureRegionListCache, PreloadedSheetIsTheSheetDecodedInPlace) {
    AppDirs dirs;
    platform::core::Image sheet(64, 64, 0);
    // Alpha is x * 4 + y % 4, which runs through 0 to 255 (63 * 4 + 3), so a decoding path that
    // alters translucent pixels at some alpha is caught.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            sheet.at(x, y) = (static_cast<std::uint32_t>(x * 4 + y % 4) << 24) |
                             (static_cast<std::uint32_t>(y * 4) << 16) | (static_cast<std::uint32_t>(x * 3) << 8) |
                             static_cast<std::uint32_t>(x ^ y);
    dirs.writeSheet(sheet);
    // W spans the sheet and overlaps A and B: the list is taken as written, without the packer's
    // rule against shared areas, and W compares nearly the entire sheet.
    dirs.write(
        "texture.xml",
        regionList("1.0", kFixtureRegions + std::string("<region name='W' x='0' y='0' width='64' height='64'/>")));
    // This load has to come before preloadSheet, or it would take the preloaded sheet and the
    // comparison would lose its reference decoded in place.
    TextureRegionList inPlace;
    ASSERT_TRUE(inPlace.loadFromCache());
    TextureRegionList::preloadSheet();
    TextureRegionList early;
    ASSERT_TRUE(early.loadFromCache());
    EXPECT_EQ(early.loadError, "");
    ASSERT_EQ(early.regions().size(), inPlace.regions().size());
    for (const char* name : {"A", "B", "W"}) {
        const auto want = inPlace.textureAtlas->getTexture(name);
        const auto got = early.textureAtlas->getTexture(name);
        ASSERT_NE(got, nullptr) << name;
        ASSERT_EQ(got->width(), want->width()) << name;
        ASSERT_EQ(got->height(), want->height()) << name;
        for (int y = 0; y < want->height(); ++y)
            for (int x = 0; x < want->width(); ++x)
                ASSERT_EQ(got->pixelAt(x, y), want->pixelAt(x, y)) << name << " " << x << "," << y;
    }
    // Taken once: the next load reads the file again.
    dirs.write("texture.png", "not a picture");
    EXPECT_FALSE(early.loadFromCache());
    EXPECT_NE(early.loadError.find("texture.png: is not a PNG picture"), std::string::npos) << early.loadError;
}

TEST(TextureRegionListCache, SheetLargerThanThePackerMakesIsNotDecoded) {
    // 2048 is the last side accepted and 2049 the first refused. The early list takes the
    // preloaded sheet in the same pass, so none is left over for the next one.
    for (const int side : {TextureRegionList::MAX_SIZE, TextureRegionList::MAX_SIZE + 1}) {
        AppDirs dirs;
        dirs.writeSheet(platform::core::Image(side, 8, 0xFF000000u));
        dirs.write("texture.xml", regionList("1.0", kFixtureRegions));
        TextureRegionList list;
        EXPECT_EQ(list.loadFromCache(), side == TextureRegionList::MAX_SIZE) << side;
        if (side > TextureRegionList::MAX_SIZE) {
            EXPECT_NE(list.loadError.find("texture.png: is larger than a 2048 x 2048 sheet"), std::string::npos)
                << list.loadError;
        }
        TextureRegionList::preloadSheet();
        TextureRegionList early;
        EXPECT_EQ(early.loadFromCache(), side == TextureRegionList::MAX_SIZE) << side;
        EXPECT_EQ(early.loadError, list.loadError) << side;
    }
}

TEST(TextureRegionListCache, RegionAttributes) {
    AppDirs dirs;
    dirs.writeSheet(fixtureSheet());
    dirs.write("texture.xml", regionList(" 1.0\n",  // trimmed before the white-space switch
                                         "<region name='R' x='1' y='2' width='3' height='4' enlarged='TRUE'/>"
                                         "<region name='S' x='0x10' y='' width='5.9' height='6'/>"
                                         "<region name='R' x='8' y='8' width='6' height='6' enlarged='true'/>",
                                         1024));
    TextureRegionList list;
    ASSERT_TRUE(list.loadFromCache());
    EXPECT_EQ(list.curSize(), 1024);
    ASSERT_EQ(list.regions().size(), 2u);
    // A later region of a name replaces the earlier one.
    EXPECT_EQ(list.findRegion("R")->rect, (Rectangle{8, 8, 6, 6}));
    EXPECT_TRUE(list.findRegion("R")->enlarged);
    // 0x10 is read as hexadecimal 16, the empty y as 0, and 5.9 is cut to 5; a missing enlarged
    // means false.
    EXPECT_EQ(list.findRegion("S")->rect, (Rectangle{16, 0, 5, 6}));
    EXPECT_FALSE(list.findRegion("S")->enlarged);
    EXPECT_EQ(list.textureAtlas->getTexture("R")->rootRegion(), (platform::scene::Rectangle{9, 9, 4, 4}));
}

// Every region lies on the sheet with a picture inside its gutter of one pixel; any other ends
// the load, naming the region.
TEST(TextureRegionListCache, ARegionOffTheSheetOrWithoutAPictureIsRefused) {
    // The sums decide: 58 + 6 = 64 and 60 + 4 = 64 still lie on the sheet, 59 + 6 = 65 and 61 + 4
    // = 65 do not. Width 2 leaves 2 - 2 = 0 for the picture, and text that is no number counts as
    // 0, so oops gives height 0.
    const struct {
        const char* attributes;
        const char* says;  // empty: accepted
    } cases[] = {
        {"x='58' y='60' width='6' height='4'", ""},
        {"x='59' y='0' width='6' height='4'", "(x 59, y 0, width 6, height 4) lies outside the 64 x 64 sheet"},
        {"x='0' y='61' width='6' height='4'", "(x 0, y 61, width 6, height 4) lies outside the 64 x 64 sheet"},
        {"x='-1' y='0' width='6' height='4'", "(x -1, y 0, width 6, height 4) lies outside the 64 x 64 sheet"},
        {"x='0' y='-4' width='6' height='4'", "(x 0, y -4, width 6, height 4) lies outside the 64 x 64 sheet"},
        {"x='20' y='0' width='2' height='4'", "(x 20, y 0, width 2, height 4) holds no picture"},
        {"x='20' y='0' width='6' height='oops'", "(x 20, y 0, width 6, height 0) holds no picture"},
        {"x='20' y='0' width='-6' height='4'", "(x 20, y 0, width -6, height 4) holds no picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        AppDirs dirs;
        dirs.writeSheet(fixtureSheet());
        dirs.write("texture.xml",
                   regionList("1.0", kFixtureRegions + std::string("<region name='Z' ") + c.attributes + "/>"));
        TextureRegionList list;
        const bool loaded = list.loadFromCache();
        EXPECT_EQ(loaded, *c.says == 0) << list.loadError;
        if (loaded) continue;
        EXPECT_EQ(list.loadError, (dirs.dir / "data/texture.xml").string() + ": region Z " + c.says);
        // Z comes last, after the acceptable A and B, yet the table ends empty: a refused list is
        // dropped whole.
        EXPECT_TRUE(list.regions().empty());
        EXPECT_FALSE(list.cached);
    }
}

TEST(TextureRegionListCache, CachedModeAnswersOnlyNamesItHolds) {
    AppDirs dirs;
    dirs.writeFixture();
    TextureRegionList list;
    ASSERT_TRUE(list.loadFromCache());
    auto atlas = list.textureAtlas;
    auto a = list.findRegion("A");
    EXPECT_EQ(list.addBitmapData(picture(40, 40), "A"), a);
    EXPECT_EQ(a->bitmapData, nullptr);  // the picture was ignored

    // The files in user/tmp exist now so that their removal can be seen; the sheet and list in the
    // data folder are a different pair.
    dirs.writeCacheFiles();
    try {
        list.addBitmapData(picture(2, 2), "Missing");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Sorry. Please restart!");
    }
    EXPECT_FALSE(dirs.cacheFileExists("texture.xml"));
    EXPECT_FALSE(dirs.cacheFileExists("texture.png"));
    EXPECT_TRUE(list.cached);
    EXPECT_EQ(list.regions().size(), 2u);
    EXPECT_EQ(list.textureAtlas, atlas);

    // Without the cache files the error is the same; an unnamed picture gets its number first.
    EXPECT_THROW(list.addBitmapData(picture(2, 2)), std::runtime_error);
    // The number moves on before the refusal, so 2 is next although no region __texture1 was made.
    EXPECT_EQ(list.nextNameID(), 2);
    EXPECT_EQ(list.findRegion("__texture1"), nullptr);
}

TEST(TextureRegionListCache, CachedBuildOnlyAnnouncesAndClearKeepsTheAtlas) {
    AppDirs dirs;
    dirs.writeFixture();
    auto list = std::make_shared<TextureRegionList>();
    ASSERT_TRUE(list->loadFromCache());
    int loaded = 0;
    list->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event&) { ++loaded; });
    auto atlas = list->textureAtlas;
    // Cached regions hold no pictures, so composing again would have nothing to draw; the atlas is
    // returned as it is and only the notice goes out, once per call.
    EXPECT_EQ(list->createTextureAtlas(), atlas);
    EXPECT_EQ(list->createTextureAtlas(), atlas);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(atlas->getTexture("A")->pixelAt(0, 0), 0xFFAA0000u);  // not recomposed

    list->clear();
    EXPECT_FALSE(list->cached);
    EXPECT_EQ(list->curSize(), 512);
    EXPECT_EQ(list->findRegion("A"), nullptr);
    EXPECT_EQ(list->findRegion("B"), nullptr);
    // clear forgets the regions, but the atlas and its named textures remain, so whoever still
    // draws from them is not cut off.
    EXPECT_EQ(list->textureAtlas, atlas);
    EXPECT_NE(atlas->getTexture("A"), nullptr);
    EXPECT_NE(atlas->getTexture("B"), nullptr);
    // Packing mode again.
    EXPECT_EQ(list->addBitmapData(picture(2, 2), "A")->rect, (Rectangle{0, 0, 4, 4}));
}

// One broken pair of files and the words the error must contain. sheetBytes wins over sheet, and
// with neither set no PNG is written.
struct BadCache {
    const char* what;
    const char* xml;  // nullptr: no list file
    bool sheet;
    const char* sheetBytes;  // written instead of a real PNG when not null
    const char* names;       // the file the error names
};

void PrintTo(const BadCache& c, std::ostream* os) { *os << c.what; }

class TextureRegionListBadCache : public testing::TestWithParam<BadCache> {
protected:
    static void writeCase(AppDirs& dirs, const BadCache& c) {
        if (c.xml) dirs.write("texture.xml", c.xml);
        if (c.sheetBytes)
            dirs.write("texture.png", c.sheetBytes);
        else if (c.sheet)
            dirs.writeSheet(fixtureSheet());
    }
};

TEST_P(TextureRegionListBadCache, FailsWithTheTableEmptiedAndAllElseKept) {
    AppDirs dirs;
    const BadCache& c = GetParam();
    writeCase(dirs, c);
    TextureRegionList list;
    // 600 + 2 pushes the sheet to 1024, a size that differs from both the fresh 512 and the file's
    // 64, so the check at the end shows that a failed load leaves it alone.
    list.addBitmapData(picture(600, 2), "Before");
    auto atlas = list.createTextureAtlas();
    EXPECT_FALSE(list.loadFromCache());
    EXPECT_NE(list.loadError.find(c.names), std::string::npos) << list.loadError;
    EXPECT_TRUE(list.regions().empty());
    EXPECT_EQ(list.findRegion("Before"), nullptr);
    EXPECT_FALSE(list.cached);
    EXPECT_EQ(list.curSize(), 1024);
    EXPECT_EQ(list.textureAtlas, atlas);
}

// A sheet read and decoded ahead fails with the very error of one read in place.
TEST_P(TextureRegionListBadCache, PreloadedSheetFailsTheSameWay) {
    AppDirs dirs;
    const BadCache& c = GetParam();
    writeCase(dirs, c);
    TextureRegionList inPlace;
    EXPECT_FALSE(inPlace.loadFromCache());
    // The preload call itself reports nothing: a sheet that is missing or broken surfaces as the
    // loadError of the load that takes it.
    TextureRegionList::preloadSheet();
    TextureRegionList early;
    EXPECT_FALSE(early.loadFromCache());
    EXPECT_EQ(early.loadError, inPlace.loadError);
    EXPECT_TRUE(early.regions().empty());
    EXPECT_FALSE(early.cached);
}

// BadCache stores bare c_str() pointers, so these strings need static lifetime and are defined
// above the suite that reads them.
const std::string kBadVersion = regionList("1.1", kFixtureRegions);
const std::string kNoVersion = "<data><size>64</size><region name='A' x='0' y='0' width='6' height='4'/></data>";
const std::string kGood = regionList("1.0", kFixtureRegions);

// The six cases run through both tests above, twelve in all. Problems of the list are paired with
// a good sheet, and those of the sheet with a good list, so the file named in the error is the one
// at fault. CorruptSheet starts with the true PNG signature, so looking at the first eight bytes
// is not enough to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureRegionListBadCache,
    testing::Values(BadCache{"OtherVersion", kBadVersion.c_str(), true, nullptr, "texture.xml: is not a region list"},
                    BadCache{"NoVersion", kNoVersion.c_str(), true, nullptr, "texture.xml: is not a region list"},
                    BadCache{"MalformedList", "<data><version>1.0</version><region", true, nullptr,
                             "texture.xml: is not an XML document"},
                    BadCache{"NoList", nullptr, true, nullptr, "texture.xml: cannot be read"},
                    BadCache{"NoSheet", kGood.c_str(), false, nullptr, "texture.png: cannot be read"},
                    BadCache{"CorruptSheet", kGood.c_str(), false, "\x89PNG\r\n\x1a\n broken",
                             "texture.png: is not a PNG picture"}),
    [](const testing::TestParamInfo<BadCache>& testCase) { return std::string(testCase.param.what); });
