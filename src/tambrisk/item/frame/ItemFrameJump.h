/*
 * Holds a target label and the condition for going there. The condition's type and value are kept
 * as read, and for time spans the value is also kept split into two bounds.
 * ItemFrames::isJumpTaken evaluates the condition and ItemFrames::reachJump resolves the label.
 */
#pragma once

#include <cstdint>
#include <string>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// Goes to a label when its condition holds.
class ItemFrameJump : public ItemFrame {
public:
    // These codes come straight from the stream, so their values must not change. ifctNone has no
    // case in isJumpTaken and jumps unconditionally.
    static constexpr int ifctNone = 0;
    static constexpr int ifctBeforeAction = 1;
    static constexpr int ifctNotBeforeAction = 2;
    static constexpr int ifctRandom = 3;
    static constexpr int ifctBeforeDate = 4;
    static constexpr int ifctAfterDate = 5;
    static constexpr int ifctTimeSpan = 6;
    static constexpr int ifctNotTimeSpan = 7;

    using ItemFrame::ItemFrame;
    std::string fJumpTo;
    std::int32_t fCondType = 0;
    // Its meaning follows fCondType: a percentage for ifctRandom, a date for the date types,
    // "begin&end" for the time spans. Change it through setCondition, as a direct write leaves the
    // split bounds stale.
    std::string fCondValue;

    [[nodiscard]] int condType() const override { return fCondType; }
    [[nodiscard]] std::string condValue() const override { return fCondValue; }
    [[nodiscard]] double condTimeSpanBegin() const override;
    [[nodiscard]] double condTimeSpanEnd() const override;
    [[nodiscard]] double condTimeSpanBeginAt(double nowMs) const override;
    [[nodiscard]] double condTimeSpanEndAt(double nowMs) const override;
    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 6; }
    [[nodiscard]] std::string jumpTo() const override { return fJumpTo; }
    [[nodiscard]] bool equals(const ItemFrame& other) const override;
    void assign(const ItemFrame& other) override;
    [[nodiscard]] std::string timeSpanBegin() const { return _timeSpanBegin; }
    [[nodiscard]] std::string timeSpanEnd() const { return _timeSpanEnd; }
    // Sets the condition as reading does, splitting a time span's value at "&".
    void setCondition(std::int32_t type, const std::string& value);

private:
    std::string _timeSpanBegin;
    std::string _timeSpanEnd;
    bool _hasTimeSpanEnd = false;
};

}  // namespace tambrisk::item::frame
