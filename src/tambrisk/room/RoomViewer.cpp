/*
 * Builds a room out of placed items, gets their pictures and turns touches into room events.
 * Placing and loading are separate: placeFrom creates items and queues addresses in itemUrls, then
 * either loadFrom reads application files at once and throws on failure, or loadItems fetches over
 * HTTP and hides what fails. Pictures land in itemBmps under the item number as text, and placed
 * items with that number start to play. _items is kept back to front, which the hit tests rely on,
 * and room events leave through _route.
 */
#include "tambrisk/room/RoomViewer.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpEvent.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/general/IniArray.h"

namespace tambrisk::room {

std::int32_t RoomViewer::BOTTOM_SPACE = 150;
// Put directly before the item path, so it needs its own closing separator. While it is empty,
// placeFrom queues no addresses and loadItems starts no fetches.
std::string RoomViewer::serverURL;

// A number listed here needs a matching text file in the items folder of the data directory, or
// loadFrom throws when it comes to that item.
const std::vector<std::int64_t>& RoomViewer::builtInItems() {
    static const std::vector<std::int64_t> numbers{20287, 16716, 16723, 16730, 16737, 16744, 16751, 16758, 16779};
    return numbers;
}

namespace {
constexpr const char* kItemPath = "as_getitem.php?item=";

// Empty fields are kept, so positions stay fixed: "5,,7" gives three fields, and an empty text
// gives one.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::int32_t intOf(const std::string& text) {
    return platform::codec::toInt32(platform::codec::parseWholeNumber(text));
}

// The built-in text that answers an item address, or nothing.
// The file inside the application that holds an item address's text; none for an address that
// names no item of the application.
std::optional<std::filesystem::path> builtInFile(const std::string& address) {
    std::string tail = address;
    const std::size_t at = address.find("as_getitem");
    // Cuts off whatever server prefix stands before the script name, so the match does not depend
    // on serverURL.
    if (at != std::string::npos && at + 10 < address.size()) tail = address.substr(at);
    for (std::int64_t n : RoomViewer::builtInItems()) {
        // The whole tail must match: 202870 is not taken for 20287, and an address with a further
        // parameter is not built in.
        if (tail != kItemPath + std::to_string(n)) continue;
        return platform::system::Paths::dataDir() / "items" / (std::to_string(n) + ".txt");
    }
    return std::nullopt;
}
// Action states are left as loaded, because RoomItem returns to rest when their play finishes.
void loopRestStates(item::ItemBitmap& picture) {
    for (int state : {item::ItemBitmap::ICON_WHEN_NORMAL, item::ItemBitmap::ICON_WHEN_BACK}) {
        picture.frames[static_cast<std::size_t>(state)]->repeated = true;
        picture.frames[static_cast<std::size_t>(state)]->repeatCount = 0;
    }
}

// The author (lower case) and the number of an [item] section; 0 for a missing number.
std::pair<std::string, double> authorAndId(const general::KeyArray& keys) {
    // A number that cannot be parsed becomes 0, which the callers treat as missing.
    const double id = platform::codec::parseWholeNumber(keys.getValue("id"));
    return {platform::codec::asciiLower(keys.getValue("author")), std::isnan(id) ? 0 : id};
}

void playPicture(RoomItem& placed, const std::shared_ptr<item::ItemBitmap>& picture) {
    placed.loadFrom(picture);
    // The state was chosen when the item was placed, before it had a picture, so it is set once
    // more for the new one before play starts.
    placed.setCurWhen(placed.curWhen());
    placed.play();
}
}  // namespace

RoomViewer::RoomViewer() = default;

platform::core::ListenerToken RoomViewer::addEventListener(const std::string& type,
                                                           platform::core::EventDispatcher::Listener listener,
                                                           int priority) {
    // Touches come from the scene through the Sprite base; the room's own events are dispatched on
    // _route.
    if (type == platform::scene::SceneEvent::TOUCH)
        return Sprite::addEventListener(type, std::move(listener), priority);
    return _route->addEventListener(type, std::move(listener), priority);
}

bool RoomViewer::removeEventListener(platform::core::ListenerToken token) {
    // A token does not tell which of the two dispatchers gave it out, so both are tried.
    return _route->removeEventListener(token) || Sprite::removeEventListener(token);
}

