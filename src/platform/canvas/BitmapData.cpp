/*
 * Implements pixel editing on an image of straight-alpha ARGB values held through a shared
 * pointer. Operations on rectangles first turn them into whole-pixel spans and then skip whatever
 * falls outside the bitmap, so out-of-range coordinates are not errors. Vector and transformed
 * drawing goes through composite(), which lets cairo paint on a premultiplied copy and writes back
 * only the pixels that changed. Disposal swaps in an empty image and sets a flag, which check()
 * turns into an exception.
 */
#include "platform/canvas/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/canvas/CairoSurface.h"
#include "platform/canvas/DisplayObject.h"

namespace platform::canvas {

namespace {

constexpr const char* kInvalid = "Invalid BitmapData.";

// Integer pixel span of a rectangle: edges rounded down, as pixel rectangles are.
struct Span {
    int x, y, w, h;
};
Span spanOf(const Rectangle& r) {
    // Clamping to 1e9 keeps x + w within an int, at most 2e9. NaN and infinities become 0. Width
    // is floored on its own: x 0.6 with width 1.6 gives column 0 alone, although the right edge
    // lies at 2.2.
    auto cut = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)) : 0; };
    return {cut(r.x), cut(r.y), std::max(0, cut(r.width)), std::max(0, cut(r.height))};
}

// Only a single channel flag has a shift. Anything else, combined flags included, gives -1, and
// copyChannel() then does nothing.
int shiftOf(std::uint32_t channel) {
    switch (channel) {
        case BitmapDataChannel::RED: return 16;
        case BitmapDataChannel::GREEN: return 8;
        case BitmapDataChannel::BLUE: return 0;
        case BitmapDataChannel::ALPHA: return 24;
        default: return -1;
    }
}

// Straight-alpha source-over.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const std::uint32_t da = dst >> 24;
    // The share of the destination that shows through, rounded. For source alpha 128 over an
    // opaque pixel it is (255 * 127 + 127) / 255 = 127, and the result alpha is 128 + 127 = 255.
    const std::uint32_t inv = (da * (255 - sa) + 127) / 255;
    const std::uint32_t oa = sa + inv;
    auto mix = [&](int shift) {
        const std::uint32_t sc = (src >> shift) & 0xff, dc = (dst >> shift) & 0xff;
        // Straight colours must be divided by the result alpha, which is above zero because sa is.
        // White at alpha 128 over opaque black gives (255 * 128 + 127) / 255 = 128.
        return ((sc * sa + dc * inv) + oa / 2) / oa;
    };
    return (oa << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor) : _transparent(transparent) {
    if (width <= 0 || height <= 0 || width > core::Image::kMaxSide || height > core::Image::kMaxSide)
        throw std::invalid_argument(kInvalid);
    _image = std::make_shared<core::Image>(width, height, fix(fillColor));
}

BitmapData::BitmapData(core::Image image, bool transparent)
    : _image(std::make_shared<core::Image>(std::move(image))), _transparent(transparent) {
    if (_image->empty()) throw std::invalid_argument(kInvalid);
    if (!_transparent)
        for (auto& p : _image->pixels) p |= 0xFF000000u;
}

// Takes the image without copying it, so edits here are seen by its other holders.
BitmapData::BitmapData(std::shared_ptr<core::Image> shared) : _image(std::move(shared)), _transparent(true) {
    if (!_image || _image->empty()) throw std::invalid_argument(kInvalid);
}

// The pixels are duplicated, so the copy is independent even if the other's image is shared.
// Copying a disposed bitmap works, as its image is empty rather than null, and gives a disposed
// copy.
BitmapData::BitmapData(const BitmapData& other)
    : _image(std::make_shared<core::Image>(*other._image)),
      _transparent(other._transparent),
      _disposed(other._disposed) {}

BitmapData& BitmapData::operator=(const BitmapData& other) {
    if (this != &other) {
        _image = std::make_shared<core::Image>(*other._image);
        _transparent = other._transparent;
        _disposed = other._disposed;
    }
    return *this;
}

void BitmapData::check() const {
    if (_disposed) throw std::runtime_error(kInvalid);
}

int BitmapData::width() const {
    check();
    return _image->width;
}
int BitmapData::height() const {
    check();
    return _image->height;
}
Rectangle BitmapData::rect() const { return {0, 0, static_cast<double>(width()), static_cast<double>(height())}; }
const core::Image& BitmapData::image() const {
    check();
    return *_image;
}

