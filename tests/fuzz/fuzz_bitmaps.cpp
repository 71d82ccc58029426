// The indexed bitmaps inside an item: a palette, the bank of pixel blocks, and a material's layers
// placing them on the canvas, read with their pixels under the item's budget.
#include <exception>
#include <vector>

#include "FuzzTarget.h"
#include "platform/core/ByteArray.h"
#include "tambrisk/item/PixelBudget.h"
#include "tambrisk/item/RGBQuads.h"
#include "tambrisk/item/iconDIBList.h"
#include "tambrisk/item/iconMaterial.h"

DOLVEK_FUZZ_TARGET(bitmaps) {
    using platform::core::ByteArray;
    if (size < 6) return 0;
    // The first bytes give the canvas (up to 255 x 255) and the palette size.
    const int w = data[0], h = data[1], colours = data[2] | ((data[3] & 1) << 8);
    ByteArray bytes(std::vector<std::uint8_t>(data + 4, data + size));
    bytes.setEndian(ByteArray::Endian::LITTLE);
    try {
        tambrisk::item::RGBQuads palette;
        palette.loadFromBytes(bytes, colours > 256 ? 256 : colours, true);
        tambrisk::item::PixelBudget budget(std::int64_t{16} << 20, std::int64_t{64} << 20);
        tambrisk::item::iconDIBList bank(w, h);
        bank.loadFromBytes(bytes, 203, false, &budget);
        tambrisk::item::iconMaterial material;
        material.loadFromBytes(bytes, bank, 203, false, &budget);
        budget.take(std::int64_t{w} * h);
        budget.work(static_cast<std::int64_t>(material.items.size() + 1) * w * h);
        material.mergeLayers(w, h);
        (void)material.getFitRect(palette);
        (void)material.buildBitmap(palette);
    } catch (const std::exception&) {
    }
    return 0;
}
