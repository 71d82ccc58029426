/*
 * Supplies helpers that keep no state between calls, for text, salted hashes, pictures, user files
 * and packed streams. The typed hash readers all rest on getValidHashValue, and the editing
 * functions pass through UTF-32 so that positions count code points instead of bytes. File helpers
 * resolve names through Paths::userFile and return an empty string when it yields no path.
 * extractTambriskStream combines the number parser, CRC32 and ByteArray to turn a packed stream
 * into readable data.
 */
#include "tambrisk/general/Module.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/system/Settings.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/core/ByteArray.h"
#include "platform/canvas/BitmapData.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "tambrisk/general/CRC32.h"

namespace tambrisk::general {

using platform::codec::toInt32;
using platform::codec::utf32ToUtf8;
using platform::codec::utf8ToUtf32;
using platform::core::ByteArray;
using platform::system::Paths;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// parseInt(text, 10): white space skipped, optional sign, decimal digits; none gives NaN.
double leadingDecimalInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Summing in a double keeps a long run of digits from overflowing an integer; callers narrow
    // the result with toInt32.
    double v = 0;
    bool any = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        any = true;
    }
    if (!any) return kNaN;
    return negative ? -v : v;
}

// The temporary folder "tmp/" of the user directory, made when missing.
void makeTempFolder() {
    try {
        platform::system::Files::makeDirs(Paths::tmpDir());
    } catch (const std::exception&) {
        // A folder that cannot be made shows as a failed write later.
    }
}

}  // namespace

std::string Module::DEFHASH() { return platform::system::Settings::current().get("check_salt"); }

// Returns the first problem found, or an empty string when the salt can be used. The order
// matters: an unreadable file is reported before a missing key, and a missing key before an empty
// or malformed value.
std::string Module::saltProblem() {
    constexpr std::size_t kSaltLength = 25;
    const auto& settings = platform::system::Settings::current();
    if (const auto file = settings.unreadable(); !file.empty()) return file.string() + ": cannot be read";
    auto source = settings.source("check_salt");
    // With no recorded source for the key, the messages name settings.ini in the data folder.
    if (source.empty()) source = Paths::dataDir() / "settings.ini";
    if (!settings.has("check_salt")) return source.string() + ": no check_salt";
    const std::string salt = settings.get("check_salt");
    if (salt.empty()) return source.string() + ": check_salt is empty";
    // Space and control characters fail as well. Bytes from 0x80 up fail whether char is signed or
    // not: as negative values they miss the first test, as positive ones the second. One byte is
    // then one character, so size() can be compared with the length.
    const bool ascii = std::all_of(salt.begin(), salt.end(), [](char c) { return c > ' ' && c < 0x7F; });
    if (salt.size() != kSaltLength || !ascii)
        return source.string() + ": check_salt is not " + std::to_string(kSaltLength) + " ASCII characters";
    return {};
}

std::string Module::readStringFromByteArray(ByteArray& bytes) {
    // The length prefix is signed; for zero or a negative number the stream stays just behind the
    // prefix.
    const std::int32_t n = bytes.readInt();
    if (n <= 0) return {};
    return bytes.readMultiByte(static_cast<std::size_t>(n), "shift-jis");
}

Rect Module::readRectFromByteArray(ByteArray& bytes) {
    Rect r;
    r.readFromByteArray(bytes);
    return r;
}

std::string Module::createHashFromString(std::string_view value, const std::string& salt) {
    std::string joined(value);
    joined += salt;
    return platform::codec::md5Hex(joined);
}

std::string Module::getValidHashValue(std::string_view value, std::string_view code, std::string defaultValue,
                                      const std::string& salt) {
    // The code must equal the hash of value followed by salt, letter case included. An empty value
    // gives the default even when its code would match.
    if (value.empty() || code.empty() || code != createHashFromString(value, salt)) return defaultValue;
    return std::string(value);
}

