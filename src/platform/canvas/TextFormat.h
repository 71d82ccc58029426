#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::canvas {

// A text format: every field may be unset, and an unset field leaves the value it is
// laid over. Sizes, leading and letter spacing are in units (pixels at scale 1).
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> align;  // "left", "center", "right", "justify"
    std::optional<double> leading;
    std::optional<double> letterSpacing;
    // Space kept free left and right of each paragraph.
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;

    TextFormat() = default;
    TextFormat(std::string font_, double size_, std::uint32_t color_, bool bold_ = false, bool italic_ = false)
        : font(std::move(font_)), size(size_), color(color_), bold(bold_), italic(italic_) {}

    // The fields set in over replace these.
    void merge(const TextFormat& over);
    // Every field set: unset ones take the defaults (size 12, black, left, plain, no font name).
    [[nodiscard]] TextFormat resolved() const;
    bool operator==(const TextFormat&) const = default;
};

}  // namespace platform::canvas
