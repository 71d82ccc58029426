#pragma once

#include <functional>
#include <memory>

#include "platform/core/EventDispatcher.h"

namespace platform::canvas {
class NativeStage;
}

namespace tambrisk::game::puzzle {

// The platform's Back key for a screen that the digging command lays over the view: while
// listening on the native stage, the Back key calls the screen's handler, loses its default
// action and reaches no further listener; other keys pass untouched.
class DolvekPzlBackKey {
public:
    DolvekPzlBackKey() = default;
    ~DolvekPzlBackKey() { stop(); }
    DolvekPzlBackKey(const DolvekPzlBackKey&) = delete;
    DolvekPzlBackKey& operator=(const DolvekPzlBackKey&) = delete;

    // Replaces an earlier subscription; nothing without a native stage.
    void listen(std::function<void()> onBack);
    void stop();
    [[nodiscard]] bool listening() const { return _token != platform::core::NO_LISTENER; }

private:
    std::weak_ptr<platform::canvas::NativeStage> _stage;
    platform::core::ListenerToken _token = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::game::puzzle
