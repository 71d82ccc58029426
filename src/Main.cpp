/*
 * Starts the game, runs its frames and saves the player's records. The constructor checks the data
 * folder and the record store, reads the records and starts the scene layer; the renderer's start
 * callback then shows a wait text, a timer loads the textures and the game text, and the room
 * view's LOADED event subscribes onTimer to the frames. A start-up step that fails goes through
 * failStart, which keeps the reason and asks the runtime to quit. Sizes and settings are shared
 * with the rest of the game through static members of GameScreen and AdManager, so resetScreenSize
 * has to run before code that reads them.
 */
#include "Main.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/app/Backend.h"
#include "platform/system/Device.h"
#include "platform/system/Files.h"
#include "platform/system/InputEvent.h"
#include "platform/system/Paths.h"
#include "platform/app/Runtime.h"
#include "platform/system/Settings.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapData.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/Sprite.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/core/Clock.h"
#include "platform/core/FrameHub.h"
#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Stage.h"
#include "platform/scene/TextField.h"
#include "platform/store/EncryptedStore.h"
#include "platform/web/SystemBrowser.h"
#include "tambrisk/game/ComGameClear.h"
#include "tambrisk/game/FramePanels.h"
#include "tambrisk/game/Command.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSetting.h"
#include "tambrisk/game/GameText.h"
#include "tambrisk/game/MessageDlg.h"
#include "tambrisk/game/RendererRootSprite.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskEventTypes.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/AdManager.h"
#include "tambrisk/general/Module.h"
#include "tambrisk/room/RoomViewer.h"

