#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/SoundTransform.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Mutex.h"

namespace platform::audio {

class AudioMixer;

// The lock of what a device's thread reads: every mixer's channel list and recorder, and each
// channel's queue and volume. One for all mixers, so that a channel whose mixer is gone still has it.
inline core::Mutex mixLock;

// One playing sound in the mixer. Its samples are fed on the main thread ahead of playback; the
// device's thread only takes them. Sends "soundComplete" (on the main thread) when everything it
// was fed has been played; a stopped channel sends nothing.
class SoundChannel : public core::EventDispatcher {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    // Appends the next block of interleaved stereo frames; returns false when it was the last.
    using Feed = std::function<bool(std::vector<float>& block)>;

    SoundChannel(int id, Feed feed, const SoundTransform& transform, std::int64_t skipFrames);

    void stop();
    [[nodiscard]] SoundTransform soundTransform() const;
    // Takes effect on the next mixed frame.
    void setSoundTransform(const SoundTransform& transform);
    // Milliseconds played so far.
    [[nodiscard]] double position() const;
    // Neither stopped nor complete.
    [[nodiscard]] bool playing() const;
    // Tells the channel apart in a recording.
    [[nodiscard]] int id() const { return _id; }
    // Main thread: its feed is asked for nothing more; what it was fed plays out, then it completes.
    void endInput();

private:
    friend class AudioMixer;

    [[nodiscard]] std::int64_t bufferedFrames() const REQUIRES(mixLock) {
        return static_cast<std::int64_t>((_queue.size() - _head) / 2);
    }

    const int _id;
    Feed _feed;              // main thread only
    bool _complete = false;  // main thread only
    std::vector<float> _queue GUARDED_BY(mixLock);
    std::size_t _head GUARDED_BY(mixLock) = 0;  // first float not yet played
    std::int64_t _skip GUARDED_BY(mixLock);     // frames still to drop from what is fed (a start offset)
    std::int64_t _played GUARDED_BY(mixLock) = 0;
    double _volume GUARDED_BY(mixLock);
    bool _inputEnded GUARDED_BY(mixLock) = false;
    bool _stopped GUARDED_BY(mixLock) = false;
};

}  // namespace platform::audio
