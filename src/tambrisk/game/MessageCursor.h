#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace platform::canvas {
class TextField;
}
namespace platform::core {
class Timer;
}
namespace platform::scene {
class DisplayObjectContainer;
class Sprite;
}  // namespace platform::scene

namespace tambrisk::game {

class GameSound;

// What the message box and the speech balloon share: the blinking page cursor they keep in
// their parent, the tap on the overlay layer that turns their pages, the click it plays, and the
// splitting of a text into pages.
class MessageCursor {
public:
    static constexpr double BLINK_MS = 500;

    MessageCursor() = default;
    ~MessageCursor();
    MessageCursor(const MessageCursor&) = delete;
    MessageCursor& operator=(const MessageCursor&) = delete;

    // "<page><br>" counts as "<page>"; always one page at least.
    [[nodiscard]] static std::vector<std::string> splitPages(const std::string& text);
    // The hidden off-screen field pages are laid out in: the game's face at 14 units, leading 6,
    // sized from the left, several lines, word-wrapped at the width, no pointer input.
    [[nodiscard]] static std::shared_ptr<platform::canvas::TextField> createPageField(std::uint32_t color,
                                                                                      double width);

    // The hidden, untouchable cursor, added to the parent; and the click sound from the cache.
    // Each is made once.
    void create(const std::shared_ptr<platform::scene::DisplayObjectContainer>& parent);
    void takeClickSound();
    [[nodiscard]] bool created() const { return static_cast<bool>(_cursor); }
    [[nodiscard]] const std::shared_ptr<platform::scene::Sprite>& cursor() const { return _cursor; }
    [[nodiscard]] double width() const;
    [[nodiscard]] double height() const;
    void setX(double x);
    void setY(double y);
    void setVisible(bool visible);

    // Makes the 500 ms blink timer when there is none and starts it when it is not running.
    void startBlink();
    void stopBlink();
    [[nodiscard]] bool blinking() const;

    // Switches the overlay layer's touch catcher on and hears its taps: onTap runs for every
    // ended touch that lands on the layer.
    void attachTap(std::function<void()> onTap);
    // Stops hearing taps; the catcher stays as it is.
    void detachTap();
    // After the last page: the blink stops, the tap is detached and the catcher switched off.
    void endTaps();
    [[nodiscard]] bool tapAttached() const { return _tapToken != platform::core::NO_LISTENER; }
    // Once from its start at the game's volume, while effects are switched on.
    void playClick();

    // Cursor off its parent with its picture released, timer stopped, tap detached, click sound
    // handed back.
    void finalize();

private:
    std::shared_ptr<platform::scene::Sprite> _cursor;
    std::shared_ptr<platform::core::Timer> _blink;
    std::shared_ptr<GameSound> _click;
    platform::core::ListenerToken _tapToken = platform::core::NO_LISTENER;
    std::weak_ptr<platform::core::EventDispatcher> _tapSource;
};

}  // namespace tambrisk::game
