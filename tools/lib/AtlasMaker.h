#pragma once

// Makes the prebuilt texture atlas shipped inside the application: every picture of the art
// folder packed by the framework's own packer, written as the sheet PNG and the region list that
// TextureRegionList::loadFromCache reads.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tambrisk/game/TextureRegionList.h"

namespace tools {

// One line of the art folder's manifest.txt: "name width height enlarged(0/1)".
struct AtlasPicture {
    std::string name;
    int width = 0;
    int height = 0;
    bool enlarged = false;
};

// Lines starting with "#" and blank lines are skipped. Throws std::runtime_error naming the line
// for a malformed line or a repeated name.
std::vector<AtlasPicture> parseAtlasManifest(const std::string& text);
std::vector<AtlasPicture> readAtlasManifest(const std::filesystem::path& file);
// Every manifest of an art folder: manifest.txt, then each manifest_<name>.txt in name order
// (one per tool that writes pictures there). A name listed in two of them throws too.
std::vector<AtlasPicture> readAtlasManifests(const std::filesystem::path& artDir);

// The manifest's pictures in packing order: taller first, then wider, then by name, so that the
// rows fill well and the layout depends on nothing else.
std::vector<AtlasPicture> packingOrder(std::vector<AtlasPicture> pictures);

// Packs artDir/<name>.png for every entry of the folder's manifests. Every PNG of the folder must be listed and
// every entry must have its PNG of the listed size. Throws std::runtime_error otherwise, and when
// the pictures do not fit on the largest sheet.
std::shared_ptr<tambrisk::game::TextureRegionList> packAtlas(const std::filesystem::path& artDir);

// The region list: XML declaration, then <data> with version, size, count and one region per
// element in the table's order, attribute values in single quotes.
std::string atlasListText(const tambrisk::game::TextureRegionList& list);

// Writes outDir/texture.png and outDir/texture.xml, each through a temporary file renamed into place.
void writeAtlas(const tambrisk::game::TextureRegionList& list, const std::filesystem::path& outDir);

}  // namespace tools
