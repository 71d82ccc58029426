#pragma once

#include <memory>
#include <string>

namespace platform::core {
class ByteArray;
}

namespace tambrisk::item::frame {

class ItemFrames;
class OptionMenus;
class GenerateSetting;

// One frame of a frame script and the wide base of the frame classes: every property of every
// frame type is a getter here with a neutral default, so players read any frame without testing
// its class.
class ItemFrame {
public:
    // The list that created the frame; not owned.
    ItemFrames* owner = nullptr;
    bool enabled = false;

    explicit ItemFrame(ItemFrames* owner_) : owner(owner_) {}
    virtual ~ItemFrame() = default;
    ItemFrame(const ItemFrame&) = delete;
    ItemFrame& operator=(const ItemFrame&) = delete;

    virtual void loadFrom(platform::core::ByteArray& bytes, int frameVersion);
    [[nodiscard]] virtual int frameType() const { return -1; }
    [[nodiscard]] virtual int materialIndex() const { return 0; }
    [[nodiscard]] virtual bool hFlip() const { return false; }
    [[nodiscard]] virtual int delay() const { return 0; }
    [[nodiscard]] virtual std::shared_ptr<GenerateSetting> setting() const { return nullptr; }
    [[nodiscard]] virtual std::string text() const { return {}; }
    [[nodiscard]] virtual std::shared_ptr<OptionMenus> optionMenus() const { return nullptr; }
    [[nodiscard]] virtual std::string name() const { return {}; }
    [[nodiscard]] virtual int repeatCount() const { return 0; }
    [[nodiscard]] virtual int repeatCountMax() const { return 0; }
    [[nodiscard]] virtual std::string jumpTo() const { return {}; }
    [[nodiscard]] virtual int markType() const { return 0; }
    [[nodiscard]] virtual int calcRepeatCount() const { return 0; }
    [[nodiscard]] virtual int condType() const { return 0; }
    [[nodiscard]] virtual std::string condValue() const { return {}; }
    // condValue's leading decimal integer; the default when it holds none.
    [[nodiscard]] virtual int getCondValueInt(int def) const;
    // The moment condValue names in Japan time, ms since the epoch; the default when unreadable.
    [[nodiscard]] virtual double getCondValueTime(double def) const;
    // Today's moments of the time-span bounds (wall clock); NaN when they cannot be computed.
    [[nodiscard]] virtual double condTimeSpanBegin() const { return 0; }
    [[nodiscard]] virtual double condTimeSpanEnd() const { return 0; }
    // The same for the day of the given wall-clock moment, so a player compares with one reading.
    [[nodiscard]] virtual double condTimeSpanBeginAt(double /*nowMs*/) const { return 0; }
    [[nodiscard]] virtual double condTimeSpanEndAt(double /*nowMs*/) const { return 0; }
    [[nodiscard]] virtual int opacity() const { return 0; }
    [[nodiscard]] virtual int opacityDelay() const { return 0; }
    [[nodiscard]] virtual std::string group() const { return {}; }
    [[nodiscard]] virtual std::string objName() const { return {}; }
    virtual void setObjName(const std::string& /*v*/) {}
    [[nodiscard]] virtual bool stopped() const { return false; }
    virtual void setStopped(bool /*v*/) {}
    [[nodiscard]] virtual bool equals(const ItemFrame& other) const;
    virtual void assign(const ItemFrame& other);
};

}  // namespace tambrisk::item::frame
