/*
 * Stores a text, a delay and a set of choices; streams with a frame version below 105 carry the
 * text alone.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tambrisk/item/frame/ItemFrame.h"
#include "tambrisk/item/frame/OptionMenus.h"

namespace tambrisk::item::frame {

// A hold with a text and choices.
class ItemFrameMessage : public ItemFrame {
public:
    // The choices are created here and the pointer is not replaced later, so loadFrom, equals and
    // assign use it without a null test.
    explicit ItemFrameMessage(ItemFrames* owner_) : ItemFrame(owner_), _optionMenus(std::make_shared<OptionMenus>()) {}
    std::string fText;
    std::int32_t fDelay = 0;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 2; }
    [[nodiscard]] std::string text() const override { return fText; }
    [[nodiscard]] int delay() const override { return fDelay; }
    // Hands out the frame's own object, so changes made through it alter this frame.
    [[nodiscard]] std::shared_ptr<OptionMenus> optionMenus() const override { return _optionMenus; }
    [[nodiscard]] bool equals(const ItemFrame& other) const override;
    void assign(const ItemFrame& other) override;

private:
    std::shared_ptr<OptionMenus> _optionMenus;
};

}  // namespace tambrisk::item::frame
