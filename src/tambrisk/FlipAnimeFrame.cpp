/*
 * Carries a frame's deferred load from a timer to the "loaded" callbacks. loadFromFile arms the
 * timer, and onDeferralEnd then calls back at once, makes a texture from the frame's bitmap, or
 * hands the bitmap to the animation's atlas and waits for its event. Both waits hold the frame
 * weakly and are noted in tokens that cancelWaits clears, so a new load, finalize or destruction
 * can end them at either stage.
 */
#include "tambrisk/FlipAnimeFrame.h"

#include "platform/core/Timer.h"
#include "tambrisk/FlipAnime.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/game/TextureRegionList.h"

namespace tambrisk {

FlipAnimeFrame::FlipAnimeFrame(FlipAnime* owner) : _owner(owner) {}

FlipAnimeFrame::~FlipAnimeFrame() { cancelWaits(); }

// Resets each token after use, so a repeated call does nothing more; the destructor relies on this
// after finalize.
void FlipAnimeFrame::cancelWaits() {
    if (_timer != platform::core::NO_LISTENER) {
        platform::core::TimerService::main().cancel(_timer);
        _timer = platform::core::NO_LISTENER;
    }
    if (auto list = _waitingOn.lock(); list && _loadedToken != platform::core::NO_LISTENER)
        list->removeEventListener(_loadedToken);
    _waitingOn.reset();
    _loadedToken = platform::core::NO_LISTENER;
}

void FlipAnimeFrame::finalize() {
    cancelWaits();
    if (_selfBitmap && bitmapData) bitmapData->dispose();
    if (selfTexture && texture) texture->dispose();
    if (_bitmapDataHFlip) _bitmapDataHFlip->dispose();
    if (_textureHFlip) _textureHFlip->dispose();
    _bitmapDataHFlip.reset();
    _textureHFlip.reset();
    onFileLoaded = nullptr;
}

int FlipAnimeFrame::index() const { return _owner ? _owner->indexOf(this) : -1; }

void FlipAnimeFrame::loadFromFile(const std::string& path) {
    cancelWaits();
    _loading = true;
    // "a.png" is kept as "/a.png", "/a.png" stays as it is and an empty path becomes "/".
    _url = !path.empty() && path.front() == '/' ? path : "/" + path;
    std::weak_ptr<FlipAnimeFrame> weak = weak_from_this();
    _timer = platform::core::TimerService::main().callLater(LOAD_DELAY_MS, [weak] {
        if (auto frame = weak.lock()) frame->onDeferralEnd();
    });
}

void FlipAnimeFrame::onDeferralEnd() {
    _timer = platform::core::NO_LISTENER;
    // This build loads no picture for a path: the frame keeps the bitmap it had, and releases it
    // only when it made it itself.
    _loading = false;
    _url.clear();
    if (!_owner) return;
    if (!_owner->useTexture) {
        runCallbacks();
        return;
    }
    if (auto list = _owner->textureRegions) {
        // The texture name "walk" at position 2 gives "walk_2". onAtlasLoaded builds the name
        // again, so the position must not change during the wait.
        if (bitmapData)
            list->addBitmapData(bitmapData, _owner->textureName + "_" + std::to_string(index()),
                                _owner->textureEnlarged);
        std::weak_ptr<FlipAnimeFrame> weak = weak_from_this();
        _waitingOn = list;
        _loadedToken = list->addEventListener(game::TambriskEvent::LOADED, [weak](platform::core::Event&) {
            if (auto frame = weak.lock()) frame->onAtlasLoaded();
        });
        if (_selfBitmap && bitmapData) bitmapData->dispose();
        bitmapData.reset();
        _selfBitmap = false;
        return;
    }
    if (bitmapData) {
        texture = platform::scene::Texture::fromImage(bitmapData->image());
        selfTexture = true;
    }
    runCallbacks();
}

void FlipAnimeFrame::onAtlasLoaded() {
    auto keep = shared_from_this();
    // Locked first because cancelWaits resets _waitingOn.
    auto list = _waitingOn.lock();
    cancelWaits();
    if (!_owner || !list) return;
    texture = list->textureAtlas ? list->textureAtlas->getTexture(_owner->textureName + "_" + std::to_string(index()))
                                 : nullptr;
    selfTexture = false;
    runCallbacks();
}

void FlipAnimeFrame::runCallbacks() {
    auto keep = shared_from_this();
    if (onFileLoaded) {
        // Runs from a copy since the callback may clear or replace onFileLoaded, as finalize does;
        // _owner is read again afterwards because the callback may detach the frame.
        auto fn = onFileLoaded;
        fn(*this);
    }
    if (_owner && _owner->onFileLoaded) {
        auto fn = _owner->onFileLoaded;
        fn(*_owner, *this);
    }
}

std::shared_ptr<platform::canvas::BitmapData> FlipAnimeFrame::bitmapDataHFlip() {
    if (!_bitmapDataHFlip && bitmapData) _bitmapDataHFlip = bitmapData->flippedHorizontally();
    return _bitmapDataHFlip;
}

std::shared_ptr<platform::scene::Texture> FlipAnimeFrame::textureHFlip() {
    if (!_textureHFlip)
        if (auto flipped = bitmapDataHFlip()) _textureHFlip = platform::scene::Texture::fromImage(flipped->image());
    return _textureHFlip;
}

}  // namespace tambrisk
