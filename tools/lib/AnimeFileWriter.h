#pragma once

// Writes standalone flip-animation files ("AnimeFrame" head, versions 100 to 106) and the BMP
// pictures inside them, for fixtures and tools.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "tambrisk/item/frame/ItemFrames.h"

namespace tools {

class AnimeFileWriter {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Frame {
        std::int32_t delay = 10;
        std::int32_t offsetX = 0;
        std::int32_t offsetY = 0;
        std::int32_t flag = 0;
        std::int32_t alpha = 255;
        // Below 0: show the picture of the frame that many places before; else `picture`.
        std::int32_t backReference = 0;
        std::shared_ptr<platform::core::Image> picture;
        int bitsPerPixel = 24;  // 8 or 24 for the colour picture
        bool withAlphaPicture = true;
    };
    struct File {
        int version = 106;
        // Written as the three version characters, so tests can write what readers refuse.
        std::string versionText;
        std::string signature = "AnimeFrame";
        bool autoRepeat = false;
        std::int32_t repeatCount = 0;
        std::int32_t repeatIndex = 0;
        std::vector<Frame> frames;
        std::vector<const tambrisk::item::frame::ItemFrames*> scripts;
    };

    static Bytes write(const File& file);
    // An uncompressed BMP, rows bottom-up; at 8 bits the picture may hold at most 256 colours.
    static Bytes bmp(const platform::core::Image& picture, int bitsPerPixel = 24);
    // The alpha picture: a 24-bit BMP whose red channel is each pixel's alpha.
    static Bytes alphaBmp(const platform::core::Image& picture);
};

}  // namespace tools
