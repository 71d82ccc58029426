#pragma once

// Codecs and text facilities. Bytes are std::vector<std::uint8_t>; texts are UTF-8
// std::string. Decoders of outside data never crash and never allocate without bound.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::codec {

using Bytes = std::vector<std::uint8_t>;

// The error every codec throws for input it cannot take.
struct CodecError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Base64, original alphabet with padding (libsodium). Decoding skips spaces, tabs, CR and LF and
// returns nothing for any other fault.
std::string base64Encode(const Bytes& data);
std::optional<Bytes> base64Decode(std::string_view text);

// zlib streams (with header and Adler-32). Inflating stops with CodecError when the output would
// pass maxOut bytes or the stream is corrupt or truncated.
Bytes zlibDeflate(const Bytes& data, int level = 9);
Bytes zlibInflate(const Bytes& data, std::size_t maxOut = 64u << 20);

// CRC-32 as in zlib and PNG: crc32("123456789") == 0xCBF43926.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
inline std::uint32_t crc32(const Bytes& data) { return crc32(data.data(), data.size()); }

// MD5 as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view text);
std::string md5Hex(const Bytes& data);

// The game's "Shift-JIS" texts are CP932 (Windows/mobile Japanese with NEC and IBM extensions).
// Decoding replaces a bad or truncated sequence by U+FFFD and goes on; encoding replaces a
// character CP932 lacks by "?".
std::string cp932ToUtf8(const std::uint8_t* data, std::size_t size);
inline std::string cp932ToUtf8(const Bytes& data) { return cp932ToUtf8(data.data(), data.size()); }
Bytes utf8ToCp932(std::string_view text);

// UTF-8 checks and conversion; invalid sequences become U+FFFD.
bool isValidUtf8(std::string_view text);
std::string sanitizeUtf8(std::string_view bytes);
std::u32string utf8ToUtf32(std::string_view text);
std::string utf32ToUtf8(std::u32string_view text);
// Lower and upper case of ASCII letters only, whatever the locale; other bytes stay as they are.
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);

// encodeURI (keeps ";/?:@&=+$,#" and "-_.!~*'()") and encodeURIComponent (keeps
// "-_.!~*'()"), UTF-8 percent-encoding with upper-case hexadecimal digits; decodeURIComponent
// returns nothing for a malformed escape.
std::string encodeURI(std::string_view text);
std::string encodeURIComponent(std::string_view text);
std::optional<std::string> decodeURIComponent(std::string_view text);

// "{0}", "{1}" ... replaced by the arguments; a placeholder without an argument stays as written.
std::string formatText(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace platform::codec
