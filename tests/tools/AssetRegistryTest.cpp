// Every asset name the program asks for, in one table, found in the shipped data. The prebuilt
// atlas is used in cached mode, where a region name it lacks stops the start-up, so this test is
// what keeps the game startable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/particle/ParticleSmoke.h"
#include "tambrisk/general/AppPictures.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/room/RoomViewer.h"

namespace fs = std::filesystem;

namespace {

// The build has to define DOLVEK_SOURCE_DIR. The test reads the shipped data straight from the
// source tree's assets folder, not from a copy.
const fs::path kAssets = fs::path(DOLVEK_SOURCE_DIR) / "assets";

// The kind decides how the test checks a name. A Region is looked up in the atlas, a Sound or File
// is a path below assets that must have bytes, a Picture goes to AppPictures::get, and an Item is
// a decimal id whose text file must load.
enum class Kind { Region, Sound, Picture, Item, File };
struct Asset {
    Kind kind;
    std::string name;
};

std::string n(int v) { return std::to_string(v); }

// The character table's rows as (item id, palette).
const std::vector<std::pair<int, int>> kCharacterRows = {{20287, 0}, {20287, 1}, {20287, 2}, {20287, 3},
                                                         {16737, 0}, {16716, 0}, {16723, 0}, {16758, 0},
                                                         {16730, 0}, {16744, 0}, {16751, 0}, {16779, 0}};

// Gives null for a missing file as well as for one without an [item] section or one that fails to
// load. askedFor then adds no poses for that id, and the Item entry of the table is what reports
// the failure.
std::shared_ptr<tambrisk::item::ItemBitmap> readItem(int id) {
    const auto text = platform::system::Files::readText(kAssets / "items" / (n(id) + ".txt"));
    if (!text) return nullptr;
    tambrisk::general::IniArray ini;
    ini.loadFrom(*text);
    const auto* s = ini.findSection("item");
    auto item = std::make_shared<tambrisk::item::ItemBitmap>();
    // The section is tested first because loadFrom reads s->keys. The flag leaves the pixels out:
    // only the icon type and the frame scripts are needed here.
    if (!s || !item->loadFrom(s->keys, true)) return nullptr;
    return item;
}

// The table: what the framework, the flow, the digging game and its screens ask for by name.
std::vector<Asset> askedFor() {
    // The names that follow no pattern stand here one by one. The numbered families and the
    // characters are added by the loops below.
    std::vector<Asset> t = {
        // Start-up: the game text, the prebuilt atlas, the settings.
        {Kind::File, "game.ini"},
        {Kind::File, "texture.png"},
        {Kind::File, "texture.xml"},
        {Kind::File, "settings.ini"},
        // Sounds: the cache's set, the game's music (the settings' BGM 17) and the jingles.
        {Kind::Sound, "sound/click.mp3"},
        {Kind::Sound, "sound/pickaxe.mp3"},
        {Kind::Sound, "sound/thanks.mp3"},
        {Kind::Sound, "sound/jingle2.mp3"},
        {Kind::Sound, "sound/jingle5.mp3"},
        {Kind::Sound, "sound/dolvek_break.mp3"},
        {Kind::Sound, "sound/dolvek_ground.mp3"},
        {Kind::Sound, "sound/get.mp3"},
        {Kind::Sound, "sound/dolvek_critical.mp3"},
        {Kind::Sound, "sound/bgm17.mp3"},
        // Pictures embedded in the application.
        {Kind::Picture, "gameover"},
        {Kind::Picture, "button_round"},
        {Kind::Picture, "smoke"},
        {Kind::Picture, "smoke_own"},
        {Kind::Picture, "button_tambrisknet"},
        {Kind::Picture, "button_tambrisknet_hover"},
        {Kind::Picture, "bottom_banner"},
        {Kind::Picture, "option_on"},
        {Kind::Picture, "option_off"},
        {Kind::Picture, "help"},
        {Kind::Picture, "help_en"},
        {Kind::Picture, "message_cursor"},
        {Kind::Picture, "itemboard_timelabel"},
        {Kind::Picture, "itemboard_digits_large"},
        {Kind::Picture, "itemboard_digits_large_red"},
        {Kind::Picture, "itemboard_digits_small"},
        {Kind::Picture, "itemboard_digits_small_red"},
        // Atlas regions of the screens.
        {Kind::Region, "BG1_0"},
        {Kind::Region, "BG2_0"},
        {Kind::Region, "Bomb_0"},
        {Kind::Region, "Score"},
        {Kind::Region, "Depth"},
        {Kind::Region, "Pickaxe"},
        {Kind::Region, "Great_0"},
        {Kind::Region, "DolvekPzlTitle"},
        {Kind::Region, "DolvekPzlTitleEn"},
        {Kind::Region, "CapHighScore"},
        {Kind::Region, "CapLowestDepth"},
        {Kind::Region, "ShopCharaFrame"},
        {Kind::Region, "ShopCharaCheck"},
        {Kind::Region, "ShopCharaLock"},
        {Kind::Region, "ShopBack"},
        {Kind::Region, "IconPic"},
        {Kind::Region, "TexHelp"},
        {Kind::Region, "TexHelpEn"},
        {Kind::Region, "TexBGM"},
        {Kind::Region, "TexSE"},
        {Kind::Region, "TexOn"},
        {Kind::Region, "TexOff"},
        {Kind::Region, "__ParticleSmoke"},
    };
    // Each role stands for two pictures, the normal and the pressed one: "bgm" gives button_bgm
    // and button_bgm_down, so the 14 roles add 28 entries.
    for (const char* role : {"bgm", "mute", "close", "pause", "start", "options", "replay", "menu", "resume", "back",
                             "help", "shop", "highscores", "more"}) {
        t.push_back({Kind::Picture, std::string("button_") + role});
        t.push_back({Kind::Picture, std::string("button_") + role + "_down"});
    }
    // The suffixes are spelled out because the groups differ in length: group 1 has five pictures,
    // group 2 three, groups 3 and 4 one each and group 5 two.
    for (const char* s : {"1_1", "1_2", "1_3", "1_4", "1_5", "2_1", "2_2", "2_3", "3_1", "4_1", "5_1", "5_2"})
        t.push_back({Kind::Picture, std::string("sparkle_") + s});
    // Five panels with nine break pictures each, from Break0_0 to Break4_8: 50 regions in all.
    for (int c = 0; c < 5; ++c) {
        t.push_back({Kind::Region, "Panel" + n(c)});
        for (int k = 0; k < 9; ++k) t.push_back({Kind::Region, "Break" + n(c) + "_" + n(k)});
    }
    for (int i = 0; i < 12; ++i) t.push_back({Kind::Region, "Hitmark_" + n(i)});
    for (int i = 0; i < 15; ++i) t.push_back({Kind::Region, "Meter0_" + n(i)});
    for (int i = 0; i < 5; ++i) t.push_back({Kind::Region, "__ParticleLightImage" + n(i)});
    // The style numbers have gaps (1, then 6 to 15, then 22), so they are listed instead of
    // counted. Each needs its normal and its Down region.
    for (int style : {1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 22}) {
        t.push_back({Kind::Region, "__TambriskButton" + n(style)});
        t.push_back({Kind::Region, "__TambriskButtonDown" + n(style)});
    }
    // The characters: each item, its shop portrait, and every pose its scripts show in its row's
    // palette, under the names the digging command prepares ("Item" + id).
    std::set<int> ids;
    // Item 20287 fills four rows, one for each palette 0 to 3. Its file is therefore asked for
    // once, while the portrait and the poses are asked for in every row.
    for (const auto& [id, palette] : kCharacterRows) {
        // insert reports false for an id already met, which keeps the Item entry single.
        if (ids.insert(id).second) t.push_back({Kind::Item, n(id)});
        t.push_back({Kind::Region, "ShopChara_" + n(id) + "_" + n(palette)});
        if (const auto item = readItem(id)) {
            // Several frames may show the same material; the set names its region once.
            std::set<int> shown;
            for (const auto& script : item->frames)
                for (const auto& f : script->items)
                    if (f->frameType() == tambrisk::item::frame::ItemFrames::FRAMETYPE_IMAGE)
                        shown.insert(f->materialIndex());
            // Material 1 of item 20287 in palette 2 becomes Item20287_2_1_0. The last number is 0
            // for every pose.
            for (int m : shown) t.push_back({Kind::Region, "Item" + n(id) + "_" + n(palette) + "_" + n(m) + "_0"});
        }
    }
    return t;
}

// Kind and name must both match, so a picture and a region of the same name do not stand in for
// each other.
bool contains(const std::vector<Asset>& table, Kind kind, const std::string& name) {
    return std::any_of(table.begin(), table.end(), [&](const Asset& a) { return a.kind == kind && a.name == name; });
}

}  // namespace

