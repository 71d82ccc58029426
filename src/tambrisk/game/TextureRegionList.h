#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Point.h"
#include "platform/canvas/Rectangle.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Image.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureAtlas.h"
#include "tambrisk/game/TextureRegion.h"

namespace tambrisk::game {

// The one texture atlas of the GPU layer and its table of named regions. Filled either by the
// run-time packer (addBitmapData, then createTextureAtlas) or from the prebuilt sheet and list
// inside the application (loadFromCache), after which it is in cached mode: nothing is packed
// and every name asked for must already be in the list.
class TextureRegionList : public std::enable_shared_from_this<TextureRegionList> {
public:
    static constexpr int MAX_SIZE = 2048;
    // Cache files in the user directory's "tmp", deleted when a name is missing in cached mode.
    static constexpr const char* CACHE_XML_NAME = "texture.xml";
    static constexpr const char* CACHE_PNG_NAME = "texture.png";
    // The prebuilt atlas inside the application (the data directory).
    static constexpr const char* TEXTURE_PNG = "texture.png";
    static constexpr const char* TEXTURE_XML = "texture.xml";
    // The error of a name the prebuilt list lacks.
    static constexpr const char* RESTART_ERROR = "Sorry. Please restart!";

    TextureRegionList();
    TextureRegionList(const TextureRegionList&) = delete;
    TextureRegionList& operator=(const TextureRegionList&) = delete;
    virtual ~TextureRegionList() = default;

    // Places the picture on the sheet and returns its region; the region already held under the
    // name when there is one; none when it does not fit on a MAX_SIZE sheet. An empty name gets
    // "__texture" and the next number. In cached mode a name the list lacks deletes the cache
    // files and throws RESTART_ERROR.
    virtual std::shared_ptr<TextureRegion> addBitmapData(std::shared_ptr<platform::canvas::BitmapData> bitmapData,
                                                         std::string name = {}, bool enlarged = false);
    [[nodiscard]] virtual std::shared_ptr<TextureRegion> findRegion(const std::string& name) const;
    // The first region whose atlas look-up gives that very texture object.
    [[nodiscard]] virtual std::shared_ptr<TextureRegion> findRegionFromTexture(
        const std::shared_ptr<platform::scene::Texture>& texture) const;
    [[nodiscard]] virtual std::shared_ptr<TextureRegion> getRegionAt(const platform::canvas::Point& point) const;
    // Regions sharing an area with the rectangle; rectangles that only touch do not count.
    [[nodiscard]] virtual std::vector<std::shared_ptr<TextureRegion>> getIntersectRegions(
        const platform::canvas::Rectangle& rect) const;
    // An empty packing list again; the atlas stays and keeps answering look-ups by name.
    virtual void clear();
    // Builds the atlas from every region unless cached, then sends "loaded"; the flag has no effect.
    virtual std::shared_ptr<platform::scene::TextureAtlas> createTextureAtlas(bool flag = false);

    // The list's own dispatcher; capture and weak reference are accepted and have no effect.
    virtual platform::core::ListenerToken addEventListener(const std::string& type,
                                                           platform::core::EventDispatcher::Listener listener,
                                                           bool useCapture = false, int priority = 0,
                                                           bool useWeakReference = false);
    virtual bool removeEventListener(platform::core::ListenerToken token);

    // Reads the prebuilt sheet and list and enters cached mode. False, with the table emptied and
    // everything else as it was, when the list's version is not "1.0", a resource is unreadable or
    // a region does not lie on the sheet with a picture inside its gutter;
    // loadError then names the file and the reason.
    virtual bool loadFromCache();
    std::string loadError;
    // Starts reading and decoding the prebuilt sheet on a thread of its own; the next
    // loadFromCache takes what it found instead of doing that itself.
    static void preloadSheet();

    // The sheet of the packed regions: S x S, transparent, each picture at (x + 1, y + 1), pixels
    // beyond the sheet dropped.
    [[nodiscard]] platform::core::Image composeSheet() const;
    // Every region in the table's order (the order they were entered in).
    [[nodiscard]] const std::vector<std::shared_ptr<TextureRegion>>& regions() const { return _order; }
    [[nodiscard]] int curSize() const { return _curSize; }
    [[nodiscard]] int nextNameID() const { return _nextNameID; }

    // The copy of a picture with its 1-pixel wrap border: each border pixel repeats the pixel of
    // the opposite edge, each corner the diagonally opposite corner.
    [[nodiscard]] static std::shared_ptr<platform::canvas::BitmapData> makeWrapBorder(
        const platform::canvas::BitmapData& picture);
    // Deletes the two cache files in the user directory's "tmp" when they exist.
    static void deleteCacheFiles();

    bool cached = false;
    // Callers wait for false before building their textures; nothing sets it.
    bool loading = false;
    std::shared_ptr<platform::scene::TextureAtlas> textureAtlas;

private:
    void enter(std::shared_ptr<TextureRegion> region);
    void resetTable();
    // Adds every region's sub-texture, its rectangle inset by 1 on every side.
    void addSubTextures(platform::scene::TextureAtlas& atlas) const;

    int _curSize = 512;
    int _nextNameID = 1;
    // The table: names to places in _order, which keeps the order regions were entered in so
    // that the packer's layout is the same on every run.
    std::unordered_map<std::string, std::size_t> _regions;
    std::vector<std::shared_ptr<TextureRegion>> _order;
    std::shared_ptr<platform::core::EventDispatcher> _eventDispatcher;
};

}  // namespace tambrisk::game
