// The shipped character items: what the game reads of them, their atlas pictures, the room view's
// load of all nine, and that the committed files are what the tools make.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "ArtCharacters.h"
#include "AtlasMaker.h"
#include "GameText.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Xml.h"
#include "platform/core/Image.h"
#include "tambrisk/game/TambriskEventTypes.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/room/RoomViewer.h"

namespace fs = std::filesystem;
using tambrisk::item::ItemBitmap;
using tambrisk::item::frame::ItemFrames;

namespace {

const fs::path kAssets = fs::path(DOLVEK_SOURCE_DIR) / "assets";

// The character table's rows as (item id, palette), from the design sheet that follows it.
std::vector<std::pair<int, int>> tableRows() {
    std::vector<std::pair<int, int>> out;
    // The design's colour number is the palette number, so a character in four colours gives four
    // pairs with the same id.
    for (const auto& d : art::diggerDesigns()) out.emplace_back(d.id, d.colour);
    return out;
}
const std::vector<std::pair<int, int>> kTableRows = tableRows();

// A missing file is recorded as a failure but the test goes on with an empty text.
std::string readText(const fs::path& file) {
    auto text = platform::system::Files::readText(file);
    EXPECT_TRUE(text.has_value()) << file;
    return text.value_or("");
}

// The keys are returned by value because the IniArray that holds them ends here. Without an [item]
// section the result is empty, and it is left to the caller's load to complain.
tambrisk::general::KeyArray itemSection(const std::string& text) {
    tambrisk::general::IniArray ini;
    ini.loadFrom(text);
    const auto* s = ini.findSection("item");
    return s ? s->keys : tambrisk::general::KeyArray{};
}

// Never null: a failed load is recorded with the item's lastError, and the item is returned as far
// as it was filled. With skip set the pixels are left out, as in the game; without it the
// materials can be drawn.
std::shared_ptr<ItemBitmap> readItem(int id, bool skip) {
    auto item = std::make_shared<ItemBitmap>();
    EXPECT_TRUE(item->loadFrom(itemSection(readText(kAssets / "items" / (std::to_string(id) + ".txt"))), skip))
        << id << ": " << item->lastError;
    return item;
}

// Materials that any IMAGE frame of the four state scripts shows.
std::set<int> shownMaterials(const ItemBitmap& item) {
    // A set, because the scripts may show the same material in many frames and each needs
    // comparing once.
    std::set<int> out;
    for (const auto& script : item.frames)
        for (const auto& f : script->items)
            if (f->frameType() == ItemFrames::FRAMETYPE_IMAGE) out.insert(f->materialIndex());
    return out;
}

// Equal colours, or both fully transparent (the reader gives its transparent entry a colour).
bool samePixel(std::uint32_t want, std::uint32_t got) { return (want >> 24) == 0 ? (got >> 24) == 0 : got == want; }

// Points the program's data folder at dir for one scope. The old folder is saved before the new
// one is set, and the destructor puts it back even when an ASSERT leaves the test early.
struct DataDir {
    explicit DataDir(const fs::path& dir) : saved(platform::system::Paths::dataDir()) {
        platform::system::Paths::setDataDir(dir);
    }
    ~DataDir() { platform::system::Paths::setDataDir(saved); }
    fs::path saved;
};

// A scratch folder that is removed with the object. The process id in the name keeps test programs
// running side by side apart, but two objects alive in one process would share the folder.
class TempDir {
public:
    // Only clears what an earlier process with the same id may have left. The folder itself is not
    // created here; that is left to whoever writes into it.
    TempDir() : path_(fs::temp_directory_path() / ("dolvek-chars-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

TEST(ShippedCharacters, ReadWithoutPixelsAsTheGameDoes) {
    for (std::int64_t id : tambrisk::room::RoomViewer::builtInItems()) {
        SCOPED_TRACE(id);
        const auto item = readItem(static_cast<int>(id), true);
        EXPECT_EQ(item->iconType, ItemBitmap::ICON_TYPE_CHARA);
        EXPECT_FALSE(item->author.empty());
        // Publisher, canvas size and anchor are compared with the constants of the tools that make
        // the files, so changing one there means making the assets again.
        EXPECT_EQ(item->authorScreenName, tools::kPublisherScreenName);
        EXPECT_EQ(item->width, art::kCharacterWidth);
        EXPECT_EQ(item->height, art::kCharacterHeight);
        EXPECT_EQ(item->charaBasePos.x, art::kCharacterAnchorX);
        EXPECT_EQ(item->charaBasePos.y, art::kCharacterAnchorY);
        // The character table uses palettes 0 to 3 of item 20287, so it needs at least four; the
        // others are shown in palette 0 only.
        EXPECT_GE(item->colors.size(), id == 20287 ? 4u : 1u);
        // One material for each pose, also when the pixels are skipped.
        EXPECT_EQ(item->dibMaterials.size(), static_cast<std::size_t>(art::kPoseCount));
        // The mole is stepped by the player of its normal script: enabled pictures that take time.
        const auto& walk = *item->frames[ItemBitmap::ICON_WHEN_NORMAL];
        // A walk needs at least two frames to show any movement.
        ASSERT_GE(walk.length(), 2);
        for (const auto& f : walk.items) {
            EXPECT_EQ(f->frameType(), ItemFrames::FRAMETYPE_IMAGE);
            EXPECT_TRUE(f->enabled);
            EXPECT_GT(f->delay(), 0);
            // The frame's material must exist, since its index is used to pick from dibMaterials.
            EXPECT_LT(f->materialIndex(), static_cast<int>(item->dibMaterials.size()));
        }
        EXPECT_GT(item->frames[ItemBitmap::ICON_WHEN_ACTION]->length(), 0);
        // Skipped pixels: the atlas must supply every picture.
        EXPECT_EQ(item->getMaterial(0, 0), nullptr);
    }
}

// With pixels the game's reader makes exactly the committed atlas pictures, and the prebuilt atlas
// holds every (palette, material) the characters show, at full canvas size.
TEST(ShippedCharacters, AtlasHoldsEveryPoseAsTheReaderDrawsIt) {
    tambrisk::game::TextureRegionList atlas;
    {
        // The data folder is needed only while the atlas loads, so it is put back at the end of
        // this block. The committed pictures below are opened by their full path.
        DataDir data(kAssets);
        ASSERT_TRUE(atlas.loadFromCache());
    }
    // Item 20287 stands in four rows but is read with its pixels only once.
    std::map<int, std::shared_ptr<ItemBitmap>> items;
    for (const auto& [id, palette] : kTableRows) {
        SCOPED_TRACE(std::to_string(id) + "/" + std::to_string(palette));
        auto& item = items[id];
        // The map creates a null pointer for a new id; the reference lets this line fill it in
        // place.
        if (!item) item = readItem(id, false);
        // Has to hold before the palette is used as an index into colors below.
        ASSERT_LT(static_cast<std::size_t>(palette), item->colors.size());
        for (int m : shownMaterials(*item)) {
            const std::string name = art::characterRegionName(id, palette, m);
            SCOPED_TRACE(name);
            // The material holds no colours of its own choice: the same one is drawn again for
            // each row with that row's palette. This drawing is what both the committed file and
            // the atlas are measured against.
            const auto drawn = item->dibMaterials[static_cast<std::size_t>(m)].buildBitmap(
                item->colors[static_cast<std::size_t>(palette)]);
            platform::core::Image committed;
            ASSERT_TRUE(platform::core::readPng((kAssets / "art" / (name + ".png")).string(), committed));
            EXPECT_EQ(committed.width, item->width);
            EXPECT_EQ(committed.height, item->height);
            // The differing pixels are counted, so a wrong picture gives one failure with a number
            // instead of one for each pixel.
            int wrongInFile = 0;
            for (int y = 0; y < committed.height && committed.width == item->width; ++y)
                for (int x = 0; x < committed.width; ++x)
                    wrongInFile += !samePixel(drawn->at(x, y), committed.at(x, y));
            EXPECT_EQ(wrongInFile, 0);
            ASSERT_NE(atlas.findRegion(name), nullptr);
            const auto tex = atlas.textureAtlas->getTexture(name);
            ASSERT_NE(tex, nullptr);
            // The sizes must agree before the loops read the texture by the item's width and
            // height. It also shows that the atlas neither trimmed the empty margin nor added a
            // border.
            ASSERT_EQ(tex->width(), item->width);
            ASSERT_EQ(tex->height(), item->height);
            int wrong = 0;
            for (int y = 0; y < item->height; ++y)
                for (int x = 0; x < item->width; ++x) {
                    wrong += !samePixel(drawn->at(x, y), tex->pixelAt(x, y));
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(ShippedCharacters, RoomViewLoadsAllNineFromTheAssets) {
    DataDir data(kAssets);
    // Names under .invalid are reserved and never resolve, so the items cannot come from the
    // network. The URLs set below must start with the same address.
    tambrisk::room::RoomViewer::serverURL = "http://example.invalid/";
    auto view = std::make_shared<tambrisk::room::RoomViewer>();
    int loaded = 0;
    // Counts the events so that the check below can tell one LOADED for the whole set from one for
    // each item.
    view->addEventListener(tambrisk::game::TambriskEventTypes::LOADED, [&](platform::core::Event&) { ++loaded; });
    // The keys the digging command lists: one per first row of each id.
    std::set<int> seen;
    // Only the first row of an id gives a key, but the row number still counts the skipped ones:
    // if the first character fills rows 0 to 3, the next key after chara0 is chara4.
    for (std::size_t row = 0; row < kTableRows.size(); ++row)
        if (seen.insert(kTableRows[row].first).second)
            view->itemUrls.setValue(
                "chara" + std::to_string(row),
                tambrisk::room::RoomViewer::serverURL + "as_getitem.php?item=" + std::to_string(kTableRows[row].first));
    tambrisk::general::KeyArray section;
    // The same version as in the [Item] section of the game text, which ShippedGameText checks
    // below.
    section.setValue("ver", "20120326");
    const bool ok = view->loadFrom(section);
    // serverURL is static, so it is cleared before the first ASSERT can leave the test.
    tambrisk::room::RoomViewer::serverURL.clear();
    ASSERT_TRUE(ok);
    EXPECT_EQ(loaded, 1);
    // Nine items for twelve rows, since the four rows of 20287 share one.
    ASSERT_EQ(view->itemBmps->length(), 9);
    for (int id : seen) {
        const auto item = view->itemBmps->findItemId(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->iconType, ItemBitmap::ICON_TYPE_CHARA) << id;
        EXPECT_TRUE(item->frames[0]->repeated) << id;
    }
}

// Nine characters that look apart, four colours of the first, and a walk that moves.
TEST(ShippedCharacters, DesignsDifferAndTheWalkMoves) {
    const auto items = art::characterItems();
    ASSERT_EQ(items.size(), 9u);
    // Holds the standing picture of each character and palette; inserting the same pixels a second
    // time fails.
    std::set<std::vector<std::uint32_t>> looks;
    for (const auto& item : items) {
        SCOPED_TRACE(item.id);
        const auto regions = art::characterRegions(item.id, art::characterItemText(item));
        // The regions lie palette by palette, each with all its poses, so pose k of palette p is
        // found at p * kPoseCount + k. The lookups below rely on this order.
        ASSERT_EQ(regions.size(), item.colours.size() * art::kPoseCount);
        for (std::size_t p = 0; p < item.colours.size(); ++p) {
            const auto& stand = regions[p * art::kPoseCount + art::kPoseStand].picture->pixels;
            EXPECT_TRUE(looks.insert(stand).second) << "palette " << p << " looks like another character";
            // Each of the other poses is compared with the standing one, not with one another.
            for (int pose : {art::kPoseStrideFront, art::kPoseStrideBack, art::kPoseDig})
                EXPECT_NE(regions[p * art::kPoseCount + static_cast<std::size_t>(pose)].picture->pixels, stand) << pose;
            // Something is drawn, and the feet stand on the anchor row.
            int feet = 0;
            // Looks at the row just above the anchor and counts pixels with alpha above 128, so
            // faint edge pixels do not count as feet. At least five are needed.
            for (int x = 0; x < art::kCharacterWidth; ++x)
                feet += (regions[p * art::kPoseCount + art::kPoseStrideFront].picture->at(x,
                                                                                          art::kCharacterAnchorY - 1) >>
                         24) > 128;
            EXPECT_GT(feet, 4);
        }
    }
    // Four palettes of the first character and one for each of the other eight.
    EXPECT_EQ(looks.size(), 12u);
}

TEST(ShippedCharacters, CommittedFilesAreWhatTheToolsMake) {
    TempDir tmp;
    // Makes everything afresh in the scratch folder, in the same art and items subfolders as the
    // assets.
    art::writeCharacters(tmp.path());
    const auto manifest = tools::readAtlasManifest(tmp.path() / "art" / art::kCharacterManifest);
    // The first character has four palettes of four poses, 16 pictures; each of the other eight
    // has four.
    EXPECT_EQ(manifest.size(), 16u + 8u * 4u);
    EXPECT_EQ(readText(tmp.path() / "art" / art::kCharacterManifest),
              readText(kAssets / "art" / art::kCharacterManifest))
        << "run make assets";
    // Whole files are compared, not pixels, so a picture encoded differently also counts as
    // changed.
    for (const auto& p : manifest)
        EXPECT_TRUE(platform::system::Files::readBytes(tmp.path() / "art" / (p.name + ".png")) ==
                    platform::system::Files::readBytes(kAssets / "art" / (p.name + ".png")))
            << p.name << ": run make assets";
    std::set<std::string> made, committed;
    for (const auto& e : fs::directory_iterator(tmp.path() / "items")) made.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(kAssets / "items")) committed.insert(e.path().filename().string());
    // Comparing the sets of names finds a leftover file of a removed character, which the loop
    // over made below would never open.
    EXPECT_EQ(made, committed);
    for (const auto& name : made)
        EXPECT_EQ(readText(tmp.path() / "items" / name), readText(kAssets / "items" / name))
            << name << ": run make assets";
    // The game text is made by a tool too, so an edit by hand in the committed file fails here.
    EXPECT_EQ(tools::gameText(), readText(kAssets / tools::kGameTextFile)) << "run make assets";
}

TEST(ShippedGameText, ParsesAsTheStartUpReadsIt) {
    const std::string text = readText(kAssets / tools::kGameTextFile);
    // Line ends must be plain line feeds, also after a checkout on another system.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // back() on an empty string is undefined, so the test stops here if the file could not be
    // read.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    tambrisk::general::IniArray ini;
    ini.loadFrom(text);
    // The defaults, 0 and the empty text, differ from what is expected, so a missing key fails as
    // well as a wrong one.
    EXPECT_EQ(ini.readInteger("Game", "width", 0), 622);
    EXPECT_EQ(ini.readInteger("Game", "height", 0), 478);
    EXPECT_EQ(ini.readString("Game", "title", ""), "クォリマックス");
    EXPECT_EQ(ini.readString("Game", "title_en", ""), "QUORRIMAX");
    EXPECT_EQ(ini.readString("Game", "screen_name", ""), "tambrisk_jimu");
    EXPECT_FALSE(ini.readString("Game", "name", "").empty());
    EXPECT_EQ(ini.readInteger("Item", "ver", 0), 20120326);
    const auto* items = ini.findSection("Item");
    ASSERT_NE(items, nullptr);
    // The one key is the ver read above.
    EXPECT_EQ(items->keys.count(), 1);  // no placed items

    // The game's settings are an XML document kept as base64 in a single ini value. The decoding
    // must succeed before the bytes can be used.
    const auto bytes = platform::codec::base64Decode(ini.readString("Game", "gamedata", ""));
    ASSERT_TRUE(bytes.has_value());
    const std::string xml(bytes->begin(), bytes->end());
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);  // stored uncompressed
    const auto doc = platform::codec::Xml::parse(xml, platform::codec::Xml::WhiteSpace::Keep);
    const auto root = doc.root();
    EXPECT_FALSE(root.hasChild("Scene"));
    const auto setting = root.child("Setting");
    ASSERT_TRUE(setting.valid());
    // The complete set of settings. BGM 17 is the track that the asset table lists as
    // sound/bgm17.mp3, so a change here needs a change there.
    const std::map<std::string, std::string> expected = {
        {"Version", "101"},    {"GameType", "puzzle"},        {"Categ", "2"},
        {"BGM", "17"},         {"JingleMiss", "5"},           {"CaptionMiss", "GAME OVER"},
        {"TitleBGColor", "0"}, {"TitleBGImage", "0"},         {"TitleBGZoom", "1"},
        {"TitleBGTiled", "0"}, {"TitleFontColor", "16777215"}};
    for (const auto& [name, value] : expected) EXPECT_EQ(setting.childText(name), value) << name;
    // Together with the loop above this makes the match exact: a setting added to the file but not
    // to this map fails.
    EXPECT_EQ(setting.children().size(), expected.size());
}
