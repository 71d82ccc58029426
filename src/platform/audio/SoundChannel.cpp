#include "platform/audio/SoundChannel.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioMixer.h"

namespace platform::audio {

SoundChannel::SoundChannel(int id, Feed feed, const SoundTransform& transform, std::int64_t skipFrames,
                           std::weak_ptr<AudioMixer> mixer)
    : _id(id), _feed(std::move(feed)), _mixer(std::move(mixer)), _skip(skipFrames), _volume(transform.volume) {}

SoundChannel::MixerHold SoundChannel::holdMixer() const {
    MixerHold hold{_mixer.lock(), {}};
    if (hold.mixer) hold.lock = std::unique_lock<std::mutex>(hold.mixer->_lock);
    return hold;
}

void SoundChannel::stop() {
    const auto held = holdMixer();
    if (_complete) return;
    _stopped = true;
    _queue.clear();
    _head = 0;
}

SoundTransform SoundChannel::soundTransform() const {
    const auto held = holdMixer();
    return SoundTransform{_volume};
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    const auto held = holdMixer();
    _volume = transform.volume;
}

double SoundChannel::position() const {
    const auto held = holdMixer();
    return framesToMs(static_cast<double>(_played));
}

void SoundChannel::endInput() {
    const auto held = holdMixer();
    _inputEnded = true;
}

bool SoundChannel::playing() const {
    const auto held = holdMixer();
    return !_stopped && !_complete;
}

}  // namespace platform::audio
