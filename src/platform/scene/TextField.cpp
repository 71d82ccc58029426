/*
 * Keeps a text, its format and a box, and turns them into a texture when drawn. Setters that find
 * a real difference set the dirty flag through changed(); render() then calls redraw(), which asks
 * the shared rasteriser for a picture at the renderer's pixel scale and wraps it in a texture
 * owned by the field. Between changes the same texture is drawn again.
 */
#include "platform/scene/TextField.h"

#include <cmath>

#include "platform/codec/Numbers.h"
#include "platform/core/ErrorBarrier.h"
#include "platform/scene/Renderer.h"

namespace platform::scene {

namespace {
// Built on first use, so it is ready even when another file's static initialiser sets the
// rasteriser.
TextRasterizer& slot() {
    static TextRasterizer r;
    return r;
}
const TextRasterizer& emptyRasterizer() {
    static const TextRasterizer r = [](const TextFormat&, const std::string&, int, int, double) {
        return core::Image();
    };
    return r;
}
// NaN, infinite and negative sizes become 0, a box for which redraw makes no texture.
double finiteSize(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

TextField::TextField(double width, double height, std::string text, std::string fontName, double fontSize,
                     std::uint32_t color, bool bold)
    : _text(std::move(text)), _boxW(finiteSize(width)), _boxH(finiteSize(height)) {
    _format.font = std::move(fontName);
    _format.size = fontSize;
    _format.color = color & 0xFFFFFF;
    _format.bold = bold;
}

// The texture is emptied, not just let go, so anyone still holding the pointer from texture() is
// left with a picture without pixels.
TextField::~TextField() {
    if (_texture) _texture->dispose();
}

void TextField::setText(const std::string& text) {
    if (text != _text) {
        _text = text;
        changed();
    }
}

void TextField::setFormat(const TextFormat& format) {
    if (!(format == _format)) {
        _format = format;
        _format.color &= 0xFFFFFF;
        changed();
    }
}

// Like the setters below, goes through edit(), which changes a copy and hands it to setFormat;
// setting the value already held therefore costs no redraw.
void TextField::setFontName(const std::string& v) {
    edit([&](TextFormat& f) { f.font = v; });
}
void TextField::setFontSize(double v) {
    edit([&](TextFormat& f) { f.size = v; });
}
void TextField::setColor(std::uint32_t v) {
    edit([&](TextFormat& f) { f.color = v; });
}
void TextField::setBold(bool v) {
    edit([&](TextFormat& f) { f.bold = v; });
}
void TextField::setHAlign(HAlign v) {
    edit([&](TextFormat& f) { f.hAlign = v; });
}
void TextField::setVAlign(VAlign v) {
    edit([&](TextFormat& f) { f.vAlign = v; });
}

// The box times the scale without its sign: a box of 100 at scaleX -2 reads 200.
double TextField::width() const { return _boxW * std::abs(scaleX()); }
double TextField::height() const { return _boxH * std::abs(scaleY()); }

void TextField::setWidth(double w) {
    w = finiteSize(w);
    if (w != _boxW) {
        _boxW = w;
        changed();
    }
}

void TextField::setHeight(double h) {
    h = finiteSize(h);
    if (h != _boxH) {
        _boxH = h;
        changed();
    }
}

Rectangle TextField::getBounds(const DisplayObject* targetSpace) const {
    const Rectangle box{0, 0, _boxW, _boxH};
    if (targetSpace == this) return box;
    return getTransformationMatrix(targetSpace).transformRect(box);
}

void TextField::redraw(double scale) {
    if (!_dirty && scale == _rasterScale) return;
    // Cleared before the early returns below, so an empty text or an empty picture is not tried
    // again every frame, but waits for a change or another scale.
    _dirty = false;
    _rasterScale = scale;
    if (_texture) {
        _texture->dispose();
        _texture.reset();
    }
    if (_text.empty() || _boxW <= 0 || _boxH <= 0) return;
    // Rounded up so that the picture covers the whole box: 100.2 units ask for 101.
    const int w = codec::toInt32(std::ceil(_boxW)), h = codec::toInt32(std::ceil(_boxH));
    core::Image picture;
    const TextRasterizer& r = slot() ? slot() : emptyRasterizer();
    // The picture starts empty, so a run that assigns nothing leaves the field without a texture.
    core::ErrorBarrier::run("text rasteriser", [&] { picture = r(_format, _text, w, h, scale); });
    if (picture.empty()) return;
    // Passing the scale on brings the size back to units: 200 pixels at scale 2 are drawn 100
    // units wide.
    _texture = Texture::fromImage(std::move(picture), scale);
}

void TextField::render(Renderer& renderer, const Matrix& m, double alpha) {
    redraw(renderer.pixelScale());
    if (!_texture) return;
    // The format's colour is already handed to the rasteriser, so the quad is drawn with a neutral
    // tint.
    static constexpr std::uint32_t white[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    static constexpr float opaque[4] = {1, 1, 1, 1};
    renderer.drawQuad(m, {0, 0, _texture->width(), _texture->height()}, _texture.get(), white, opaque, alpha);
}

void TextField::dispose() {
    if (_texture) {
        _texture->dispose();
        _texture.reset();
    }
    // A field drawn again after this rasterises anew.
    _dirty = true;
    DisplayObject::dispose();
}

void TextField::setRasterizer(TextRasterizer rasterizer) {
    slot() = std::move(rasterizer);
    markChanged();
}

const TextRasterizer& TextField::rasterizer() { return slot() ? slot() : emptyRasterizer(); }

}  // namespace platform::scene
