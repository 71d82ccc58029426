/*
 * Runs the title scene of the digging game: the title steps first call the base Command's step,
 * then have the display build, show, hide or drop its pieces. beginTitle prepares the controls
 * before the stage and then sets _titleRunning, which lets updateTitle scroll the map until
 * endTitle clears it. The shop, help and more screens are made at first use and kept for later
 * calls.
 */
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"

#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/puzzle/DolvekPzlDisplay.h"
#include "tambrisk/game/puzzle/DolvekPzlHelp.h"
#include "tambrisk/game/puzzle/DolvekPzlMore.h"
#include "tambrisk/game/puzzle/DolvekPzlShop.h"

namespace tambrisk::game::puzzle {

bool ComDolvekPuzzle::beginTitle() {
    Command::beginTitle();
    if (!_display) return false;
    _display->prepareControls(true);
    prepareStage(true);
    scrollMap(1, true);
    _display->createHighscore(true, true, true, 0);
    _display->beginTitle();
    _titleRunning = true;
    return false;
}

bool ComDolvekPuzzle::updateTitle() {
    Command::updateTitle();
    if (_titleRunning) scrollMap(GameScreen::curTime, true);
    return false;
}

bool ComDolvekPuzzle::endTitle() {
    Command::endTitle();
    _titleRunning = false;
    if (_display) _display->deleteHighscore();
    // The stage is cleared while the title's field still stands; the display's endTitle then
    // releases that field.
    clearStage();
    if (_display) _display->endTitle();
    return false;
}

bool ComDolvekPuzzle::showTitle() {
    Command::showTitle();
    if (!_display) return false;
    _display->setCoinText(_coins);
    // A character chosen meanwhile is worn at once.
    for (auto& chara : _charas) {
        if (chara->itemId() != charaItemId || chara->color != charaItemColor) {
            // Both values are set before charaShown, which compares them with those it last
            // loaded.
            chara->color = charaItemColor;
            chara->setItemId(charaItemId, itemResolver);
            _display->charaShown(chara);
        }
    }
    _display->showTitle();
    return false;
}

bool ComDolvekPuzzle::hideTitle(bool all) {
    Command::hideTitle(all);
    if (_display) _display->hideTitle(all);
    return false;
}

void ComDolvekPuzzle::beginShop() {
    if (!_shop) _shop = std::make_shared<DolvekPzlShop>(weakSelf());
    _shop->open();
}

void ComDolvekPuzzle::beginHelp() {
    if (!_help) _help = std::make_shared<DolvekPzlHelp>(weakSelf());
    _help->open();
}

void ComDolvekPuzzle::onMoreClick() {
    if (!_more) _more = std::make_shared<DolvekPzlMore>(weakSelf());
    _more->onMoreClick();
}

std::shared_ptr<platform::scene::TextureAtlas> ComDolvekPuzzle::textureAtlas() const {
    // The display's own atlas comes first; until it has one, the shared region list's atlas
    // serves, or null without a list.
    if (_display && _display->textureAtlas()) return _display->textureAtlas();
    return GameScreen::textureRegions ? GameScreen::textureRegions->textureAtlas : nullptr;
}

}  // namespace tambrisk::game::puzzle
