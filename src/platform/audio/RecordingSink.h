#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace platform::audio {

// What a mixer played, for tests: each channel's stretches at one volume, the frames it gave
// (before its volume) and the mixed output.
class RecordingSink {
public:
    struct Run {
        double volume;
        std::int64_t frames;
    };

    // Called by the mixer under its lock.
    void played(int channel, const float* samples, std::size_t frames, double volume);
    void mixed(const float* out, std::size_t frames);

    [[nodiscard]] std::int64_t framesOf(int channel) const;
    [[nodiscard]] std::vector<Run> runsOf(int channel) const;
    [[nodiscard]] std::vector<float> samplesOf(int channel) const;
    [[nodiscard]] const std::vector<float>& output() const { return _output; }
    [[nodiscard]] std::size_t channelCount() const { return _channels.size(); }
    void clear();

private:
    struct Channel {
        std::vector<Run> runs;
        std::vector<float> samples;
        std::int64_t frames = 0;
    };
    std::map<int, Channel> _channels;
    std::vector<float> _output;
};

}  // namespace platform::audio
