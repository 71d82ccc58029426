/*
 * Converts between raw bytes, UTF-8 text and the encodings around them: Base64, zlib, CP932,
 * UTF-32 and percent escapes, with checksums and placeholder text beside them. The UTF-8 part
 * rests on two private functions, one that decodes and one that writes a single character. The
 * CP932 and percent encoders first pass their text through sanitizeUtf8, so they work on
 * well-formed sequences. The Base64 and URI decoders report failure by an empty optional, while
 * zlib, MD5 and iconv failures throw CodecError. The only state kept between calls is the iconv
 * converters, held per thread.
 */
#include "platform/codec/Codec.h"

#include <iconv.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <memory>

namespace platform::codec {

// ---------------------------------------------------------------- Base64

std::string base64Encode(const Bytes& data) {
    // libsodium's length counts the terminating NUL: 3 bytes give 4 characters and a length of 5,
    // cut back to 4 below.
    const std::size_t len = sodium_base64_encoded_len(data.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string out(len, '\0');
    sodium_bin2base64(out.data(), len, data.data(), data.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(len - 1);  // the terminating NUL
    return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
    // Four characters carry at most three bytes; the extra three cover an incomplete last group.
    Bytes out(text.size() / 4 * 3 + 3);
    std::size_t written = 0;
    // With no end pointer libsodium fails on any character outside the alphabet and the ignore set.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &written, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

// ---------------------------------------------------------------- zlib

Bytes zlibDeflate(const Bytes& data, int level) {
    // A level outside 0 to 9 becomes zlib's default instead of an error.
    if (level < 0 || level > 9) level = Z_DEFAULT_COMPRESSION;
    // size goes in as the room available and comes back as the number of bytes written.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level) != Z_OK) {
        throw CodecError("zlib: compression failed");
    }
    out.resize(size);
    return out;
}

// Inflates through a fixed chunk, so memory grows with the bytes really produced. The loop ends at
// the stream's own end mark, and input after it is ignored.
Bytes zlibInflate(const Bytes& data, std::size_t maxOut) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw CodecError("zlib: cannot initialise");
    // Frees zlib's state on every way out, the throws below included.
    struct End {
        z_stream* zs;
        ~End() { inflateEnd(zs); }
    } end{&zs};

    Bytes out;
    std::uint8_t chunk[16384];
    std::size_t offset = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0 && offset < data.size()) {
            // avail_in is an unsigned int, so longer input is fed in parts.
            const std::size_t take = std::min<std::size_t>(data.size() - offset, UINT_MAX);
            zs.next_in = const_cast<Bytef*>(data.data() + offset);
            zs.avail_in = static_cast<uInt>(take);
            offset += take;
        }
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            throw CodecError("zlib: corrupt stream");
        }
        const std::size_t produced = sizeof chunk - zs.avail_out;
        // out never exceeds maxOut, so the subtraction cannot wrap. With maxOut 20000, a full
        // first chunk of 16384 passes and the next may add at most 3616.
        if (produced > maxOut - out.size()) throw CodecError("zlib: inflated data too large");
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_BUF_ERROR) {
            // No progress possible: the input ended before the stream did.
            throw CodecError("zlib: truncated stream");
        }
    }
    return out;
}

// Passing an earlier result as crc continues it, so the sum over "12345" and then "6789" equals
// that over the whole. Size 0 returns crc unchanged.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    uLong c = crc;
    while (size > 0) {
        const uInt take = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
        c = ::crc32(c, data, take);
        data += take;
        size -= take;
    }
    return static_cast<std::uint32_t>(c);
}

// ---------------------------------------------------------------- MD5

namespace {

std::string md5Of(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data, size, digest, &len, EVP_md5(), nullptr) != 1) {
        throw CodecError("md5: digest failed");
    }
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: byte 0xAF gives "af", and the 16 bytes of an MD5 digest give 32 digits.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace

std::string md5Hex(std::string_view text) { return md5Of(text.data(), text.size()); }
std::string md5Hex(const Bytes& data) { return md5Of(data.data(), data.size()); }

// ---------------------------------------------------------------- CP932

