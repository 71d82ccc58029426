#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/canvas/BitmapData.h"
#include "platform/core/EventDispatcher.h"
#include "platform/scene/Texture.h"

namespace tambrisk::game {
class TextureRegionList;
}

namespace tambrisk {

class FlipAnime;

// One frame of a flip-book animation: a picture with an offset and a display time. A frame given a
// path waits 50 ms, then (when its animation has an atlas) waits for the atlas's "loaded" and takes
// the region named after the animation's texture name and its own position. It releases only
// what it made itself.
class FlipAnimeFrame : public std::enable_shared_from_this<FlipAnimeFrame> {
public:
    // The prebuilt atlas's sheet picture and region list inside the application.
    static constexpr const char* texture_png = "texture.png";
    static constexpr const char* texture_xml = "texture.xml";
    static constexpr double LOAD_DELAY_MS = 50;

    explicit FlipAnimeFrame(FlipAnime* owner);
    ~FlipAnimeFrame();
    FlipAnimeFrame(const FlipAnimeFrame&) = delete;
    FlipAnimeFrame& operator=(const FlipAnimeFrame&) = delete;

    // Releases what the frame made and forgets its callback; a wait in progress ends silently.
    void finalize();
    // Its position in its animation, -1 when it is in none.
    [[nodiscard]] int index() const;
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] double width() const { return bitmapData ? bitmapData->width() : 0; }
    [[nodiscard]] double height() const { return bitmapData ? bitmapData->height() : 0; }
    // Starts the deferred picture step; the path gets a leading "/" and is kept until it ends.
    void loadFromFile(const std::string& path);
    [[nodiscard]] const std::string& url() const { return _url; }
    // The mirror image of bitmapData and its texture, made on first use (none without a bitmap).
    [[nodiscard]] std::shared_ptr<platform::canvas::BitmapData> bitmapDataHFlip();
    [[nodiscard]] std::shared_ptr<platform::scene::Texture> textureHFlip();

    [[nodiscard]] FlipAnime* owner() const { return _owner; }
    // The animation lets go of the frame (it left the list, or the animation is gone).
    void detach() { _owner = nullptr; }

    std::shared_ptr<platform::canvas::BitmapData> bitmapData;
    int delay = 0;
    int x = 0;
    int y = 0;
    bool selfTexture = false;
    std::shared_ptr<platform::scene::Texture> texture;
    std::function<void(FlipAnimeFrame&)> onFileLoaded;

private:
    friend class FlipAnime;
    void onDeferralEnd();
    void onAtlasLoaded();
    void runCallbacks();
    void cancelWaits();

    FlipAnime* _owner;
    bool _loading = false;
    bool _selfBitmap = false;
    std::string _url;
    std::shared_ptr<platform::canvas::BitmapData> _bitmapDataHFlip;
    std::shared_ptr<platform::scene::Texture> _textureHFlip;
    platform::core::ListenerToken _timer = platform::core::NO_LISTENER;
    std::weak_ptr<game::TextureRegionList> _waitingOn;
    platform::core::ListenerToken _loadedToken = platform::core::NO_LISTENER;
};

}  // namespace tambrisk
