/*
 * Converts between milliseconds since the Unix epoch and calendar fields, and reads and writes
 * date texts. parse(), dateText() and localDateText() hold the text rules and call the virtual
 * toLocal() and fromLocal() of the clock they run on. The real clock answers through the C library
 * and the system's zone, the manual one through the day arithmetic below and a fixed offset. The
 * clock in use sits in one shared slot, which install() changes and the scoped clock restores.
 */
#include "platform/core/WallClock.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace platform::core {

namespace {

constexpr double kMsPerDay = 86400000.0;
// Dates lie within 100 000 000 days either side of the epoch; a moment outside counts as the epoch.
constexpr double kMaxMs = 8.64e15;

// Built on first use, so code in other static initialisers finds a clock too. It is never null,
// since install() replaces a null with a real clock.
std::shared_ptr<WallClock>& slot() {
    static std::shared_ptr<WallClock> clock = std::make_shared<RealWallClock>();
    return clock;
}

// Days since 1970-01-01 of a proleptic Gregorian date; days past a month's end roll over.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from 1 March, which puts the leap day last, so January and February belong
    // to the year before. 1970-01-01 becomes year 1969 with era 4, yoe 369 and doy 306, giving
    // 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Integer division truncates toward zero, so a negative year is first lowered by 399 to round
    // down: year -1 lies in era -1 with yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil(). Day 0 gives era 4, yoe 369, doy 306 and mp 10, which is January;
// a month of 1 or 2 then adds back the year that the count from March took off.
void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The UTC moment of a date and time, with the month brought into 1 to 12 first.
double utcMs(int year, int month, int day, int hour, int minute, int second, int ms) {
    std::int64_t y = year;
    std::int64_t m0 = month - 1;
    // Rounds down for negative months as well: month 0 has m0 -1 and becomes December of the year
    // before, while month 13 becomes January of the year after.
    y += m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
    m0 = ((m0 % 12) + 12) % 12;
    const auto days = static_cast<double>(daysFromCivil(y, static_cast<int>(m0 + 1), day));
    return days * kMsPerDay + hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms;
}

LocalTime fromUtcFields(double localMs, int offsetMinutes) {
    LocalTime t;
    // Floor keeps the time of day positive before 1970: -1 ms is day -1 with 86399999 ms, or
    // 23:59:59.999 on 31 December 1969.
    const double days = std::floor(localMs / kMsPerDay);
    const auto msOfDay = static_cast<std::int64_t>(localMs - days * kMsPerDay);
    const auto d = static_cast<std::int64_t>(days);
    civilFromDays(d, t.year, t.month, t.day);
    t.hour = static_cast<int>(msOfDay / 3600000);
    t.minute = static_cast<int>(msOfDay / 60000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    // Day 0 was a Thursday, hence the 4. Adding 7 turns a negative remainder back: day -5 gives
    // -1, then 6, a Saturday.
    t.weekday = static_cast<int>(((d + 4) % 7 + 7) % 7);
    t.utcOffsetMinutes = offsetMinutes;
    return t;
}

// Both toLocal() methods pass through here before casting the double to an integer type, which is
// undefined for NaN or a value out of range.
double sane(double ms) { return std::isfinite(ms) && std::fabs(ms) <= kMaxMs ? ms : 0; }

// ---------------------------------------------------------------- parsing

class Cursor {
public:
    explicit Cursor(std::string_view t) : _t(t) {}
    bool end() const { return _i >= _t.size(); }
    char peek() const { return end() ? '\0' : _t[_i]; }
    void skipSpace() {
        while (!end() && (peek() == ' ' || peek() == '\t')) ++_i;
    }
    bool eat(char c) {
        if (peek() != c) return false;
        ++_i;
        return true;
    }
    // Case-insensitive word.
    bool eatWord(std::string_view w) {
        // w must be in capitals, as only the letters of the text are raised. The position moves on
        // a full match only, so another word can be tried after a miss.
        if (_t.size() - _i < w.size()) return false;
        for (std::size_t k = 0; k < w.size(); ++k) {
            char c = _t[_i + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != w[k]) return false;
        }
        _i += w.size();
        return true;
    }
    // A run of minDigits to maxDigits decimal digits; -1 when there is none.
    int number(std::size_t minDigits, std::size_t maxDigits) {
        std::size_t n = 0;
        int v = 0;
        while (n < maxDigits && !end() && peek() >= '0' && peek() <= '9') {
            v = v * 10 + (peek() - '0');
            ++_i;
            ++n;
        }
        if (n < minDigits) return -1;
        // A longer run fails instead of being split, so "20120" is no four-digit year. Digits stay
        // consumed on -1; a caller that wants another try has to reset().
        if (n == maxDigits && !end() && peek() >= '0' && peek() <= '9') return -1;
        return v;
    }
    std::size_t pos() const { return _i; }
    void reset(std::size_t p) { _i = p; }

private:
    std::string_view _t;
    std::size_t _i = 0;
};

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    bool hasZone = false;
    int offsetMinutes = 0;
};

// The year-first form is tried first: on "03/26/2012" it gets -1 after two digits, and the cursor
// goes back for the month-first form. The two separators must match, so "2012/03-26" is refused.
bool parseDate(Cursor& c, Fields& f) {
    const std::size_t start = c.pos();
    // year first: 2012/03/26 or 2012-03-26
    int a = c.number(4, 4);
    if (a >= 0 && (c.peek() == '/' || c.peek() == '-')) {
        const char sep = c.peek();
        c.eat(sep);
        f.year = a;
        f.month = c.number(1, 2);
        if (f.month < 0 || !c.eat(sep)) return false;
        f.day = c.number(1, 2);
        return f.day >= 0;
    }
    c.reset(start);
    // month first: 03/26/2012
    f.month = c.number(1, 2);
    if (f.month < 0 || !c.eat('/')) return false;
    f.day = c.number(1, 2);
    if (f.day < 0 || !c.eat('/')) return false;
    f.year = c.number(4, 4);
    return f.year >= 0;
}

bool parseTime(Cursor& c, Fields& f) {
    f.hour = c.number(1, 2);
    if (f.hour < 0 || !c.eat(':')) return false;
    f.minute = c.number(2, 2);
    if (f.minute < 0) return false;
    if (c.eat(':')) {
        f.second = c.number(2, 2);
        if (f.second < 0) return false;
        if (c.eat('.')) {
            const std::size_t p = c.pos();
            int frac = c.number(1, 3);
            if (frac < 0) return false;
            // Scales by the digits read: ".5" is 500 ms, ".25" is 250 ms and ".250" stays 250.
            for (std::size_t n = c.pos() - p; n < 3; ++n) frac *= 10;
            f.ms = frac;
        }
    }
    return true;
}

bool parseZone(Cursor& c, Fields& f) {
    if (!c.eatWord("GMT") && !c.eatWord("UTC")) return false;
    f.hasZone = true;
    const char sign = c.peek();
    if (sign != '+' && sign != '-') return true;
    c.eat(sign);
    const std::size_t p = c.pos();
    int hours = c.number(1, 4);
    if (hours < 0) return false;
    int minutes = 0;
    // The number of digits read, not the value, tells "+0900" from "+9". 0900 splits into 9 hours
    // and 0 minutes; three digits are refused.
    if (c.pos() - p > 2) {  // "0900"
        if (c.pos() - p != 4) return false;
        minutes = hours % 100;
        hours /= 100;
    } else if (c.eat(':')) {
        minutes = c.number(2, 2);
        if (minutes < 0) return false;
    }
    if (hours > 23 || minutes > 59) return false;
    f.offsetMinutes = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- WallClock

WallClock& WallClock::current() { return *slot(); }

// A reference from current() does not keep its clock alive, so do not hold one across an
// install().
void WallClock::install(std::shared_ptr<WallClock> clock) {
    slot() = clock ? std::move(clock) : std::make_shared<RealWallClock>();
}

std::optional<double> WallClock::parse(std::string_view text) const {
    Cursor c(text);
    Fields f;
    c.skipSpace();
    if (!parseDate(c, f)) return std::nullopt;
    c.skipSpace();
    // After the date, a digit starts a time and anything else has to be a zone. Without a time its
    // fields stay 0, which is midnight.
    if (!c.end() && c.peek() >= '0' && c.peek() <= '9' && !parseTime(c, f)) return std::nullopt;
    c.skipSpace();
    if (!c.end() && !parseZone(c, f)) return std::nullopt;
    c.skipSpace();
    if (!c.end()) return std::nullopt;
    // Day 31 passes for every month and rolls over in the conversion: "2012/02/31" is 2 March.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59 || f.second > 59) {
        return std::nullopt;
    }
    double ms;
    if (f.hasZone) {
        // The offset is local time minus UTC, so it is taken off: 22:00 at +0900 is 13:00 UTC.
        ms = utcMs(f.year, f.month, f.day, f.hour, f.minute, f.second, f.ms) - f.offsetMinutes * 60000.0;
    } else {
        ms = fromLocal(f.year, f.month, f.day, f.hour, f.minute, f.second, f.ms);
    }
    if (!std::isfinite(ms)) return std::nullopt;
    return ms;
}

std::string WallClock::dateText(double epochMs) const {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const LocalTime t = toLocal(epochMs);
    // The sign is written apart from the size, as -30 / 60 is 0 and would lose it: an offset of
    // -30 gives "GMT-0030".
    const int off = std::abs(t.utcOffsetMinutes);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %d", days[t.weekday], months[t.month - 1],
                  t.day, t.hour, t.minute, t.second, t.utcOffsetMinutes < 0 ? '-' : '+', off / 60, off % 60, t.year);
    return buf;
}

