#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/SoundTransform.h"

namespace platform::audio {

class Mp3Decoder;
class SoundChannel;

// An MP3 decoded into float stereo frames at 44,100 Hz, any stretch of which can be decoded on
// request. Short sounds (effects, jingles) are decoded whole when made; longer ones (music) keep
// the decoder and decode each stretch when it is asked for.
class Mp3Sound : public std::enable_shared_from_this<Mp3Sound> {
public:
    // Streams up to this many frames (20 s) are decoded whole at once.
    static constexpr std::int64_t WHOLE_DECODE_LIMIT = 20LL * 44100;

    // Throws std::runtime_error when the bytes hold no decodable MP3. Streams longer than
    // wholeLimit frames are decoded on request.
    static std::shared_ptr<Mp3Sound> fromMp3(std::vector<std::uint8_t> bytes,
                                             std::int64_t wholeLimit = WHOLE_DECODE_LIMIT);
    // An already decoded sound: interleaved stereo frames (an odd last float is dropped).
    static std::shared_ptr<Mp3Sound> fromFrames(std::vector<float> interleaved);

    ~Mp3Sound();
    Mp3Sound(const Mp3Sound&) = delete;
    Mp3Sound& operator=(const Mp3Sound&) = delete;

    // Length in frames and in milliseconds.
    [[nodiscard]] std::int64_t length() const { return _length; }
    [[nodiscard]] double lengthMs() const;
    [[nodiscard]] bool decodedWhole() const { return !_decoder; }

    // Appends up to `frames` frames starting at frame `start` to `target`; returns how many. Past
    // the end, or after close(), nothing is appended.
    std::int64_t extract(std::vector<float>& target, std::int64_t frames, std::int64_t start);

    // Plays straight from the decoded stream from `startMs`, then `loops` more times from the
    // same point (a negative count plays once); the channel can be stopped and its volume
    // changed while it plays. Decoding is done on the main thread ahead of playback.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, const SoundTransform& transform = {});

    // Frees the decoded data; channels playing it end at their next request.
    void close();

    Mp3Sound();  // use the factories

private:
    std::vector<float> _frames;  // the whole sound when decodedWhole()
    std::unique_ptr<Mp3Decoder> _decoder;
    std::int64_t _length = 0;
};

}  // namespace platform::audio
