#include "tambrisk/anime/AnimeBitmap.h"

#include <cmath>
#include <cstdlib>

#include "platform/codec/Numbers.h"
#include "platform/core/Clock.h"
#include "platform/core/WallClock.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/game/TambriskRendererEvent.h"
#include "tambrisk/item/frame/ItemFrames.h"
#include "tambrisk/item/frame/OptionMenus.h"

namespace tambrisk::anime {

using item::frame::ItemFrame;
using item::frame::ItemFrames;
using item::objframe::GenObj;
using item::objframe::IconFrameGenerator;
using item::objframe::IconFrameGenObj;

std::function<std::int32_t()> AnimeBitmap::frameTimeSource;
std::function<bool()> AnimeBitmap::overlayPausedSource;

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
    // The shown picture and the texture cache are the display part's; they go with it.
}

void AnimeBitmap::finalize() {
    releaseResources();
    dropGenerator();
    dispose();
}

void AnimeBitmap::loadFrom(const std::shared_ptr<item::ItemBitmap>& item) {
    releaseResources();
    items = item;
    if (items) _genBasePos = items->getGenBasePos(fHFlip);
    setCurWhen(fCurWhen);
    if (items && scanFitRect && fCurWhen >= -1 && fCurWhen <= 3) fitRect = items->getFitRect(fCurWhen);
}

void AnimeBitmap::replaceItems(const std::shared_ptr<item::ItemBitmap>& item) {
    const int position = _lastImageFrame && curFrames ? curFrames->indexOf(_lastImageFrame.get()) : 0;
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
    update(1);
    if (_lastImageFrame) resetBitmap(_lastImageFrame->materialIndex());
}

void AnimeBitmap::setHFlip(bool v) {
    fHFlip = v;
    if (_generator) _generator->ownerHFlip = v;
    if (items) _genBasePos = items->getGenBasePos(v);
    if (_lastImageFrame) resetBitmap(_lastImageFrame->materialIndex());
}

void AnimeBitmap::setCurAlpha(std::int32_t v) {
    if (v == fCurAlpha) return;
    fCurAlpha = v;
    setAlpha(v / 255.0);
}

std::shared_ptr<ItemFrame> AnimeBitmap::curFrame() const {
    if (!curFrames) return nullptr;
    const int i = std::min(_index, curFrames->length() - 1);
    return i >= 0 ? curFrames->at(i) : nullptr;
}

bool AnimeBitmap::curHFlip() const {
    const auto f = curFrame();
    if (!f) return fHFlip;
    const bool flip = f->frameType() == ItemFrames::FRAMETYPE_IMAGE && f->hFlip();
    return fHFlip ? !flip : flip;
}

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
    if ((overlayPausedSource && overlayPausedSource()) || paused) return;
    // The player may be dropped by its owner from a hook: stay alive to the end of the step.
    const auto keep = weak_from_this().lock();
    if (_finished) {
        if (fRestartTime > 0) {
            _delay += t;
            if (_delay >= fRestartTime) rewind();
        }
        if (_finished) dropGenerator();
        return;
    }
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
    if (const auto gen = _generator) {
        gen->update(t);
        drawObjects();
    }
}

void AnimeBitmap::frameSteps(std::int32_t t, double now) {
    // The script stays alive for the whole step, whatever the hooks do to the player.
    const std::shared_ptr<ItemFrames> script = curFrames;
    if (!script) return;
    const int n = script->length();
    for (int step = 0; step < n; ++step) {
        _delay -= t;
        if (_delay > 0) return;
        t = -_delay;
        if (_index >= n - 1) {
            _delay = 0;
            ++_playCount;
            bool end = !script->repeated;
            if (!end && (fCurWhen & 1) && fEventMaxTime > 0 &&
                std::llabs(static_cast<long long>(platform::core::Clock::getTimer()) - fStartedTime) >= fEventMaxTime)
                end = true;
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
        if (_index < 0 || _index >= n) continue;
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
            case ItemFrames::FRAMETYPE_SELECT: beginHold(*f, _index); return;
            case ItemFrames::FRAMETYPE_REPEATPOINT:
                _repeatIndex = ItemFrames::reachRepeatPoint(_repeatStacks, *f, _index);
                break;
            case ItemFrames::FRAMETYPE_REPEAT: _index = ItemFrames::reachRepeat(_repeatStacks, *f, _index); break;
            case ItemFrames::FRAMETYPE_JUMP: _index = script->reachJump(*f, _index, now); break;
            case ItemFrames::FRAMETYPE_EXIT:
                ++_playCount;
                _finished = true;
                return;
            case ItemFrames::FRAMETYPE_BREAK: _index = n; break;
            case ItemFrames::FRAMETYPE_OPACITY: setOpacity(f->opacity(), f->opacityDelay()); break;
            default: break;
        }
    }
}

