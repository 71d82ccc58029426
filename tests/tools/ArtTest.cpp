#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ArtCatalogue.h"
#include "platform/core/Image.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(DOLVEK_SOURCE_DIR) / "assets";

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

struct Region {
    int width, height;
    bool enlarged;
};

std::map<std::string, Region> readManifest(const std::string& file = "manifest.txt") {
    std::map<std::string, Region> out;
    std::istringstream in(readAll(kAssets / "art" / file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream l(line);
        std::string name;
        Region r{};
        int enlarged = 0;
        l >> name >> r.width >> r.height >> enlarged;
        r.enlarged = enlarged == 1;
        out[name] = r;
    }
    return out;
}

platform::core::Image load(const std::string& folder, const std::string& name) {
    platform::core::Image img;
    EXPECT_TRUE(platform::core::readPng((kAssets / folder / (name + ".png")).string(), img)) << folder << "/" << name;
    return img;
}

class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("dolvek-art-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

// A picture changed in the tool but not regenerated (or edited by hand) fails here.
TEST(ShippedArt, CommittedFilesAreExactlyWhatTheToolDraws) {
    TempDir tmp;
    art::writeArt(tmp.path().string());
    for (const std::string folder : {"art", "pictures", "icons"}) {
        const auto made = filesIn(tmp.path() / folder);
        auto committed = filesIn(kAssets / folder);
        // The character tool's pictures share the art folder; its own test checks them.
        if (folder == "art") {
            committed.erase("manifest_items.txt");
            for (const auto& [name, region] : readManifest("manifest_items.txt")) committed.erase(name + ".png");
        }
        EXPECT_EQ(made, committed) << "assets/" << folder << " differs from the tool's list; run make assets";
        for (const std::string& name : made)
            EXPECT_TRUE(readAll(tmp.path() / folder / name) == readAll(kAssets / folder / name))
                << "assets/" << folder << "/" << name << " is not what the tool draws now";
    }
}

// Every region the game looks up by name, with the sizes its screens are laid out for.
TEST(ShippedArt, EveryRegionTheGameAsksForExistsWithItsSize) {
    std::map<std::string, std::pair<int, int>> sized;  // 0 x 0: any size
    for (int c = 0; c < 5; ++c) {
        sized["Panel" + std::to_string(c)] = {32, 32};
        for (int k = 0; k < 9; ++k) sized["Break" + std::to_string(c) + "_" + std::to_string(k)] = {32, 32};
    }
    for (int i = 0; i < 12; ++i) sized["Hitmark_" + std::to_string(i)] = {60, 63};
    for (int i = 0; i < 15; ++i) sized["Meter0_" + std::to_string(i)] = {10, 12};
    for (const char* id : {"20287_0", "20287_1", "20287_2", "20287_3", "16737_0", "16716_0", "16723_0", "16758_0",
                           "16730_0", "16744_0", "16751_0", "16779_0"})
        sized[std::string("ShopChara_") + id] = {58, 58};
    sized["Great_0"] = {140, 31};
    sized["ShopCharaFrame"] = {64, 64};
    sized["ShopCharaLock"] = {21, 29};
    sized["ShopCharaCheck"] = {25, 17};
    sized["ShopBack"] = {71, 27};
    sized["IconPic"] = {16, 16};
    sized["__ParticleLightImage0"] = {11, 11};
    sized["__TambriskButton1"] = sized["__TambriskButtonDown1"] = {80, 20};
    sized["__TambriskButton6"] = sized["__TambriskButtonDown6"] = {19, 19};
    for (int style : {7, 8, 9, 10, 11, 12, 13, 14, 15})
        sized["__TambriskButton" + std::to_string(style)] = sized["__TambriskButtonDown" + std::to_string(style)] = {
            120, 40};
    for (const char* name : {"BG1_0",
                             "BG2_0",
                             "Bomb_0",
                             "Score",
                             "Depth",
                             "Pickaxe",
                             "DolvekPzlTitle",
                             "DolvekPzlTitleEn",
                             "CapHighScore",
                             "CapLowestDepth",
                             "TexHelp",
                             "TexHelpEn",
                             "TexBGM",
                             "TexSE",
                             "TexOn",
                             "TexOff",
                             "__ParticleSmoke",
                             "__ParticleLightImage1",
                             "__ParticleLightImage2",
                             "__ParticleLightImage3",
                             "__ParticleLightImage4",
                             "__TambriskButton22",
                             "__TambriskButtonDown22"})
        sized[name] = {0, 0};

    const auto manifest = readManifest();
    for (const auto& [name, size] : sized) {
        SCOPED_TRACE(name);
        const auto it = manifest.find(name);
        ASSERT_NE(it, manifest.end());
        const auto img = load("art", name);
        EXPECT_EQ(img.width, it->second.width);
        EXPECT_EQ(img.height, it->second.height);
        if (size.first != 0) {
            EXPECT_EQ(img.width, size.first);
            EXPECT_EQ(img.height, size.second);
        }
        // Only the two tiled backgrounds carry the wrap border.
        EXPECT_EQ(it->second.enlarged, name == "BG1_0" || name == "BG2_0");
    }
    // Every png is listed, by this tool or by the character tool.
    EXPECT_EQ(manifest.size() + readManifest("manifest_items.txt").size(), filesIn(kAssets / "art").size() - 2);
}

// Sizes that the screens' fixed positions depend on.
TEST(ShippedArt, PicturesFitTheScreensLayout) {
    const auto m = readManifest();
    // Status bar: eight score digits end before the depth label, "99999M" before the pickaxe at 274,
    // the pickaxe icon ends before its count at 292, and everything fits the 20-unit bar.
    EXPECT_LE(22 + m.at("Score").width + 4 + 8 * 10, 154);
    EXPECT_LE(154 + m.at("Depth").width + 4 + 6 * 10, 274);
    EXPECT_LE(274 + m.at("Pickaxe").width, 292);
    for (const char* n : {"Score", "Depth"}) EXPECT_LE(4 + m.at(n).height, 20) << n;
    EXPECT_LE(2 + m.at("Pickaxe").height, 20);
    // Title: the logo rests with its top at 20 above the first menu button at 100, inside the view.
    for (const char* n : {"DolvekPzlTitle", "DolvekPzlTitleEn"}) {
        EXPECT_LE(20 + m.at(n).height, 100) << n;
        EXPECT_LE(m.at(n).width, 320) << n;
    }
    EXPECT_LE(238 + m.at("__TambriskButton22").width, 320);
    EXPECT_LE(264 + m.at("__TambriskButton22").height, 354);  // above the three-row score overlay
    // Options: labels left of the toggles at 168, rows 60 apart.
    for (const char* n : {"TexBGM", "TexSE"}) EXPECT_LE(97 + m.at(n).width, 168) << n;
    EXPECT_EQ(m.at("TexOn").width, m.at("TexOff").width);
    EXPECT_EQ(m.at("TexOn").height, m.at("TexOff").height);
    // Help: the Back button (40 high) sits at 368 inside the picture, which fits the view.
    for (const char* n : {"TexHelp", "TexHelpEn"}) {
        EXPECT_GE(m.at(n).height, 368 + 40) << n;
        EXPECT_LE(m.at(n).width, 320) << n;
        EXPECT_LE(m.at(n).height, 430) << n;
    }
}

// A break piece shows only its own part of the panel; the rest of its panel-sized picture is clear.
TEST(ShippedArt, BreakPiecesStayInsideTheirRectangles) {
    const int rects[9][4] = {{8, 18, 14, 14}, {0, 19, 13, 13},  {0, 11, 13, 14},  {0, 0, 13, 14}, {8, 0, 14, 12},
                             {17, 0, 15, 15}, {18, 11, 14, 16}, {17, 19, 15, 13}, {8, 11, 14, 10}};
    for (int c = 0; c < 5; ++c)
        for (int k = 0; k < 9; ++k) {
            const auto img = load("art", "Break" + std::to_string(c) + "_" + std::to_string(k));
            ASSERT_EQ(img.width, 32);
            int inside = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const bool in = x >= rects[k][0] - 1 && x <= rects[k][0] + rects[k][2] && y >= rects[k][1] - 1 &&
                                    y <= rects[k][1] + rects[k][3];
                    const auto alpha = img.at(x, y) >> 24;
                    if (!in) {
                        EXPECT_EQ(alpha, 0u) << "Break" << c << "_" << k << " at " << x << "," << y;
                    }
                    if (alpha > 128) ++inside;
                }
            EXPECT_GT(inside, rects[k][2] * rects[k][3] / 2) << "Break" << c << "_" << k;
        }
}

// The five panels must differ by their marks even to a player who sees no colour: compare the
// brightness pattern of the mark areas.
TEST(ShippedArt, PanelMarksDifferWithoutColour) {
    std::vector<std::vector<int>> shapes;
    for (int c = 0; c < 5; ++c) {
        const auto img = load("art", "Panel" + std::to_string(c));
        std::vector<int> lum;
        for (int y = 6; y < 27; ++y)
            for (int x = 6; x < 27; ++x) {
                const auto p = img.at(x, y);
                lum.push_back(((p >> 16 & 0xff) * 30 + (p >> 8 & 0xff) * 59 + (p & 0xff) * 11) / 100);
            }
        // Above-average pixels: the light mark against its body.
        long sum = 0;
        for (int v : lum) sum += v;
        const int mean = static_cast<int>(sum / static_cast<long>(lum.size()));
        for (int& v : lum) v = v > mean ? 1 : 0;
        shapes.push_back(lum);
    }
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
            int differ = 0;
            for (std::size_t i = 0; i < shapes[a].size(); ++i) differ += shapes[a][i] != shapes[b][i];
            EXPECT_GT(differ, 40) << "Panel" << a << " and Panel" << b << " look alike in grey";
        }
}

