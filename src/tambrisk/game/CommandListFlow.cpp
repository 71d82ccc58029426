/*
 * Runs the game as a step machine: each update call executes the handler of the current step, and
 * that handler picks the step for a later call. Fades go through changeBlackLevel, which parks the
 * machine in STEP_NONE until the tween ends. The title, the countdown before play, the command
 * sequence and the game-over screen are such steps, while button and key handlers move between
 * them by setting the step or starting a fade. The member time is a countdown shared by the start
 * delay and the recommendation delay, so a step has to set it before a counting step relies on it.
 */
#include "tambrisk/game/CommandList.h"

#include <algorithm>
#include <stdexcept>

#include "platform/system/InputEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/core/ErrorBarrier.h"
#include "platform/tween/TweenEvent.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/Command.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/ItemBoard.h"
#include "tambrisk/game/RecommendLoader.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game {

namespace tween = platform::tween;
using platform::canvas::MouseEvent;
using platform::core::Event;
using Style = TambriskButtonDisplayState;

namespace {

// Turns a null room viewer into an exception instead of a null dereference.
room::RoomViewer& roomView() {
    if (!GameScreen::roomViewer) throw std::runtime_error("no room view");
    return *GameScreen::roomViewer;
}

const tween::Property<ScrBase>& blackProp() {
    static const tween::Property<ScrBase> p(&ScrBase::blackLevel, &ScrBase::setBlackLevel);
    return p;
}

constexpr std::uint32_t KEY_SPACE = 32;

}  // namespace

// Fades the overlay to toLevel and enters next afterwards. When the level already matches, no
// tween is made and next is set at once. Otherwise STEP_NONE keeps update from running the calling
// step again on the next frame, which would start a second fade. nextStep holds a single target,
// read when a tween completes, so fades must not overlap.
void CommandList::changeBlackLevel(double toLevel, double seconds, int next) {
    auto base = GameScreen::scrBase;
    if (!base) throw std::runtime_error("no overlay layer");
    if (base->blackLevel() == toLevel) {
        step = next;
        return;
    }
    nextStep = next;
    step = STEP_NONE;
    auto t = tween::TweenManager::main().create(tween::to(base, blackProp(), toLevel, seconds));
    // The callback holds the list weakly, so a running fade neither keeps the list alive nor
    // touches it after its destruction.
    std::weak_ptr<CommandList> self = weak_from_this();
    t->addEventListener(tween::TweenEvent::COMPLETE, [self](Event& e) {
        auto* done = dynamic_cast<tween::TweenEvent*>(&e);
        if (done && done->tween) done->tween->removeEventListeners(tween::TweenEvent::COMPLETE);
        if (auto list = self.lock()) list->step = list->nextStep;
    });
    t->play();
}

// One case runs per call, so a step set by a handler is first acted on in the next call. STEP_NONE
// falls to the default case, yet the item board and the title command below are still updated.
void CommandList::update(int frameTime) {
    curTime = frameTime;
    switch (step) {
        case STEP_PREPARE: stepPrepare(); break;
        case STEP_INIT: stepInit(); break;
        case STEP_FADEIN: changeBlackLevel(0, 0.3, STEP_SHOWSTARTBTN); break;
        case STEP_SHOWSTARTBTN: stepShowStartButtons(); break;
        case STEP_CHANGELANG:
            clearTitleInterface();
            changeBlackLevel(1, 1, STEP_CHANGELANG2);
            break;
        case STEP_CHANGELANG2: stepSwitchLanguage(); break;
        case STEP_WAITSTART:
            clearTitleInterface();
            changeBlackLevel(1, 0.3, STEP_WAITSTART2);
            break;
        case STEP_WAITSTART2: stepEnterGame(); break;
        case STEP_START:
            // Counts down by the frame time. With time 1500 and frames of 16, 93 calls leave 12
            // and the 94th gives -4, which enters STEP_MAIN. A time of 0 passes on the first call.
            time -= curTime;
            if (time <= 0) step = STEP_MAIN;
            break;
        case STEP_MAIN: stepMain(); break;
        case STEP_GAMEOVER: stepGameOver(); break;
        case STEP_GAMEOVER2: stepGameOverButtons(); break;
        case STEP_GAMEOVER3: stepGameOverRecommend(); break;
        case STEP_REPLAY: stepReplayOrMenu(true); break;
        case STEP_MENU: stepReplayOrMenu(false); break;
        default: break;
    }
    if (itemBoard) itemBoard->update();
    if (titleBegan && commandInTitle) commandInTitle->updateTitle();
}

