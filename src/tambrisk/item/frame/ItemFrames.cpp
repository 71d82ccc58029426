/*
 * Builds a frame script from its stream and answers the questions that arise while it is played.
 * loadFrom reads the header and then creates each frame by its type code through add, which assign
 * uses as well. The reach functions take the index of the frame just met and return the index to
 * continue from; the same index means that playback is not redirected. Open repeated sections live
 * in the RepeatStacks passed in, not in the list. The clock reading is passed in too, so a jump is
 * judged at one moment.
 */
#include "tambrisk/item/frame/ItemFrames.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/codec/Numbers.h"
#include "platform/core/ByteArray.h"
#include "platform/core/Random.h"
#include "tambrisk/item/frame/ItemFrameBreak.h"
#include "tambrisk/item/frame/ItemFrameExit.h"
#include "tambrisk/item/frame/ItemFrameGenerate.h"
#include "tambrisk/item/frame/ItemFrameGroup.h"
#include "tambrisk/item/frame/ItemFrameImage.h"
#include "tambrisk/item/frame/ItemFrameJump.h"
#include "tambrisk/item/frame/ItemFrameLabel.h"
#include "tambrisk/item/frame/ItemFrameMark.h"
#include "tambrisk/item/frame/ItemFrameMessage.h"
#include "tambrisk/item/frame/ItemFrameOpacity.h"
#include "tambrisk/item/frame/ItemFrameRepeat.h"
#include "tambrisk/item/frame/ItemFrameRepeatPoint.h"
#include "tambrisk/item/frame/ItemFrameSelect.h"

namespace tambrisk::item::frame {

// An index outside the list gives null instead of an error, so a caller can probe past the end.
std::shared_ptr<ItemFrame> ItemFrames::at(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

// Appends a frame with this list as its owner; an unknown code gives null and leaves the list
// unchanged.
std::shared_ptr<ItemFrame> ItemFrames::add(int typeCode) {
    std::shared_ptr<ItemFrame> f;
    switch (typeCode) {
        case FRAMETYPE_IMAGE: f = std::make_shared<ItemFrameImage>(this); break;
        case FRAMETYPE_GENERATE: f = std::make_shared<ItemFrameGenerate>(this); break;
        case FRAMETYPE_MESSAGE: f = std::make_shared<ItemFrameMessage>(this); break;
        case FRAMETYPE_REPEATPOINT: f = std::make_shared<ItemFrameRepeatPoint>(this); break;
        case FRAMETYPE_LABEL: f = std::make_shared<ItemFrameLabel>(this); break;
        case FRAMETYPE_SELECT: f = std::make_shared<ItemFrameSelect>(this); break;
        case FRAMETYPE_JUMP: f = std::make_shared<ItemFrameJump>(this); break;
        case FRAMETYPE_EXIT: f = std::make_shared<ItemFrameExit>(this); break;
        case FRAMETYPE_REPEAT: f = std::make_shared<ItemFrameRepeat>(this); break;
        case FRAMETYPE_MARK: f = std::make_shared<ItemFrameMark>(this); break;
        case FRAMETYPE_BREAK: f = std::make_shared<ItemFrameBreak>(this); break;
        case FRAMETYPE_OPACITY: f = std::make_shared<ItemFrameOpacity>(this); break;
        case FRAMETYPE_GROUP: f = std::make_shared<ItemFrameGroup>(this); break;
        default: return nullptr;
    }
    items.push_back(f);
    return f;
}

void ItemFrames::loadFrom(platform::core::ByteArray& bytes, int containerVersion) {
    const std::int32_t frameVersion = bytes.readInt();
    repeated = bytes.readUnsignedByte() != 0;
    repeatIndex = bytes.readInt();
    repeatCount = bytes.readInt();
    // Older containers lack the two sound fields; they keep their present values and the frame
    // count follows directly.
    if (containerVersion >= 101) {
        se = bytes.readInt();
        seRepeated = bytes.readUnsignedByte() != 0;
    }
    const std::int32_t count = bytes.readInt();
    // Frames are appended to those already held, so the limit covers the sum, taken in 64 bits so
    // that it cannot overflow. A negative count passes and reads no frames.
    if (count > kMaxFrames || static_cast<std::int64_t>(length()) + count > kMaxFrames)
        throw std::runtime_error("frame script is too long");
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t type = bytes.readInt();
        auto f = add(type);
        // A frame's length is not stored, so an unknown one cannot be stepped over. Frames read
        // before the throw stay in the list.
        if (!f) throw std::runtime_error("unknown frame type " + std::to_string(type));
        f->loadFrom(bytes, frameVersion);
    }
}

std::shared_ptr<ItemFrame> ItemFrames::findLabel(const std::string& name) const {
    // The first enabled match wins when names repeat; a disabled label is no jump target.
    for (const auto& f : items)
        if (f->frameType() == FRAMETYPE_LABEL && f->enabled && f->name() == name) return f;
    return nullptr;
}

int ItemFrames::indexOf(const ItemFrame* frame) const {
    // Compares addresses, so an equal copy from another list is not found.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == frame) return static_cast<int>(i);
    return -1;
}

int ItemFrames::getFirstMaterialIndex() const {
    // Disabled image frames count here too; -1 means that the list has no image frame.
    for (const auto& f : items)
        if (f->frameType() == FRAMETYPE_IMAGE) return f->materialIndex();
    return -1;
}

bool ItemFrames::isMaterialUsed(int materialIndex) const {
    for (const auto& f : items)
        if (f->frameType() == FRAMETYPE_IMAGE && f->materialIndex() == materialIndex) return true;
    return false;
}

bool ItemFrames::equals(const ItemFrames& other) const {
    // The scalar fields and the sizes come first, which also keeps the index into other.items
    // within range below.
    if (repeated != other.repeated || repeatCount != other.repeatCount || repeatIndex != other.repeatIndex ||
        se != other.se || seRepeated != other.seRepeated || items.size() != other.items.size())
        return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i]->equals(*other.items[i])) return false;
    return true;
}

