/*
 * Moves pictures between PNG data and straight-alpha pixels, with cairo doing the coding. Reading
 * goes from readPng, which loads the file, to readPngBytes, which checks the header's size and
 * lets cairo pull bytes through readChunk, and then to fromSurface, which undoes cairo's
 * premultiplied alpha. writePng goes the other way and premultiplies. The readers empty the output
 * first and fill it only on full success.
 */
#include "platform/core/Image.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace platform::core {

Image::Image(int w, int h, std::uint32_t fill) {
    // Sides out of range leave the picture empty, at 0 by 0, instead of throwing.
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * h, fill);
    }
}

namespace {

bool fromSurface(cairo_surface_t* s, Image& out) {
    out = Image();
    // Cairo reports a failed decode through the surface's status, not a null pointer, so this is
    // where a broken PNG is caught.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    if (w <= 0 || h <= 0 || w > Image::kMaxSide || h > Image::kMaxSide) return false;
    const cairo_format_t fmt = cairo_image_surface_get_format(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    if (!data) return false;
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        // Cairo may pad its rows, so each is found by stride and not by width. Both formats
        // handled below are native-endian 32-bit words with red above green above blue, as in
        // Image.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            if (fmt == CAIRO_FORMAT_RGB24) {
                // The top byte of RGB24 is unused and may hold anything; the picture is opaque.
                p |= 0xff000000u;
            } else if (fmt == CAIRO_FORMAT_ARGB32) {
                const std::uint32_t a = p >> 24;
                // A fully transparent pixel has no colour to recover, and dividing by its alpha
                // would fail.
                if (a == 0) {
                    p = 0;
                } else if (a < 255) {
                    // Divides by alpha with rounding: a stored 64 at alpha 128 gives (16320 + 64)
                    // / 128 = 128. The cap matters when a component exceeds its alpha, which would
                    // otherwise spill into the neighbouring channel.
                    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
                    p = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
                }
            } else {
                return false;
            }
            img.at(x, y) = p;
        }
    }
    out = std::move(img);
    return true;
}

struct ByteReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t pos;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<ByteReader*>(closure);
    // A request is met in full or refused, so data that ends early becomes a cairo error and not a
    // partly filled buffer.
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

constexpr std::size_t kPngHead = 24;  // signature, IHDR length and type, width, height

bool sizeAllowed(const std::vector<std::uint8_t>& head, std::int64_t maxPixels, int maxSide) {
    int w = 0, h = 0;
    if (!readPngSize(head, w, h)) return false;
    // Widened before multiplying, as a caller's maxSide may admit sides whose product overflows
    // int.
    return w <= maxSide && h <= maxSide && std::int64_t{w} * h <= maxPixels;
}

}  // namespace

bool readPngSize(const std::vector<std::uint8_t>& head, int& width, int& height) {
    static constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // The length check also covers the reads below, the last of which takes bytes 20 to 23.
    if (head.size() < kPngHead || !std::equal(std::begin(kStart), std::end(kStart), head.begin())) return false;
    // PNG stores its numbers high byte first: 0, 0, 1, 0 reads as 256.
    auto be = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t w = be(16), h = be(20);
    // The format allows up to 2^31 - 1; zero is not a picture.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool readPng(const std::string& path, Image& out, std::int64_t maxPixels, int maxSide) {
    out = Image();
    // Only a regular file is opened, and without waiting: a pipe in its place would block.
    constexpr std::uint64_t kMaxFile = 256u << 20;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<std::uint8_t> bytes;
    // Checked again on the open descriptor, because the path may have come to name another file
    // since the first check. The size limit comes before the allocation.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= kMaxFile;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // One read may return less than was asked for. An interrupted read is retried; an error or
        // an early end stops the loop, and the buffer is cut to what arrived.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return ok && readPngBytes(bytes, out, maxPixels, maxSide);
}

bool readPngBytes(const std::vector<std::uint8_t>& bytes, Image& out, std::int64_t maxPixels, int maxSide) {
    out = Image();
    if (!sizeAllowed(bytes, maxPixels, maxSide)) return false;
    ByteReader reader{&bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readChunk, &reader);
    const bool ok = fromSurface(s, out);
    // Needed after a failure too: cairo returns a surface object in either case.
    cairo_surface_destroy(s);
    return ok;
}

bool writePng(const std::string& path, const Image& image) {
    if (image.empty()) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.at(x, y);
            const std::uint32_t a = p >> 24;
            // Premultiplies with rounding: 128 at alpha 128 gives (16384 + 127) / 255 = 64, which
            // fromSurface turns back into 128. At alpha 0 the colour is lost.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre((p >> 16) & 0xff) << 16) | (pre((p >> 8) & 0xff) << 8) | pre(p & 0xff);
        }
    }
    // Tells cairo that the pixels were changed directly, so that it does not rely on anything it
    // cached before.
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace platform::core