void CommandList::stepPrepare() {
    if (!_prepared) {
        bool waiting = false;
        // The loop works on a copy because a command's update may change items.
        const auto commands = items;
        for (const auto& command : commands) {
            if (command->prepared) continue;
            waiting = true;
            command->update();
        }
        // Moves on only in a pass that finds each command already prepared. If all commands finish
        // in the first pass, that pass still counts as waiting, the second sets STEP_INIT and the
        // third runs stepInit.
        if (!waiting) {
            _prepared = true;
            step = STEP_INIT;
        }
    } else {
        step = STEP_INIT;
    }
}

// Chooses how the game is entered, first match wins: a seed of four or more values skips the title
// but still goes through stepEnterGame; an empty title, or a saved status its command accepts,
// goes straight to the countdown; anything else shows the title. The empty and "none" tests come
// first, so checkPlayStatus is called only for a status worth checking.
void CommandList::stepInit() {
    if (gameSetting.randSeed.size() >= 4) {
        step = STEP_WAITSTART2;
    } else if (gameSetting.title.empty()) {
        step = STEP_START;
    } else if (!playStatus.empty() && playStatus != "none" && commandInStatus && commandInStatus->checkPlayStatus()) {
        step = STEP_START;
    } else {
        // Full black first, so that STEP_FADEIN has something to fade from; at level 0 it would
        // skip the fade.
        layer().setBlackLevel(1);
        // The mask keeps the low 24 bits, so 0xFFFFFFFF becomes 16777215 and can't collide with
        // the -1 that stepEnterGame passes.
        layer().setBgColor(static_cast<int>(gameSetting.titleBGColor & 0xFFFFFFu));
        if (commandInTitle) {
            commandInTitle->beginTitle();
            titleBegan = true;
        }
        step = STEP_FADEIN;
    }
}

void CommandList::stepShowStartButtons() {
    if (startWithKey) {
        auto stage = GameScreen::nativeStage();
        // The token guard prevents a second listener when this step runs again, for example after
        // a language change.
        if (stage && _startKeyToken == platform::core::NO_LISTENER) {
            std::weak_ptr<CommandList> self = weak_from_this();
            _startKeyToken = stage->EventDispatcher::addEventListener(
                platform::canvas::KeyboardEvent::KEY_DOWN, [self](Event& e) {
                    auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
                    auto list = self.lock();
                    if (!list || !key || key->keyCode != KEY_SPACE) return;
                    // The listener goes before the game starts, so another press of the key can't
                    // restart the fade.
                    list->stopStartKey();
                    list->startGame();
                });
        }
    } else {
        // The title buttons are created at y 0 and get their places only below, from the command
        // that claims the layout or, without one, from the list itself.
        btnStart = createImageButton(Style::TAMBTN_STYLE_START, 0, bound(&CommandList::onStartClick), nullptr, true,
                                     titleBtnScale);
        btnOptions = createImageButton(Style::TAMBTN_STYLE_OPTIONS, 0, bound(&CommandList::onOptionsClick), nullptr,
                                       true, titleBtnScale);
        btnShop = createImageButton(Style::TAMBTN_STYLE_SHOP, 0, bound(&CommandList::onShopClick), nullptr, true,
                                    titleBtnScale);
        // Without the online ranking there is no ranking page to open.
        if (!GameSetting::serverURL.empty())
            btnHiscore = createImageButton(Style::TAMBTN_STYLE_HIGHSCORES, 0, bound(&CommandList::onHiscoreClick),
                                           nullptr, true, titleBtnScale);
        btnHelp = createImageButton(Style::TAMBTN_STYLE_HELP, 0, bound(&CommandList::onHelpClick), nullptr, true,
                                    titleBtnScale);
        if (commandInTitleButtonPos) {
            commandInTitleButtonPos->resetTitleButtonPos();
        } else {
            resetTitleButtonPos();
        }
    }
    if (!gameSetting.titleFileEn.empty()) buildLanguageButton();
    // Nothing more happens in the flow until a button or the key sets a step.
    step = STEP_NONE;
}

// Runs while the screen is black. The old title is released first, then the language toggles
// between "" and "en", and STEP_INIT builds the title anew; any language other than "en" switches
// to "en".
void CommandList::stepSwitchLanguage() {
    finalTitle();
    if (GameScreen::lang == "en") {
        GameScreen::lang = "";
        GameScreen::fontFace = "_ゴシック";
    } else {
        GameScreen::lang = "en";
        GameScreen::fontFace = "_arial";
    }
    layer().resetSystemBar();
    step = STEP_INIT;
}

void CommandList::centerViewAndStartMusic() {
    roomView().scrollToCenter();
    // The music gets a moment to begin before the game does.
    if (!notStartBGM) {
        GameScreen::playBGM(gameSetting.BGM);
        time = 1500;
    } else {
        time = 0;
    }
}

