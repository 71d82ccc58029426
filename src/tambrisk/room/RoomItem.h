#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tambrisk/anime/AnimeBitmap.h"

namespace platform::tween {
class Tween;
}
namespace platform::core {
class Event;
}

namespace tambrisk::room {

// An item placed in the room view: a player that also carries the item's number and texts, its
// place in the room's lists, whether a click may pick it, and a blinking selection outline. Its
// action state plays for a limited time and falls back to its rest state.
class RoomItem : public anime::AnimeBitmap {
public:
    std::string author;
    double id = 0;
    std::string itemName;
    std::string itemNote;
    std::string authorName;
    std::string authorScreenName;
    std::int32_t posId = 0;
    bool clickable = false;
    std::int32_t childIndex = 0;
    std::string idName;
    bool gameMouseEnabled = true;
    std::string parentName;
    std::int32_t price = 0;

    void finalize() override;
    void loadFrom(const std::shared_ptr<item::ItemBitmap>& item) override;
    virtual void onMouseOver(platform::core::Event& /*e*/) {}
    virtual void onMouseOut(platform::core::Event& /*e*/) {}
    [[nodiscard]] virtual bool showSelectedFrame() const { return static_cast<bool>(_selection); }
    virtual void setShowSelectedFrame(bool v);

    [[nodiscard]] const std::shared_ptr<platform::scene::Sprite>& selectionLayer() const { return _selection; }

    static constexpr std::uint32_t kSelectionDark = 0x037ABD;
    static constexpr std::uint32_t kSelectionLight = 0xBAE5FE;

protected:
    void onPlayFinished() override;

private:
    std::shared_ptr<platform::scene::Sprite> _selection;
    std::shared_ptr<platform::tween::Tween> _blink;
};

}  // namespace tambrisk::room
