/*
 * Plays an item's frame scripts on a display container, showing the picture of the last image
 * frame reached and the objects the script generates around it. play listens for ENTER_FRAME, and
 * each tick goes through updateImage to update, which runs the fade, a message hold or frameSteps,
 * and then the objects. The picture is redrawn when the material or the mirroring differs after
 * the step. Textures come from the item's atlas or from a cache of the player's own, which must be
 * dropped whenever the item changes. _index, _delay and _lastImageFrame carry the script's
 * position between ticks, and rewind resets them.
 */
#include "tambrisk/anime/AnimeBitmap.h"

#include <cmath>
#include <cstdlib>

#include "platform/codec/Numbers.h"
#include "platform/core/Clock.h"
#include "platform/core/WallClock.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskRendererEvent.h"
#include "tambrisk/item/frame/ItemFrames.h"
#include "tambrisk/item/frame/OptionMenus.h"

namespace tambrisk::anime {

using item::frame::ItemFrame;
using item::frame::ItemFrames;
using item::objframe::GenObj;
using item::objframe::IconFrameGenerator;
using item::objframe::IconFrameGenObj;

AnimeBitmap::AnimeBitmap() = default;

AnimeBitmap::~AnimeBitmap() {
    if (_generator) {
        // No callbacks into a player being destroyed.
        _generator->onObjDelete = nullptr;
        _generator->finalize();
    }
}

void AnimeBitmap::releaseResources() {
    stop();
    dropTextureCache();
}

// The picture goes first because it may be showing one of the textures disposed here.
void AnimeBitmap::dropTextureCache() {
    removePicture();
    for (auto& entry : _textures)
        if (entry.second.second) entry.second.second->dispose();
    _textures.clear();
}

void AnimeBitmap::removePicture() {
    if (!_curBitmap) return;
    // Moved out of the field first, so the player already counts as having no picture while the
    // child is removed.
    const auto picture = std::move(_curBitmap);
    if (picture->parent().get() == this) removeChild(picture);
    // An atlas picture releases the handle the atlas gave; an own-cache texture stays cached.
    if (_curBitmapFromAtlas && picture->texture()) picture->texture()->dispose();
    _curBitmapFromAtlas = false;
    picture->dispose();
}

bool AnimeBitmap::atlasMode() const { return items && items->textureRegions; }

// Generated objects take the unmirrored texture, without falling back to palette 0; drawObjects
// mirrors them by scale instead.
std::shared_ptr<platform::scene::Texture> AnimeBitmap::objectTexture(int material) {
    if (atlasMode()) return items->getTexture(fColor, material, false);
    return ownTexture(fColor, material, false, false);
}

// Looks in the cache, then builds the texture from the item's material. A bitmap borrowed from
// palette 0 is stored under the palette asked for: with palette 2 lacking material 5, the bitmap
// of (0, 5) is kept as (2, 5). A failed lookup is not stored, so it is tried again next time. The
// bitmap stays beside its texture for curBitmapData.
std::shared_ptr<platform::scene::Texture> AnimeBitmap::ownTexture(int palette, int material, bool mirrored,
                                                                  bool fallback) {
    const auto key = std::make_tuple(palette, material, mirrored);
    if (auto it = _textures.find(key); it != _textures.end()) return it->second.second;
    if (!items) return nullptr;
    auto bitmap = items->getMaterial(palette, material);
    if (!bitmap && fallback && palette > 0) bitmap = items->getMaterial(0, material);
    if (!bitmap || bitmap->empty()) return nullptr;
    if (mirrored) bitmap = std::make_shared<platform::core::Image>(item::ItemBitmap::mirroredImage(*bitmap));
    auto texture = platform::scene::Texture::fromImage(*bitmap);
    _textures[key] = {bitmap, texture};
    return texture;
}

// Tells whether the current palette or palette 0 can give the material, without building anything.
// Textures cached here count first, then the item's own lists.
bool AnimeBitmap::hasOwnBitmap(int material) const {
    if (!items) return false;
    for (const auto& entry : _textures)
        if (std::get<1>(entry.first) == material &&
            (std::get<0>(entry.first) == fColor || std::get<0>(entry.first) == 0))
            return true;
    const auto has = [&](int palette) {
        const auto& cache = items->materials();
        if (palette < 0 || palette >= static_cast<int>(cache.size())) return false;
        const auto& list = cache[static_cast<std::size_t>(palette)];
        // A palette not built yet is built on demand from the materials.
        if (!list) return material >= 0 && material < items->length();
        return material >= 0 && material < static_cast<int>(list->size()) &&
               (*list)[static_cast<std::size_t>(material)];
    };
    return has(fColor) || has(0);
}

void AnimeBitmap::resetBitmap(int material) {
    // Noted before the early returns, so setHFlip can show the same material again in a state
    // without frames.
    _curBitmapIndex = material;
    if (!items) return;
    if (items->isPixelEmpty(material)) {
        removePicture();
        return;
    }
    const bool mirrored = curHFlip();
    const bool atlas = atlasMode();
    const auto texture = atlas ? items->getTexture(fColor, material, mirrored)
                               : ownTexture(fColor, material, mirrored, true);
    // Own cache without a bitmap: the former picture stays. Atlas without the region: none.
    if (!texture && !atlas) return;
    if (texture && _curBitmap && numChildren() > 0 && getChildAt(0) == _curBitmap) {
        // The shown picture, still the back child, takes the next texture: a new image for every
        // pose would cost allocations each time.
        if (_curBitmapFromAtlas && _curBitmap->texture() && _curBitmap->texture() != texture)
            _curBitmap->texture()->dispose();
        _curBitmap->setTexture(texture);
        _curBitmap->readjustSize();
        _curBitmapFromAtlas = atlas;
        // Needed after a texture change too, since a mirrored pose starts from the other trim
        // margin.
        placePicture();
        return;
    }
    removePicture();
    if (!texture) return;
    _curBitmap = std::make_shared<platform::scene::Image>(texture);
    _curBitmapFromAtlas = atlas;
    // At the back, so objects already on the player stay in front; drawObjects moves the far-side
    // ones behind.
    addChildAt(_curBitmap, 0);
    placePicture();
}

// The trimmed picture is set back to its place in the item's full box. For a character the base
// point is the origin: with width 100, base x 30, trimLeft 10 and trimRight 20, the picture lies
// at 10 - 30 = -20, and mirrored at 20 - 70 = -50. Other items are shifted by offsetX and offsetY.
void AnimeBitmap::placePicture() {
    if (!_curBitmap || !items) return;
    const bool mirrored = curHFlip();
    const double left = mirrored ? items->trimRight : items->trimLeft;
    if (forChara) {
        const double ax = mirrored ? items->width - items->charaBasePos.x : items->charaBasePos.x;
        _curBitmap->setX(left - ax);
        _curBitmap->setY(items->trimTop - items->charaBasePos.y);
    } else {
        _curBitmap->setX(left + offsetX);
        _curBitmap->setY(items->trimTop + offsetY);
    }
}

// Finds the bitmap by the shown texture. An atlas picture is not in the cache and gives null,
// which sends hitPixel to the texture itself.
std::shared_ptr<platform::core::Image> AnimeBitmap::curBitmapData() const {
    if (!_curBitmap) return nullptr;
    for (const auto& entry : _textures)
        if (entry.second.second == _curBitmap->texture()) return entry.second.first;
    return nullptr;
}

// Without a picture the middle of the item's full box stands in, measured from the same origin
// placePicture uses: width 100 and base x 30 give 20, or -20 when mirrored.
platform::scene::Point AnimeBitmap::centerPos() const {
    if (_curBitmap) return {_curBitmap->x() + _curBitmap->width() / 2, _curBitmap->y() + _curBitmap->height() / 2};
    if (!items || items->length() == 0) return {};
    const double w = items->width, h = items->height;
    if (!forChara) return {offsetX + w / 2, offsetY + h / 2};
    const double ax = curHFlip() ? w - items->charaBasePos.x : items->charaBasePos.x;
    return {-ax + w / 2, -items->charaBasePos.y + h / 2};
}

platform::scene::Rectangle AnimeBitmap::clientRect() const {
    if (!_curBitmap) return {};
    return {_curBitmap->x(), _curBitmap->y(), _curBitmap->width(), _curBitmap->height()};
}

// Adds the player's position to the picture's rectangle, or to the item's full box while there is
// no picture. clientRect leaves the position out and is empty without a picture.
platform::scene::Rectangle AnimeBitmap::scrRect() const {
    if (_curBitmap) return {x() + _curBitmap->x(), y() + _curBitmap->y(), _curBitmap->width(), _curBitmap->height()};
    if (!items || items->length() == 0) return {};
    const double w = items->width, h = items->height;
    if (!forChara) return {x() + offsetX, y() + offsetY, w, h};
    const double ax = curHFlip() ? w - items->charaBasePos.x : items->charaBasePos.x;
    return {x() - ax, y() - items->charaBasePos.y, w, h};
}

// The point is in the player's own coordinates. With the picture at x -20, a point at -17.5 falls
// on pixel column 2. The top eight bits of the pixel are its alpha, compared with minAlpha on a 0
// to 255 scale.
bool AnimeBitmap::hitPixel(platform::scene::Point p, int minAlpha) const {
    if (!_curBitmap) return false;
    const platform::scene::Rectangle r = clientRect();
    if (!r.contains(p.x, p.y)) return false;
    const int px = platform::codec::toInt32(std::floor(p.x - r.x)),
              py = platform::codec::toInt32(std::floor(p.y - r.y));
    std::uint32_t pixel = 0;
    if (const auto bitmap = curBitmapData()) {
        if (!bitmap->contains(px, py)) return false;
        pixel = bitmap->at(px, py);
    } else if (const auto& texture = _curBitmap->texture()) {
        // An atlas picture: its pixels are on the sheet.
        pixel = texture->pixelAt(px, py);
    }
    return static_cast<int>(pixel >> 24) >= minAlpha;
}

void AnimeBitmap::finalize() {
    releaseResources();
    // Comes before dispose, since the generator's delete callbacks may still remove sprites from
    // this player.
    dropGenerator();
    dispose();
}

void AnimeBitmap::loadFromFile(const std::string& url) {
    // The cache is keyed by palette and material only: the former item's textures must go.
    dropTextureCache();
    auto item = std::make_shared<item::ItemBitmap>();
    items = item;
    // The item holds this callback and the player holds the item, so strong pointers here would
    // keep them alive in a circle.
    const std::weak_ptr<platform::core::EventDispatcher> weak = weak_from_this();
    const std::weak_ptr<item::ItemBitmap> weakItem = item;
    item->onLoaded = [weak, weakItem](item::ItemBitmap&) {
        auto self = std::static_pointer_cast<AnimeBitmap>(weak.lock());
        auto loaded = weakItem.lock();
        // A load that ends after another item was set is ignored.
        if (!self || !loaded || self->items != loaded) return;
        self->_genBasePos = loaded->getGenBasePos(self->fHFlip);
        // Applies the state again now that the item has its frames; play then starts the ticking.
        self->setCurWhen(self->fCurWhen);
        if (self->scanFitRect && self->fCurWhen >= -1 && self->fCurWhen <= 3)
            self->fitRect = loaded->getFitRect(self->fCurWhen);
        self->play();
    };
    item->loadFromFile(url);
}

void AnimeBitmap::loadFromBitmapData(const platform::core::Image& bitmap) {
    auto item = std::make_shared<item::ItemBitmap>();
    // Read before the cache is dropped, because the image may be one curBitmapData gave out from
    // that cache.
    item->loadFromBitmapData(bitmap);
    dropTextureCache();
    items = item;
}

// Takes over an item and shows the current state from its start. Ticking has been stopped by
// releaseResources, so the caller must call play to go on.
void AnimeBitmap::loadFrom(const std::shared_ptr<item::ItemBitmap>& item) {
    releaseResources();
    items = item;
    if (items) _genBasePos = items->getGenBasePos(fHFlip);
    setCurWhen(fCurWhen);
    if (items && scanFitRect && fCurWhen >= -1 && fCurWhen <= 3) fitRect = items->getFitRect(fCurWhen);
}

// Swaps the item without restarting the script: _index, _delay and the listener stay. The picture
// is taken from the same place in the new script, so an image last shown from position 4 is
// replaced by the new frame 4 if that is an image, and by material 0 otherwise.
void AnimeBitmap::replaceItems(const std::shared_ptr<item::ItemBitmap>& item) {
    // Must be found in the former script, before curFrames changes.
    const int position = _lastImageFrame && curFrames ? curFrames->indexOf(_lastImageFrame.get()) : 0;
    dropTextureCache();
    items = item;
    if (!items || fCurWhen < 0 || fCurWhen > 3) return;
    curFrames = items->frames[static_cast<std::size_t>(fCurWhen)];
    auto f = curFrames->at(position < 0 ? 0 : position);
    if (f && f->frameType() == ItemFrames::FRAMETYPE_IMAGE) {
        _lastImageFrame = f;
        resetBitmap(f->materialIndex());
    } else {
        _lastImageFrame.reset();
        resetBitmap(0);
    }
}

// States 0 to 3 each have a script; another value is noted but leaves the script as it was.
// Setting the current state again replays it from the start.
void AnimeBitmap::setCurWhen(int state) {
    fCurWhen = state;
    if (!items || state < 0 || state > 3) return;
    curFrames = items->frames[static_cast<std::size_t>(state)];
    _lastImageFrame.reset();
    if (curFrames->length() == 0) {
        showStateWithoutFrames();
        return;
    }
    rewind();
    // After rewind one millisecond is enough to enter the first frame: a frame of 100 ms is left
    // with 99. Frames without a delay are passed in the same call.
    update(1);
    if (_lastImageFrame) resetBitmap(_lastImageFrame->materialIndex());
}

void AnimeBitmap::setHFlip(bool v) {
    fHFlip = v;
    // Placed here as well, because resetBitmap can return with the former picture untouched.
    placePicture();
    if (_generator) _generator->ownerHFlip = v;
    if (items) _genBasePos = items->getGenBasePos(v);
    if (_lastImageFrame)
        resetBitmap(_lastImageFrame->materialIndex());
    else if (_curBitmap)
        resetBitmap(_curBitmapIndex);  // a state without frames shows its material mirrored too
}

// Takes 0 to 255 and passes 0 to 1 on, so 51 becomes 0.2.
void AnimeBitmap::setCurAlpha(std::int32_t v) {
    if (v == fCurAlpha) return;
    fCurAlpha = v;
    setAlpha(v / 255.0);
}

// _index may lie past the end after a break frame, so it is held to the last frame; -1 after
// rewind gives null.
std::shared_ptr<ItemFrame> AnimeBitmap::curFrame() const {
    if (!curFrames) return nullptr;
    const int i = std::min(_index, curFrames->length() - 1);
    return i >= 0 ? curFrames->at(i) : nullptr;
}

// The player's flip and the frame's flip cancel each other when both are set. On a frame that is
// not an image, fHFlip alone decides.
bool AnimeBitmap::curHFlip() const {
    const auto f = curFrame();
    if (!f) return fHFlip;
    const bool flip = f->frameType() == ItemFrames::FRAMETYPE_IMAGE && f->hFlip();
    return fHFlip ? !flip : flip;
}

// A fade starts from the alpha shown now, so one begun during another goes on without a jump. A
// time of zero or less sets the alpha at once.
void AnimeBitmap::setOpacity(std::int32_t alpha, std::int32_t fadeMs) {
    _opacity = alpha;
    _opacityInit = fCurAlpha;
    _opacityTime = fadeMs;
    _opacityCurTime = 0;
    if (fadeMs <= 0) {
        _opacityTime = 0;
        setCurAlpha(alpha);
    }
}

// Index -1 with no delay makes the next update enter the script's beginning. A running fade is not
// touched.
void AnimeBitmap::rewind() {
    _index = -1;
    _repeatedCount = 0;
    _playCount = 0;
    _finished = false;
    _delay = 0;
    _lastImageFrame.reset();
    _repeatIndex = -1;
    _repeatStacks.clear();
    _waitMessage = false;
    dropGenerator();
}

void AnimeBitmap::dropGenerator() {
    // Taken off the player first: callbacks it runs see the player without it.
    if (auto gen = std::move(_generator)) gen->finalize();
}

void AnimeBitmap::update(std::int32_t t) {
    const double now = platform::core::WallClock::current().nowMs();
    if (const auto& overlay = game::GameScreen::scrBase; (overlay && overlay->paused()) || paused) return;
    // The player may be dropped by its owner from a hook: stay alive to the end of the step.
    const auto keep = weak_from_this().lock();
    if (_finished) {
        if (fRestartTime > 0) {
            // While finished, _delay counts upwards to fRestartTime instead of down. The step that
            // reaches it just rewinds, and the following one enters the first frame.
            _delay += t;
            if (_delay >= fRestartTime) rewind();
        }
        if (_finished) dropGenerator();
        return;
    }
    // Fades advance before the hold check, so they go on while a message waits.
    if (_opacityTime > 0) {
        _opacityCurTime += t;
        if (_opacityCurTime >= _opacityTime) {
            _opacityTime = 0;
            setCurAlpha(_opacity);
        } else {
            setCurAlpha(ItemFrames::fadeAlpha(_opacityInit, _opacity, _opacityCurTime, _opacityTime));
        }
    }
    if (_waitMessage) {
        holdStep(t);
        return;
    }
    frameSteps(t, now);
    // Read after the script has stepped, because a frame may have started the generator or a hook
    // dropped it; the copy keeps it alive through its update.
    if (const auto gen = _generator) {
        gen->update(t);
        drawObjects();
    }
}

// Spends the elapsed time frame by frame and carries the remainder on. With 30 ms left and t = 50,
// the next frame is entered with 20 still to take off, so a 100 ms frame keeps 80. The loop takes
// at most n steps, which keeps a cycle of frames without delay from running on within one call.
void AnimeBitmap::frameSteps(std::int32_t t, double now) {
    // The script stays alive for the whole step, whatever the hooks do to the player.
    const std::shared_ptr<ItemFrames> script = curFrames;
    if (!script) return;
    const int n = script->length();
    for (int step = 0; step < n; ++step) {
        _delay -= t;
        if (_delay > 0) return;
        t = -_delay;
        // Reached when the last frame's time is up, or after a break frame has moved _index to n.
        if (_index >= n - 1) {
            _delay = 0;
            ++_playCount;
            bool end = !script->repeated;
            // The time limit applies to the odd states, 1 and 3, and is checked at the end of a
            // pass, so a pass under way is not cut short.
            if (!end && (fCurWhen & 1) && fEventMaxTime > 0 &&
                std::llabs(static_cast<long long>(platform::core::Clock::getTimer()) - fStartedTime) >= fEventMaxTime)
                end = true;
            // The count is of repeats after the first pass: with repeatCount 2 the script runs
            // three times.
            if (!end && script->repeatCount > 0) {
                if (_repeatedCount >= script->repeatCount)
                    end = true;
                else
                    ++_repeatedCount;
            }
            if (end) {
                endRun();
                return;
            }
            _index = script->skipDisabled(script->repeatIndex, true);
        } else {
            _index = script->skipDisabled(_index + 1, false);
        }
        if (_index < 0 || _index >= n) {
            // No frame reached: its remainder is already in t and must not be taken off again.
            _delay = 0;
            continue;
        }
        const std::shared_ptr<ItemFrame> f = script->items[static_cast<std::size_t>(_index)];
        _delay = f->delay();
        switch (f->frameType()) {
            case ItemFrames::FRAMETYPE_IMAGE: _lastImageFrame = f; break;
            case ItemFrames::FRAMETYPE_GENERATE: {
                const std::string name = f->objName();
                if (!items || !items->objFrames || name.empty()) break;
                if (f->stopped()) {
                    if (_generator) _generator->stop(name);
                } else {
                    if (!_generator) startGenerator();
                    _generator->play(name);
                }
                break;
            }
            case ItemFrames::FRAMETYPE_MESSAGE:
            // Leaves at once: from here holdStep spends the time, and _index stays on this frame.
            case ItemFrames::FRAMETYPE_SELECT: beginHold(*f, _index); return;
            case ItemFrames::FRAMETYPE_REPEATPOINT:
                _repeatIndex = ItemFrames::reachRepeatPoint(_repeatStacks, *f, _index);
                break;
            // Jumps and repeats set the index that the next step counts on from, so it enters the
            // frame after the one returned, unless that is the last.
            case ItemFrames::FRAMETYPE_REPEAT: _index = ItemFrames::reachRepeat(_repeatStacks, *f, _index); break;
            case ItemFrames::FRAMETYPE_JUMP: _index = script->reachJump(*f, _index, now); break;
            case ItemFrames::FRAMETYPE_EXIT:
                ++_playCount;
                // Finishes without onPlayFinished or the FINISH event, which come from endRun.
                _finished = true;
                return;
            // Sends the next step into the end-of-script branch, where the repeat rules still
            // decide whether to go on.
            case ItemFrames::FRAMETYPE_BREAK: _index = n; break;
            case ItemFrames::FRAMETYPE_OPACITY: setOpacity(f->opacity(), f->opacityDelay()); break;
            default: break;
        }
    }
}

void AnimeBitmap::endRun() {
    // Set before the hooks, so one that rewinds the player or changes its state is not undone
    // here.
    _finished = true;
    onPlayFinished();
    game::TambriskRendererEvent e(std::static_pointer_cast<AnimeBitmap>(weak_from_this().lock()),
                                  game::TambriskEventTypes::FINISH);
    dispatchEvent(e);
}

// Prepares the wait at script position h. If a repeat point came before, the images between it and
// h keep playing: with the point at 2 and the message at 6, frames 3 to 5 take turns. Otherwise
// the last picture stays. A _messageDelay of 0 means holdStep does not end the wait by time.
void AnimeBitmap::beginHold(const ItemFrame& frame, std::int32_t h) {
    _waitMessage = true;
    _messageDelay = frame.delay() > 0 ? frame.delay() : 0;
    if (_repeatIndex >= 0 && curFrames) {
        _messageIndex = _repeatIndex + 1;
        const auto f = curFrames->at(_messageIndex);
        _delay = f ? f->delay() : 0;
        if (f && f->frameType() == ItemFrames::FRAMETYPE_IMAGE && _messageIndex < h) _lastImageFrame = f;
    }
}

// Counts the message's time down and meanwhile cycles the images after the repeat point. When the
// time is up, the script goes on after the message or at the label of the first menu option.
void AnimeBitmap::holdStep(std::int32_t t) {
    const std::shared_ptr<ItemFrames> script = curFrames;
    if (!script) return;
    const int h = _index;
    if (_messageDelay > 0) {
        _messageDelay -= t;
        if (_messageDelay <= 0) {
            _waitMessage = false;
            _repeatIndex = -1;
            _delay = 0;
            const auto hold = script->at(h);
            const auto menus = hold ? hold->optionMenus() : nullptr;
            if (menus && menus->length() > 0)
                if (auto label = script->findLabel(menus->getItem(0)->jumpTo))
                    _index = script->indexOf(label.get()) - 1;
            return;
        }
    }
    if (_repeatIndex < 0) return;
    _delay -= t;
    const int n = script->length();
    // Bounded by the script's length, since frames that are not images add no delay and there may
    // be no image in the span.
    for (int k = 0; k < n && _delay <= 0; ++k) {
        ++_messageIndex;
        if (_messageIndex >= h) _messageIndex = _repeatIndex + 1;
        const auto f = script->at(_messageIndex);
        if (f && _messageIndex > _repeatIndex && _messageIndex < h && f->frameType() == ItemFrames::FRAMETYPE_IMAGE) {
            // Added rather than assigned, so time overrun is taken off the next image: -10 and 100
            // give 90.
            _delay += f->delay();
            _lastImageFrame = f;
        }
    }
}

// Needs items with objFrames, which frameSteps checks first. The callbacks hold the player weakly
// because it owns the generator. Each new object gets an empty sprite, kept in its control for
// drawObjects to fill and for the delete callback to remove.
void AnimeBitmap::startGenerator() {
    _generator = std::make_shared<IconFrameGenerator>(items->objFrames);
    _generator->ownerHFlip = fHFlip;
    const std::weak_ptr<platform::core::EventDispatcher> weak = weak_from_this();
    _generator->onObjGenerate = [weak](IconFrameGenObj&, const std::shared_ptr<GenObj>& obj) {
        auto self = std::static_pointer_cast<AnimeBitmap>(weak.lock());
        if (!self) return;
        auto control = std::make_shared<platform::scene::Sprite>();
        self->addChild(control);
        obj->control = control;
    };
    _generator->onObjDelete = [weak](IconFrameGenObj&, const std::shared_ptr<GenObj>& obj) {
        auto self = std::static_pointer_cast<AnimeBitmap>(weak.lock());
        auto control = std::static_pointer_cast<platform::scene::Sprite>(obj->control);
        if (self && control && control->parent().get() == self.get()) self->removeChild(control);
    };
}

// Brings each object's sprite in line with the object's current image, position, alpha and flip.
// An object without a usable image keeps its sprite, emptied, until it has one.
void AnimeBitmap::drawObjects() {
    const auto gen = _generator;
    if (!gen || !items) return;
    for (int i = 0; i < gen->objectLength(); ++i) {
        const auto obj = gen->getObject(i);
        const auto control = std::static_pointer_cast<platform::scene::Sprite>(obj->control);
        if (!control) continue;
        const auto f = obj->lastImageFrame();
        const int material = f ? f->materialIndex() : -1;
        const auto current = control->numChildren() > 0
                                 ? std::dynamic_pointer_cast<platform::scene::Image>(control->getChildAt(0))
                                 : nullptr;
        const auto texture = material >= 0 && material < items->length() ? objectTexture(material) : nullptr;
        if (!texture) {
            if (control->numChildren() > 0) control->removeChildAt(0, true);
        } else if (!current || current->texture() != texture) {
            if (control->numChildren() > 0) control->removeChildAt(0, true);
            auto image = std::make_shared<platform::scene::Image>(texture);
            const auto& trim = items->getItem(material).trimRect;
            // Measured from the middle of the item's box, so that a scale of -1 mirrors about that
            // middle: width 100 and trim.left 10 give -40.
            image->setX(trim.left - items->width / 2);
            image->setY(trim.top - items->height / 2);
            control->addChildAt(image, 0);
        }
        // Rounds to whole pixels with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
        control->setX(_genBasePos.x + std::floor(obj->x + 0.5));
        control->setY(_genBasePos.y + std::floor(obj->y + 0.5));
        control->setAlpha(obj->curAlpha() / 255.0);
        control->setScaleX(obj->curHFlip() ? -1 : 1);
        if (_curBitmap && obj->source) {
            // Sprites are moved when they are on the wrong side of the picture: far-side ones to
            // the very back, the others to the very front.
            const int at = getChildIndex(control.get()), picture = getChildIndex(_curBitmap.get());
            if (obj->source->farSide && at > picture)
                setChildIndex(control, 0);
            else if (!obj->source->farSide && at < picture)
                setChildIndex(control, numChildren() - 1);
        }
    }
}

void AnimeBitmap::play() {
    // Restarts the clock that fEventMaxTime is measured against, even when the player is already
    // ticking.
    fStartedTime = platform::core::Clock::getTimer();
    if (!curFrames || curFrames->length() == 0) {
        resetBitmap(0);
        return;
    }
    if (curFrames->length() == 1 && curFrames->items[0]->frameType() == ItemFrames::FRAMETYPE_IMAGE) updateImage(1);
    // A second call must not add another listener, or the script would run at double speed.
    if (_hasEventListener) return;
    _hasEventListener = true;
    const std::weak_ptr<platform::core::EventDispatcher> weak = weak_from_this();
    // Every player steps by the main loop's frame time, which is 0 while the game is paused.
    _frameToken = addEventListener(platform::scene::SceneEvent::ENTER_FRAME, [weak](platform::core::Event&) {
        if (auto self = std::static_pointer_cast<AnimeBitmap>(weak.lock()))
            self->updateImage(game::GameScreen::curTime);
    });
    update(1);
    if (_lastImageFrame) resetBitmap(_lastImageFrame->materialIndex());
}

// Ends the ticking but keeps the script's position and the generator, so play goes on from there.
void AnimeBitmap::stop() {
    if (!_hasEventListener) return;
    removeEventListener(_frameToken);
    _frameToken = platform::core::NO_LISTENER;
    _hasEventListener = false;
}

// Redraws when the step changed the material or the mirroring. Neighbouring frames with the same
// material and flip therefore cost no picture change.
void AnimeBitmap::updateImage(std::int32_t t) {
    const int noted = _lastImageFrame ? _lastImageFrame->materialIndex() : -1;
    const bool notedFlip = curHFlip();
    update(t);
    if (_lastImageFrame && (_lastImageFrame->materialIndex() != noted || curHFlip() != notedFlip))
        resetBitmap(_lastImageFrame->materialIndex());
}

void AnimeBitmap::showStateWithoutFrames() {
    if (!atlasMode() && !hasOwnBitmap(0)) return;
    // Removed first because resetBitmap would keep the former picture if no texture came. When the
    // check above finds no source for material 0, that picture stays on purpose.
    removePicture();
    resetBitmap(0);
}

// The range is tested before frames is indexed, so a state such as -1 gives false.
bool AnimeBitmap::hasAction(int state) const {
    return items && state >= 0 && state <= 3 && items->frames[static_cast<std::size_t>(state)]->length() > 0;
}

}  // namespace tambrisk::anime
