#pragma once

#include <string>

namespace platform::canvas {

// Font names of the game's texts ("Verdana", "_arial", "_ゴシック", "_sans", "sans", ...) to the
// installed families, as a fontconfig family list; Japanese always falls back to IPA Gothic.
class FontMapper {
public:
    static std::string families(const std::string& face);
};

}  // namespace platform::canvas