void ItemFrames::assign(const ItemFrames& other) {
    // Without this test, self-assignment would clear the very frames it is about to copy.
    if (&other == this) return;
    repeated = other.repeated;
    repeatCount = other.repeatCount;
    repeatIndex = other.repeatIndex;
    se = other.se;
    seRepeated = other.seRepeated;
    items.clear();
    for (const auto& f : other.items)
        if (auto copy = add(f->frameType())) copy->assign(*f);
}

int ItemFrames::skipDisabled(int start, bool wrap) const {
    const int n = length();
    int i = start < 0 ? 0 : start;
    // At most n frames are looked at, so a list with all frames disabled still ends the loop.
    for (int k = 0; k < n; ++k) {
        if (i >= n) {
            // Without wrapping, a result of length() or more means that no enabled frame is left.
            if (!wrap) return i;
            i %= n;
        }
        if (items[static_cast<std::size_t>(i)]->enabled) return i;
        ++i;
    }
    // With wrapping this is reached when no frame is enabled, and the result may then be length()
    // or a disabled frame's index, so the caller has to check it. An empty list returns the start,
    // raised to 0 if negative.
    return i;
}

int ItemFrames::reachRepeatPoint(RepeatStacks& stacks, const ItemFrame& point, int index) {
    auto e = stacks.add(point.name());
    e->index = index;
    // The number of passes is drawn once on entry and kept in the entry, so it does not change
    // between passes.
    e->repeatCount = point.calcRepeatCount();
    e->playCount = 0;
    return index;
}

int ItemFrames::reachRepeat(RepeatStacks& stacks, const ItemFrame& repeat, int index) {
    auto e = stacks.find(repeat.name());
    // A repeat without an open section of its name is passed over.
    if (!e) return index;
    // The pass just finished is counted before the test: with a count of 3, the first two arrivals
    // go back and the third closes the section. A count of 0 or less loops without end.
    ++e->playCount;
    if (e->repeatCount > 0 && e->playCount >= e->repeatCount) {
        stacks.remove(e);
        return index;
    }
    return e->index;
}

int ItemFrames::reachJump(const ItemFrame& jump, int index, double nowMs) const {
    if (!isJumpTaken(jump, nowMs)) return index;
    const auto label = findLabel(jump.jumpTo());
    // A taken jump whose label is missing or disabled falls through to its own index.
    return label ? indexOf(label.get()) : index;
}

std::int32_t ItemFrames::fadeAlpha(std::int32_t from, std::int32_t to, std::int32_t elapsed, std::int32_t length) {
    // Multiplying in double avoids integer overflow and keeps the fraction until the end: from 0
    // to 200, 250 of 1000 gives 50. The length must not be 0.
    return platform::codec::toInt32(from + static_cast<double>(to - from) * elapsed / length);
}

bool ItemFrames::isJumpTaken(const ItemFrame& jump, double nowMs) {
    switch (jump.condType()) {
        case ItemFrameJump::ifctRandom: {
            const int v = jump.getCondValueInt(0);
            // The value is a percentage: 30 jumps when the draw times 100 is below 30. A missing
            // or non-positive number never jumps, and no draw is made for it.
            return v > 0 && platform::core::Random::next() * 100 < v;
        }
        case ItemFrameJump::ifctBeforeDate: {
            const double m = jump.getCondValueTime(-1);
            // The default of -1 marks an unreadable date, which this test rejects along with
            // moments before 1970. The named moment itself still counts as before.
            return m >= 0 && !(nowMs > m);
        }
        case ItemFrameJump::ifctAfterDate: {
            const double m = jump.getCondValueTime(-1);
            // The named moment itself counts as after, so both date conditions hold at that exact
            // millisecond.
            return m >= 0 && !(nowMs < m);
        }
        case ItemFrameJump::ifctTimeSpan:
        case ItemFrameJump::ifctNotTimeSpan: {
            // Both bounds use the day of nowMs. "22:00&06:00" gives b above e, so 23:00 and 05:00
            // are inside and 12:00 is outside.
            const double b = jump.condTimeSpanBeginAt(nowMs);
            const double e = jump.condTimeSpanEndAt(nowMs);
            // NaN compares false: an unknown end makes the span run across midnight.
            const bool inside = b <= e ? (b <= nowMs && nowMs <= e) : (nowMs >= b || nowMs <= e);
            // With both bounds unreadable, inside is false, so ifctTimeSpan does not jump and
            // ifctNotTimeSpan does.
            return jump.condType() == ItemFrameJump::ifctTimeSpan ? inside : !inside;
        }
        default: return true;
    }
}

}  // namespace tambrisk::item::frame
