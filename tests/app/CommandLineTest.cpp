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
        if (!c.ok) continue;
        EXPECT_EQ(cl.help, c.help);
        EXPECT_EQ(cl.version, c.version);
        EXPECT_EQ(cl.headless, c.headless);
        EXPECT_EQ(cl.launchParams.size(), c.params);
    }
}

TEST(CommandLine, LaunchParameterKeepsEqualsInValue) {
    auto cl = CommandLine::parse({"--user-dir=/tmp/u", "game=a=b"});
    ASSERT_TRUE(cl.error.empty());
    EXPECT_EQ(*cl.userDir, "/tmp/u");
    ASSERT_EQ(cl.launchParams.size(), 1u);
    EXPECT_EQ(cl.launchParams[0].first, "game");
    EXPECT_EQ(cl.launchParams[0].second, "a=b");
}
