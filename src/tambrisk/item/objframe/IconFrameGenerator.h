/*
 * Declares the generator, which owns its emitters and shares the animation collection it looks
 * names up in. A user sets the callbacks, starts names with play and calls update with elapsed
 * milliseconds until finished returns true.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tambrisk/item/objframe/GenObj.h"
#include "tambrisk/item/objframe/IconFrameGenObj.h"
#include "tambrisk/item/objframe/ObjFrameCollection.h"

namespace tambrisk::item::objframe {

// The generated-object engine of one player: one emitter per started animation, at most 200 live
// objects. It draws nothing; its owner hears of every object through the three callbacks.
class IconFrameGenerator : public std::enable_shared_from_this<IconFrameGenerator> {
public:
    // Enforced at the end of update, so the count may be higher while a step runs.
    static constexpr int GENOBJ_MAX = 200;
    using ObjCallback = std::function<void(IconFrameGenObj&, const std::shared_ptr<GenObj>&)>;

    explicit IconFrameGenerator(std::shared_ptr<ObjFrameCollection> objFrames);
    ~IconFrameGenerator();
    IconFrameGenerator(const IconFrameGenerator&) = delete;
    IconFrameGenerator& operator=(const IconFrameGenerator&) = delete;

    [[nodiscard]] const std::shared_ptr<ObjFrameCollection>& objFrames() const { return _objFrames; }
    // Copied into an object when it is created; a later change does not turn the living ones.
    bool ownerHFlip = false;
    // Called in each update for an object that has just moved, before the check that may delete
    // it.
    ObjCallback onObjChange;
    ObjCallback onObjGenerate;
    // Called while the object is still in both lists.
    ObjCallback onObjDelete;

    void play(const std::string& name);
    void stop(const std::string& name);
    void update(std::int32_t t);
    [[nodiscard]] std::shared_ptr<IconFrameGenObj> getItem(int index) const;
    [[nodiscard]] int length() const { return static_cast<int>(_emitters.size()); }
    [[nodiscard]] std::shared_ptr<GenObj> getObject(int index) const;
    [[nodiscard]] int objectLength() const { return static_cast<int>(_objects.size()); }
    void addObj(const std::shared_ptr<GenObj>& obj);
    void deleteObj(const std::shared_ptr<GenObj>& obj);
    // Emitters count as well as objects, so a repeating emitter keeps this false even between two
    // objects.
    [[nodiscard]] bool finished() const { return _emitters.empty() && _objects.empty(); }
    void freeStopped();
    void clear();
    void finalize() { clear(); }

private:
    std::shared_ptr<IconFrameGenObj> findEmitter(const std::string& name) const;

    std::shared_ptr<ObjFrameCollection> _objFrames;
    std::vector<std::shared_ptr<IconFrameGenObj>> _emitters;
    std::vector<std::shared_ptr<GenObj>> _objects;  // newest first
};

}  // namespace tambrisk::item::objframe
