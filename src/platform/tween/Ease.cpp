/*
 * Computes eased progress by splitting a curve number into a family and a shape. Each family has
 * one basic formula, the in curve or, for bounce, the out curve; the other shapes mirror, halve
 * and join it, except the in-out of back and elastic, which have their own formulas. ease clamps
 * its input before any of these run, and both name functions share one table.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace platform::tween {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double BACK = 1.70158;
constexpr double ELASTIC_PERIOD = 0.3;

enum class Family { Quad, Cubic, Quart, Quint, Sine, Expo, Circ, Back, Elastic, Bounce };
enum class Shape { In, Out, InOut, OutIn };

double bounceOut(double t) {
    // 7.5625 is 2.75 squared, so the first arc reaches 1 at t = 1/2.75. The later arcs, centred on
    // 1.5, 2.25 and 2.625 over 2.75, dip to 0.75, 0.9375 and 0.984375 and meet at 1 again.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double elasticIn(double t, double period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A shift of a quarter period puts the sine at -1 when t reaches 1, so the swing arrives at 1
    // without a jump.
    const double s = period / 4;  // amplitude 1
    t -= 1;
    return -(std::pow(2.0, 10 * t) * std::sin((t - s) * 2 * PI / period));
}

// The in curve of a family; out, in-out and out-in are made from it by symmetry.
double in(Family f, double t) {
    switch (f) {
        case Family::Quad: return t * t;
        case Family::Cubic: return t * t * t;
        case Family::Quart: return t * t * t * t;
        case Family::Quint: return t * t * t * t * t;
        case Family::Sine: return t >= 1 ? 1 : 1 - std::cos(t * PI / 2);
        // At t = 0 the power is still 2^-10, about 0.001, so zero is returned outright.
        case Family::Expo: return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1));
        case Family::Circ: return 1 - std::sqrt(std::max(0.0, 1 - t * t));
        case Family::Back: return t * t * ((BACK + 1) * t - BACK);
        case Family::Elastic: return elasticIn(t, ELASTIC_PERIOD);
        case Family::Bounce: return 1 - bounceOut(1 - t);
    }
    return t;
}

double out(Family f, double t) {
    if (f == Family::Bounce) return bounceOut(t);
    // The in curve turned about the midpoint: QuadOut at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
    return 1 - in(f, 1 - t);
}

double inOut(Family f, double t) {
    // Back and elastic have their own in-out constants in the classic set.
    if (f == Family::Back) {
        const double s = BACK * 1.525;
        t *= 2;
        if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
        t -= 2;
        return 0.5 * (t * t * ((s + 1) * t + s) + 2);
    }
    if (f == Family::Elastic) {
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        const double p = ELASTIC_PERIOD * 1.5;
        const double s = p / 4;
        t = t * 2 - 1;
        // At the midpoint the sine is -1, so this half ends at 0.5 and the next one starts there.
        if (t < 0) return -0.5 * std::pow(2.0, 10 * t) * std::sin((t - s) * 2 * PI / p);
        return 0.5 * std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * PI / p) + 1;
    }
    if (t < 0.5) return in(f, 2 * t) / 2;
    // QuadInOut at 0.75 gives 1 - 0.25 / 2 = 0.875, the mirror of 0.125 at 0.25.
    return 1 - in(f, 2 - 2 * t) / 2;
}

double outIn(Family f, double t) {
    if (t < 0.5) return out(f, 2 * t) / 2;
    return in(f, 2 * t - 1) / 2 + 0.5;
}

// Indexed by the value of Ease, so a curve added or moved in the enum needs the same change here.
constexpr const char* NAMES[EASE_COUNT] = {
    "Linear",       "QuadIn",       "QuadOut",    "QuadInOut", "QuadOutIn",   "CubicIn",     "CubicOut",
    "CubicInOut",   "CubicOutIn",   "QuartIn",    "QuartOut",  "QuartInOut",  "QuartOutIn",  "QuintIn",
    "QuintOut",     "QuintInOut",   "QuintOutIn", "SineIn",    "SineOut",     "SineInOut",   "SineOutIn",
    "ExpoIn",       "ExpoOut",      "ExpoInOut",  "ExpoOutIn", "CircIn",      "CircOut",     "CircInOut",
    "CircOutIn",    "BackIn",       "BackOut",    "BackInOut", "BackOutIn",   "ElasticIn",   "ElasticOut",
    "ElasticInOut", "ElasticOutIn", "BounceIn",   "BounceOut", "BounceInOut", "BounceOutIn",
};

}  // namespace

double ease(Ease kind, double t) {
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    if (kind == Ease::Linear) return t;
    // Linear stands outside the grid of four shapes per family, hence the minus one: CubicOut is
    // 6, index 5, so family 1 (Cubic) and shape 1 (Out). Family, Shape and Ease must keep matching
    // orders.
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index >= EASE_COUNT - 1) return t;
    const auto family = static_cast<Family>(index / 4);
    switch (static_cast<Shape>(index % 4)) {
        case Shape::In: return in(family, t);
        case Shape::Out: return out(family, t);
        case Shape::InOut: return inOut(family, t);
        case Shape::OutIn: return outIn(family, t);
    }
    return t;
}

const char* easeName(Ease kind) {
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= EASE_COUNT) return "";
    return NAMES[index];
}

std::optional<Ease> easeNamed(std::string_view name) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        std::string_view candidate = NAMES[i];
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t c = 0; c < name.size() && same; ++c) {
            // tolower is undefined for negative values other than EOF, which a plain char may
            // hold, hence the casts.
            same = std::tolower(static_cast<unsigned char>(name[c])) ==
                   std::tolower(static_cast<unsigned char>(candidate[c]));
        }
        if (same) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace platform::tween
