#include "platform/audio/SampleDataSound.h"

#include <algorithm>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SampleDataEvent.h"
#include "platform/audio/SoundChannel.h"

namespace platform::audio {

SampleDataSound::SampleDataSound(std::int64_t blockFrames) : _blockFrames(std::max<std::int64_t>(blockFrames, 1)) {}

SampleDataSound::~SampleDataSound() {
    for (auto& weak : _channels)
        if (auto c = weak.lock()) c->endInput();
}

std::shared_ptr<SoundChannel> SampleDataSound::play(double startMs, const SoundTransform& transform) {
    (void)shared_from_this();  // a sound that plays is shared: its feed holds it through each request
    // A plain pointer and a count, small enough for the function to hold without allocating. The
    // sound ends its channels' input when it goes, so the feed is never asked after that.
    SoundChannel::Feed feed = [sound = this, position = std::int64_t{0}](std::vector<float>& data) mutable {
        const auto keep = sound->shared_from_this();  // a listener may let the sound go
        const std::int64_t block = sound->_blockFrames;
        const std::size_t before = data.size();
        SampleDataEvent e(position, block, data);
        sound->dispatchEvent(e);
        const auto frames = static_cast<std::int64_t>((data.size() - before) / CHANNELS);
        position += frames;
        return frames >= block;
    };
    auto channel = AudioMixer::current()->open(std::move(feed), transform, frameOffset(startMs));
    std::erase_if(_channels, [](const std::weak_ptr<SoundChannel>& c) { return c.expired(); });
    _channels.push_back(channel);
    return channel;
}

void SampleDataSound::close() {
    auto channels = std::move(_channels);
    _channels.clear();
    for (auto& weak : channels)
        if (auto c = weak.lock()) c->stop();
}

}  // namespace platform::audio
