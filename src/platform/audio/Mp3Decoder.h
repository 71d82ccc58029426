#pragma once

#include <cstdint>
#include <vector>

struct mpg123_handle_struct;

namespace platform::audio {

// libmpg123 over MP3 bytes held in memory, giving float stereo frames at 44,100 Hz (mono and
// other rates are converted). The encoder's delay and padding are kept in the output: callers
// that loop or trim count on every frame of the stream being there, as the frame headers say.
class Mp3Decoder {
public:
    // Throws std::runtime_error when the bytes hold no decodable MP3 stream.
    explicit Mp3Decoder(std::vector<std::uint8_t> bytes);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Frames in the stream, from a scan of every frame header.
    [[nodiscard]] std::int64_t length() const { return _length; }

    // Decodes up to `frames` frames from `start` and appends them to `out`; returns how many.
    std::int64_t decode(std::vector<float>& out, std::int64_t start, std::int64_t frames);

private:
    friend struct Mp3DecoderIo;

    std::vector<std::uint8_t> _bytes;
    std::size_t _readPos = 0;
    mpg123_handle_struct* _mh = nullptr;
    std::int64_t _length = 0;
    std::int64_t _tell = 0;
    bool _atEnd = false;
};

}  // namespace platform::audio
