/*
 * Steps an object through its source's frame script and fades its alpha. An update first advances
 * the fade, then spends the elapsed time on frame delays, so several frames may pass in one call.
 * The last image frame is kept apart from the current index, so passing frames of other types
 * doesn't lose the picture. Once the script has finished, updates change nothing until rewind.
 */
#include "tambrisk/item/objframe/GenObj.h"

#include "platform/core/WallClock.h"
#include "tambrisk/item/frame/ItemFrames.h"
#include "tambrisk/item/objframe/ObjFrameCollectionItem.h"

namespace tambrisk::item::objframe {

using frame::ItemFrames;

std::shared_ptr<frame::ItemFrame> GenObj::curFrame() const {
    if (!source) return nullptr;
    return source->frames->at(_index);
}

bool GenObj::curHFlip() const {
    auto f = curFrame();
    if (!f) return false;
    bool flip = f->hFlip();
    // Two flips cancel out: a flipped frame on a flipped owner is drawn unflipped.
    if (ownerHFlip && !source->imageFlipDisabled) flip = !flip;
    return flip;
}

void GenObj::rewind() {
    // One before the first frame, because a step moves on before it plays.
    _index = -1;
    _repeatedCount = 0;
    _finished = false;
    _delay = 0;
    _lastImageFrame.reset();
    _repeatStacks.clear();
}

void GenObj::setOpacity(std::int32_t alpha, std::int32_t fadeMs) {
    _opacity = alpha;
    // Starts from the alpha reached so far, so replacing a running fade causes no sudden change.
    _opacityInit = _curAlpha;
    _opacityTime = fadeMs;
    _opacityCurTime = 0;
    if (fadeMs <= 0) {
        _curAlpha = alpha;
        _opacityTime = 0;
    }
}

void GenObj::update(std::int32_t t) {
    const double now = platform::core::WallClock::current().nowMs();
    if (_finished) return;
    if (_opacityTime > 0) {
        _opacityCurTime += t;
        if (_opacityCurTime >= _opacityTime) {
            _curAlpha = _opacity;
            _opacityTime = 0;
        } else {
            _curAlpha = ItemFrames::fadeAlpha(_opacityInit, _opacity, _opacityCurTime, _opacityTime);
        }
    }
    if (!source) return;
    // The script stays alive for the whole step even if the source is replaced meanwhile.
    const std::shared_ptr<ItemFrames> script = source->frames;
    const ItemFrames& frames = *script;
    const int n = frames.length();
    // At most n steps, so a script looping through frames without delay can't hang the update.
    for (int step = 0; step < n; ++step) {
        _delay -= t;
        if (_delay > 0) return;
        // Time left over carries into the next frame: a delay of 30 less 50 leaves 20, and a
        // following delay of 100 becomes 80.
        t = -_delay;
        if (_index >= n - 1) {
            _delay = 0;
            if (!frames.repeated) {
                _finished = true;
                return;
            }
            if (frames.repeatCount > 0 && _repeatedCount >= frames.repeatCount) {
                _finished = true;
                return;
            }
            // The first pass isn't counted: a repeatCount of 2 allows two returns after it, while
            // 0 or less loops without end.
            if (frames.repeatCount > 0) ++_repeatedCount;
            _index = frames.skipDisabled(frames.repeatIndex, true);
        } else {
            _index = frames.skipDisabled(_index + 1, false);
        }
        if (_index < 0 || _index >= n) continue;
        const std::shared_ptr<frame::ItemFrame> f = frames.items[static_cast<std::size_t>(_index)];
        _delay = f->delay();
        switch (f->frameType()) {
            case ItemFrames::FRAMETYPE_IMAGE: _lastImageFrame = f; break;
            case ItemFrames::FRAMETYPE_EXIT: _finished = true; return;
            case ItemFrames::FRAMETYPE_JUMP: _index = frames.reachJump(*f, _index, now); break;
            case ItemFrames::FRAMETYPE_REPEATPOINT: ItemFrames::reachRepeatPoint(_repeatStacks, *f, _index); break;
            case ItemFrames::FRAMETYPE_REPEAT: _index = ItemFrames::reachRepeat(_repeatStacks, *f, _index); break;
            // Puts the index past the end, so the next step repeats or finishes the script.
            case ItemFrames::FRAMETYPE_BREAK: _index = n; break;
            case ItemFrames::FRAMETYPE_OPACITY: setOpacity(f->opacity(), f->opacityDelay()); break;
            default: break;
        }
    }
}

}  // namespace tambrisk::item::objframe