std::string WallClock::localDateText(double epochMs) const {
    const LocalTime t = toLocal(epochMs);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.year, t.month, t.day);
    return buf;
}

// ---------------------------------------------------------------- RealWallClock

double RealWallClock::nowMs() const {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

LocalTime RealWallClock::toLocal(double epochMs) const {
    epochMs = sane(epochMs);
    // Floor, so that -500 ms is second -1 plus 500 ms; truncating would give second 0 and a
    // negative millisecond.
    const double seconds = std::floor(epochMs / 1000.0);
    const auto secs = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (localtime_r(&secs, &tm) == nullptr) return fromUtcFields(epochMs, 0);
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = static_cast<int>(epochMs - seconds * 1000.0);
    t.weekday = tm.tm_wday;
    t.utcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
    return t;
}

double RealWallClock::fromLocal(int year, int month, int day, int hour, int minute, int second, int millisecond) const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out whether daylight saving applies on that date. mktime also normalises
    // the fields, which is how a day past the month's end rolls over.
    tm.tm_isdst = -1;
    const std::time_t secs = std::mktime(&tm);
    if (secs == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_sec == 59)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return static_cast<double>(secs) * 1000.0 + millisecond;
}

// ---------------------------------------------------------------- ManualWallClock

LocalTime ManualWallClock::toLocal(double epochMs) const {
    return fromUtcFields(sane(epochMs) + _offset * 60000.0, _offset);
}

double ManualWallClock::fromLocal(int year, int month, int day, int hour, int minute, int second,
                                  int millisecond) const {
    return utcMs(year, month, day, hour, minute, second, millisecond) - _offset * 60000.0;
}

// The slot is copied into _previous before install() replaces it. Scopes nest as long as they end
// in the reverse order of their start.
ScopedManualWallClock::ScopedManualWallClock(double epochMs, int utcOffsetMinutes)
    : _clock(std::make_shared<ManualWallClock>(epochMs, utcOffsetMinutes)),
      _previous(std::shared_ptr<WallClock>(slot())) {
    WallClock::install(_clock);
}

ScopedManualWallClock::~ScopedManualWallClock() { WallClock::install(_previous); }

}  // namespace platform::core
