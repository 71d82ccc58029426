#pragma once

#include <memory>
#include <vector>

#include "platform/canvas/DisplayObject.h"

namespace platform::canvas {

// A display object with children, drawn back to front (index 0 at the back).
class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // Adding a child takes it from its former parent. A null child, the container itself or one of
    // its ancestors, and a child that is not here throw std::invalid_argument; an index outside
    // the children throws std::out_of_range.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    [[nodiscard]] std::shared_ptr<DisplayObject> getChildAt(int index) const;
    [[nodiscard]] std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    [[nodiscard]] int getChildIndex(const std::shared_ptr<DisplayObject>& child) const;
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    [[nodiscard]] int numChildren() const { return static_cast<int>(_children.size()); }
    // The object is this container or lies anywhere below it.
    [[nodiscard]] bool contains(const DisplayObject* object) const;
    [[nodiscard]] const std::vector<std::shared_ptr<DisplayObject>>& children() const { return _children; }

    // Whether children can be the targets of pointer events (else this container is).
    [[nodiscard]] bool mouseChildren() const { return _mouseChildren; }
    void setMouseChildren(bool v) { _mouseChildren = v; }

    [[nodiscard]] Rectangle boundsUnder(const Matrix& m) const override;
    [[nodiscard]] bool interactive() const override { return true; }

protected:
    void renderChildren(cairo_t* cr, const ColorTransform& ct) const override;

private:
    std::shared_ptr<DisplayObjectContainer> self();
    std::vector<std::shared_ptr<DisplayObject>> _children;
    bool _mouseChildren = true;
};

}  // namespace platform::canvas
