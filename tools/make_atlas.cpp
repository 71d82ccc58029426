// Packs the atlas pictures into the prebuilt texture atlas: make_atlas <art folder> <assets folder>
// Reads <art folder>/manifest.txt and its PNGs, writes <assets folder>/texture.png and texture.xml.
// The same pictures give the same bytes.
#include <cstdio>
#include <exception>

#include "AtlasMaker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <art folder> <assets folder>\n", argv[0]);
        return 2;
    }
    try {
        const auto list = tools::packAtlas(argv[1]);
        tools::writeAtlas(*list, argv[2]);
        std::printf("%zu regions on a %d x %d sheet\n", list->regions().size(), list->curSize(), list->curSize());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_atlas: %s\n", e.what());
        return 1;
    }
    return 0;
}
