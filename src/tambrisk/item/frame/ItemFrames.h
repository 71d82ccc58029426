#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tambrisk/item/frame/ItemFrame.h"
#include "tambrisk/item/frame/RepeatStacks.h"

namespace tambrisk::item::frame {

// One frame script: a loop header and the frames in play order.
class ItemFrames {
public:
    static constexpr int FRAMETYPE_IMAGE = 0;
    static constexpr int FRAMETYPE_GENERATE = 1;
    static constexpr int FRAMETYPE_MESSAGE = 2;
    static constexpr int FRAMETYPE_REPEATPOINT = 3;
    static constexpr int FRAMETYPE_LABEL = 4;
    static constexpr int FRAMETYPE_SELECT = 5;
    static constexpr int FRAMETYPE_JUMP = 6;
    static constexpr int FRAMETYPE_EXIT = 7;
    static constexpr int FRAMETYPE_REPEAT = 8;
    static constexpr int FRAMETYPE_MARK = 9;
    static constexpr int FRAMETYPE_BREAK = 10;
    static constexpr int FRAMETYPE_OPACITY = 11;
    static constexpr int FRAMETYPE_GROUP = 12;

    // Longest script a block may hold; a player steps at most this many frames per update.
    static constexpr std::int32_t kMaxFrames = 100000;

    bool repeated = false;
    std::int32_t repeatCount = 0;
    std::int32_t repeatIndex = 0;
    std::int32_t se = 0;
    bool seRepeated = false;
    std::vector<std::shared_ptr<ItemFrame>> items;

    ItemFrames() = default;
    // Frames point back at their list, so a list is copied only by assign.
    ItemFrames(const ItemFrames&) = delete;
    ItemFrames& operator=(const ItemFrames&) = delete;

    [[nodiscard]] int length() const { return static_cast<int>(items.size()); }
    // The frame at a position, none outside the list.
    [[nodiscard]] std::shared_ptr<ItemFrame> at(int index) const;
    // None, and nothing appended, for an unknown type code.
    std::shared_ptr<ItemFrame> add(int typeCode);
    // Appends the block's frames; the list is not cleared first.
    void loadFrom(platform::core::ByteArray& bytes, int containerVersion);
    [[nodiscard]] std::shared_ptr<ItemFrame> findLabel(const std::string& name) const;
    [[nodiscard]] int indexOf(const ItemFrame* frame) const;
    [[nodiscard]] int getFirstMaterialIndex() const;
    [[nodiscard]] bool isMaterialUsed(int materialIndex) const;
    [[nodiscard]] bool equals(const ItemFrames& other) const;
    void assign(const ItemFrames& other);

    // The first enabled frame at or after start (a start below 0 counts as 0); with wrap the search
    // goes on from the first frame, without it a value of length() or more means none follows.
    // After length() tries the position reached is given as it stands.
    [[nodiscard]] int skipDisabled(int start, bool wrap) const;

    // What reaching a frame of the shared rules does to a running timeline at position index;
    // each gives the position play goes on from (the next step moves past it).
    // A repeat point opens its section (or takes over the open one of its name).
    static int reachRepeatPoint(RepeatStacks& stacks, const ItemFrame& point, int index);
    // A repeat frame closes its section after the drawn passes, else goes back to its point.
    static int reachRepeat(RepeatStacks& stacks, const ItemFrame& repeat, int index);
    // A jump goes to its label when taken and the label exists.
    [[nodiscard]] int reachJump(const ItemFrame& jump, int index, double nowMs) const;
    // The alpha of a linear fade after elapsed of length ms, cut toward zero.
    static std::int32_t fadeAlpha(std::int32_t from, std::int32_t to, std::int32_t elapsed, std::int32_t length);

    // The jump rule's condition: whether a jump frame is taken at the wall-clock moment nowMs.
    static bool isJumpTaken(const ItemFrame& jump, double nowMs);
};

}  // namespace tambrisk::item::frame
