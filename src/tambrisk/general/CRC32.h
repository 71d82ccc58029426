#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tambrisk::general {

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320, register preset to all ones and
// inverted at the end), which guards packed data.
class CRC32 final {
public:
    CRC32() = delete;

    // The checksum of length bytes from offset. A range outside the data throws std::out_of_range.
    static std::uint32_t check(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length);
    static std::uint32_t check(const std::uint8_t* data, std::size_t length);
};

}  // namespace tambrisk::general
