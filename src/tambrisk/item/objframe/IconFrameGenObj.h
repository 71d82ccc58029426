/*
 * Declares the emitter that an IconFrameGenerator creates for a played name and drives through
 * update. The emitter shares its objects and its source item by shared pointer, but refers to its
 * generator by a plain pointer.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tambrisk/item/objframe/GenObj.h"

namespace tambrisk::item::objframe {

// IconFrameGenerator.h includes this header, so the generator can only be declared here.
class IconFrameGenerator;
class ObjFrameCollectionItem;

// One running emitter of an object animation.
class IconFrameGenObj : public std::enable_shared_from_this<IconFrameGenObj> {
public:
    IconFrameGenObj(IconFrameGenerator* owner, const std::string& name);
    IconFrameGenObj(const IconFrameGenObj&) = delete;
    IconFrameGenObj& operator=(const IconFrameGenObj&) = delete;

    [[nodiscard]] IconFrameGenerator* owner() const { return _owner; }
    [[nodiscard]] const std::string& objName() const { return _objName; }
    [[nodiscard]] bool stopGenerate() const { return _stopGenerate; }
    // Stops new objects alone; the living ones still move and end through update.
    void setStopGenerate(bool v) { _stopGenerate = v; }
    [[nodiscard]] const std::shared_ptr<ObjFrameCollectionItem>& sourceItem() const { return _source; }
    [[nodiscard]] const std::vector<std::shared_ptr<GenObj>>& objects() const { return _objects; }

    bool finished = false;

    void update(std::int32_t t);
    std::shared_ptr<GenObj> addObject();
    bool deleteObject(const std::shared_ptr<GenObj>& obj);
    void clear();
    void finalize() { clear(); }

private:
    void createObject();

    // Not owned. addObject and deleteObject use it unchecked, so it must be set and still alive
    // when they run.
    IconFrameGenerator* _owner;
    std::string _objName;
    std::shared_ptr<ObjFrameCollectionItem> _source;
    double _timePerObject = 0;
    // Milliseconds not yet spent on objects; for a one-time emitter, nonzero once the burst is
    // done.
    double _accumulated = 0;
    bool _stopGenerate = false;
    std::vector<std::shared_ptr<GenObj>> _objects;  // oldest first
};

}  // namespace tambrisk::item::objframe
