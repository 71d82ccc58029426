#include "tambrisk/game/CommandList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/app/Device.h"
#include "platform/app/Files.h"
#include "platform/app/InputEvent.h"
#include "platform/app/Paths.h"
#include "platform/app/Settings.h"
#include "platform/app/StateRegistry.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/core/ErrorBarrier.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Image.h"
#include "platform/scene/Stage.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureAtlas.h"
#include "platform/scene/TouchEvent.h"
#include "platform/tween/TweenEvent.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "platform/web/LocationChangeEvent.h"
#include "platform/web/SystemBrowser.h"
#include "platform/web/WebView.h"
#include "tambrisk/game/Command.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/ItemBoard.h"
#include "tambrisk/game/RecommendLoader.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/general/AdManager.h"
#include "tambrisk/general/AppPictures.h"
#include "tambrisk/general/CGUtil.h"
#include "tambrisk/FlipAnime.h"
#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/ItemBitmapList.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game {

namespace codec = platform::codec;
namespace scene = platform::scene;
namespace tween = platform::tween;
using platform::canvas::MouseEvent;
using platform::core::Event;
using Style = TambriskButtonDisplayState;

namespace {

std::map<int, CommandList::CommandFactory>& factories() {
    static std::map<int, CommandList::CommandFactory> map;
    return map;
}

ScrBase& layer() {
    if (!GameScreen::scrBase) throw std::runtime_error("no overlay layer");
    return *GameScreen::scrBase;
}

room::RoomViewer& roomView() {
    if (!GameScreen::roomViewer) throw std::runtime_error("no room view");
    return *GameScreen::roomViewer;
}

const tween::Property<scene::DisplayObject>& alphaProp() {
    static const tween::Property<scene::DisplayObject> p(&scene::DisplayObject::alpha, &scene::DisplayObject::setAlpha);
    return p;
}

const tween::Property<ScrBase>& blackProp() {
    static const tween::Property<ScrBase> p(&ScrBase::blackLevel, &ScrBase::setBlackLevel);
    return p;
}

std::string jingleName(int number) { return "sound/jingle" + std::to_string(number) + ".mp3"; }

constexpr const char* CLICK_SOUND = "sound/click.mp3";
constexpr const char* HISCORE_URL = "{0}gamerank.php?game={1}&aut=tambrisk_jimu&lang=en&mobile&mobileid={2}{3}";
constexpr std::uint32_t KEY_SPACE = 32;

}  // namespace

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

void CommandList::registerCommandType(int type, CommandFactory factory) { factories()[type] = std::move(factory); }

void CommandList::unregisterCommandType(int type) { factories().erase(type); }

CommandList::CommandList() : _eventDispatcher(std::make_shared<platform::core::EventDispatcher>()) {}

CommandList::~CommandList() {
    if (soundClick) GameSoundFactory::remove(soundClick);
    if (soundMiss) GameSoundFactory::remove(soundMiss);
}

// ---- container ----

std::shared_ptr<Command> CommandList::getItem(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

int CommandList::indexOf(const Command* command) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == command) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<Command> CommandList::add(int type) {
    auto command = createCommand(type);
    if (command) items.push_back(command);
    return command;
}

void CommandList::addCommand(const std::shared_ptr<Command>& command) {
    if (command) items.push_back(command);
}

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

void CommandList::removeObject(const std::shared_ptr<Command>& command) { remove(indexOf(command)); }

void CommandList::clear() {
    items.clear();
    _callAfterFinishings.clear();
}

std::shared_ptr<Command> CommandList::createCommand(int type) {
    auto found = factories().find(type);
    if (found == factories().end() || !found->second) return nullptr;
    return found->second(shared_from_this());
}

std::shared_ptr<Command> CommandList::copyCommand(const Command& source) {
    auto command = createCommand(source.commandType());
    if (command) command->assign(source);
    return command;
}

void CommandList::loadFromXml(const codec::XmlElement& scene) {
    clear();
    const auto versionElement = scene.child("Version");
    double version = versionElement ? codec::parseLeadingInteger(versionElement.text()) : 0;
    if (std::isnan(version)) version = 0;
    if (version < 100 || version > 102) throw std::runtime_error("対応していないバージョンのデータです");
    const auto elements = scene.children("Command");
    if (elements.size() > kMaxCommands) throw std::runtime_error("ゲームコマンドが多すぎます");
    for (const auto& element : elements) {
        const auto typeText = element.attribute("Type");
        if (!typeText) throw std::runtime_error("無効なゲームコマンド(114)");
        double type = codec::parseLeadingInteger(*typeText);
        if (std::isnan(type)) type = 0;
        if (type < COMMANDTYPE_MIN || type > COMMANDTYPE_MAX) throw std::runtime_error("無効なゲームコマンド(117)");
        const int kind = codec::toInt32(type);
        auto command = add(kind);
        if (!command) throw std::runtime_error("無効なゲームコマンド(" + std::to_string(kind) + ")");
        command->loadFromXml(element, codec::toInt32(version));
    }
}

void CommandList::listupItemUrls(general::KeyArray& urls) {
    gameSetting.listupItemUrls(urls);
    const auto commands = items;
    for (const auto& command : commands) command->listupItemUrls(urls);
}

// ---- services ----

void CommandList::playSound(const std::shared_ptr<GameSound>& sound, bool isEffect) {
    if (!sound) return;
    if (isEffect ? !GameScreen::SE_ON : !GameScreen::BGM_ON) return;
    sound->setVolume(GameScreen::volume());
    sound->playEx(0, 0);
}

