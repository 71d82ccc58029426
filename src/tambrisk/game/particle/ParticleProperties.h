/*
 * Pairs the getter and setter of each display value, so that a tween can read and write it on
 * whatever object it is given. The pairs hold no state of an object, and one set serves the whole
 * program.
 */
#pragma once

#include "platform/scene/DisplayObject.h"
#include "platform/tween/Property.h"

namespace tambrisk::game::particle {

// The display properties the effect images tween.
struct ParticleProperties {
    using Obj = platform::scene::DisplayObject;
    static inline const platform::tween::Property<Obj> X{&Obj::x, &Obj::setX};
    static inline const platform::tween::Property<Obj> Y{&Obj::y, &Obj::setY};
    static inline const platform::tween::Property<Obj> ALPHA{&Obj::alpha, &Obj::setAlpha};
    // In radians: a half turn is pi, not 180.
    static inline const platform::tween::Property<Obj> ROTATION{&Obj::rotation, &Obj::setRotation};
    static inline const platform::tween::Property<Obj> SCALE_X{&Obj::scaleX, [](Obj& o, double v) { o.setScaleX(v); }};
    static inline const platform::tween::Property<Obj> SCALE_Y{&Obj::scaleY, [](Obj& o, double v) { o.setScaleY(v); }};
};

}  // namespace tambrisk::game::particle
