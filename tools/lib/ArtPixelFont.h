#pragma once

#include <string>

#include "ArtCanvas.h"

namespace art {

// The game's own pixel lettering for the status bar and the digit cells: glyphs of 7 x 10 pixels
// filled with a lamp-gold gradient and ringed by a one-pixel ink outline (9 x 12 in all).
class ArtPixelFont {
public:
    static constexpr int kGlyphWidth = 7;
    static constexpr int kGlyphHeight = 10;

    [[nodiscard]] static bool has(char c);
    // Draws the glyph's fill with its top-left at (x, y); the outline is added by outline().
    static void glyph(ArtCanvas& canvas, char c, int x, int y, const Rgb& top, const Rgb& bottom);
    // A whole word at a fixed pitch; returns the x after the last glyph.
    static int word(ArtCanvas& canvas, const std::string& text, int x, int y, int pitch, const Rgb& top,
                    const Rgb& bottom);
    static void outline(ArtCanvas& canvas);
};

}  // namespace art
