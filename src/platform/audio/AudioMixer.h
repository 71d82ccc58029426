#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"

namespace platform::audio {

class RecordingSink;

// Mixes the playing channels into the output. The main thread answers every sample request in
// pump(), keeping each channel LOOKAHEAD_FRAMES ahead; the device's thread only adds up what is
// buffered, at each channel's current volume.
//
// Outputs: the SDL audio device; a silent output that plays in step with the clock (no device,
// or none could be opened), so sounds start, end and report exactly as with a device; and a
// manual output that plays only when advance() is called (tests).
class AudioMixer {
public:
    enum class Output { Device, Silent, Manual };

    static constexpr std::int64_t LOOKAHEAD_FRAMES = 8192;
    static constexpr std::int64_t MIX_CHUNK = 1024;

    // The SDL device (SDL_AUDIODRIVER chooses the driver); the silent output when none opens.
    static std::shared_ptr<AudioMixer> openDevice();
    // Shuts SDL's audio down where devices that would not open left it up (it can take 0.1 s);
    // whoever opened them calls this before shutting down the rest of SDL.
    static void releaseHeldAudio();
    // Closes the installed device, whoever still holds its mixer, puts the silent output in its
    // place and shuts SDL's audio down: the process calls this before it ends, so that SDL's
    // audio thread never calls a mixer that static destruction takes apart.
    static void endDevice();
    static std::shared_ptr<AudioMixer> createSilent();
    static std::shared_ptr<AudioMixer> createManual();

    // The mixer sounds play on: the installed one, else the device opened at first use.
    static std::shared_ptr<AudioMixer> current();
    static void install(std::shared_ptr<AudioMixer> mixer);

    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    [[nodiscard]] Output output() const { return _output; }

    // Main thread, once per frame: feeds the channels ahead of playback, sends "soundComplete"
    // for those that have ended; the silent output also plays the time since the last pump.
    void pump();
    // Plays `frames` frames now, feeding channels as they need it (silent and manual outputs).
    void advance(std::int64_t frames);

    // Opens a channel. skipFrames of what it is fed are dropped first (a start offset).
    std::shared_ptr<SoundChannel> open(SoundChannel::Feed feed, const SoundTransform& transform,
                                       std::int64_t skipFrames);

    // Adds the buffered samples of every channel into `out` (interleaved stereo, overwritten).
    // The device's thread calls this; so do advance() and the benchmarks.
    void mix(float* out, std::size_t frames);

    // Tests: everything mixed from now on is also recorded there.
    void setRecorder(std::shared_ptr<RecordingSink> recorder);
    [[nodiscard]] std::size_t activeCount() const;

    explicit AudioMixer(Output output);  // use the factories

private:
    friend class SoundChannel;

    void feedAll();
    void finishEnded();
    bool startDevice();
    void closeDevice();

    const Output _output;
    std::vector<std::shared_ptr<SoundChannel>> _channels GUARDED_BY(mixLock);
    std::shared_ptr<RecordingSink> _recorder GUARDED_BY(mixLock);
    std::vector<float> _scratch;
    std::vector<float> _block;
    std::vector<std::shared_ptr<SoundChannel>> _feeding;    // feedAll's list, kept between calls
    std::vector<std::shared_ptr<SoundChannel>> _finishing;  // finishEnded's list, kept between calls
    static constexpr std::size_t SPARE_QUEUES = 4;
    std::vector<std::vector<float>> _spareQueues GUARDED_BY(mixLock);  // the emptied queues of ended channels
    std::uint32_t _device = 0;
    double _lastPumpMs = 0;
    double _pendingFrames = 0;
    int _nextId = 1;
};

// Installs a manual mixer with a recorder for the life of a test, then puts the previous back.
class ScopedAudioMixer {
public:
    ScopedAudioMixer();
    ~ScopedAudioMixer();
    ScopedAudioMixer(const ScopedAudioMixer&) = delete;
    ScopedAudioMixer& operator=(const ScopedAudioMixer&) = delete;
    AudioMixer* operator->() { return _mixer.get(); }
    [[nodiscard]] const std::shared_ptr<AudioMixer>& mixer() const { return _mixer; }
    [[nodiscard]] RecordingSink& recording() { return *_recorder; }

private:
    std::shared_ptr<AudioMixer> _mixer;
    std::shared_ptr<RecordingSink> _recorder;
    std::shared_ptr<AudioMixer> _previous;
};

}  // namespace platform::audio