void CommandList::prepare() {
    if (!soundClick) soundClick = GameSoundFactory::add(CLICK_SOUND);
    if (gameSetting.jingleMiss != GameSetting::JINGLE_NONE && !soundMiss) {
        soundMiss = GameSoundFactory::add(jingleName(gameSetting.jingleMiss));
    }
    const auto commands = items;
    for (const auto& command : commands) command->prepare();
}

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
    layer().setBlackLevel(1);
    if (GameScreen::soundBGM) {
        GameScreen::soundBGM->stopEx();
        GameScreen::playBGM(0);
    }
    GameScreen::setBGMFadeVolume(1);
    score = 0;
    lastResult = GAMERESULT_NONE;
    _callAfterFinishings.clear();
    if (!items.empty() && items.front()->callAfterFinishing()) _callAfterFinishings.push_back(items.front());
}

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

void CommandList::showRecommend() {
    if (_recommends) _recommends->close();
    std::weak_ptr<CommandList> weak = shared_from_this();
    _recommends = std::make_shared<RecommendLoader>(RecommendLoader::Links{
        [weak] {
            if (auto me = weak.lock()) me->createReplayButton(UNTIL_REPLAY_TIME);
        },
        [weak](double bottom) {
            if (auto me = weak.lock(); me && me->_btnReplay) me->_btnReplay->setY(bottom + 16);
        }});
    _recommends->start(GameSetting::serverURL, gameId, GameScreen::lang);
}

std::string CommandList::getSeedStr() const {
    if (randSeed.size() < 4) return "";
    std::string text = std::to_string(level);
    for (std::size_t i = 0; i < 4; ++i) text += "@" + std::to_string(randSeed[i]);
    return text;
}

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

void CommandList::resetTitleButtonPos() {
    double y = titleBtnY;
    for (const auto* button : {&btnStart, &btnOptions, &btnShop, &btnHiscore, &btnHelp, &btnMore}) {
        if (!*button) continue;
        (*button)->setX((GameScreen::scrWidth - (*button)->width()) / 2);
        (*button)->setY(y);
        y += titleBtnRange;
    }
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
    for (const auto& element :
         {std::static_pointer_cast<platform::scene::DisplayObject>(titleAnime),
          std::static_pointer_cast<platform::scene::DisplayObject>(titleBase)}) {
        if (!element) continue;
        element->setScaleX(fit);
        element->setScaleY(fit);
        element->setX((GameScreen::scrWidth - element->width()) / 2);
        element->setY(bar + (GameScreen::scrHeight - bar - element->height()) / 2);
    }
    if (_tambrisknet) {
        _tambrisknet->setX(GameScreen::scrWidth - 10 - _tambrisknet->width());
        _tambrisknet->setY(GameScreen::scrHeight - 20 - _tambrisknet->height());
    }
    std::shared_ptr<Command> called;
    if (comIndex >= 0 && comIndex < length() && commandUpdated) {
        called = items[static_cast<std::size_t>(comIndex)];
        called->scrSizeChanged();
    }
    if (commandInScrSize && commandInScrSize != called) commandInScrSize->scrSizeChanged();
}

std::optional<platform::web::ViewRect> CommandList::webViewRect() const {
    if (!_iconView) return std::nullopt;
    return _iconView->viewPort();
}

void CommandList::createIconBanner(double y) {
    const auto& r = GameScreen::screenRect;
    const double w = r.getWidth();
    const double h = r.getHeight();
    const bool portrait = w < h;
    const double fx = std::max(1.0, w / (portrait ? 320 : 480));
    const double fy = std::max(1.0, h / (portrait ? 480 : 320));
    const double s = std::min(fx, fy);
    createIconBannerY({static_cast<double>(r.left), r.top + y * s - 90 * s, w, 90 * s}, false);
}

void CommandList::createIconBannerY(const platform::web::ViewRect& rect, bool halfBanner) {
    const double w = std::trunc(rect.width);
    const double h = std::trunc(rect.height);
    const double z = std::max(1.0, std::min(w / 320, h / 90));
    _iconView = platform::web::WebView::create();
    _iconView->setViewPort(rect);
    _iconView->setOnStage(true);
    const int density = codec::toInt32(std::trunc(platform::app::Device::screenDPI() / z));
    int pageWidth = 320;
    if (rect.height > 0 && rect.width / 320 > rect.height / 90) {
        pageWidth = codec::toInt32(std::trunc(320 * (rect.width / 320) / (rect.height / 90)));
    }
    std::filesystem::path dir = platform::app::Paths::tmpDir();
    if (std::string(general::AdManager::BUILD_TARGET) == "android") dir /= platform::app::Device::applicationId();
    platform::app::Files::makeDirs(dir);
    const auto file = dir / "gmcm.html";
    platform::app::Files::writeText(file, iconBannerHtml(halfBanner, density, pageWidth));
    _iconView->loadFile(file);
    _iconPageUrl = _iconView->location();
    std::weak_ptr<CommandList> self = weak_from_this();
    _iconNavToken = _iconView->addEventListener(platform::web::LocationChangeEvent::LOCATION_CHANGING, [self](Event& e) {
        auto* change = dynamic_cast<platform::web::LocationChangeEvent*>(&e);
        auto list = self.lock();
        if (!change || !list) return;
        // Links of the page leave the band for the system browser; the page's own loads stay.
        if (change->location.rfind("http", 0) == 0 && change->location != list->_iconPageUrl) {
            e.preventDefault();
            platform::web::openInBrowser(change->location);
        }
    });
}

void CommandList::deleteIconBanner() {
    if (!_iconView) return;
    _iconView->removeEventListener(_iconNavToken);
    _iconNavToken = platform::core::NO_LISTENER;
    _iconView->dispose();
    _iconView.reset();
}

