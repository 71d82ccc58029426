#pragma once

// Calendar time: the local date and time now, and date texts. The program uses the system's clock
// and time zone; tests install a ManualWallClock with a fixed moment and UTC offset, so "today at
// 22:00" and the written date texts come out the same on every machine.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

// A moment in local time. month is 1 to 12; weekday is 0 (Sunday) to 6 (Saturday).
struct LocalTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 4;
    int utcOffsetMinutes = 0;  // local time minus UTC
};

class WallClock {
public:
    virtual ~WallClock() = default;

    // Milliseconds since the Unix epoch.
    [[nodiscard]] virtual double nowMs() const = 0;
    // The local date and time of a moment.
    [[nodiscard]] virtual LocalTime toLocal(double epochMs) const = 0;
    // The moment of a local date and time (month 1 to 12); a day past the month's end rolls over
    // into the next month. NaN when the moment cannot be represented.
    [[nodiscard]] virtual double fromLocal(int year, int month, int day, int hour, int minute, int second,
                                           int millisecond) const = 0;

    [[nodiscard]] LocalTime now() const { return toLocal(nowMs()); }

    // Date-text parsing. Accepted forms, white space around the parts free:
    //   date:  "2012/03/26", "2012-03-26" or "03/26/2012"
    //   time:  "22:00", "22:00:30" or "22:00:30.250", after the date and a blank
    //   zone:  "GMT" or "UTC", optionally followed by "+0900", "-05:30" or "+9"; without a zone
    //          the text is local time.
    // Gives milliseconds since the Unix epoch, or nothing for any other text or a field out of
    // range (month 1-12, day 1-31, hour 0-23, minute and second 0-59).
    [[nodiscard]] std::optional<double> parse(std::string_view text) const;

    // The date text of a moment in local time: "Sat Dec 26 16:05:09 GMT+0900 2026".
    [[nodiscard]] std::string dateText(double epochMs) const;
    // The local date of a moment as "2026/12/26", the form parse reads back with a time joined
    // by a blank.
    [[nodiscard]] std::string localDateText(double epochMs) const;

    // The wall clock every part of the program reads.
    static WallClock& current();
    static void install(std::shared_ptr<WallClock> clock);
};

class RealWallClock final : public WallClock {
public:
    [[nodiscard]] double nowMs() const override;
    [[nodiscard]] LocalTime toLocal(double epochMs) const override;
    [[nodiscard]] double fromLocal(int year, int month, int day, int hour, int minute, int second,
                                   int millisecond) const override;
};

// A settable clock in a fixed time zone (no daylight saving).
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(double epochMs = 0, int utcOffsetMinutes = 0) : _now(epochMs), _offset(utcOffsetMinutes) {}
    [[nodiscard]] double nowMs() const override { return _now; }
    [[nodiscard]] LocalTime toLocal(double epochMs) const override;
    [[nodiscard]] double fromLocal(int year, int month, int day, int hour, int minute, int second,
                                   int millisecond) const override;

    void set(double epochMs) { _now = epochMs; }
    void advance(double ms) { _now += ms; }
    void setUtcOffset(int minutes) { _offset = minutes; }
    // Sets the clock to a local date and time in its zone.
    void setLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
        _now = fromLocal(year, month, day, hour, minute, second, millisecond);
    }

private:
    double _now;
    int _offset;
};

// Installs a manual wall clock for the life of a test and puts the previous one back afterwards.
class ScopedManualWallClock {
public:
    explicit ScopedManualWallClock(double epochMs = 0, int utcOffsetMinutes = 0);
    ~ScopedManualWallClock();
    ScopedManualWallClock(const ScopedManualWallClock&) = delete;
    ScopedManualWallClock& operator=(const ScopedManualWallClock&) = delete;
    ManualWallClock& operator*() { return *_clock; }
    ManualWallClock* operator->() { return _clock.get(); }

private:
    std::shared_ptr<ManualWallClock> _clock;
    std::shared_ptr<WallClock> _previous;
};

}  // namespace platform::core
