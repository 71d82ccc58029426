#pragma once

#include "ArtCanvas.h"

// Screens put together from the shipped pictures (320 x 430 each), for the contact sheets.
namespace art {

void paintMockGame(ArtCanvas& c);
void paintMockTitle(ArtCanvas& c, bool japanese);
void paintMockShop(ArtCanvas& c);
void paintMockGameOver(ArtCanvas& c);
void paintMockOptions(ArtCanvas& c);

}  // namespace art
