#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/SoundTransform.h"
#include "platform/core/EventDispatcher.h"

namespace platform::audio {

class SoundChannel;

// A sound whose samples come from its listeners: each playing channel sends "sampleData"
// (SampleDataEvent) on the main thread, ahead of playback, whenever it needs the next block. A
// block that ends short of the block length is the last: the channel plays it and ends.
class SampleDataSound : public core::EventDispatcher {
public:
    explicit SampleDataSound(std::int64_t blockFrames = 4096);
    // Its channels play what they were fed, then complete.
    ~SampleDataSound() override;

    // A new channel fed by this sound's listeners. The first startMs of what is fed is skipped.
    std::shared_ptr<SoundChannel> play(double startMs = 0, const SoundTransform& transform = {});

    // Stops every channel this sound is feeding.
    void close();

    [[nodiscard]] std::int64_t blockFrames() const { return _blockFrames; }

private:
    std::int64_t _blockFrames;
    std::vector<std::weak_ptr<SoundChannel>> _channels;
};

}  // namespace platform::audio
