/*
 * Checks the settings reader: how text becomes keys and values, and how a user's file is laid over
 * the shipped one. It also checks that the shipped file holds the values the program needs, and
 * that current() hands out one shared object.
 */
#include "platform/system/Settings.h"

#include <gtest/gtest.h>

#include "platform/system/Files.h"
#include "TempDir.h"

using platform::system::Files;
using platform::system::Settings;

TEST(SettingsTest, ParsesLinesCommentsAndBlanks) {
    Settings s;
    // A line is split at its first equals sign, so the address keeps its "a=b". A '#' starts a
    // comment only at the beginning of a line, and the space and carriage return at the end are
    // trimmed.
    s.loadText(
        "# comment = not a key\n"
        "server_url = https://x.example/a=b#frag/ \r\n"
        "  hiscore_id=42\n"
        "Key = upper\n"
        "key = lower\n"
        "no equals sign\n"
        " = no key\n"
        "empty =\n"
        "\n");
    EXPECT_EQ(s.get("server_url"), "https://x.example/a=b#frag/");
    EXPECT_EQ(s.get("hiscore_id"), "42");
    EXPECT_EQ(s.get("Key"), "upper");
    EXPECT_EQ(s.get("key"), "lower");
    EXPECT_FALSE(s.has("# comment"));
    EXPECT_FALSE(s.has("no equals sign"));
    EXPECT_FALSE(s.has(""));
    EXPECT_TRUE(s.has("empty"));
    // A key that is present but empty gives its empty value; the default is only for a missing
    // key.
    EXPECT_EQ(s.get("empty", "default"), "");
    EXPECT_EQ(s.get("missing", "default"), "default");
    s.set("hiscore_id", "7");
    EXPECT_EQ(s.get("hiscore_id"), "7");
}

TEST(SettingsTest, UserFileOverridesTheShippedOne) {
    TempDir t;
    Files::writeText(t / "data/settings.ini", "server_url = https://a/\nhiscore_id = 1\ncheck_salt = s\n");
    Files::writeText(t / "config/settings.ini", "server_url =\nhiscore_id = 2\nextra = e\n");
    Settings s;
    // Set by hand before the reload, which has to drop it along with everything else that was
    // loaded earlier.
    s.set("stale", "x");
    s.reload(t / "data", t / "config");
    EXPECT_EQ(s.get("server_url", "unset"), "");  // an empty override switches the service off
    EXPECT_EQ(s.get("hiscore_id"), "2");
    EXPECT_EQ(s.get("check_salt"), "s");
    EXPECT_EQ(s.get("extra"), "e");
    EXPECT_FALSE(s.has("stale"));
    // Without a user file the shipped values stand.
    s.reload(t / "data", t / "nothing");
    EXPECT_EQ(s.get("server_url"), "https://a/");
    EXPECT_EQ(s.get("hiscore_id"), "1");
    EXPECT_FALSE(s.loadFile(t / "nothing/settings.ini"));
}

TEST(SettingsTest, ShippedFileGivesEveryValueTheBuildChooses) {
    Settings s;
    // The build supplies the source folder as a string literal, so the test does not depend on the
    // directory it is started from.
    ASSERT_TRUE(s.loadFile(DOLVEK_SOURCE_DIR "/assets/settings.ini"));
    const std::string url = s.get("server_url");
    ASSERT_FALSE(url.empty());
    EXPECT_EQ(url.back(), '/');
    // Only the lengths are compared here, so another text of the same length would pass.
    EXPECT_EQ(s.get("check_salt").size(), 25u);
    EXPECT_EQ(s.get("score_digest_text").size(), 12u);
    EXPECT_EQ(s.get("play_report_digest_text").size(), 17u);
    for (const char* key : {"hiscore_id", "site_url", "mobile_site_url_en", "mobile_site_url_ja", "application_id",
                            "ad_unit_android", "ad_unit_ios", "iconad_host"}) {
        EXPECT_FALSE(s.get(key).empty()) << key;
    }
}

TEST(SettingsTest, CurrentReadsTheUserConfiguration) {
    TempDir t;
    Files::writeText(t / "dolvek/settings.ini", "server_url = https://user.example/\n");
    ::setenv("XDG_CONFIG_HOME", t.path().c_str(), 1);
    Settings& s = Settings::current();
    // The shared object may have been loaded before the variable was set, so it is read again
    // explicitly.
    s.reload();
    EXPECT_EQ(s.get("server_url"), "https://user.example/");
    s.set("server_url", "");
    // The change made through the reference is seen by a new call, and the empty value is not
    // replaced by the default.
    EXPECT_EQ(Settings::current().get("server_url", "x"), "");
}