namespace {

// One converter per direction, opened on first use; the program is single-threaded but
// tests may not be, so each thread keeps its own.
class Converter {
public:
    Converter(const char* to, const char* from) : _cd(iconv_open(to, from)) {
        if (_cd == reinterpret_cast<iconv_t>(-1)) throw CodecError("iconv: CP932 is not available");
    }
    ~Converter() { iconv_close(_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // Resets the conversion state first, so nothing left over from an earlier or failed conversion
    // affects the next.
    iconv_t get() {
        iconv(_cd, nullptr, nullptr, nullptr, nullptr);
        return _cd;
    }

private:
    iconv_t _cd;
};

// Bytes 0xA1 to 0xDF are left out because they are half-width katakana, complete in one byte.
bool isCp932Lead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isCp932Trail(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

const char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

std::string cp932ToUtf8(const std::uint8_t* data, std::size_t size) {
    // Opened at a thread's first call; if that throws, the next call tries again.
    thread_local Converter conv("UTF-8", "CP932");
    iconv_t cd = conv.get();
    // A CP932 character of one or two bytes never takes more than three UTF-8 bytes.
    std::string out(size * 3 + 4, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(data));
    std::size_t inLeft = size;
    char* o = out.data();
    std::size_t oLeft = out.size();
    while (inLeft > 0) {
        // On failure iconv has moved all four variables past what it converted, so in stands at
        // the faulty sequence.
        if (iconv(cd, &in, &inLeft, &o, &oLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) throw CodecError("iconv: output overflow");
        // A bad or truncated sequence: one replacement character, then go on. An unmapped pair
        // of lead and trail byte is skipped whole; otherwise only the lead byte, so a following
        // ASCII character survives.
        const auto* p = reinterpret_cast<const std::uint8_t*>(in);
        std::size_t skip = 1;
        // 0x81 0x20 skips only 0x81, since 0x20 is no trail byte, and the space is converted next.
        if (isCp932Lead(p[0]) && inLeft >= 2 && isCp932Trail(p[1])) skip = 2;
        in += skip;
        inLeft -= skip;
        for (char c : std::string_view(kReplacement, 3)) {
            *o++ = c;
            --oLeft;
        }
        conv.get();
    }
    out.resize(out.size() - oLeft);
    return out;
}

Bytes utf8ToCp932(std::string_view text) {
    thread_local Converter conv("CP932", "UTF-8");
    iconv_t cd = conv.get();
    // Sanitizing first makes each sequence whole, so the lead byte below tells its length. An
    // ill-formed input byte becomes U+FFFD, which CP932 lacks, and ends as "?".
    std::string clean = sanitizeUtf8(text);
    Bytes out(clean.size() * 2 + 4);
    char* in = clean.data();
    std::size_t inLeft = clean.size();
    char* o = reinterpret_cast<char*>(out.data());
    std::size_t oLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &oLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) throw CodecError("iconv: output overflow");
        // A character CP932 lacks: skip its UTF-8 sequence.
        const auto lead = static_cast<std::uint8_t>(in[0]);
        std::size_t skip = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        *o++ = '?';
        --oLeft;
        conv.get();
    }
    out.resize(out.size() - oLeft);
    return out;
}

// ---------------------------------------------------------------- UTF-8

namespace {

// Decodes one character at text[i]; on a fault returns U+FFFD and consumes the maximal
// ill-formed prefix (at least one byte), as the WHATWG decoder does.
char32_t decodeOne(std::string_view text, std::size_t& i, bool& ok) {
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    ok = true;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int need = 0;
    char32_t cp = 0;
    // Bounds for the first continuation byte only. The narrowed ones shut out overlong forms (E0,
    // F0), surrogates (ED) and values above 0x10FFFF (F4); C0, C1 and F5 upwards are not accepted
    // as lead bytes at all.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++i;
        ok = false;
        return 0xFFFD;
    }
    ++i;
    for (int k = 0; k < need; ++k) {
        if (i >= text.size()) {
            ok = false;
            return 0xFFFD;
        }
        const auto b = static_cast<std::uint8_t>(text[i]);
        // The offending byte is left for the next call: E3 81 41 gives U+FFFD, then "A".
        if (b < lo || b > hi) {
            ok = false;
            return 0xFFFD;
        }
        lo = 0x80;
        hi = 0xBF;
        // Each byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Only utf32ToUtf8 can bring in such values, as decodeOne returns none.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    bool ok = true;
    while (i < text.size()) {
        decodeOne(text, i, ok);
        // Tests the flag and not the character, because a U+FFFD written in the text is valid.
        if (!ok) return false;
    }
    return true;
}

std::string sanitizeUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // A single bad byte becomes three, so the result can be longer than the input.
    out.reserve(bytes.size() + 8);
    std::size_t i = 0;
    bool ok = true;
    while (i < bytes.size()) appendUtf8(out, decodeOne(bytes, i, ok));
    return out;
}

std::u32string utf8ToUtf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    bool ok = true;
    while (i < text.size()) out += decodeOne(text, i, ok);
    return out;
}

std::string utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) appendUtf8(out, cp);
    return out;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    // No byte of a multi-byte UTF-8 character lies in A to Z, so such characters pass whole.
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// ---------------------------------------------------------------- URI

namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-_.!~*'()").find(c) != std::string_view::npos;
}

// Works byte by byte, so a character outside ASCII becomes one escape per byte: U+3042 gives
// "%E3%81%82". Both callers leave "%" out of keep, so it becomes "%25" and encoding twice differs
// from encoding once.
std::string percentEncode(std::string_view text, std::string_view keep) {
    static const char hex[] = "0123456789ABCDEF";
    const std::string clean = sanitizeUtf8(text);
    std::string out;
    out.reserve(clean.size());
    for (char c : clean) {
        if (isUnreserved(c) || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            // Unsigned, since a negative char would index hex out of bounds.
            const auto b = static_cast<std::uint8_t>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string encodeURI(std::string_view text) { return percentEncode(text, ";/?:@&=+$,#"); }
std::string encodeURIComponent(std::string_view text) { return percentEncode(text, ""); }

// Characters other than "%" are copied as they are, so "+" does not turn into a space.
std::optional<std::string> decodeURIComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: for "%4", i + 2 reaches the end.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // The escapes must spell whole UTF-8 characters, else the whole text decodes to nothing.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

// ---------------------------------------------------------------- "{0}"

std::string formatText(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool overflow = false;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
                // Past 100000 the number is marked as too large, before further digits could wrap
                // it round to a valid index.
                if (index > 100000) overflow = true;
                index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
                ++j;
            }
            // "{}", "{x}" and an index without an argument fail here. Then only the brace is
            // copied and scanning resumes right after it: "{{0}" with the argument "x" gives "{x".
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && !overflow && index < args.size()) {
                // The argument is copied without being scanned, so placeholders inside it stay as
                // they are.
                out += args[index];
                i = j + 1;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

}  // namespace platform::codec
