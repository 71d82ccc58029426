#pragma once

#include "platform/canvas/Graphics.h"

namespace platform::canvas {

// A display object that carries a vector drawing of its own (Shape, Sprite): the drawing is its
// content, beneath any children.
template <class Base>
class VectorDrawing : public Base {
public:
    [[nodiscard]] Graphics& graphics() { return _graphics; }
    [[nodiscard]] const Graphics& graphics() const { return _graphics; }
    [[nodiscard]] bool hitTestContent(double x, double y) const override { return _graphics.hitTest(x, y); }

protected:
    [[nodiscard]] Rectangle contentBounds() const override { return _graphics.bounds(); }
    void renderContent(cairo_t* cr, const ColorTransform& ct) const override { _graphics.render(cr, ct); }

private:
    Graphics _graphics;
};

}  // namespace platform::canvas