std::int32_t Module::getValidHashInt(std::string_view value, std::string_view code, std::int32_t defaultValue,
                                     const std::string& salt) {
    // An accepted value is never empty, so the empty default passed here can only mean a rejected
    // one.
    const std::string v = getValidHashValue(value, code, "", salt);
    if (v.empty()) return defaultValue;
    // A matching code does not make the text a number: "abc" with its right code gives 0, not
    // defaultValue.
    return toInt32(leadingDecimalInteger(v));
}

double Module::getValidHashFloat(std::string_view value, std::string_view code, double defaultValue,
                                 const std::string& salt) {
    const std::string v = getValidHashValue(value, code, "", salt);
    if (v.empty()) return defaultValue;
    return platform::codec::parseLeadingNumber(v);
}

std::string Module::trimString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Line breaks and tabs go wherever they stand, but spaces only at the ends: " a\tb c " becomes
    // "ab c".
    for (char c : text)
        if (c != '\n' && c != '\r' && c != '\t') out += c;
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

std::array<std::string, 2> Module::token(std::string_view text, std::string_view delimiters) {
    const std::u32string t = utf8ToUtf32(text);
    const std::u32string d = utf8ToUtf32(delimiters);
    if (!d.empty()) {
        // Each character of delimiters counts by itself, and only the first hit splits: "a,b;c"
        // with ",;" gives "a" and "b;c". The delimiter found belongs to neither part.
        const std::size_t at = t.find_first_of(d);
        if (at != std::u32string::npos) return {utf32ToUtf8(t.substr(0, at)), utf32ToUtf8(t.substr(at + 1))};
    }
    return {std::string(text), std::string()};
}

std::string Module::deleteString(std::string_view text, std::int32_t start, std::int32_t count) {
    std::u32string t = utf8ToUtf32(text);
    const std::size_t s = static_cast<std::size_t>(
        std::clamp<std::int64_t>(start, 0, static_cast<std::int64_t>(t.size())));
    // The count is cut to what remains behind the start, so "abcde" with start 3 and count 9
    // leaves "abc". A negative start becomes 0 without shortening the count.
    const std::size_t n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(t.size() - s)));
    t.erase(s, n);
    return utf32ToUtf8(t);
}

std::string Module::insertString(std::string_view insert, std::string_view text, std::int32_t position) {
    std::u32string t = utf8ToUtf32(text);
    const std::size_t p = static_cast<std::size_t>(
        std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(t.size())));
    t.insert(p, utf8ToUtf32(insert));
    return utf32ToUtf8(t);
}

std::string Module::intToStr(std::int32_t n, std::int32_t width, bool spaces) {
    const bool negative = n < 0;
    // Widening to 64 bits before the negation is needed for the smallest int32, whose positive
    // counterpart does not fit in 32 bits.
    std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n));
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t used = digits.size() + (negative ? 1 : 0);
    const std::size_t fill = w > used ? w - used : 0;
    // The width includes the sign, and spaces go before it but zeros after it: -5 in width 4 gives
    // "  -5" or "-005". A longer number is not cut.
    if (spaces) return std::string(fill, ' ') + (negative ? "-" : "") + digits;
    return (negative ? "-" : "") + std::string(fill, '0') + digits;
}

