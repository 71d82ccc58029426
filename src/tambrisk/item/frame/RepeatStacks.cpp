/*
 * Keeps one open section per name as long as entries come in through add, which returns the
 * existing entry on a repeated name.
 */
#include "tambrisk/item/frame/RepeatStacks.h"

#include <algorithm>

namespace tambrisk::item::frame {

std::shared_ptr<RepeatStack> RepeatStacks::find(const std::string& name) const {
    for (const auto& e : items)
        if (e->name == name) return e;
    return nullptr;
}

std::shared_ptr<RepeatStack> RepeatStacks::add(const std::string& name) {
    if (auto e = find(name)) return e;
    auto e = std::make_shared<RepeatStack>();
    e->name = name;
    items.push_back(e);
    return e;
}

// Matches by pointer, not by name; a null or already removed entry changes nothing.
void RepeatStacks::remove(const std::shared_ptr<RepeatStack>& entry) {
    if (!entry) return;
    auto it = std::find(items.begin(), items.end(), entry);
    if (it != items.end()) items.erase(it);
}

}  // namespace tambrisk::item::frame
