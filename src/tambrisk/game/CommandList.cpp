/*
 * Holds the ordered commands of a scene and the services they share: sounds, the item board, the
 * recommendation loader and the state line. Commands are built by factories registered per type,
 * so a type has to be registered before a scene using it is loaded. After loading, prepare fetches
 * the sounds and readies the commands, and rewind puts the list back to its starting state.
 * comIndex names the current command, and calls such as terminateGame and scrSizeChanged are
 * passed on to it. The list must be owned by a shared_ptr, as it hands itself to its commands and
 * events.
 */
#include "tambrisk/game/CommandList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/app/StateRegistry.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/Image.h"
#include "tambrisk/game/Command.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/ItemBoard.h"
#include "tambrisk/game/RecommendLoader.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/FlipAnime.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game {

namespace codec = platform::codec;
namespace tween = platform::tween;

namespace {

// A function-local static is built on first use, so types can be registered even during static
// initialization.
std::map<int, CommandList::CommandFactory>& factories() {
    static std::map<int, CommandList::CommandFactory> map;
    return map;
}

// For example, 3 gives "sound/jingle3.mp3".
std::string jingleName(int number) { return "sound/jingle" + std::to_string(number) + ".mp3"; }

constexpr const char* CLICK_SOUND = "sound/click.mp3";

}  // namespace

// For callers that can't work without the overlay; code that can do without it tests
// GameScreen::scrBase itself.
ScrBase& CommandList::layer() {
    if (!GameScreen::scrBase) throw std::runtime_error("no overlay layer");
    return *GameScreen::scrBase;
}

std::string CommandList::stepName(int step) {
    switch (step) {
        case STEP_NONE: return "STEP_NONE";
        case STEP_PREPARE: return "STEP_PREPARE";
        case STEP_INIT: return "STEP_INIT";
        case STEP_SHOWSTARTBTN: return "STEP_SHOWSTARTBTN";
        case STEP_WAITLOADTITLE: return "STEP_WAITLOADTITLE";
        case STEP_CUSTOMTITLE: return "STEP_CUSTOMTITLE";
        case STEP_FADEIN: return "STEP_FADEIN";
        case STEP_CHANGELANG: return "STEP_CHANGELANG";
        case STEP_CHANGELANG2: return "STEP_CHANGELANG2";
        case STEP_WAITSTART: return "STEP_WAITSTART";
        case STEP_WAITSTART2: return "STEP_WAITSTART2";
        case STEP_START: return "STEP_START";
        case STEP_MAIN: return "STEP_MAIN";
        case STEP_GAMEOVER: return "STEP_GAMEOVER";
        case STEP_GAMEOVER2: return "STEP_GAMEOVER2";
        case STEP_GAMEOVER3: return "STEP_GAMEOVER3";
        case STEP_REPLAY: return "STEP_REPLAY";
        case STEP_MENU: return "STEP_MENU";
        default: return "STEP_?";
    }
}

// A second registration for the same type replaces the first; commands already built are not
// affected.
void CommandList::registerCommandType(int type, CommandFactory factory) { factories()[type] = std::move(factory); }

void CommandList::unregisterCommandType(int type) { factories().erase(type); }

CommandList::CommandList() : _eventDispatcher(std::make_shared<platform::core::EventDispatcher>()) {}

// Each sound was added through the factory in prepare, so it is given back there; one that was
// never loaded is skipped.
CommandList::~CommandList() {
    if (soundClick) GameSoundFactory::remove(soundClick);
    if (soundMiss) GameSoundFactory::remove(soundMiss);
}

// ---- container ----

std::shared_ptr<Command> CommandList::getItem(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

// Compares addresses, not contents, so a copy of a command is not found and gives -1.
int CommandList::indexOf(const Command* command) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == command) return static_cast<int>(i);
    }
    return -1;
}

// An unregistered type gives null and leaves the list unchanged, which loadFromXml relies on to
// reject it.
std::shared_ptr<Command> CommandList::add(int type) {
    auto command = createCommand(type);
    if (command) items.push_back(command);
    return command;
}

void CommandList::addCommand(const std::shared_ptr<Command>& command) {
    if (command) items.push_back(command);
}

// The command is created before the position is looked at, so an unknown type changes nothing. A
// position below 0 means the front, and one past the end appends.
std::shared_ptr<Command> CommandList::insert(int position, int type) {
    auto command = createCommand(type);
    if (!command) return nullptr;
    if (position < 0) position = 0;
    if (position >= length()) {
        items.push_back(command);
    } else {
        items.insert(items.begin() + position, command);
    }
    return command;
}

