/*
 * Checks how the program's folders are derived from environment variables, from explicit overrides
 * and from the place of the executable. The overrides belong to the whole process, so tests that
 * set one clear it again with an empty path.
 */
#include "platform/system/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/Files.h"
#include "TempDir.h"

using platform::system::Files;
using platform::system::Paths;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied before setenv runs, as the pointer from getenv may not survive the change.
        if (const char* old = std::getenv(name)) _old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_old) {
            ::setenv(_name, _old->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* _name;
    // Empty means the variable was not set, and it is then removed again instead of being left as
    // an empty string.
    std::optional<std::string> _old;
};

}  // namespace

TEST(PathsTest, XdgResolverTable) {
    // An unset, empty or relative value falls back to the home folder, and a relative home counts
    // as none. Redundant slashes and dots vanish: "/xdg//data/./" gives "/xdg/data/dolvek".
    const struct {
        const char* value;
        const char* home;
        const char* want;
    } cases[] = {
        {nullptr, "/home/u", "/home/u/.local/share/dolvek"},
        {"", "/home/u", "/home/u/.local/share/dolvek"},
        {"relative/data", "/home/u", "/home/u/.local/share/dolvek"},
        {"./data", "/home/u", "/home/u/.local/share/dolvek"},
        {"/xdg/data", "/home/u", "/xdg/data/dolvek"},
        {"/xdg/data/", "/home/u", "/xdg/data/dolvek"},
        {"/xdg//data/./", "/home/u", "/xdg/data/dolvek"},
        {"/xdg/data", nullptr, "/xdg/data/dolvek"},
        {nullptr, "/home/u/", "/home/u/.local/share/dolvek"},
        {nullptr, nullptr, ""},
        {"rel", "relative-home", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::resolveXdg(c.value, c.home, ".local/share").string(), c.want)
            << (c.value ? c.value : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
    EXPECT_EQ(Paths::resolveXdg(nullptr, "/home/u", ".config").string(), "/home/u/.config/dolvek");
}

TEST(PathsTest, UserDirFollowsEnvironmentUnlessOverridden) {
    ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    // Being relative, this is ignored, so configDir comes from HOME while userDir follows its own
    // variable.
    ScopedEnv config("XDG_CONFIG_HOME", "relative");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(Paths::userDir().string(), "/xdg/data/dolvek");
    EXPECT_EQ(Paths::configDir().string(), "/home/u/.config/dolvek");
    EXPECT_EQ(Paths::tmpDir().string(), "/xdg/data/dolvek/tmp");
    Paths::setUserDir("/override/");
    EXPECT_EQ(Paths::userDir().string(), "/override");
    Paths::setUserDir({});
    EXPECT_EQ(Paths::userDir().string(), "/xdg/data/dolvek");
}

TEST(PathsTest, UserFileStaysInsideTheUserDirectory) {
    Paths::setUserDir("/u");
    EXPECT_EQ(Paths::userFile("gmcm.html")->string(), "/u/gmcm.html");
    EXPECT_EQ(Paths::userFile("tmp/texture.png")->string(), "/u/tmp/texture.png");
    // "tmp/../../x" climbs out of the folder, and "a/.." names the folder itself, not a file in
    // it.
    for (const char* bad : {"", "/etc/passwd", "../x", "tmp/../../x", "a/.."}) {
        EXPECT_FALSE(Paths::userFile(bad)) << bad;
    }
    // The explicit length keeps the embedded zero; a plain literal would end after "a", an
    // acceptable name.
    EXPECT_FALSE(Paths::userFile(std::string_view("a\0b", 3)));
    Paths::setUserDir({});
}

TEST(PathsTest, DataDirNextToTheExecutableOrInShare) {
    TempDir t;
    Files::makeDirs(t / "prefix/bin");
    Files::makeDirs(t / "prefix/share/dolvek");
    EXPECT_EQ(Paths::findDataDir(t / "prefix/bin/dolvek"), t / "prefix/share/dolvek");
    // With both folders present, the one beside the executable wins over share.
    Files::makeDirs(t / "prefix/bin/assets");
    EXPECT_EQ(Paths::findDataDir(t / "prefix/bin/dolvek"), t / "prefix/bin/assets");
    EXPECT_EQ(Paths::findDataDir(t / "nowhere/dolvek"), std::filesystem::path());

    Paths::setDataDir(t / "prefix/share/dolvek/");
    EXPECT_EQ(Paths::dataDir(), t / "prefix/share/dolvek");
    Paths::setDataDir({});
    // The test program sits in the build tree, where no assets folder lies beside it.
    EXPECT_NE(Paths::dataDir(), t / "prefix/share/dolvek");
}
