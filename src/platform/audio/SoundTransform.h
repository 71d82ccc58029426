#pragma once

namespace platform::audio {

// The volume setting a channel plays at: 0 silent, 1 as decoded.
struct SoundTransform {
    double volume = 1;
};

}  // namespace platform::audio