std::string CommandList::iconBannerHtml(bool halfBanner, int density, int pageWidth) {
    const bool android = std::string(general::AdManager::BUILD_TARGET) == "android";
    // Settings go into attributes escaped and into the script path encoded.
    const std::string host = codec::Xml::escape(platform::app::Settings::current().get("iconad_host"));
    const std::string scriptDir =
        android ? codec::encodeURIComponent(platform::app::Device::applicationId())
                : "id" + codec::encodeURIComponent(platform::app::Settings::current().get("app_store_id"));
    std::string html = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n";
    html += android ? "<meta name=\"viewport\" content=\"target-densitydpi=" + std::to_string(density) + "\" />\n"
                    : "<meta name=\"viewport\" content=\"width=" + std::to_string(pageWidth) + ",maximum-scale=10\" />\n";
    if (halfBanner) {
        html += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + host + "mbget-sb.css\" />\n";
    } else {
        html += "<style type=\"text/css\">\n"
                "div.Astrskfncstx.base { text-align: center; margin: 0; }\n"
                "div.Astrskfncstx.base * { margin: 0; }\n"
                "div.Astrskfncstx_loading { min-height: 75px; background: url(" + host +
                "loading.gif) no-repeat center center; }\n"
                "div.Astrskfncstx .iconView { font: 600 11px sans-serif; white-space: nowrap; text-overflow: ellipsis; "
                "margin-left: 4px; width: 73px; height: 75px; overflow: hidden; display: inline-block; "
                "text-align: center; vertical-align: bottom; text-shadow: 0 1px 3px rgba(0, 0, 0, 0.8); "
                "-moz-text-shadow: 2px 1px 3px rgba(0, 0, 0, 0.8); }\n"
                "div.Astrskfncstx .iconView:first-child { margin: 0; }\n"
                "div.Astrskfncstx img { padding: 0; margin-top: 1px; width: 57px; height: 57px; border-radius: 10px; "
                "-webkit-border-radius: 10px; box-shadow: 0 1px 3px rgba(0, 0, 0, 0.8); }\n"
                "div.Astrskfncstx .end { clear: both; }\n"
                "</style>\n";
        html += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + host + "mbget.css\" />\n";
    }
    html += "<script type=\"text/javascript\">var Astrskfncstx_targetName = \"_self\";</script>\n</head>\n";
    html += android ? "<body style=\"margin: auto; padding: 0; background-color: #000;\">\n"
                    : "<body style=\"width: " + std::to_string(pageWidth) +
                          "px; text-align: center; margin: 0; padding: 0; background-color: #000;\">\n";
    if (!halfBanner) html += "<div style=\"text-align: center; padding-top: 10px;\">\n";
    html += "<script type=\"text/javascript\" src=\"" + host + scriptDir +
            "/mab.js?size=73x75&amp;acCount=4\"><!-- --></script>\n";
    if (!halfBanner) html += "</div>\n";
    html += "</body>\n</html>\n";
    return html;
}

// ---- item board ----

void CommandList::createItemBoard(bool multiline, double height) {
    createItemBoardEx(multiline, ItemBoard::ITEMBOARD_WIDTH, height);
}

void CommandList::createItemBoardEx(bool multiline, double width, double height, const std::string& positionX,
                                    const std::string& positionY) {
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
    board->setScale(0);
    if (!positionX.empty()) board->positionX = positionX;
    if (!positionY.empty()) board->positionY = positionY;
    board->setTouchable(false);
    board->setLeftTime(1800000);
    itemBoard = board;
    base.addChild(board);
    base.addStayTopControl(board);
    scrSizeChanged();
}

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
        y = std::min(y, room->parentPtr()->y() + room->roomHeight() * room->scaleY());
    }
    board.zoomTo(x, y, 1, 0.6, tween::Ease::BackInOut);
}

void CommandList::deleteItemBoard() {
    if (!itemBoard) return;
    auto board = std::move(itemBoard);
    itemBoard.reset();
    if (GameScreen::scrBase) {
        GameScreen::scrBase->deleteStayTopControl(board);
        GameScreen::scrBase->removeChild(board);
    }
    board->finalize();
}

// ---- flow ----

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
    std::weak_ptr<CommandList> self = weak_from_this();
    t->addEventListener(tween::TweenEvent::COMPLETE, [self](Event& e) {
        auto* done = dynamic_cast<tween::TweenEvent*>(&e);
        if (done && done->tween) done->tween->removeEventListeners(tween::TweenEvent::COMPLETE);
        if (auto list = self.lock()) list->step = list->nextStep;
    });
    t->play();
}

