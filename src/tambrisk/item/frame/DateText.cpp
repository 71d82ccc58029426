/*
 * Turns date texts into milliseconds since 1970 UTC, with NaN for text it cannot read. parse moves
 * a Cursor over the text once, then takes one of two ways: a text with a zone is computed by
 * daysFromCivil, one without is local time through mktime. parseTimeToday puts the local date of a
 * given moment before a time of day and hands the result to parse. now answers from a replaceable
 * source, or from the system clock when none is set.
 */
#include "tambrisk/item/frame/DateText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <limits>

namespace tambrisk::item::frame {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Cursor {
    const std::string& s;
    std::size_t i = 0;
    void blanks() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    // Stops after maxDigits even if more digits follow, which then fail the caller's next check;
    // false means no digit was found.
    bool number(int maxDigits, int& out) {
        int n = 0, k = 0;
        while (i < s.size() && k < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
            n = n * 10 + (s[i++] - '0');
            ++k;
        }
        out = n;
        return k > 0;
    }
    bool take(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Matches regardless of the text's case, but w itself must be upper case; on a mismatch the
    // position does not move.
    bool takeWord(const char* w) {
        std::size_t j = 0;
        while (w[j] && i + j < s.size() && std::toupper(static_cast<unsigned char>(s[i + j])) == w[j]) ++j;
        if (w[j]) return false;
        i += j;
        return true;
    }
};

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day last. For 1970-01-01 the year becomes 1969, era
    // 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 to round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

namespace {
std::function<double()>& nowSource() {
    static std::function<double()> source;
    return source;
}
}  // namespace

double DateText::now() {
    if (const auto& s = nowSource()) return s();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void DateText::setNowSource(std::function<double()> source) { nowSource() = std::move(source); }

double DateText::parse(const std::string& text) {
    Cursor c{text};
    c.blanks();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (!c.number(4, y)) return kNaN;
    const char sep = c.i < text.size() ? text[c.i] : '\0';
    if (sep != '/' && sep != '-') return kNaN;
    ++c.i;
    if (!c.number(2, mo) || !c.take(sep) || !c.number(2, d)) return kNaN;
    // The day is not checked against its month; 2023/02/31 rolls over to March 3 on both ways
    // below.
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return kNaN;
    c.blanks();
    if (c.i < text.size() && std::isdigit(static_cast<unsigned char>(text[c.i]))) {
        if (!c.number(2, h) || !c.take(':') || !c.number(2, mi)) return kNaN;
        // Seconds are optional, but a colon after the minutes must be followed by a digit.
        if (c.take(':') && !c.number(2, se)) return kNaN;
        // Hour 24 and second 60 pass and carry over, so 24:00 is 0:00 of the next day.
        if (h > 24 || mi > 59 || se > 60) return kNaN;
    }
    c.blanks();
    bool zoned = false;
    int offsetMin = 0;
    if (c.takeWord("GMT") || c.takeWord("UTC")) {
        zoned = true;
        if (c.i < text.size() && (text[c.i] == '+' || text[c.i] == '-')) {
            const int sign = text[c.i++] == '-' ? -1 : 1;
            int hhmm = 0;
            if (!c.number(4, hhmm)) return kNaN;
            // Splits the digits into hours and minutes: +0900 gives 9 * 60 + 0 = 540, subtracted
            // below to reach UTC.
            offsetMin = sign * ((hhmm / 100) * 60 + hhmm % 100);
        }
    } else if (c.takeWord("Z")) {
        zoned = true;
    }
    c.blanks();
    if (c.i != text.size()) return kNaN;
    if (zoned) {
        const std::int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
        const std::int64_t secs = days * 86400 + h * 3600 + mi * 60 + se - offsetMin * 60;
        return static_cast<double>(secs) * 1000.0;
    }
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    // A negative value lets mktime decide whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return kNaN;
    return static_cast<double>(t) * 1000.0;
}

double DateText::parseTimeToday(const std::string& timeOfDay, double nowMs) {
    if (!std::isfinite(nowMs)) return kNaN;
    // floor rather than truncation keeps moments before 1970 in their own second.
    const std::time_t t = static_cast<std::time_t>(std::floor(nowMs / 1000.0));
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return kNaN;
    char date[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    // The bound must be a time of day; an absent one or a full date is not a bound.
    std::size_t first = 0;
    while (first < timeOfDay.size() && std::isspace(static_cast<unsigned char>(timeOfDay[first]))) ++first;
    if (first >= timeOfDay.size() || !std::isdigit(static_cast<unsigned char>(timeOfDay[first]))) return kNaN;
    for (char ch : timeOfDay)
        if (ch == '/' || ch == '-') return kNaN;
    // The date ends in a blank, so "12:30" becomes a text like "2024/05/06 12:30".
    return parse(date + timeOfDay);
}

}  // namespace tambrisk::item::frame
