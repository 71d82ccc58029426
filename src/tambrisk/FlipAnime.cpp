/*
 * Plays a list of frames by swapping the texture of a single child image. play() resets the clock
 * and registers a per-frame listener, which calls step(); step() uses up the elapsed milliseconds,
 * moves the index and lets updateImage() bring the child into line with the current frame. The
 * load methods stop playback and empty the list before filling it, so play() has to be called
 * again after them. Frames hold a plain pointer back to the animation and are detached when they
 * leave it.
 */
#include "tambrisk/FlipAnime.h"

#include <algorithm>
#include <cmath>

#include "platform/codec/Numbers.h"
#include "platform/core/Clock.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/anime/AnimeFrameList.h"
#include "tambrisk/item/ItemBitmap.h"

namespace tambrisk {

FlipAnime::~FlipAnime() {
    // Frames are shared and may outlive the animation, so each is detached from the owner pointer
    // it got in add().
    for (auto& f : _frames) f->detach();
}

std::shared_ptr<FlipAnime> FlipAnime::createStatic(const std::string& path, double x, double y, bool autoHide,
                                                   bool repeated, bool,
                                                   std::shared_ptr<game::TextureRegionList> regions,
                                                   const std::string& textureName, bool useTexture, bool enlarged) {
    auto anime = std::make_shared<FlipAnime>();
    // The texture settings are stored before the frame starts loading, so they are already in
    // place if the frame asks its owner for them.
    anime->autoHide = autoHide;
    anime->repeated = repeated;
    anime->textureRegions = std::move(regions);
    anime->textureName = textureName;
    anime->useTexture = useTexture;
    anime->textureEnlarged = enlarged;
    auto frame = anime->add();
    frame->loadFromFile(path);
    frame->delay = 1000;
    // The offset is cut toward zero: 3.9 becomes 3 and -2.7 becomes -2.
    frame->x = platform::codec::toInt32(std::trunc(x));
    frame->y = platform::codec::toInt32(std::trunc(y));
    return anime;
}

void FlipAnime::finalize() {
    stop();
    clear();
    dispose();
}

std::shared_ptr<FlipAnimeFrame> FlipAnime::getFrame(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return _frames[static_cast<std::size_t>(index)];
}

int FlipAnime::indexOf(const FlipAnimeFrame* frame) const {
    for (std::size_t i = 0; i < _frames.size(); ++i)
        if (_frames[i].get() == frame) return static_cast<int>(i);
    return -1;
}

bool FlipAnime::loading() const {
    return std::any_of(_frames.begin(), _frames.end(), [](const auto& f) { return f->loading(); });
}

std::shared_ptr<FlipAnimeFrame> FlipAnime::add() {
    auto frame = std::make_shared<FlipAnimeFrame>(this);
    _frames.push_back(frame);
    return frame;
}

void FlipAnime::removeImage() {
    if (!_image) return;
    // The member is emptied first, so that code reached while the child is removed and disposed
    // finds no image here.
    auto image = std::move(_image);
    removeChild(image);
    image->dispose();
}

void FlipAnime::remove(int index) {
    auto frame = getFrame(index);
    if (!frame) return;
    if (_image && frame->texture && _image->texture() == frame->texture) removeImage();
    _frames.erase(_frames.begin() + index);
    frame->detach();
}

void FlipAnime::clear() {
    // The list is emptied before the frames are finalized, so that a call back into the animation
    // meanwhile sees length 0 and not half-finalized frames.
    auto frames = std::move(_frames);
    _frames.clear();
    for (auto& f : frames) {
        f->finalize();
        f->detach();
    }
    removeImage();
    _index = 0;
}

void FlipAnime::setHflip(bool value) {
    if (value == _hflip) return;
    _hflip = value;
    // While stopped, only the flag changes; the picture turns at the next updateImage().
    if (_image && _playing) updateImage();
}

void FlipAnime::play() {
    // With no frames the call leaves everything as it was, the playing flag included.
    if (_frames.empty()) return;
    _oldTime = platform::core::Clock::getTimer();
    _index = 0;
    _delay = _frames.front()->delay;
    _finished = false;
    updateImage();
    listenFrames();
    _playing = true;
    playCount = 0;
}

void FlipAnime::prepare() {
    updateImage();
    listenFrames();
}

void FlipAnime::listenFrames() {
    // One listener for every run: adding one at each play would cost allocations each time.
    if (_frameToken != platform::core::NO_LISTENER) return;
    _frameToken = addEventListener(platform::scene::SceneEvent::ENTER_FRAME, [this](platform::core::Event&) {
        if (!_playing) return;
        // Holds the animation through the step: with autoRemove it leaves its parent there, which
        // may drop the last other reference.
        auto keep = weak_from_this().lock();
        step();
    });
}

// The listener stays registered and does nothing while the flag is off, so the next play() need
// not add it again.
void FlipAnime::stop() { _playing = false; }

void FlipAnime::dispose() {
    Sprite::dispose();
    // Without this reset a later play() would take the listener for registered and the animation
    // would stand still.
    _frameToken = platform::core::NO_LISTENER;  // gone with every other listener
}

void FlipAnime::setIndex(int value) {
    if (value == _index) return;
    _index = value;
    updateImage();
}

void FlipAnime::step() {
    const int now = platform::core::Clock::getTimer();
    // After a long pause at most one second is made up, which bounds the catch-up work.
    const int elapsed = std::min(MAX_STEP_MS, now - _oldTime);
    _oldTime = now;
    if (_finished || _frames.empty()) return;
    _delay -= elapsed;
    if (_delay > 0) return;
    // Frames of no time would make the catch-up loop endless: once a whole round has passed
    // without any time being added, the step stops where it is.
    int sinceTime = 0;
    // Each pass adds the next frame's delay to the debt. With 30 ms left, 250 ms elapsed and
    // delays of 100, the remainder goes from -220 to -120, -20 and 80: three frames on, with 80 ms
    // left to show the third.
    while (_delay <= 0) {
        if (!repeated && _index >= length() - 1) {
            stop();
            _finished = true;
            if (autoHide) setVisible(false);
            if (autoRemove) {
                // removeFromParent() may release the last reference, and finalize() still needs
                // the object.
                auto keep = std::static_pointer_cast<FlipAnime>(weak_from_this().lock());
                removeFromParent();
                finalize();
            }
            return;
        }
        _index = (_index + 1) % length();
        const int d = _frames[static_cast<std::size_t>(_index)]->delay;
        _delay += d;
        if (_index == 0) ++playCount;
        sinceTime = d > 0 ? 0 : sinceTime + 1;
        // With three frames of delay 0 the count reaches 4 on the fourth pass and the loop ends;
        // one frame with a positive delay sets it back to 0.
        if (sinceTime > length()) {
            _delay = 0;
            break;
        }
    }
    updateImage();
}

void FlipAnime::updateImage() {
    auto frame = getFrame(_index);
    std::shared_ptr<platform::scene::Texture> tex = frame ? frame->texture : nullptr;
    bool mirrorByScale = false;
    if (frame && _hflip) {
        if (auto flipped = frame->textureHFlip())
            tex = flipped;
        else
            mirrorByScale = true;  // a frame without a bitmap (an atlas view) is mirrored by its image
    }
    // A frame whose picture is missing or not yet loaded shows nothing, and the previous frame's
    // picture must not stay up in its place.
    if (!tex) {
        removeImage();
        return;
    }
    // The shown image, still the front child, takes the next frame's picture: a new image for
    // every frame of the animation would cost allocations each time.
    if (_image && numChildren() > 0 && getChildAt(numChildren() - 1) == _image) {
        _image->setTexture(tex);
        _image->readjustSize();
    } else {
        removeImage();
        _image = std::make_shared<platform::scene::Image>(tex);
        addChild(_image);
    }
    if (mirrorByScale) {
        _image->setScaleX(-1);
        _image->setX(-frame->x);
    } else {
        _image->setScaleX(1);
        // Both ways of mirroring cover the same area. A 40 wide picture at offset 10 spans 10 to
        // 50; flipped, its left edge goes to -50, so it spans -50 to -10, just as scaling by -1
        // from x -10 does.
        _image->setX(_hflip ? -tex->width() - frame->x : frame->x);
    }
    _image->setY(frame->y);
}

// New frame objects are made, but bitmaps and textures are shared with the source through their
// pointers.
void FlipAnime::copyFramesFrom(const FlipAnime& source) {
    for (const auto& src : source._frames) {
        auto f = add();
        f->bitmapData = src->bitmapData;
        f->texture = src->texture;
        f->x = src->x;
        f->y = src->y;
        f->delay = src->delay;
    }
}

void FlipAnime::loadFrom(const FlipAnime& source) {
    stop();
    // The source must be another animation, since its frames are read only after this list has
    // been emptied.
    clear();
    copyFramesFrom(source);
    autoHide = source.autoHide;
    autoRemove = source.autoRemove;
    repeated = source.repeated;
}

void FlipAnime::addPictureFrame(const std::shared_ptr<platform::core::Image>& picture, int x, int y, int delay) {
    auto f = add();
    // A missing picture still gives a frame with its delay, so the timing of the sequence holds
    // and nothing is shown for that time.
    if (picture && !picture->empty()) {
        // The source keeps the picture; the frame only points at it.
        f->bitmapData = std::make_shared<platform::canvas::BitmapData>(picture);
        f->_selfBitmap = false;
        f->texture = platform::scene::Texture::fromImage(*picture);
        f->selfTexture = true;
    }
    f->x = x;
    f->y = y;
    f->delay = delay;
}

void FlipAnime::loadFromAnimeFrames(const anime::AnimeFrameList& list) {
    stop();
    clear();
    for (int i = 0; i < list.length(); ++i) {
        auto frame = list.getFrame(i);
        // Empty entries are skipped, so an index here can be lower than the one in the list.
        if (!frame) continue;
        auto picture = frame->bitmapData();
        addPictureFrame(picture, frame->offsetX, frame->offsetY, frame->delay);
    }
    repeated = list.repeatCount() == 0;
}

void FlipAnime::loadFromItem(item::ItemBitmap& item, int state, int palette) {
    stop();
    clear();
    if (state < 0) state = 0;
    // An unknown state leaves the animation empty, with its repeat setting unchanged.
    if (static_cast<std::size_t>(state) >= item.frames.size() || !item.frames[static_cast<std::size_t>(state)]) return;
    const auto& script = *item.frames[static_cast<std::size_t>(state)];
    for (const auto& entry : script.items) {
        if (!entry || entry->frameType() != item::frame::ItemFrames::FRAMETYPE_IMAGE) continue;
        auto picture = item.getMaterial(palette, entry->materialIndex());
        // A base point of (12, 30) gives the offset (-12, -30), which puts that point of the
        // picture on the animation's own origin.
        addPictureFrame(picture, -item.charaBasePos.x, -item.charaBasePos.y, entry->delay());
    }
    repeated = script.repeatCount == 0;
}

// The copy starts stopped at frame 0 without an image; the flip, the attached data and the
// playback position are not taken over.
std::shared_ptr<FlipAnime> FlipAnime::clone() const {
    auto copy = std::make_shared<FlipAnime>();
    copy->copyFramesFrom(*this);
    copy->repeated = repeated;
    copy->autoHide = autoHide;
    copy->autoRemove = autoRemove;
    copy->setTouchable(touchable());
    return copy;
}

}  // namespace tambrisk