void CommandList::update(int frameTime) {
    curTime = frameTime;
    switch (step) {
        case STEP_PREPARE:
            if (!_prepared) {
                bool waiting = false;
                const auto commands = items;
                for (const auto& command : commands) {
                    if (command->prepared) continue;
                    waiting = true;
                    command->update();
                }
                if (!waiting) {
                    _prepared = true;
                    step = STEP_INIT;
                }
            } else {
                step = STEP_INIT;
            }
            break;
        case STEP_INIT:
            if (gameSetting.randSeed.size() >= 4) {
                step = STEP_WAITSTART2;
            } else if (gameSetting.title.empty()) {
                step = STEP_START;
            } else if (!playStatus.empty() && playStatus != "none" && commandInStatus &&
                       commandInStatus->checkPlayStatus()) {
                step = STEP_START;
            } else {
                layer().setBlackLevel(1);
                layer().setBgColor(static_cast<int>(gameSetting.titleBGColor & 0xFFFFFFu));
                if (commandInTitle) {
                    commandInTitle->beginTitle();
                    titleBegan = true;
                }
                step = STEP_FADEIN;
            }
            break;
        case STEP_FADEIN:
            changeBlackLevel(0, 0.3, STEP_SHOWSTARTBTN);
            break;
        case STEP_SHOWSTARTBTN:
            if (startWithKey) {
                auto stage = GameScreen::nativeStage();
                if (stage && _startKeyToken == platform::core::NO_LISTENER) {
                    std::weak_ptr<CommandList> self = weak_from_this();
                    _startKeyToken = stage->EventDispatcher::addEventListener(
                        platform::canvas::KeyboardEvent::KEY_DOWN, [self](Event& e) {
                            auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
                            auto list = self.lock();
                            if (!list || !key || key->keyCode != KEY_SPACE) return;
                            list->stopStartKey();
                            list->startGame();
                        });
                }
            } else {
                btnStart = createImageButton(Style::TAMBTN_STYLE_START, 0, bound(&CommandList::onStartClick), nullptr,
                                             true, titleBtnScale);
                btnOptions = createImageButton(Style::TAMBTN_STYLE_OPTIONS, 0, bound(&CommandList::onOptionsClick),
                                               nullptr, true, titleBtnScale);
                btnShop = createImageButton(Style::TAMBTN_STYLE_SHOP, 0, bound(&CommandList::onShopClick), nullptr,
                                            true, titleBtnScale);
                // Without the online ranking there is no ranking page to open.
                if (!GameSetting::serverURL.empty())
                    btnHiscore = createImageButton(Style::TAMBTN_STYLE_HIGHSCORES, 0,
                                                   bound(&CommandList::onHiscoreClick), nullptr, true, titleBtnScale);
                btnHelp = createImageButton(Style::TAMBTN_STYLE_HELP, 0, bound(&CommandList::onHelpClick), nullptr,
                                            true, titleBtnScale);
                if (commandInTitleButtonPos) {
                    commandInTitleButtonPos->resetTitleButtonPos();
                } else {
                    resetTitleButtonPos();
                }
            }
            if (!gameSetting.titleFileEn.empty()) buildLanguageButton();
            step = STEP_NONE;
            break;
        case STEP_CHANGELANG:
            clearTitleInterface();
            changeBlackLevel(1, 1, STEP_CHANGELANG2);
            break;
        case STEP_CHANGELANG2:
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
            break;
        case STEP_WAITSTART:
            clearTitleInterface();
            changeBlackLevel(1, 0.3, STEP_WAITSTART2);
            break;
        case STEP_WAITSTART2:
            finalTitle();
            layer().setBgColor(-1);
            roomView().scrollToCenter();
            if (!notStartBGM) {
                GameScreen::playBGM(gameSetting.BGM);
                time = 1500;
            } else {
                time = 0;
            }
            step = STEP_START;
            break;
        case STEP_START:
            time -= curTime;
            if (time <= 0) step = STEP_MAIN;
            break;
        case STEP_MAIN:
            stepMain();
            break;
        case STEP_GAMEOVER: {
            static const tween::Property<CommandList> fadeVolume(
                [](const CommandList&) { return GameScreen::BGMFadeVolume(); },
                [](CommandList&, double v) { GameScreen::setBGMFadeVolume(v); });
            tween::TweenManager::main().start(tween::to(weak_from_this(), fadeVolume, 0, 0.3));
            changeBlackLevel(0.7, 0.3, STEP_GAMEOVER2);
            GameScreen::captionFormat(0);
            GameScreen::setCaption(gameSetting.captionMiss);
            createIconBanner();
            break;
        }
        case STEP_GAMEOVER2:
            if (soundMiss) playSound(soundMiss, false);
            if (RECOMMEND_ENABLED) {
                time = 2000;
                step = STEP_GAMEOVER3;
            } else {
                createReplayButton(UNTIL_REPLAY_TIME);
                step = STEP_NONE;
            }
            break;
        case STEP_GAMEOVER3:
            time -= curTime;
            if (time <= 0) {
                GameScreen::setCaption("");
                showRecommend();
                step = STEP_NONE;
            }
            break;
        case STEP_REPLAY:
            stepReplayOrMenu(true);
            break;
        case STEP_MENU:
            stepReplayOrMenu(false);
            break;
        default:
            break;
    }
    if (itemBoard) itemBoard->update();
    if (titleBegan && commandInTitle) commandInTitle->updateTitle();
}

void CommandList::stepMain() {
    _gameStarted = true;
    if (comIndex < 0 || comIndex >= length()) return;
    try {
        const int index = comIndex;
        const auto current = items[static_cast<std::size_t>(index)];
        const auto callers = _callAfterFinishings;
        for (const auto& command : callers) {
            if (command != current) command->update();
        }
        current->update();
        commandUpdated = comIndex == index;
        if (comIndex != index && comIndex >= 0 && comIndex < length()) {
            const auto& next = items[static_cast<std::size_t>(comIndex)];
            if (next->callAfterFinishing() &&
                std::find(_callAfterFinishings.begin(), _callAfterFinishings.end(), next) ==
                    _callAfterFinishings.end()) {
                _callAfterFinishings.push_back(next);
            }
        }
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

void CommandList::stepReplayOrMenu(bool replay) {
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
    roomView().scrollToCenter();
    if (!notStartBGM) {
        GameScreen::playBGM(gameSetting.BGM);
        time = 1500;
    } else {
        time = 0;
    }
    if (replay) step = STEP_START;
}

void CommandList::createReplayButton(double /*ignored*/) {
    if (_btnReplay) return;
    _btnReplay = createImageButton(Style::TAMBTN_STYLE_REPLAY, 80, bound(&CommandList::onReplayClick));
    // Without the online ranking there is no ranking page: Menu takes the ranking button's place.
    const bool ranking = !GameSetting::serverURL.empty();
    if (ranking) btnHiscore = createImageButton(Style::TAMBTN_STYLE_HIGHSCORES, 130, bound(&CommandList::onHiscoreClick));
    btnMenu = createImageButton(Style::TAMBTN_STYLE_MENU, ranking ? 180 : 130, bound(&CommandList::onMenuClick));
}

void CommandList::leaveGameOver(bool replay) {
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

void CommandList::onMenuClick(Event& /*e*/) { leaveGameOver(false); }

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
    auto atlasImage = [&atlas](const char* name) {
        auto texture = atlas ? atlas->getTexture(name) : nullptr;
        if (!texture) throw std::runtime_error(std::string("no atlas picture ") + name);
        return std::make_shared<scene::Image>(texture);
    };
    _sprOption = std::make_shared<scene::Sprite>();
    std::weak_ptr<CommandList> self = weak_from_this();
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
        _optionToggleTokens.push_back(toggle->addEventListener(scene::SceneEvent::TOUCH, [self, row](Event& e) {
            if (auto list = self.lock()) list->onOptionToggle(e, row);
        }));
        _optionToggles.push_back(toggle);
    }
    if (commandInOption) commandInOption->beginOption(_sprOption);
    base.addChild(_sprOption);
    base.addStayTopControl(_sprOption);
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
                if (!key || !list || key->keyCode != platform::app::KEY_BACK) return;
                e.preventDefault();
                e.stopImmediatePropagation();
                list->closeOption();
            });
    }
}

