/*
 * Holds one choice as plain values, so copying and comparing cover the jump type, the target and
 * the text together.
 */
#pragma once

#include <cstdint>
#include <string>

namespace platform::core {
class ByteArray;
}

namespace tambrisk::item::frame {

// One choice of a message frame.
class OptionMenu {
public:
    std::int32_t jumpType = 0;
    std::string jumpTo;
    std::string text;

    // Constant, in line with the list loader, which takes every stored type as text.
    [[nodiscard]] int optionType() const { return 0; }
    void loadFrom(platform::core::ByteArray& bytes, int version);
    [[nodiscard]] bool equals(const OptionMenu& o) const {
        return jumpType == o.jumpType && jumpTo == o.jumpTo && text == o.text;
    }
    void assign(const OptionMenu& o) { *this = o; }
};

}  // namespace tambrisk::item::frame