// First each entry of the table is looked up in the shipped data, then the table itself is
// compared with the names held in code and with the regions of the atlas. The first half finds
// missing data, the second finds a table that has fallen behind.
TEST(AssetRegistry, EveryNameTheProgramAsksForIsShipped) {
    const auto saved = platform::system::Paths::dataDir();
    // Must come before loadFromCache, which looks for the atlas in the data folder.
    platform::system::Paths::setDataDir(kAssets);
    tambrisk::game::TextureRegionList atlas;
    // A failed load is only remembered here. The loop still checks sounds, pictures and items,
    // while every Region entry fails through the cached && test.
    const bool cached = atlas.loadFromCache();
    const auto table = askedFor();
    for (const Asset& a : table) {
        // Adds the asset's name to any failure in this round, so messages such as "missing" need
        // not repeat it.
        SCOPED_TRACE(a.name);
        switch (a.kind) {
            case Kind::Region: EXPECT_TRUE(cached && atlas.findRegion(a.name)) << "not in the prebuilt atlas"; break;
            case Kind::Sound:
            case Kind::File: {
                // An empty file counts as missing too.
                const auto bytes = platform::system::Files::readBytes(kAssets / a.name);
                EXPECT_TRUE(bytes && !bytes->empty()) << "missing";
                break;
            }
            // Only the lookup is tested: an unknown name shows itself as an exception.
            case Kind::Picture: EXPECT_NO_THROW(tambrisk::general::AppPictures::get(a.name)); break;
            case Kind::Item: {
                // Item entries are named by n(id), so stoi gives the id back.
                const auto item = readItem(std::stoi(a.name));
                ASSERT_NE(item, nullptr) << "does not read";
                EXPECT_EQ(item->iconType, tambrisk::item::ItemBitmap::ICON_TYPE_CHARA);
                break;
            }
        }
    }
    // Put back before the ASSERT below, which leaves the test when the atlas did not load.
    platform::system::Paths::setDataDir(saved);
    ASSERT_TRUE(cached);

    // The table keeps up with the names the code holds itself.
    for (const auto& s : tambrisk::game::GameSound::SOUND_SET)
        EXPECT_TRUE(contains(table, Kind::Sound, std::string(s))) << s;
    // These are the ids the room view has built in. A new one there fails here until it gets a row
    // in kCharacterRows.
    for (std::int64_t id : tambrisk::room::RoomViewer::builtInItems())
        EXPECT_TRUE(contains(table, Kind::Item, std::to_string(id))) << id;
    // The smoke names are taken from the class's own constants, so renaming one there without
    // changing the table is noticed.
    EXPECT_TRUE(contains(table, Kind::Picture, tambrisk::game::particle::ParticleSmoke::ATLAS_PICTURE));
    EXPECT_TRUE(contains(table, Kind::Picture, tambrisk::game::particle::ParticleSmoke::OWN_PICTURE));
    EXPECT_TRUE(contains(table, Kind::Region, tambrisk::game::particle::ParticleSmoke::TEXTURE_NAME));
    // This constant is a path, while the table holds the bare name "gameover", so contains cannot
    // match it. The fixed comparison ties the two together: if the path changes, the table entry
    // has to be looked at again.
    EXPECT_EQ(std::string(tambrisk::game::GameScreen::GAME_OVER_PICTURE), "pictures/gameover.png");
    // Every region of the atlas that the table does not name is a leftover nobody asks for.
    for (const auto& r : atlas.regions())
        EXPECT_TRUE(contains(table, Kind::Region, r->name)) << r->name << " is unused";
}
