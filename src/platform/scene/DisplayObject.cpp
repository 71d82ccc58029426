/*
 * Holds the placement of one object and works out how its space relates to any other in the tree.
 * Each object builds a matrix from its own position, pivot, scale and rotation; walks along the
 * parent pointers chain these matrices, and bounds, point conversion and sizes all rest on that
 * chain. Setters for drawn properties go through assign, so changeCount moves only when a value
 * does. Leaving a parent is handed to the container, which sends the events and clears the back
 * pointer.
 */
#include "platform/scene/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/scene/DisplayObjectContainer.h"
#include "platform/scene/Stage.h"

namespace platform::scene {

namespace {
// The transform from obj's space up to (not including) ancestor's space; nullptr goes to the top.
Matrix matrixUpTo(const DisplayObject* obj, const DisplayObject* ancestor) {
    Matrix m;
    // The object's own transform is applied first and each parent's after it. When obj is the
    // ancestor itself, the loop does not run and the identity is returned.
    for (const DisplayObject* o = obj; o && o != ancestor; o = o->parentPtr()) m = m.then(o->transformationMatrix());
    return m;
}

// An object counts as its own ancestor here.
bool isAncestorOf(const DisplayObject* ancestor, const DisplayObject* obj) {
    for (const DisplayObject* o = obj; o; o = o->parentPtr())
        if (o == ancestor) return true;
    return false;
}
}  // namespace

DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(double radians) {
    if (!std::isfinite(radians)) return;
    constexpr double pi = std::numbers::pi;
    // fmod leaves a value strictly between -2 pi and 2 pi, so a single correction is enough: 3 pi
    // / 2 becomes -pi / 2.
    radians = std::fmod(radians, 2 * pi);
    if (radians < -pi) radians += 2 * pi;
    if (radians > pi) radians -= 2 * pi;
    assign(_rotation, radians);
}

void DisplayObject::setAlpha(double v) {
    // NaN would pass both range tests and, being unequal to itself, count as a change on every
    // call.
    if (std::isnan(v)) v = 0;
    assign(_alpha, v < 0 ? 0.0 : (v > 1 ? 1.0 : v));
}

double DisplayObject::width() const { return bounds().width; }
double DisplayObject::height() const { return bounds().height; }

void DisplayObject::setWidth(double w) {
    // Measured at scale 1 so that the scale can be set from the object's own size.
    setScaleX(1.0);
    const double actual = width();
    // An object 50 wide asked for 200 gets scale 4, whatever its scale was before. One that
    // measures 0 is left at scale 1, which avoids a division by zero.
    if (actual != 0.0) setScaleX(w / actual);
}

void DisplayObject::setHeight(double h) {
    setScaleY(1.0);
    const double actual = height();
    if (actual != 0.0) setScaleY(h / actual);
}

std::shared_ptr<DisplayObjectContainer> DisplayObject::parent() const {
    if (!_parentPtr) return nullptr;
    // Gives nullptr, although _parentPtr is set, when no shared_ptr owns the parent or when the
    // parent is already being destroyed.
    return std::static_pointer_cast<DisplayObjectContainer>(_parentPtr->weak_from_this().lock());
}

DisplayObject* DisplayObject::base() {
    DisplayObject* o = this;
    while (o->_parentPtr) o = o->_parentPtr;
    return o;
}

Stage* DisplayObject::stage() { return dynamic_cast<Stage*>(base()); }

Matrix DisplayObject::transformationMatrix() const {
    Matrix m;
    if (_rotation == 0) {
        m.a = _scaleX;
        m.d = _scaleY;
    } else {
        const double cs = std::cos(_rotation), sn = std::sin(_rotation);
        m.a = cs * _scaleX;
        m.b = sn * _scaleX;
        m.c = -sn * _scaleY;
        m.d = cs * _scaleY;
    }
    // Places the pivot, after scaling and rotation, exactly at (x, y). With x 100, pivotX 10 and
    // scale 2, tx is 80, and the local point 10 lands on 10 * 2 + 80 = 100.
    m.tx = _x - _pivotX * m.a - _pivotY * m.c;
    m.ty = _y - _pivotX * m.b - _pivotY * m.d;
    return m;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    if (targetSpace == nullptr) return matrixUpTo(this, nullptr);
    if (targetSpace == _parentPtr) return transformationMatrix();
    // Meet at the nearest common ancestor, then come down into the target's space.
    const DisplayObject* common = nullptr;
    for (const DisplayObject* o = targetSpace; o; o = o->parentPtr())
        if (isAncestorOf(o, this)) {
            common = o;
            break;
        }
    if (common == targetSpace) return matrixUpTo(this, targetSpace);
    // Up to the common ancestor, then back down through the inverse: between siblings at x 10 and
    // x 30, the point 0 goes to 10 and then to -20. Without a common ancestor both walks run to
    // their own tops, which are then taken as one space.
    return matrixUpTo(this, common).then(matrixUpTo(targetSpace, common).inverted());
}

// Without a parent the target is nullptr, which still applies the object's own transform, so
// width() follows the scale before the object is added anywhere.
Rectangle DisplayObject::bounds() const { return getBounds(_parentPtr); }

Point DisplayObject::localToGlobal(Point local) const { return getTransformationMatrix(nullptr).transform(local); }

Point DisplayObject::globalToLocal(Point global) const {
    return getTransformationMatrix(nullptr).inverted().transform(global);
}

std::shared_ptr<DisplayObject> DisplayObject::hitTest(Point local, bool forTouch) {
    if (forTouch && (!_visible || !_touchable)) return nullptr;
    // self() needs a shared_ptr owner; an object without one throws std::bad_weak_ptr when hit.
    if (getBounds(this).contains(local.x, local.y)) return self();
    return nullptr;
}

void DisplayObject::removeFromParent(bool dispose) {
    if (_parentPtr)
        _parentPtr->removeChildAt(_parentPtr->getChildIndex(this), dispose);
    else if (dispose)
        this->dispose();
}

// The object stays in its parent; detaching it is a separate step.
void DisplayObject::dispose() {
    _disposed = true;
    removeEventListeners();
}

std::shared_ptr<core::EventDispatcher> DisplayObject::bubbleParent() const { return parent(); }

}  // namespace platform::scene