// The target index counts in the list after the removal, so it is where the command ends up: with
// A, B, C, D, move(0, 2) first leaves B, C, D and then gives B, C, A, D. A bad source index is
// ignored, while a bad target is clamped to the nearer end.
void CommandList::move(int from, int to) {
    if (from == to || from < 0 || from >= length()) return;
    auto command = items[static_cast<std::size_t>(from)];
    items.erase(items.begin() + from);
    if (to < 0) to = 0;
    if (to >= length()) {
        items.push_back(command);
    } else {
        items.insert(items.begin() + to, command);
    }
}

void CommandList::remove(int position) {
    if (position < 0 || position >= length()) return;
    items.erase(items.begin() + position);
}

// For a command not in the list indexOf gives -1, which remove ignores.
void CommandList::removeObject(const std::shared_ptr<Command>& command) { remove(indexOf(command)); }

// The call-after-finishing entries are strong references too, so they must go as well or a removed
// command would live on.
void CommandList::clear() {
    items.clear();
    _callAfterFinishings.clear();
}

// shared_from_this throws when no shared_ptr owns the list, so commands can't be created in its
// constructor.
std::shared_ptr<Command> CommandList::createCommand(int type) {
    auto found = factories().find(type);
    if (found == factories().end() || !found->second) return nullptr;
    return found->second(shared_from_this());
}

// The copy belongs to this list but is not put into it; the caller does that with addCommand. Null
// when the source's type has no factory.
std::shared_ptr<Command> CommandList::copyCommand(const Command& source) {
    auto command = createCommand(source.commandType());
    if (command) command->assign(source);
    return command;
}

// Replaces the content with the scene's commands, in document order. The old commands go first, so
// after an exception the list is empty or holds just the commands added up to the failure.
void CommandList::loadFromXml(const codec::XmlElement& scene) {
    clear();
    const auto versionElement = scene.child("Version");
    double version = versionElement ? codec::parseLeadingInteger(versionElement.text()) : 0;
    // A missing or unreadable version becomes 0 and is then refused by the range check, which a
    // NaN would pass, since its comparisons are false.
    if (std::isnan(version)) version = 0;
    if (version < 100 || version > 102) throw std::runtime_error("対応していないバージョンのデータです");
    const auto elements = scene.children("Command");
    // Checked before the first command is built, so an oversized scene costs no command objects.
    if (elements.size() > kMaxCommands) throw std::runtime_error("ゲームコマンドが多すぎます");
    for (const auto& element : elements) {
        const auto typeText = element.attribute("Type");
        if (!typeText) throw std::runtime_error("無効なゲームコマンド(114)");
        double type = codec::parseLeadingInteger(*typeText);
        if (std::isnan(type)) type = 0;
        // The range is tested on the double, before the conversion to a 32-bit integer, so a huge
        // number can't turn into a valid type.
        if (type < COMMANDTYPE_MIN || type > COMMANDTYPE_MAX) throw std::runtime_error("無効なゲームコマンド(117)");
        const int kind = codec::toInt32(type);
        auto command = add(kind);
        if (!command) throw std::runtime_error("無効なゲームコマンド(" + std::to_string(kind) + ")");
        // The command is already in the list here, so its index() is valid while it loads.
        command->loadFromXml(element, codec::toInt32(version));
    }
}

void CommandList::listupItemUrls(general::KeyArray& urls) {
    gameSetting.listupItemUrls(urls);
    // Iterates over a copy, so a command that changes the list during the call can't invalidate
    // the loop; the copy also keeps each command alive until the end.
    const auto commands = items;
    for (const auto& command : commands) command->listupItemUrls(urls);
}

// ---- services ----

void CommandList::playSound(const std::shared_ptr<GameSound>& sound, bool isEffect) {
    if (!sound) return;
    // Effects obey the SE switch and other sounds the BGM switch; a sound switched off is not
    // started at all.
    if (isEffect ? !GameScreen::SE_ON : !GameScreen::BGM_ON) return;
    sound->setVolume(GameScreen::volume());
    sound->playEx(0, 0);
}

// May be called again: sounds already held are kept, and the miss jingle is fetched only when the
// settings name one.
void CommandList::prepare() {
    if (!soundClick) soundClick = GameSoundFactory::add(CLICK_SOUND);
    if (gameSetting.jingleMiss != GameSetting::JINGLE_NONE && !soundMiss) {
        soundMiss = GameSoundFactory::add(jingleName(gameSetting.jingleMiss));
    }
    const auto commands = items;
    for (const auto& command : commands) command->prepare();
}

