/*
 * Turns UTF-8 text into doubles, doubles into 32-bit integers and doubles back into text. The
 * three parsers check the syntax by hand, pass only an unsigned slice to decimalValue or hexValue
 * and put the sign back afterwards, so "-0" gives negative zero. Text that holds no number comes
 * back as NaN, not as an exception. Apart from a C locale made on first use, the functions share
 * no state and can be called in any order.
 */
#include "platform/codec/Numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace platform::codec {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// White space: ASCII blanks and line ends, no-break spaces, the Unicode space separators and the
// byte order mark, in UTF-8.
std::size_t whiteSpaceAt(std::string_view t, std::size_t i) {
    // The result is the byte length of the white space character at i, or 0 if another character
    // stands there. i must be below t.size().
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    // Positions past the end read as 0, which matches no byte tested below, so a sequence cut off
    // by the end of the text is not white space.
    auto at = [&](std::size_t k) { return i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0u; };
    if (c == 0xC2 && at(1) == 0xA0) return 2;                   // U+00A0
    if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;  // U+1680
    if (c == 0xE2 && at(1) == 0x80) {
        const unsigned d = at(2);
        // The ranges are U+2000 to U+200A, then U+2028, U+2029 and U+202F.
        if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;
    }
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
    if (c == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return 3;  // U+FEFF
    return 0;
}

std::string_view skipLeadingSpace(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size()) {
        const std::size_t n = whiteSpaceAt(t, i);
        if (n == 0) break;
        i += n;
    }
    return t.substr(i);
}

// Scans forwards because whiteSpaceAt recognises a character only from its first byte. For "a b "
// end becomes 1, then 3, and the last blank is cut; text of white space only leaves end at 0.
std::string_view trimSpace(std::string_view t) {
    t = skipLeadingSpace(t);
    // Trailing white space: find the last position after which only white space follows.
    std::size_t end = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        const std::size_t n = whiteSpaceAt(t, i);
        if (n == 0) {
            // One byte at a time is enough inside a longer character: its continuation bytes are
            // 0x80 to 0xBF and never equal a first byte tested in whiteSpaceAt.
            ++i;
            end = i;
        } else {
            i += n;
        }
    }
    return t.substr(0, end);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal text already checked for syntax; strtod in the C locale rounds correctly and gives
// infinity or zero out of range, never an error.
double decimalValue(const std::string& text) {
    // Made once and kept for the life of the process. With it the decimal separator is a point
    // even if the program has set another locale.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// The caller must have checked every digit, since the -1 of hexDigit would be added in silently.
// "ff" gives 15, then 15 * 16 + 15 = 255. Adding up in a double means long input loses low digits
// or reaches infinity instead of wrapping.
double hexValue(std::string_view digits) {
    double v = 0;
    for (char c : digits) v = v * 16 + hexDigit(c);
    return v;
}

}  // namespace

// The sign is taken before the "0x" test, so it works for both bases: " -0x1Fz" gives -31 and
// "12px" gives 12.
double parseLeadingInteger(std::string_view text) {
    std::string_view t = skipLeadingSpace(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    double v;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        t.remove_prefix(2);
        std::size_t n = 0;
        while (n < t.size() && hexDigit(t[n]) >= 0) ++n;
        // "0x" without a hexadecimal digit after it is NaN, not the 0 in front of the x.
        if (n == 0) return kNaN;
        v = hexValue(t.substr(0, n));
    } else {
        std::size_t n = 0;
        while (n < t.size() && isDigit(t[n])) ++n;
        if (n == 0) return kNaN;
        v = decimalValue(std::string(t.substr(0, n)));
    }
    return negative ? -v : v;
}

double parseLeadingNumber(std::string_view text) {
    std::string_view t = skipLeadingSpace(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    // substr shortens the count at the end of the text, so short input is fine here. Only the
    // start has to match, and case counts: "Infinity!" passes, "infinity" does not.
    if (t.substr(i).substr(0, 8) == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        std::size_t j = i + 1;
        std::size_t frac = 0;
        while (j < t.size() && isDigit(t[j])) ++j, ++frac;
        // The point is consumed only next to a digit: "5." and ".5" are numbers, while a lone "."
        // leaves digits at 0 and ends as NaN.
        if (digits + frac > 0) i = j;
        digits += frac;
    }
    if (digits == 0) return kNaN;
    // An exponent counts only when it is complete.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        // j looks ahead and i follows only once a digit is found, so "1e+" reads as 1 and "2e3x"
        // as 2000.
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < t.size() && isDigit(t[j])) ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    const double v = decimalValue(std::string(t.substr(start, i - start)));
    return negative ? -v : v;
}

double parseWholeNumber(std::string_view text) {
    std::string_view t = trimSpace(text);
    if (t.empty()) return 0;
    // No sign is accepted before "0x": "-0x10" takes the decimal path below, stops at the x and
    // gives NaN.
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        const std::string_view digits = t.substr(2);
        if (digits.empty()) return kNaN;
        for (char c : digits) {
            if (hexDigit(c) < 0) return kNaN;
        }
        return hexValue(digits);
    }
    std::string_view body = t;
    bool negative = false;
    // t is not empty here, so body[0] exists. A lone sign leaves body empty, which ends as NaN
    // because no digit is counted.
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // digits [. digits] [e [sign] digits], with at least one digit before or after the point.
    std::size_t i = 0;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < body.size() && isDigit(body[i])) ++i, ++intDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigit(body[i])) ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return kNaN;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < body.size() && isDigit(body[i])) ++i, ++expDigits;
        if (expDigits == 0) return kNaN;
    }
    // Anything left over, such as the "px" of "12px", makes the whole text NaN.
    if (i != body.size()) return kNaN;
    const double v = decimalValue(std::string(body));
    return negative ? -v : v;
}

std::uint32_t toUint32(double v) {
    if (!std::isfinite(v)) return 0;
    // fmod keeps the sign of its first argument, so m lies strictly between -2^32 and 2^32. Adding
    // 2^32 to a negative m brings it into range, which the cast needs: -1 becomes 4294967295, and
    // 4294967301 becomes 5.
    double m = std::fmod(std::trunc(v), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

// Values from 2^31 up turn negative: 4294967295 becomes -1.
std::int32_t toInt32(double v) { return static_cast<std::int32_t>(toUint32(v)); }

std::string numberToString(double v) {
    if (std::isnan(v)) return "NaN";
    // Negative zero also compares equal to 0, so it leaves here without a sign.
    if (v == 0) return "0";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    std::string sign;
    if (v < 0) {
        sign = "-";
        v = -v;
    }
    // Shortest round-trip digits, written plain for 1e-6 <= v < 1e21, else as one digit, the
    // fraction and a signed exponent.
    char buf[64];
    // Without a precision argument to_chars gives the fewest digits that read back the same. 129.5
    // becomes "1.295e+02", hence digits "1295" and exp10 2.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.') digits += c;
    }
    int exp10 = 0;
    // from_chars rejects a leading plus, so that is skipped; a minus is left for it to read.
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp10);
    const int k = static_cast<int>(digits.size());
    // n is the place of the decimal point counted from the first digit, and k the number of
    // digits. For 129.5, n = 3 and k = 4, so the point goes after "129".
    const int n = exp10 + 1;
    std::string out = sign;
    if (k <= n && n <= 21) {
        out += digits;
        // 1200 has digits "12" and n = 4, so two zeros follow.
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        // 0.001 has digits "1" and n = -2, so two zeros stand between the point and the digit.
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        // Written from the integer, the exponent has no padding zero: "1e-7", not "1e-07".
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

}  // namespace platform::codec
