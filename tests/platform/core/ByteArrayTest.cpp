/*
 * Checks a byte stream whose reads and writes share one position. The tests fill a buffer, move
 * the position and compare decoded values, raw bytes or the count of bytes left. A write leaves
 * the position behind what it wrote, so a test has to set it back to 0 before reading the same
 * bytes. Failing calls are checked for the state they leave as well as for the exception.
 */
#include "platform/core/ByteArray.h"

#include <gtest/gtest.h>

#include "platform/codec/Codec.h"

using platform::core::ByteArray;

TEST(ByteArray, ByteOrderIsBigEndianUntilSet) {
    ByteArray b({0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04});
    EXPECT_EQ(b.readInt(), 0x01020304);
    b.setEndian(ByteArray::Endian::LITTLE);
    // The second four bytes equal the first four, so the reversed value comes from the new byte
    // order alone.
    EXPECT_EQ(b.readInt(), 0x04030201);

    ByteArray w;
    w.setEndian(ByteArray::Endian::LITTLE);
    w.writeInt(-2);
    w.writeShort(0x1234);
    w.writeDouble(1.5);
    // Little-endian puts the low byte first: -2 is FE FF FF FF, 0x1234 is 34 12, and 1.5
    // (0x3FF8000000000000) ends in F8 3F.
    EXPECT_EQ(w.data(), (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    w.setPosition(0);
    EXPECT_EQ(w.readInt(), -2);
    EXPECT_EQ(w.readUnsignedShort(), 0x1234);
    EXPECT_EQ(w.readDouble(), 1.5);
    EXPECT_EQ(w.bytesAvailable(), 0u);
}

TEST(ByteArray, ReadingPastTheEndThrowsAndMovesNothing) {
    ByteArray b({1, 2, 3});
    EXPECT_THROW(b.readInt(), ByteArray::EndOfData);
    EXPECT_EQ(b.position(), 0u);
    EXPECT_THROW(b.readBytes(4), ByteArray::EndOfData);
    // A huge count must fail on the length check, not on an allocation.
    EXPECT_THROW(b.readMultiByte(std::size_t{1} << 40, "shift-jis"), ByteArray::EndOfData);
    // A position past the end is allowed; the count left must then be 0, not 3 - 10 wrapped round
    // as an unsigned number.
    b.setPosition(10);
    EXPECT_EQ(b.bytesAvailable(), 0u);
    EXPECT_THROW(b.readUnsignedByte(), ByteArray::EndOfData);
}

TEST(ByteArray, WritesPastTheEndFillWithZerosAndAreBounded) {
    ByteArray b;
    b.setPosition(3);
    b.writeByte(9);
    EXPECT_EQ(b.data(), (std::vector<std::uint8_t>{0, 0, 0, 9}));
    b.setPosition(ByteArray::kMaxLength);
    // A byte at kMaxLength would make the stream one longer than the bound. The length stays 4, so
    // the check comes before any zero filling.
    EXPECT_THROW(b.writeByte(1), std::length_error);
    EXPECT_EQ(b.length(), 4u);
    // Writing a stream's own bytes into itself while it grows.
    b.setPosition(4);
    // The source pointer points into the storage this write has to enlarge, so the copy must not
    // read from it after a reallocation.
    b.writeBytes(b.data().data(), 4);
    EXPECT_EQ(b.data(), (std::vector<std::uint8_t>{0, 0, 0, 9, 0, 0, 0, 9}));
}

TEST(ByteArray, ReadBytesIntoAnotherKeepsItsPosition) {
    ByteArray src({1, 2, 3, 4});
    src.setPosition(1);
    ByteArray dst({9, 9});
    dst.setPosition(1);
    // Without a count, the three bytes left in src go to offset 1 of dst, replacing the second 9
    // and growing dst to four bytes.
    src.readBytes(dst, 1);
    EXPECT_EQ(dst.data(), (std::vector<std::uint8_t>{9, 2, 3, 4}));
    EXPECT_EQ(dst.position(), 1u);
    EXPECT_EQ(src.bytesAvailable(), 0u);
}

TEST(ByteArray, ShiftJisTexts) {
    ByteArray b;
    b.writeMultiByte("日本", "shift-jis");
    EXPECT_EQ(b.data(), (std::vector<std::uint8_t>{0x93, 0xFA, 0x96, 0x7B}));
    b.setPosition(0);
    EXPECT_EQ(b.readMultiByte(4, "shift-jis"), "日本");
}

TEST(ByteArray, CompressRoundTripAndCorruptDataLeavesBuffer) {
    ByteArray b;
    b.writeUTFBytes("hello hello hello");
    b.compress();
    b.uncompress();
    EXPECT_EQ(b.position(), 0u);
    EXPECT_EQ(b.readUTFBytes(b.length()), "hello hello hello");

    ByteArray bad({1, 2, 3});
    EXPECT_THROW(bad.uncompress(), platform::codec::CodecError);
    EXPECT_EQ(bad.data(), (std::vector<std::uint8_t>{1, 2, 3}));
}
