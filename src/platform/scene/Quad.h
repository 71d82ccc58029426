#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/DisplayObject.h"

namespace platform::scene {

// A rectangle of colour, one colour (0xRRGGBB) and alpha per corner: 0 top left, 1 top right,
// 2 bottom left, 3 bottom right. Its own size is fixed; width and height scale it.
class Quad : public DisplayObject {
public:
    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    [[nodiscard]] std::uint32_t color() const { return _colors[0]; }
    void setColor(std::uint32_t color);
    [[nodiscard]] std::uint32_t getVertexColor(int vertex) const;
    void setVertexColor(int vertex, std::uint32_t color);
    [[nodiscard]] double getVertexAlpha(int vertex) const;
    void setVertexAlpha(int vertex, double alpha);

    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Renderer& renderer, const Matrix& m, double alpha) override;

protected:
    // The object's own rectangle before any transform.
    [[nodiscard]] const Rectangle& localRect() const { return _rect; }
    void setLocalSize(double width, double height);
    [[nodiscard]] const std::array<std::uint32_t, 4>& vertexColors() const { return _colors; }
    [[nodiscard]] const std::array<float, 4>& vertexAlphas() const { return _alphas; }

private:
    Rectangle _rect;
    std::array<std::uint32_t, 4> _colors;
    std::array<float, 4> _alphas{1, 1, 1, 1};
};

}  // namespace platform::scene
