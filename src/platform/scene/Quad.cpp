/*
 * Keeps a rectangle at the origin with a colour and an alpha per corner, normalises what the
 * setters receive, and passes it all to the renderer without a texture.
 */
#include "platform/scene/Quad.h"

#include <cmath>
#include <stdexcept>

#include "platform/scene/Renderer.h"

namespace platform::scene {

namespace {
std::size_t vertexIndex(int vertex) {
    // Tested before the cast, which would turn -1 into a huge index.
    if (vertex < 0 || vertex > 3) throw std::out_of_range("Invalid vertex index");
    return static_cast<std::size_t>(vertex);
}
}  // namespace

Quad::Quad(double width, double height, std::uint32_t color) {
    setLocalSize(width, height);
    _colors.fill(color & 0xFFFFFF);
}

void Quad::setLocalSize(double width, double height) {
    // NaN and infinity become 0; a stored NaN would equal nothing, so the test below would see a
    // change on every call.
    const Rectangle r{0, 0, std::isfinite(width) ? width : 0, std::isfinite(height) ? height : 0};
    if (r.width == _rect.width && r.height == _rect.height) return;
    _rect = r;
    markChanged();
}

void Quad::setColor(std::uint32_t color) {
    std::array<std::uint32_t, 4> all;
    all.fill(color & 0xFFFFFF);
    assign(_colors, all);
}

std::uint32_t Quad::getVertexColor(int vertex) const { return _colors[vertexIndex(vertex)]; }

void Quad::setVertexColor(int vertex, std::uint32_t color) { assign(_colors[vertexIndex(vertex)], color & 0xFFFFFF); }

double Quad::getVertexAlpha(int vertex) const { return _alphas[vertexIndex(vertex)]; }

void Quad::setVertexAlpha(int vertex, double alpha) {
    // NaN is caught first because clamp would return it unchanged; 1.5 is stored as 1.
    assign(_alphas[vertexIndex(vertex)], static_cast<float>(std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0)));
}

Rectangle Quad::getBounds(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return _rect;
    // The upright box around the transformed corners: a 10 by 20 quad turned a quarter circle
    // gives 20 by 10.
    return getTransformationMatrix(targetSpace).transformRect(_rect);
}

void Quad::render(Renderer& renderer, const Matrix& m, double alpha) {
    renderer.drawQuad(m, _rect, nullptr, _colors.data(), _alphas.data(), alpha);
}

}  // namespace platform::scene
