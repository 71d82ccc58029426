#include "tambrisk/room/RoomViewer.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

#include "platform/app/Files.h"
#include "platform/app/Paths.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/general/IniArray.h"

namespace tambrisk::room {

std::int32_t RoomViewer::BOTTOM_SPACE = 150;
std::string RoomViewer::serverURL;

const std::vector<std::int64_t>& RoomViewer::builtInItems() {
    static const std::vector<std::int64_t> numbers{20287, 16716, 16723, 16730, 16737, 16744, 16751, 16758, 16779};
    return numbers;
}

namespace {
constexpr const char* kItemPath = "as_getitem.php?item=";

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

std::int32_t intOf(const std::string& text) { return platform::codec::toInt32(platform::codec::parseWholeNumber(text)); }

// The built-in text that answers an item address, or nothing.
std::optional<std::string> builtInText(const std::string& address) {
    std::string tail = address;
    const std::size_t at = address.find("as_getitem");
    if (at != std::string::npos && at + 10 < address.size()) tail = address.substr(at);
    for (std::int64_t n : RoomViewer::builtInItems()) {
        if (tail != kItemPath + std::to_string(n)) continue;
        return platform::app::Files::readText(platform::app::Paths::dataDir() / "items" / (std::to_string(n) + ".txt"));
    }
    return std::nullopt;
}
}  // namespace

RoomViewer::RoomViewer() = default;

platform::core::ListenerToken RoomViewer::addEventListener(const std::string& type,
                                                           platform::core::EventDispatcher::Listener listener,
                                                           int priority) {
    if (type == platform::scene::SceneEvent::TOUCH)
        return Sprite::addEventListener(type, std::move(listener), priority);
    return _route->addEventListener(type, std::move(listener), priority);
}

bool RoomViewer::removeEventListener(platform::core::ListenerToken token) {
    return _route->removeEventListener(token) || Sprite::removeEventListener(token);
}

void RoomViewer::sendEvent(const std::string& type) {
    const auto keep = weak_from_this().lock();
    game::TambriskEvent e(std::static_pointer_cast<RoomViewer>(keep), type);
    _route->dispatchEvent(e);
}

bool RoomViewer::loadFrom(const general::KeyArray& section) {
    itemBmps->clear();
    _items.clear();
    const double ver = platform::codec::parseWholeNumber(section.getValue("ver"));
    const double v = std::isnan(ver) ? 0 : ver;
    if (v < kMinVersion || v > kMaxVersion) return false;
    if (section.indexOf("i0") < 0 && itemUrls.count() == 0) {
        sendEvent(game::TambriskEventTypes::LOADED);
        return true;
    }
    placeFrom(section);
    while (itemUrls.count() > 0) {
        const std::string address = itemUrls.data.front().value;
        const auto text = builtInText(address);
        if (!text) throw std::runtime_error("cannot load item");
        const std::string reason = loadItemFromString(*text);
        if (!reason.empty()) throw std::runtime_error(reason);
        itemUrls.data.erase(itemUrls.data.begin());
    }
    sendEvent(game::TambriskEventTypes::LOADED);
    return true;
}

void RoomViewer::placeFrom(const general::KeyArray& section) {
    for (int n = 0;; ++n) {
        std::string key(1, 'i');
        key += std::to_string(n);
        if (section.indexOf(key) < 0) break;
        const auto fields = splitCommas(section.getValue(key));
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
        if (!serverURL.empty()) {
            const std::string id = platform::codec::numberToString(item->id);
            itemUrls.setValue(id, serverURL + kItemPath + id);
        }
    }
}

std::string RoomViewer::loadItemFromString(const std::string& text) {
    general::IniArray ini;
    ini.loadFrom(text);
    const auto* section = ini.findSection("item");
    if (!section) return "not found item section";
    const std::string author = platform::codec::asciiLower(section->keys.getValue("author"));
    const double idValue = platform::codec::parseWholeNumber(section->keys.getValue("id"));
    const double id = std::isnan(idValue) ? 0 : idValue;
    if (author.empty()) return "author is empty";
    if (id == 0) return "id is null";
    auto picture = itemBmps->addItem(platform::codec::numberToString(id));
    if (!picture->loadFrom(section->keys, true)) return picture->lastError;
    for (int state : {item::ItemBitmap::ICON_WHEN_NORMAL, item::ItemBitmap::ICON_WHEN_BACK}) {
        picture->frames[static_cast<std::size_t>(state)]->repeated = true;
        picture->frames[static_cast<std::size_t>(state)]->repeatCount = 0;
    }
    for (const auto& placed : std::vector<std::shared_ptr<RoomItem>>(_items))
        if (placed->id == id) {
            placed->loadFrom(picture);
            placed->setCurWhen(placed->curWhen());
            placed->play();
        }
    return "";
}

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
        item->setCurWhen(!back || *back == "0" ? item::ItemBitmap::ICON_WHEN_NORMAL : item::ItemBitmap::ICON_WHEN_BACK);
        item->setHFlip(e.attribute("Flip").value_or("") == "1");
        if (auto c = e.attribute("Color")) item->setColor(intOf(*c));
        if (auto pos = e.attribute("ID")) item->posId = intOf(*pos);
        startItem(item);
    }
}

