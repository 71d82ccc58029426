/*
 * Holds an object name and a stopped flag, filled by loadFrom or assign and changeable afterwards
 * through the setters.
 */
#pragma once

#include <string>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// Starts, or with its stopped flag stops, the object animation of its name.
class ItemFrameGenerate : public ItemFrame {
public:
    using ItemFrame::ItemFrame;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 1; }
    [[nodiscard]] std::string objName() const override { return _objName; }
    // The base setter ignores its argument; this override lets a caller rename the object through
    // an ItemFrame reference without a cast.
    void setObjName(const std::string& v) override { _objName = v; }
    [[nodiscard]] bool stopped() const override { return _stopped; }
    void setStopped(bool v) override { _stopped = v; }
    [[nodiscard]] bool equals(const ItemFrame& other) const override;
    void assign(const ItemFrame& other) override;

private:
    std::string _objName;
    bool _stopped = false;
};

}  // namespace tambrisk::item::frame
