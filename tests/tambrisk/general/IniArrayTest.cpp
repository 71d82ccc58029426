/*
 * Parses small INI texts and pins how lines become sections and keys, how names are matched and
 * how stored text turns into numbers and flags. Text is loaded first and then queried by name. A
 * missing key gives the caller's default, while a key that is present has its text converted,
 * however odd it is.
 */
#include "tambrisk/general/IniArray.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tambrisk/general/KeyArray.h"

using tambrisk::general::IniArray;
using tambrisk::general::KeyArray;

TEST(IniArray, CarriageReturnLineEndsOpenNoSection) {
    IniArray ini;
    // The header line keeps its carriage return, so it does not end in the closing bracket and
    // opens no section; width then has nowhere to go and is dropped.
    ini.loadFrom("[Game]\r\nwidth=320\r\n");
    EXPECT_TRUE(ini.sections.empty());
    EXPECT_EQ(ini.readInteger("Game", "width", -1), -1);
    EXPECT_EQ(ini.readString("Game", "width", "none"), "none");
    EXPECT_FALSE(ini.valueExists("Game", "width"));
}

TEST(IniArray, SectionLines) {
    IniArray ini;
    ini.loadFrom("before=1\n[Game]\nk=first\n[]\n[game]\nk=second\n[a]b]\nx=1\n [sp]\ny=2\n");
    ASSERT_EQ(ini.sections.size(), 3u);
    EXPECT_EQ(ini.sections[0].name, "Game");
    EXPECT_EQ(ini.sections[1].name, "game");
    EXPECT_EQ(ini.sections[2].name, "a]b");
    // Lines before the first section are dropped; "[]" and " [sp]" are key lines without "=".
    EXPECT_EQ(ini.sections[0].keys.count(), 1);
    // Names match without regard to case and the first match wins, so the section "game" is out of
    // reach by name.
    EXPECT_EQ(ini.findSection("GAME"), &ini.sections[0]);
    EXPECT_EQ(ini.readString("GAME", "K", ""), "first");
    EXPECT_EQ(ini.findSection("nope"), nullptr);
    // The line " [sp]" opened nothing, so y=2 landed in the section before it.
    EXPECT_EQ(ini.readString("a]b", "y", ""), "2");
    // A second text appends.
    ini.loadFrom("[More]\nz=3");
    ASSERT_EQ(ini.sections.size(), 4u);
    EXPECT_EQ(ini.readInteger("more", "z", 0), 3);
}

TEST(IniArray, TypedReadersAndDefaults) {
    IniArray ini;
    ini.loadFrom(
        "[S]\nfrac=1.9\nneg=-1.9\nword=abc\nhex=0x10\nempty=\nbig=4294967297\nexp=1e3\nzero=0\ntitle_en=\n"
        "sp= 12 \n");
    struct Case {
        const char* key;
        std::int32_t integer;
        double number;
        bool flag;
    };
    // Integers are cut toward zero and wrap at 32 bits: 4294967297 is 2^32 + 1 and reads as 1. An
    // empty value is present, so it gives 0 and not the default 99.
    const Case cases[] = {
        {"frac", 1, 1.9, true},         {"neg", -1, -1.9, true},   {"hex", 16, 16, true}, {"empty", 0, 0, true},
        {"big", 1, 4294967297.0, true}, {"exp", 1000, 1000, true}, {"zero", 0, 0, false}, {"sp", 12, 12, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.readInteger("s", c.key, 99), c.integer) << c.key;
        EXPECT_DOUBLE_EQ(ini.readNumber("s", c.key, 99), c.number) << c.key;
        EXPECT_EQ(ini.readBool("s", c.key, false), c.flag) << c.key;
    }
    EXPECT_EQ(ini.readInteger("s", "word", 99), 0);
    EXPECT_TRUE(std::isnan(ini.readNumber("s", "word", 99)));
    EXPECT_TRUE(ini.readBool("s", "word", false));
    EXPECT_EQ(ini.readInteger("s", "missing", 99), 99);
    EXPECT_EQ(ini.readNumber("x", "frac", 2.5), 2.5);
    EXPECT_TRUE(ini.readBool("s", "missing", true));
    EXPECT_FALSE(ini.readBool("x", "zero", false));
    EXPECT_TRUE(ini.valueExists("S", "TITLE_EN"));
    EXPECT_FALSE(ini.valueExists("S", "title"));
}

