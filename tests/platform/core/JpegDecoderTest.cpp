#include "platform/core/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/JpegWriter.h"

using platform::core::Image;
using platform::core::JpegDecoder;

namespace {

// Left half red, right half blue: colours survive the round trip within a small error.
Image halves(int w, int h) {
    Image image(w, h, 0xFFFF0000);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) image.at(x, y) = 0xFF0000FF;
    return image;
}

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
    return (a >> 24) == (b >> 24);
}

}  // namespace

TEST(JpegDecoder, DecodesOpaquePixelsTopRowFirst) {
    const auto bytes = encodeJpeg(halves(16, 8));
    ASSERT_TRUE(JpegDecoder::isJpeg(bytes));
    Image out;
    ASSERT_TRUE(JpegDecoder::decode(bytes, out, 16 * 8));
    EXPECT_EQ(out.width, 16);
    EXPECT_EQ(out.height, 8);
    EXPECT_TRUE(near(out.at(1, 1), 0xFFFF0000)) << std::hex << out.at(1, 1);
    EXPECT_TRUE(near(out.at(14, 6), 0xFF0000FF)) << std::hex << out.at(14, 6);
}

TEST(JpegDecoder, RefusesTooManyPixelsAndBrokenFilesWithoutCrashing) {
    const auto bytes = encodeJpeg(halves(16, 8));
    Image out;
    // The pixel budget: one pixel under the picture's size refuses it before decoding.
    EXPECT_FALSE(JpegDecoder::decode(bytes, out, 16 * 8 - 1));
    EXPECT_TRUE(out.empty());

    // A header that claims a side beyond the largest picture.
    auto huge = bytes;
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
            huge[i + 5] = 0x50;
            huge[i + 6] = 0x00;
            break;
        }
    }
    EXPECT_FALSE(JpegDecoder::decode(huge, out, static_cast<std::size_t>(1) << 40));

    const std::vector<std::vector<std::uint8_t>> broken = {
        {},
        {0xFF, 0xD8},
        {0xFF, 0xD8, 0xFF, 0xE0, 0x00},
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 20),
        {'G', 'I', 'F', '8', '9', 'a'},
    };
    for (const auto& b : broken) {
        EXPECT_FALSE(JpegDecoder::decode(b, out, 1 << 20)) << b.size();
        EXPECT_TRUE(out.empty());
    }
    // A file cut after its header still gives a picture of its size (the rest grey), as
    // libjpeg does, or nothing: never a crash.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    if (JpegDecoder::decode(cut, out, 1 << 20)) {
        EXPECT_EQ(out.width, 16);
        EXPECT_EQ(out.height, 8);
    }
}
