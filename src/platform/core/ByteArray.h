#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

// A byte stream: a growable buffer with a read/write position and a byte order (big-endian by
// default; readers of little-endian data set it themselves).
// Reading past the end throws ByteArray::EndOfData and moves nothing; nothing here allocates
// more than kMaxLength bytes.
class ByteArray {
public:
    enum class Endian { BIG, LITTLE };

    struct EndOfData : std::runtime_error {
        EndOfData() : std::runtime_error("Error #2030: End of file was encountered.") {}
    };

    // Largest buffer a stream may grow to; a write or a length beyond it throws std::length_error.
    static constexpr std::size_t kMaxLength = std::size_t{1} << 30;

    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> data) : _data(std::move(data)) {}

    [[nodiscard]] const std::vector<std::uint8_t>& data() const { return _data; }
    [[nodiscard]] std::vector<std::uint8_t>& data() { return _data; }

    [[nodiscard]] std::size_t length() const { return _data.size(); }
    // Grows with zero bytes or cuts; the position stays, even past the new end.
    void setLength(std::size_t n);
    [[nodiscard]] std::size_t position() const { return _position; }
    void setPosition(std::size_t p) { _position = p; }
    [[nodiscard]] std::size_t bytesAvailable() const { return _position < _data.size() ? _data.size() - _position : 0; }
    [[nodiscard]] Endian endian() const { return _endian; }
    void setEndian(Endian e) { _endian = e; }
    void clear();

    [[nodiscard]] bool readBoolean();
    std::int8_t readByte();
    std::uint8_t readUnsignedByte();
    std::int16_t readShort();
    std::uint16_t readUnsignedShort();
    std::int32_t readInt();
    std::uint32_t readUnsignedInt();
    float readFloat();
    double readDouble();
    // n bytes from the position as a vector.
    std::vector<std::uint8_t> readBytes(std::size_t n);
    // n bytes (0 = all that are left) into target at offset, growing it as needed; the
    // target's position does not move.
    void readBytes(ByteArray& target, std::size_t offset = 0, std::size_t n = 0);
    // Texts in "shift-jis" (CP932) or "utf-8"; an unknown charset reads as UTF-8.
    std::string readMultiByte(std::size_t n, std::string_view charset);
    std::string readUTFBytes(std::size_t n);

    void writeBoolean(bool v) { writeByte(v ? 1 : 0); }
    void writeByte(int v);
    void writeShort(int v);
    void writeInt(std::int32_t v);
    void writeUnsignedInt(std::uint32_t v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeBytes(const std::uint8_t* p, std::size_t n);
    void writeBytes(const std::vector<std::uint8_t>& v) { writeBytes(v.data(), v.size()); }
    void writeMultiByte(std::string_view text, std::string_view charset);
    void writeUTFBytes(std::string_view text);

    // zlib over the whole buffer; the position goes to the end (compress) or to 0 (uncompress).
    // Data that does not inflate throws platform::codec::CodecError and leaves the buffer as it was.
    void compress();
    void uncompress(std::size_t maxOut = std::size_t{64} << 20);

private:
    const std::uint8_t* take(std::size_t n);
    void put(const std::uint8_t* p, std::size_t n);
    std::uint64_t readOrdered(std::size_t n);
    void writeOrdered(std::uint64_t v, std::size_t n);

    std::vector<std::uint8_t> _data;
    std::size_t _position = 0;
    Endian _endian = Endian::BIG;
};

}  // namespace platform::core