void RoomViewer::sendEvent(const std::string& type) {
    // Holds the viewer while listeners run, in case one of them drops the last reference.
    const auto keep = weak_from_this().lock();
    game::TambriskEvent e(std::static_pointer_cast<RoomViewer>(keep), type);
    _route->dispatchEvent(e);
}

// Returns false for a version out of range, by which time the old items and pictures are already
// cleared. A missing version counts as 0. Loading is complete on return, and a single item that
// fails ends it with an exception.
bool RoomViewer::loadFrom(const general::KeyArray& section) {
    itemBmps->clear();
    _items.clear();
    const double ver = platform::codec::parseWholeNumber(section.getValue("ver"));
    const double v = std::isnan(ver) ? 0 : ver;
    if (v < kMinVersion || v > kMaxVersion) return false;
    // With nothing to place and nothing queued, the room is loaded at once.
    if (section.indexOf("i0") < 0 && itemUrls.count() == 0) {
        sendEvent(game::TambriskEventTypes::LOADED);
        return true;
    }
    placeFrom(section);
    while (itemUrls.count() > 0) {
        const std::string address = itemUrls.data.front().value;
        // The error names the item's file, so that a start-up that ends here can say which.
        const auto file = builtInFile(address);
        const std::string source = file ? file->string() : address;
        const auto text = file ? platform::system::Files::readText(*file) : std::nullopt;
        // An address that is not a built-in item has no file here and ends the load as well.
        if (!text) throw std::runtime_error(source + ": cannot load item");
        std::string reason;
        try {
            reason = loadItemFromString(*text);
        } catch (const std::exception& e) {
            reason = e.what();
        }
        if (!reason.empty()) throw std::runtime_error(source + ": " + reason);
        // Removed only after success, so a failed address is still at the front of the queue when
        // the exception leaves.
        itemUrls.data.erase(itemUrls.data.begin());
    }
    sendEvent(game::TambriskEventTypes::LOADED);
    return true;
}

void RoomViewer::attachPointer() {
    // placeFrom calls this for each item it places; one listener is enough.
    if (_pointerToken != platform::core::NO_LISTENER) return;
    // The viewer stores this listener itself, so a strong reference would keep it alive forever.
    const std::weak_ptr<platform::core::EventDispatcher> weak = weak_from_this();
    _pointerToken = Sprite::addEventListener(platform::scene::SceneEvent::TOUCH, [weak](platform::core::Event& e) {
        if (auto self = std::static_pointer_cast<RoomViewer>(weak.lock())) self->onTouch(e);
    });
}

// Goes from front to back and gathers the items hit with threshold t. The first one that also
// passes at 255 ends the search, so what lies behind it is not reported. Clicks use 1 and tool
// tips use 64.
std::vector<std::shared_ptr<RoomItem>> RoomViewer::itemsUnder(platform::scene::Point global, int t) const {
    std::vector<std::shared_ptr<RoomItem>> out;
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        const auto& item = *it;
        if (!item->visible()) continue;
        const auto local = item->globalToLocal(global);
        if (!item->hitPixel(local, t)) continue;
        out.push_back(item);
        if (item->hitPixel(local, 255)) break;
    }
    return out;
}

