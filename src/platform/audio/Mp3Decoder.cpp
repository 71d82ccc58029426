/*
 * Decodes an in-memory MP3 through libmpg123, which pulls its input from the byte vector through
 * the read and seek callbacks. The constructor fixes the output format and scans the stream, so
 * the length is known before the first decode. After that, decode() tracks the library's position
 * in _tell and seeks only when a request does not continue the previous one.
 */
#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "platform/audio/AudioFormat.h"

namespace platform::audio {

// The handle both callbacks receive is the Mp3Decoder passed to mpg123_open_handle, so that object
// must stay at one address while the stream is open.
struct Mp3DecoderIo {
    static mpg123_ssize_t read(void* handle, void* buf, size_t count) {
        auto* d = static_cast<Mp3Decoder*>(handle);
        // Cannot wrap below zero: seek() refuses positions beyond the size and read() advances by
        // at most what is left. At the end n is 0, which mpg123 takes as end of input.
        const std::size_t left = d->_bytes.size() - d->_readPos;
        const std::size_t n = std::min(left, count);
        if (n > 0) std::memcpy(buf, d->_bytes.data() + d->_readPos, n);
        d->_readPos += n;
        return static_cast<mpg123_ssize_t>(n);
    }
    static off_t seek(void* handle, off_t offset, int whence) {
        auto* d = static_cast<Mp3Decoder*>(handle);
        off_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<off_t>(d->_readPos);
        else if (whence == SEEK_END)
            base = static_cast<off_t>(d->_bytes.size());
        else if (whence != SEEK_SET)
            return -1;
        // With 1000 bytes, SEEK_END and -128 give 872. Position 1000 is accepted as the end, 1001
        // is refused and leaves _readPos as it was.
        const off_t pos = base + offset;
        if (pos < 0 || pos > static_cast<off_t>(d->_bytes.size())) return -1;
        d->_readPos = static_cast<std::size_t>(pos);
        return pos;
    }
};

namespace {

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

[[noreturn]] void fail(mpg123_handle* mh, const char* what) {
    std::string text = std::string("MP3: ") + what;
    // The library's text is copied here, before the constructor's handler deletes the handle. A
    // null mh means the failure is not one mpg123 reported.
    if (mh) text += std::string(": ") + mpg123_strerror(mh);
    throw std::runtime_error(text);
}

}  // namespace

Mp3Decoder::Mp3Decoder(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {
    initLibrary();
    int err = MPG123_OK;
    _mh = mpg123_new(nullptr, &err);
    if (!_mh) throw std::runtime_error("MP3: cannot create a decoder");
    try {
        // No MPG123_GAPLESS: the stream keeps the encoder's delay and padding frames, which the
        // sounds' own trim constants are made to cut.
        mpg123_param(_mh, MPG123_FLAGS, MPG123_FORCE_FLOAT | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
        mpg123_param(_mh, MPG123_FORCE_RATE, SAMPLE_RATE, 0);
        mpg123_param(_mh, MPG123_RESYNC_LIMIT, 2048, 0);
        // Clearing the format table first leaves the one added next as the only choice.
        mpg123_format_none(_mh);
        if (mpg123_format(_mh, SAMPLE_RATE, MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK)
            fail(_mh, "output format");
        if (mpg123_replace_reader_handle(_mh, &Mp3DecoderIo::read, &Mp3DecoderIo::seek, nullptr) != MPG123_OK)
            fail(_mh, "reader");
        if (mpg123_open_handle(_mh, this) != MPG123_OK) fail(_mh, "open");
        // Without a full scan mpg123_length may be only an estimate.
        if (mpg123_scan(_mh) != MPG123_OK) fail(_mh, "scan");
        const off_t len = mpg123_length(_mh);
        if (len <= 0) fail(nullptr, "no audio frames");
        _length = len;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(_mh, &rate, &channels, &encoding) != MPG123_OK) fail(_mh, "format");
        if (rate != SAMPLE_RATE || channels != CHANNELS || encoding != MPG123_ENC_FLOAT_32)
            fail(nullptr, "unexpected output format");
    } catch (...) {
        // A destructor does not run for an object whose constructor threw, so the handle is freed
        // here.
        mpg123_delete(_mh);
        _mh = nullptr;
        throw;
    }
}

Mp3Decoder::~Mp3Decoder() {
    if (_mh) {
        mpg123_close(_mh);
        mpg123_delete(_mh);
    }
}

std::int64_t Mp3Decoder::decode(std::vector<float>& out, std::int64_t start, std::int64_t frames) {
    if (frames <= 0 || start < 0) return 0;
    // Consecutive blocks skip the seek. After an end or error, even the same position needs one.
    if (start != _tell || _atEnd) {
        const off_t at = mpg123_seek(_mh, static_cast<off_t>(start), SEEK_SET);
        if (at < 0) return 0;
        _tell = at;
        _atEnd = false;
        if (_tell != start) return 0;
    }
    const std::size_t first = out.size();
    // Grown to the full request, then cut below: if 4096 frames are asked for and 1000 arrive,
    // 3096 are removed again.
    out.resize(first + static_cast<std::size_t>(frames) * CHANNELS);
    auto* dst = reinterpret_cast<unsigned char*>(out.data() + first);
    const std::size_t want = static_cast<std::size_t>(frames) * BYTES_PER_FRAME;
    std::size_t got = 0;
    while (got < want) {
        size_t done = 0;
        const int rc = mpg123_read(_mh, dst + got, want - got, &done);
        got += done;
        if (rc == MPG123_DONE) {
            _atEnd = true;
            break;
        }
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
            // A damaged frame ends the stream here rather than feeding noise.
            _atEnd = true;
            break;
        }
        // A successful read without data would otherwise repeat for ever. A format notice without
        // data goes round again.
        if (done == 0 && rc == MPG123_OK) break;
    }
    const std::int64_t n = static_cast<std::int64_t>(got / BYTES_PER_FRAME);
    out.resize(first + static_cast<std::size_t>(n) * CHANNELS);
    _tell += n;
    return n;
}

}  // namespace platform::audio