void CommandList::onOptionToggle(Event& e, std::size_t row) {
    auto* touch = dynamic_cast<scene::TouchEvent*>(&e);
    if (!touch || row >= _optionToggles.size()) return;
    const auto toggle = _optionToggles[row];
    if (!touch->getTouch(toggle.get(), scene::TouchPhase::BEGAN)) return;
    bool& flag = row == 0 ? GameScreen::BGM_ON : GameScreen::SE_ON;
    flag = !flag;
    const auto picture = general::AppPictures::get(flag ? "option_on" : "option_off");
    auto old = toggle->texture();
    toggle->setTexture(scene::Texture::fromImage(picture->image()));
    toggle->readjustSize();
    // The built-in pictures belong to the toggle; an atlas region stays with the atlas.
    if (old && !old->isSubTexture()) old->dispose();
}

void CommandList::closeOption() {
    if (!_btnOptionBack) return;
    if (commandInOption) commandInOption->endOption();
    for (std::size_t i = 0; i < _optionToggles.size(); ++i) {
        _optionToggles[i]->removeEventListener(_optionToggleTokens[i]);
    }
    _optionToggles.clear();
    _optionToggleTokens.clear();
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
    if (commandInTitle) {
        commandInTitle->showTitle();
        titleBegan = true;
    }
    playSound(soundClick, true);
    if (auto stage = GameScreen::nativeStage()) stage->EventDispatcher::removeEventListener(_optionKeyToken);
    _optionKeyToken = platform::core::NO_LISTENER;
}

void CommandList::linkPauseScreen() {
    std::weak_ptr<CommandList> self = weak_from_this();
    ScrBase::pauseLinks.createButton = [self](int style, double y, std::function<void()> onClick,
                                              const std::shared_ptr<scene::DisplayObjectContainer>& parent) {
        auto list = self.lock();
        if (!list) return std::shared_ptr<TambriskButton>();
        return list->createImageButton(
            style, y, [onClick = std::move(onClick)](Event&) {
                if (onClick) onClick();
            },
            parent);
    };
    ScrBase::pauseLinks.deleteButton = [self](const std::shared_ptr<TambriskButton>& button) {
        if (auto list = self.lock()) list->deleteBigButton(button);
    };
    ScrBase::pauseLinks.terminateGame = [self] {
        if (auto list = self.lock()) list->terminateGame();
    };
}

void CommandList::onShopClick(Event& /*e*/) {
    playSound(soundClick, true);
    setMenuButtonVisibles(false);
    if (commandInTitle) commandInTitle->hideTitle(true);
    titleBegan = false;
    if (commandInShop) commandInShop->beginShop();
}

void CommandList::backTitle() {
    setMenuButtonVisibles(true);
    if (commandInTitle) commandInTitle->showTitle();
    titleBegan = true;
}

void CommandList::onHiscoreClick(Event& /*e*/) {
    playSound(soundClick, true);
    setMenuButtonVisibles(false);
    if (commandInTitle && titleBegan) {
        commandInTitle->hideTitle(true);
        titleBegan = false;
        _titleSuspended = true;
    }
    std::weak_ptr<CommandList> self = weak_from_this();
    createHiscore([self] {
        if (auto list = self.lock()) list->onHiscoreBackClick();
    });
}

void CommandList::onHelpClick(Event& /*e*/) {
    playSound(soundClick, true);
    if (commandInHelp) commandInHelp->beginHelp();
}

CommandList::ClickAction CommandList::bound(void (CommandList::*handler)(Event&)) {
    std::weak_ptr<CommandList> self = weak_from_this();
    return [self, handler](Event& e) {
        if (auto list = self.lock()) ((*list).*handler)(e);
    };
}

// ---- buttons and title menu ----

std::shared_ptr<TambriskButton> CommandList::createImageButton(
    int style, double y, ClickAction onClick, const std::shared_ptr<scene::DisplayObjectContainer>& parent, bool fade,
    double scale) {
    auto& base = layer();
    auto button = std::make_shared<TambriskButton>(style);
    button->setScaleX(scale);
    button->setScaleY(scale);
    placeFlowButton(button, y, std::move(onClick), parent, fade && !base.paused());
    return button;
}

std::shared_ptr<TambriskButton> CommandList::createBigButton(
    const std::string& text, double y, ClickAction onClick,
    const std::shared_ptr<scene::DisplayObjectContainer>& parent, bool fade) {
    auto button = std::make_shared<TambriskButton>(Style::TAMBTN_STYLE_ROUND);
    button->setText(text);
    button->resize(160, 40, 20);
    placeFlowButton(button, y, std::move(onClick), parent, fade);
    return button;
}

