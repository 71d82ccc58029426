#include "tambrisk/item/frame/ItemFrameJump.h"

#include <limits>

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"
#include "tambrisk/item/frame/DateText.h"

namespace tambrisk::item::frame {

namespace {
bool sameMoment(double a, double b) { return a == b || (a != a && b != b); }
}  // namespace

void ItemFrameJump::setCondition(std::int32_t type, const std::string& value) {
    fCondType = type;
    fCondValue = value;
    _timeSpanBegin.clear();
    _timeSpanEnd.clear();
    _hasTimeSpanEnd = false;
    if (type == ifctTimeSpan || type == ifctNotTimeSpan) {
        const std::size_t amp = value.find('&');
        _timeSpanBegin = value.substr(0, amp);
        if (amp != std::string::npos) {
            const std::size_t next = value.find('&', amp + 1);
            _timeSpanEnd = value.substr(amp + 1, next == std::string::npos ? std::string::npos : next - amp - 1);
            _hasTimeSpanEnd = true;
        }
    }
}

double ItemFrameJump::condTimeSpanBeginAt(double nowMs) const { return DateText::parseTimeToday(_timeSpanBegin, nowMs); }

double ItemFrameJump::condTimeSpanEndAt(double nowMs) const {
    if (!_hasTimeSpanEnd) return std::numeric_limits<double>::quiet_NaN();
    return DateText::parseTimeToday(_timeSpanEnd, nowMs);
}

double ItemFrameJump::condTimeSpanBegin() const { return condTimeSpanBeginAt(DateText::now()); }
double ItemFrameJump::condTimeSpanEnd() const { return condTimeSpanEndAt(DateText::now()); }

void ItemFrameJump::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    fJumpTo = general::Module::readStringFromByteArray(bytes);
    if (frameVersion >= 108) {
        const std::int32_t type = bytes.readInt();
        setCondition(type, general::Module::readStringFromByteArray(bytes));
    }
}

bool ItemFrameJump::equals(const ItemFrame& other) const {
    if (!ItemFrame::equals(other) || jumpTo() != other.jumpTo() || condType() != other.condType() ||
        condValue() != other.condValue())
        return false;
    const double now = DateText::now();
    return sameMoment(condTimeSpanBeginAt(now), other.condTimeSpanBeginAt(now)) &&
           sameMoment(condTimeSpanEndAt(now), other.condTimeSpanEndAt(now));
}

void ItemFrameJump::assign(const ItemFrame& other) {
    ItemFrame::assign(other);
    fJumpTo = other.jumpTo();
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
