/*
 * Runs the digging game as a command: update() moves a step machine from loading through textures
 * and stage building to play, then to one reported result. startGame() builds the stage and starts
 * a black-level fade, whose event moves the step on; from STEP_MAIN the frames go to scrollMap().
 * Ending goes through gameOver() or terminate(), both of which rely on _reported so that the
 * owning list gets its result once. create() must be used for a playable command, since it
 * attaches the display, the item test and the app listeners.
 */
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/app/StateRegistry.h"
#include "platform/canvas/NativeStage.h"
#include "platform/codec/Numbers.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEvent.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskEventTypes.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/puzzle/DolvekPzlDisplay.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/ItemBitmapList.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game::puzzle {

using platform::codec::numberToString;

void ComDolvekPuzzle::registerCommand() {
    CommandList::registerCommandType(
        CommandList::COMMANDTYPE_DOLVEKPZL,
        [](const std::shared_ptr<CommandList>& owner) -> std::shared_ptr<Command> { return create(owner); });
}

std::shared_ptr<ComDolvekPuzzle> ComDolvekPuzzle::create(const std::shared_ptr<CommandList>& owner) {
    auto command = std::make_shared<ComDolvekPuzzle>(owner);
    // The display takes a weak pointer to the command, which exists only once make_shared has
    // returned, so this cannot move into the constructor. The command owns the display, and the
    // weak link back avoids an ownership cycle.
    command->_display = std::make_shared<DolvekPzlDisplay>(command->weakSelf());
    command->setView(command->_display);
    // An absent room and an unknown id both give Missing; NotChara means the item was found but
    // has another icon type.
    command->itemResolver = [](double id) {
        const auto room = GameScreen::roomViewer;
        const auto item = room ? room->itemBmps->findItem(numberToString(id)) : nullptr;
        if (!item) return DolvekPzlChara::ItemKind::Missing;
        return item->iconType == item::ItemBitmap::ICON_TYPE_CHARA ? DolvekPzlChara::ItemKind::Chara
                                                                   : DolvekPzlChara::ItemKind::NotChara;
    };
    // The listeners and state entries below outlive this call and hold the command weakly, so they
    // do not keep it alive; once it is gone the listeners do nothing and the entries read "none".
    std::weak_ptr<ComDolvekPuzzle> self = command;
    if (owner) {
        const auto& events = owner->eventDispatcher();
        command->_activeToken = events->addEventListener(TambriskEventTypes::APPACTIVE, [self](platform::core::Event&) {
            if (auto me = self.lock()) me->onAppActive();
        });
        command->_deactiveToken = events->addEventListener(TambriskEventTypes::APPDEACTIVE,
                                                           [self](platform::core::Event&) {
                                                               if (auto me = self.lock()) me->onAppDeactive();
                                                           });
    }
    // The scripted run's state line.
    auto& registry = platform::app::StateRegistry::main();
    auto value = [self](auto fn) {
        return [self, fn]() -> std::string {
            auto me = self.lock();
            return me ? fn(*me) : std::string("none");
        };
    };
    registry.add("gameScore", value([](ComDolvekPuzzle& me) { return std::to_string(me.score()); }));
    registry.add("depth", value([](ComDolvekPuzzle& me) { return std::to_string(me.meter()); }));
    registry.add("pickaxes", value([](ComDolvekPuzzle& me) { return std::to_string(me.numPickaxe()); }));
    registry.add("mole", value([](ComDolvekPuzzle& me) {
                     if (me.charas().empty()) return std::string("none");
                     const auto& c = *me.charas().front();
                     return std::to_string(c.mapX()) + "," + std::to_string(c.mapY());
                 }));
    return command;
}

void ComDolvekPuzzle::listupItemUrls(general::KeyArray& urls) { listupItemUrls(urls, GameSetting::serverURL); }

void ComDolvekPuzzle::prepare() {
    if (_display) _display->prepare();
    // Makes STEP_INIT skip the black cover until STEP_PREPARETEXTURE has run and set this again.
    prepared = false;
}

void ComDolvekPuzzle::initialize() {
    Command::initialize();
    // The flag keeps a repeated initialize() from subscribing twice. Without a scrBase it stays
    // false, so a later call can still subscribe.
    if (_effectLowEntries || !GameScreen::scrBase) return;
    // The low-effects switch is read where effects are made; the subscription only mirrors the
    // overlay's protocol.
    _effectLowToken = GameScreen::scrBase->addEventListener(TambriskEventTypes::EFFECTLOW,
                                                            [](platform::core::Event&) {});
    _effectLowEntries = true;
}

// Each call handles one step, so a step set here takes effect on the next call. Waiting steps
// leave the value unchanged and are tried again.
void ComDolvekPuzzle::update() {
    switch (Command::step) {
        case STEP_INIT:
            if (_display && _display->loading()) break;
            // A later game: the textures exist; the view stays black until the fade-in.
            if (prepared && GameScreen::scrBase) GameScreen::scrBase->setBlackLevel(1);
            Command::step = STEP_PREPARETEXTURE;
            break;
        case STEP_PREPARETEXTURE:
            if (GameScreen::textureRegions && GameScreen::textureRegions->loading) break;
            if (_display) _display->prepareTextures();
            prepared = true;
            Command::step = STEP_START;
            break;
        case STEP_START: startGame(); break;
        case STEP_STARTCAPTION: Command::step = STEP_MAIN; break;
        case STEP_STARTCAPTION_END:
            GameScreen::setCaption("");
            Command::step = STEP_MAIN;
            break;
        case STEP_MAIN:
        case STEP_BOMB: scrollMap(owner()->curTime); break;
        case STEP_GAMEOVER:
            // The step stays at STEP_GAMEOVER after reporting, so _reported is what stops a second
            // gameOver(), which would raise comIndex again. The result waits until the display's
            // particles are gone.
            if (!_reported && !(_display && _display->particlesAlive())) gameOver();
            break;
        case STEP_TERMINATE:
            if (!_reported && !(_display && _display->particlesAlive())) {
                _reported = true;
                // Unlike gameOver(), leaving passes on no score and does not advance comIndex.
                owner()->lastResult = CommandList::GAMERESULT_TERMINATED;
            }
            break;
        default: break;
    }
    // Runs in every step, because the two ending steps wait for the particles to finish.
    if (_display) _display->updateParticles(GameScreen::curTime);
}

