/*
 * Runs one emitter: it creates objects at a steady rate or in one burst, moves them and removes
 * them when they are over. A step of update creates, updates, moves, reports changes and then
 * deletes, in that order. An object stands both in this emitter's list and in the generator's, and
 * addObject and deleteObject keep the two in step. Callbacks run in the middle of a step and may
 * change the lists, so the loops walk copies.
 */
#include "tambrisk/item/objframe/IconFrameGenObj.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "tambrisk/item/objframe/IconFrameGenerator.h"
#include "tambrisk/item/objframe/ObjFrameCollection.h"

namespace tambrisk::item::objframe {

IconFrameGenObj::IconFrameGenObj(IconFrameGenerator* owner, const std::string& name) : _owner(owner), _objName(name) {
    if (owner && owner->objFrames()) _source = owner->objFrames()->findFromName(name);
    // Milliseconds between two objects: an amount of 4 gives 250. The lower bound keeps a zero
    // amount from dividing by zero.
    if (_source && !_source->genOneTime) _timePerObject = 1000.0 / std::max(0.0001, _source->genAmount);
}

std::shared_ptr<GenObj> IconFrameGenObj::addObject() {
    auto obj = std::make_shared<GenObj>();
    _objects.push_back(obj);
    _owner->addObj(obj);
    return obj;
}

bool IconFrameGenObj::deleteObject(const std::shared_ptr<GenObj>& obj) {
    auto it = std::find(_objects.begin(), _objects.end(), obj);
    if (it == _objects.end()) return false;
    // The argument may refer to an element of _objects itself, so a copy holds the object through
    // the callback and the erase.
    const std::shared_ptr<GenObj> keep = obj;
    if (_owner->onObjDelete) _owner->onObjDelete(*this, keep);
    _owner->deleteObj(keep);
    // The callback may have changed the list, which makes the first iterator unusable.
    it = std::find(_objects.begin(), _objects.end(), keep);
    if (it != _objects.end()) _objects.erase(it);
    return true;
}

void IconFrameGenObj::clear() {
    const auto keep = _objects;
    for (auto it = keep.rbegin(); it != keep.rend(); ++it) deleteObject(*it);
}

void IconFrameGenObj::createObject() {
    const auto& src = *_source;
    auto obj = addObject();
    obj->source = _source;
    obj->ownerHFlip = _owner->ownerHFlip;
    obj->trackHFlip = _owner->ownerHFlip && !src.trackFlipDisabled;
    obj->rewind();
    const double w = std::max<double>(1, static_cast<double>(src.genRect.right) - src.genRect.left);
    const double h = std::max<double>(1, static_cast<double>(src.genRect.bottom) - src.genRect.top);
    const double rx = std::floor(platform::core::Random::next() * w);
    // Mirroring turns the range left..right into -right..-left: with left 10, right 30 and rx 5, x
    // is 15, or -25 when flipped.
    obj->x = _owner->ownerHFlip ? -static_cast<double>(src.genRect.right) + rx : src.genRect.left + rx;
    obj->y = src.genRect.top + std::floor(platform::core::Random::next() * h);
    if (src.trackType == ObjFrameCollection::OBJTRACKTYPE_LINEAR) {
        const double dx = src.trackXMax - src.trackXMin;
        const double dy = src.trackYMax - src.trackYMin;
        obj->moveX = src.trackXMin + (dx > 0 ? platform::core::Random::next() * dx : 0);
        if (obj->trackHFlip) obj->moveX = -obj->moveX;
        obj->moveY = src.trackYMin + (dy > 0 ? platform::core::Random::next() * dy : 0);
    }
    if (_owner->onObjGenerate) _owner->onObjGenerate(*this, obj);
}

void IconFrameGenObj::update(std::int32_t t) {
    if (!_source) finished = true;
    if (finished) return;
    // A callback may take this emitter out of the generator's list; this reference keeps it until
    // the step ends.
    const auto self = shared_from_this();
    const std::shared_ptr<ObjFrameCollectionItem> src = _source;
    if (!_stopGenerate) {
        if (!src->genOneTime) {
            _accumulated += t;
            const double n = std::floor(_accumulated / _timePerObject);
            if (n > 0) {
                // More than the cap would be dropped at once: make only what can survive.
                const int make = static_cast<int>(std::min<double>(n, IconFrameGenerator::GENOBJ_MAX + 1.0));
                for (int i = 0; i < make; ++i) createObject();
                // Takes off the full n, not the capped number, so skipped objects are not made up
                // later. At 250 ms per object, a step of 600 makes 2 and leaves 100.
                _accumulated -= n * _timePerObject;
            }
        } else if (_accumulated == 0) {
            const double amount = std::trunc(src->genAmount);
            const int make = amount > 0
                                 ? static_cast<int>(std::min<double>(amount, IconFrameGenerator::GENOBJ_MAX + 1.0))
                                 : 0;
            for (int i = 0; i < make; ++i) createObject();
            // For a one-time emitter this is just the mark that its burst has happened.
            _accumulated = 1;
        }
    }
    const auto objs = _objects;
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) (*it)->update(t);
    if (src->trackType == ObjFrameCollection::OBJTRACKTYPE_LINEAR) {
        const double s = t / 1000.0;
        for (const auto& o : objs) {
            // The position moves with the old speed before the speed changes: at speed 10 and
            // addition 4, a step of 500 ms moves x by 5 and leaves speed 12.
            o->x += o->moveX * s;
            o->y += o->moveY * s;
            if (o->trackHFlip)
                o->moveX -= src->trackAddX * s;
            else
                o->moveX += src->trackAddX * s;
            o->moveY += src->trackAddY * s;
        }
    }
    if (_owner->onObjChange)
        for (const auto& o : objs) _owner->onObjChange(*this, o);
    const auto now = _objects;
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        const auto& o = *it;
        if (o->finished() || (src->freeOnTransparent && o->curAlpha() <= 0) || (src->freeOnOutBounds && o->outBounds))
            deleteObject(o);
    }
    // A one-time emitter that made no object ends in its first step.
    if (src->genOneTime && _objects.empty()) finished = true;
}

}  // namespace tambrisk::item::objframe
