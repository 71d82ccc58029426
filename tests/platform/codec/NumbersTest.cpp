/*
 * Checks the conversions between text and doubles, and from doubles to 32-bit integers, with
 * tables of inputs and expected values. The three parsers differ in what may follow the number:
 * the two leading ones stop at the first character that does not fit, while the whole one wants
 * nothing but white space after it. Text without a number gives NaN, not an error. Parsed values
 * are compared through one helper, because plain equality is wrong for NaN and blind to the sign
 * of zero.
 */
#include "platform/codec/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::codec;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// NaN is unequal even to itself, so it gets a test of its own. Since -0.0 == 0.0 holds, the sign
// bit is compared separately, which is what tells "-0" from "0".
void expectSame(double got, double want, std::string_view text) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << '"' << text << "\" gave " << got;
    } else {
        EXPECT_EQ(got, want) << '"' << text << '"';
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << '"' << text << '"';
    }
}

}  // namespace

TEST(NumbersTest, LeadingInteger) {
    // Hex is read after "0x", with or without a sign, but a leading zero does not mean octal:
    // "010" is 10. A prefix without hex digits is NaN, not 0. Some strings are split in two
    // because a hex escape would otherwise take the digit after it as its own.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"42", 42},
        {"  \t\n42abc", 42},
        {"1.9", 1},
        {"-7x", -7},
        {"+3", 3},
        {"0x10", 16},
        {"0XfF", 255},
        {"-0x10", -16},
        {"0x", NaN},
        {"0xg", NaN},
        {"010", 10},
        {"abc", NaN},
        {"", NaN},
        {"  ", NaN},
        {"-", NaN},
        {"- 1", NaN},
        {"-0", -0.0},
        {"1e5", 1},
        {"\xC2\xA0"
         "5",
         5},
        {"4294967297", 4294967297.0},
        {"\xE3\x80\x80"
         "12",
         12},
        {"\xE2\x80\xAF"
         "6",
         6},
        {"\xE2\x81\x9F"
         "8",
         8},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    // Values are not cut to 32 bits: 4294967297 comes back whole, and thirty digits give the
    // nearest double.
    for (const auto& c : cases) expectSame(parseLeadingInteger(c.text), c.value, c.text);
}

TEST(NumbersTest, LeadingNumber) {
    // An unfinished exponent is dropped and the part before it kept, so "1e" is 1. There is no hex
    // here: "0x10" stops at the x and gives 0. Values too large for a double become infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.9", 1.9},       {"  -2.5e3xyz", -2500},
        {"1e", 1},          {"1.5e+x", 1.5},
        {".5", 0.5},        {"-.5", -0.5},
        {"5.", 5},          {".", NaN},
        {"0x10", 0},        {"abc", NaN},
        {"", NaN},          {"+", NaN},
        {"Infinityx", Inf}, {"-Infinity", -Inf},
        {"12px", 12},       {"1e400", Inf},
        {"-0", -0.0},       {"e5", NaN},
        {"\t3.25\n", 3.25}, {"5.e3", 5000},
    };
    for (const auto& c : cases) expectSame(parseLeadingNumber(c.text), c.value, c.text);
}

TEST(NumbersTest, WholeNumber) {
    // Blank text counts as 0, unlike in the other two parsers. Hex is accepted only without a
    // sign, and a broken exponent such as "1e" spoils the whole text.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.9", 1.9},      {" 12 ", 12},        {"", 0},           {"   ", 0},       {"abc", NaN},
        {"0x10", 16},      {"0X1f", 31},        {"0x", NaN},       {"-0x10", NaN},   {"+0x10", NaN},
        {"1e3", 1000},     {"2.5E-3", 0.0025},  {"-1.5e+2", -150}, {".5", 0.5},      {"5.", 5},
        {".", NaN},        {"1e", NaN},         {"e5", NaN},       {"1 2", NaN},     {"12px", NaN},
        {"-0", -0.0},      {"+7", 7},           {"1e400", Inf},    {"-1e400", -Inf}, {"1e-400", 0},
        {"Infinity", Inf}, {"-Infinity", -Inf}, {"infinity", NaN}, {"\t\r\n3\n", 3}, {"0010", 10},
        {"--1", NaN},      {"0.1", 0.1},
    };
    for (const auto& c : cases) expectSame(parseWholeNumber(c.text), c.value, c.text);
}

TEST(NumbersTest, Int32Conversion) {
    // The fraction is cut off towards zero and the rest taken modulo 4294967296: 4294967297.5
    // becomes 1, and -1.9 becomes -1, or 4294967295 unsigned. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int literal.
    const struct {
        double in;
        std::int32_t i32;
        std::uint32_t u32;
    } cases[] = {
        {NaN, 0, 0},
        {Inf, 0, 0},
        {-Inf, 0, 0},
        {1.9, 1, 1},
        {-1.9, -1, 4294967295u},
        {2147483648.0, -2147483647 - 1, 2147483648u},
        {4294967296.0, 0, 0},
        {4294967297.5, 1, 1},
        {-4294967297.0, -1, 4294967295u},
        {1e20, 1661992960, 1661992960u},
        {-0.0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toInt32(c.in), c.i32) << c.in;
        EXPECT_EQ(toUint32(c.in), c.u32) << c.in;
    }
}

TEST(NumbersTest, NumberToString) {
    // Expects the shortest digits that read back as the same double, hence 17 of them for 0.1 +
    // 0.2. Exponents start at 1e21 and below 0.000001, and negative zero loses its sign.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {NaN, "NaN"},
        {Inf, "Infinity"},
        {-Inf, "-Infinity"},
        {1, "1"},
        {-42, "-42"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {775.0 / 6.0, "129.16666666666666"},
        {100, "100"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {123456789012345680000.0, "123456789012345680000"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.25e-7, "1.25e-7"},
        {0.00001234, "0.00001234"},
        {4294967295.0, "4294967295"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-2.5e-10, "-2.5e-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToString(c.v), c.text);
}

TEST(NumbersTest, NumberToStringRoundTrips) {
    // The last literal is 2^53 + 1, which a double cannot hold, so the value tested is already the
    // rounded 9007199254740992.
    for (double v : {3.14159, 1.0 / 3.0, 2.0 / 3.0 * 1e-5, 6.02214076e23, 9007199254740993.0}) {
        EXPECT_EQ(parseWholeNumber(numberToString(v)), v) << numberToString(v);
        EXPECT_EQ(parseWholeNumber(numberToString(-v)), -v);
    }
}
