/*
 * Shows one help picture with a back button above the game screen and takes it down again. Opening
 * picks the picture by language, builds the sprite tree, attaches it to the base layer and starts
 * listening for the back key. The button and the key both end in the same close, which plays the
 * click sound and then releases everything; destruction releases without the sound.
 */
#include "tambrisk/game/puzzle/DolvekPzlHelp.h"

#include <stdexcept>

#include "platform/canvas/MouseEvent.h"
#include "platform/scene/Texture.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/AppPictures.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game::puzzle {

namespace scene = platform::scene;
using platform::core::Event;

DolvekPzlHelp::DolvekPzlHelp(std::weak_ptr<ComDolvekPuzzle> owner) : _owner(std::move(owner)) {}

DolvekPzlHelp::~DolvekPzlHelp() { release(); }

void DolvekPzlHelp::open() {
    auto game = _owner.lock();
    if (!game || isOpen()) return;
    const bool en = GameScreen::lang == "en";
    // The missing-picture throw comes before any member is assigned, so a failed open leaves
    // nothing to undo.
    std::shared_ptr<scene::Texture> picture;
    bool own = false;
    if (GameScreen::textureRegions) {
        const auto atlas = game->textureAtlas();
        const char* name = en ? TEXNAME_HELP_EN : TEXNAME_HELP;
        picture = atlas ? atlas->getTexture(name) : nullptr;
        if (!picture) throw std::runtime_error(std::string("no texture ") + name);
    } else {
        picture = scene::Texture::fromImage(general::AppPictures::get(en ? help_en_png : help_png)->image());
        // Only a texture built here belongs to the help; an atlas picture is shared with the game,
        // and release() passes this flag on when deleting the board.
        own = true;
    }

    _helpSprite = std::make_shared<scene::Sprite>();
    _helpBoard = std::make_shared<scene::Image>(picture);
    _ownTexture = own;
    _helpSprite->addChild(_helpBoard);
    // Centred across the screen: a 400 wide picture on a 480 wide screen starts at x = 40.
    _helpSprite->setX((GameScreen::scrWidth - _helpBoard->width()) / 2);
    _helpSprite->setY(0);

    // Both callbacks hold a weak pointer, since a strong one kept by the button this object owns
    // would form a cycle. The object must therefore be held by a shared_ptr, or clicks and keys do
    // nothing.
    std::weak_ptr<DolvekPzlHelp> weak = weak_from_this();
    _btnBack = std::make_shared<TambriskButton>(TambriskButtonDisplayState::TAMBTN_STYLE_BACK);
    _btnBack->setX((_helpBoard->width() - _btnBack->width()) / 2);
    _btnBack->setY(BACK_Y);
    _btnBack->addEventListener(platform::canvas::MouseEvent::CLICK, [weak](Event&) {
        if (auto help = weak.lock()) help->onHelpBackClick();
    });
    _helpSprite->addChild(_btnBack);

    if (auto layer = GameScreen::scrBase) {
        layer->addChild(_helpSprite);
        layer->addStayTopControl(_helpSprite);
    }
    _backKey.listen([weak] {
        if (auto help = weak.lock()) help->onHelpKeyDown();
    });
}

void DolvekPzlHelp::onHelpBackClick() { close(); }

void DolvekPzlHelp::onHelpKeyDown() { close(); }

void DolvekPzlHelp::close() {
    if (!isOpen()) return;
    auto game = _owner.lock();
    if (auto list = game ? game->ownerList() : nullptr) list->playSound(list->soundClick, true);
    release();
}

// The sprite marks whether there is anything to release, so the destructor can run this again
// after close().
void DolvekPzlHelp::release() {
    if (!_helpSprite) return;
    if (_btnBack) {
        _btnBack->removeEventListener(platform::canvas::MouseEvent::CLICK, platform::core::NO_LISTENER);
        _btnBack->finalize();
        _btnBack.reset();
    }
    general::CGUtil::deleteRendererObject(_helpBoard, _ownTexture);
    _helpBoard.reset();
    if (auto layer = GameScreen::scrBase) {
        layer->deleteStayTopControl(_helpSprite);
        layer->removeChild(_helpSprite);
    }
    _helpSprite->dispose();
    _helpSprite.reset();
    _backKey.stop();
}

}  // namespace tambrisk::game::puzzle