std::uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    check();
    // Outside the bitmap the answer is transparent black, which copyPixels() relies on when its
    // alpha bitmap is too small.
    return _image->contains(x, y) ? _image->at(x, y) : 0;
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    DisplayObject::markChanged();
    check();
    // The stored alpha stays, so a fully transparent pixel remains invisible whatever colour it is
    // given.
    if (_image->contains(x, y)) _image->at(x, y) = (_image->at(x, y) & 0xFF000000u) | (rgb & 0xFFFFFF);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    DisplayObject::markChanged();
    check();
    if (_image->contains(x, y)) _image->at(x, y) = fix(argb);
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    DisplayObject::markChanged();
    check();
    const Span s = spanOf(r);
    const int x0 = std::max(0, s.x), y0 = std::max(0, s.y);
    // The far edge comes from the unclipped origin: x -2 with width 5 fills columns 0 to 2, not 0
    // to 4.
    const int x1 = std::min(_image->width, s.x + s.w), y1 = std::min(_image->height, s.y + s.h);
    const std::uint32_t v = fix(argb);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) _image->at(x, y) = v;
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                            const BitmapData* alphaBitmap, Point alphaPoint, bool mergeAlpha) {
    DisplayObject::markChanged();
    check();
    source.check();
    if (alphaBitmap) alphaBitmap->check();
    const core::Image src = *source._image;  // a copy: source may be this bitmap
    const Span s = spanOf(sourceRect);
    // The empty size is a filler: only the floored corner is used.
    const Span d = spanOf({destPoint.x, destPoint.y, 0, 0});
    const Span a = spanOf({alphaPoint.x, alphaPoint.y, 0, 0});
    for (int j = 0; j < s.h; ++j) {
        const int sy = s.y + j, dy = d.y + j;
        // Skipping by offset instead of trimming the spans keeps source, destination and alpha
        // positions aligned.
        if (sy < 0 || sy >= src.height || dy < 0 || dy >= _image->height) continue;
        for (int i = 0; i < s.w; ++i) {
            const int sx = s.x + i, dx = d.x + i;
            if (sx < 0 || sx >= src.width || dx < 0 || dx >= _image->width) continue;
            std::uint32_t p = src.at(sx, sy);
            if (!source._transparent) p |= 0xFF000000u;
            if (alphaBitmap) {
                const std::uint32_t m = alphaBitmap->getPixel32(a.x + i, a.y + j) >> 24;
                // Multiplies the two alphas with rounding: 128 and 128 give (16384 + 127) / 255 =
                // 64. Beyond the alpha bitmap m is 0, so the pixel turns transparent, and merging
                // then leaves the destination alone.
                p = ((((p >> 24) * m + 127) / 255) << 24) | (p & 0xFFFFFF);
            }
            std::uint32_t& out = _image->at(dx, dy);
            out = fix(mergeAlpha ? over(p, out) : p);
        }
    }
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                             std::uint32_t sourceChannel, std::uint32_t destChannel) {
    DisplayObject::markChanged();
    check();
    source.check();
    const int from = shiftOf(sourceChannel), to = shiftOf(destChannel);
    if (from < 0 || to < 0) return;
    if (to == 24 && !_transparent) return;  // an opaque bitmap keeps its alpha
    const core::Image src = *source._image;
    const Span s = spanOf(sourceRect);
    const Span d = spanOf({destPoint.x, destPoint.y, 0, 0});
    for (int j = 0; j < s.h; ++j) {
        for (int i = 0; i < s.w; ++i) {
            const int sx = s.x + i, sy = s.y + j, dx = d.x + i, dy = d.y + j;
            if (!src.contains(sx, sy) || !_image->contains(dx, dy)) continue;
            std::uint32_t sp = src.at(sx, sy);
            if (!source._transparent) sp |= 0xFF000000u;
            const std::uint32_t v = (sp >> from) & 0xff;
            std::uint32_t& out = _image->at(dx, dy);
            // Replaces one byte and keeps the other three. Copying red to alpha from 0xFF804020
            // takes 0x80 and puts it in the top byte.
            out = (out & ~(0xFFu << to)) | (v << to);
        }
    }
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& ct) {
    DisplayObject::markChanged();
    check();
    const Span s = spanOf(r);
    for (int y = std::max(0, s.y); y < std::min(_image->height, s.y + s.h); ++y)
        for (int x = std::max(0, s.x); x < std::min(_image->width, s.x + s.w); ++x)
            _image->at(x, y) = fix(ct.apply(_image->at(x, y)));
}

