// Draws the character items: make_items <assets folder> [<contact sheet folder>]
// Writes <assets>/items/<id>.txt, the poses of every palette as <assets>/art/Item*.png and their
// list <assets>/art/manifest_items.txt, which the atlas packer reads beside manifest.txt.
// Running it twice gives the same bytes.
#include <cstdio>
#include <exception>

#include "ArtCharacters.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <assets folder> [<contact sheet folder>]\n", argv[0]);
        return 2;
    }
    try {
        art::writeCharacters(argv[1]);
        if (argc == 3) std::printf("%s\n", art::writeCharacterSheet(argv[2]).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_items: %s\n", e.what());
        return 1;
    }
    return 0;
}
