#pragma once

#include <memory>
#include <string>

#include "platform/canvas/BitmapData.h"

namespace tambrisk::general {

// The pictures that come with the application (folder "pictures" of the data directory), by name
// without the ".png" ending; each is read once per data directory and shared afterwards.
class AppPictures {
public:
    // Throws "cannot load pictures/" + name + ".png" when it is missing or unreadable.
    static std::shared_ptr<platform::canvas::BitmapData> get(const std::string& name);
};

}  // namespace tambrisk::general
