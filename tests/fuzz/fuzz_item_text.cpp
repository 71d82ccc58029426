// A packed item text read as the room view reads it at start-up: pixels skipped.
#include <exception>

#include "FuzzTarget.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/item/ItemBitmap.h"

DOLVEK_FUZZ_TARGET(item_text) {
    tambrisk::general::IniArray ini;
    ini.loadFrom(dolvek::fuzz::text(data, size));
    const auto* section = ini.findSection("item");
    if (!section) return 0;
    try {
        tambrisk::item::ItemBitmap item;
        item.loadFrom(section->keys, true);
    } catch (const std::exception&) {
        // refused: the outcome every bad text may have
    }
    return 0;
}
