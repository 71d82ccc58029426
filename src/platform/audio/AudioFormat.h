#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::audio {

// Every sound in the program is mixed in one format: 44,100 frames a second, two interleaved
// channels of 32-bit floats, so a frame is 8 bytes.
constexpr int SAMPLE_RATE = 44100;
constexpr int CHANNELS = 2;
constexpr std::size_t BYTES_PER_FRAME = CHANNELS * sizeof(float);

constexpr double framesToMs(double frames) { return frames * 1000.0 / SAMPLE_RATE; }
constexpr double msToFrames(double ms) { return ms * SAMPLE_RATE / 1000.0; }

// A frame offset from milliseconds: not-a-number and negatives are 0, huge values are capped.
constexpr std::int64_t frameOffset(double ms) {
    const double f = msToFrames(ms);
    if (!(f > 0)) return 0;
    if (f > 9.0e15) return static_cast<std::int64_t>(9.0e15);
    return static_cast<std::int64_t>(f);
}

}  // namespace platform::audio
