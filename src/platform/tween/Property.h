#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/tween/PropertyAccess.h"

namespace platform::tween {

// A tweenable property of objects of type T, given as a getter and a setter: member functions
// (&Sprite::alpha, &Sprite::setAlpha), lambdas taking the object, or a data member (&Obj::value).
// A colour property (Property<T>::color) holds 0xRRGGBB and tweens each channel on its own.
template <class T>
class Property {
public:
    Property() = default;

    template <class Get, class Set>
    Property(Get get, Set set)
        : _getNumber([get](const T& o) { return static_cast<double>(std::invoke(get, o)); }),
          _setNumber([set](T& o, double v) { std::invoke(set, o, v); }) {}

    // A plain field of type double.
    explicit Property(double T::*field)
        : _getNumber([field](const T& o) { return o.*field; }), _setNumber([field](T& o, double v) { o.*field = v; }) {}

    template <class Get, class Set>
    static Property color(Get get, Set set) {
        Property p;
        p._color = true;
        p._getColor = [get](const T& o) { return static_cast<std::uint32_t>(std::invoke(get, o)) & 0xFFFFFFu; };
        p._setColor = [set](T& o, std::uint32_t rgb) { std::invoke(set, o, rgb); };
        return p;
    }

    [[nodiscard]] bool isColor() const { return _color; }
    [[nodiscard]] bool valid() const { return _color ? (_getColor && _setColor) : (_getNumber && _setNumber); }

    // The untyped form for targets of type U (T or a class derived from it).
    template <class U>
    [[nodiscard]] std::unique_ptr<PropertyAccess> accessFor() const {
        static_assert(std::is_convertible_v<U*, T*>, "the target must be a T");
        return std::make_unique<Access<U>>(*this);
    }

private:
    template <class U>
    class Access final : public PropertyAccess {
    public:
        explicit Access(const Property& p) : _p(p) {}
        [[nodiscard]] bool isColor() const override { return _p._color; }
        [[nodiscard]] double getNumber(void* o) const override { return _p._getNumber(object(o)); }
        void setNumber(void* o, double v) const override { _p._setNumber(object(o), v); }
        [[nodiscard]] std::uint32_t getColor(void* o) const override { return _p._getColor(object(o)); }
        void setColor(void* o, std::uint32_t rgb) const override { _p._setColor(object(o), rgb); }

    private:
        static T& object(void* o) { return *static_cast<U*>(o); }
        Property _p;
    };

    bool _color = false;
    std::function<double(const T&)> _getNumber;
    std::function<void(T&, double)> _setNumber;
    std::function<std::uint32_t(const T&)> _getColor;
    std::function<void(T&, std::uint32_t)> _setColor;
};

}  // namespace platform::tween
