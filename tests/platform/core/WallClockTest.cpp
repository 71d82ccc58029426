/*
 * Checks conversion between epoch milliseconds, local date fields and date texts. Manual clocks
 * carry a fixed offset from UTC in minutes, so the expected values do not depend on the zone of
 * the machine. Scoped clocks replace the current one and put it back at the end of their scope.
 * Parsing gives an empty result for text it does not accept, and text without a zone is read as
 * local time of the clock that parses it.
 */
#include "platform/core/WallClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::core;

namespace {

constexpr double kSat20261226_075053Z = 1798271453000.0;
constexpr int kJapan = 9 * 60;

}  // namespace

TEST(WallClockTest, LocalFieldsOfAManualClock) {
    ScopedManualWallClock clock(kSat20261226_075053Z + 123, kJapan);
    const LocalTime t = WallClock::current().now();
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 26);
    // 07:50:53 UTC plus nine hours is 16:50:53 on the same day.
    EXPECT_EQ(t.hour, 16);
    EXPECT_EQ(t.minute, 50);
    EXPECT_EQ(t.second, 53);
    EXPECT_EQ(t.millisecond, 123);
    // Weekdays count from Sunday as 0, so Saturday is 6.
    EXPECT_EQ(t.weekday, 6);
    EXPECT_EQ(t.utcOffsetMinutes, kJapan);

    // Eight hours later it is past midnight in Japan: next day, Sunday.
    clock->advance(8 * 3600000.0);
    const LocalTime next = WallClock::current().now();
    EXPECT_EQ(next.day, 27);
    EXPECT_EQ(next.hour, 0);
    EXPECT_EQ(next.weekday, 0);

    // Before the epoch the fields still come out right.
    const LocalTime before = ManualWallClock(-1000).toLocal(-1000);
    EXPECT_EQ(before.year, 1969);
    EXPECT_EQ(before.month, 12);
    EXPECT_EQ(before.day, 31);
    // One second before 1970 is second 59 of the last minute of 1969. The division has to round
    // down; rounding toward zero would give a negative second.
    EXPECT_EQ(before.second, 59);
    EXPECT_EQ(before.weekday, 3);
}

TEST(WallClockTest, DateTexts) {
    const ManualWallClock japan(0, kJapan);
    // The offset in the text is the clock's own, as hours and minutes: 540 becomes +0900.
    EXPECT_EQ(japan.dateText(kSat20261226_075053Z), "Sat Dec 26 16:50:53 GMT+0900 2026");
    EXPECT_EQ(japan.localDateText(kSat20261226_075053Z), "2026/12/26");
    // A negative offset with a half hour: the sign applies to both parts, so -330 becomes -0530.
    // The instant is 00:05 UTC on 6 March, which falls on the evening of the 5th here.
    const ManualWallClock india(0, -(5 * 60 + 30));
    EXPECT_EQ(india.dateText(1330992300000.0), "Mon Mar 5 18:35:00 GMT-0530 2012");
    // This form pads month and day to two digits, while dateText writes the day as a bare 5.
    EXPECT_EQ(india.localDateText(1330992300000.0), "2012/03/05");
}

TEST(WallClockTest, ParsesTheAcceptedForms) {
    const ManualWallClock japan(0, kJapan);
    // The forms of 10:00 without a zone, or with GMT+0900, all mean 01:00 UTC. A bare GMT or utc
    // means offset 0, nine hours later (1332756000000), and UTC-05:30 means 15:30 UTC.
    const struct {
        const char* text;
        double ms;
    } cases[] = {
        {"2012/03/26 10:00 GMT+0900", 1332723600000.0},
        {"2012/03/26 10:00:00 GMT+0900", 1332723600000.0},
        {"2012/03/26 10:00:00", 1332723600000.0},  // local time
        {"2012-03-26 10:00", 1332723600000.0},
        {"03/26/2012 10:00", 1332723600000.0},
        {"  2012/03/26   10:00  ", 1332723600000.0},
        {"2012/03/26 10:00:00.5", 1332723600500.0},
        {"2012/3/6 9:05", 1330992300000.0},
        {"2012/03/26", 1332687600000.0},  // local midnight
        {"2012/03/26 10:00 GMT", 1332756000000.0},
        {"2012/03/26 10:00 utc", 1332756000000.0},
        {"2012/03/26 10:00 UTC-05:30", 1332775800000.0},
        {"2012/03/26 19:00 GMT+9", 1332756000000.0},
        {"2013/02/29 09:00", 1362096000000.0},  // rolls over into March
        {"2000/02/29 21:00", 951825600000.0},
    };
    for (const auto& c : cases) {
        const auto ms = japan.parse(c.text);
        ASSERT_TRUE(ms) << c.text;
        EXPECT_EQ(*ms, c.ms) << c.text;
    }
}