void RoomViewer::onTouch(platform::core::Event& e) {
    auto* touchEvent = dynamic_cast<platform::scene::TouchEvent*>(&e);
    if (!touchEvent || touchEvent->touches().empty()) return;
    // Further fingers are ignored.
    const auto& touch = touchEvent->touches().front();
    const platform::scene::Point global{touch.globalX, touch.globalY};
    switch (touch.phase) {
        case platform::scene::TouchPhase::BEGAN:
            _pressed = true;
            _pressPos = global;
            _largestMove = 0;
            break;
        case platform::scene::TouchPhase::MOVED:
            if (_pressed) {
                // Keeps the largest distance on either axis since the press: going from (10, 10)
                // to (12, 15) and back leaves 5, so returning to the start does not make it a
                // click.
                _largestMove = std::max(_largestMove,
                                        std::max(std::abs(global.x - _pressPos.x), std::abs(global.y - _pressPos.y)));
                hideTip();
                // Forgetting the item lets the next hover over it show the tip again.
                _tipItem.reset();
            } else {
                hover(global);
            }
            break;
        case platform::scene::TouchPhase::ENDED: {
            // Up to 3 units of movement still count as a click.
            if (_largestMove <= 3) {
                auto under = itemsUnder(global, 1);
                std::vector<std::shared_ptr<RoomItem>> clickable;
                for (const auto& item : under)
                    if (item->clickable) clickable.push_back(item);
                // The event reports where the press began, while the items were looked up where it
                // ended.
                const auto at = globalToLocal(_pressPos);
                // A listener may drop the viewer, and _pressed is still written after the
                // dispatch.
                const auto keep = weak_from_this().lock();
                game::TambriskEvent out(
                    clickable.empty() ? std::any{} : std::any(clickable),
                    clickable.empty() ? game::TambriskEventTypes::MISS : game::TambriskEventTypes::GETITEM);
                out.xInRoom = at.x;
                out.yInRoom = at.y;
                _route->dispatchEvent(out);
            }
            _pressed = false;
            break;
        }
    }
}

void RoomViewer::hideTip() {
    if (toolTip && toolTip->shown()) toolTip->delToolTips();
}

void RoomViewer::hover(platform::scene::Point global) {
    const auto under = itemsUnder(global, 64);
    const auto item = under.empty() ? nullptr : under.front();
    // The tip is rebuilt only when the front item changes, not on every move.
    if (item == _tipItem) return;
    if (showItemTip) {
        if (!item) {
            hideTip();
        } else if (toolTip) {
            toolTip->setToolTips(
                platform::codec::formatText("<b>{0}</b><p align=\"right\">by <b>{1}</b></p><p align=\"left\">{2}</p>",
                                            {item->itemName, item->authorName, item->itemNote}));
        }
    }
    _tipItem = item;  // also with tips off
}

// Reads keys i0, i1 and so on up to the first gap, so with i0, i1 and i3 the last is not read. The
// fields are id, x, y, back side, flip, colour and an optional position id: "20287,40,60,0,1,2"
// puts item 20287 at (40, 60), front side, flipped, with colour 2.
void RoomViewer::placeFrom(const general::KeyArray& section) {
    for (int n = 0;; ++n) {
        std::string key(1, 'i');
        key += std::to_string(n);
        if (section.indexOf(key) < 0) break;
        const auto fields = splitCommas(section.getValue(key));
        // A short entry is skipped without ending the list.
        if (fields.size() < 6) continue;
        auto item = addItem();
        item->setVisible(showFromStart);
        item->id = platform::codec::parseWholeNumber(fields[0]);
        if (std::isnan(item->id)) item->id = 0;
        item->setX(intOf(fields[1]));
        item->setY(intOf(fields[2]));
        item->setCurWhen(intOf(fields[3]) == 0 ? item::ItemBitmap::ICON_WHEN_NORMAL : item::ItemBitmap::ICON_WHEN_BACK);
        item->setHFlip(intOf(fields[4]) != 0);
        item->setColor(intOf(fields[5]));
        if (fields.size() > 6) item->posId = intOf(fields[6]);
        attachPointer();
        if (!serverURL.empty()) {
            const std::string id = platform::codec::numberToString(item->id);
            // The id text is also the key under which itemBmps later holds the picture.
            itemUrls.setValue(id, serverURL + kItemPath + id);
        }
    }
}

// Reads one item text and plays its picture on the items already placed with that id, so placing
// must come first. The returned text is the reason for a failure, which loadFrom puts behind the
// file name in its error; reading the picture may throw as well.
std::string RoomViewer::loadItemFromString(const std::string& text) {
    general::IniArray ini;
    ini.loadFrom(text);
    const auto* section = ini.findSection("item");
    if (!section) return "not found item section";
    const auto [author, id] = authorAndId(section->keys);
    if (author.empty()) return "author is empty";
    if (id == 0) return "id is null";
    auto picture = itemBmps->addItem(platform::codec::numberToString(id));
    if (!picture->loadFrom(section->keys, true)) return picture->lastError;
    loopRestStates(*picture);
    // One picture serves each placed item with this id. The copy keeps the loop valid should
    // starting an item change the list.
    for (const auto& placed : std::vector<std::shared_ptr<RoomItem>>(_items))
        if (placed->id == id) playPicture(*placed, picture);
    return "";
}

