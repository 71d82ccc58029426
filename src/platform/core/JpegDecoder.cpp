#include "platform/core/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform::core {

namespace {

// libjpeg reports faults through error_exit; it jumps back to decodeInto, which holds only
// plain data between setjmp and the jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr) {}  // warnings are not printed

// Fills rows (width x height x 3 bytes, already sized by the caller's check) or returns false.
// A C-style function: nothing with a destructor lives in its frame across the jump.
bool decodeInto(const std::uint8_t* data, std::size_t size, std::size_t maxPixels, int* width, int* height,
                std::vector<std::uint8_t>* rgb) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const std::size_t w = info.image_width, h = info.image_height;
    if (w == 0 || h == 0 || w > static_cast<std::size_t>(Image::kMaxSide) ||
        h > static_cast<std::size_t>(Image::kMaxSide) || w * h > maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width != w || info.output_height != h) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    rgb->resize(w * h * 3);  // allocation failure is not a jpeg fault; it cannot jump
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb->data() + static_cast<std::size_t>(info.output_scanline) * w * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace

bool JpegDecoder::isJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool JpegDecoder::decode(const std::vector<std::uint8_t>& bytes, Image& out, std::size_t maxPixels) {
    out = Image();
    if (!isJpeg(bytes)) return false;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (!decodeInto(bytes.data(), bytes.size(), maxPixels, &w, &h, &rgb)) return false;
    Image picture(w, h);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = 0xFF000000u | (std::uint32_t{rgb[i * 3]} << 16) | (std::uint32_t{rgb[i * 3 + 1]} << 8) |
                            rgb[i * 3 + 2];
    out = std::move(picture);
    return true;
}

}  // namespace platform::core
