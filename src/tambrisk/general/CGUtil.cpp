/*
 * Helpers that bring pictures to the GPU scene and build or take down simple objects there. Canvas
 * drawings take one path: the rasterizer makes a bitmap, the bitmap becomes a texture and the
 * texture an image; multiline text joins that path as a text field. The BMP readers work at the
 * array's current position and leave it after what they read, so that records can be read one
 * after another. When they throw, the position stays wherever reading stopped.
 */
#include "tambrisk/general/CGUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/system/Device.h"
#include "platform/canvas/Matrix.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/Rasterizer.h"
#include "platform/canvas/TextField.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/GpuLayer.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::general {

using platform::canvas::BitmapData;
using platform::core::ByteArray;
namespace scene = platform::scene;

namespace {

// The BMP file header of 14 bytes plus the 40-byte info header; an 8-bit palette follows with 256
// entries of 4 bytes.
constexpr std::size_t kHeaderSize = 54;
constexpr std::size_t kPaletteSize = 1024;

// Checks first, so that a short array ends in EndOfData rather than in a position beyond its end.
void skip(ByteArray& bytes, std::size_t n) {
    if (bytes.bytesAvailable() < n) throw ByteArray::EndOfData();
    bytes.setPosition(bytes.position() + n);
}

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2. NaN and the infinities become 0.
int cut(double v) {
    if (!std::isfinite(v)) return 0;
    return platform::codec::toInt32(std::trunc(v));
}

}  // namespace

