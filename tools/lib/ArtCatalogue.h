#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ArtCanvas.h"

namespace art {

// One picture the game ships: where it goes, its size and the painter that draws it.
struct ArtPicture {
    // "art" (atlas regions), "pictures" (pictures embedded in the application) or "icons" (the
    // program's icon, one picture a size, for the window and the desktop)
    std::string folder;
    std::string name;  // file name without ".png": the atlas region name for "art"
    int width = 0;
    int height = 0;
    bool enlarged = false;  // the atlas gives it a one-pixel wrap border (tiled backgrounds)
    std::string purpose;
    std::function<void(ArtCanvas&)> paint;
};

// Every picture, in a fixed order.
std::vector<ArtPicture> artCatalogue();

// The groups the catalogue is made of (one painter file each).
void addFieldPictures(std::vector<ArtPicture>& out);   // panels, breaks, backgrounds, status bar
void addEffectPictures(std::vector<ArtPicture>& out);  // hit marks, great caption, smoke, sparkles
void addShopPictures(std::vector<ArtPicture>& out);    // shop tiles and character portraits
void addScreenPictures(std::vector<ArtPicture>& out);  // title, captions, options, help, banner
void addButtonPictures(std::vector<ArtPicture>& out);  // button faces and their embedded pictures
void addIconPictures(std::vector<ArtPicture>& out);    // the program's icon at the desktop's sizes

// The sizes of the program's icon, in pixels; the window bears the largest.
inline constexpr int kIconSizes[] = {48, 64, 128, 256};

// Paints one picture into a canvas of its size.
void paintPicture(const ArtPicture& picture, ArtCanvas& canvas);

// Writes every picture as root/<folder>/<name>.png plus root/art/manifest.txt and
// root/pictures/manifest.txt. Throws std::runtime_error when a file cannot be written.
void writeArt(const std::string& root);

// Contact sheets for looking at the art as a whole: one PNG per folder, each picture on a grid
// with its name. Returns the files written.
std::vector<std::string> writeContactSheets(const std::string& dir);

}  // namespace art
