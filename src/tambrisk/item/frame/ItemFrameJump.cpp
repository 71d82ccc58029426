/*
 * Reads, compares and copies jump frames and turns time-span conditions into moments. setCondition
 * splits the value into two time-of-day texts, and the bound getters join each with the local date
 * of a given moment when asked, so the same frame gives new moments on another day. A bound that
 * cannot be read becomes NaN, which ItemFrames::isJumpTaken relies on.
 */
#include "tambrisk/item/frame/ItemFrameJump.h"

#include <limits>

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"
#include "platform/core/WallClock.h"

namespace tambrisk::item::frame {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// NaN differs from itself, so a != a detects it; two unreadable bounds count as the same.
bool sameMoment(double a, double b) { return a == b || (a != a && b != b); }

// Today's local date of the moment, a blank and the time of day; NaN when that is no moment.
double todayAt(const std::string& timeOfDay, double nowMs) {
    const std::size_t first = timeOfDay.find_first_not_of(" \t");
    // An absent bound is no moment (the date alone would read as midnight).
    if (first == std::string::npos) return kNaN;
    const auto& clock = platform::core::WallClock::current();
    return clock.parse(clock.localDateText(nowMs) + " " + timeOfDay).value_or(kNaN);
}
}  // namespace

void ItemFrameJump::setCondition(std::int32_t type, const std::string& value) {
    fCondType = type;
    fCondValue = value;
    // The old bounds go first, so a frame changed from a time span to another type keeps none of
    // them.
    _timeSpanBegin.clear();
    _timeSpanEnd.clear();
    _hasTimeSpanEnd = false;
    if (type == ifctTimeSpan || type == ifctNotTimeSpan) {
        // "22:00&06:00" gives amp 5 and the bounds "22:00" and "06:00". Without "&" the whole
        // value is the begin and the end stays absent; text from a second "&" on is dropped.
        const std::size_t amp = value.find('&');
        _timeSpanBegin = value.substr(0, amp);
        if (amp != std::string::npos) {
            const std::size_t next = value.find('&', amp + 1);
            _timeSpanEnd = value.substr(amp + 1, next == std::string::npos ? std::string::npos : next - amp - 1);
            _hasTimeSpanEnd = true;
        }
    }
}

double ItemFrameJump::condTimeSpanBeginAt(double nowMs) const { return todayAt(_timeSpanBegin, nowMs); }

double ItemFrameJump::condTimeSpanEndAt(double nowMs) const {
    if (!_hasTimeSpanEnd) return kNaN;
    return todayAt(_timeSpanEnd, nowMs);
}

double ItemFrameJump::condTimeSpanBegin() const {
    return condTimeSpanBeginAt(platform::core::WallClock::current().nowMs());
}
double ItemFrameJump::condTimeSpanEnd() const {
    return condTimeSpanEndAt(platform::core::WallClock::current().nowMs());
}

void ItemFrameJump::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    fJumpTo = general::Module::readStringFromByteArray(bytes);
    // Older streams end the body after the label; reading a condition there would consume the next
    // frame's bytes.
    if (frameVersion >= 108) {
        // The type needs its own statement, since C++ does not fix the order in which call
        // arguments are evaluated.
        const std::int32_t type = bytes.readInt();
        setCondition(type, general::Module::readStringFromByteArray(bytes));
    }
}

bool ItemFrameJump::equals(const ItemFrame& other) const {
    if (!ItemFrame::equals(other) || jumpTo() != other.jumpTo() || condType() != other.condType() ||
        condValue() != other.condValue())
        return false;
    // One clock reading serves both frames, so midnight falling between two readings cannot make
    // equal spans differ.
    const double now = platform::core::WallClock::current().nowMs();
    return sameMoment(condTimeSpanBeginAt(now), other.condTimeSpanBeginAt(now)) &&
           sameMoment(condTimeSpanEndAt(now), other.condTimeSpanEndAt(now));
}

void ItemFrameJump::assign(const ItemFrame& other) {
    ItemFrame::assign(other);
    fJumpTo = other.jumpTo();
    // Another jump's split bounds are copied as they are, since its public fields may have been
    // set without setCondition.
    if (auto* j = dynamic_cast<const ItemFrameJump*>(&other)) {
        fCondType = j->fCondType;
        fCondValue = j->fCondValue;
        _timeSpanBegin = j->_timeSpanBegin;
        _timeSpanEnd = j->_timeSpanEnd;
        _hasTimeSpanEnd = j->_hasTimeSpanEnd;
    } else {
        setCondition(other.condType(), other.condValue());
    }
}

}  // namespace tambrisk::item::frame
