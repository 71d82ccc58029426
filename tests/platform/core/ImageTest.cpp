/*
 * Checks PNG reading with bounds on pixel count and side length. The size is taken from the first
 * 24 bytes, so a picture that is too large can be refused before memory is allocated for its
 * pixels. Test input comes either from writePng through a temporary file or from a hand-made
 * header with no picture data behind it. Refused reads are expected to leave the output image
 * empty.
 */
#include "platform/core/Image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace platform::core;

namespace {

// writePng takes a path, so the bytes go through a temporary file. The process id in its name
// keeps test processes running side by side from overwriting each other's file.
std::vector<std::uint8_t> pngOf(const Image& image) {
    const auto path = std::filesystem::temp_directory_path() / ("dolvek-image-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(writePng(path.string(), image));
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

// A PNG's first 24 bytes giving w x h.
std::vector<std::uint8_t> header(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Width, then height, highest byte first: 16384 (0x4000) becomes 00 00 40 00.
    for (const std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
    return b;
}

}  // namespace

TEST(ImagePng, HeaderSizeIsReadWithoutDecoding) {
    int w = 0, h = 0;
    ASSERT_TRUE(readPngSize(pngOf(Image(3, 2, 0xFF102030u)), w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    ASSERT_TRUE(readPngSize(header(16384, 16384), w, h));
    EXPECT_EQ(w, 16384);
    EXPECT_FALSE(readPngSize(header(0, 5), w, h));
    // PNG sizes end at 2^31 - 1; this one would turn negative in the int results.
    EXPECT_FALSE(readPngSize(header(0x80000000u, 1), w, h));
    auto cut = header(1, 1);
    // With 23 bytes the last byte of the height is missing.
    cut.pop_back();
    EXPECT_FALSE(readPngSize(cut, w, h));
    auto notPng = header(1, 1);
    // Index 12 is the first letter of the IHDR chunk name, behind the 8-byte signature and the
    // 4-byte chunk length.
    notPng[12] = 'X';
    EXPECT_FALSE(readPngSize(notPng, w, h));
}

TEST(ImagePng, PictureAboveItsBoundIsRefusedBeforeDecoding) {
    const auto bytes = pngOf(Image(3, 2, 0xFF102030u));
    struct Case {
        std::int64_t maxPixels;
        int maxSide;
        bool ok;
    };
    // The 3 x 2 picture has 6 pixels and a longest side of 3. Both bounds are inclusive, and
    // either one alone is enough to refuse it.
    for (const Case c : {Case{6, 3, true}, Case{5, 3, false}, Case{6, 2, false}}) {
        // It starts with one pixel, so finding it empty shows that a refused read clears the
        // former picture.
        Image out(1, 1);
        EXPECT_EQ(readPngBytes(bytes, out, c.maxPixels, c.maxSide), c.ok) << c.maxPixels << " " << c.maxSide;
        EXPECT_EQ(out.empty(), !c.ok);
    }
    // A 16384 x 16384 header over a few bytes: refused by the default budget, nothing allocated.
    auto huge = header(16384, 16384);
    huge.resize(1 << 20, 0);
    Image out;
    EXPECT_FALSE(readPngBytes(huge, out));
    EXPECT_GT(std::int64_t{16384} * 16384, Image::kMaxPixels);
}

TEST(ImagePng, FileReaderChecksTheHeaderToo) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("dolvek-image-f-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(writePng(path.string(), Image(4, 4, 0xFF000000u)));
    Image out;
    EXPECT_TRUE(readPng(path.string(), out, 16, 4));
    // 4 x 4 is 16 pixels, one above this budget. The picture from the read before must be gone
    // afterwards.
    EXPECT_FALSE(readPng(path.string(), out, 15, 4));
    EXPECT_TRUE(out.empty());
    std::filesystem::remove(path);
    EXPECT_FALSE(readPng(path.string(), out));
    // A pipe in its place is no picture, read at once: opening it to read would wait for a writer.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(readPng(path.string(), out));
    std::filesystem::remove(path);
}