void CommandList::placeFlowButton(const std::shared_ptr<TambriskButton>& button, double y, ClickAction onClick,
                                  const std::shared_ptr<scene::DisplayObjectContainer>& parent, bool fade) {
    // Centred on its parent, or on the view and kept above the black level.
    const double width = parent ? parent->width() : GameScreen::scrWidth;
    button->setX((width - button->width()) / 2);
    button->setY(y);
    if (onClick) button->addEventListener(MouseEvent::CLICK, std::move(onClick));
    if (fade) {
        button->setAlpha(0);
        tween::TweenManager::main().start(tween::to(button, alphaProp(), 1, 0.6, tween::Ease::QuadIn));
    }
    if (parent) {
        parent->addChild(button);
    } else {
        auto& base = layer();
        base.addChild(button);
        base.addStayTopControl(button);
    }
}

void CommandList::deleteBigButton(const std::shared_ptr<TambriskButton>& button, const ClickAction& /*onClick*/) {
    if (!button) return;
    // A button keeps one click action, so removing by type is exact.
    button->removeEventListener(MouseEvent::CLICK, platform::core::NO_LISTENER);
    if (auto base = GameScreen::scrBase) {
        base->deleteStayTopControl(button);
        if (button->parent() == std::static_pointer_cast<scene::DisplayObjectContainer>(base)) {
            base->removeChild(button);
        }
    }
    button->finalize();
}

void CommandList::setMenuButtonVisibles(bool visible) {
    for (const auto* button : {&btnStart, &btnOptions, &btnShop, &btnHiscore, &btnHelp, &btnMore}) {
        if (*button) (*button)->setVisible(visible);
    }
}

void CommandList::clearTitleInterface() {
    for (auto* button : {&btnStart, &btnOptions, &btnShop, &btnHiscore, &btnHelp}) {
        deleteBigButton(*button);
        button->reset();
    }
    btnMore.reset();
    if (commandInTitle) {
        commandInTitle->endTitle();
        titleBegan = false;
    }
    deleteBigButton(_langButton);
    _langButton.reset();
    deleteTambrisknet();
}

void CommandList::finalTitle() {
    clearTitleImages();
    if (textTitle) general::CGUtil::deleteRendererObject(std::exchange(textTitle, nullptr));
    if (auto anime = std::exchange(titleAnime, nullptr)) {
        anime->removeFromParent();
        anime->finalize();
    }
    if (titleBase) general::CGUtil::deleteRendererObject(std::exchange(titleBase, nullptr));
}

double CommandList::getFitTitleScale() const {
    const auto stage = GameScreen::nativeStage();
    if (!stage) return 1;
    const double bar = GameScreen::scrBase ? GameScreen::scrBase->systemBarHeight() : 0;
    return std::min(stage->stageWidth() / static_cast<double>(SCR_BASIC_WIDTH),
                    (stage->stageHeight() - bar) / static_cast<double>(SCR_BASIC_HEIGHT));
}

void CommandList::placeTitleImageBase() {
    if (!bgBase) return;
    const double bar = GameScreen::scrBase ? GameScreen::scrBase->systemBarHeight() : 0;
    bgBase->setX((GameScreen::scrWidth - SCR_BASIC_WIDTH * bgBase->scaleX()) / 2);
    bgBase->setY(bar + (GameScreen::scrHeight - bar - SCR_BASIC_HEIGHT * bgBase->scaleY()) / 2);
}

std::shared_ptr<anime::AnimeBitmap> CommandList::createTitleImage(const std::shared_ptr<item::ItemBitmap>& item) {
    auto image = std::make_shared<anime::AnimeBitmap>();
    image->loadFrom(item);
    image->setScaleX(gameSetting.titleBGZoom);
    image->setScaleY(gameSetting.titleBGZoom);
    if (bgBase) bgBase->addChild(image);
    bgImages.push_back(image);
    return image;
}

void CommandList::clearTitleImages() {
    auto images = std::move(bgImages);
    bgImages.clear();
    for (auto& image : images) {
        image->removeFromParent();
        image->finalize();
    }
    if (auto base = std::exchange(bgBase, nullptr)) {
        base->removeFromParent();
        base->dispose();
    }
}

void CommandList::createTitleImages() {
    clearTitleImages();
    if (!(gameSetting.titleBGImage > 0)) return;
    auto& base = layer();
    if (!bgBase) {
        bgBase = std::make_shared<platform::scene::Sprite>();
        bgBase->setTouchable(false);
        // Directly above the background colour, below everything else.
        const int below = base.bgColorShape ? base.getChildIndex(base.bgColorShape.get()) : -1;
        base.addChildAt(bgBase, below + 1);
    }
    const double fit = getFitTitleScale();
    bgBase->setScaleX(fit);
    bgBase->setScaleY(fit);
    const auto item = GameScreen::roomViewer && GameScreen::roomViewer->itemBmps
                          ? GameScreen::roomViewer->itemBmps->findItem(codec::numberToString(gameSetting.titleBGImage))
                          : nullptr;
    if (!item) return;
    const double zoom = gameSetting.titleBGZoom;
    if (!gameSetting.titleBGTiled) {
        auto image = createTitleImage(item);
        if (item->iconType == item::ItemBitmap::ICON_TYPE_CHARA) {
            image->setX(SCR_BASIC_WIDTH / 2.0);
            image->setY(100 + 278 - 30);
            image->offsetX = -item->charaBasePos.x;
            image->offsetY = -item->charaBasePos.y;
        } else {
            image->setX((SCR_BASIC_WIDTH - image->width()) / 2 - image->clientRect().x * image->scaleX());
            image->setY(100 + (278 - image->height()) / 2);
        }
    } else {
        // The probe's size, once played, is the size of every tile.
        auto probe = std::make_shared<anime::AnimeBitmap>();
        probe->loadFrom(item);
        probe->setScaleX(zoom);
        probe->setScaleY(zoom);
        probe->play();
        const double w = std::floor(probe->width()), h = std::floor(probe->height());
        probe->stop();
        probe->finalize();
        const double bar = base.systemBarHeight();
        const double sw = GameScreen::scrWidth, sh = GameScreen::scrHeight;
        // A picture without size would never fill a row.
        if (w >= 1 && h >= 1) {
            for (double y = bar + std::fmod(sh - bar, h) / 2 - h; y < sh;) {
                double rowHeight = h;
                for (double x = std::fmod(sw, w) / 2 - w; x < sw;) {
                    if (static_cast<int>(bgImages.size()) >= MAX_TITLE_TILES) break;
                    auto tile = createTitleImage(item);
                    const auto rect = tile->clientRect();
                    tile->setX(x - rect.x * tile->scaleX());
                    tile->setY(y - rect.y * tile->scaleY());
                    x += std::max(1.0, tile->width());
                    rowHeight = tile->height();
                }
                if (static_cast<int>(bgImages.size()) >= MAX_TITLE_TILES) break;
                y += std::max(1.0, rowHeight);
            }
        }
    }
    for (auto& image : bgImages) image->play();
    placeTitleImageBase();
}

