/*
 * Keeps an ordered list of child objects and links each entry to this container through its
 * _parent. The add methods go through addChildAt, which checks the child, takes it from its former
 * parent, inserts it and sets the link; removal undoes both halves together. The list and the
 * links have to change in step, since addChildAt finds the list to erase from by asking the child
 * for its parent. Bounds, rendering and contains walk the same list, going down into nested
 * containers.
 */
#include "platform/canvas/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>

namespace platform::canvas {

namespace {
constexpr const char* kOutOfBounds = "The supplied index is out of bounds.";
constexpr const char* kNotAChild = "The supplied DisplayObject must be a child of the caller.";
}  // namespace

// Children can outlive the container when others hold them, so their parent links are cleared
// here.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : _children) c->_parent.reset();
}

// The lock yields null when no shared_ptr owns the container, as on the stack or inside its own
// constructor.
std::shared_ptr<DisplayObjectContainer> DisplayObjectContainer::self() {
    auto me = std::static_pointer_cast<DisplayObjectContainer>(weak_from_this().lock());
    if (!me) throw std::logic_error("a display container must be held by a shared_ptr");
    return me;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    // A child of this container moves to the front.
    const int end = numChildren() - (child && child->parent().get() == this ? 1 : 0);
    // With three children, a new child goes to index 3, but one already here goes to 2, because
    // addChildAt takes it out before checking the index.
    return addChildAt(std::move(child), end);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    DisplayObject::markChanged();
    if (!child) throw std::invalid_argument("Parameter child must be non-null.");
    if (child.get() == this) throw std::invalid_argument("An object cannot be added as a child of itself.");
    // Refusing an ancestor keeps the tree free of cycles, on which the recursion in contains,
    // boundsUnder and rendering relies.
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
        asContainer && asContainer->contains(this))
        throw std::invalid_argument(
            "An object cannot be added as a child to one of it's children (or children's children, etc.).");
    // Fetched before the child is detached, so a container without a shared_ptr owner throws while
    // the former parent still has the child.
    auto me = self();
    if (auto old = child->parent()) {
        auto& list = old->_children;
        list.erase(std::find(list.begin(), list.end(), child));
        child->_parent.reset();
    }
    // The count is read after the removal: moving a child within a list of three allows indices 0
    // to 2.
    if (index < 0 || index > numChildren()) throw std::out_of_range(kOutOfBounds);
    _children.insert(_children.begin() + index, child);
    child->_parent = me;
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    const int i = getChildIndex(child);
    return removeChildAt(i);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    DisplayObject::markChanged();
    if (index < 0 || index >= numChildren()) throw std::out_of_range(kOutOfBounds);
    // This copy keeps the child alive past the erase, so it can be unlinked and returned.
    auto child = _children[static_cast<std::size_t>(index)];
    _children.erase(_children.begin() + index);
    child->_parent.reset();
    return child;
}

void DisplayObjectContainer::removeChildren() {
    DisplayObject::markChanged();
    // The list is emptied first, and the local vector holds the children until their links are
    // cleared.
    auto kids = std::move(_children);
    _children.clear();
    for (auto& c : kids) c->_parent.reset();
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) throw std::out_of_range(kOutOfBounds);
    return _children[static_cast<std::size_t>(index)];
}

// Returns the first match from the back among direct children only; nested containers are not
// searched.
std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& n) const {
    for (const auto& c : _children)
        if (c->name == n) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const std::shared_ptr<DisplayObject>& child) const {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (!child || it == _children.end()) throw std::invalid_argument(kNotAChild);
    return static_cast<int>(it - _children.begin());
}

void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    DisplayObject::markChanged();
    const int from = getChildIndex(child);
    if (index < 0 || index >= numChildren()) throw std::out_of_range(kOutOfBounds);
    // The index is the child's final position, as it counts after the removal: in A, B, C, moving
    // A to 2 gives B, C, A.
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + index, child);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    if (!object) return false;
    if (object == this) return true;
    for (const auto& c : _children) {
        if (c.get() == object) return true;
        if (auto* sub = dynamic_cast<const DisplayObjectContainer*>(c.get()); sub && sub->contains(object)) return true;
    }
    return false;
}

Rectangle DisplayObjectContainer::boundsUnder(const Matrix& m) const {
    Rectangle r = DisplayObject::boundsUnder(m);
    // Each child's own matrix is combined with m, so that the union is taken in one coordinate
    // space.
    for (const auto& c : _children) r = r.unionWith(c->boundsUnder(c->localMatrix() * m));
    return r;
}

void DisplayObjectContainer::renderChildren(cairo_t* cr, const ColorTransform& ct) const {
    // A copy: a child's drawing cannot change the list, but stay safe if it does.
    const auto kids = _children;
    for (const auto& c : kids) c->renderTree(cr, ct);
}

}  // namespace platform::canvas