// The embedded pictures the platform loads by name.
TEST(ShippedArt, EmbeddedPicturesExist) {
    const std::map<std::string, std::pair<int, int>> sized = {{"bottom_banner", {320, 88}},
                                                              {"itemboard_digits_large", {176, 22}},
                                                              {"itemboard_digits_large_red", {176, 22}},
                                                              {"itemboard_digits_small", {154, 20}},
                                                              {"itemboard_digits_small_red", {154, 20}},
                                                              {"gameover", {0, 0}},
                                                              {"option_on", {0, 0}},
                                                              {"option_off", {0, 0}},
                                                              {"help", {0, 0}},
                                                              {"help_en", {0, 0}},
                                                              {"itemboard_timelabel", {0, 0}},
                                                              {"smoke", {0, 0}},
                                                              {"smoke_own", {0, 0}},
                                                              {"button_round", {0, 0}},
                                                              {"message_cursor", {0, 0}}};
    for (const auto& [name, size] : sized) {
        SCOPED_TRACE(name);
        const auto img = load("pictures", name);
        if (size.first) {
            EXPECT_EQ(img.width, size.first);
            EXPECT_EQ(img.height, size.second);
        }
    }
    for (const char* role : {"bgm", "mute", "close", "pause", "start", "options", "replay", "menu", "resume", "back",
                             "help", "shop", "highscores", "more"}) {
        SCOPED_TRACE(role);
        const auto up = load("pictures", std::string("button_") + role);
        const auto down = load("pictures", std::string("button_") + role + "_down");
        EXPECT_EQ(up.width, down.width);
        EXPECT_EQ(up.height, down.height);
    }
    load("pictures", "button_tambrisknet");
    load("pictures", "button_tambrisknet_hover");
    const char* sparkles[] = {"1_1", "1_2", "1_3", "1_4", "1_5", "2_1", "2_2", "2_3", "3_1", "4_1", "5_1", "5_2"};
    for (const char* s : sparkles) load("pictures", std::string("sparkle_") + s);
    // The centred "GAME OVER" picture shows below the game-over buttons (the last ends at y 220).
    const auto gameOver = load("pictures", "gameover");
    int firstRow = gameOver.height;
    for (int y = 0; y < gameOver.height && firstRow == gameOver.height; ++y)
        for (int x = 0; x < gameOver.width; ++x)
            if ((gameOver.at(x, y) >> 24) != 0) {
                firstRow = y;
                break;
            }
    EXPECT_GE((430 - gameOver.height) / 2 + firstRow, 220);
    EXPECT_LE((430 + gameOver.height) / 2, 380);  // above the icon-ad band
    // The banner's link area is drawn as a button: opaque all over.
    const auto banner = load("pictures", "bottom_banner");
    for (int y = 60; y < 82; y += 4)
        for (int x = 167; x < 308; x += 10) EXPECT_EQ(banner.at(x, y) >> 24, 0xFFu) << x << "," << y;
}

