#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/BitmapFilter.h"
#include "platform/canvas/ColorTransform.h"
#include "platform/canvas/Matrix.h"
#include "platform/canvas/Rectangle.h"
#include "platform/core/EventDispatcher.h"

// Declared, not included: only the canvas's own sources draw with cairo.
typedef struct _cairo cairo_t;

namespace platform::canvas {

class DisplayObjectContainer;
class NativeStage;

// A node of the classic (CPU) display list. Held by shared_ptr; the parent holds its children and
// a child knows its parent only weakly.
class DisplayObject : public core::EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;

    std::string name;

    // Counts every change that can alter what any display list draws (the objects, their
    // graphics, bitmaps and texts mark it), so a picture of one is drawn again only after a change.
    [[nodiscard]] static std::uint64_t changeCount() { return _changes; }
    static void markChanged() { ++_changes; }

    [[nodiscard]] double x() const { return _x; }
    [[nodiscard]] double y() const { return _y; }
    virtual void setX(double v) {
        _x = v;
        markChanged();
    }
    virtual void setY(double v) {
        _y = v;
        markChanged();
    }
    [[nodiscard]] double scaleX() const { return _scaleX; }
    [[nodiscard]] double scaleY() const { return _scaleY; }
    void setScaleX(double v) {
        _scaleX = v;
        markChanged();
    }
    void setScaleY(double v) {
        _scaleY = v;
        markChanged();
    }
    // Degrees, clockwise (y grows downwards).
    [[nodiscard]] double rotation() const { return _rotation; }
    void setRotation(double v) {
        _rotation = v;
        markChanged();
    }
    [[nodiscard]] double alpha() const { return _alpha; }
    void setAlpha(double v) {
        _alpha = v;
        markChanged();
    }
    [[nodiscard]] bool visible() const { return _visible; }
    void setVisible(bool v) {
        _visible = v;
        markChanged();
    }
    // Only normal blending is drawn; the value is kept for callers that read it back.
    std::string blendMode = "normal";

    // Whether the object itself can be the target of pointer events.
    [[nodiscard]] bool mouseEnabled() const { return _mouseEnabled; }
    void setMouseEnabled(bool v) { _mouseEnabled = v; }

    // Filters are copied in: changing a filter afterwards changes nothing.
    [[nodiscard]] const std::vector<std::shared_ptr<BitmapFilter>>& filters() const { return _filters; }
    void setFilters(const std::vector<std::shared_ptr<BitmapFilter>>& filters);

    [[nodiscard]] const ColorTransform& colorTransform() const { return _colorTransform; }
    void setColorTransform(const ColorTransform& ct) {
        _colorTransform = ct;
        markChanged();
    }

    // Width and height in the parent's coordinates (the bounds with this object's own transform).
    [[nodiscard]] virtual double width() const;
    [[nodiscard]] virtual double height() const;
    // Scales the object so that its width (height) in the parent becomes v.
    virtual void setWidth(double v);
    virtual void setHeight(double v);

    [[nodiscard]] std::shared_ptr<DisplayObjectContainer> parent() const { return _parent.lock(); }
    [[nodiscard]] NativeStage* stage() const;

    // Scale, rotation and position: own coordinates to the parent's.
    [[nodiscard]] Matrix localMatrix() const;
    // Own coordinates to the root's.
    [[nodiscard]] Matrix concatenatedMatrix() const;
    [[nodiscard]] Point localToGlobal(Point p) const { return concatenatedMatrix().transformPoint(p); }
    [[nodiscard]] Point globalToLocal(Point p) const { return concatenatedMatrix().inverted().transformPoint(p); }

    // The bounds of the object and its children in the coordinates of target (own coordinates
    // for this object itself or none).
    [[nodiscard]] Rectangle getBounds(const DisplayObject* target) const;
    // The bounds under a matrix that maps own coordinates somewhere.
    [[nodiscard]] virtual Rectangle boundsUnder(const Matrix& m) const;

    // Draws the object (unless hidden) with its own transform onto cr, whose matrix maps the
    // parent's coordinates to device pixels; parentCt is the parents' combined colour transform.
    void renderTree(cairo_t* cr, const ColorTransform& parentCt) const;
    // Draws the object in its own coordinates (cr's matrix maps them), ignoring its own
    // transform, alpha and visibility, as drawing it into a bitmap does.
    void renderSelf(cairo_t* cr, const ColorTransform& ct) const;

    // The point in own coordinates lies on the object's own content (not its children).
    [[nodiscard]] virtual bool hitTestContent(double, double) const { return false; }
    // Containers and text fields can be the targets of pointer events; shapes and bitmaps only
    // lend their area to the nearest container above them, so a press on a button's picture is
    // a press on the button.
    [[nodiscard]] virtual bool interactive() const { return false; }

protected:
    [[nodiscard]] std::shared_ptr<core::EventDispatcher> bubbleParent() const override;
    // The object's own content in own coordinates, and its drawing.
    [[nodiscard]] virtual Rectangle contentBounds() const { return {}; }
    virtual void renderContent(cairo_t*, const ColorTransform&) const {}
    virtual void renderChildren(cairo_t*, const ColorTransform&) const {}

private:
    friend class DisplayObjectContainer;
    void renderLayers(cairo_t* cr, const ColorTransform& ct) const;

    double _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _alpha = 1;
    bool _visible = true;
    bool _mouseEnabled = true;
    std::vector<std::shared_ptr<BitmapFilter>> _filters;
    ColorTransform _colorTransform;
    std::weak_ptr<DisplayObjectContainer> _parent;
    static inline std::uint64_t _changes = 0;
};

// The corners of r under m, boxed.
Rectangle transformRect(const Rectangle& r, const Matrix& m);

}  // namespace platform::canvas
