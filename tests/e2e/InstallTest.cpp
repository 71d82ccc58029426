#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Image.h"

namespace fs = std::filesystem;

// make install DESTDIR=... PREFIX=/usr: the tree holds the program, its data, the desktop entry
// and the icon, and the installed program, started from there, finds its data by itself.
TEST(Install, InstalledProgramStartsAndFindsItsData) {
    const fs::path root = fs::temp_directory_path() / ("dolvek-install-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string install = "DESTDIR='" + root.string() +
                                "' cmake --install '" DOLVEK_BINARY_DIR "' --prefix /usr > /dev/null 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0);
    const fs::path usr = root / "usr";
    EXPECT_TRUE(fs::is_regular_file(usr / "bin" / "dolvek"));
    EXPECT_TRUE(fs::is_regular_file(usr / "share" / "dolvek" / "game.ini"));
    EXPECT_TRUE(fs::is_regular_file(usr / "share" / "dolvek" / "texture.png"));
    EXPECT_TRUE(fs::is_regular_file(usr / "share" / "applications" / "dolvek.desktop"));
    EXPECT_TRUE(fs::is_regular_file(usr / "share" / "pixmaps" / "dolvek.png"));
    for (int size : {48, 64, 128, 256}) {
        const std::string n = std::to_string(size);
        platform::core::Image icon;
        EXPECT_TRUE(platform::core::readPng(
            (usr / "share" / "icons" / "hicolor" / (n + "x" + n) / "apps" / "dolvek.png").string(), icon))
            << n;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
    }

    const std::string cmd = "'" + (usr / "bin" / "dolvek").string() + "' --headless --frames 200 --user-dir '" +
                            (root / "user").string() + "' 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        EXPECT_EQ(pclose(p), 0) << out;
    }
    // The title is up: the game text, the atlas and the items were found.
    EXPECT_NE(out.find("frames=200 step=STEP_NONE "), std::string::npos) << out;
    EXPECT_NE(out.find(" mole="), std::string::npos) << out;
    fs::remove_all(root);
}