// Resets the run for a new game. The commands are finalized and initialized first, one after the
// other, and only then are the list's own position, score and result cleared. It throws when there
// is no overlay layer, by which time the commands have already been reset.
void CommandList::rewind() {
    const auto commands = items;
    for (const auto& command : commands) {
        command->finalize();
        command->initialize();
    }
    comIndex = 0;
    commandUpdated = false;
    _sequenceStopped = false;
    step = STEP_PREPARE;
    // Starts fully dark.
    layer().setBlackLevel(1);
    if (GameScreen::soundBGM) {
        GameScreen::soundBGM->stopEx();
        GameScreen::playBGM(0);
    }
    GameScreen::setBGMFadeVolume(1);
    score = 0;
    lastResult = GAMERESULT_NONE;
    _callAfterFinishings.clear();
    // The list was just emptied, so after a rewind it holds the first command or nothing.
    if (!items.empty() && items.front()->callAfterFinishing()) _callAfterFinishings.push_back(items.front());
}

// A game not yet started saves "none". The current command's own text is used only in the main
// step with a valid index; otherwise the default stands in.
void CommandList::savePlayStatus() {
    if (!_gameStarted) {
        playStatus = "none";
    } else if (step == STEP_MAIN && comIndex >= 0 && comIndex < length()) {
        playStatus = items[static_cast<std::size_t>(comIndex)]->playStatus();
    } else {
        playStatus = defaultPlayStatus;
    }
}

void CommandList::appActive() {
    TambriskEvent e(shared_from_this(), TambriskEvent::APPACTIVE);
    _eventDispatcher->dispatchEvent(e);
}

void CommandList::appDeactive() {
    TambriskEvent e(shared_from_this(), TambriskEvent::APPDEACTIVE);
    _eventDispatcher->dispatchEvent(e);
}

void CommandList::appLeave() {
    TambriskEvent e(shared_from_this(), TambriskEvent::APPLEAVE);
    _eventDispatcher->dispatchEvent(e);
}

void CommandList::resetWindowPosition() {
    TambriskEvent e(shared_from_this(), TambriskEvent::RESETWINPOS);
    _eventDispatcher->dispatchEvent(e);
}

// An earlier loader is closed before it is replaced. The callbacks hold the list weakly, because
// the list owns the loader and a strong reference would form a cycle. One callback creates the
// replay button, the other places it 16 below the reported bottom edge if it exists by then.
void CommandList::showRecommend() {
    if (_recommends) _recommends->close();
    std::weak_ptr<CommandList> weak = shared_from_this();
    _recommends = std::make_shared<RecommendLoader>(
        RecommendLoader::Links{[weak] {
                                   if (auto me = weak.lock()) me->createReplayButton(UNTIL_REPLAY_TIME);
                               },
                               [weak](double bottom) {
                                   if (auto me = weak.lock(); me && me->_btnReplay) me->_btnReplay->setY(bottom + 16);
                               }});
    _recommends->start(GameSetting::serverURL, gameId, GameScreen::lang);
}

// Level 3 with seeds 11, 22, 33, 44 and 55 gives "3@11@22@33@44": only the first four count, and
// fewer than four give an empty text.
std::string CommandList::getSeedStr() const {
    if (randSeed.size() < 4) return "";
    std::string text = std::to_string(level);
    for (std::size_t i = 0; i < 4; ++i) text += "@" + std::to_string(randSeed[i]);
    return text;
}

// With a current command the decision is left to it. Only when the index is out of range, in the
// main step with the sequence stopped, does the list go to the menu step itself.
void CommandList::terminateGame() {
    if (comIndex >= 0 && comIndex < length()) {
        items[static_cast<std::size_t>(comIndex)]->terminate();
    } else if (step == STEP_MAIN && _sequenceStopped) {
        step = STEP_MENU;
    }
}

void CommandList::resetScreenScale() {
    if (comIndex >= 0 && comIndex < length()) items[static_cast<std::size_t>(comIndex)]->resetScreenScale();
}

void CommandList::scrSizeChanged() {
    placeItemBoard();
    const double fit = getFitTitleScale();
    const double bar = GameScreen::scrBase ? GameScreen::scrBase->systemBarHeight() : 0;
    if (textTitle) {
        textTitle->setScaleX(fit);
        textTitle->setScaleY(fit);
        textTitle->setX((GameScreen::scrWidth - textTitle->width()) / 2);
    }
    if (bgBase) {
        bgBase->setScaleX(fit);
        bgBase->setScaleY(fit);
        placeTitleImageBase();
    }
    for (const auto& element : {std::static_pointer_cast<platform::scene::DisplayObject>(titleAnime),
                                std::static_pointer_cast<platform::scene::DisplayObject>(titleBase)}) {
        if (!element) continue;
        element->setScaleX(fit);
        element->setScaleY(fit);
        element->setX((GameScreen::scrWidth - element->width()) / 2);
        // Centres in the area below the system bar: with a view height of 480, a bar of 20 and an
        // element 300 high, y is 20 + (460 - 300) / 2 = 100.
        element->setY(bar + (GameScreen::scrHeight - bar - element->height()) / 2);
    }
    if (_tambrisknet) {
        _tambrisknet->setX(GameScreen::scrWidth - 10 - _tambrisknet->width());
        _tambrisknet->setY(GameScreen::scrHeight - 20 - _tambrisknet->height());
    }
    std::shared_ptr<Command> called;
    // rewind clears commandUpdated, so the command it makes current gets no size change before the
    // flag is set again.
    if (comIndex >= 0 && comIndex < length() && commandUpdated) {
        called = items[static_cast<std::size_t>(comIndex)];
        called->scrSizeChanged();
    }
    // The comparison keeps a command that is also the current one from being told twice.
    if (commandInScrSize && commandInScrSize != called) commandInScrSize->scrSizeChanged();
}