// With grey set, an 8-bit value goes into all four channels, alpha included, and the palette is
// not used: 0x80 gives 0x80808080. At 24 bits the flag has no effect.
std::shared_ptr<BitmapData> CGUtil::createBitmapDataFromBmp(ByteArray& bytes, bool grey) {
    bytes.setEndian(ByteArray::Endian::LITTLE);
    const std::size_t p = bytes.position();
    const std::uint8_t b0 = bytes.readUnsignedByte();
    const std::uint8_t b1 = bytes.readUnsignedByte();
    if (b0 != 'B' || b1 != 'M') throw std::runtime_error("Invalid Bitmap(12)");
    // Together with the two letters this reaches offset 18, where the width is stored.
    skip(bytes, 12 + 4);
    const std::uint32_t width = bytes.readUnsignedInt();
    const std::uint32_t height = bytes.readUnsignedInt();
    skip(bytes, 2);
    const std::uint16_t bits = bytes.readUnsignedShort();
    if (bits != 8 && bits != 24) throw std::runtime_error("Invalid Bitmap(18)");
    // A negative (top-down) height read unsigned is a huge number: refuse it before allocating.
    if (width == 0 || height == 0 || width > MAX_BITMAP_SIDE || height > MAX_BITMAP_SIDE)
        throw std::runtime_error("Invalid Bitmap(22)");

    // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits take 15 bytes; (120 + 31)
    // >> 5 is 4 words or 16 bytes, so the padding is 1.
    const std::size_t rowBytes = width * (bits >> 3);
    const std::size_t padding = ((static_cast<std::size_t>(width) * bits + 31) >> 5) * 4 - rowBytes;
    // The pixel offset in the header is not consulted: palette or pixels are taken to begin right
    // after the 54 bytes.
    bytes.setPosition(p + kHeaderSize);
    std::array<std::uint32_t, 256> palette{};
    if (bits == 8) {
        if (bytes.bytesAvailable() < kPaletteSize) throw ByteArray::EndOfData();
        for (auto& entry : palette) {
            const std::uint32_t b = bytes.readUnsignedByte();
            const std::uint32_t g = bytes.readUnsignedByte();
            const std::uint32_t r = bytes.readUnsignedByte();
            // The fourth byte of an entry is dropped; palette colours are made opaque.
            bytes.readUnsignedByte();
            entry = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    // Every row must be there before the picture is made.
    const std::size_t needed = (rowBytes + padding) * height - padding;
    // Five by two pixels at 24 bits need 16 * 2 - 1 = 31 bytes. The loops below index the data
    // without checks and rely on this test.
    if (bytes.bytesAvailable() < needed) throw ByteArray::EndOfData();

    auto bmp = std::make_shared<BitmapData>(static_cast<int>(width), static_cast<int>(height), true, 0);
    const std::uint8_t* data = bytes.data().data();
    std::size_t pos = bytes.position();
    // BMP stores the bottom row first, so y counts down while pos goes up.
    for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
        for (int x = 0; x < static_cast<int>(width); ++x) {
            std::uint32_t px;
            if (bits == 8) {
                const std::uint32_t v = data[pos++];
                px = grey ? (v << 24) | (v << 16) | (v << 8) | v : palette[v];
            } else {
                const std::uint32_t b = data[pos], g = data[pos + 1], r = data[pos + 2];
                pos += 3;
                px = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
            bmp->setPixel32(x, y, px);
        }
        // The last row's padding may be missing at the very end of the data.
        pos = std::min(pos + padding, bytes.length());
    }
    bytes.setPosition(pos);
    return bmp;
}

// Reads a record of two lengths, a colour BMP and, unless its length is 0, a second BMP that holds
// the alpha.
std::shared_ptr<BitmapData> CGUtil::createBitmapDataWithAlphaFromBmp(ByteArray& bytes) {
    bytes.setEndian(ByteArray::Endian::LITTLE);
    const std::size_t p = bytes.position();
    const std::uint32_t colorSize = bytes.readUnsignedInt();
    const std::uint32_t alphaSize = bytes.readUnsignedInt();
    auto picture = createBitmapDataFromBmp(bytes);
    if (alphaSize != 0) {
        bytes.setPosition(p + 8 + colorSize);
        auto alpha = createBitmapDataFromBmp(bytes);
        const int w = std::min(picture->width(), alpha->width());
        const int h = std::min(picture->height(), alpha->height());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The red channel serves as alpha, so the second picture is expected to be grey:
                // 0xFF808080 gives 0x80. Pixels outside the area both pictures cover stay opaque.
                const std::uint32_t a = (alpha->getPixel32(x, y) >> 16) & 0xFF;
                picture->setPixel32(x, y, (picture->getPixel32(x, y) & 0x00FFFFFFu) | (a << 24));
            }
    }
    // The end comes from the stored lengths, not from how far decoding got, so extra bytes after a
    // picture do not shift the next record.
    bytes.setPosition(p + 8 + static_cast<std::size_t>(colorSize) + alphaSize);
    return picture;
}

std::shared_ptr<platform::net::ContentLoader> CGUtil::createLoader(const std::string& url,
                                                                   platform::core::EventDispatcher::Listener listener) {
    auto loader = std::make_shared<platform::net::ContentLoader>();
    loader->load(Module::fixUrl(url));
    loader->addEventListener(platform::net::ContentLoader::COMPLETE, std::move(listener));
    return loader;
}

// The ratio is the share of the first colour: 1 gives the first, 0 the second. Each channel starts
// from the smaller value, so fractions are cut downwards: 0 and 255 at 0.25 give 191, and 255 and
// 0 give 63. The top byte of the result is 0.
std::uint32_t CGUtil::mergeColors(std::uint32_t first, std::uint32_t second, double ratio) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int x = static_cast<int>((first >> shift) & 0xFF);
        const int y = static_cast<int>((second >> shift) & 0xFF);
        const int v = x <= y ? x + cut((y - x) * (1 - ratio)) : y + cut((x - y) * ratio);
        out |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

std::vector<std::shared_ptr<scene::Quad>> CGUtil::createFrameRect(
    const std::shared_ptr<scene::DisplayObjectContainer>& container, int x, int y, int width, int height, int thickness,
    std::uint32_t color, int alpha) {
    std::vector<std::shared_ptr<scene::Quad>> quads;
    if (width <= 0 || height <= 0) return quads;
    auto add = [&](double qx, double qy, double qw, double qh) {
        auto q = std::make_shared<scene::Quad>(qw, qh, color);
        q->setX(qx);
        q->setY(qy);
        q->setAlpha(alpha);
        if (container) container->addChild(q);
        quads.push_back(std::move(q));
    };
    const double t = thickness;
    // A frame too small for an opening becomes one filled quad.
    if (width <= 2.0 * t || height <= 2.0 * t) {
        add(x, y, width, height);
        return quads;
    }
    add(x, y, width, t);
    add(x, y + height - t, width, t);
    // The sides fit between the top and bottom strips: at height 50 and thickness 2 they start 2
    // down and are 46 high, so no corner is covered twice.
    add(x, y + t, t, height - 2 * t);
    add(x + width - t, y + t, t, height - 2 * t);
    return quads;
}

// Only the size of rect counts; the quads start at the container's origin. They take no touches,
// so what lies under them still can.
void CGUtil::addFrameQuads(const std::shared_ptr<scene::DisplayObjectContainer>& container,
                           const platform::canvas::Rectangle& rect, int thickness, std::uint32_t color, double alpha) {
    const int w = cut(rect.width), h = cut(rect.height), t = thickness;
    auto add = [&](double qx, double qy, double qw, double qh) {
        if (qw <= 0 || qh <= 0) return;
        auto q = std::make_shared<scene::Quad>(qw, qh, color);
        q->setX(qx);
        q->setY(qy);
        q->setAlpha(alpha);
        q->setTouchable(false);
        if (container) container->addChild(q);
    };
    if (h <= 2 * t) {
        add(0, 0, w, h);
        return;
    }
    add(0, 0, w, t);
    add(0, h - t, w, t);
    // A frame that is too narrow but tall enough gets one middle strip over its full width: w = 3,
    // t = 2 and h = 10 give 3 by 6. Corners never overlap, which would show with an alpha below 1.
    add(0, t, w <= 2 * t ? w : t, h - 2 * t);
    if (w > 2 * t) add(w - t, t, t, h - 2 * t);
}

std::shared_ptr<BitmapData> CGUtil::createBitmapDataFrom(const platform::canvas::DisplayObject& object) {
    return platform::canvas::Rasterizer::bitmapFrom(object);
}

std::shared_ptr<scene::Texture> CGUtil::createTextureFrom(const platform::canvas::DisplayObject& object) {
    auto bmp = createBitmapDataFrom(object);
    return scene::Texture::fromImage(bmp->image());
}

std::shared_ptr<scene::Image> CGUtil::createImageFrom(const platform::canvas::DisplayObject& object) {
    return std::make_shared<scene::Image>(createTextureFrom(object));
}

std::shared_ptr<scene::Texture> CGUtil::createMultilineTextTexture(double maxWidth, const std::string& text,
                                                                   const std::string& font, double size,
                                                                   std::uint32_t color, bool bold, bool italic,
                                                                   double leading, bool embedFonts) {
    auto field = Module::createMultilineText(maxWidth, text, font, size, color, bold, italic, leading, embedFonts);
    return createTextureFrom(*field);
}

void CGUtil::deleteRendererObject(const std::shared_ptr<scene::DisplayObject>& object, bool disposeTextures) {
    if (!object) return;
    object->removeFromParent();
    // Textures may be shared with other objects, so they go only on request. This reaches the
    // object's own textures, not those of children inside a container.
    if (disposeTextures) {
        if (auto* image = dynamic_cast<scene::Image*>(object.get())) {
            if (image->texture()) image->texture()->dispose();
        } else if (auto* button = dynamic_cast<scene::Button*>(object.get())) {
            if (button->upState()) button->upState()->dispose();
            if (button->downState()) button->downState()->dispose();
        }
    }
    object->dispose();
}

CGUtil::CloseButton CGUtil::createCloseButton() {
    double shorter = 0;
    if (const auto& layer = game::GameScreen::renderer)
        shorter = std::min(layer->viewPort().width, layer->viewPort().height);
    // The side is 4 millimetres at the screen's density or 5 percent of the shorter view side,
    // whichever is larger. At 160 DPI and 800 by 1280 that is 25.2 against 40, so s = 40, and the
    // shadow offset rounds from 2.5 to 3. Without a renderer the millimetres decide.
    const double s = std::max(platform::system::Device::screenDPI() / 25.4 * 4, std::trunc(0.05 * shorter));
    const double o = std::round(s * 0.0625);
    auto shape = std::make_shared<platform::canvas::Shape>();
    auto& g = shape->graphics();
    g.beginFill(0x000000, 0.8);
    g.drawRoundRect(o, o, s, s, s / 3);
    g.endFill();
    platform::canvas::Matrix box;
    // The arc cosine of 0 is a quarter turn, which makes the gradient run from top to bottom.
    box.createGradientBox(s, s, std::acos(0.0), 0, 0);
    g.beginGradientFill(platform::canvas::GradientType::LINEAR, {0xFFFFFF, 0xDFDFDF}, {1, 1}, {0, 255}, box);
    g.drawRoundRect(0, 0, s, s, s / 3);
    g.endFill();
    g.lineStyle(s / 8, 0x404040);
    g.moveTo(0.3 * s, 0.3 * s);
    g.lineTo(s - 0.3 * s, s - 0.3 * s);
    g.moveTo(s - 0.3 * s, 0.3 * s);
    g.lineTo(0.3 * s, s - 0.3 * s);
    CloseButton record;
    // Both states look alike but get their own bitmap, so deleteRendererButton() can dispose of
    // each separately.
    record.upBitmapData = createBitmapDataFrom(*shape);
    record.downBitmapData = createBitmapDataFrom(*shape);
    record.button = std::make_shared<scene::Button>(scene::Texture::fromImage(record.upBitmapData->image()), "",
                                                    scene::Texture::fromImage(record.downBitmapData->image()));
    return record;
}

// The button goes before the bitmaps behind its textures. Emptying the record makes a second call
// harmless.
void CGUtil::deleteRendererButton(CloseButton& record) {
    if (record.button) {
        record.button->removeEventListeners();
        deleteRendererObject(record.button);
    }
    if (record.upBitmapData) record.upBitmapData->dispose();
    if (record.downBitmapData) record.downBitmapData->dispose();
    record = CloseButton{};
}

std::shared_ptr<BitmapData> CGUtil::resampleBitmap(const BitmapData& source, platform::canvas::Point size,
                                                   const std::string& hAlign, const std::string& vAlign,
                                                   std::uint32_t) {
    const int tw = cut(size.x), th = cut(size.y);
    auto out = std::make_shared<BitmapData>(tw, th, false, 0xFF000000u);
    // The larger ratio makes the picture cover the whole target, and the rest is cropped. A source
    // of 100 by 50 for a target of 60 by 60 gives k = 1.2 and a scaled size of 120 by 60.
    const double k = std::max(size.x / source.width(), size.y / source.height());
    const double scaledW = std::trunc(source.width() * k), scaledH = std::trunc(source.height() * k);
    auto shift = [](const std::string& align, const char* start, const char* end, double overflow) {
        if (align == start) return 0.0;
        if (align == end) return -overflow;
        // A number as alignment is the share of the overflow cut off at the start. With an
        // overflow of 60, "0.25" shifts by -15 and "right" by -60; text that is neither keyword
        // nor number centres with -30.
        const double p = platform::codec::parseLeadingNumber(align);
        if (std::isfinite(p)) return -overflow * p;
        return -overflow / 2;
    };
    const double dx = shift(hAlign, "left", "right", scaledW - size.x);
    const double dy = shift(vAlign, "top", "bottom", scaledH - size.y);
    platform::canvas::Matrix m(k, 0, 0, k, dx, dy);
    out->draw(source, m, platform::canvas::ColorTransform(), nullptr, true);
    return out;
}

}  // namespace tambrisk::general
