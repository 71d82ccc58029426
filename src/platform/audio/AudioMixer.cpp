/*
 * Pulls samples from each channel's feed into that channel's queue, adds the queues up into the
 * output and retires channels that have run dry or been stopped. feedAll() fills, mix() consumes
 * and finishEnded() removes and reports; pump() and advance() call them in the order each output
 * needs. With a device, mix() runs on SDL's thread, so the channel list, the queues and their read
 * positions are touched under mixLock. Feeds and event listeners are called with that lock
 * released, so they can open or stop channels themselves.
 */
#include "platform/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/RecordingSink.h"
#include "platform/codec/Numbers.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorBarrier.h"

namespace platform::audio {

namespace {

std::shared_ptr<AudioMixer>& installed() {
    static std::shared_ptr<AudioMixer> mixer;
    return mixer;
}

// A stall of the main loop is not replayed beyond this (silent output).
constexpr double MAX_CATCH_UP_FRAMES = 10.0 * SAMPLE_RATE;

// The memory of ended channels (each with its shared count), handed to the next ones, so that
// playing an effect allocates nothing once a few have played. Never destroyed: a channel may be
// let go after static destruction has begun.
class ChannelBlocks {
public:
    static ChannelBlocks& instance() {
        static auto* blocks = new ChannelBlocks;
        return *blocks;
    }
    void* take(std::size_t bytes) {
        {
            const core::MutexLock g(_lock);
            // Blocks of one size only are kept, the size of the first one given back; until then
            // _bytes is 0 and requests go to operator new.
            if (bytes == _bytes && !_free.empty()) {
                void* p = _free.back();
                _free.pop_back();
                return p;
            }
        }
        return ::operator new(bytes);
    }
    void give(void* p, std::size_t bytes) noexcept {
        {
            const core::MutexLock g(_lock);
            if (_bytes == 0) _bytes = bytes;
            if (bytes == _bytes && _free.size() < KEPT) {
                _free.push_back(p);
                return;
            }
        }
        ::operator delete(p);
    }

private:
    static constexpr std::size_t KEPT = 32;
    // With the room reserved up front, push_back in give() never allocates and so cannot throw out
    // of a noexcept function.
    ChannelBlocks() { _free.reserve(KEPT); }
    core::Mutex _lock;  // taken alone, never with another
    std::vector<void*> _free GUARDED_BY(_lock);
    std::size_t _bytes GUARDED_BY(_lock) = 0;
};

// Has no state: allocate_shared converts it to its own node type, which holds channel and count in
// one block, and any copy can free what another allocated, hence the equality that is true
// throughout.
template <class T>
struct ChannelAllocator {
    using value_type = T;
    ChannelAllocator() = default;
    template <class U>
    ChannelAllocator(const ChannelAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(ChannelBlocks::instance().take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ChannelBlocks::instance().give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ChannelAllocator<U>&) const noexcept {
        return true;
    }
};

// SDL's audio kept up after a device that would not open. Shutting it down waits for the
// driver's device watch to see its stop (ALSA looks every 0.1 s): that wait is left to the end.
int& heldAudio() {
    // Counts the successful SDL_InitSubSystem calls still waiting for their SDL_QuitSubSystem.
    static int held = 0;
    return held;
}

}  // namespace

AudioMixer::AudioMixer(Output output) : _output(output) {
    _scratch.resize(static_cast<std::size_t>(MIX_CHUNK) * CHANNELS);
    _spareQueues.reserve(SPARE_QUEUES);
    // Time before the mixer existed must not count as playing time in the first silent pump().
    _lastPumpMs = core::Clock::current().nowMs();
}

// The device has to stop before the members go, as its callback uses this object.
AudioMixer::~AudioMixer() { closeDevice(); }

void AudioMixer::closeDevice() {
    if (_device != 0) {
        // Waits for the device's thread to leave mix().
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _device = 0;
    }
}

// A mixer whose device failed is dropped with _device still 0, so its destructor closes nothing;
// the audio subsystem it started stays counted in heldAudio().
std::shared_ptr<AudioMixer> AudioMixer::openDevice() {
    auto mixer = std::make_shared<AudioMixer>(Output::Device);
    if (mixer->startDevice()) return mixer;
    return createSilent();
}

bool AudioMixer::startDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = CHANNELS;
    want.samples = static_cast<Uint16>(MIX_CHUNK);
    want.userdata = this;
    want.callback = [](void* self, Uint8* stream, int len) {
        static_cast<AudioMixer*>(self)->mix(reinterpret_cast<float*>(stream),
                                            static_cast<std::size_t>(len) / BYTES_PER_FRAME);
    };
    // No changes allowed: SDL converts to the device's own format behind the callback.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        ++heldAudio();
        return false;
    }
    _device = dev;
    // SDL opens a device paused; the callback starts asking for samples from here on.
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void AudioMixer::releaseHeldAudio() {
    for (; heldAudio() > 0; --heldAudio()) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::endDevice() {
    auto& mixer = installed();
    if (mixer && mixer->_output == Output::Device) {
        // Closed explicitly because other holders may keep the mixer alive past the replacement
        // below. Its destructor later finds _device 0 and does nothing.
        mixer->closeDevice();
        mixer = createSilent();
    }
    releaseHeldAudio();
}

std::shared_ptr<AudioMixer> AudioMixer::createSilent() { return std::make_shared<AudioMixer>(Output::Silent); }

std::shared_ptr<AudioMixer> AudioMixer::createManual() { return std::make_shared<AudioMixer>(Output::Manual); }

std::shared_ptr<AudioMixer> AudioMixer::current() {
    auto& m = installed();
    if (!m) m = openDevice();
    return m;
}

// Installing null makes the next current() open the device again.
void AudioMixer::install(std::shared_ptr<AudioMixer> mixer) { installed() = std::move(mixer); }

std::shared_ptr<SoundChannel> AudioMixer::open(SoundChannel::Feed feed, const SoundTransform& transform,
                                               std::int64_t skipFrames) {
    auto channel = std::allocate_shared<SoundChannel>(ChannelAllocator<SoundChannel>{}, _nextId++, std::move(feed),
                                                      transform, std::max<std::int64_t>(skipFrames, 0));
    const core::MutexLock g(mixLock);
    if (!_spareQueues.empty()) {
        channel->_queue = std::move(_spareQueues.back());
        _spareQueues.pop_back();
    }
    // feedAll() appends only while fewer than 8192 frames are buffered, and the played part it
    // leaves in front is smaller than the buffered part. Blocks of up to 4096 frames therefore fit
    // without the queue growing under the lock.
    channel->_queue.reserve(static_cast<std::size_t>(LOOKAHEAD_FRAMES + 4096) * CHANNELS * 2);
    _channels.push_back(channel);
    return channel;
}

void AudioMixer::setRecorder(std::shared_ptr<RecordingSink> recorder) {
    const core::MutexLock g(mixLock);
    _recorder = std::move(recorder);
}

std::size_t AudioMixer::activeCount() const {
    const core::MutexLock g(mixLock);
    return _channels.size();
}

void AudioMixer::mix(float* out, std::size_t frames) {
    std::memset(out, 0, frames * BYTES_PER_FRAME);
    const core::MutexLock g(mixLock);
    for (const auto& ch : _channels) {
        if (ch->_stopped) continue;
        const std::size_t n = std::min<std::size_t>(frames, static_cast<std::size_t>(ch->bufferedFrames()));
        if (n == 0) continue;  // starved or ended: silent for now
        const float* src = ch->_queue.data() + ch->_head;
        // A volume that is infinite or not a number would spoil the whole sum, so it plays as
        // silence.
        const auto vol = std::isfinite(ch->_volume) ? static_cast<float>(ch->_volume) : 0.0f;
        for (std::size_t i = 0; i < n * CHANNELS; ++i) out[i] += src[i] * vol;
        if (_recorder) _recorder->played(ch->id(), src, n, ch->_volume);
        ch->_head += n * CHANNELS;
        // Counts only frames really taken from the queue, so a starved channel's position stands
        // still.
        ch->_played += static_cast<std::int64_t>(n);
    }
    // Clamped after all channels are summed: two at 0.8 make 1.6, which is cut to 1.0.
    for (std::size_t i = 0; i < frames * CHANNELS; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    if (_recorder) _recorder->mixed(out, frames);
}

void AudioMixer::feedAll() {
    // The kept buffer, so a steady frame allocates nothing (a nested call makes its own).
    std::vector<std::shared_ptr<SoundChannel>> channels = std::move(_feeding);
    channels.clear();
    {
        const core::MutexLock g(mixLock);
        // The copy keeps each channel alive and the loop valid while feeds open or stop channels.
        channels.assign(_channels.begin(), _channels.end());
    }
    for (const auto& ch : channels) {
        for (;;) {
            {
                const core::MutexLock g(mixLock);
                // Leaves the inner for loop, on to the next channel.
                if (ch->_stopped || ch->_inputEnded || ch->bufferedFrames() >= LOOKAHEAD_FRAMES) break;
            }
            _block.clear();
            bool more = false;
            if (ch->_feed) {
                // A failing request ends the channel with what it had.
                if (!core::ErrorBarrier::run("sample request", [&] { more = ch->_feed(_block); })) more = false;
            }
            // Drops a lone trailing sample, which would swap left and right for everything after
            // it: 2049 floats become 2048.
            _block.resize(_block.size() / CHANNELS * CHANNELS);
            const core::MutexLock g(mixLock);
            // The feed itself may have stopped the channel.
            if (ch->_stopped) break;
            auto frames = static_cast<std::int64_t>(_block.size() / CHANNELS);
            // A start offset can span blocks: with 3000 frames to skip and blocks of 2048, the
            // first is dropped whole, and 952 go from the second, leaving 1096.
            const std::int64_t skip = std::min(frames, ch->_skip);
            ch->_skip -= skip;
            // Played samples are erased only once they fill half the queue, which keeps the cost
            // of moving the rest down.
            if (ch->_head > 0 && ch->_head * 2 >= ch->_queue.size()) {
                ch->_queue.erase(ch->_queue.begin(), ch->_queue.begin() + static_cast<std::ptrdiff_t>(ch->_head));
                ch->_head = 0;
            }
            ch->_queue.insert(ch->_queue.end(), _block.begin() + static_cast<std::ptrdiff_t>(skip * CHANNELS),
                              _block.end());
            // An empty block ends the channel even if the feed promises more, or this loop could
            // spin forever. frames is counted before skipping, so a block dropped whole does not
            // end it.
            if (!more || frames == 0) ch->_inputEnded = true;
        }
    }
    channels.clear();
    _feeding = std::move(channels);
}

void AudioMixer::finishEnded() {
    // The kept buffer, as in feedAll.
    std::vector<std::shared_ptr<SoundChannel>> done = std::move(_finishing);
    done.clear();
    {
        const core::MutexLock g(mixLock);
        auto it = std::remove_if(_channels.begin(), _channels.end(),
                                 [&](const std::shared_ptr<SoundChannel>& ch) REQUIRES(mixLock) {
                                     // A channel that is merely starved stays: its input has not
                                     // ended.
                                     const bool over = ch->_stopped || (ch->_inputEnded && ch->bufferedFrames() == 0);
                                     if (over) done.push_back(ch);
                                     return over;
                                 });
        _channels.erase(it, _channels.end());
        // The next channels take over the queues of the ended ones, buffers and all.
        for (const auto& ch : done) {
            if (_spareQueues.size() >= SPARE_QUEUES) break;
            // Clearing keeps the capacity, which is what open() wants from a spare queue.
            ch->_queue.clear();
            ch->_head = 0;
            _spareQueues.push_back(std::move(ch->_queue));
        }
    }
    for (const auto& ch : done) {
        ch->_feed = nullptr;  // lets go of the sound it drew from
        bool stopped = false;
        {
            const core::MutexLock g(mixLock);
            // Read again here, since a listener of an earlier channel in this loop may have
            // stopped this one; stopped channels send no event.
            stopped = ch->_stopped;
        }
        if (stopped) continue;
        ch->_complete = true;
        ch->dispatchEventWith(SoundChannel::SOUND_COMPLETE);
    }
    done.clear();
    _finishing = std::move(done);
}

void AudioMixer::pump() {
    if (_output == Output::Silent) {
        const double now = core::Clock::current().nowMs();
        // A clock that went backwards adds nothing. 16 ms is 705.6 frames; whatever the whole
        // count leaves over waits in _pendingFrames, so rounding does not build up into drift.
        _pendingFrames += msToFrames(std::max(0.0, now - _lastPumpMs));
        _lastPumpMs = now;
        _pendingFrames = std::min(_pendingFrames, MAX_CATCH_UP_FRAMES);
        const std::int64_t frames = codec::toInt32(_pendingFrames);
        _pendingFrames -= static_cast<double>(frames);
        advance(frames);
        return;
    }
    // Here the playing itself happens elsewhere: in the device's callback, or in advance() for the
    // manual output.
    feedAll();
    finishEnded();
}

void AudioMixer::advance(std::int64_t frames) {
    feedAll();
    while (frames > 0) {
        // _scratch holds one chunk, so 3000 frames go as 1024, 1024 and 952.
        const std::int64_t n = std::min(frames, MIX_CHUNK);
        mix(_scratch.data(), static_cast<std::size_t>(n));
        frames -= n;
        // Finishing comes before feeding, so that a sound opened by a "soundComplete" listener has
        // samples for the next chunk.
        finishEnded();
        feedAll();
    }
    // The last feedAll() may have found a channel with nothing left to give; this reports it
    // within the same call.
    finishEnded();
}

// Reads the installed slot directly, as current() would open a device if it were empty. A null
// _previous is put back as null.
ScopedAudioMixer::ScopedAudioMixer()
    : _mixer(AudioMixer::createManual()), _recorder(std::make_shared<RecordingSink>()), _previous(installed()) {
    _mixer->setRecorder(_recorder);
    AudioMixer::install(_mixer);
}

ScopedAudioMixer::~ScopedAudioMixer() { AudioMixer::install(_previous); }

}  // namespace platform::audio
