// The prebuilt atlas's description (texture.xml) over a small sheet in a data folder of its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "platform/app/Paths.h"
#include "platform/core/Image.h"
#include "tambrisk/game/TextureRegionList.h"

DOLVEK_FUZZ_TARGET(atlas) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("dolvek-fuzz-atlas-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        platform::core::writePng((d / "texture.png").string(), platform::core::Image(64, 64, 0xFF336699u));
        return d;
    }();
    platform::app::Paths::setDataDir(dir);
    {
        std::ofstream out(dir / "texture.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tambrisk::game::TextureRegionList list;
    if (list.loadFromCache())
        for (const auto& region : list.regions()) (void)list.findRegion(region->name);
    return 0;
}
