/*
 * Combines partly set text formats: merge lays the set fields of one over another, and resolved
 * returns a copy in which each field has a value, with fixed defaults for the unset ones.
 */
#include "platform/canvas/TextFormat.h"

namespace platform::canvas {

void TextFormat::merge(const TextFormat& o) {
    // Presence is tested, not the value, so a bold of false in o still switches bold off.
    if (o.font) font = o.font;
    if (o.size) size = o.size;
    if (o.color) color = o.color;
    if (o.bold) bold = o.bold;
    if (o.italic) italic = o.italic;
    if (o.underline) underline = o.underline;
    if (o.align) align = o.align;
    if (o.leading) leading = o.leading;
    if (o.letterSpacing) letterSpacing = o.letterSpacing;
    if (o.leftMargin) leftMargin = o.leftMargin;
    if (o.rightMargin) rightMargin = o.rightMargin;
}

TextFormat TextFormat::resolved() const {
    TextFormat r;
    r.font = font.value_or("");
    r.size = size.value_or(12);
    r.color = color.value_or(0);
    r.bold = bold.value_or(false);
    r.italic = italic.value_or(false);
    r.underline = underline.value_or(false);
    r.align = align.value_or("left");
    r.leading = leading.value_or(0);
    r.letterSpacing = letterSpacing.value_or(0);
    r.leftMargin = leftMargin.value_or(0);
    r.rightMargin = rightMargin.value_or(0);
    return r;
}

}  // namespace platform::canvas
