#pragma once

#include <cstdint>
#include <string>

namespace platform::scene {

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

// How a text field draws its text.
struct TextFormat {
    std::string font = "Verdana";
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;
    HAlign hAlign = HAlign::CENTER;
    VAlign vAlign = VAlign::CENTER;

    bool operator==(const TextFormat&) const = default;
};

}  // namespace platform::scene
