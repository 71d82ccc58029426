/*
 * Keeps a table of named rectangles on one square sheet and the texture atlas cut from it. In
 * packing mode addBitmapData finds free places and createTextureAtlas copies the pictures onto the
 * sheet; in cached mode loadFromCache has taken both from files and addBitmapData merely looks
 * names up. A preload started beforehand hands its result to loadFromCache through a store keyed
 * by file path. The map _regions holds indexes into _order, so enter and resetTable keep the two
 * in step.
 */
#include "tambrisk/game/TextureRegionList.h"

#include <stdexcept>
#include <utility>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/core/Preload.h"
#include "tambrisk/game/TambriskEvent.h"

namespace tambrisk::game {

using platform::canvas::BitmapData;
using platform::canvas::Point;
using platform::canvas::Rectangle;
using platform::codec::toInt32;
using platform::scene::Texture;
using platform::scene::TextureAtlas;

namespace {

// Doubling from here gives 512, 1024 and 2048, which lands exactly on MAX_SIZE.
constexpr int kInitialSize = 512;
// Packed regions start on rows of this step, whatever the pictures' heights.
constexpr int kRowStep = 8;

// Strict comparisons let neighbours share an edge: x 0 to 32 and x 32 to 64 do not overlap, so the
// packer can set regions flush.
bool overlaps(const Rectangle& a, const Rectangle& b) {
    return a.x < b.right() && a.right() > b.x && a.y < b.bottom() && a.bottom() > b.y;
}

int attributeInt(const platform::codec::XmlElement& e, const char* name) {
    return toInt32(platform::codec::parseWholeNumber(e.attribute(name).value_or("")));
}

// The prebuilt sheet's file as read and, when its header allows, decoded.
struct Sheet {
    std::optional<platform::codec::Bytes> png;
    platform::core::Image image;
    bool decoded = false;
};

// Bytes whose header cannot be read count as not too large; they go on to the decoder and are
// refused there.
bool tooLarge(const platform::codec::Bytes& png) {
    int width = 0, height = 0;
    return platform::core::readPngSize(png, width, height) &&
           (width > TextureRegionList::MAX_SIZE || height > TextureRegionList::MAX_SIZE);
}

// Nothing larger than a sheet the packer could have made is decoded.
bool decodeSheet(const platform::codec::Bytes& png, platform::core::Image& out) {
    constexpr int max = TextureRegionList::MAX_SIZE;
    return platform::core::readPngBytes(png, out, std::int64_t{max} * max, max);
}

Sheet readSheet(const std::filesystem::path& file) {
    Sheet sheet;
    sheet.png = platform::system::Files::readBytes(file);
    if (sheet.png && !tooLarge(*sheet.png)) sheet.decoded = decodeSheet(*sheet.png, sheet.image);
    return sheet;
}

// One store for the process, created on first use, because preloadSheet is static and has no list
// to keep the result in.
platform::core::Preload<Sheet>& preloads() {
    static platform::core::Preload<Sheet> p;
    return p;
}

}  // namespace

void TextureRegionList::preloadSheet() {
    const auto dir = platform::system::Paths::dataDir();
    if (dir.empty()) return;
    const auto file = dir / TEXTURE_PNG;
    // loadFromCache must build the same path string to find this result. The path is captured by
    // value since the work can outlive this call.
    preloads().start(file.string(), [file] { return readSheet(file); });
}

TextureRegionList::TextureRegionList() : _eventDispatcher(std::make_shared<platform::core::EventDispatcher>()) {}

std::shared_ptr<TextureRegion> TextureRegionList::addBitmapData(std::shared_ptr<BitmapData> bitmapData,
                                                                std::string name, bool enlarged) {
    // The number moves on even when the call then fails or finds a cached region, so generated
    // names depend on the order of calls.
    if (name.empty()) name = "__texture" + std::to_string(_nextNameID++);
    if (cached) {
        if (auto found = findRegion(name)) return found;
        deleteCacheFiles();
        throw std::runtime_error(RESTART_ERROR);
    }
    // The name alone decides: a different picture or enlarged flag under a known name is ignored.
    if (auto found = findRegion(name)) return found;
    if (!bitmapData) throw std::invalid_argument("TextureRegionList: no picture for " + name);

    const int w = bitmapData->width(), h = bitmapData->height();
    // One pixel of gutter on both sides makes 2; the wrap border adds another 2. A 30 x 20 picture
    // takes 32 x 22, or 34 x 24 when enlarged.
    const int gutters = enlarged ? 4 : 2;
    // Searches from the top left and doubles the sheet when no place is found; regions already
    // placed keep their coordinates. With a 32 x 22 region at (0, 0), an equal one goes to (32,
    // 0), and the first free row beneath them is y 24.
    for (;;) {
        const int size = _curSize;
        // The whole region, gutters included, lies on the sheet: a region past the edge would lose
        // the picture's last columns or rows.
        for (int y = 0; y + h + gutters <= size; y += kRowStep) {
            for (int x = 0; x + w + gutters <= size;) {
                const Rectangle candidate{static_cast<double>(x), static_cast<double>(y),
                                          static_cast<double>(w + gutters), static_cast<double>(h + gutters)};
                // Any x from here to the hit's right edge would overlap that same region, so
                // jumping there skips no free place, whichever hit comes first.
                const auto hits = getIntersectRegions(candidate);
                if (hits.empty()) {
                    auto region = std::make_shared<TextureRegion>();
                    region->name = name;
                    region->enlarged = enlarged;
                    region->rect = candidate;
                    // A plain picture is shared with the caller and its pixels are read when the
                    // atlas is built, so it must stay intact until then.
                    region->bitmapData = enlarged ? makeWrapBorder(*bitmapData) : std::move(bitmapData);
                    enter(region);
                    return region;
                }
                // The region overlaps the candidate, so its right edge lies beyond x.
                x = toInt32(hits.front()->rect.right());
            }
        }
        if (size >= MAX_SIZE) return nullptr;
        _curSize = size * 2;
    }
}

std::shared_ptr<TextureRegion> TextureRegionList::findRegion(const std::string& name) const {
    auto it = _regions.find(name);
    return it == _regions.end() ? nullptr : _order[it->second];
}

std::shared_ptr<TextureRegion> TextureRegionList::findRegionFromTexture(const std::shared_ptr<Texture>& texture) const {
    if (!textureAtlas || !texture) return nullptr;
    for (const auto& region : _order)
        if (textureAtlas->getTexture(region->name) == texture) return region;
    return nullptr;
}

std::shared_ptr<TextureRegion> TextureRegionList::getRegionAt(const Point& point) const {
    for (const auto& region : _order)
        if (region->rect.contains(point.x, point.y)) return region;
    return nullptr;
}

std::vector<std::shared_ptr<TextureRegion>> TextureRegionList::getIntersectRegions(const Rectangle& rect) const {
    std::vector<std::shared_ptr<TextureRegion>> out;
    for (const auto& region : _order)
        if (overlaps(region->rect, rect)) out.push_back(region);
    return out;
}

// Leaves cached mode as well, so addBitmapData packs again and generated names restart at 1.
void TextureRegionList::clear() {
    _curSize = kInitialSize;
    resetTable();
    _nextNameID = 1;
    cached = false;
}

std::shared_ptr<TextureAtlas> TextureRegionList::createTextureAtlas(bool /*flag*/) {
    // Listeners may drop the last other reference to the list while it sends.
    const std::shared_ptr<TextureRegionList> self = weak_from_this().lock();
    if (!cached) {
        // The previous atlas is left to whoever still holds it.
        auto atlas = std::make_shared<TextureAtlas>(Texture::fromImage(composeSheet()));
        addSubTextures(*atlas);
        textureAtlas = std::move(atlas);
    }
    // The atlas is in place before listeners run. The event carries an empty pointer when no
    // shared_ptr owns the list.
    TambriskEvent e(self, TambriskEvent::LOADED);
    _eventDispatcher->dispatchEvent(e);
    return textureAtlas;
}

platform::core::ListenerToken TextureRegionList::addEventListener(const std::string& type,
                                                                  platform::core::EventDispatcher::Listener listener,
                                                                  bool /*useCapture*/, int priority,
                                                                  bool /*useWeakReference*/) {
    return _eventDispatcher->addEventListener(type, std::move(listener), priority);
}

bool TextureRegionList::removeEventListener(platform::core::ListenerToken token) {
    return _eventDispatcher->removeEventListener(token);
}

bool TextureRegionList::loadFromCache() {
    namespace codec = platform::codec;
    const auto dir = platform::system::Paths::dataDir();
    std::optional<Sheet> early = dir.empty() ? std::nullopt : preloads().take((dir / TEXTURE_PNG).string());
    // A preload's result is final: if it could not read the file, the disk is not tried again.
    const auto png = early         ? std::move(early->png)
                     : dir.empty() ? std::nullopt
                                   : platform::system::Files::readBytes(dir / TEXTURE_PNG);
    const auto text = dir.empty() ? std::nullopt : platform::system::Files::readText(dir / TEXTURE_XML);
    resetTable();
    auto fail = [&](const char* file, const char* reason) {
        loadError = (dir / file).string() + ": " + reason;
        return false;
    };
    loadError.clear();
    if (!text) return fail(TEXTURE_XML, "cannot be read");
    if (!png) return fail(TEXTURE_PNG, "cannot be read");
    const auto doc = codec::Xml::tryParse(*text);
    if (!doc) return fail(TEXTURE_XML, "is not an XML document");
    const codec::XmlElement root = doc->root();
    if (root.childText("version") != "1.0") return fail(TEXTURE_XML, "is not a region list of version 1.0");
    // Comes before the decoding result because a preload marks an oversized sheet as simply not
    // decoded, which would report the wrong reason.
    if (tooLarge(*png)) return fail(TEXTURE_PNG, "is larger than a 2048 x 2048 sheet");
    platform::core::Image sheet;
    const bool decoded = early ? early->decoded : decodeSheet(*png, sheet);
    if (!decoded) return fail(TEXTURE_PNG, "is not a PNG picture");
    if (early) sheet = std::move(early->image);

    _curSize = toInt32(codec::parseWholeNumber(root.childText("size")));
    for (const codec::XmlElement& e : root.children("region")) {
        auto region = std::make_shared<TextureRegion>();
        region->name = e.attribute("name").value_or("");
        region->rect = Rectangle{static_cast<double>(attributeInt(e, "x")), static_cast<double>(attributeInt(e, "y")),
                                 static_cast<double>(attributeInt(e, "width")),
                                 static_cast<double>(attributeInt(e, "height"))};
        region->enlarged = e.attribute("enlarged").value_or("") == "true";
        // Each region holds its picture inside a gutter of one pixel, all of it on the sheet.
        const Rectangle& r = region->rect;
        // The bounds come from the decoded picture, not from the list's own size. On a 2048 sheet,
        // x 2016 with width 32 ends at 2048 and passes; x 2017 does not.
        const bool outside = r.x < 0 || r.y < 0 || r.right() > sheet.width || r.bottom() > sheet.height;
        if (outside || r.width <= 2 || r.height <= 2) {
            const auto number = [](double v) { return std::to_string(toInt32(v)); };
            const std::string place = "region " + region->name + " (x " + number(r.x) + ", y " + number(r.y) +
                                      ", width " + number(r.width) + ", height " + number(r.height) + ") ";
            // Regions from earlier turns of the loop are already entered and must go, or a refused
            // list would stay half filled.
            resetTable();
            return fail(TEXTURE_XML, (place + (outside ? "lies outside the " + number(sheet.width) + " x " +
                                                             number(sheet.height) + " sheet"
                                                       : "holds no picture"))
                                         .c_str());
        }
        enter(std::move(region));
    }
    // Set once the whole list has passed. No event goes out here; a later createTextureAtlas call
    // skips the build and sends it.
    cached = true;
    auto atlas = std::make_shared<TextureAtlas>(Texture::fromImage(std::move(sheet)));
    addSubTextures(*atlas);
    textureAtlas = std::move(atlas);
    return true;
}

platform::core::Image TextureRegionList::composeSheet() const {
    platform::core::Image sheet(_curSize, _curSize, 0);
    for (const auto& region : _order) {
        if (!region->bitmapData) continue;
        const platform::core::Image& picture = region->bitmapData->image();
        const int left = toInt32(region->rect.x) + 1, top = toInt32(region->rect.y) + 1;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (sheet.contains(left + x, top + y)) sheet.at(left + x, top + y) = picture.at(x, y);
    }
    return sheet;
}

std::shared_ptr<BitmapData> TextureRegionList::makeWrapBorder(const BitmapData& picture) {
    const int w = picture.width(), h = picture.height();
    auto out = std::make_shared<BitmapData>(w + 2, h + 2, true, 0);
    // A row A B C becomes C A B C A.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out->setPixel32(x + 1, y + 1, picture.getPixel32(x, y));
        out->setPixel32(0, y + 1, picture.getPixel32(w - 1, y));
        out->setPixel32(w + 1, y + 1, picture.getPixel32(0, y));
    }
    // The rows are copied after the columns, so the corners come out diagonally opposite.
    for (int x = 0; x < w + 2; ++x) {
        // Row h of the copy is the picture's last row and row 1 its first, since everything is
        // shifted by 1. The top left corner thus gets the picture's bottom right pixel.
        out->setPixel32(x, 0, out->getPixel32(x, h));
        out->setPixel32(x, h + 1, out->getPixel32(x, 1));
    }
    return out;
}

