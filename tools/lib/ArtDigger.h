#pragma once

#include <string>
#include <vector>

#include "ArtCanvas.h"

namespace art {

// The character design sheet: the diggers of the character table share one body (a round mole
// standing upright, facing right, pink snout, big pale digging claws) and differ in fur, size and
// what they wear. The shop portraits are drawn from it, and the character item pictures follow it.
enum class Headgear { HardHat, Beanie, Goggles, Bowler, Hood, Helmet, Tiara, Antenna, Crown };

struct DiggerDesign {
    int id;      // item id of the character table
    int colour;  // colour variant (palette number) of that item
    std::string name;
    Rgb fur;
    Rgb belly;
    Rgb gear;  // main colour of what it wears
    Rgb gearAccent;
    Headgear headgear;
    double size;  // body scale against the standard digger (1)
};

// The twelve rows of the character table, in table order.
const std::vector<DiggerDesign>& diggerDesigns();

// Draws a digger with its feet centred on (cx, feetY); at size 1 and scale 1 it is 48 units tall
// and 40 wide. step 0 to 3 swings the feet for a walk cycle, by stride units at steps 1 and 3;
// dig tilts the claws down.
void paintDigger(ArtCanvas& c, const DiggerDesign& d, double cx, double feetY, double scale, int step = 0,
                 bool dig = false, double stride = 2);

}  // namespace art
