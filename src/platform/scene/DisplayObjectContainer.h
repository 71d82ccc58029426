#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/DisplayObject.h"

namespace platform::scene {

// A display object with children, drawn in order (the last on top). Children may be added,
// removed or reordered from inside any event listener, also while the container dispatches.
class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // Adding a child of another parent moves it; adding a child of this container brings it to the
    // front (or to the index) without added/removed events. Returns the child.
    std::shared_ptr<DisplayObject> addChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> addChildAt(const std::shared_ptr<DisplayObject>& child, int index);
    // A child of another parent, or none, is left alone.
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child, bool dispose = false);
    std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
    // From beginIndex to endIndex inclusive; endIndex -1 means to the last child.
    void removeChildren(int beginIndex = 0, int endIndex = -1, bool dispose = false);
    [[nodiscard]] std::shared_ptr<DisplayObject> getChildAt(int index) const;
    [[nodiscard]] std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    [[nodiscard]] int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    void swapChildren(const std::shared_ptr<DisplayObject>& a, const std::shared_ptr<DisplayObject>& b);
    // A descendant at any depth, or this container itself.
    [[nodiscard]] bool contains(const DisplayObject* child) const;
    [[nodiscard]] int numChildren() const { return static_cast<int>(_children.size()); }
    [[nodiscard]] const std::vector<std::shared_ptr<DisplayObject>>& children() const { return _children; }
    // Room for n children, for a container whose children come and go in play.
    void reserveChildren(std::size_t n) { _children.reserve(n); }

    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    std::shared_ptr<DisplayObject> hitTest(Point local, bool forTouch = false) override;
    void dispose() override;
    void render(Renderer& renderer, const Matrix& m, double alpha) override;

    // Sends a non-bubbling event to this object and every descendant; the tree may change meanwhile.
    void broadcastEvent(core::Event& event);

private:
    std::vector<std::shared_ptr<DisplayObject>> _children;
};

}  // namespace platform::scene
