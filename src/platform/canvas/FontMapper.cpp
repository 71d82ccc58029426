/*
 * Turns a requested font name into a comma-separated family list with fallbacks. The name is
 * lowercased and looked up in a fixed table; a name not found there is passed on with its own
 * spelling.
 */
#include "platform/canvas/FontMapper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform::canvas {

namespace {
constexpr const char* kJapanese = "IPAGothic";
}  // namespace

std::string FontMapper::families(const std::string& face) {
    std::string key;
    // The cast matters because std::tolower is undefined for negative char values, which UTF-8
    // bytes can be.
    for (char c : face) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::array<std::pair<const char*, const char*>, 20> table = {{
        {"", "Liberation Sans"},
        {"_sans", "Liberation Sans"},
        {"sans", "Liberation Sans"},
        {"sans-serif", "Liberation Sans"},
        {"_arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"arialmt", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"verdana", "DejaVu Sans"},
        {"_serif", "Liberation Serif"},
        {"serif", "Liberation Serif"},
        {"times new roman", "Liberation Serif"},
        {"_typewriter", "Liberation Mono"},
        {"courier new", "Liberation Mono"},
        {"_ゴシック", kJapanese},
        {"_等幅", kJapanese},
        {"_明朝", kJapanese},
        {"ｍｓ ゴシック", kJapanese},
        {"ms gothic", kJapanese},
        {"ｍｓ ｐゴシック", kJapanese},
    }};
    // "Arial" gives "Liberation Sans,IPAGothic", while "MS Gothic" gives "IPAGothic,Liberation
    // Sans".
    for (const auto& [name, family] : table)
        if (key == name)
            return family == std::string(kJapanese) ? std::string(kJapanese) + ",Liberation Sans"
                                                    : std::string(family) + "," + kJapanese;
    // Any other name is asked of fontconfig as it stands, with our faces behind it.
    std::string clean;
    // Separators are dropped so that the name stays one entry: "Foo,Bar" becomes
    // "FooBar,Liberation Sans,IPAGothic".
    for (char c : face)
        if (c != ',' && c != ';') clean += c;
    return clean + ",Liberation Sans," + kJapanese;
}

}  // namespace platform::canvas
