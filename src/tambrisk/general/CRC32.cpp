/*
 * Checks a byte range against its vector before handing it to the codec's checksum; the pointer
 * form leaves the range to its caller.
 */
#include "tambrisk/general/CRC32.h"

#include <stdexcept>

#include "platform/codec/Codec.h"

namespace tambrisk::general {

// zlib's table-driven CRC-32 is this very checksum.
std::uint32_t CRC32::check(const std::uint8_t* data, std::size_t length) {
    return platform::codec::crc32(data, length);
}

std::uint32_t CRC32::check(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length) {
    // Subtracting offset from the size avoids the wrap that offset + length could have.
    if (offset > bytes.size() || length > bytes.size() - offset)
        throw std::out_of_range("CRC32.check: range outside the data");
    return check(bytes.data() + offset, length);
}

}  // namespace tambrisk::general