// ---- item board ----

void CommandList::createItemBoard(bool multiline, double height) {
    createItemBoardEx(multiline, ItemBoard::ITEMBOARD_WIDTH, height);
}

void CommandList::createItemBoardEx(bool multiline, double width, double height, const std::string& positionX,
                                    const std::string& positionY) {
    // Only the line mode is compared, so a board of the same mode stays even when another size or
    // position is asked for.
    if (itemBoard && itemBoard->multiline() == multiline) return;
    auto& base = layer();
    // A board of the other line mode goes first: two boards would count down at once.
    deleteItemBoard();
    auto board = std::make_shared<ItemBoard>(shared_from_this());
    board->setMultiline(multiline);
    board->setFrameWidth(width);
    board->setFrameHeight(height);
    board->setX(GameScreen::scrWidth / 2.0);
    board->setY(GameScreen::scrHeight - 10 - height / 2);
    // Starts at scale 0 near the bottom centre, from where placeItemBoard zooms it to its place.
    board->setScale(0);
    if (!positionX.empty()) board->positionX = positionX;
    if (!positionY.empty()) board->positionY = positionY;
    board->setTouchable(false);
    board->setLeftTime(1800000);
    itemBoard = board;
    base.addChild(board);
    base.addStayTopControl(board);
    // Reaches placeItemBoard, which does nothing without itemBoard, so the member has to be set
    // before this call.
    scrSizeChanged();
}

// Right and bottom are the defaults, with a margin of 10; the position texts select the other
// places.
void CommandList::placeItemBoard() {
    if (!itemBoard) return;
    // The game view, not the layer parent's bounds, which the board itself would widen.
    const double w = GameScreen::scrWidth;
    const double h = GameScreen::scrHeight;
    auto& board = *itemBoard;
    double x = w - 10 - board.frameWidth();
    if (board.positionX == ItemBoard::ITEMBOARD_POSX_LEFT) x = 10;
    if (board.positionX == ItemBoard::ITEMBOARD_POSX_CENTER) x = (w - board.frameWidth()) / 2;
    double y = h - 10 - board.frameHeight();
    if (board.positionY == ItemBoard::ITEMBOARD_POSY_TOP) {
        y = layer().systemBarHeight() + 10;
    } else if (const auto& room = GameScreen::roomViewer; room && room->parentPtr()) {
        // Keeps the board's top no lower than the room's lower edge. With h 480 and a frame height
        // of 100, y is 370; a parent at 20 and a room 300 high at scale 1 end at 320, so y becomes
        // 320.
        y = std::min(y, room->parentPtr()->y() + room->roomHeight() * room->scaleY());
    }
    board.zoomTo(x, y, 1, 0.6, tween::Ease::BackInOut);
}

void CommandList::deleteItemBoard() {
    if (!itemBoard) return;
    // Taken out of the member first, so code reached from the calls below already finds no board,
    // while the local reference keeps it alive until finalize has run.
    auto board = std::move(itemBoard);
    itemBoard.reset();
    if (GameScreen::scrBase) {
        GameScreen::scrBase->deleteStayTopControl(board);
        GameScreen::scrBase->removeChild(board);
    }
    board->finalize();
}

// ---- state line ----

void CommandList::registerState() {
    // The registry's callbacks hold the list weakly, so they don't prolong its life; once it is
    // gone they report "none".
    std::weak_ptr<CommandList> self = weak_from_this();
    auto& registry = platform::app::StateRegistry::main();
    registry.add("step", [self] {
        auto list = self.lock();
        return list ? stepName(list->step) : std::string("none");
    });
    registry.add("comIndex", [self] {
        auto list = self.lock();
        return list ? std::to_string(list->comIndex) : std::string("none");
    });
    registry.add("lastResult", [self] {
        auto list = self.lock();
        return list ? std::to_string(list->lastResult) : std::string("none");
    });
    registry.add("score", [self] {
        auto list = self.lock();
        return list ? std::to_string(list->score) : std::string("none");
    });
    // Reads the overlay layer and not the list, so it needs no reference and gives "0" when there
    // is no layer.
    registry.add("paused",
                 [] { return std::string(GameScreen::scrBase && GameScreen::scrBase->paused() ? "1" : "0"); });
}

}  // namespace tambrisk::game
