/*
 * Holds what the frame classes share: the enabled byte that opens a frame's body, its comparison
 * and copy, and the conversion of a condition's text into a number or a moment. Both conversions
 * read the text through the virtual condValue.
 */
#include "tambrisk/item/frame/ItemFrame.h"

#include <cctype>

#include "platform/core/ByteArray.h"
#include "platform/core/WallClock.h"

namespace tambrisk::item::frame {

void ItemFrame::loadFrom(platform::core::ByteArray& bytes, int /*frameVersion*/) {
    enabled = bytes.readUnsignedByte() != 0;
}

int ItemFrame::getCondValueInt(int def) const {
    const std::string v = condValue();
    std::size_t i = 0;
    while (i < v.size() && std::isspace(static_cast<unsigned char>(v[i]))) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    // A lone sign or a text without leading digits gives the default, while "50abc" gives 50.
    if (i >= v.size() || !std::isdigit(static_cast<unsigned char>(v[i]))) return def;
    long long n = 0;
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i) {
        n = n * 10 + (v[i] - '0');
        // Pinning at 2^31 on each pass keeps long digit runs from overflowing n; "-99999999999"
        // ends at -2147483648, its positive form at 2147483647.
        if (n > 0x7FFFFFFFLL) n = 0x80000000LL;  // saturate: larger percentages behave alike
    }
    if (negative) n = -n;
    if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
    return static_cast<int>(n);
}

double ItemFrame::getCondValueTime(double def) const {
    // The value is Japan time whatever the device's zone.
    return platform::core::WallClock::current().parse(condValue() + " GMT+0900").value_or(def);
}

bool ItemFrame::equals(const ItemFrame& other) const {
    return frameType() == other.frameType() && enabled == other.enabled;
}

void ItemFrame::assign(const ItemFrame& other) { enabled = other.enabled; }

}  // namespace tambrisk::item::frame