// First takes addresses off the queue whose picture is already there, then starts several fetches
// side by side. It returns before they are done; the end is told by the loaded event.
void RoomViewer::loadItems() {
    // Walks backwards so that an erase does not shift the entries still to be checked.
    for (int i = itemUrls.count() - 1; i >= 0; --i) {
        const std::string& address = itemUrls.data[static_cast<std::size_t>(i)].value;
        const std::size_t at = address.find("item=");
        if (at == std::string::npos) continue;
        // Skips the five characters of "item=" and takes the digits after it: "item=16716&x" gives
        // 16716. An address without digits stays queued.
        std::size_t end = at + 5;
        while (end < address.size() && address[end] >= '0' && address[end] <= '9') ++end;
        if (end == at + 5) continue;
        if (itemBmps->findItem(address.substr(at + 5, end - at - 5))) itemUrls.data.erase(itemUrls.data.begin() + i);
    }
    // Without a server the call ends here, and no loaded event is sent.
    if (serverURL.empty()) return;
    _forceLoop = false;
    // An empty queue sends "loaded" on the first step; the others start only fetches.
    nextFetch();
    // Starts the remaining parallel fetches; afterwards endFetch starts the next one as each
    // finishes.
    for (int i = 1; i < kMaxFetches && itemUrls.count() > 0; ++i) nextFetch();
}

void RoomViewer::nextFetch() {
    if (itemUrls.count() == 0) {
        // An empty queue is not the end while other fetches still run; the last of them to finish
        // sends the event.
        if (_requests.empty()) sendEvent(game::TambriskEventTypes::LOADED);
        return;
    }
    const std::string address = itemUrls.data.front().value;
    // Taken off before the request starts, so a failed address is not tried again.
    itemUrls.data.erase(itemUrls.data.begin());
    const std::uint64_t key = _nextRequestKey++;
    auto request = platform::net::HttpClient::main().request(address);
    _requests[key] = request;
    const std::weak_ptr<platform::core::EventDispatcher> weak = weak_from_this();
    // The listener holds a key, not the request, since a request captured by its own listener
    // would keep itself alive.
    request->addEventListener(platform::net::HttpEvent::RESULT, [weak, key](platform::core::Event& e) {
        auto self = std::static_pointer_cast<RoomViewer>(weak.lock());
        if (self) self->onReply(key, static_cast<platform::net::HttpEvent&>(e).text);
    });
    request->addEventListener(platform::net::HttpEvent::FAULT, [weak, key](platform::core::Event&) {
        auto self = std::static_pointer_cast<RoomViewer>(weak.lock());
        if (self) self->endFetch(key);
    });
}

// Both outcomes end here, which frees the slot and starts the next fetch. A key that is no longer
// known has already ended and is ignored.
void RoomViewer::endFetch(std::uint64_t key) {
    auto it = _requests.find(key);
    if (it == _requests.end()) return;
    const auto request = it->second;  // alive until its own dispatch is over
    // Must be gone from the map before nextFetch, which looks at the map to decide whether loading
    // is over.
    _requests.erase(it);
    // Listeners go before the cancel, so that cancelling cannot call back into this viewer.
    request->removeEventListeners();
    request->cancel();
    nextFetch();
}

void RoomViewer::onReply(std::uint64_t key, const std::string& text) {
    if (_requests.find(key) == _requests.end()) return;
    general::IniArray ini;
    ini.loadFrom(text);
    if (const auto* section = ini.findSection("item")) {
        const auto [author, id] = authorAndId(section->keys);
        bool shown = false;
        if (!author.empty() && id != 0) {
            auto picture = itemBmps->addItem(platform::codec::numberToString(id));
            // A reply that cannot be read is a missing item, and the fetches go on.
            try {
                shown = picture->loadFrom(section->keys, false);
            } catch (const std::exception&) {
                shown = false;
            }
            if (shown) {
                if (_forceLoop) loopRestStates(*picture);
                for (const auto& placed : std::vector<std::shared_ptr<RoomItem>>(_items))
                    if (placed->id == id) playPicture(*placed, picture);
            }
        }
        // An item whose picture failed is hidden. That needs an id; a reply without one, or
        // without an item section, leaves the placed items as they are.
        if (!shown && id != 0)
            for (const auto& placed : _items)
                if (placed->id == id) placed->setVisible(false);
    }
    // Must be reached for bad replies too, or the fetch would hold its slot and loading would not
    // end.
    endFetch(key);
}