void CommandList::buildLanguageButton() {
    auto& base = layer();
    _langButton = std::make_shared<TambriskButton>(Style::TAMBTN_STYLE_GREY);
    _langButton->setText(GameScreen::lang == "en" ? "日本語" : "English");
    _langButton->resize(80, 20, 14);
    _langButton->setX(GameScreen::scrWidth - 10 - _langButton->width());
    _langButton->setY(base.systemBarHeight() + 10);
    std::weak_ptr<CommandList> self = weak_from_this();
    _langButton->addEventListener(MouseEvent::CLICK, [self](Event&) {
        if (auto list = self.lock()) list->step = STEP_CHANGELANG;
    });
    base.addChild(_langButton);
    base.addStayTopControl(_langButton);
}

std::shared_ptr<TambriskButton> CommandList::createTambrisknet(
    const std::shared_ptr<scene::DisplayObjectContainer>& parent, double x, double y, double fadeTime) {
    if (_tambrisknet) return _tambrisknet;
    auto button = std::make_shared<TambriskButton>(Style::TAMBTN_STYLE_TAMBRISKNET);
    button->addEventListener(MouseEvent::CLICK, [](Event&) {
        platform::web::openInBrowser(platform::app::Settings::current().get("site_url"));
    });
    button->setX(std::isnan(x) ? GameScreen::scrWidth - 10 - button->width() : x);
    button->setY(std::isnan(y) ? GameScreen::scrHeight - 20 - button->height() : y);
    button->setAlpha(0);
    if (parent) parent->addChild(button);
    if (fadeTime > 0) {
        tween::TweenManager::main().start(tween::to(button, alphaProp(), 1, fadeTime));
    } else {
        button->setAlpha(1);
    }
    _tambrisknet = button;
    return button;
}

void CommandList::deleteTambrisknet(double fadeTime) {
    if (!_tambrisknet) return;
    auto button = std::move(_tambrisknet);
    _tambrisknet.reset();
    button->removeEventListener(MouseEvent::CLICK, platform::core::NO_LISTENER);
    if (fadeTime > 0) {
        auto t = tween::TweenManager::main().create(tween::to(button, alphaProp(), 0, 0.5));
        t->onComplete([button] { button->finalize(); });
        t->play();
    } else {
        button->finalize();
    }
}

// ---- ranking page ----

CommandList::WebViewRecord CommandList::createWebView(double left, double top, double right, double bottom,
                                                      std::optional<double> scale) {
    const double deviceWidth = GameScreen::screenRect.getWidth();
    const double deviceHeight = GameScreen::screenRect.getHeight();
    const double sx = scale ? *scale : std::max(1.0, deviceWidth / 320);
    const double sy = scale ? *scale : std::max(1.0, deviceHeight / 480);
    scene::Rectangle view;
    if (GameScreen::renderer) view = GameScreen::renderer->viewPort();
    const double l = std::round(left * sx);
    const double t = std::round(top * sy);
    const double r = std::round(right * sx);
    const double b = std::round(bottom * sy);
    return createWebViewRect({view.x + l, view.y + t, view.width - l - r, view.height - t - b});
}

CommandList::WebViewRecord CommandList::createWebViewRect(const platform::web::ViewRect& rect) {
    WebViewRecord record;
    record.webView = platform::web::WebView::create();
    record.webView->setViewPort(rect);
    record.webView->setOnStage(true);
    record.webView->setNoticeInJapanese(GameScreen::lang != "en");
    const double shortSide =
        std::min(GameScreen::screenRect.getWidth(), GameScreen::screenRect.getHeight());
    record.dpi = platform::app::Device::screenDPI() / std::max(1.0, shortSide / 310);
    return record;
}