// Reached under a black overlay from the start fade, or directly from stepInit with a given seed.
// The countdown must be set before STEP_START reads it.
void CommandList::stepEnterGame() {
    finalTitle();
    layer().setBgColor(-1);
    centerViewAndStartMusic();
    step = STEP_START;
}

void CommandList::stepGameOver() {
    // Both accessors ignore the list and use GameScreen's volume; the list serves only as the
    // tween's target.
    static const tween::Property<CommandList> fadeVolume(
        [](const CommandList&) { return GameScreen::BGMFadeVolume(); },
        [](CommandList&, double v) { GameScreen::setBGMFadeVolume(v); });
    tween::TweenManager::main().start(tween::to(weak_from_this(), fadeVolume, 0, 0.3));
    // This changes the step, so the caption and the banner below are set once per game over and
    // not on each frame.
    changeBlackLevel(0.7, 0.3, STEP_GAMEOVER2);
    GameScreen::captionFormat(0);
    GameScreen::setCaption(gameSetting.captionMiss);
    createIconBanner();
}

void CommandList::stepGameOverButtons() {
    if (soundMiss) playSound(soundMiss, false);
    if (RECOMMEND_ENABLED) {
        time = 2000;
        step = STEP_GAMEOVER3;
    } else {
        // With RECOMMEND_ENABLED false, this branch is the one taken and the flow then waits for
        // Replay or Menu.
        createReplayButton(UNTIL_REPLAY_TIME);
        step = STEP_NONE;
    }
}

void CommandList::stepGameOverRecommend() {
    time -= curTime;
    if (time <= 0) {
        GameScreen::setCaption("");
        showRecommend();
        step = STEP_NONE;
    }
}

// Runs one frame of the command sequence. An index outside the list, such as the -1 left by
// stopSequence, does nothing. Commands in _callAfterFinishings are updated before the current one,
// and exceptions from any of them end the sequence rather than leaving update.
void CommandList::stepMain() {
    _gameStarted = true;
    if (comIndex < 0 || comIndex >= length()) return;
    try {
        const int index = comIndex;
        const auto current = items[static_cast<std::size_t>(index)];
        // A copy, as an update may change the list; its buffer is kept between frames.
        auto callers = std::move(_updatingCallers);
        callers.assign(_callAfterFinishings.begin(), _callAfterFinishings.end());
        for (const auto& command : callers) {
            // The current command may be in this list too; skipping it here avoids two updates in
            // one frame.
            if (command != current) command->update();
        }
        callers.clear();
        _updatingCallers = std::move(callers);
        current->update();
        // True only when the current command did not move comIndex.
        commandUpdated = comIndex == index;
        // A command is enlisted when comIndex arrives at it, and once at most. If the index goes
        // from 2 to 3 and item 3 asks for it, item 3 runs as the current command first and keeps
        // being updated after the index reaches 4.
        if (comIndex != index && comIndex >= 0 && comIndex < length()) {
            const auto& next = items[static_cast<std::size_t>(comIndex)];
            if (next->callAfterFinishing() && std::find(_callAfterFinishings.begin(), _callAfterFinishings.end(),
                                                        next) == _callAfterFinishings.end()) {
                _callAfterFinishings.push_back(next);
            }
        }
        // Checked after the update, so a result set during this frame takes effect now.
        // GAMERESULT_SUCCESS leaves the step at STEP_MAIN.
        if (lastResult == GAMERESULT_FAIL) {
            step = STEP_GAMEOVER;
        } else if (lastResult == GAMERESULT_TERMINATED) {
            step = STEP_MENU;
        }
    } catch (const std::exception& e) {
        stopSequence(e.what());
    } catch (...) {
        stopSequence("unknown error");
    }
}

void CommandList::stopSequence(const std::string& what) {
    // A failing command ends the sequence; only a rewind runs commands again.
    comIndex = -1;
    _sequenceStopped = true;
    platform::core::ErrorBarrier::report("the running command", what, true);
    // The player is not left on a frozen game: the game-over buttons lead out of it.
    platform::core::ErrorBarrier::run("the game-over buttons", [this] { createReplayButton(UNTIL_REPLAY_TIME); });
}

// Clears the finished game before a new run. The pressed button, which leaveGameOver only hid, is
// deleted here. Resetting _btnReplay matters: createReplayButton returns early while it is set, so
// the next game over would show no buttons.
void CommandList::stepReplayOrMenu(bool replay) {
    listenGameOverKey(false);
    deleteBigButton(_btnReplay);
    _btnReplay.reset();
    deleteBigButton(btnHiscore);
    btnHiscore.reset();
    deleteBigButton(btnMenu);
    btnMenu.reset();
    deleteItemBoard();
    if (GameScreen::baloon) GameScreen::deleteBaloon();
    if (GameScreen::mesBox) GameScreen::deleteMesBox();
    rewind();
    roomView().resetItems();
    if (soundMiss) soundMiss->stopEx();
    centerViewAndStartMusic();
    if (replay) step = STEP_START;
}

