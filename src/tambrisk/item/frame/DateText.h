#pragma once

#include <functional>
#include <string>

namespace tambrisk::item::frame {

// Date and time texts of jump conditions. Accepted: "YYYY/MM/DD" or "YYYY-MM-DD", optionally
// followed by "hh:mm" or "hh:mm:ss", optionally followed by a zone "GMT+hhmm", "GMT-hhmm", "UTC"
// or "Z"; without a zone the text is local time. Results are ms since the Unix epoch, NaN when
// the text is not of that form.
class DateText {
public:
    static double parse(const std::string& text);
    // Today's local date (of the given moment) joined by a blank with a time-of-day text.
    static double parseTimeToday(const std::string& timeOfDay, double nowMs);

    // The wall clock that jump conditions compare with, ms since the epoch; tests set their own.
    static double now();
    static void setNowSource(std::function<double()> source);
};

}  // namespace tambrisk::item::frame
