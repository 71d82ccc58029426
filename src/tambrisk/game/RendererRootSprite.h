#pragma once

#include <functional>
#include <memory>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Sprite.h"

namespace tambrisk::game {

// The root container of the GPU display layer. When it reaches the GPU stage it publishes itself
// as GameScreen.rendererBase and calls the class-wide onStart.
class RendererRootSprite : public platform::scene::Sprite {
public:
    static std::function<void()> onStart;

    static std::shared_ptr<RendererRootSprite> create();
    void dispose() override;

    RendererRootSprite() = default;

private:
    void onAddedToStage();
    platform::core::ListenerToken _added = platform::core::NO_LISTENER;
    platform::core::ListenerToken _removed = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::game