void AnimeBitmap::endRun() {
    _finished = true;
    onPlayFinished();
    game::TambriskRendererEvent e(std::static_pointer_cast<AnimeBitmap>(weak_from_this().lock()),
                                  game::TambriskEventTypes::FINISH);
    dispatchEvent(e);
}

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
                if (auto label = script->findLabel(menus->getItem(0)->jumpTo)) _index = script->indexOf(label.get()) - 1;
            return;
        }
    }
    if (_repeatIndex < 0) return;
    _delay -= t;
    const int n = script->length();
    for (int k = 0; k < n && _delay <= 0; ++k) {
        ++_messageIndex;
        if (_messageIndex >= h) _messageIndex = _repeatIndex + 1;
        const auto f = script->at(_messageIndex);
        if (f && _messageIndex > _repeatIndex && _messageIndex < h && f->frameType() == ItemFrames::FRAMETYPE_IMAGE) {
            _delay += f->delay();
            _lastImageFrame = f;
        }
    }
}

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

void AnimeBitmap::drawObjects() {
    const auto gen = _generator;
    if (!gen) return;
    for (int i = 0; i < gen->objectLength(); ++i) {
        const auto obj = gen->getObject(i);
        const auto control = std::static_pointer_cast<platform::scene::Sprite>(obj->control);
        if (!control) continue;
        // The object's picture is the display part's; here its container is placed.
        control->setX(_genBasePos.x + std::floor(obj->x + 0.5));
        control->setY(_genBasePos.y + std::floor(obj->y + 0.5));
        control->setAlpha(obj->curAlpha() / 255.0);
        control->setScaleX(obj->curHFlip() ? -1 : 1);
    }
}

void AnimeBitmap::play() {
    fStartedTime = platform::core::Clock::getTimer();
    if (!curFrames || curFrames->length() == 0) {
        resetBitmap(0);
        return;
    }
    if (curFrames->length() == 1 && curFrames->items[0]->frameType() == ItemFrames::FRAMETYPE_IMAGE) updateImage(1);
    if (_hasEventListener) return;
    _hasEventListener = true;
    const std::weak_ptr<platform::core::EventDispatcher> weak = weak_from_this();
    _frameToken = addEventListener(platform::scene::SceneEvent::ENTER_FRAME, [weak](platform::core::Event& e) {
        auto self = std::static_pointer_cast<AnimeBitmap>(weak.lock());
        if (!self) return;
        std::int32_t t = 0;
        if (frameTimeSource)
            t = frameTimeSource();
        else if (auto* frame = dynamic_cast<platform::scene::EnterFrameEvent*>(&e))
            t = platform::codec::toInt32(frame->passedMs());
        self->updateImage(t);
    });
    update(1);
    if (_lastImageFrame) resetBitmap(_lastImageFrame->materialIndex());
}

void AnimeBitmap::stop() {
    if (!_hasEventListener) return;
    removeEventListener(_frameToken);
    _frameToken = platform::core::NO_LISTENER;
    _hasEventListener = false;
}

void AnimeBitmap::updateImage(std::int32_t t) {
    const int noted = _lastImageFrame ? _lastImageFrame->materialIndex() : -1;
    const bool notedFlip = curHFlip();
    update(t);
    if (_lastImageFrame && (_lastImageFrame->materialIndex() != noted || curHFlip() != notedFlip))
        resetBitmap(_lastImageFrame->materialIndex());
}

void AnimeBitmap::resetBitmap(int material) { _curBitmapIndex = material; }

void AnimeBitmap::showStateWithoutFrames() { resetBitmap(0); }

bool AnimeBitmap::hasAction(int state) const {
    return items && state >= 0 && state <= 3 && items->frames[static_cast<std::size_t>(state)]->length() > 0;
}

}  // namespace tambrisk::anime
