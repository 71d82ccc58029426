// Draws every shipped picture: make_art <assets folder> [<contact sheet folder>]
// Writes <assets>/art/*.png (atlas regions, with manifest.txt) and <assets>/pictures/*.png
// (pictures embedded in the application). The output depends only on this program and the
// installed system fonts: running it twice gives the same bytes.
#include <cstdio>
#include <exception>

#include "ArtCatalogue.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <assets folder> [<contact sheet folder>]\n", argv[0]);
        return 2;
    }
    try {
        art::writeArt(argv[1]);
        if (argc == 3)
            for (const auto& file : art::writeContactSheets(argv[2])) std::printf("%s\n", file.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_art: %s\n", e.what());
        return 1;
    }
    return 0;
}
