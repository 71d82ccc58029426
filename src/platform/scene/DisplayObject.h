#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Geometry.h"

namespace platform::scene {

class DisplayObjectContainer;
class Renderer;
class Stage;

// The base of the GPU display list. Objects are owned by std::shared_ptr (make them with
// std::make_shared); a parent holds its children and a child only points back at it. Events
// bubble from an object to its parents.
class DisplayObject : public core::EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override;

    // Counts the changes to what a frame of any display list shows (a property set to a new value,
    // a child added, removed or moved, a picture replaced): while it stays, a frame would show
    // the same pixels as the last.
    [[nodiscard]] static std::uint64_t changeCount() { return _changes; }
    static void markChanged() { ++_changes; }

    [[nodiscard]] double x() const { return _x; }
    void setX(double v) { assign(_x, v); }
    [[nodiscard]] double y() const { return _y; }
    void setY(double v) { assign(_y, v); }
    [[nodiscard]] double pivotX() const { return _pivotX; }
    void setPivotX(double v) { assign(_pivotX, v); }
    [[nodiscard]] double pivotY() const { return _pivotY; }
    void setPivotY(double v) { assign(_pivotY, v); }
    [[nodiscard]] double scaleX() const { return _scaleX; }
    virtual void setScaleX(double v) { assign(_scaleX, v); }
    [[nodiscard]] double scaleY() const { return _scaleY; }
    virtual void setScaleY(double v) { assign(_scaleY, v); }
    void setScale(double v) {
        setScaleX(v);
        setScaleY(v);
    }
    // Radians, kept within -pi to pi.
    [[nodiscard]] double rotation() const { return _rotation; }
    void setRotation(double radians);
    [[nodiscard]] double alpha() const { return _alpha; }
    void setAlpha(double v);
    [[nodiscard]] bool visible() const { return _visible; }
    void setVisible(bool v) { assign(_visible, v); }
    [[nodiscard]] bool touchable() const { return _touchable; }
    void setTouchable(bool v) { _touchable = v; }
    [[nodiscard]] const std::string& name() const { return _name; }
    void setName(std::string v) { _name = std::move(v); }

    // The size in the parent's space; setting it scales the object.
    [[nodiscard]] virtual double width() const;
    virtual void setWidth(double w);
    [[nodiscard]] virtual double height() const;
    virtual void setHeight(double h);

    [[nodiscard]] std::shared_ptr<DisplayObjectContainer> parent() const;
    [[nodiscard]] DisplayObjectContainer* parentPtr() const { return _parentPtr; }
    // The topmost ancestor, or this object.
    [[nodiscard]] DisplayObject* base();
    // The stage this object is on, or nullptr.
    [[nodiscard]] Stage* stage();

    // This object's own transform within its parent.
    [[nodiscard]] Matrix transformationMatrix() const;
    // From this object's space into targetSpace's (nullptr: the root's, on stage the stage's).
    [[nodiscard]] Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // The bounds in targetSpace (nullptr: the root's).
    [[nodiscard]] virtual Rectangle getBounds(const DisplayObject* targetSpace) const = 0;
    [[nodiscard]] Rectangle bounds() const;  // in the parent's space

    [[nodiscard]] Point localToGlobal(Point local) const;
    [[nodiscard]] Point globalToLocal(Point global) const;

    // The object under a point of this object's space; for touch, invisible and untouchable
    // objects are passed over.
    virtual std::shared_ptr<DisplayObject> hitTest(Point local, bool forTouch = false);

    void removeFromParent(bool dispose = false);
    // Removes every listener (and, for containers, disposes the children). Textures that the
    // object only shows are not released; what it made itself is.
    virtual void dispose();
    [[nodiscard]] bool isDisposed() const { return _disposed; }

    // Drawing: m maps this object's space to stage units; alpha is the product down to here.
    virtual void render(Renderer& renderer, const Matrix& m, double alpha) = 0;

    // Not a child of a container: the only strong owner is its holder.
    [[nodiscard]] std::shared_ptr<DisplayObject> self() {
        return std::static_pointer_cast<DisplayObject>(shared_from_this());
    }

protected:
    [[nodiscard]] std::shared_ptr<core::EventDispatcher> bubbleParent() const override;
    // Sets a field that drawing reads, counting a change only when the value is a new one.
    template <class T>
    static void assign(T& field, const T& v) {
        if (field == v) return;
        field = v;
        markChanged();
    }

private:
    friend class DisplayObjectContainer;
    double _x = 0, _y = 0, _pivotX = 0, _pivotY = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _alpha = 1;
    bool _visible = true;
    bool _touchable = true;
    bool _disposed = false;
    std::string _name;
    // Set and cleared by the parent, also when it goes away; strong references come from the
    // parent's own control block, so no cycle forms.
    DisplayObjectContainer* _parentPtr = nullptr;
    inline static std::uint64_t _changes = 0;
};

}  // namespace platform::scene