void TextureRegionList::deleteCacheFiles() {
    // Without a user directory the names would fall back on the working directory.
    if (platform::system::Paths::userDir().empty()) return;
    // The two names equal the prebuilt ones, but these paths lie under the tmp directory, not the
    // data directory.
    const auto tmp = platform::system::Paths::tmpDir();
    platform::system::Files::remove(tmp / CACHE_XML_NAME);
    platform::system::Files::remove(tmp / CACHE_PNG_NAME);
}

void TextureRegionList::enter(std::shared_ptr<TextureRegion> region) {
    auto it = _regions.find(region->name);
    if (it != _regions.end()) {
        // A later region of a name replaces the earlier one in its place.
        _order[it->second] = std::move(region);
        return;
    }
    _regions.emplace(region->name, _order.size());
    _order.push_back(std::move(region));
}

// Both go together: an index left in the map would point past the end of the emptied order.
void TextureRegionList::resetTable() {
    _regions.clear();
    _order.clear();
}

void TextureRegionList::addSubTextures(TextureAtlas& atlas) const {
    for (const auto& region : _order) {
        const Rectangle& r = region->rect;
        // A 32 x 22 rectangle at (0, 0) gives a 30 x 20 texture at (1, 1). For an enlarged region
        // this inner part still includes the wrap border.
        atlas.addRegion(region->name, {r.x + 1, r.y + 1, r.width - 2, r.height - 2});
    }
}

}  // namespace tambrisk::game