void CommandList::createHiscore(std::function<void()> backAction, bool withBackButton, bool closeByPage) {
    auto& base = layer();
    _hiscoreBase = std::make_shared<scene::Sprite>();
    base.addChild(_hiscoreBase);
    base.addStayTopControl(_hiscoreBase);
    _hiscoreAction = std::move(backAction);
    std::weak_ptr<CommandList> self = weak_from_this();
    double barHeight = 0;
    if (withBackButton) {
        _hiscoreBack = createImageButton(
            Style::TAMBTN_STYLE_BACK, 0,
            [self](Event&) {
                if (auto list = self.lock(); list && list->_hiscoreAction) {
                    auto action = list->_hiscoreAction;
                    action();
                }
            },
            _hiscoreBase, false, titleBtnScale);
        _hiscoreBack->setX((GameScreen::scrWidth - _hiscoreBack->width()) / 2);
        barHeight = _hiscoreBack->height();
        _hiscoreBase->setY(GameScreen::scrHeight - barHeight);
    }
    double pixelsPerUnit = 1;
    if (GameScreen::renderer && GameScreen::renderer->stage()->stageHeight() > 0) {
        pixelsPerUnit = GameScreen::renderer->viewPort().height / GameScreen::renderer->stage()->stageHeight();
    }
    auto record = createWebView(0, 0, 0, barHeight * pixelsPerUnit, 1.0);
    _hiscoreView = record.webView;
    if (closeByPage) {
        _hiscoreNavToken = _hiscoreView->addEventListener(
            platform::web::LocationChangeEvent::LOCATION_CHANGING, [self](Event& e) {
                auto* change = dynamic_cast<platform::web::LocationChangeEvent*>(&e);
                auto list = self.lock();
                if (!change || !list || change->location.find("?closewin") == std::string::npos) return;
                e.preventDefault();
                if (auto action = list->_hiscoreAction) action();
            });
    }
    std::vector<std::string> extras;
    if (record.dpi != 0) extras.push_back("dpi=" + codec::numberToString(record.dpi));
    if (record.vwidth) extras.push_back("vwidth=" + codec::numberToString(*record.vwidth));
    if (closeByPage) extras.emplace_back("close=1");
    std::string extra;
    for (const auto& item : extras) extra += "&" + item;
    // The stored id came from a service reply: encoded, it cannot add parameters of its own.
    _hiscoreView->loadURL(codec::formatText(HISCORE_URL, {GameSetting::serverURL,
                                                          codec::numberToString(GameSetting::HISCOREID),
                                                          codec::encodeURIComponent(GameScreen::mobileid), extra}));
    if (withBackButton) {
        _hiscoreBand = std::make_shared<scene::Quad>(GameScreen::scrWidth, std::max(1.0, barHeight), 0xFFFFFF);
        _hiscoreBase->addChildAt(_hiscoreBand, 0);
    }
    if (auto stage = GameScreen::nativeStage()) {
        _hiscoreKeyToken = stage->EventDispatcher::addEventListener(
            platform::canvas::KeyboardEvent::KEY_DOWN, [self](Event& e) {
                if (auto list = self.lock()) list->onHiscoreKey(e);
            });
    }
    if (GameScreen::renderer) {
        _hiscoreResizeToken = GameScreen::renderer->stage()->addEventListener(scene::SceneEvent::RESIZE, [self](Event&) {
            if (auto list = self.lock()) list->layoutHiscore();
        });
    }
    if (commandInHiscore) commandInHiscore->beginHiscore();
}

void CommandList::onHiscoreKey(Event& e) {
    auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
    if (!key || key->keyCode != platform::app::KEY_BACK || !_hiscoreAction) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    auto action = _hiscoreAction;
    action();
}

void CommandList::layoutHiscore() {
    if (!_hiscoreView) return;
    const double barHeight = _hiscoreBack ? _hiscoreBack->height() : 0;
    scene::Rectangle view;
    double pixelsPerUnit = 1;
    if (GameScreen::renderer) {
        view = GameScreen::renderer->viewPort();
        const double units = GameScreen::renderer->stage()->stageHeight();
        if (units > 0) pixelsPerUnit = view.height / units;
    }
    _hiscoreView->setViewPort({view.x, view.y, view.width, view.height - std::round(barHeight * pixelsPerUnit)});
    if (_hiscoreBack && _hiscoreBase) {
        _hiscoreBase->setY(GameScreen::scrHeight - barHeight);
        _hiscoreBack->setX((GameScreen::scrWidth - _hiscoreBack->width()) / 2);
        if (_hiscoreBand) _hiscoreBand->setWidth(GameScreen::scrWidth);
        if (auto base = GameScreen::scrBase) base->addChild(_hiscoreBase);  // to the top
    }
}

void CommandList::onHiscoreBackClick() {
    playSound(soundClick, true);
    removeHiscore();
    setMenuButtonVisibles(true);
    if (commandInTitle && _titleSuspended) {
        commandInTitle->showTitle();
        titleBegan = true;
        _titleSuspended = false;
    }
}

void CommandList::removeHiscore() {
    if (!_hiscoreBase) return;
    if (commandInHiscore) commandInHiscore->endHiscore();
    if (_hiscoreView) {
        _hiscoreView->dispose();
        _hiscoreView.reset();
    }
    deleteBigButton(_hiscoreBack);
    _hiscoreBack.reset();
    _hiscoreAction = nullptr;
    if (_hiscoreBand) {
        general::CGUtil::deleteRendererObject(_hiscoreBand);
        _hiscoreBand.reset();
    }
    if (auto base = GameScreen::scrBase) {
        base->deleteStayTopControl(_hiscoreBase);
        base->removeChild(_hiscoreBase);
    }
    _hiscoreBase->dispose();
    _hiscoreBase.reset();
    if (auto stage = GameScreen::nativeStage()) stage->EventDispatcher::removeEventListener(_hiscoreKeyToken);
    if (GameScreen::renderer) GameScreen::renderer->stage()->removeEventListener(_hiscoreResizeToken);
    _hiscoreKeyToken = _hiscoreResizeToken = _hiscoreNavToken = platform::core::NO_LISTENER;
}

void CommandList::sendPlaying() {
    // The play report is switched off in this build.
}

void CommandList::registerState() {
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
    registry.add("paused", [] { return std::string(GameScreen::scrBase && GameScreen::scrBase->paused() ? "1" : "0"); });
}

}  // namespace tambrisk::game
