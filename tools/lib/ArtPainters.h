#pragma once

#include <string>

#include "ArtCanvas.h"

// Painters that several picture groups share.
namespace art {

void paintPanel(ArtCanvas& c, int colour, double ox, double oy);
void paintPickaxe(ArtCanvas& c, double ox, double oy, double scale);
void paintPixelWord(ArtCanvas& c, const std::string& text, int x, int y, const Rgb& top, const Rgb& bottom);
void paintCoin(ArtCanvas& c, double cx, double cy, double r);
// A framed plate in the game's button look; pressed plates sit lower and darker.
void paintPlate(ArtCanvas& c, double x, double y, double w, double h, bool pressed, const Rgb& face);
// Text styles of the look.
TextStyle titleStyle(double size);
TextStyle labelStyle(double size);
TextStyle bodyStyle(double size, bool japanese);

}  // namespace art
