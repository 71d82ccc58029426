// A packed item text read with its pixels, its materials built as the player shows them.
#include <exception>

#include "FuzzTarget.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/item/ItemBitmap.h"

DOLVEK_FUZZ_TARGET(item_text_pixels) {
    tambrisk::general::IniArray ini;
    ini.loadFrom(dolvek::fuzz::text(data, size));
    const auto* section = ini.findSection("item");
    if (!section) return 0;
    try {
        tambrisk::item::ItemBitmap item;
        if (item.loadFrom(section->keys, false)) (void)item.getMaterial(0, 0);
    } catch (const std::exception&) {
    }
    return 0;
}
