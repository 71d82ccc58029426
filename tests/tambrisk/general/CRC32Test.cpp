/*
 * Checks the checksum from two sides: a standard check value together with the edges of the byte
 * range, then a bitwise computation run over generated data.
 */
#include "tambrisk/general/CRC32.h"

#include <gtest/gtest.h>

#include <string>

using tambrisk::general::CRC32;

TEST(CRC32, StandardCheckValueAndRanges) {
    const std::string digits = "123456789";
    const std::vector<std::uint8_t> bytes(digits.begin(), digits.end());
    EXPECT_EQ(CRC32::check(bytes, 0, bytes.size()), 0xCBF43926u);
    EXPECT_EQ(CRC32::check(bytes, 0, 0), 0u);
    // The arguments are a start and a count: start 9 of nine bytes with count 0 is an empty range,
    // while start 10 throws below even for no bytes.
    EXPECT_EQ(CRC32::check(bytes, 9, 0), 0u);
    const std::vector<std::uint8_t> tail(bytes.begin() + 3, bytes.end());
    EXPECT_EQ(CRC32::check(bytes, 3, 6), CRC32::check(tail, 0, tail.size()));
    EXPECT_THROW(CRC32::check(bytes, 5, 5), std::out_of_range);
    EXPECT_THROW(CRC32::check(bytes, 10, 0), std::out_of_range);
}

// The checksum as its table-driven definition computes it, bit by bit.
TEST(CRC32, MatchesTheBitwiseDefinition) {
    auto reference = [](const std::vector<std::uint8_t>& d, std::size_t len) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < len; ++i) {
            c ^= d[i];
            // The bit shifted out decides whether the polynomial is mixed in, eight times for each
            // byte.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::vector<std::uint8_t> data;
    for (int n = 0; n < 5000; ++n) data.push_back(static_cast<std::uint8_t>((n * 7919) ^ (n >> 3)));
    for (std::size_t len : {1u, 2u, 255u, 256u, 4999u, 5000u})
        EXPECT_EQ(CRC32::check(data, 0, len), reference(data, len)) << len;
}