TEST(WallClockTest, RejectsOtherTexts) {
    const ManualWallClock japan(0, kJapan);
    // Fields outside their range, mixed separators, years of two or five digits, an hour without
    // minutes, unknown zones and trailing text are refused. Day 32 fails here, although 29
    // February 2013 is accepted above and rolls over.
    for (const char* bad : {"", "abc", " GMT+0900", "22:00", "2012/13/01", "2012/00/10", "2012/03/32", "2012/03/00",
                            "2012/03/26 24:00", "2012/03/26 10:60", "2012/03/26 10:00:60", "2012/03/26 10",
                            "2012/03/26 10:00 JST", "2012/03/26 10:00 GMT+0900 x", "2012/03/26 10:00 GMT+2400",
                            "12/03/26", "2012/03-26", "20120/03/26", "2012/03/26 10:00 GMT+09000"}) {
        EXPECT_FALSE(japan.parse(bad)) << bad;
    }
}

TEST(WallClockTest, TimeSpanBoundIsTodayInLocalTime) {
    ScopedManualWallClock clock(0, kJapan);
    // 23:30 is local time in the clock's zone, so "today" below is the local date, 26 December.
    clock->setLocal(2026, 12, 26, 23, 30);
    const WallClock& wall = WallClock::current();
    const std::string today = wall.localDateText(wall.nowMs());
    const auto begin = wall.parse(today + " 22:00");
    const auto end = wall.parse(today + " 02:00");
    ASSERT_TRUE(begin && end);
    EXPECT_EQ(wall.toLocal(*begin).hour, 22);
    // An end of 02:00 joined to today's date is early this morning, so it lies before the begin.
    // Code that handles spans over midnight has to allow for that.
    EXPECT_EQ(wall.toLocal(*end).day, 26);
    // From 22:00 to 23:30 is 90 minutes.
    EXPECT_EQ(wall.nowMs() - *begin, 90 * 60000.0);
    EXPECT_EQ(wall.toLocal(*wall.parse(today + " ")).hour, 0);  // no time: midnight
    EXPECT_FALSE(wall.parse(today + " x"));
}

TEST(WallClockTest, RealClockAgreesWithItself) {
    RealWallClock real;
    const double now = real.nowMs();
    // 1.6e12 ms lies in September 2020, a lower bound that also catches a clock counting in
    // seconds.
    EXPECT_GT(now, 1.6e12);
    const LocalTime t = real.toLocal(now);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    // The fields hold whole milliseconds while nowMs() may carry a fraction, so the round trip
    // gives the rounded-down time.
    EXPECT_EQ(real.fromLocal(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond), std::floor(now));
    // The zone is given in the text, so the result is 0 whatever zone the machine is set to.
    EXPECT_EQ(real.parse("1970/01/01 00:00 GMT"), 0.0);
    EXPECT_EQ(real.parse(real.localDateText(now) + " 00:00"), real.fromLocal(t.year, t.month, t.day, 0, 0, 0, 0));
}

TEST(WallClockTest, ScopedClockPutsThePreviousBack) {
    WallClock* before = &WallClock::current();
    {
        ScopedManualWallClock clock(42);
        EXPECT_EQ(WallClock::current().nowMs(), 42);
    }
    EXPECT_EQ(&WallClock::current(), before);
}
