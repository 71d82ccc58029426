#pragma once

// Numbers read from text, cut to 32-bit integers and written as text.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::codec {

// A leading integer: white space at the start skipped, optional sign, "0x"/"0X" for hexadecimal,
// else decimal digits, read up to the first other character; no digit gives NaN.
double parseLeadingInteger(std::string_view text);

// A leading number: white space at the start skipped, then the longest start that is a decimal
// number with optional sign, fraction and exponent (or "Infinity"); no hexadecimal ("0x10" is 0);
// no digit gives NaN.
double parseLeadingNumber(std::string_view text);

// A whole number: the whole text, white space at both ends ignored, is a decimal number with
// optional sign, fraction and exponent, or hexadecimal after "0x"; "" gives 0; else NaN.
double parseWholeNumber(std::string_view text);

// A number to a signed 32-bit integer: NaN and infinities give 0,
// the fraction is cut off towards zero, larger values wrap modulo 2^32.
std::int32_t toInt32(double v);
std::uint32_t toUint32(double v);

// Number to text in the shortest form that reads back the same: 129.16666666666666, 1e+21,
// 0.000001, 1e-7, "NaN", "Infinity", "-Infinity"; integers without a fraction ("-0" is "0").
std::string numberToString(double v);

}  // namespace platform::codec
