#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Sprite.h"
#include "tambrisk/general/KeyArray.h"
#include "tambrisk/general/toolTips.h"
#include "tambrisk/item/ItemBitmapList.h"
#include "tambrisk/room/RoomItem.h"

namespace platform::codec {
class XmlElement;
}
namespace platform::net {
class HttpRequest;
}

namespace tambrisk::room {

// The container of the game scene and the owner of the store of loaded item pictures. At
// start-up the queue of item addresses is answered from the item texts inside the application,
// each read with its pixels skipped; then "loaded" is sent.
class RoomViewer : public platform::scene::Sprite {
public:
    static std::int32_t BOTTOM_SPACE;
    // The item service's base URL (the game setting's serverURL), set by the start-up; empty
    // means there is no service.
    static std::string serverURL;
    // The numbers of the item texts inside the application, each in "items/<number>.txt" of the
    // application data.
    static const std::vector<std::int64_t>& builtInItems();
    static constexpr std::int64_t kMinVersion = 20100912;
    static constexpr std::int64_t kMaxVersion = 20120326;

    RoomViewer();

    // A touch listener goes to the display container, any other to the view's own route.
    platform::core::ListenerToken addEventListener(const std::string& type,
                                                   platform::core::EventDispatcher::Listener listener,
                                                   int priority = 0);
    bool removeEventListener(platform::core::ListenerToken token);

    std::shared_ptr<item::ItemBitmapList> itemBmps = std::make_shared<item::ItemBitmapList>();
    general::KeyArray itemUrls;
    bool showItemTip = true;
    // The item tool tip; none unless one is given.
    std::shared_ptr<general::toolTips> toolTip;
    [[nodiscard]] const std::shared_ptr<RoomItem>& tipItem() const { return _tipItem; }
    bool showFromStart = true;
    bool scrollEnabled = true;

    // Loads the store from the queue; false for a section version outside the known range.
    // A text that cannot be resolved or read throws.
    bool loadFrom(const general::KeyArray& section);
    // "" on success, else the reason.
    std::string loadItemFromString(const std::string& text);
    // The web path: fetches the queued addresses from the item service, at most five at a time,
    // and sends "loaded" after the last reply.
    void loadItems();
    static constexpr int kMaxFetches = 5;
    [[nodiscard]] std::size_t fetchesUnderWay() const { return _requests.size(); }

    // Clears the placed items and places one per Item child element.
    void loadFromXml(const platform::codec::XmlElement& element);

    std::shared_ptr<RoomItem> addItem();
    void addItemEntry(const std::shared_ptr<RoomItem>& item) { _items.push_back(item); }
    void startItem(const std::shared_ptr<RoomItem>& item);
    void removeItem(const std::shared_ptr<RoomItem>& item);
    void clearItems();
    void showItems(bool visible);
    void resetItemChildIndex();
    void resetItems();
    [[nodiscard]] int length() const { return static_cast<int>(_items.size()); }
    [[nodiscard]] std::shared_ptr<RoomItem> getItem(int position) const;
    [[nodiscard]] std::shared_ptr<RoomItem> findFromPosId(std::int32_t posId) const;
    [[nodiscard]] std::shared_ptr<RoomItem> findFromIdName(const std::string& name) const;
    [[nodiscard]] std::shared_ptr<RoomItem> findMatchIdName(const std::string& pattern) const;
    [[nodiscard]] std::vector<std::shared_ptr<RoomItem>> listupFromIdName(const std::string& name) const;
    void updateItemOrder();
    [[nodiscard]] std::shared_ptr<RoomItem> getItemAtPos(platform::scene::Point p, int alpha = 64,
                                                         bool gameOnly = false) const;
    void bringItemToFront(const std::shared_ptr<RoomItem>& item);

    void setBGColor(double width, double height, std::uint32_t color, double alpha);
    [[nodiscard]] double overlayLevel() const { return alpha(); }
    void setOverlayLevel(double v) { setAlpha(v); }
    [[nodiscard]] std::int32_t roomWidth() const { return _roomWidth; }
    void setRoomWidth(std::int32_t v);
    [[nodiscard]] std::int32_t roomHeight() const { return _roomHeight; }
    void setRoomHeight(std::int32_t v);

    // A still picture of a stored item's layout material; none without bitmaps.
    [[nodiscard]] std::shared_ptr<platform::core::Image> getItemBitmapData(std::int64_t id, bool back, bool mirror,
                                                                           int palette) const;

    // This view does not scroll: these do nothing and give nothing.
    void scrSizeChanged() {}
    void scrollToCenter() {}
    [[nodiscard]] std::optional<platform::scene::Rectangle> getScrollCenterRect() const { return std::nullopt; }
    [[nodiscard]] double scrollCenterX() const { return 0; }
    void setScrollCenterX(double /*v*/) {}
    [[nodiscard]] double scrollCenterY() const { return 0; }
    void setScrollCenterY(double /*v*/) {}
    [[nodiscard]] std::optional<platform::scene::Rectangle> getScrollRectFrom(platform::scene::Point /*p*/) const {
        return std::nullopt;
    }
    [[nodiscard]] std::optional<platform::scene::Point> getScrollCenterFrom(platform::scene::Point /*p*/) const {
        return std::nullopt;
    }

private:
    void sendEvent(const std::string& type);
    void placeFrom(const general::KeyArray& section);
    void attachPointer();
    void onTouch(platform::core::Event& e);
    void hover(platform::scene::Point global);
    void hideTip();
    // The placed items under a point of the stage: the first hit with threshold t decides, and the
    // list gathers hits up to the first fully opaque one.
    [[nodiscard]] std::vector<std::shared_ptr<RoomItem>> itemsUnder(platform::scene::Point global, int t) const;
    void nextFetch();
    void onReply(std::uint64_t key, const std::string& text);
    void endFetch(std::uint64_t key);

    std::vector<std::shared_ptr<RoomItem>> _items;
    std::int32_t _roomWidth = 0;
    std::int32_t _roomHeight = 0;
    std::shared_ptr<platform::scene::Quad> _background;
    std::shared_ptr<platform::core::EventDispatcher> _route = std::make_shared<platform::core::EventDispatcher>();
    platform::core::ListenerToken _pointerToken = platform::core::NO_LISTENER;
    bool _pressed = false;
    double _largestMove = 0;
    platform::scene::Point _pressPos;
    std::shared_ptr<RoomItem> _tipItem;
    std::map<std::uint64_t, std::shared_ptr<platform::net::HttpRequest>> _requests;
    std::uint64_t _nextRequestKey = 1;
    bool _forceLoop = true;
};

}  // namespace tambrisk::room
