/*
 * Runs the options panel, with one row for background music and one for sound effects.
 * onOptionsClick hides the menu and title, darkens the layer and builds the rows, a back button
 * and a back key listener. A touch on a row goes to onOptionToggle, which flips the matching flag
 * in GameScreen and swaps the picture. closeOption is the common exit for button and key and
 * restores the menu, title and brightness. The toggles and their listener tokens sit in two
 * parallel lists indexed by row.
 */
#include "tambrisk/game/CommandList.h"

#include <algorithm>
#include <stdexcept>

#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureAtlas.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/game/Command.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/general/AppPictures.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace scene = platform::scene;
using platform::core::Event;
using Style = TambriskButtonDisplayState;

void CommandList::onOptionsClick(Event& /*e*/) {
    playSound(soundClick, true);
    setMenuButtonVisibles(false);
    if (commandInTitle) {
        commandInTitle->hideTitle(false);
        titleBegan = false;
    }
    auto& base = layer();
    base.setBlackLevel(0.8);
    std::shared_ptr<scene::TextureAtlas> atlas;
    if (auto regions = GameScreen::textureRegions) atlas = regions->textureAtlas;
    // Throws when the atlas or the named picture is absent, so the rows are never built around a
    // null texture.
    auto atlasImage = [&atlas](const char* name) {
        auto texture = atlas ? atlas->getTexture(name) : nullptr;
        if (!texture) throw std::runtime_error(std::string("no atlas picture ") + name);
        return std::make_shared<scene::Image>(texture);
    };
    _sprOption = std::make_shared<scene::Sprite>();
    std::weak_ptr<CommandList> self = weak_from_this();
    // Row 0 is music and row 1 is effects, the same order onOptionToggle relies on. Labels land at
    // y 130 and 190, toggles at 133 and 193.
    for (std::size_t row = 0; row < 2; ++row) {
        auto label = atlasImage(row == 0 ? TEXNAME_OPTION_BGM : TEXNAME_OPTION_SE);
        label->setX(97);
        label->setY(130 + 60.0 * static_cast<double>(row));
        _sprOption->addChild(label);
        const bool on = row == 0 ? GameScreen::BGM_ON : GameScreen::SE_ON;
        auto toggle = atlasImage(on ? TEXNAME_OPTION_ON : TEXNAME_OPTION_OFF);
        toggle->setX(168);
        toggle->setY(133 + 60.0 * static_cast<double>(row));
        _sprOption->addChild(toggle);
        // Captures the row number and not the image, so the image does not own a handler that owns
        // the image. The token is pushed at the same index as its toggle.
        _optionToggleTokens.push_back(toggle->addEventListener(scene::SceneEvent::TOUCH, [self, row](Event& e) {
            if (auto list = self.lock()) list->onOptionToggle(e, row);
        }));
        _optionToggles.push_back(toggle);
    }
    // Called before the panel is measured, so anything the command adds to the sprite counts
    // towards the back button's position.
    if (commandInOption) commandInOption->beginOption(_sprOption);
    base.addChild(_sprOption);
    base.addStayTopControl(_sprOption);
    // Measured after the sprite joins the layer, in the layer's coordinates. With a bottom of 220
    // on a 320 by 480 screen, the button goes to 220 + 32 = 252.
    const double bottom = _sprOption->getBounds(&base).bottom();
    _btnOptionBack = createImageButton(
        Style::TAMBTN_STYLE_BACK, bottom + 0.1 * std::min(GameScreen::scrWidth, GameScreen::scrHeight),
        [self](Event&) {
            if (auto list = self.lock()) list->closeOption();
        },
        nullptr, false, titleBtnScale);
    if (auto stage = GameScreen::nativeStage()) {
        _optionKeyToken = stage->EventDispatcher::addEventListener(
            platform::canvas::KeyboardEvent::KEY_DOWN, [self](Event& e) {
                auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
                auto list = self.lock();
                if (!key || !list || key->keyCode != platform::system::KEY_BACK) return;
                e.preventDefault();
                e.stopImmediatePropagation();
                list->closeOption();
            });
    }
}

void CommandList::onOptionToggle(Event& e, std::size_t row) {
    auto* touch = dynamic_cast<scene::TouchEvent*>(&e);
    // The range check also covers a touch that arrives after closeOption has emptied the list.
    if (!touch || row >= _optionToggles.size()) return;
    const auto toggle = _optionToggles[row];
    // Reacts to the start of a touch alone, so moving or lifting the finger does not flip the flag
    // again.
    if (!touch->getTouch(toggle.get(), scene::TouchPhase::BEGAN)) return;
    bool& flag = row == 0 ? GameScreen::BGM_ON : GameScreen::SE_ON;
    flag = !flag;
    const auto picture = general::AppPictures::get(flag ? "option_on" : "option_off");
    auto old = toggle->texture();
    // The new texture is set before the old one is disposed, so the image never points at a
    // disposed texture. The size is then refreshed because the new picture may differ from the
    // atlas one.
    toggle->setTexture(scene::Texture::fromImage(picture->image()));
    toggle->readjustSize();
    // The built-in pictures belong to the toggle; an atlas region stays with the atlas.
    if (old && !old->isSubTexture()) old->dispose();
}

void CommandList::closeOption() {
    // The back button marks an open panel. A second request, such as the key right after a click,
    // ends here.
    if (!_btnOptionBack) return;
    if (commandInOption) commandInOption->endOption();
    // Tokens are matched to toggles by index, so both lists must be intact here and are cleared
    // together afterwards.
    for (std::size_t i = 0; i < _optionToggles.size(); ++i) {
        _optionToggles[i]->removeEventListener(_optionToggleTokens[i]);
    }
    _optionToggles.clear();
    _optionToggleTokens.clear();
    // Takes child 0 until none is left, which relies on deleteRendererObject detaching the child
    // from its parent. It also covers children added by the option command.
    while (_sprOption->numChildren() > 0) {
        auto child = _sprOption->getChildAt(0);
        // A built-in picture's texture goes with it; an atlas region only loses its view.
        general::CGUtil::deleteRendererObject(child);
    }
    if (auto base = GameScreen::scrBase) {
        base->deleteStayTopControl(_sprOption);
        base->removeChild(_sprOption);
    }
    deleteBigButton(_btnOptionBack);
    _btnOptionBack.reset();
    layer().setBlackLevel(0);
    setMenuButtonVisibles(true);
    // The title returns whenever there is a title command, without the suspended flag that the
    // ranking page uses.
    if (commandInTitle) {
        commandInTitle->showTitle();
        titleBegan = true;
    }
    playSound(soundClick, true);
    if (auto stage = GameScreen::nativeStage()) stage->EventDispatcher::removeEventListener(_optionKeyToken);
    _optionKeyToken = platform::core::NO_LISTENER;
}

}  // namespace tambrisk::game
