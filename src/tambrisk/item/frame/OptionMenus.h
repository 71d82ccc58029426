#pragma once

#include <memory>
#include <vector>

#include "tambrisk/item/frame/OptionMenu.h"

namespace tambrisk::item::frame {

// The choices of a message frame.
class OptionMenus {
public:
    static constexpr int JUMPTYPE_FRAME = 0;
    static constexpr int OPTIONTYPE_TEXT = 0;

    std::vector<std::shared_ptr<OptionMenu>> items;

    [[nodiscard]] int length() const { return static_cast<int>(items.size()); }
    [[nodiscard]] std::shared_ptr<OptionMenu> getItem(int index) const;
    std::shared_ptr<OptionMenu> add(int optionType);
    // False when the block is newer than this reader; nothing but the version is read then.
    bool loadFrom(platform::core::ByteArray& bytes);
    [[nodiscard]] bool equals(const OptionMenus& other) const;
    void assign(const OptionMenus& other);

private:
    static constexpr int CUR_OPTIONVER = 100;
};

}  // namespace tambrisk::item::frame
