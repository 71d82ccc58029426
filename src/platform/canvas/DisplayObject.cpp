/*
 * Places, measures and draws the nodes of a display tree. Matrices are built on demand from the
 * stored position, scale and rotation, and climbing the parents chains them up to the root.
 * Drawing goes down instead: renderTree adds a node's transform and colours, renderLayers draws
 * content and then children, and a node with filters takes a detour through an off-screen layer.
 */
#include "platform/canvas/DisplayObject.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas/CairoSurface.h"
#include "platform/canvas/DisplayObjectContainer.h"
#include "platform/canvas/NativeStage.h"

namespace platform::canvas {

Rectangle transformRect(const Rectangle& r, const Matrix& m) {
    if (r.isEmpty()) return {};
    const Point pts[4] = {m.transformPoint({r.left(), r.top()}), m.transformPoint({r.right(), r.top()}),
                          m.transformPoint({r.left(), r.bottom()}), m.transformPoint({r.right(), r.bottom()})};
    // Rotation or mirroring can make any corner the outermost, so all four are compared. A 10 x 10
    // square turned by 45 degrees gets a box about 14.1 wide.
    double l = pts[0].x, t = pts[0].y, rr = pts[0].x, b = pts[0].y;
    for (const Point& p : pts) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        rr = std::max(rr, p.x);
        b = std::max(b, p.y);
    }
    return {l, t, rr - l, b - t};
}

void DisplayObject::setFilters(const std::vector<std::shared_ptr<BitmapFilter>>& filters) {
    DisplayObject::markChanged();
    _filters.clear();
    // Null entries are dropped here, so drawing can call each filter unchecked.
    for (const auto& f : filters)
        if (f) _filters.push_back(f->clone());
}

Matrix DisplayObject::localMatrix() const {
    Matrix m;
    m.createBox(_scaleX, _scaleY, _rotation * std::numbers::pi / 180.0, _x, _y);
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    for (auto p = parent(); p; p = p->parent()) m.concat(p->localMatrix());
    return m;
}

NativeStage* DisplayObject::stage() const {
    const DisplayObject* node = this;
    std::shared_ptr<DisplayObjectContainer> holder;
    while (auto p = node->parent()) {
        // The child's link is weak and p ends with each round; holder keeps the current node alive
        // until the cast below is done.
        holder = p;
        node = p.get();
    }
    // Gives null when the topmost node is not a stage, as in a detached tree.
    return dynamic_cast<NativeStage*>(const_cast<DisplayObject*>(node));
}

std::shared_ptr<core::EventDispatcher> DisplayObject::bubbleParent() const { return parent(); }

Rectangle DisplayObject::boundsUnder(const Matrix& m) const { return transformRect(contentBounds(), m); }

Rectangle DisplayObject::getBounds(const DisplayObject* target) const {
    if (!target || target == this) return boundsUnder(Matrix());
    // Goes up from own coordinates to the root, then down into target's through its inverse, so
    // both objects should share a root.
    return boundsUnder(concatenatedMatrix() * target->concatenatedMatrix().inverted());
}

double DisplayObject::width() const { return boundsUnder(localMatrix()).width; }
double DisplayObject::height() const { return boundsUnder(localMatrix()).height; }

void DisplayObject::setWidth(double v) {
    // Measured without the present scale, so repeated calls do not build up: own width 50 and v
    // 100 give scale 2. Zero width leaves the scale alone and avoids dividing by 0.
    const double own = boundsUnder(Matrix()).width;
    if (own > 0) _scaleX = v / own;
}

void DisplayObject::setHeight(double v) {
    const double own = boundsUnder(Matrix()).height;
    if (own > 0) _scaleY = v / own;
}

void DisplayObject::renderTree(cairo_t* cr, const ColorTransform& parentCt) const {
    if (!_visible) return;
    const Matrix m = localMatrix();
    // A matrix without an inverse would put the cairo context into a lasting error state and stop
    // all later drawing on it.
    if (!m.drawable()) return;  // scaled to nothing, or not a number
    // Own colours first, then the parents': the leaves apply the combined transform.
    ColorTransform own = _colorTransform;
    own.alphaMultiplier *= std::clamp(_alpha, 0.0, 1.0);
    ColorTransform ct = parentCt;
    ct.concat(own);
    cairo_save(cr);
    // cairo's field order is xx, yx, xy, yy, x0, y0, which a, b, c, d, tx, ty match one for one.
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_transform(cr, &cm);
    renderLayers(cr, ct);
    cairo_restore(cr);
}

void DisplayObject::renderSelf(cairo_t* cr, const ColorTransform& ct) const {
    cairo_save(cr);
    // The object's filters still run on this path, since they belong to renderLayers.
    renderLayers(cr, ct);
    cairo_restore(cr);
}

void DisplayObject::renderLayers(cairo_t* cr, const ColorTransform& ct) const {
    if (_filters.empty()) {
        renderContent(cr, ct);
        renderChildren(cr, ct);
        return;
    }
    // Filters work on pixels: draw into a layer of the target's size in device space.
    cairo_surface_t* target = cairo_get_target(cr);
    // Equal size lets the layer reuse the device matrix and be painted back at 0, 0. The target
    // has to be an image surface, as cairo reports size 0 for other kinds.
    CairoSurface layer(cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    cairo_matrix_t cm;
    cairo_get_matrix(cr, &cm);
    cairo_set_matrix(layer.cr(), &cm);
    renderContent(layer.cr(), ct);
    renderChildren(layer.cr(), ct);
    cairo_surface_flush(layer.surface());
    // Square root of the area factor, one scale for both axes: 2 by 2 gives 2, and so does 4 by 1.
    const double scale = std::sqrt(std::abs(cm.xx * cm.yy - cm.xy * cm.yx));
    for (const auto& f : _filters) f->apply(layer, scale);
    cairo_save(cr);
    // The layer is already in device pixels, so the object's matrix must not be applied to it a
    // second time.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, layer.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace platform::canvas