// Does nothing while the buttons exist, so it may be called again. With a ranking the buttons
// stand at 80, 130 and 180; without one, Menu moves up to 130.
void CommandList::createReplayButton(double /*ignored*/) {
    if (_btnReplay) return;
    _btnReplay = createImageButton(Style::TAMBTN_STYLE_REPLAY, 80, bound(&CommandList::onReplayClick));
    // Without the online ranking there is no ranking page: Menu takes the ranking button's place.
    const bool ranking = !GameSetting::serverURL.empty();
    if (ranking)
        btnHiscore = createImageButton(Style::TAMBTN_STYLE_HIGHSCORES, 130, bound(&CommandList::onHiscoreClick));
    btnMenu = createImageButton(Style::TAMBTN_STYLE_MENU, ranking ? 180 : 130, bound(&CommandList::onMenuClick));
    listenGameOverKey(true);
}

// Can be called repeatedly in either direction: a held token blocks a second listener, and
// switching off clears the token even when the stage is gone.
void CommandList::listenGameOverKey(bool on) {
    const auto stage = GameScreen::nativeStage();
    if (!on || !stage) {
        if (stage) stage->EventDispatcher::removeEventListener(_gameOverKeyToken);
        _gameOverKeyToken = platform::core::NO_LISTENER;
        return;
    }
    if (_gameOverKeyToken != platform::core::NO_LISTENER) return;
    std::weak_ptr<CommandList> self = weak_from_this();
    // Below the screens that open over the buttons (the ranking page, a dialog): they hear it first.
    _gameOverKeyToken = stage->EventDispatcher::addEventListener(
        platform::canvas::KeyboardEvent::KEY_DOWN,
        [self](Event& e) {
            auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
            auto list = self.lock();
            // A key press that an earlier listener has already handled is left alone.
            if (!list || !key || key->keyCode != platform::system::KEY_BACK || e.isDefaultPrevented()) return;
            // The game-over screen is no place to leave the program from: the key is Menu.
            e.preventDefault();
            e.stopImmediatePropagation();
            if (list->btnMenu && list->btnMenu->visible()) list->onMenuClick(e);
        },
        -1);
}

// Shared exit for both buttons. The key listener goes first, so Back can't trigger a second exit
// during the fade. From the usual game-over level of 0.7 the overlay darkens to 1, and only then
// does stepReplayOrMenu run; after a stopped sequence this fade also takes the flow out of
// STEP_MAIN.
void CommandList::leaveGameOver(bool replay) {
    listenGameOverKey(false);
    playSound(soundClick, true);
    sendPlaying();
    auto& pressed = replay ? _btnReplay : btnMenu;
    if (pressed) {
        pressed->removeEventListener(MouseEvent::CLICK, platform::core::NO_LISTENER);
        pressed->setVisible(false);
    }
    changeBlackLevel(1, 1, replay ? STEP_REPLAY : STEP_MENU);
    GameScreen::setCaption("");
    deleteTambrisknet();
    // A reference to the member itself, so the reset below empties the list's own pointer.
    auto& other = replay ? btnMenu : _btnReplay;
    deleteBigButton(other);
    other.reset();
    deleteBigButton(btnHiscore);
    btnHiscore.reset();
    deleteIconBanner();
    if (_recommends) {
        _recommends->close();
        _recommends.reset();
    }
}

void CommandList::onReplayClick(Event& /*e*/) { leaveGameOver(true); }

// The event is ignored, which lets the Back key handler pass its keyboard event here.
void CommandList::onMenuClick(Event& /*e*/) { leaveGameOver(false); }

// Common to the Start button and the space key; the title interface is cleared by the next update,
// not inside the event handler.
void CommandList::startGame() {
    sendPlaying();
    step = STEP_WAITSTART;
}

void CommandList::stopStartKey() {
    if (_startKeyToken == platform::core::NO_LISTENER) return;
    if (auto stage = GameScreen::nativeStage()) stage->EventDispatcher::removeEventListener(_startKeyToken);
    _startKeyToken = platform::core::NO_LISTENER;
}

void CommandList::onStartClick(Event& /*e*/) {
    playSound(soundClick, true);
    startGame();
}

void CommandList::sendPlaying() {
    // The play report is switched off in this build.
}

}  // namespace tambrisk::game
