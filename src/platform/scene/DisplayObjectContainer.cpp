/*
 * Keeps an ordered list of children, where a later child is drawn above an earlier one, and passes
 * drawing, hit tests, bounds and broadcasts down through it. A child's place in the list and its
 * back pointer are changed together, and both adding and removing send events to listeners that
 * may themselves reshape the tree. That is why these methods check the parent, the index and the
 * stage again after each dispatch, and hold strong references while they work. Broadcasts share
 * one buffer used as a stack.
 */
#include "platform/scene/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/scene/SceneEvent.h"
#include "platform/scene/Stage.h"

namespace platform::scene {

namespace {
// A container carries the event on to its whole subtree; any other object just hears it.
void broadcastTo(DisplayObject& obj, core::Event& event) {
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&obj))
        c->broadcastEvent(event);
    else
        obj.dispatchEvent(event);
}

// The copies of the children of every broadcast under way, each above the one it was sent from.
// One buffer for all containers: a container's first broadcast, or one sent from inside a
// listener, needs no allocation. Never freed: objects destroyed at exit may still broadcast.
std::vector<std::shared_ptr<DisplayObject>>& broadcastCopies() {
    static auto* copies = new std::vector<std::shared_ptr<DisplayObject>>;
    return *copies;
}
}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere outlive the container and would otherwise point at freed memory. No
    // REMOVED event is sent on this path.
    for (auto& c : _children) c->_parentPtr = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(const std::shared_ptr<DisplayObject>& child) {
    return addChildAt(child, numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(const std::shared_ptr<DisplayObject>& child,
                                                                  int index) {
    if (!child) throw std::invalid_argument("Parameter child must be non-null.");
    if (index < 0 || index > numChildren()) throw std::out_of_range("Invalid child index");
    // contains walks up from this container, so it finds the child anywhere among the ancestors;
    // accepting it would close a loop and the parent walks would never end.
    if (child.get() == this || (dynamic_cast<DisplayObjectContainer*>(child.get()) &&
                                static_cast<DisplayObjectContainer*>(child.get())->contains(this)))
        throw std::invalid_argument("An object cannot be added as a child to itself or one of its children");
    // The old parent gives up its reference during the removal below, so this one keeps the object
    // alive for the whole call.
    std::shared_ptr<DisplayObject> keep = child;
    if (child->_parentPtr == this) {
        // A child already here is only reordered, without events. The index may equal the count,
        // which is one too many for a move: with 3 children, 3 becomes 2.
        setChildIndex(child, std::min(index, numChildren() - 1));
        return child;
    }
    child->removeFromParent();
    // A listener of the removal may have put the child somewhere else or emptied this container.
    if (child->_parentPtr) return child;
    // Checked again because listeners of the removal may have shortened the list, and inserting
    // past the end is undefined.
    index = std::min(index, numChildren());
    _children.insert(_children.begin() + index, child);
    // Set before ADDED goes out, so that the event can bubble through this container.
    child->_parentPtr = this;
    markChanged();
    child->dispatchEventWith(SceneEvent::ADDED, true);
    // A listener of ADDED may have taken the child away again, in which case it must not be told
    // that it reached the stage.
    if (child->_parentPtr == this && stage()) {
        core::Event e(SceneEvent::ADDED_TO_STAGE);
        broadcastTo(*child, e);
    }
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child,
                                                                   bool dispose) {
    const int index = getChildIndex(child.get());
    // An object that is not a child here is handed back untouched, and is not disposed even when
    // dispose is true.
    if (index < 0) return child;
    return removeChildAt(index, dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) throw std::out_of_range("Invalid child index");
    std::shared_ptr<DisplayObject> child = _children[static_cast<std::size_t>(index)];
    // Both events go out while the child is still attached: REMOVED can bubble to the ancestors,
    // and listeners can still reach the stage.
    child->dispatchEventWith(SceneEvent::REMOVED, true);
    if (child->_parentPtr == this && stage()) {
        core::Event e(SceneEvent::REMOVED_FROM_STAGE);
        broadcastTo(*child, e);
    }
    // The listeners may have moved it; take it out of wherever it is now in this container.
    const int now = getChildIndex(child.get());
    // Negative when a listener has already taken the child out; erasing by the old index could
    // then remove a different child.
    if (now >= 0) {
        _children.erase(_children.begin() + now);
        child->_parentPtr = nullptr;
        markChanged();
    }
    // Comes last because dispose drops the child's listeners, which had to hear the events above.
    if (dispose) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex, bool dispose) {
    // A negative or too large endIndex means the last child; in an empty container it becomes -1
    // and the loop does not run.
    if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
    // Removes at beginIndex each time, since the rest slide down: from A, B, C, D with 1 to 2, B
    // goes and then C, leaving A and D. The second test ends the loop if listeners have emptied
    // the tail.
    for (int i = beginIndex; i <= endIndex && beginIndex < numChildren(); ++i) removeChildAt(beginIndex, dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) throw std::out_of_range("Invalid child index");
    return _children[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    // Looks at direct children only; of several with the same name, the lowest one is returned.
    for (const auto& c : _children)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    const int old = getChildIndex(child.get());
    if (old < 0) throw std::invalid_argument("Not a child of this container");
    if (index < 0 || index >= numChildren()) throw std::out_of_range("Invalid child index");
    if (old == index) return;
    // child may refer to an element of _children itself, which the erase would change or destroy.
    std::shared_ptr<DisplayObject> keep = child;
    _children.erase(_children.begin() + old);
    // index is the place in the finished list: moving A to 2 in A, B, C gives B, C and then B, C,
    // A.
    _children.insert(_children.begin() + index, keep);
    markChanged();
}

void DisplayObjectContainer::swapChildren(const std::shared_ptr<DisplayObject>& a,
                                          const std::shared_ptr<DisplayObject>& b) {
    const int ia = getChildIndex(a.get()), ib = getChildIndex(b.get());
    if (ia < 0 || ib < 0) throw std::invalid_argument("Not a child of this container");
    if (ia == ib) return;
    std::swap(_children[static_cast<std::size_t>(ia)], _children[static_cast<std::size_t>(ib)]);
    markChanged();
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
    for (const DisplayObject* o = child; o; o = o->parentPtr())
        if (o == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (_children.empty()) {
        // An empty container still has a place: a rectangle without size at its own origin, seen
        // from targetSpace.
        const Point p = getTransformationMatrix(targetSpace).transform(0, 0);
        return {p.x, p.y, 0, 0};
    }
    // The first child's bounds start the union. Starting from an empty rectangle at 0 would
    // stretch a lone child spanning 50 to 80 into 0 to 80.
    bool first = true;
    Rectangle r;
    for (const auto& c : _children) {
        const Rectangle b = c->getBounds(targetSpace);
        if (first)
            r = b;
        else {
            const double l = std::min(r.x, b.x), t = std::min(r.y, b.y);
            r = {l, t, std::max(r.right(), b.right()) - l, std::max(r.bottom(), b.bottom()) - t};
        }
        first = false;
    }
    return r;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::hitTest(Point local, bool forTouch) {
    if (forTouch && (!visible() || !touchable())) return nullptr;
    // From the last child to the first, the reverse of the drawing order, so the topmost object
    // wins. The container itself is never the answer; a point between its children hits nothing.
    for (int i = numChildren() - 1; i >= 0; --i) {
        const std::shared_ptr<DisplayObject>& c = _children[static_cast<std::size_t>(i)];
        if (c->scaleX() == 0 || c->scaleY() == 0) continue;  // flat: covers nothing
        // Brings the point into the child's space: for an unscaled child at x 30, a local 35
        // becomes 5. Zero scales were skipped because such a matrix has no inverse.
        const Point p = c->transformationMatrix().inverted().transform(local);
        if (auto hit = c->hitTest(p, forTouch)) return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::dispose() {
    // Iterates over a copy, so a child's dispose may change the list without breaking the loop.
    // The children are disposed but not detached.
    const auto kids = _children;
    for (const auto& c : kids) c->dispose();
    DisplayObject::dispose();
}

void DisplayObjectContainer::render(Renderer& renderer, const Matrix& m, double alpha) {
    for (const auto& c : _children) {
        if (!c->visible() || c->alpha() <= 0 || c->scaleX() == 0 || c->scaleY() == 0) continue;
        // The child's transform applies first, then the container's. Alphas multiply on the way
        // down: 0.5 inside 0.5 is drawn at 0.25.
        c->render(renderer, c->transformationMatrix().then(m), alpha * c->alpha());
    }
}

void DisplayObjectContainer::broadcastEvent(core::Event& event) {
    // A copy: listeners may reshape the tree; each object is held while it hears the event.
    const auto keep = weak_from_this().lock();
    // The container hears the event before its children, and its listeners may still change which
    // children are copied below.
    dispatchEvent(event);
    auto& copies = broadcastCopies();
    const std::size_t begin = copies.size();
    // Cuts the buffer back to where this broadcast began, also when a listener throws, so that an
    // outer broadcast finds its own entries unchanged.
    struct Pop {
        std::vector<std::shared_ptr<DisplayObject>>& copies;
        std::size_t begin;
        ~Pop() { copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(begin), copies.end()); }
    } pop{copies, begin};
    copies.insert(copies.end(), _children.begin(), _children.end());
    // Fixed before sending. If the root copies A and B, its range is 0 to 2; a child C of A is
    // then pushed at 2 and popped again before B's turn. A child removed by a sibling's listener
    // in the meantime still hears the event.
    const std::size_t end = copies.size();
    // By index: a broadcast from a listener may grow the buffer and move it.
    for (std::size_t i = begin; i < end; ++i) broadcastTo(*copies[i], event);
}

}  // namespace platform::scene