// The program's icon is drawn at each size desktops show it: a tile that fills its square but
// for rounded, clear corners, and not a smaller picture scaled up (its edge is as sharp at 256).
TEST(ShippedArt, IconAtTheDesktopsSizes) {
    for (int size : {48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const auto img = load("icons", "dolvek-" + std::to_string(size));
        ASSERT_EQ(img.width, size);
        ASSERT_EQ(img.height, size);
        EXPECT_EQ(img.at(0, 0) >> 24, 0u);
        EXPECT_EQ(img.at(size - 1, size - 1) >> 24, 0u);
        EXPECT_EQ(img.at(size / 2, size / 2) >> 24, 0xFFu);
        // Across the tile's left edge, at mid height, the alpha climbs from clear to opaque
        // within two pixels at any size.
        int clear = 0;
        while (clear < size / 2 && (img.at(clear, size / 2) >> 24) < 0x10) ++clear;
        int opaque = clear;
        while (opaque < size / 2 && (img.at(opaque, size / 2) >> 24) < 0xF0) ++opaque;
        EXPECT_LE(opaque - clear, 2);
    }
}

// The picture faces in the atlas are the embedded pictures themselves (the look draws them unshifted).
TEST(ShippedArt, AtlasButtonFacesMatchTheirPictures) {
    const std::map<int, std::string> roles = {{6, "pause"}, {7, "start"},       {8, "options"}, {9, "replay"},
                                              {10, "menu"}, {11, "resume"},     {12, "back"},   {13, "help"},
                                              {14, "shop"}, {15, "highscores"}, {22, "more"}};
    for (const auto& [style, role] : roles) {
        SCOPED_TRACE(role);
        EXPECT_TRUE(readAll(kAssets / "art" / ("__TambriskButton" + std::to_string(style) + ".png")) ==
                    readAll(kAssets / "pictures" / ("button_" + role + ".png")));
        EXPECT_TRUE(readAll(kAssets / "art" / ("__TambriskButtonDown" + std::to_string(style) + ".png")) ==
                    readAll(kAssets / "pictures" / ("button_" + role + "_down.png")));
    }
}

// The backgrounds are tiled edge to edge: across the wrap seam the picture changes no more than it
// does between neighbouring columns or rows inside.
TEST(ShippedArt, BackgroundsTileWithoutSeams) {
    auto diff = [](std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift = 0; shift < 32; shift += 8)
            d += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
        return d;
    };
    for (const char* name : {"BG1_0", "BG2_0"}) {
        SCOPED_TRACE(name);
        const auto img = load("art", name);
        ASSERT_GT(img.width, 2);
        double seamX = 0, insideX = 0, seamY = 0, insideY = 0;
        for (int y = 0; y < img.height; ++y) {
            seamX += diff(img.at(img.width - 1, y), img.at(0, y));
            for (int x = 1; x < img.width; ++x) insideX += diff(img.at(x - 1, y), img.at(x, y));
        }
        for (int x = 0; x < img.width; ++x) {
            seamY += diff(img.at(x, img.height - 1), img.at(x, 0));
            for (int y = 1; y < img.height; ++y) insideY += diff(img.at(x, y - 1), img.at(x, y));
        }
        EXPECT_LE(seamX / img.height, 2.5 * insideX / ((img.width - 1.0) * img.height) + 8);
        EXPECT_LE(seamY / img.width, 2.5 * insideY / ((img.height - 1.0) * img.width) + 8);
    }
}
