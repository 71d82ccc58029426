// The prebuilt atlas's description (texture.xml) over a sheet of the shipped size in a data folder
// of its own; every region it gives is drawn in one frame, at one to one, scaled, mirrored and
// translucent, as the composer draws what the game shows.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "platform/system/Paths.h"
#include "platform/core/Image.h"
#include "platform/scene/Image.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Stage.h"
#include "tambrisk/game/TextureRegionList.h"

DOLVEK_FUZZ_TARGET(atlas) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("dolvek-fuzz-atlas-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        platform::core::writePng((d / "texture.png").string(), platform::core::Image(1024, 1024, 0x80336699u));
        return d;
    }();
    platform::system::Paths::setDataDir(dir);
    {
        std::ofstream out(dir / "texture.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tambrisk::game::TextureRegionList list;
    if (!list.loadFromCache()) return 0;
    auto stage = std::make_shared<platform::scene::Stage>(96, 64, 0x000000);
    int at = 0;
    for (const auto& region : list.regions()) {
        (void)list.findRegion(region->name);
        const auto texture = list.textureAtlas->getTexture(region->name);
        if (!texture) continue;
        const double ways[][2] = {{1, 1}, {0.5, 1}, {-1, 1}, {1, 0.5}};
        const auto& [scale, alpha] = ways[at % 4];
        auto picture = std::make_shared<platform::scene::Image>(texture);
        picture->setScaleX(scale);
        picture->setAlpha(alpha);
        picture->setX(at % 96 - 8);
        picture->setY(at % 64 - 8);
        stage->addChild(picture);
        ++at;
    }
    platform::scene::SoftwareRenderer renderer(96, 64);
    renderer.render(*stage);
    return 0;
}
