#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/SoundTransform.h"
#include "platform/core/EventDispatcher.h"

namespace platform::audio {

class AudioMixer;

// One playing sound in the mixer. Its samples are fed on the main thread ahead of playback; the
// device's thread only takes them. Sends "soundComplete" (on the main thread) when everything it
// was fed has been played; a stopped channel sends nothing.
class SoundChannel : public core::EventDispatcher {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    // Appends the next block of interleaved stereo frames; returns false when it was the last.
    using Feed = std::function<bool(std::vector<float>& block)>;

    SoundChannel(int id, Feed feed, const SoundTransform& transform, std::int64_t skipFrames,
                 std::weak_ptr<AudioMixer> mixer);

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

    // The mixer kept alive and its lock taken; a channel whose mixer is gone is alone with its state.
    struct MixerHold {
        std::shared_ptr<AudioMixer> mixer;
        std::unique_lock<std::mutex> lock;
    };
    [[nodiscard]] MixerHold holdMixer() const;

    [[nodiscard]] std::int64_t bufferedFrames() const {
        return static_cast<std::int64_t>((_queue.size() - _head) / 2);
    }

    const int _id;
    Feed _feed;  // main thread only
    std::weak_ptr<AudioMixer> _mixer;
    // Guarded by the mixer's lock:
    std::vector<float> _queue;
    std::size_t _head = 0;  // first float not yet played
    std::int64_t _skip;     // frames still to drop from what is fed (a start offset)
    std::int64_t _played = 0;
    double _volume;
    bool _inputEnded = false;
    bool _stopped = false;
    bool _complete = false;
};

}  // namespace platform::audio
