#include "tambrisk/general/CRC32.h"

#include <stdexcept>

namespace tambrisk::general {

std::array<std::uint32_t, 256> CRC32::makeCRCTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

const std::array<std::uint32_t, 256>& CRC32::crcTable() {
    static const std::array<std::uint32_t, 256> table = makeCRCTable();
    return table;
}

std::uint32_t CRC32::check(const std::uint8_t* data, std::size_t length) {
    const auto& table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t CRC32::check(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length) {
    if (offset > bytes.size() || length > bytes.size() - offset)
        throw std::out_of_range("CRC32.check: range outside the data");
    return check(bytes.data() + offset, length);
}

}  // namespace tambrisk::general
