// An MP3 stream decoded to the end, as a sound is.
#include <exception>
#include <vector>

#include "FuzzTarget.h"
#include "platform/audio/Mp3Decoder.h"

DOLVEK_FUZZ_TARGET(mp3) {
    try {
        platform::audio::Mp3Decoder decoder(std::vector<std::uint8_t>(data, data + size));
        std::vector<float> out;
        std::int64_t at = 0;
        // Short inputs hold few frames; the cap only keeps a run bounded.
        while (at < 44100 * 60) {
            out.clear();
            const std::int64_t got = decoder.decode(out, at, 4096);
            if (got <= 0) break;
            at += got;
        }
    } catch (const std::exception&) {
    }
    return 0;
}