std::string Module::intToHex(std::int32_t n, std::int32_t width, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Unsigned shifting brings in zeros, so the loop ends for negative numbers too: -1 gives
    // "ffffffff". Testing at the end of the loop gives 0 its one digit.
    auto v = static_cast<std::uint32_t>(n);
    std::string digits;
    do {
        digits.insert(digits.begin(), set[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    if (digits.size() < w) digits.insert(0, w - digits.size(), '0');
    return digits;
}

std::string Module::getEnglishRankCaption(std::int32_t n) {
    const std::string number = std::to_string(n);
    if (n == 1) return number + "st";
    if (n == 2) return number + "nd";
    if (n == 3) return number + "rd";
    // Zero and negative numbers also end here, with "th".
    if (n <= 20) return number + "th";
    // The last two digits decide before the last one does: 111 gives "111th", but 121 gives
    // "121st".
    const std::int32_t lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return number + "th";
    switch (n % 10) {
        case 1: return number + "st";
        case 2: return number + "nd";
        case 3: return number + "rd";
        default: return number + "th";
    }
}

std::shared_ptr<platform::canvas::TextField> Module::createMultilineText(double maxWidth, std::string_view text,
                                                                         const std::string& font, double size,
                                                                         std::uint32_t color, bool bold, bool italic,
                                                                         double leading, bool embedFonts) {
    using platform::canvas::TextField;
    auto field = std::make_shared<TextField>();
    field->setAutoSize(platform::canvas::TextFieldAutoSize::LEFT);
    field->setMultiline(true);
    field->setWordWrap(false);
    field->setType(platform::canvas::TextFieldType::DYNAMIC);
    field->embedFonts = embedFonts;
    platform::canvas::TextFormat format(font, toInt32(size), color, bold, italic);
    format.leading = leading;
    field->setDefaultTextFormat(format);
    // The field measures its own trial texts, so its format has to be set before this point. Word
    // wrap is off, which leaves the line breaking to breakLines, and the last trial text is
    // replaced by the result afterwards.
    const std::string lines = breakLines(maxWidth, text, [&](const std::string& tried) {
        field->setText(tried);
        return field->width();
    });
    field->setText(lines);
    return field;
}

std::string Module::breakLines(double maxWidth, std::string_view text,
                               const std::function<double(const std::string&)>& widthOf) {
    // Zero means no limit and returns the text unchanged; a negative or not-a-number width gives
    // an empty string.
    if (maxWidth == 0) return std::string(text);
    if (!(maxWidth > 0)) return {};
    static const std::u32string joining = U" !?\u3000！？、。()（）「」『』";
    auto isAlnum = [](char32_t c) {
        return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    };
    // Units are the pieces that are never split. Letters and digits in a row stay together, and a
    // character from the joining set sticks to whatever precedes it: "Go now!" becomes "Go " and
    // "now!". Other characters, such as kana, each start a unit and so allow a break before them.
    std::vector<std::u32string> units;
    char32_t previous = 0;
    for (char32_t c : utf8ToUtf32(text)) {
        const bool join = !units.empty() &&
                          (joining.find(c) != std::u32string::npos || (isAlnum(c) && isAlnum(previous)));
        if (join)
            units.back() += c;
        else
            units.emplace_back(1, c);
        previous = c;
    }
    std::vector<std::string> lines;
    std::u32string line;
    for (std::size_t i = 0; i < units.size();) {
        const std::u32string tried = line + units[i];
        // At one unit of width per character and a limit of 5, "Go " fits, "Go now!" measures 7,
        // so "Go " is stored and "now!" is tried again alone. Without the test for an empty line,
        // a unit wider than the limit would be retried forever.
        if (widthOf(utf32ToUtf8(tried)) > maxWidth && !line.empty()) {
            lines.push_back(utf32ToUtf8(line));
            line.clear();
            continue;  // the unit waits for the new line
        }
        // On an empty line a unit too wide for any line still has to go somewhere: it stands alone.
        line = tried;
        ++i;
    }
    if (!line.empty()) lines.push_back(utf32ToUtf8(line));
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

tambrisk::item::RGBQuad Module::colorToRGB(std::uint32_t color) {
    // Values are passed from the lowest byte up: 0x112233 gives 0x33, 0x22, 0x11.
    return {static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
            static_cast<std::uint8_t>((color >> 16) & 0xFF)};
}

namespace {
// Hands change the red, green and blue values in that order and writes them back with the old
// alpha. The results are not masked, so change must keep each at 255 or below, or it spills into
// the neighbouring channel.
template <class F>
void forEachPixel(platform::canvas::BitmapData& picture, F&& change) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t p = picture.getPixel32(x, y);
            const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            std::uint32_t rgb[3] = {r, g, b};
            change(rgb);
            picture.setPixel32(x, y, (p & 0xFF000000u) | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
        }
}
}  // namespace

void Module::filterSepiaTone(platform::canvas::BitmapData& picture) {
    // Factors below 1 keep each channel in range, and fractions are cut: white (255, 255, 255)
    // becomes (229, 178, 102).
    forEachPixel(picture, [](std::uint32_t* c) {
        c[0] = static_cast<std::uint32_t>(c[0] * 0.9);
        c[1] = static_cast<std::uint32_t>(c[1] * 0.7);
        c[2] = static_cast<std::uint32_t>(c[2] * 0.4);
    });
}

void Module::filterGrayscale(platform::canvas::BitmapData& picture) {
    // The plain average in integer division, without weights: (10, 20, 31) gives 61 / 3 = 20 in
    // each channel.
    forEachPixel(picture, [](std::uint32_t* c) { c[0] = c[1] = c[2] = (c[0] + c[1] + c[2]) / 3; });
}

std::string Module::extractUrlPath(std::string_view url) {
    // The slash stays on the result: "a/b/c.png" gives "a/b/", and a name without a slash gives an
    // empty string.
    const std::size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(url.substr(0, slash + 1));
}

std::string Module::getTempFileName(std::string_view name) {
    const auto file = Paths::userFile("tmp/" + std::string(name));
    if (!file) return {};
    makeTempFolder();
    return file->string();
}

std::string Module::saveToNativeFile(std::string_view name, std::string_view data, bool tmpfile) {
    const auto file = Paths::userFile(tmpfile ? "tmp/" + std::string(name) : std::string(name));
    if (!file) return {};
    try {
        if (tmpfile) makeTempFolder();
        platform::system::Files::writeText(*file, data);
    } catch (const std::exception&) {
        // Write errors are the caller's to ignore; the file reference is returned all the same.
    }
    return file->string();
}

std::string Module::loadFromNativeFile(std::string_view name) {
    const auto file = Paths::userFile(name);
    if (!file) return {};
    // An empty result can mean a refused name, a file that could not be read or an empty file;
    // callers cannot tell these apart.
    return platform::system::Files::readText(*file).value_or("");
}

// The source holds a header, a checksum and the packed data up to its end. The last three
// characters of header only hold the place of the version: "XYZ000" accepts "XYZ012" as version
// 12. The checksum is read in the byte order the source already has. Returns the version and
// leaves the unpacked data in target.
std::int32_t Module::extractTambriskStream(std::string_view header, std::int32_t maxVersion, std::int32_t mask,
                                           ByteArray& source, ByteArray& target) {
    target.setEndian(ByteArray::Endian::LITTLE);
    const std::u32string templ = utf8ToUtf32(header);
    const std::u32string read = utf8ToUtf32(source.readMultiByte(templ.size(), "shift-jis"));
    // The length test comes first because subtracting 3 from a shorter size would wrap.
    if (templ.size() < 3 || read.size() != templ.size() ||
        read.compare(0, read.size() - 3, templ, 0, templ.size() - 3) != 0)
        throw std::runtime_error("Invalid data(100)");
    const std::int32_t version = toInt32(leadingDecimalInteger(utf32ToUtf8(read.substr(read.size() - 3))));
    if (version <= 0 || version > maxVersion) throw std::runtime_error("Invalid data(103)");
    const std::uint32_t crc = source.readUnsignedInt();
    if (source.bytesAvailable() > 0) source.readBytes(target, target.position(), source.bytesAvailable());
    // The sum covers the bytes as stored, so it is checked before the mask is removed. It runs
    // over the whole target, which therefore has to come in empty.
    if (CRC32::check(target.data().data(), target.length()) != crc) throw std::runtime_error("Invalid data(111)");
    const auto m = static_cast<std::uint8_t>(mask & 0xFF);
    // Only the low 8 bits of mask count. The XOR has to precede uncompress, which needs the
    // unmasked bytes.
    for (auto& b : target.data()) b ^= m;
    target.uncompress();
    target.setPosition(0);
    return version;
}

}  // namespace tambrisk::general
