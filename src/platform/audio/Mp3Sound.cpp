/*
 * Serves decoded frames from one of two sources: a vector filled at creation, or a decoder kept
 * for long streams. extract() hides the difference and clips requests to _length. play() builds a
 * feed on top of it that fills fixed-size blocks and rewinds for loops, and hands that feed to the
 * current mixer.
 */
#include "platform/audio/Mp3Sound.h"

#include <algorithm>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/SoundChannel.h"

namespace platform::audio {

Mp3Sound::Mp3Sound() = default;
Mp3Sound::~Mp3Sound() = default;

std::shared_ptr<Mp3Sound> Mp3Sound::fromMp3(std::vector<std::uint8_t> bytes, std::int64_t wholeLimit) {
    auto sound = std::make_shared<Mp3Sound>();
    auto decoder = std::make_unique<Mp3Decoder>(std::move(bytes));
    // A stream of exactly wholeLimit frames is still decoded whole, and its decoder and MP3 bytes
    // are released on return.
    if (decoder->length() <= wholeLimit) {
        // The scanned length bounds the allocation; what decodes is what counts.
        sound->_frames.reserve(static_cast<std::size_t>(decoder->length()) * CHANNELS);
        sound->_length = decoder->decode(sound->_frames, 0, decoder->length());
        sound->_frames.shrink_to_fit();
    } else {
        sound->_length = decoder->length();
        sound->_decoder = std::move(decoder);
    }
    return sound;
}

std::shared_ptr<Mp3Sound> Mp3Sound::fromFrames(std::vector<float> interleaved) {
    auto sound = std::make_shared<Mp3Sound>();
    // Seven floats become six, so _length counts only full frames.
    interleaved.resize(interleaved.size() / CHANNELS * CHANNELS);
    sound->_length = static_cast<std::int64_t>(interleaved.size() / CHANNELS);
    sound->_frames = std::move(interleaved);
    return sound;
}

double Mp3Sound::lengthMs() const { return framesToMs(static_cast<double>(_length)); }

std::int64_t Mp3Sound::extract(std::vector<float>& target, std::int64_t frames, std::int64_t start) {
    if (frames <= 0 || start < 0 || start >= _length) return 0;
    const std::int64_t n = std::min(frames, _length - start);
    // The decoder may return fewer than n frames if the stream breaks early, so callers must use
    // the returned count.
    if (_decoder) return _decoder->decode(target, start, n);
    if (_frames.empty()) return 0;
    const auto first = _frames.begin() + static_cast<std::ptrdiff_t>(start * CHANNELS);
    target.insert(target.end(), first, first + static_cast<std::ptrdiff_t>(n * CHANNELS));
    return n;
}

void Mp3Sound::close() {
    _decoder.reset();
    _frames.clear();
    _frames.shrink_to_fit();
    _length = 0;
}

std::shared_ptr<SoundChannel> Mp3Sound::play(double startMs, int loops, const SoundTransform& transform) {
    const std::int64_t start = std::min(frameOffset(startMs), _length);
    struct State {
        std::shared_ptr<Mp3Sound> sound;
        std::int64_t start;
        std::int64_t pos;
        int loopsLeft;
    };
    // The shared state keeps the sound alive for as long as the feed exists.
    auto state = std::make_shared<State>(State{shared_from_this(), start, start, std::max(loops, 0)});
    constexpr std::int64_t BLOCK = 4096;
    SoundChannel::Feed feed = [state](std::vector<float>& block) {
        std::int64_t got = 0;
        // A pass that ended exactly on a block boundary has already moved pos past start, so the
        // empty read that follows still allows the next loop.
        bool readInPass = state->pos > state->start;
        while (got < BLOCK) {
            const std::int64_t n = state->sound->extract(block, BLOCK - got, state->pos);
            got += n;
            state->pos += n;
            if (n > 0) readInPass = true;
            // With 3000 frames and one loop, the first block takes 3000, rewinds and takes 1096.
            // The second gets the remaining 1904 and returns false.
            if (got < BLOCK) {
                // An empty pass would loop for ever without a frame: the stream is over.
                if (state->loopsLeft == 0 || !readInPass) return false;
                --state->loopsLeft;
                state->pos = state->start;
                readInPass = false;
            }
        }
        return true;
    };
    return AudioMixer::current()->open(std::move(feed), transform, 0);
}

}  // namespace platform::audio
