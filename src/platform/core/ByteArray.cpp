/*
 * Reads and writes numbers, bytes and text at one position shared by both directions. Reads go
 * through take, which checks the bounds before it moves the position; writes go through put, which
 * checks the size limit, grows the buffer and then moves on. readOrdered and writeOrdered add the
 * byte order for numbers wider than a byte. A pointer from take points into the buffer, so it must
 * be used before the buffer changes.
 */
#include "platform/core/ByteArray.h"

#include <bit>
#include <cstring>

#include "platform/codec/Codec.h"

namespace platform::core {

namespace {
bool isShiftJis(std::string_view charset) {
    std::string c = codec::asciiLower(charset);
    return c == "shift-jis" || c == "shift_jis" || c == "sjis" || c == "cp932" || c == "windows-31j";
}
}  // namespace

void ByteArray::setLength(std::size_t n) {
    if (n > kMaxLength) throw std::length_error("Error #1000: The system is out of memory.");
    _data.resize(n);
}

void ByteArray::clear() {
    _data.clear();
    // resize and clear keep the capacity, so this asks for the memory to be released too. The byte
    // order stays as set.
    _data.shrink_to_fit();
    _position = 0;
}

const std::uint8_t* ByteArray::take(std::size_t n) {
    // Comparing with what is left avoids a sum that could overflow. A position beyond the end
    // counts as nothing left.
    if (n > bytesAvailable()) throw EndOfData();
    const std::uint8_t* p = _data.data() + _position;
    _position += n;
    return p;
}

void ByteArray::put(const std::uint8_t* p, std::size_t n) {
    if (n == 0) return;
    // setPosition accepts any value, so the position is tested first; otherwise the subtraction
    // could wrap around.
    if (_position > kMaxLength || n > kMaxLength - _position)
        throw std::length_error("Error #1000: The system is out of memory.");
    // A source inside this buffer would move when it grows.
    if (!_data.empty() && p >= _data.data() && p < _data.data() + _data.size()) {
        std::vector<std::uint8_t> copy(p, p + n);
        put(copy.data(), n);
        return;
    }
    // A position past the end leaves a gap of zeros: writing 1 byte at position 5 of a 2-byte
    // buffer gives length 6, with bytes 2 to 4 zero.
    if (_position + n > _data.size()) _data.resize(_position + n);
    std::memmove(_data.data() + _position, p, n);
    _position += n;
}

std::uint64_t ByteArray::readOrdered(std::size_t n) {
    const std::uint8_t* p = take(n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The most significant byte is fetched first. Bytes 01 02 give 0x0102 = 258 in big-endian
        // order and 0x0201 = 513 in little-endian.
        const std::size_t at = _endian == Endian::BIG ? i : n - 1 - i;
        v = (v << 8) | p[at];
    }
    return v;
}

void ByteArray::writeOrdered(std::uint64_t v, std::size_t n) {
    // n may be at most 8, the size of b.
    std::uint8_t b[8];
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = _endian == Endian::LITTLE ? i : n - 1 - i;
        // i counts from the least significant byte, so in big-endian order it fills b from the
        // back.
        b[at] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    put(b, n);
}

bool ByteArray::readBoolean() { return readUnsignedByte() != 0; }
std::int8_t ByteArray::readByte() { return static_cast<std::int8_t>(readUnsignedByte()); }
std::uint8_t ByteArray::readUnsignedByte() { return *take(1); }
std::int16_t ByteArray::readShort() { return static_cast<std::int16_t>(readOrdered(2)); }
std::uint16_t ByteArray::readUnsignedShort() { return static_cast<std::uint16_t>(readOrdered(2)); }
std::int32_t ByteArray::readInt() { return static_cast<std::int32_t>(readOrdered(4)); }
std::uint32_t ByteArray::readUnsignedInt() { return static_cast<std::uint32_t>(readOrdered(4)); }
float ByteArray::readFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(readOrdered(4))); }
double ByteArray::readDouble() { return std::bit_cast<double>(readOrdered(8)); }

std::vector<std::uint8_t> ByteArray::readBytes(std::size_t n) {
    const std::uint8_t* p = take(n);
    return {p, p + n};
}

void ByteArray::readBytes(ByteArray& target, std::size_t offset, std::size_t n) {
    if (n == 0) n = bytesAvailable();
    if (n > bytesAvailable()) throw EndOfData();
    // The bytes are copied out first, so target may be this same object. The source has then
    // already advanced, even if the write below fails.
    std::vector<std::uint8_t> chunk = readBytes(n);
    const std::size_t keep = target._position;
    // put writes at the position, so offset is lent to it and the old position is restored on
    // success and on failure.
    target._position = offset;
    try {
        target.put(chunk.data(), chunk.size());
    } catch (...) {
        target._position = keep;
        throw;
    }
    target._position = keep;
}

std::string ByteArray::readMultiByte(std::size_t n, std::string_view charset) {
    const std::uint8_t* p = take(n);
    if (isShiftJis(charset)) return codec::cp932ToUtf8(p, n);
    return codec::sanitizeUtf8(std::string_view(reinterpret_cast<const char*>(p), n));
}

std::string ByteArray::readUTFBytes(std::size_t n) { return readMultiByte(n, "utf-8"); }

void ByteArray::writeByte(int v) {
    // Only the low 8 bits are kept: 511 and -1 both write 255.
    const auto b = static_cast<std::uint8_t>(v);
    put(&b, 1);
}
void ByteArray::writeShort(int v) { writeOrdered(static_cast<std::uint16_t>(v), 2); }
void ByteArray::writeInt(std::int32_t v) { writeOrdered(static_cast<std::uint32_t>(v), 4); }
void ByteArray::writeUnsignedInt(std::uint32_t v) { writeOrdered(v, 4); }
void ByteArray::writeFloat(float v) { writeOrdered(std::bit_cast<std::uint32_t>(v), 4); }
void ByteArray::writeDouble(double v) { writeOrdered(std::bit_cast<std::uint64_t>(v), 8); }
void ByteArray::writeBytes(const std::uint8_t* p, std::size_t n) { put(p, n); }

void ByteArray::writeMultiByte(std::string_view text, std::string_view charset) {
    if (isShiftJis(charset)) {
        writeBytes(codec::utf8ToCp932(text));
        return;
    }
    writeUTFBytes(text);
}

void ByteArray::writeUTFBytes(std::string_view text) {
    put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void ByteArray::compress() {
    _data = codec::zlibDeflate(_data);
    _position = _data.size();
}

void ByteArray::uncompress(std::size_t maxOut) {
    // The result is assigned only after zlibInflate returns, so an exception leaves both the bytes
    // and the position alone.
    _data = codec::zlibInflate(_data, maxOut);
    _position = 0;
}

}  // namespace platform::core