TEST(KeyArray, LineRules) {
    KeyArray k;
    // Five lines count: the one without "=" and the blank one are dropped. Keys are lowercased but
    // not trimmed, so "Title = x" is stored under "title " with its space, while values lose the
    // white space at both ends.
    k.loadFrom("Title = x\na=b=c\nkey=\nnoequals\n\nv=\t v a l  \t\r\nMixed=One\n");
    EXPECT_EQ(k.count(), 5);
    EXPECT_EQ(k.getKey(0), "title ");
    EXPECT_EQ(k.indexOf("title"), -1);
    EXPECT_EQ(k.getValue("TITLE "), "x");
    EXPECT_EQ(k.getValue("a"), "b=c");
    EXPECT_EQ(k.indexOf("key"), 2);
    EXPECT_EQ(k.getValue("key", std::string("dflt")), "");
    EXPECT_EQ(k.getValue("v"), "v a l");
    EXPECT_EQ(k.getValue("mixed"), "One");
    EXPECT_THROW((void)k.getKey(5), std::out_of_range);
    EXPECT_THROW((void)k.getKey(-1), std::out_of_range);
}

TEST(KeyArray, FirstMatchWinsAndSetValueKeepsItsName) {
    KeyArray k;
    k.loadFrom("k=1\nk=2\n");
    EXPECT_EQ(k.getValue("K"), "1");
    EXPECT_EQ(k.getInt("k"), 1);
    // Only the first match goes, which uncovers the second k.
    k.deleteKey("k");
    EXPECT_EQ(k.getValue("k"), "2");
    k.deleteKey("nothing");
    EXPECT_EQ(k.count(), 1);

    k.setValue("k", "3");
    EXPECT_EQ(k.count(), 1);
    EXPECT_EQ(k.getValue("k"), "3");
    // A name set with capitals is stored as given and never found again.
    k.setValue("Cap", "a");
    // Lookup lowercases the name it is given, so it searches for "cap", misses the stored "Cap"
    // and appends another entry: 1 + 2 = 3.
    k.setValue("Cap", "b");
    EXPECT_EQ(k.count(), 3);
    EXPECT_EQ(k.getKey(1), "Cap");
    EXPECT_EQ(k.getValue("Cap", std::string("none")), "none");
    k.clear();
    EXPECT_EQ(k.count(), 0);
}

TEST(KeyArray, NumberAndFlagReaders) {
    KeyArray k;
    k.loadFrom("f=1.9\nw=abc\nh=0x1F\ne=\nz=0\nzz=00\nhalf=0.5\nmz=-0\nm=-1\nt=2\nno=false\nlead=12abc\n");
    EXPECT_EQ(k.getInt("f"), 1.9);
    EXPECT_TRUE(std::isnan(k.getInt("w")));
    EXPECT_EQ(k.getInt("h"), 31);
    EXPECT_EQ(k.getInt("e"), 0);
    EXPECT_EQ(k.getInt("missing"), 0);
    EXPECT_EQ(k.getInt("missing", 7.5), 7.5);
    EXPECT_TRUE(std::isnan(k.getInt("lead")));
    // A flag is false when the whole part of its number is zero, so 0.5 is false; text such as
    // "false", "abc" or nothing at all is true.
    for (const char* name : {"z", "zz", "half", "mz"}) EXPECT_FALSE(k.getBool(name, true)) << name;
    for (const char* name : {"f", "m", "t", "w", "e", "no", "lead"}) EXPECT_TRUE(k.getBool(name, false)) << name;
    EXPECT_FALSE(k.getBool("missing"));
    EXPECT_TRUE(k.getBool("missing", true));
}
