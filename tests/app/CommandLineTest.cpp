/*
 * Checks how CommandLine::parse turns a list of arguments into options and launch parameters, and
 * the messages it gives for bad input. A refused command line shows as a non-empty error in the
 * result, so each test looks at that before it trusts the other fields. Tables hold the accepted
 * and refused spellings, with the limits tested on both sides.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using dolvek::CommandLine;

TEST(CommandLine, Table) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        bool help, version, headless;
        std::size_t params;
    };
    // A bare word, a pair with an empty key and an option lacking its argument are refused just as
    // an unknown option is.
    const Case cases[] = {
        {{}, true, false, false, false, 0},
        {{"--help"}, true, true, false, false, 0},
        {{"-v"}, true, false, true, false, 0},
        {{"--headless", "sesid=abc", "lang=en"}, true, false, false, true, 2},
        {{"--bogus"}, false, false, false, false, 0},
        {{"--data-dir"}, false, false, false, false, 0},
        {{"stray"}, false, false, false, false, 0},
        {{"=x"}, false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        auto cl = CommandLine::parse(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(cl.error.empty(), c.ok) << cl.error;
        // In a refused row the remaining columns are mere fillers and are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(cl.help, c.help);
        EXPECT_EQ(cl.version, c.version);
        EXPECT_EQ(cl.headless, c.headless);
        EXPECT_EQ(cl.launchParams.size(), c.params);
    }
}

// The first equals sign ends the name and later ones belong to the value, so "game=a=b" gives
// "game" and "a=b".
TEST(CommandLine, LaunchParameterKeepsEqualsInValue) {
    auto cl = CommandLine::parse({"--user-dir=/tmp/u", "game=a=b"});
    ASSERT_TRUE(cl.error.empty());
    EXPECT_EQ(*cl.userDir, "/tmp/u");
    // Stops the test here if the count is wrong, since the lines below index the list.
    ASSERT_EQ(cl.launchParams.size(), 1u);
    EXPECT_EQ(cl.launchParams[0].first, "game");
    EXPECT_EQ(cl.launchParams[0].second, "a=b");
}

// Options are given in both spellings, with the value as the next argument and after an equals
// sign.
TEST(CommandLine, ScriptedRunOptions) {
    auto cl = CommandLine::parse({"--headless", "--frames", "3", "--frame-ms=33.5", "--size", "640x960", "--seed", "42",
                                  "--script", "s.txt", "--screenshot-dir", "out"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(*cl.frames, 3);
    EXPECT_DOUBLE_EQ(cl.frameMs, 33.5);
    EXPECT_EQ(cl.width, 640);
    EXPECT_EQ(cl.height, 960);
    EXPECT_EQ(*cl.seed, 42u);
    EXPECT_EQ(*cl.script, "s.txt");
    EXPECT_EQ(*cl.screenshotDir, "out");
    auto defaults = CommandLine::parse({});
    // The frame count has no default and stays unset, unlike the frame length and the size.
    EXPECT_FALSE(defaults.frames);
    EXPECT_DOUBLE_EQ(defaults.frameMs, 16);
    EXPECT_EQ(defaults.width, 480);
    EXPECT_EQ(defaults.height, 720);

    // The largest values taken.
    auto top = CommandLine::parse({"--frames", "100000000", "--frame-ms", "10000", "--size", "8192x8192"});
    ASSERT_EQ(top.error, "");
    EXPECT_EQ(*top.frames, 100000000);
    EXPECT_DOUBLE_EQ(top.frameMs, 10000);
    EXPECT_EQ(top.width, 8192);
    EXPECT_EQ(top.height, 8192);

    // Several rows lie just past the largest values taken above: 100000001 frames, 10000.5
    // milliseconds, 8193 pixels on either side. "-1" after "--frames" is read as its value, so the
    // message is about the count and not about an unknown option.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } bad[] = {
        {{"--frames", "-1"}, "invalid frame count '-1'"},
        {{"--frames", "x"}, "invalid frame count 'x'"},
        {{"--frames", "100000001"}, "invalid frame count '100000001'"},
        {{"--frame-ms", "0"}, "invalid frame length '0' (milliseconds, above 0)"},
        {{"--frame-ms", "1ms"}, "invalid frame length '1ms' (milliseconds, above 0)"},
        {{"--frame-ms", "10000.5"}, "invalid frame length '10000.5' (milliseconds, above 0)"},
        {{"--size", "480"}, "invalid size '480' (WIDTHxHEIGHT in pixels)"},
        {{"--size", "0x5"}, "invalid size '0x5' (WIDTHxHEIGHT in pixels)"},
        {{"--size", "48x-1"}, "invalid size '48x-1' (WIDTHxHEIGHT in pixels)"},
        {{"--size", "8193x480"}, "invalid size '8193x480' (WIDTHxHEIGHT in pixels)"},
        {{"--size", "480x8193"}, "invalid size '480x8193' (WIDTHxHEIGHT in pixels)"},
        {{"--seed", "s"}, "invalid seed 's'"},
        {{"--script"}, "option '--script' requires an argument"},
    };
    for (const auto& c : bad) EXPECT_EQ(CommandLine::parse(c.args).error, c.error) << testing::PrintToString(c.args);
}

TEST(CommandLine, RendererChoice) {
    EXPECT_EQ(CommandLine::parse({}).renderer, "auto");
    for (const std::string name : {"auto", "software", "accelerated"}) {
        const auto cl = CommandLine::parse({"--renderer", name});
        EXPECT_EQ(cl.error, "");
        EXPECT_EQ(cl.renderer, name);
    }
    // Names must match in case, and an empty or absent one does not fall back to "auto". Only the
    // presence of an error is checked, not its wording.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--renderer", "opengl"}, {"--renderer=Software"}, {"--renderer="}, {"--renderer"}})
        EXPECT_NE(CommandLine::parse(args).error, "") << testing::PrintToString(args);
}

TEST(CommandLine, EmptyFileOrFolderNameIsRefused) {
    for (const char* name : {"--data-dir", "--user-dir", "--script", "--screenshot-dir"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CommandLine::parse({name, ""}).error,
                  std::string("option '") + name + "' needs a file or folder name, not an empty one");
        // The equals form can carry an empty name too and must not slip through.
        EXPECT_FALSE(CommandLine::parse({std::string(name) + "="}).error.empty());
        // A single character is enough, which shows that the emptiness caused the refusal.
        EXPECT_EQ(CommandLine::parse({name, "x"}).error, "");
    }
}