// Runs from STEP_START. The stage must be built before the controls become touchable and before
// the first scrollMap().
void ComDolvekPuzzle::startGame() {
    _reported = false;
    if (_display) _display->prepareControls(false);
    const auto list = owner();
    try {
        prepareStage(false, list->playStatus);
    } catch (const std::exception&) {
        // A record or item that fails: a new game instead (the map is emptied by the build).
        list->playStatus.clear();
        // The record was cleared first so that the second build cannot meet it again. An exception
        // from this build is not caught here and leaves update().
        prepareStage(false);
    }
    if (_display) {
        _display->topUpPools();
        _display->setPauseTouchable(true);
    }
    if (GameScreen::roomViewer) GameScreen::roomViewer->scrollEnabled = false;
    GameScreen::setCaption("");
    if (GameScreen::BGM_ON) playBGM(BGM_GAME);
    // Scrolls once now, since update() calls scrollMap() only from STEP_MAIN on and the field is
    // already visible during the fade.
    scrollMap(1);
    // A resumed game waits behind the pause screen: its board is shown there, not a start fade
    // frozen at black.
    const bool resumed = GameScreen::scrBase && GameScreen::scrBase->paused();
    if (resumed) GameScreen::scrBase->setBlackLevel(0);
    _fadePending = !resumed;
    if (GameScreen::scrBase) {
        changeBlackLevel(0, 1, STEP_STARTCAPTION);
    } else {
        // With no scrBase there is no black level to fade, so the step is set directly.
        Command::step = STEP_STARTCAPTION;
    }
}

// Lets one event through per armed fade. The flag is cleared before the base class handles the
// event, so a further event takes the cancelling path below.
void ComDolvekPuzzle::onBlackLevelChanged(platform::core::Event& event) {
    if (_fadePending) {
        _fadePending = false;
        Command::onBlackLevelChanged(event);
        return;
    }
    // Cancelled by terminate or the rewind: the step they set stands.
    if (auto* e = dynamic_cast<platform::tween::TweenEvent*>(&event); e && e->tween) {
        // The COMPLETE listeners go before the stop, so this tween can no longer report completion
        // and overwrite the step.
        e->tween->removeEventListeners(platform::tween::TweenEvent::COMPLETE);
        e->tween->stop();
    }
}

// Hands the result to the list. A score of 120 gives SUCCESS and moves comIndex on by one; a score
// of 0 gives FAIL, leaves comIndex alone and shows no high-score panel.
void ComDolvekPuzzle::gameOver() {
    _reported = true;
    const auto list = owner();
    list->score = _score;
    stopBGM(BGM_GAME);
    if (_display) _display->setPauseTouchable(false);
    if (_score > 0) {
        // Must come before createHighscore(), which is given the new-best flags and _curCoins.
        updateBestScore();
        if (_display) _display->createHighscore(_newBestScore, _newBestDepth, true, _curCoins);
        list->lastResult = CommandList::GAMERESULT_SUCCESS;
        list->comIndex += 1;
    } else {
        list->lastResult = CommandList::GAMERESULT_FAIL;
    }
}

void ComDolvekPuzzle::terminate() {
    stopBGM(BGM_GAME);
    if (_display) _display->setPauseTouchable(false);
    // Disarms a running fade, so that its event cannot replace STEP_TERMINATE.
    _fadePending = false;
    // Cleared so that STEP_TERMINATE can report its own result, even after a game over was already
    // reported.
    _reported = false;
    Command::step = STEP_TERMINATE;
    // Left by the pause screen's Menu: a resumed game is not offered again.
    onGameEnded();
}

void ComDolvekPuzzle::scrSizeChanged() {
    if (GameScreen::roomViewer) GameScreen::roomViewer->scrollToCenter();
}

void ComDolvekPuzzle::resetScreenScale() {
    const auto stage = GameScreen::nativeStage();
    const auto room = GameScreen::roomViewer;
    if (!stage || !room) return;
    const double bar = GameScreen::scrBase ? GameScreen::scrBase->systemBarHeight() : 0;
    // The smaller ratio wins, so the whole 320 by 430 screen fits below the bar. A 640 by 1000
    // stage with a bar of 40 gives min(2, 960 / 430 = 2.23), so the scale is 2.
    const double scale = std::min(stage->stageWidth() / 320.0, (stage->stageHeight() - bar) / 430.0);
    room->setScaleX(scale);
    room->setScaleY(scale);
}

// Only tests the list's record, leaving it for startGame() to use; false without an owning list.
bool ComDolvekPuzzle::checkPlayStatus() {
    const auto list = ownerList();
    return list && checkPlayStatus(list->playStatus);
}

}  // namespace tambrisk::game::puzzle