// Callers must have run check() already. The paint function is called before this returns, so it
// may capture locals by reference.
void BitmapData::composite(const std::function<void(cairo_t*)>& paint, const Rectangle* clipRect) {
    DisplayObject::markChanged();
    CairoSurface surface(*_image);
    const int w = _image->width, h = _image->height;
    // Snapshot of the premultiplied rows, compared after painting. Converting every pixel back
    // would lose colour: at alpha 1 a premultiplied channel can only be 0 or 1.
    std::vector<std::uint32_t> before(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::copy_n(surface.row(y), w, before.begin() + static_cast<std::ptrdiff_t>(y) * w);
    cairo_t* cr = surface.cr();
    if (clipRect) {
        // Set before paint() applies its matrix, so the clip is in this bitmap's own pixels, not
        // the source's coordinates.
        cairo_rectangle(cr, clipRect->x, clipRect->y, clipRect->width, clipRect->height);
        cairo_clip(cr);
    }
    paint(cr);
    // Cairo may hold back drawing, so it must be flushed before the rows are read directly.
    cairo_surface_flush(surface.surface());
    // Pixels the drawing left alone keep their exact straight values.
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = surface.row(y);
        for (int x = 0; x < w; ++x)
            if (row[x] != before[static_cast<std::size_t>(y) * w + x])
                _image->at(x, y) = fix(CairoSurface::unpremultiply(row[x]));
    }
}

void BitmapData::draw(const DisplayObject& source, const Matrix& m, const ColorTransform& ct, const Rectangle* clipRect,
                      bool) {
    check();
    // Returning here leaves the bitmap untouched and the display list unmarked.
    if (!m.drawable()) return;
    composite(
        [&](cairo_t* cr) {
            cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
            cairo_transform(cr, &cm);
            source.renderSelf(cr, ct);
        },
        clipRect);
}

void BitmapData::draw(const BitmapData& source, const Matrix& m, const ColorTransform& ct, const Rectangle* clipRect,
                      bool smoothing) {
    check();
    source.check();
    if (!m.drawable()) return;
    // Working on a copy leaves the source unaltered by the alpha and colour passes and allows a
    // bitmap to be drawn into itself.
    core::Image img = *source._image;
    if (!source._transparent)
        for (auto& p : img.pixels) p |= 0xFF000000u;
    if (!ct.isIdentity())
        for (auto& p : img.pixels) p = ct.apply(p);
    CairoSurface pixels(img);
    composite(
        [&](cairo_t* cr) {
            cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
            cairo_transform(cr, &cm);
            cairo_set_source_surface(cr, pixels.surface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr, 0, 0, img.width, img.height);
            cairo_fill(cr);
        },
        clipRect);
}

std::shared_ptr<BitmapData> BitmapData::flippedHorizontally() const {
    check();
    core::Image out(_image->width, _image->height);
    // In a bitmap 4 wide, column 0 lands in column 3 and column 1 in column 2.
    for (int y = 0; y < _image->height; ++y)
        for (int x = 0; x < _image->width; ++x) out.at(_image->width - 1 - x, y) = _image->at(x, y);
    return std::make_shared<BitmapData>(std::move(out), _transparent);
}

// Gives -3 for different widths, -4 for different heights, 0 for equal pixels and 1 otherwise. The
// diff pointer is written only in the last case. The transparency setting is not compared.
int BitmapData::compare(const BitmapData& other, std::shared_ptr<BitmapData>* diff) const {
    check();
    other.check();
    if (_image->width != other._image->width) return -3;
    if (_image->height != other._image->height) return -4;
    if (_image->pixels == other._image->pixels) return 0;
    if (diff) {
        core::Image out(_image->width, _image->height);
        for (std::size_t i = 0; i < out.pixels.size(); ++i) {
            const std::uint32_t p = _image->pixels[i], q = other._image->pixels[i];
            if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) {
                // Differences wrap within a byte: 0x10 minus 0x20 gives 0xF0.
                auto dc = [&](int sh) { return ((((p >> sh) & 0xff) - ((q >> sh) & 0xff)) & 0xff) << sh; };
                out.pixels[i] = 0xFF000000u | dc(16) | dc(8) | dc(0);
            } else if (p != q) {
                // Reached only when the colours match: the alpha difference is stored over white,
                // so alpha 0x80 against 0xFF gives 0x81FFFFFF.
                out.pixels[i] = ((((p >> 24) - (q >> 24)) & 0xff) << 24) | 0xFFFFFF;
            }
        }
        *diff = std::make_shared<BitmapData>(std::move(out), true);
    }
    return 1;
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    check();
    // Copies the pixels, so the clone never shares an image with this bitmap.
    return std::make_shared<BitmapData>(*_image, _transparent);
}

void BitmapData::dispose() {
    DisplayObject::markChanged();
    // A shared picture stays with its other holders.
    _image = std::make_shared<core::Image>();
    _disposed = true;
}

}  // namespace platform::canvas
