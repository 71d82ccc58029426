/*
 * Holds at most one Back key listener on the native stage, with the stage kept weakly beside its
 * token so that stop can take the listener off again while the stage lives.
 */
#include "tambrisk/game/puzzle/DolvekPzlBackKey.h"

#include "platform/system/InputEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/NativeStage.h"
#include "tambrisk/game/GameScreen.h"

namespace tambrisk::game::puzzle {

void DolvekPzlBackKey::listen(std::function<void()> onBack) {
    stop();
    const auto stage = GameScreen::nativeStage();
    if (!stage) return;
    _stage = stage;
    _token = stage->EventDispatcher::addEventListener(
        platform::canvas::KeyboardEvent::KEY_DOWN, [onBack = std::move(onBack)](platform::core::Event& e) {
            auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
            if (!key || key->keyCode != platform::system::KEY_BACK) return;
            // An empty handler still uses up the key: its default action and later listeners are
            // skipped all the same.
            if (onBack) onBack();
            e.preventDefault();
            e.stopImmediatePropagation();
        });
}

void DolvekPzlBackKey::stop() {
    if (auto stage = _stage.lock()) stage->EventDispatcher::removeEventListener(_token);
    _stage.reset();
    _token = platform::core::NO_LISTENER;
}

}  // namespace tambrisk::game::puzzle
