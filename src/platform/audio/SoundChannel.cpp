#include "platform/audio/SoundChannel.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioMixer.h"

namespace platform::audio {

SoundChannel::SoundChannel(int id, Feed feed, const SoundTransform& transform, std::int64_t skipFrames,
                           std::weak_ptr<AudioMixer> mixer)
    : _id(id), _feed(std::move(feed)), _mixer(std::move(mixer)), _skip(skipFrames), _volume(transform.volume) {}

void SoundChannel::stop() {
    auto m = _mixer.lock();
    std::unique_lock<std::mutex> g;
    if (m) g = std::unique_lock<std::mutex>(m->_lock);
    if (_complete) return;
    _stopped = true;
    _queue.clear();
    _head = 0;
}

SoundTransform SoundChannel::soundTransform() const {
    auto m = _mixer.lock();
    std::unique_lock<std::mutex> g;
    if (m) g = std::unique_lock<std::mutex>(m->_lock);
    return SoundTransform{_volume};
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    auto m = _mixer.lock();
    std::unique_lock<std::mutex> g;
    if (m) g = std::unique_lock<std::mutex>(m->_lock);
    _volume = transform.volume;
}

double SoundChannel::position() const {
    auto m = _mixer.lock();
    std::unique_lock<std::mutex> g;
    if (m) g = std::unique_lock<std::mutex>(m->_lock);
    return framesToMs(static_cast<double>(_played));
}

bool SoundChannel::playing() const {
    auto m = _mixer.lock();
    std::unique_lock<std::mutex> g;
    if (m) g = std::unique_lock<std::mutex>(m->_lock);
    return !_stopped && !_complete;
}

}  // namespace platform::audio