namespace dolvek {

using platform::codec::Xml;
using tambrisk::game::CommandList;
using tambrisk::game::GameScreen;
using tambrisk::general::AdManager;

// Starting values only. With a free screen size resetScreenSize replaces all four: DEVICE is then
// the whole screen and GAMESCR what the ad strip leaves of it.
int Main::GAMESCR_CX = 320;
int Main::GAMESCR_CY = 430;
int Main::DEVICE_CX = 320;
int Main::DEVICE_CY = 480;

namespace {

// To the nearest whole pixel, halves upwards.
int roundHalfUp(double v) { return platform::codec::toInt32(std::floor(v + 0.5)); }

const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// The body goes in unescaped, so it has to be XML already. recordBody is the inverse.
std::string record(const std::string& body) { return std::string(kDeclaration) + "\n<data>" + body + "</data>"; }

std::string textOf(const platform::codec::Bytes& bytes) {
    return platform::codec::sanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The body of a stored record: what lies between its <data> and its last </data>. A record over
// several lines is taken whole too, so that saving it again does not wrap it once more.
std::optional<std::string> recordBody(const std::string& text) {
    // The tags are sought in a lower-case copy, so their case does not matter, while the offsets
    // are applied to the original text. That works because both have the same length.
    const std::string lower = platform::codec::asciiLower(text);
    if (lower.rfind("<?xml", 0) != 0) return std::nullopt;
    const auto declEnd = lower.find("?>");
    if (declEnd == std::string::npos) return std::nullopt;
    const auto open = lower.find("<data>", declEnd);
    // The first tag after the declaration has to be <data>; a text with any other root is not
    // taken for a wrapped record.
    if (open == std::string::npos || lower.find('<', declEnd + 2) != open) return std::nullopt;
    const auto close = lower.rfind("</data>");
    // 6 is the length of "<data>". For "<?xml?><data>ab</data>" open is 7 and close is 15, so the
    // body is the 2 characters from 13. A closing tag that lies before the end of the opening one
    // is refused.
    if (close == std::string::npos || close < open + 6) return std::nullopt;
    return text.substr(open + 6, close - open - 6);
}

}  // namespace

Main::Main(platform::app::Runtime& runtime, std::shared_ptr<platform::canvas::NativeStage> nativeStage,
           LaunchParams params, std::shared_ptr<platform::store::EncryptedStore> store)
    : _runtime(runtime), _nativeStage(std::move(nativeStage)), _params(std::move(params)), _store(std::move(store)) {
    // The commands keep their own records (the score record) in the same store.
    platform::store::EncryptedStore::install(_store);
    // A failed start does not throw: the object is complete but _startFailed is set, and _commands
    // is still null if one of the early checks failed.
    init();
}

// Takes back the callbacks that captured this object, since the runtime, the stages and the static
// hooks can call them after it is gone.
Main::~Main() {
    if (_frameToken != platform::core::NO_LISTENER) platform::core::FrameHub::main().unsubscribe(_frameToken);
    if (_nativeStage) _nativeStage->removeEventListener(_backToken);
    _runtime.layer().stage()->removeEventListener(_resizeToken);
    // The banner and the room view may outlive this object: they must not call it then.
    if (_bottomBanner) _bottomBanner->removeEventListener(_bannerToken);
    if (GameScreen::roomViewer) GameScreen::roomViewer->removeEventListener(_loadedToken);
    _runtime.setLifecycleHandler(nullptr);
    if (_rendererTimer) _rendererTimer->stop();
    // An empty function and not a null one, so that the hook can still be called.
    tambrisk::game::RendererRootSprite::onStart = [] {};
    tambrisk::game::ScrBase::pauseLinks = {};
    // Only the store installed by this object is taken out; one installed since then stays.
    if (platform::store::EncryptedStore::current() == _store) platform::store::EncryptedStore::install(nullptr);
}

void Main::init() {
    const auto data = platform::system::Paths::dataDir();
    // The error_code overload keeps a folder that cannot be examined from throwing; it counts as
    // missing and the searched folders are listed in the message.
    if (std::error_code ec; data.empty() || !std::filesystem::is_directory(data, ec)) {
        std::string searched;
        for (const auto& dir : platform::system::Paths::dataDirsSearched())
            searched += (searched.empty() ? "" : ", ") + dir.string();
        failStart("no data folder (looked in " + (searched.empty() ? std::string("no folder") : searched) + ")");
        return;
    }
    if (!_store) {
        failStart("no folder for the player's records: set HOME or XDG_DATA_HOME, or give --user-dir");
        return;
    }
    if (!_store->isSupported()) {
        failStart(_store->folder().string() + ": the player's records cannot be kept there (" + _store->failure() +
                  ")");
        return;
    }
    // The check codes of the records depend on the salt: under another one they would read as 0.
    if (const std::string problem = tambrisk::general::Module::saltProblem(); !problem.empty()) {
        failStart(problem);
        return;
    }
    tambrisk::game::GameSetting::loadServerSettings();
    // The command types this program can make, also for a Scene in the game data.
    tambrisk::game::ComGameClear::registerType();
    tambrisk::game::puzzle::ComDolvekPuzzle::registerCommand();
    // The framework's message box and balloon, which this game never opens.
    tambrisk::game::FramePanels::install();
    // Created only after the checks above have passed. readRecords and initApp both use it without
    // a null test, so they have to come later.
    _commands = std::make_shared<CommandList>();
    GameScreen::commands = _commands;
    _commands->registerState();
    // The pause screen's buttons are the flow's buttons, and its Menu ends the running game.
    _commands->linkPauseScreen();
    // Each parameter is kept in webParams, where onItemLoaded looks up "game"; two of them are
    // also copied to where they are used. If a name is given twice, the later value wins.
    for (const auto& [name, value] : _params) {
        _commands->gameSetting.webParams[name] = value;
        if (name == "sesid") _commands->sesId = value;
        if (name == "lang") GameScreen::lang = value;
    }
    readRecords();
    initApp();
}

// Only "setting" is parsed here. "save" and "game" are handed to the commands as text, and a
// record that is absent leaves its current value.
void Main::readRecords() {
    if (!_store || !_store->isSupported()) return;
    if (auto bytes = _store->getItem("setting")) {
        // Read keeping white space: a name with spaces at its ends comes back as it was written.
        std::optional<platform::codec::XmlDocument> doc;
        try {
            doc = platform::codec::Xml::parse(textOf(*bytes), platform::codec::Xml::WhiteSpace::Keep);
        } catch (const std::exception&) {
            // A record that does not parse is skipped; the settings keep their defaults.
        }
        if (doc) {
            const auto root = doc->root();
            // A missing element keeps the default, while one that is present switches the sound on
            // only with the exact text "true".
            if (root.hasChild("BGM")) GameScreen::BGM_ON = root.childText("BGM") == "true";
            if (root.hasChild("SE")) GameScreen::SE_ON = root.childText("SE") == "true";
            if (root.hasChild("handle")) GameScreen::nickname = root.childText("handle");
            if (root.hasChild("mobileid")) GameScreen::mobileid = root.childText("mobileid");
            if (root.hasChild("bestscore"))
                GameScreen::bestScore = platform::codec::toInt32(
                    platform::codec::parseLeadingInteger(root.childText("bestscore")));
            // The document is kept because the configuration command that also reads it is looked
            // up only later, in loadGameFromWeb.
            _setting = std::move(doc);
        }
    }
    if (auto bytes = _store->getItem("save")) _commands->playStatus = textOf(*bytes);
    if (auto bytes = _store->getItem("game")) _commands->gameStatus = textOf(*bytes);
}

// Finds the part of the window that stands for the device's screen. A 480 x 720 window is used
// whole; 1000 x 600 gives a column 400 wide at x = 300; 320 x 700 gives a band 568 high at y = 66.
Main::DeviceScreen Main::deviceScreen(int windowWidth, int windowHeight) {
    // At least one pixel each way, so that later divisions never meet a zero size; 64 bits, so
    // that the products below cannot overflow.
    const long long w = std::max(1, windowWidth);
    const long long h = std::max(1, windowHeight);
    // Wider than 320 x 480: a centred column; taller than 320 x 568: a centred band.
    if (3 * w > 2 * h) {
        // Adding 1 before dividing by 3 rounds to the nearest pixel, as adding 160 before dividing
        // by 320 does for the band.
        const int cw = static_cast<int>(std::max(1LL, (2 * h + 1) / 3));
        return {static_cast<int>((w - cw) / 2), 0, cw, static_cast<int>(h)};
    }
    if (320 * h > 568 * w) {
        const int ch = static_cast<int>((568 * w + 160) / 320);
        return {0, static_cast<int>((h - ch) / 2), static_cast<int>(w), ch};
    }
    return {0, 0, static_cast<int>(w), static_cast<int>(h)};
}

std::pair<double, double> Main::fullScreenSize() const {
    if (!_nativeStage) return {AdManager::screenSize.x, AdManager::screenSize.y};
    const DeviceScreen d = deviceScreen(_nativeStage->stageWidth(), _nativeStage->stageHeight());
    return {static_cast<double>(d.width), static_cast<double>(d.height)};
}

bool Main::isDevicePortrait() const { return GameScreen::isPortrait; }

void Main::initApp() {
    const auto [fw, fh] = fullScreenSize();
    // Has to be set before resetScreenSize, which uses it to decide which side is the width. A
    // square screen counts as landscape.
    GameScreen::isPortrait = fw < fh;
    GameScreen::_nativeStage = _nativeStage;
    if (platform::system::Device::language() != "ja") GameScreen::lang = "en";
    _runtime.backend().setTitle(GameScreen::lang == "en" ? GAME_NAME : GAME_NAME_JA);
    // The phone's interactive full screen hides its status bar; a desktop window stands for the
    // device's screen as it is, so the window keeps its size.
    _idleMode = platform::system::Device::systemIdleMode();
    platform::system::Device::setSystemIdleMode("keepAwake");
    _runtime.setLifecycleHandler([this](const platform::system::InputEvent& e) {
        if (std::holds_alternative<platform::system::Activate>(e)) onApplicationActive();
        if (std::holds_alternative<platform::system::Deactivate>(e)) onApplicationDeactive();
        // Leaving the window pauses a running game; nothing runs on unseen.
        const auto* shown = std::get_if<platform::system::WindowShown>(&e);
        const auto* focus = std::get_if<platform::system::WindowFocus>(&e);
        if ((shown && !shown->shown) || (focus && !focus->focused)) _commands->appLeave();
    });
    // A paused game waits for the player: between frames that change nothing the loop sleeps.
    _runtime.setIdleCheck([] { return GameScreen::scrBase && GameScreen::scrBase->paused(); });

    // The phone's Back key, when no screen takes it, sends the application to the background,
    // which here saves and ends the process; screens that take it prevent its default first.
    // Only the title lets the program go: elsewhere (a game on its way in or out) a player
    // pressing it means to stay.
    if (_nativeStage) {
        // The very low priority puts this listener behind the screens' own, so isDefaultPrevented
        // already tells whether one of them took the key.
        _backToken = _nativeStage->addEventListener(
            platform::canvas::KeyboardEvent::KEY_DOWN,
            [this](platform::core::Event& e) {
                auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
                if (key && key->keyCode == platform::system::KEY_BACK && !e.isDefaultPrevented() && _commands &&
                    _commands->titleBegan) {
                    e.preventDefault();
                    onApplicationDeactive();
                }
            },
            -1000000);
    }

    // Fills in the game size, the scale and the banner flag that the view port and the banner
    // below depend on.
    resetScreenSize(FREE_SCREEN_SIZE, ORIENTATION_SWITCHING);

    auto& layer = _runtime.layer();
    layer.stage()->setColor(0x000000);
    layer.stage()->setViewPortAndSize(getViewPort(), GAMESCR_CX, GAMESCR_CY);
    GameScreen::renderer = &layer;
    _resizeToken = layer.stage()->addEventListener(platform::scene::SceneEvent::RESIZE,
                                                   [this](platform::core::Event&) { onStageResize(); });
    // Set before layer.start, which leads to this callback.
    tambrisk::game::RendererRootSprite::onStart = [this] { onRendererStart(); };

    AdManager::curManager()->rebuildAd();
    AdManager::curManager()->setAutoReloading(true);

    if (_bottomBannerFlag) createBottomBanner();
    platform::core::Image icon;
    // The icon is optional: a picture that cannot be read leaves the window without it and does
    // not stop the start.
    if (platform::core::readPng((platform::system::Paths::dataDir() / WINDOW_ICON_PICTURE).string(), icon))
        _runtime.backend().setIcon(icon);
    layer.start(tambrisk::game::RendererRootSprite::create());
}

void Main::resetScreenSize(bool freeScreenSize, bool /*orientationSwitching*/) {
    const auto [fw, fh] = fullScreenSize();
    const double shortSide = std::min(fw, fh);
    const double longSide = std::max(fw, fh);
    _screenW = isDevicePortrait() ? shortSide : longSide;
    _screenH = isDevicePortrait() ? longSide : shortSide;
    if (_nativeStage) {
        const DeviceScreen d = deviceScreen(_nativeStage->stageWidth(), _nativeStage->stageHeight());
        _screenX = d.x;
        _screenY = d.y;
    }
    AdManager::screenOrigin = {_screenX, _screenY};

    auto manager = AdManager::curManager();
    if (!freeScreenSize) {
        AdManager::screenSize = {_screenW, _screenH};
        manager->resetAdSize();
    } else {
        // Game units equal pixels in this mode, so the scales computed below come out as 1, up to
        // the rounding to whole units.
        GAMESCR_CX = DEVICE_CX = platform::codec::toInt32(_screenW);
        GAMESCR_CY = DEVICE_CY = platform::codec::toInt32(_screenH);
        AdManager::screenSize = {_screenW, _screenH};
        manager->resetAdSize();
        const std::string pos = manager->curAdPos();
        // The ad strip takes its room from the game's area only; DEVICE keeps the full size.
        if (pos == "top" || pos == "bottom") GAMESCR_CY -= platform::codec::toInt32(AdManager::portraitSize->y);
        if (pos == "left" || pos == "right") GAMESCR_CX -= platform::codec::toInt32(AdManager::landscapeSize->x);
    }
    _bottomBannerFlag = false;
    _sx = _screenW / DEVICE_CX;
    _sy = _screenH / DEVICE_CY;
    const double bottom = AdManager::bottomSize ? AdManager::bottomSize->y : 0;
    // Looks for height left over below the game. With a 320 x 480 device on a 480 x 852 screen the
    // scales are 1.5 and 1.775; a banner 88 high gives 852 / 568 = 1.5, which is not below the
    // horizontal scale, so the picture stays undistorted and the banner fits underneath.
    if (_sy > _sx && _screenH / (DEVICE_CY + bottom) >= _sx) {
        _sy = _screenH / (DEVICE_CY + bottom);
        _bottomBannerFlag = true;
    }
    GameScreen::screenRect = tambrisk::general::Rect(_screenX, _screenY, _screenX + roundHalfUp(320 * _sx),
                                                     _screenY + roundHalfUp(480 * _sy));
    manager->scale = {_sx, _sy};
}

// The game's rectangle in window pixels, valid once resetScreenSize has run. Only an ad at the top
// or left moves the origin; one at the bottom or right needs no shift.
platform::scene::Rectangle Main::getViewPort() const {
    platform::scene::Rectangle r{_screenX, _screenY, static_cast<double>(roundHalfUp(GAMESCR_CX * _sx)),
                                 static_cast<double>(roundHalfUp(GAMESCR_CY * _sy))};
    auto manager = AdManager::curManager();
    if (isDevicePortrait()) {
        if (manager->adPosPortrait == "top" && AdManager::portraitSize) r.y += AdManager::portraitSize->y;
    } else if (manager->adPosLandscape == "top") {
        if (AdManager::landscapeSize) r.y += AdManager::landscapeSize->y;
    } else if (manager->adPosLandscape == "left") {
        if (AdManager::landscapeSize) r.x += AdManager::landscapeSize->x;
    }
    return r;
}

// Without its picture there is simply no banner: _bottomBanner stays null, which placeBottomBanner
// and the destructor test for.
void Main::createBottomBanner() {
    platform::core::Image picture;
    if (!platform::core::readPng((platform::system::Paths::dataDir() / BOTTOM_BANNER_PICTURE).string(), picture))
        return;
    _bottomBanner = std::make_shared<platform::canvas::Sprite>();
    _bottomBanner->addChild(std::make_shared<platform::canvas::Bitmap>(
        std::make_shared<platform::canvas::BitmapData>(std::move(picture), true), true));
    // The sprite carries the scale, so a tap arrives in the picture's own unscaled coordinates.
    auto onClick = [this](platform::core::Event& e) {
        if (auto* m = dynamic_cast<platform::canvas::MouseEvent*>(&e)) tapBottomBanner(m->localX, m->localY);
    };
    _bannerToken = _bottomBanner->addEventListener(platform::canvas::MouseEvent::CLICK, onClick);
    if (_nativeStage) _nativeStage->addChild(_bottomBanner);
    placeBottomBanner();
}

void Main::placeBottomBanner() {
    if (!_bottomBanner) return;
    _bottomBanner->setScaleX(_sx);
    _bottomBanner->setScaleY(_sy);
    // The banner hangs from the lower left corner of screenRect, so it has to be placed again
    // whenever that rectangle changes.
    _bottomBanner->setX(GameScreen::screenRect.left);
    _bottomBanner->setY(GameScreen::screenRect.bottom);
}

void Main::tapBottomBanner(double x, double y) {
    // Only this part of the picture is a link, its right and lower edges excluded. At a scale of
    // 1.5 a tap 300 pixels right and 90 down arrives as 200, 60 and is inside.
    if (x < 165 || x >= 310 || y < 59 || y >= 83) return;
    const auto& settings = platform::system::Settings::current();
    const std::string url = settings.get(GameScreen::lang == "en" ? "mobile_site_url_en" : "mobile_site_url_ja");
    if (!url.empty()) platform::web::openInBrowser(url);
}

void Main::onRendererStart() {
    GameScreen::initialize(true, false);
    // Valid only after GameScreen::initialize. The screen stays hidden until onRendererTimer, so
    // that the wait text is seen alone.
    auto& scr = *GameScreen::scrBase;
    scr.showButtonsWhenPaused = true;
    scr.showTextWhenPaused = false;
    for (int b : {tambrisk::game::ScrBase::SYSBTN_EFFECTLOW, tambrisk::game::ScrBase::SYSBTN_PAIDARK,
                  tambrisk::game::ScrBase::SYSBTN_ZOOM1, tambrisk::game::ScrBase::SYSBTN_ZOOM1_2,
                  tambrisk::game::ScrBase::SYSBTN_ZOOM2})
        scr.hideSysBtn(b);
    scr.resize(GAMESCR_CX, GAMESCR_CY);
    scr.setVisible(false);
    if (_nativeStage) {
        GameScreen::spriteBase = std::make_shared<platform::canvas::Sprite>();
        _nativeStage->addChild(GameScreen::spriteBase);
    }
    if (GameScreen::roomViewer) GameScreen::roomViewer->setY(scr.systemBarHeight());
    GameScreen::effectLow = false;
    GameScreen::setVolume(0.5);
    auto root = GameScreen::rendererBase;
    // The order of adding is the drawing order: the room view lies below the game screen, and the
    // wait text added later lies on top.
    if (GameScreen::roomViewer) root->addChild(GameScreen::roomViewer);
    root->addChild(GameScreen::scrBase);

    _waitText = std::make_shared<platform::scene::TextField>(200, 24, "Please Wait...", "Verdana", 20, 0xFFFFFF);
    _waitText->setX((GAMESCR_CX - 200) / 2.0);
    _waitText->setY((GAMESCR_CY - 24) / 2.0);
    root->addChild(_waitText);
    // Draws at once, since the loading that follows blocks the loop and no ordinary frame would
    // show the text in time.
    _runtime.layer().drawNow();

    // The loading is left to a timer, so this callback returns to the layer first.
    _rendererTimer = platform::core::Timer::create(0.1, 1);
    _rendererTimer->addEventListener(platform::core::Timer::TIMER,
                                     [this](platform::core::Event&) { onRendererTimer(); });
    _rendererTimer->start();
}

void Main::onRendererTimer() {
    _rendererTimer->stop();
    _rendererTimer->removeEventListeners();
    GameScreen::scrBase->setVisible(true);
    const auto path = platform::system::Paths::dataDir() / GAME_TEXT;
    // Every way this start-up fails ends the process with its reason, never a black window.
    try {
        if (!GameScreen::textureRegions->loadFromCache()) {
            failStart(GameScreen::textureRegions->loadError);
        } else if (const auto text = platform::system::Files::readText(path); !text) {
            failStart(path.string() + ": cannot be read");
        } else {
            // Read now, as the other data files are, though they are first shown or played later.
            GameScreen::gameOverTexture();
            tambrisk::game::puzzle::ComDolvekPuzzle::readMusic();
            loadGameFromWeb(*text);
        }
    } catch (const std::exception& e) {
        failStart(e.what());
    }
    // Reached after success and failure alike, because the exceptions were caught above.
    if (_waitText) {
        _waitText->removeFromParent(true);
        _waitText.reset();
    }
}

// The text has been read from the data folder already; the path is built again only to begin the
// error messages.
void Main::loadGameFromWeb(const std::string& text) {
    const std::string file = (platform::system::Paths::dataDir() / GAME_TEXT).string() + ": ";
    auto room = GameScreen::roomViewer;
    if (!room) {
        failStart("no room view");
        return;
    }
    // Handed to GameText::loadGameFromWeb, which gets it together with the command list. It holds
    // its own reference to the room view.
    auto own = [this, room](CommandList& commands) {
        // The digging game serves the title, the shop, the saved-game check and the help screen.
        if (auto dig = commands.add(CommandList::COMMANDTYPE_DOLVEKPZL)) {
            if (auto game = std::dynamic_pointer_cast<tambrisk::game::puzzle::ComDolvekPuzzle>(dig)) {
                const double chara = commands.gameSetting.charaSourceId;
                // A source id of 0 counts as not set and gives way to the fixed one.
                game->charaItemId = chara != 0 ? chara : 20287;
                game->loadScoreFile();
                game->listupItemUrls(room->itemUrls);
            }
            // One command object fills all four roles, so its state is shared between them.
            commands.commandInTitle = commands.commandInShop = commands.commandInStatus = commands.commandInHelp = dig;
        }
        commands.notStartBGM = true;
        if (auto clear = std::dynamic_pointer_cast<tambrisk::game::ComGameClear>(
                commands.add(CommandList::COMMANDTYPE_GAMECLEAR))) {
            clear->setCaption("GAME OVER");
            clear->setJingle(2);
        }
        // A configuration command gets the player's setting record as it was read.
        if (commands.commandInConfig && _setting) commands.commandInConfig->loadConfigFromXml(_setting->root());
    };
    auto result = tambrisk::game::GameText::loadGameFromWeb(text, *_commands, *room, GameScreen::lang, own);
    if (!result.ok) {
        failStart(file + result.error);
        return;
    }
    // A title in the game text replaces the one set in initApp; an empty one leaves it.
    if (!_commands->gameSetting.title.empty()) _runtime.backend().setTitle(_commands->gameSetting.title);
    _commands->listupItemUrls(room->itemUrls);
    _commands->prepare();
    // Points into result.ini, so result has to stay alive until loadFrom has read the keys.
    const auto* items = result.ini.findSection("Item");
    if (!items) {
        failStart(file + "no [Item] section");
        return;
    }
    // Registered before loadFrom, so that an event sent during that call is not missed.
    _loadedToken = room->addEventListener(tambrisk::game::TambriskEventTypes::LOADED,
                                          [this](platform::core::Event&) { onItemLoaded(); });
    if (!room->loadFrom(items->keys)) {
        failStart(file + "the [Item] section's version is not one the room view reads");
        return;
    }
    resetPosition();
}

// Only the first reason is kept, as later failures may just follow from it. The call returns to
// its caller, which has to leave by itself.
void Main::failStart(const std::string& text) {
    if (_startFailed) return;
    _startFailed = true;
    _startError = text;
    _runtime.quit();
}

void Main::onItemLoaded() {
    // Removed at once, so the game is started by the first LOADED event only.
    if (GameScreen::roomViewer) GameScreen::roomViewer->removeEventListener(_loadedToken);
    _loadedToken = platform::core::NO_LISTENER;
    platform::system::Device::setSystemIdleMode(_idleMode);
    auto it = _commands->gameSetting.webParams.find("game");
    if (it != _commands->gameSetting.webParams.end()) {
        const double id = platform::codec::parseLeadingNumber(it->second);
        // A value that is not a number leaves the game id as it was.
        if (!std::isnan(id)) {
            _commands->gameId = id;
            _commands->refreshRankingFrame();
        }
    }
    _commands->rewind();
    // Set just before the frames begin, so the time spent loading does not count as the first
    // step.
    _prevTime = platform::core::Clock::getTimer();
    if (_frameToken == platform::core::NO_LISTENER)
        _frameToken = platform::core::FrameHub::main().subscribe([this](double) { onTimer(); });
}

// Passes the new game size to the screen, the room view and the commands. It runs at the end of
// loading and again once a resize has settled.
void Main::resetPosition() {
    GameScreen::scrWidth = GAMESCR_CX;
    GameScreen::scrHeight = GAMESCR_CY;
    if (GameScreen::scrBase) GameScreen::scrBase->resize(GameScreen::scrWidth, GameScreen::scrHeight);
    GameScreen::scrSizeChanged();
    if (GameScreen::roomViewer) GameScreen::roomViewer->scrSizeChanged();
    _commands->scrSizeChanged();
    placeBottomBanner();
}

void Main::onTimer() {
    const std::int32_t now = platform::core::Clock::getTimer();
    // A step is at most 1000 ms: after a stall of 5 s the game moves on by one second. The
    // absolute value keeps the step positive if the clock reads lower than before.
    const int dt = std::min(1000, std::abs(now - _prevTime));
    _prevTime = now;
    auto& layer = _runtime.layer();
    if (layer.driverInfo() == "Disposed") return;
    noteFailedWrites();
    if (_commands->scrSizeChangeable) {
        if (_resizeRetry > 0 && --_resizeRetry == 0) onStageResize();
        if (_resizeCount > 0) {
            // onStageResize sets the count to 2. The first frame takes it to 1 and skips the
            // game's update, the second takes it to 0 and lays the screen out.
            if (--_resizeCount > 0) return;
            resetPosition();
            AdManager::curManager()->rebuildAd();
            // Read again so that the time the layout took is not added to the next step.
            _prevTime = platform::core::Clock::getTimer();
        }
    }
    if (!GameScreen::scrBase || !GameScreen::scrBase->paused()) {
        _commands->update(dt);
        GameScreen::curTime = dt;
    } else {
        // While paused the commands stand still, but GameScreen::update still runs, with a step of
        // 0.
        GameScreen::curTime = 0;
    }
    GameScreen::update();
    if (!layer.isRunning()) _runtime.quit();
}

void Main::noteFailedWrites() {
    using tambrisk::game::MessageDlg;
    // The notice stays until one of its buttons has set a result; only then is it taken down and a
    // new one possible.
    if (_saveNotice && _saveNotice->result != MessageDlg::BTN_NONE) {
        _saveNotice->removeFromParent();
        _saveNotice->finalize();
        _saveNotice.reset();
    }
    if (!_store || _store->failedWrites() == _failedWritesSeen) return;
    // Noted even when no notice can be shown, so these failures are not brought up again later.
    _failedWritesSeen = _store->failedWrites();
    // One notice at a time: failures while it is shown add nothing to say.
    if (_saveNotice || !GameScreen::scrBase) return;
    const bool en = GameScreen::lang == "en";
    _saveNotice = std::make_shared<MessageDlg>();
    _saveNotice->show(en ? "Not saved" : "保存エラー",
                      en ? "The records could not be saved. Is the disk full?"
                         : "記録を保存できませんでした。ディスクの空き容量を確かめてください。",
                      {MessageDlg::BTN_OK});
}

void Main::onStageResize() {
    const auto [fw, fh] = fullScreenSize();
    GameScreen::isPortrait = fw < fh;
    if (_resizeRetry > 0) return;
    // With nothing on the stage yet the resize is put off: onTimer counts the 2 down and calls
    // again. Until then further resize events only update the orientation.
    if (!GameScreen::rendererBase || GameScreen::rendererBase->numChildren() == 0) {
        _resizeRetry = 2;
        return;
    }
    doStageResize();
    // The view port follows at once, the layout two frames later. Each new event starts the count
    // again, so a window being dragged is laid out when the events pause.
    _resizeCount = 2;
}

void Main::doStageResize() {
    // Has to come first, since getViewPort reads the origin and scale set here.
    resetScreenSize(FREE_SCREEN_SIZE, ORIENTATION_SWITCHING);
    _runtime.layer().stage()->setViewPortAndSize(getViewPort(), GAMESCR_CX, GAMESCR_CY);
}

void Main::onApplicationActive() {
    AdManager::curManager()->reload();
    _commands->appActive();
}

void Main::onApplicationDeactive() {
    // The commands are told first, then the records are written, and only then is the runtime
    // asked to quit.
    _commands->appDeactive();
    saveStatus();
    onApplicationExit();
}

void Main::onApplicationExit() { _runtime.quit(); }

void Main::saveStatus() {
    // The element names have to match those that readRecords looks for. Values pass through
    // Xml::element, while the configuration lines below are appended as they are and must be XML
    // already.
    std::string body = Xml::element("BGM", GameScreen::BGM_ON ? "true" : "false") +
                       Xml::element("SE", GameScreen::SE_ON ? "true" : "false") +
                       Xml::element("handle", GameScreen::nickname) + Xml::element("mobileid", GameScreen::mobileid) +
                       Xml::element("bestscore", std::to_string(GameScreen::bestScore));
    if (_commands->commandInConfig) {
        std::vector<std::string> lines;
        _commands->commandInConfig->saveConfigToArray(lines);
        for (const auto& l : lines) body += l;
    }
    saveToStorage("setting", record(body));

    _commands->savePlayStatus();
    // Three cases: "none" leaves the stored record alone, an empty status writes std::nullopt in
    // place of bytes, and any other text is stored and then cleared.
    const std::string play = _commands->playStatus;
    if (play == "none") {
        // left as it is
    } else if (play.empty()) {
        if (_store && _store->isSupported()) _store->write("save", std::nullopt);
    } else {
        saveToStorage("save", record(play));
        _commands->playStatus.clear();
    }

    // A status read from the store still has its wrapper, so it is unwrapped first: a stored
    // <data>A</data> record and a plain "A" are both saved as one wrapped A. Text that recordBody
    // does not recognise is used whole.
    saveToStorage("game", record(recordBody(_commands->gameStatus).value_or(_commands->gameStatus)));
}

// Does nothing without a usable store. The result of the write is not looked at here;
// noteFailedWrites learns of failures from the store's count.
void Main::saveToStorage(const std::string& name, const std::string& text) {
    if (!_store || !_store->isSupported()) return;
    _store->write(name, platform::codec::Bytes(text.begin(), text.end()));
}

}  // namespace dolvek
