// A PNG picture, as pictures from the data folder and the network are read.
#include <vector>

#include "FuzzTarget.h"
#include "platform/core/Image.h"

DOLVEK_FUZZ_TARGET(png) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    int w = 0, h = 0;
    (void)platform::core::readPngSize(bytes, w, h);
    platform::core::Image image;
    if (platform::core::readPngBytes(bytes, image) && image.pixels.size() != std::size_t(image.width) * image.height)
        __builtin_trap();
    return 0;
}
