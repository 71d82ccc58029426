/*
 * Decodes PNG files into bitmaps and holds them in a map until the program ends, so a change made
 * to a returned bitmap shows for everyone who asked for that name.
 */
#include "tambrisk/general/AppPictures.h"

#include <map>
#include <stdexcept>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/core/Image.h"

namespace tambrisk::general {

std::shared_ptr<platform::canvas::BitmapData> AppPictures::get(const std::string& name) {
    static std::map<std::string, std::shared_ptr<platform::canvas::BitmapData>> cache;
    const auto path = (platform::system::Paths::dataDir() / "pictures" / (name + ".png")).string();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    platform::core::Image image;
    auto bytes = platform::system::Files::readBytes(path);
    // Throwing happens before anything is stored, so a failed picture is tried again at the next
    // call.
    if (!bytes || !platform::core::readPngBytes(*bytes, image))
        throw std::runtime_error("cannot load pictures/" + name + ".png");
    auto bmp = std::make_shared<platform::canvas::BitmapData>(std::move(image), true);
    cache.emplace(path, bmp);
    return bmp;
}

}  // namespace tambrisk::general
