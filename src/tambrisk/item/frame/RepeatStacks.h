#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tambrisk/item/frame/RepeatStack.h"

namespace tambrisk::item::frame {

// The open repeated sections of one running timeline, by name.
class RepeatStacks {
public:
    std::vector<std::shared_ptr<RepeatStack>> items;

    void clear() { items.clear(); }
    [[nodiscard]] std::shared_ptr<RepeatStack> find(const std::string& name) const;
    std::shared_ptr<RepeatStack> add(const std::string& name);
    void remove(const std::shared_ptr<RepeatStack>& entry);
};

}  // namespace tambrisk::item::frame
