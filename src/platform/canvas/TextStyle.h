#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Image.h"

namespace platform::canvas {

// How the GPU layer's text object draws its text in its box.
struct TextStyle {
    std::string fontName = "Verdana";
    double fontSize = 12;
    std::uint32_t color = 0x000000;  // 0xRRGGBB
    bool bold = false;
    bool italic = false;
    std::string hAlign = "center";  // "left", "center", "right"
    std::string vAlign = "center";  // "top", "center", "bottom"
};

// The text wrapped at the box's width and placed in a box of boxW x boxH units, drawn at scale
// into a transparent picture of the box's size times scale; what does not fit is cut off.
core::Image rasterizeText(const TextStyle& style, const std::string& text, int boxW, int boxH, double scale);

}  // namespace platform::canvas
