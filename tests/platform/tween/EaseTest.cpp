/*
 * Checks the easing curves against fixed end points, hand-worked values and steady growth, and the
 * lookup from a curve's name back to the curve. Two tests walk the enum by casting 0 to EASE_COUNT
 * - 1, so they rely on the enumerators being numbered from 0 without gaps. Failures inside the
 * loops are labelled with the curve's name through SCOPED_TRACE.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::tween;

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const auto kind = static_cast<Ease>(i);
        SCOPED_TRACE(easeName(kind));
        EXPECT_EQ(ease(kind, 0.0), 0.0);
        EXPECT_EQ(ease(kind, 1.0), 1.0);
        // Out of range and NaN are clamped, never extrapolated.
        EXPECT_EQ(ease(kind, -0.5), 0.0);
        EXPECT_EQ(ease(kind, 1.5), 1.0);
        EXPECT_EQ(ease(kind, std::nan("")), 0.0);
        // Symmetric shapes meet the middle exactly.
        const std::string name = easeName(kind);
        if (name.ends_with("InOut") || name.ends_with("OutIn") || name == "Linear") {
            EXPECT_NEAR(ease(kind, 0.5), 0.5, 1e-12);
        }
        // easeNamed returns an optional, so a name that is not found compares unequal here and
        // fails the test.
        EXPECT_EQ(easeNamed(name), kind);
    }
}

struct Midpoint {
    Ease kind;
    double t;
    double expected;
};

TEST(EaseTest, KnownValues) {
    // The two halves of a combined shape run at double speed and half height: QuadOutIn at 0.25 is
    // QuadOut(0.5) / 2 = 0.375, and QuartOutIn at 0.75 is 0.5 + QuartIn(0.5) / 2 = 0.53125.
    const Midpoint table[] = {
        {Ease::Linear, 0.3, 0.3},
        {Ease::QuadIn, 0.5, 0.25},
        {Ease::QuadOut, 0.5, 0.75},
        {Ease::QuadInOut, 0.25, 0.125},
        {Ease::QuadOutIn, 0.25, 0.375},
        {Ease::CubicIn, 0.5, 0.125},
        {Ease::CubicOut, 0.5, 0.875},
        {Ease::QuartIn, 0.5, 0.0625},
        {Ease::QuartOut, 0.5, 0.9375},
        {Ease::QuartOutIn, 0.75, 0.53125},
        {Ease::QuintIn, 0.5, 0.03125},
        {Ease::QuintInOut, 0.25, 0.015625},
        {Ease::SineIn, 0.5, 1 - std::sqrt(0.5)},
        {Ease::SineOut, 0.5, std::sqrt(0.5)},
        {Ease::SineInOut, 0.25, (1 - std::sqrt(0.5)) / 2},
        {Ease::ExpoIn, 0.5, 0.03125},
        {Ease::ExpoOut, 0.5, 0.96875},
        {Ease::ExpoInOut, 0.25, 0.015625},
        {Ease::CircIn, 0.5, 1 - std::sqrt(0.75)},
        {Ease::CircOut, 0.5, std::sqrt(0.75)},
        {Ease::BackIn, 0.5, -0.0876975},
        {Ease::BackOut, 0.5, 1.0876975},
        {Ease::BackInOut, 0.25, -0.0996818},
        {Ease::ElasticOut, 0.5, 1.015625},
        {Ease::ElasticIn, 0.5, -0.015625},
        {Ease::ElasticInOut, 0.25, -0.015625 * std::sin((-0.5 - 0.1125) * 2 * 3.141592653589793 / 0.45)},
        {Ease::BounceOut, 0.5, 0.765625},
        {Ease::BounceIn, 0.5, 0.234375},
        {Ease::BounceOut, 0.2, 0.3025},
        {Ease::BounceInOut, 0.25, 0.1171875},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(easeName(row.kind)) + " at " + std::to_string(row.t));
        EXPECT_NEAR(ease(row.kind, row.t), row.expected, 1e-6);
    }
}

TEST(EaseTest, PolynomialAndSineCurvesAreMonotonic) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const auto kind = static_cast<Ease>(i);
        const std::string name = easeName(kind);
        // These families may dip, overshoot or fall back on the way: BackIn, for one, is below 0
        // at 0.5.
        if (name.starts_with("Back") || name.starts_with("Elastic") || name.starts_with("Bounce")) continue;
        SCOPED_TRACE(name);
        double last = 0;
        for (int s = 1; s <= 100; ++s) {
            const double v = ease(kind, s / 100.0);
            EXPECT_GE(v, last);
            last = v;
        }
    }
}

TEST(EaseTest, UnknownNameIsNone) {
    // Lookup ignores case but needs the whole name: "Quadratic" begins like the Quad curves and
    // still finds nothing.
    EXPECT_EQ(easeNamed("backinout"), Ease::BackInOut);
    EXPECT_FALSE(easeNamed("Quadratic").has_value());
    EXPECT_FALSE(easeNamed("").has_value());
}
