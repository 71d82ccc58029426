/*
 * Turns a stored layer record into a full canvas of palette indices, and such a canvas back into a
 * colour image. A record names a bank picture and an offset instead of holding pixels, so the bank
 * has to be loaded first. Cropping and scaling work on the indices and need no palette.
 */
#include "tambrisk/item/iconMaterialLayer.h"

#include <algorithm>
#include <cmath>

#include "platform/codec/Numbers.h"
#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"
#include "tambrisk/item/PixelBudget.h"
#include "tambrisk/item/RGBQuads.h"
#include "tambrisk/item/iconDIBList.h"

namespace tambrisk::item {

iconMaterialLayer iconMaterialLayer::cloneIn(const general::Rect& rect) const {
    iconMaterialLayer l;
    l.name = name;
    l.visible = visible;
    l.dib = dib;
    l.dib.trimIn(rect);
    return l;
}

void iconMaterialLayer::loadFromBytes(platform::core::ByteArray& bytes, const iconDIBList& bank, int /*version*/,
                                      bool skip, PixelBudget* budget) {
    name = general::Module::readStringFromByteArray(bytes);
    visible = bytes.readUnsignedByte() != 0;
    const std::int32_t index = bytes.readInt();
    // The offset is present only when the index is 0 or more; reading it otherwise would shift the
    // rest of the stream.
    if (index >= 0) {
        const std::int32_t x = bytes.readInt();
        const std::int32_t y = bytes.readInt();
        if (skip) {
            // Nothing is allocated: the canvas size is kept as the data gives it.
            dib.pixels.clear();
            dib.width = bank.width;
            dib.height = bank.height;
        } else {
            // Size check and budget come before the allocation. For a 32 by 32 canvas with 144
            // pixels placed, take gets 1024 and work gets 1 + 1024 + 144 = 1169.
            const std::int64_t area = DIB::checkedArea(bank.width, bank.height);
            if (budget) {
                budget->take(area);
                budget->work(1 + area + bank.placedArea(index, x, y));
            }
            dib.setSize(bank.width, bank.height);
            // What the bank picture doesn't cover stays transparent.
            std::fill(dib.pixels.begin(), dib.pixels.end(), std::uint8_t{255});
            bank.retrieveDIB(dib, index, x, y);
        }
    } else {
        // With no picture, the visible flag read above is overridden.
        dib.clear();
        visible = false;
    }
}

void iconMaterialLayer::loadFromBitmapData(const platform::core::Image& bitmap, RGBQuads& palette) {
    visible = true;
    dib.loadFromBitmapData(bitmap, palette, 0);
}

std::shared_ptr<platform::core::Image> iconMaterialLayer::buildBitmap(const RGBQuads& palette) const {
    return buildBitmapRect(palette, dib.clientRect());
}

std::shared_ptr<platform::core::Image> iconMaterialLayer::buildBitmapRect(const RGBQuads& palette,
                                                                          const general::Rect& rect) const {
    // A reversed rectangle gives an empty image rather than a negative size.
    const std::int32_t w = std::max(0, rect.getWidth()), h = std::max(0, rect.getHeight());
    DIB::checkedArea(w, h);
    auto bmp = std::make_shared<platform::core::Image>(w, h, 0u);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            // With rect.left at -2, image columns 0 and 1 fall outside and keep the value 0, and
            // column 2 shows layer column 0.
            const std::int32_t sx = rect.left + x, sy = rect.top + y;
            // Outside the layer there is nothing to show.
            if (!dib.contains(sx, sy)) continue;
            bmp->at(x, y) = palette.data[dib.at(sx, sy)].getPixel();
        }
    }
    return bmp;
}

void iconMaterialLayer::stretch(double factor) {
    // Cut toward zero: a width of 15 at factor 0.5 becomes 7.
    const std::int32_t w = platform::codec::toInt32(std::trunc(dib.width * factor));
    const std::int32_t h = platform::codec::toInt32(std::trunc(dib.height * factor));
    DIB out;
    out.setSize(std::max(0, w), std::max(0, h));
    out.stretchBlt(0, 0, out.width, out.height, dib, 0, 0, dib.width, dib.height, -1);
    dib = std::move(out);
}

}  // namespace tambrisk::item
