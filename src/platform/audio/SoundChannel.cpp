/*
 * Holds the control side of a playing channel: each call takes mixLock and changes or reads state
 * shared with the device's thread, and stopping or ending input only sets flags for the mixer to
 * act on.
 */
#include "platform/audio/SoundChannel.h"

#include "platform/audio/AudioFormat.h"

namespace platform::audio {

SoundChannel::SoundChannel(int id, Feed feed, const SoundTransform& transform, std::int64_t skipFrames)
    : _id(id), _feed(std::move(feed)), _skip(skipFrames), _volume(transform.volume) {}

void SoundChannel::stop() {
    const core::MutexLock held(mixLock);
    if (_complete) return;
    _stopped = true;
    _queue.clear();
    // Must be reset with the queue: bufferedFrames() subtracts _head from the queue size, which
    // would wrap if the queue were empty.
    _head = 0;
}

SoundTransform SoundChannel::soundTransform() const {
    const core::MutexLock held(mixLock);
    return SoundTransform{_volume};
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    const core::MutexLock held(mixLock);
    _volume = transform.volume;
}

double SoundChannel::position() const {
    const core::MutexLock held(mixLock);
    return framesToMs(static_cast<double>(_played));
}

void SoundChannel::endInput() {
    const core::MutexLock held(mixLock);
    _inputEnded = true;
}

bool SoundChannel::playing() const {
    const core::MutexLock held(mixLock);
    return !_stopped && !_complete;
}

}  // namespace platform::audio
