#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"

namespace platform::audio {

// A sample request of a playing SampleDataSound: the listener appends the next block of
// interleaved stereo frames to `data`. A block shorter than `frames` is the last one.
class SampleDataEvent : public core::Event {
public:
    static constexpr const char* SAMPLE_DATA = "sampleData";

    SampleDataEvent(std::int64_t position_, std::int64_t frames_, std::vector<float>& data_)
        : Event(SAMPLE_DATA), position(position_), frames(frames_), data(data_) {}

    const std::int64_t position;  // frames already fed to this channel
    const std::int64_t frames;    // the block length asked for
    std::vector<float>& data;
};

}  // namespace platform::audio
