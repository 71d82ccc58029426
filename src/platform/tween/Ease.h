#pragma once

#include <optional>
#include <string_view>

namespace platform::tween {

// The classic easing curves. Every curve maps 0 to 0 and 1 to 1; back and elastic overshoot in
// between. OutIn runs the out curve over the first half and the in curve over the second.
enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    QuadOutIn,
    CubicIn,
    CubicOut,
    CubicInOut,
    CubicOutIn,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuartOutIn,
    QuintIn,
    QuintOut,
    QuintInOut,
    QuintOutIn,
    SineIn,
    SineOut,
    SineInOut,
    SineOutIn,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    ExpoOutIn,
    CircIn,
    CircOut,
    CircInOut,
    CircOutIn,
    BackIn,
    BackOut,
    BackInOut,
    BackOutIn,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    ElasticOutIn,
    BounceIn,
    BounceOut,
    BounceInOut,
    BounceOutIn,
};

constexpr int EASE_COUNT = static_cast<int>(Ease::BounceOutIn) + 1;

// The eased progress for t in [0, 1]; t outside is clamped.
double ease(Ease kind, double t);

// "Linear", "QuadIn", ..., "BounceOutIn".
const char* easeName(Ease kind);
// The curve of a name as easeName writes it, compared without regard to case.
std::optional<Ease> easeNamed(std::string_view name);

}  // namespace platform::tween
