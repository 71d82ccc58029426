/*
 * Keeps the running emitters and one common list of their objects, and enforces the cap on living
 * objects. A call of update steps the emitters, drops the finished ones and then deletes the
 * oldest objects above the cap. Deletion goes through the emitter that holds the object, so that
 * the callback is told and both lists lose it.
 */
#include "tambrisk/item/objframe/IconFrameGenerator.h"

#include <algorithm>

namespace tambrisk::item::objframe {

IconFrameGenerator::IconFrameGenerator(std::shared_ptr<ObjFrameCollection> objFrames)
    : _objFrames(std::move(objFrames)) {}

IconFrameGenerator::~IconFrameGenerator() {
    // The owner's callbacks may not run from a destructor; the lists go without notice.
    onObjDelete = nullptr;
    // Emitters call deleteObj on this generator while they clear, so this must happen while the
    // members still exist.
    clear();
}

std::shared_ptr<IconFrameGenObj> IconFrameGenerator::findEmitter(const std::string& name) const {
    for (const auto& e : _emitters)
        if (e->objName() == name) return e;
    return nullptr;
}

// A name that still has an emitter is left alone, even if that emitter was stopped. An unknown
// name gets an emitter too, which finishes in its first update.
void IconFrameGenerator::play(const std::string& name) {
    if (findEmitter(name)) return;
    _emitters.push_back(std::make_shared<IconFrameGenObj>(this, name));
}

void IconFrameGenerator::stop(const std::string& name) {
    if (auto e = findEmitter(name)) e->setStopGenerate(true);
}

void IconFrameGenerator::update(std::int32_t t) {
    // Callbacks may drop the owner's reference to this generator: stay alive to the end.
    std::shared_ptr<IconFrameGenerator> self;
    // A generator not held by a shared_ptr makes shared_from_this throw; the step then runs
    // without this hold.
    try {
        self = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
    }
    const auto emitters = _emitters;
    // Skips emitters that a callback removed earlier in this step. Emitters started by a callback
    // wait for the next update.
    for (const auto& e : emitters)
        if (std::find(_emitters.begin(), _emitters.end(), e) != _emitters.end()) e->update(t);
    for (std::size_t i = _emitters.size(); i-- > 0;) {
        // Finalizing an emitter runs delete callbacks that may shrink the list, so the index is
        // checked again on each pass.
        if (i >= _emitters.size() || !_emitters[i]->finished) continue;
        const auto e = _emitters[i];
        e->finalize();
        auto it = std::find(_emitters.begin(), _emitters.end(), e);
        if (it != _emitters.end()) _emitters.erase(it);
    }
    while (static_cast<int>(_objects.size()) > GENOBJ_MAX) {
        // The list is newest first, so the oldest object is at the back: with 203 objects, the
        // last 3 go.
        const auto oldest = _objects.back();
        bool deleted = false;
        for (const auto& e : std::vector<std::shared_ptr<IconFrameGenObj>>(_emitters))
            if (e->deleteObject(oldest)) {
                deleted = true;
                break;
            }
        if (!deleted) deleteObj(oldest);  // an object of no emitter: just forget it
    }
}

std::shared_ptr<IconFrameGenObj> IconFrameGenerator::getItem(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return _emitters[static_cast<std::size_t>(index)];
}

std::shared_ptr<GenObj> IconFrameGenerator::getObject(int index) const {
    if (index < 0 || index >= objectLength()) return nullptr;
    return _objects[static_cast<std::size_t>(index)];
}

void IconFrameGenerator::addObj(const std::shared_ptr<GenObj>& obj) { _objects.insert(_objects.begin(), obj); }

void IconFrameGenerator::deleteObj(const std::shared_ptr<GenObj>& obj) {
    auto it = std::find(_objects.begin(), _objects.end(), obj);
    if (it != _objects.end()) _objects.erase(it);
}

// Unlike stop, this removes the objects of stopped emitters at once, with a delete callback for
// each.
void IconFrameGenerator::freeStopped() {
    for (const auto& e : std::vector<std::shared_ptr<IconFrameGenObj>>(_emitters)) {
        if (!e->stopGenerate()) continue;
        e->finalize();
        auto it = std::find(_emitters.begin(), _emitters.end(), e);
        if (it != _emitters.end()) _emitters.erase(it);
    }
}

void IconFrameGenerator::clear() {
    const auto emitters = _emitters;
    for (const auto& e : emitters) e->finalize();
    _emitters.clear();
    // Objects that belong to no emitter are dropped here without a callback.
    _objects.clear();
}

}  // namespace tambrisk::item::objframe
