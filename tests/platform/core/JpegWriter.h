/*
 * Encodes a picture to JPEG in memory through libjpeg, row by row, so tests can make their input
 * without stored files.
 */
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/core/Image.h"

// A JPEG file of the picture (its alpha dropped), for tests that need one.
inline std::vector<std::uint8_t> encodeJpeg(const platform::core::Image& image, int quality = 100) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The handler must be set before jpeg_create_compress, which may already report through it.
    // The standard one ends the process on a fatal error, so no call here returns a failure to
    // check.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and regrows this buffer itself; out and size are final only after
    // jpeg_finish_compress, and the caller has to free the buffer.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(image.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.at(x, y);
            // The cast keeps the low 8 bits after each shift: 0xFF2040E0 gives 20, 40, E0.
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}