// Replaces the placed items with those of the element. It queues no addresses: an item plays at
// once if itemBmps already has its picture, and otherwise waits for a later load.
void RoomViewer::loadFromXml(const platform::codec::XmlElement& element) {
    clearItems();
    for (const auto& e : element.children("Item")) {
        auto item = addItem();
        item->setVisible(true);
        if (auto name = e.attribute("Name")) item->idName = *name;
        const double id = platform::codec::parseWholeNumber(e.text());
        item->id = std::isnan(id) ? 0 : id;
        item->setX(intOf(e.attribute("X").value_or("")));
        item->setY(intOf(e.attribute("Y").value_or("")));
        const auto back = e.attribute("Backside");
        // A missing attribute or "0" means the front, and other values mean the back. Flip is
        // stricter and needs exactly "1".
        item->setCurWhen(!back || *back == "0" ? item::ItemBitmap::ICON_WHEN_NORMAL : item::ItemBitmap::ICON_WHEN_BACK);
        item->setHFlip(e.attribute("Flip").value_or("") == "1");
        if (auto c = e.attribute("Color")) item->setColor(intOf(*c));
        if (auto pos = e.attribute("ID")) item->posId = intOf(*pos);
        startItem(item);
    }
}

std::shared_ptr<RoomItem> RoomViewer::addItem() {
    auto item = std::make_shared<RoomItem>();
    // The viewer does its own hit test by pixels, so items take no touches themselves.
    item->setTouchable(false);
    _items.push_back(item);
    addChild(item);
    // Remembers the place in the display order, to which resetItemChildIndex can return.
    item->childIndex = getChildIndex(item.get());
    return item;
}

void RoomViewer::startItem(const std::shared_ptr<RoomItem>& item) {
    if (!item) return;
    if (auto picture = itemBmps->findItem(platform::codec::numberToString(item->id))) playPicture(*item, picture);
}

void RoomViewer::removeItem(const std::shared_ptr<RoomItem>& item) {
    if (!item) return;
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it != _items.end()) _items.erase(it);
    // An item that was moved to another parent is not taken off that parent here.
    if (item->parent().get() == this) removeChild(item);
    item->finalize();
}

void RoomViewer::clearItems() {
    // The list is emptied first, so code run by the removals already sees a room without items.
    const auto items = std::move(_items);
    _items.clear();
    for (const auto& item : items) {
        if (item->parent()) item->parent()->removeChild(item);
        item->finalize();
    }
}

void RoomViewer::showItems(bool visible) {
    for (const auto& item : _items) item->setVisible(visible);
}

void RoomViewer::resetItemChildIndex() {
    // There may be fewer children than when the index was noted, so it is held within the present
    // range.
    for (const auto& item : _items)
        if (item->parent().get() == this) setChildIndex(item, std::clamp(item->childIndex, 0, numChildren() - 1));
}

// Puts items back to their starting state. They are no longer clickable afterwards, so a click
// gives a miss until clickable is set again.
void RoomViewer::resetItems() {
    resetItemChildIndex();
    for (const auto& item : _items) {
        item->setVisible(true);
        item->clickable = false;
        item->setAlpha(1);
        item->rewind();
    }
}

std::shared_ptr<RoomItem> RoomViewer::getItem(int position) const {
    if (position < 0 || position >= length()) return nullptr;
    return _items[static_cast<std::size_t>(position)];
}

// Items placed without a position id have 0, so searching for 0 finds the first of those.
std::shared_ptr<RoomItem> RoomViewer::findFromPosId(std::int32_t posId) const {
    for (const auto& item : _items)
        if (item->posId == posId) return item;
    return nullptr;
}

std::shared_ptr<RoomItem> RoomViewer::findFromIdName(const std::string& name) const {
    for (const auto& item : _items)
        if (item->idName == name) return item;
    return nullptr;
}

