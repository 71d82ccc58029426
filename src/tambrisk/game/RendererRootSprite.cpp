/*
 * Announces the GPU display layer once its root sprite is on the stage. create hooks up two
 * listeners that each remove themselves when first called, so the start runs once per root, even
 * if the sprite is taken off and added again.
 */
#include "tambrisk/game/RendererRootSprite.h"

#include "platform/scene/SceneEvent.h"
#include "tambrisk/game/GameScreen.h"

namespace tambrisk::game {

std::function<void()> RendererRootSprite::onStart = [] {};

std::shared_ptr<RendererRootSprite> RendererRootSprite::create() {
    auto root = std::make_shared<RendererRootSprite>();
    // A plain pointer is enough for listeners the root itself holds; a shared one would keep the
    // root alive through its own listener.
    RendererRootSprite* self = root.get();
    root->_added = root->addEventListener(platform::scene::SceneEvent::ADDED_TO_STAGE,
                                          [self](platform::core::Event&) { self->onAddedToStage(); });
    root->_removed = root->addEventListener(platform::scene::SceneEvent::REMOVED_FROM_STAGE,
                                            [self](platform::core::Event&) {
                                                self->removeEventListener(self->_removed);
                                                self->_removed = platform::core::NO_LISTENER;
                                            });
    return root;
}

void RendererRootSprite::onAddedToStage() {
    removeEventListener(_added);
    _added = platform::core::NO_LISTENER;
    // Published before onStart, so the started code finds the layer's root in place.
    GameScreen::rendererBase = std::static_pointer_cast<RendererRootSprite>(shared_from_this());
    if (onStart) onStart();
}

void RendererRootSprite::dispose() {
    removeEventListener(_added);
    removeEventListener(_removed);
    _added = _removed = platform::core::NO_LISTENER;
    Sprite::dispose();
}

}  // namespace tambrisk::game
