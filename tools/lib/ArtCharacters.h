#pragma once

// The character items the game ships: one item per item id of the character table, drawn from
// the design sheet (ArtDigger.h). Each item is an 8-bit indexed picture whose palettes are its
// colour variants; its materials are the poses below, all on one canvas with the feet at the
// anchor. Besides the item texts the atlas gets every pose in every palette at full canvas size
// ("Item<id>_<palette>_<material>_0"), since the game reads the items without their pixels.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ArtDigger.h"
#include "ItemWriter.h"
#include "platform/core/Image.h"
#include "tambrisk/item/DIB.h"
#include "tambrisk/item/RGBQuads.h"

namespace art {

// The materials of every character item, in material order.
enum CharacterPose { kPoseStand = 0, kPoseStrideFront, kPoseStrideBack, kPoseDig, kPoseCount };

inline constexpr int kCharacterWidth = 44;
inline constexpr int kCharacterHeight = 46;
inline constexpr int kCharacterAnchorX = 22;  // the mole's centre line
inline constexpr int kCharacterAnchorY = 44;  // its feet
// Against the design sheet's 48-unit digger: the standard mole stands about one cell (32) tall.
inline constexpr double kCharacterScale = 0.7;
// Frame times of the walk cycle and of the dig in the action state, in milliseconds.
inline constexpr int kWalkDelayMs = 130;
inline constexpr int kDigDelayMs = 180;

struct CharacterItem {
    int id = 0;
    std::vector<DiggerDesign> colours;  // palette p is drawn as colours[p]
};

// The nine items, in the order the character table first names their ids.
std::vector<CharacterItem> characterItems();

// The indexed pictures of one item: one canvas-sized bank picture per pose (index 255 is
// transparent; the reader's fixed entries 128 and 129 are never used) and one palette per colour.
struct CharacterPictures {
    std::vector<tambrisk::item::RGBQuads> palettes;
    std::vector<tambrisk::item::DIB> poses;
};
CharacterPictures drawCharacter(const CharacterItem& item);

// The item text of a character, ready for assets/items/<id>.txt.
std::string characterItemText(const CharacterItem& item);

// The atlas region name of a pose in a palette, as the game's texture names form it.
std::string characterRegionName(int id, int palette, int material);

// The full-canvas picture of every (palette, material) of an item text, built by the game's own
// reader with pixels; throws std::runtime_error when the text does not read.
struct CharacterRegion {
    std::string name;
    std::shared_ptr<platform::core::Image> picture;
};
std::vector<CharacterRegion> characterRegions(int id, const std::string& itemText);

// Name of the manifest that lists the character regions beside the art tool's own manifest.txt.
inline constexpr const char* kCharacterManifest = "manifest_items.txt";

// Writes root/items/<id>.txt for every character, root/art/Item*.png and
// root/art/manifest_items.txt. Throws std::runtime_error when a file cannot be written.
void writeCharacters(const std::filesystem::path& root);

// A contact sheet of every character in every palette and pose, at 1x and 3x; returns the file.
std::string writeCharacterSheet(const std::filesystem::path& dir);

}  // namespace art