// Finds the pattern anywhere in the name: "door" matches "door1", while "^door$" does not. A
// malformed pattern gives null instead of an exception.
std::shared_ptr<RoomItem> RoomViewer::findMatchIdName(const std::string& pattern) const {
    std::regex re;
    try {
        re = std::regex(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        return nullptr;
    }
    for (const auto& item : _items)
        if (std::regex_search(item->idName, re)) return item;
    return nullptr;
}

std::vector<std::shared_ptr<RoomItem>> RoomViewer::listupFromIdName(const std::string& name) const {
    std::vector<std::shared_ptr<RoomItem>> out;
    for (const auto& item : _items)
        if (item->idName == name) out.push_back(item);
    return out;
}

// Takes the order from the scene and sorts _items by it, which restores the back-to-front order
// the hit tests need after children were moved. An item without a parent sorts by its last noted
// index.
void RoomViewer::updateItemOrder() {
    for (const auto& item : _items)
        if (auto p = item->parent()) item->childIndex = p->getChildIndex(item.get());
    std::stable_sort(_items.begin(), _items.end(),
                     [](const auto& a, const auto& b) { return a->childIndex < b->childIndex; });
}

// Takes a point in room coordinates and returns the front item hit there, or null.
std::shared_ptr<RoomItem> RoomViewer::getItemAtPos(platform::scene::Point p, int alpha, bool gameOnly) const {
    const auto global = localToGlobal(p);
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        const auto& item = *it;
        if (!item->visible() || item->alpha() == 0 || (gameOnly && !item->gameMouseEnabled)) continue;
        // The hit test gets one less than the wanted alpha: 64 becomes 63, and both 1 and 0 become
        // 0.
        if (item->hitPixel(item->globalToLocal(global), std::max(0, alpha - 1))) return item;
    }
    return nullptr;
}

void RoomViewer::bringItemToFront(const std::shared_ptr<RoomItem>& item) {
    if (!item || item->parent().get() != this) return;
    // The target is the highest index among the placed items, not among the children, so other
    // layers above them stay in front. _items keeps its old order until updateItemOrder runs.
    int top = 0;
    for (const auto& placed : _items)
        if (placed->parent().get() == this) top = std::max(top, getChildIndex(placed.get()));
    if (getChildIndex(item.get()) != top) setChildIndex(item, top);
}

void RoomViewer::setBGColor(double width, double height, std::uint32_t color, double alpha) {
    int noted = -1;
    if (_background) {
        if (_background->parent()) {
            // The old index must be read before the removal. The new quad is then moved back to
            // it, so that it does not cover the items; a first background stays where addChild
            // puts it.
            noted = getChildIndex(_background.get());
            _background->parent()->removeChild(_background);
        }
        _background->dispose();
    }
    _background = std::make_shared<platform::scene::Quad>(width, height, color);
    addChild(_background);
    if (noted >= 0 && getChildIndex(_background.get()) > noted) setChildIndex(_background, noted);
    _background->setAlpha(alpha);
}

void RoomViewer::setRoomWidth(std::int32_t v) {
    if (v == _roomWidth) return;
    _roomWidth = v;
    // Sent on a real change only. Changing width and height gives two events, and at the first one
    // the height is still the old one.
    sendEvent(game::TambriskEventTypes::RESIZED);
}

void RoomViewer::setRoomHeight(std::int32_t v) {
    if (v == _roomHeight) return;
    _roomHeight = v;
    sendEvent(game::TambriskEventTypes::RESIZED);
}

// Null if the picture is not in itemBmps or has no bitmap for this side and palette. Mirroring
// makes a new image; without it the bitmap from getMaterial is handed on as it is.
std::shared_ptr<platform::core::Image> RoomViewer::getItemBitmapData(std::int64_t id, bool back, bool mirror,
                                                                     int palette) const {
    const auto picture = itemBmps->findItemId(id);
    if (!picture) return nullptr;
    auto bitmap = picture->getMaterial(palette, picture->getLayoutIndex(back), true);
    if (!bitmap) return nullptr;
    if (!mirror) return bitmap;
    return std::make_shared<platform::core::Image>(item::ItemBitmap::mirroredImage(*bitmap));
}

}  // namespace tambrisk::room
