/*
 * Checks the text format that drives scripted runs: a script is parsed into commands tagged with
 * frame and line numbers, which are then turned into input events or screenshot names for a given
 * frame. Parsing reports trouble through an error string, and a failed parse gives no commands.
 * Loading from a file adds its own checks for size, unreadable paths and folders before the text
 * matters.
 */
#include "RunScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using dolvek::RunScript;
using namespace platform::system;

TEST(RunScript, ParsesEveryCommandAndSkipsComments) {
    std::string error;
    RunScript s = RunScript::parse(
        "# a run\n"
        "\n"
        "at 0 tap 10 20\n"
        "at 1 press 1.5 2   # comment after\n"
        "at 1 move 3 4\n"
        "at 2 release 3 4\n"
        "at 2 move 5 6\n"
        "at 3 key back\n"
        "at 3 key escape\n"
        "at 3 key space\n"
        "at 4 shot title_1\n"
        "at 5 deactivate\n"
        "at 6 hide\n"
        "at 6 show\n"
        "at 7 focus-out\n"
        "at 7 focus-in\n",
        error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(s.commands.size(), 14u);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.lastFrame(), 7);
    EXPECT_TRUE(s.hasShots());
    EXPECT_EQ(s.shotsFor(4), std::vector<std::string>{"title_1"});

    std::vector<platform::system::InputEvent> ev;
    s.eventsFor(0, ev);
    // A tap is a single command but gives two events, down and then up, in the same frame.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<platform::system::PointerDown>(ev[0]));
    EXPECT_TRUE(std::holds_alternative<platform::system::PointerUp>(ev[1]));
    EXPECT_DOUBLE_EQ(std::get<platform::system::PointerDown>(ev[0]).y, 20);
    // The events are appended to the vector, so it is emptied between frames. Frames 6 and 7
    // further down are collected without clearing in between, which gives four events.
    ev.clear();
    s.eventsFor(1, ev);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_TRUE(std::get<platform::system::PointerMove>(ev[1]).pressed);  // between press and release
    ev.clear();
    s.eventsFor(2, ev);
    // The release stands before this move in the same frame, so the pointer already counts as up.
    // The pressed state follows the order of the commands, across frames as well as within one.
    EXPECT_FALSE(std::get<platform::system::PointerMove>(ev[1]).pressed);
    ev.clear();
    s.eventsFor(3, ev);
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(std::get<platform::system::KeyDown>(ev[0]).keyCode, platform::system::KEY_BACK);
    EXPECT_EQ(std::get<platform::system::KeyDown>(ev[1]).keyCode,
              platform::system::KEY_BACK);  // Escape is the Back key
    EXPECT_EQ(std::get<platform::system::KeyDown>(ev[2]).keyCode, platform::system::KEY_SPACE);
    ev.clear();
    s.eventsFor(5, ev);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<platform::system::Deactivate>(ev[0]));
    ev.clear();
    s.eventsFor(6, ev);
    s.eventsFor(7, ev);
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_FALSE(std::get<platform::system::WindowShown>(ev[0]).shown);
    EXPECT_TRUE(std::get<platform::system::WindowShown>(ev[1]).shown);
    EXPECT_FALSE(std::get<platform::system::WindowFocus>(ev[2]).focused);
    EXPECT_TRUE(std::get<platform::system::WindowFocus>(ev[3]).focused);
}

TEST(RunScript, MalformedLinesAreReportedWithTheirNumber) {
    // Near misses are included on purpose: nan is a number to the usual C conversions but not a
    // coordinate, a dot is allowed in a shot name but not at its start, and focus is not accepted
    // as short for focus-out. The second row shows that an empty first line is counted.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap 1 2", "line 1: expected 'at FRAME COMMAND'"},
        {"\nat", "line 2: expected 'at FRAME COMMAND'"},
        {"at -1 tap 1 2", "line 1: bad frame number '-1'"},
        {"at x tap 1 2", "line 1: bad frame number 'x'"},
        {"at 1 tap 1", "line 1: tap takes X Y"},
        {"at 1 tap 1 2 3", "line 1: tap takes X Y"},
        {"at 1 move a 2", "line 1: bad coordinates"},
        {"at 1 press 1 nan", "line 1: bad coordinates"},
        {"at 1 key enter", "line 1: unknown key 'enter'"},
        {"at 1 key", "line 1: key takes back, space or escape"},
        {"at 1 shot", "line 1: shot takes NAME"},
        {"at 1 shot ../x", "line 1: bad shot name '../x' (letters, digits, '_', '-', '.')"},
        {"at 1 shot .hidden", "line 1: bad shot name '.hidden' (letters, digits, '_', '-', '.')"},
        {"at 1 deactivate now", "line 1: deactivate takes nothing"},
        {"at 1 hide 3", "line 1: hide takes nothing"},
        {"at 1 focus-out x", "line 1: focus-out takes nothing"},
        {"at 1 focus", "line 1: unknown command 'focus'"},
        {"at 1 jump", "line 1: unknown command 'jump'"},
        {"at 0 tap 1 2\nat 1 fly", "line 2: unknown command 'fly'"},
    };
    for (const auto& c : cases) {
        std::string error;
        RunScript s = RunScript::parse(c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(s.commands.empty()) << c.text;
    }
    std::string error;
    RunScript::load("/nonexistent/script.txt", error);
    EXPECT_EQ(error, "cannot read /nonexistent/script.txt");
}

TEST(RunScript, SizeAndLinesAreBounded) {
    std::string error;
    // Exactly the permitted number of line breaks passes, and one more is reported under the
    // number of the first line too many.
    std::string lines(RunScript::kMaxLines, '\n');
    RunScript::parse(lines, error);
    EXPECT_EQ(error, "");
    lines += "\n";
    RunScript::parse(lines, error);
    EXPECT_EQ(error, "line 1000001: more than 1000000 lines");

    const auto path = std::filesystem::temp_directory_path() / ("dolvek-script-" + std::to_string(::getpid()));
    // Tests the limit itself and one byte above it. The file is one long comment, so nothing but
    // its size can be refused. The error string still holds the line-limit message at first, so
    // the empty result also shows that a successful load clears it.
    for (const std::size_t size : {RunScript::kMaxBytes, RunScript::kMaxBytes + 1}) {
        std::ofstream(path, std::ios::binary) << std::string(size, '#');
        RunScript::load(path.string(), error);
        EXPECT_EQ(error, size > RunScript::kMaxBytes ? "larger than 16 MiB" : "") << size;
    }
    std::filesystem::remove(path);
    // A device that never ends stops at the bound.
    RunScript::load("/dev/zero", error);
    // Such a device has no length to ask for in advance, so the limit has to hold for the bytes
    // actually read; otherwise the load would not return.
    EXPECT_EQ(error, "larger than 16 MiB");
    RunScript::load(std::filesystem::temp_directory_path().string(), error);
    EXPECT_EQ(error, "cannot read " + std::filesystem::temp_directory_path().string() + ": it is a folder");
}
