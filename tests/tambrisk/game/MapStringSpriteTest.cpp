#include "tambrisk/game/MapStringSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tambrisk/game/MapCharSprite.h"
#include "tambrisk/game/TextureRegionList.h"

using platform::canvas::BitmapData;
using tambrisk::game::MapCharSprite;
using tambrisk::game::MapStringSprite;
using tambrisk::game::TextureRegionList;

namespace {

const std::string kMap = "0123456789M/X.+";

// The digit cells of the game's atlas: "Meter0_<column>", 10 x 12, each its own colour.
std::shared_ptr<TextureRegionList> meterAtlas() {
    auto list = std::make_shared<TextureRegionList>();
    for (std::size_t c = 0; c < kMap.size(); ++c)
        list->addBitmapData(std::make_shared<BitmapData>(10, 12, true, 0xFF000000u | static_cast<std::uint32_t>(c + 1)),
                            "Meter0_" + std::to_string(c));
    list->createTextureAtlas();
    return list;
}

// What each position shows: the cell colour of its glyph's image, 0 for a glyph that shows
// nothing, -1 for an empty slot.
std::vector<long> shown(const MapStringSprite& s) {
    std::vector<long> out;
    for (const auto& g : s.slots()) {
        if (!g)
            out.push_back(-1);
        else if (!g->image())
            out.push_back(0);
        else
            out.push_back(static_cast<long>(g->image()->texture()->pixelAt(0, 0) & 0xFF));
    }
    return out;
}

// A 3 x 2 grid picture of 4 x 4 cells with the map "ab\ncd": cell (r, c) has the colour r * 16 + c + 1.
std::shared_ptr<BitmapData> grid() {
    auto g = std::make_shared<BitmapData>(8, 8, true, 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            g->fillRect({c * 4.0, r * 4.0, 4, 4}, 0xFF000000u | static_cast<std::uint32_t>(r * 16 + c + 1));
    return g;
}

}  // namespace

TEST(MapStringSprite, CoinLineLaysGlyphsAtTheCellPitchAndReusesThem) {
    auto atlas = meterAtlas();
    auto line = std::make_shared<MapStringSprite>();
    line->initializeAtlas(atlas->textureAtlas, "Meter", kMap, 10, 12);
    line->setText("995 + 10");
    // Six glyphs and two empty cells for the spaces.
    EXPECT_EQ(shown(*line), (std::vector<long>{10, 10, 6, -1, 15, -1, 2, 1}));
    EXPECT_EQ(line->numChildren(), 6);
    EXPECT_DOUBLE_EQ(line->slots()[4]->x(), 40);
    EXPECT_DOUBLE_EQ(line->slots()[7]->x(), 70);
    EXPECT_DOUBLE_EQ(line->width(), 80);
    EXPECT_DOUBLE_EQ(line->height(), 12);

    const auto* firstGlyph = line->slots()[0].get();
    const auto lastGlyph = line->slots()[7];
    line->setText("1005");
    EXPECT_EQ(shown(*line), (std::vector<long>{2, 1, 1, 6}));
    EXPECT_EQ(line->slots()[0].get(), firstGlyph);  // kept, only its character changed
    EXPECT_EQ(line->numChildren(), 4);
    EXPECT_TRUE(lastGlyph->isDisposed());
    EXPECT_DOUBLE_EQ(line->width(), 40);

    // The same text again changes nothing.
    line->setText("1005");
    EXPECT_EQ(line->slots()[0].get(), firstGlyph);
    line->finalize();
}

TEST(MapStringSprite, CharactersOutsideTheMapTakeACellButNoWidth) {
    auto atlas = meterAtlas();
    auto line = std::make_shared<MapStringSprite>();
    line->initializeAtlas(atlas->textureAtlas, "Meter", kMap, 10, 12);
    line->setText(" 12 ");
    EXPECT_EQ(shown(*line), (std::vector<long>{-1, 2, 3, -1}));
    EXPECT_DOUBLE_EQ(line->getBounds(line.get()).x, 10);
    EXPECT_DOUBLE_EQ(line->width(), 20);
    // A glyph given a character outside the map shows nothing and adds no width either.
    line->setText(" 1a ");
    EXPECT_EQ(shown(*line), (std::vector<long>{-1, 2, 0, -1}));
    EXPECT_DOUBLE_EQ(line->width(), 10);
    // A line break occupies one cell and shows nothing.
    line->setText("1\n2");
    EXPECT_EQ(shown(*line), (std::vector<long>{2, 0, 3}));
    EXPECT_DOUBLE_EQ(line->slots()[2]->x(), 20);
    line->finalize();
}

TEST(MapCharSprite, GlyphShowsTheFirstCharacterAndBlanksOutsideTheMap) {
    auto atlas = meterAtlas();
    auto glyph = MapCharSprite::createDirectTextureAtlas(5, 6, "", atlas->textureAtlas, "Meter", kMap, 10, 12);
    EXPECT_EQ(glyph->image(), nullptr);  // an atlas glyph without a character shows nothing
    glyph->setChar("12");
    EXPECT_EQ(glyph->getChar(), "1");
    ASSERT_NE(glyph->image(), nullptr);
    EXPECT_EQ(glyph->image()->texture(), atlas->textureAtlas->getTexture("Meter0_1"));
    glyph->setChar("q");
    EXPECT_EQ(glyph->image(), nullptr);
    EXPECT_EQ(glyph->getChar(), "q");
    glyph->setChar("9");
    EXPECT_EQ(glyph->image()->texture(), atlas->textureAtlas->getTexture("Meter0_9"));
    glyph->finalize();
    EXPECT_FALSE(atlas->textureAtlas->texture()->disposed());
    EXPECT_NE(atlas->textureAtlas->getTexture("Meter0_9"), nullptr);
}

TEST(MapCharSprite, NextCharacterTakesItsCellInTheSameImageAtTheCellsSize) {
    // Cells of two sizes, and characters of one, two and three bytes.
    auto list = std::make_shared<TextureRegionList>();
    const std::string map =
        "a\xC3\xA9\n\xE2\x82\xAC"
        "b";
    list->addBitmapData(std::make_shared<BitmapData>(10, 12, true, 0xFF000001u), "C0_0");
    list->addBitmapData(std::make_shared<BitmapData>(6, 4, true, 0xFF000002u), "C0_1");
    list->addBitmapData(std::make_shared<BitmapData>(8, 9, true, 0xFF000003u), "C1_0");
    list->addBitmapData(std::make_shared<BitmapData>(3, 5, true, 0xFF000004u), "C1_1");
    list->createTextureAtlas();
    auto glyph = MapCharSprite::createDirectTextureAtlas(0, 0, "a", list->textureAtlas, "C", map, 10, 12);
    const auto first = glyph->image();
    ASSERT_NE(first, nullptr);
    const struct {
        std::string ch;
        const char* cell;
        double width, height;
    } cases[] = {
        {"\xC3\xA9x", "C0_1", 6, 4}, {"\xE2\x82\xAC", "C1_0", 8, 9}, {"b", "C1_1", 3, 5}, {"a", "C0_0", 10, 12}};
    for (const auto& c : cases) {
        glyph->setChar(c.ch);
        ASSERT_EQ(glyph->image(), first) << c.cell;
        EXPECT_EQ(glyph->image()->texture(), list->textureAtlas->getTexture(c.cell));
        EXPECT_DOUBLE_EQ(glyph->image()->width(), c.width) << c.cell;
        EXPECT_DOUBLE_EQ(glyph->image()->height(), c.height) << c.cell;
        EXPECT_EQ(glyph->numChildren(), 1);
    }
    // A broken sequence is one byte of its own: the lead byte of the two-byte character alone is
    // not that character.
    glyph->setChar("\xC3");
    EXPECT_EQ(glyph->image(), nullptr);
    glyph->finalize();
}

TEST(MapCharSprite, GridGlyphCutsItsCellsAndStartsBlank) {
    auto pic = grid();
    auto glyph = MapCharSprite::createDirect(0, 0, "", *pic, "ab\ncd", 4, 4);
    ASSERT_NE(glyph->image(), nullptr);  // blank cell of the cell size
    EXPECT_DOUBLE_EQ(glyph->width(), 4);
    EXPECT_EQ(glyph->image()->texture()->pixelAt(1, 1), 0u);
    glyph->setChar("d");
    EXPECT_EQ(glyph->image()->texture()->pixelAt(1, 1), 0xFF000012u);
    // Initialising again re-applies the character from the new cells.
    auto other = std::make_shared<BitmapData>(8, 8, true, 0xFF00FF00);
    glyph->initialize(*other, "dc\nba", 4, 4);
    EXPECT_EQ(glyph->image()->texture()->pixelAt(1, 1), 0xFF00FF00u);
    glyph->finalize();

    // Cells beyond the picture stay transparent (grid form) or white (cut into an atlas).
    auto edge = MapCharSprite::createDirect(0, 0, "e", *pic, "abe", 4, 4);
    EXPECT_EQ(edge->image()->texture()->pixelAt(1, 1), 0u);
    edge->finalize();
    TextureRegionList list;
    MapCharSprite::prepareTexture(*pic, list, "Clock", "ab\ncde", 4, 4);
    ASSERT_NE(list.findRegion("Clock1_2"), nullptr);
    EXPECT_EQ(list.findRegion("Clock1_2")->bitmapData->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(list.findRegion("Clock1_0")->bitmapData->getPixel32(0, 0), 0xFF000011u);
}

TEST(MapStringSprite, GridStringAndReinitialising) {
    auto line = std::make_shared<MapStringSprite>();
    line->initialize(grid(), "ab\ncd", 4, 4);
    line->setText("dab");
    EXPECT_EQ(shown(*line), (std::vector<long>{0x12, 0x01, 0x02}));
    EXPECT_EQ(line->charSize().x, 4);
    line->initialize(grid(), "ab\ncd", 4, 4);
    EXPECT_EQ(line->text(), "");
    EXPECT_EQ(line->numChildren(), 0);
    line->finalize();
}