std::shared_ptr<RoomItem> RoomViewer::addItem() {
    auto item = std::make_shared<RoomItem>();
    item->setTouchable(false);
    _items.push_back(item);
    addChild(item);
    item->childIndex = getChildIndex(item.get());
    return item;
}

void RoomViewer::startItem(const std::shared_ptr<RoomItem>& item) {
    if (!item) return;
    auto picture = itemBmps->findItem(platform::codec::numberToString(item->id));
    if (!picture) return;
    item->loadFrom(picture);
    item->setCurWhen(item->curWhen());
    item->play();
}

void RoomViewer::removeItem(const std::shared_ptr<RoomItem>& item) {
    if (!item) return;
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it != _items.end()) _items.erase(it);
    if (item->parent().get() == this) removeChild(item);
    item->finalize();
}

void RoomViewer::clearItems() {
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
    for (const auto& item : _items)
        if (item->parent().get() == this)
            setChildIndex(item, std::clamp(item->childIndex, 0, numChildren() - 1));
}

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

void RoomViewer::updateItemOrder() {
    for (const auto& item : _items)
        if (auto p = item->parent()) item->childIndex = p->getChildIndex(item.get());
    std::stable_sort(_items.begin(), _items.end(),
                     [](const auto& a, const auto& b) { return a->childIndex < b->childIndex; });
}

std::shared_ptr<RoomItem> RoomViewer::getItemAtPos(platform::scene::Point p, int alpha, bool gameOnly) const {
    const auto global = localToGlobal(p);
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        const auto& item = *it;
        if (!item->visible() || item->alpha() == 0 || (gameOnly && !item->gameMouseEnabled)) continue;
        if (item->hitPixel(item->globalToLocal(global), std::max(0, alpha - 1))) return item;
    }
    return nullptr;
}

void RoomViewer::bringItemToFront(const std::shared_ptr<RoomItem>& item) {
    if (!item || item->parent().get() != this) return;
    int top = 0;
    for (const auto& placed : _items)
        if (placed->parent().get() == this) top = std::max(top, getChildIndex(placed.get()));
    if (getChildIndex(item.get()) != top) setChildIndex(item, top);
}

void RoomViewer::setBGColor(double width, double height, std::uint32_t color, double alpha) {
    int noted = -1;
    if (_background) {
        if (_background->parent()) {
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
    sendEvent(game::TambriskEventTypes::RESIZED);
}

void RoomViewer::setRoomHeight(std::int32_t v) {
    if (v == _roomHeight) return;
    _roomHeight = v;
    sendEvent(game::TambriskEventTypes::RESIZED);
}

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
