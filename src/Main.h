#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/codec/Xml.h"
#include "platform/core/EventDispatcher.h"
#include "tambrisk/general/Rect.h"

namespace platform::app {
class Runtime;
}
namespace platform::canvas {
class Bitmap;
class NativeStage;
class Sprite;
}  // namespace platform::canvas
namespace platform::core {
class Event;
class Timer;
}  // namespace platform::core
namespace platform::scene {
class TextField;
struct Rectangle;
}  // namespace platform::scene
namespace platform::store {
class EncryptedStore;
}
namespace tambrisk::game {
class CommandList;
class MessageDlg;
class StageOrientationObserver;
}  // namespace tambrisk::game

namespace dolvek {

// The application object: owner of the process. It creates the command list, takes the launch
// parameters, reads the player's records, lays the 320 x 430 game view onto the screen, starts
// the GPU layer, reads the game text and runs the flow once per frame; on deactivation it saves
// and the process ends.
class Main {
public:
    static int GAMESCR_CX;
    static int GAMESCR_CY;
    static int DEVICE_CX;
    static int DEVICE_CY;
    // Build switches, both off in this program.
    static constexpr bool FREE_SCREEN_SIZE = false;
    static constexpr bool ORIENTATION_SWITCHING = false;
    // The game text inside the application.
    static constexpr const char* GAME_TEXT = "game.ini";
    static constexpr const char* BOTTOM_BANNER_PICTURE = "pictures/bottom_banner.png";
    // The game's name, which the window bears until the game text gives its title (also over a
    // start that fails before).
    static constexpr const char* GAME_NAME = "QUORRIMAX";
    static constexpr const char* GAME_NAME_JA = "クォリマックス";
    // The window's icon: the largest of the program's icons.
    static constexpr const char* WINDOW_ICON_PICTURE = "icons/dolvek-256.png";

    using LaunchParams = std::vector<std::pair<std::string, std::string>>;
    Main(platform::app::Runtime& runtime, std::shared_ptr<platform::canvas::NativeStage> nativeStage,
         LaunchParams params, std::shared_ptr<platform::store::EncryptedStore> store);
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    void resetScreenSize(bool freeScreenSize, bool orientationSwitching);
    [[nodiscard]] platform::scene::Rectangle getViewPort() const;
    [[nodiscard]] bool isDevicePortrait() const;
    void resetPosition();

    // Main loop and lifecycle.
    void onTimer();
    void onStageResize();
    void doStageResize();
    void onApplicationActive();
    void onApplicationDeactive();
    void onApplicationExit();
    void saveStatus();
    void saveToStorage(const std::string& name, const std::string& text);

    // The geometry as the last resetScreenSize found it.
    [[nodiscard]] double scaleX() const { return _sx; }
    [[nodiscard]] double scaleY() const { return _sy; }
    [[nodiscard]] bool bottomBannerShown() const { return _bottomBanner != nullptr; }
    [[nodiscard]] bool bottomBannerFlag() const { return _bottomBannerFlag; }
    // A tap on the bottom banner at a point of its own unscaled picture.
    void tapBottomBanner(double x, double y);
    [[nodiscard]] bool mainLoopRunning() const { return _frameToken != platform::core::NO_LISTENER; }
    [[nodiscard]] bool startFailed() const { return _startFailed; }
    // Why the start-up could not go on: the file or folder and the reason; empty while it goes on.
    [[nodiscard]] const std::string& startError() const { return _startError; }

    // The device's screen on a window of any shape: the largest centred rectangle of a shape the
    // geometry is made for (height between 480/320 and 568/320 of the width), black beside it.
    struct DeviceScreen {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const DeviceScreen&) const = default;
    };
    static DeviceScreen deviceScreen(int windowWidth, int windowHeight);

    // The device's full-screen size in pixels: the device screen on the native stage.
    [[nodiscard]] std::pair<double, double> fullScreenSize() const;

    // Reads the game text (INI) and the game data; ends the start-up at the first failure, with
    // the failure's text in startError().
    void loadGameFromWeb(const std::string& text);
    // Throws with the game data's error texts.
    void loadGameData(const std::string& gamedata);

private:
    void init();
    void initApp();
    void readRecords();
    void onRendererStart();
    void onRendererTimer();
    void onItemLoaded();
    void createBottomBanner();
    void placeBottomBanner();
    // Ends a start-up that cannot go on; the process reports the text and ends with status 1.
    void failStart(const std::string& text);
    // Tells the player in the window when a record could not be written since the last frame.
    void noteFailedWrites();

    platform::app::Runtime& _runtime;
    std::shared_ptr<platform::canvas::NativeStage> _nativeStage;
    LaunchParams _params;
    std::shared_ptr<platform::store::EncryptedStore> _store;
    std::shared_ptr<tambrisk::game::CommandList> _commands;

    double _screenX = 0;  // the device screen's place on the window
    double _screenY = 0;
    double _screenW = 0;
    double _screenH = 0;
    double _sx = 1;
    double _sy = 1;
    bool _bottomBannerFlag = false;
    std::shared_ptr<platform::canvas::Sprite> _bottomBanner;
    std::shared_ptr<platform::scene::TextField> _waitText;
    std::string _idleMode;
    std::optional<platform::codec::XmlDocument> _setting;
    int _resizeCount = 0;
    int _resizeRetry = 0;
    std::int32_t _prevTime = 0;
    std::shared_ptr<tambrisk::game::StageOrientationObserver> _orientationObserver;
    std::shared_ptr<platform::core::Timer> _rendererTimer;
    platform::core::ListenerToken _frameToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _resizeToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _loadedToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _backToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _bannerToken = platform::core::NO_LISTENER;
    bool _startFailed = false;
    std::string _startError;
    std::shared_ptr<tambrisk::game::MessageDlg> _saveNotice;
    unsigned _failedWritesSeen = 0;
};

}  // namespace dolvek
