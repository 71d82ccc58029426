#pragma once

#include <cstdint>

namespace platform::tween {

// A property reached through an untyped pointer to its object: what a tween keeps of a
// Property<T>, so the engine needs to know no class of the objects it moves.
class PropertyAccess {
public:
    virtual ~PropertyAccess() = default;
    [[nodiscard]] virtual bool isColor() const = 0;
    [[nodiscard]] virtual double getNumber(void* object) const = 0;
    virtual void setNumber(void* object, double value) const = 0;
    [[nodiscard]] virtual std::uint32_t getColor(void* object) const = 0;
    virtual void setColor(void* object, std::uint32_t rgb) const = 0;
};

}  // namespace platform::tween
