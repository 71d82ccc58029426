#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Sprite.h"
#include "tambrisk/game/StayTopHost.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"

namespace platform::core {
class Event;
}
namespace platform::scene {
class Image;
class Quad;
class TextField;
}  // namespace platform::scene

namespace tambrisk::game {

class TambriskButton;
class TambriskSlider;

// The overlay layer in front of the room view: the black level that fades the screen (plain or
// with a spotlight following the pointer), controls that stay in front of it, an optional
// background colour and touch catcher, the zoom factor, the pause screen, and a dispatcher of
// its own for the layer's notices.
class ScrBase : public platform::scene::Sprite, public StayTopHost {
public:
    static constexpr int SYSTEMBAR_HEIGHT = 22;
    static constexpr int SYSBTN_FULLSCR = 0;
    static constexpr int SYSBTN_ZOOM1_2 = 1;
    static constexpr int SYSBTN_ZOOM1 = 2;
    static constexpr int SYSBTN_ZOOM2 = 3;
    static constexpr int SYSBTN_PAIDARK = 4;
    static constexpr int SYSBTN_EFFECTLOW = 5;
    static constexpr int SYSBTN_MUTE = 6;
    static constexpr int SYSBTN_BGM = 7;
    static constexpr int SYSBTN_PAUSE = 8;
    // The pause screen's text when text is shown; empty disables it.
    static std::string PAUSE_CAPTION;
    static constexpr int PAUSE_RESUME_STYLE = TambriskButtonDisplayState::TAMBTN_STYLE_RESUME;
    static constexpr int PAUSE_MENU_STYLE = TambriskButtonDisplayState::TAMBTN_STYLE_MENU;

    // How the pause screen reaches the command list: its image buttons (made centred across the
    // parent at y with the click action, at once while paused; dropped with the action) and its
    // end of the running game. The start-up points them at GameScreen::commands. Without
    // createButton the screen has no buttons; without deleteButton a button loses its click
    // action and is finalized.
    struct PauseLinks {
        std::function<std::shared_ptr<TambriskButton>(
            int style, double y, std::function<void()> onClick,
            const std::shared_ptr<platform::scene::DisplayObjectContainer>& parent)>
            createButton;
        // Drops the click action, takes the button off its parent and finalizes it.
        std::function<void(const std::shared_ptr<TambriskButton>&)> deleteButton;
        // Asks the running command to end its game.
        std::function<void()> terminateGame;
    };
    static PauseLinks pauseLinks;

    ScrBase();
    ~ScrBase() override;

    // The black level's plain container (present only in plain mode) and the background colour
    // rectangle; other parts read both.
    std::shared_ptr<platform::scene::Sprite> sprite;
    std::shared_ptr<platform::scene::Quad> bgColorShape;

    // 0 clear to 1 black; clamped.
    [[nodiscard]] double blackLevel() const { return _blackLevel; }
    void setBlackLevel(double value);
    // The spotlight's size before zoom; 0 means none.
    [[nodiscard]] int lightSize() const { return _lightSize; }
    void setLightSize(int value);

    // Controls registered here stand in front of the black level. The caller adds and removes
    // the child itself.
    void addStayTopControl(const std::shared_ptr<platform::scene::DisplayObject>& control) override;
    void deleteStayTopControl(const std::shared_ptr<platform::scene::DisplayObject>& control) override;
    // The lowest child index among the registered controls; -1 when none, or when one is not a
    // child of the layer.
    [[nodiscard]] int getTopChildIndex() const;
    [[nodiscard]] const std::vector<std::shared_ptr<platform::scene::DisplayObject>>& stayTopControls() const {
        return _stayTopControls;
    }

    // True adds an invisible touch catcher over the layer; false removes it.
    [[nodiscard]] bool mouseEnabled() const { return _mouseEnabled; }
    void setMouseEnabled(bool value);
    [[nodiscard]] const std::shared_ptr<platform::scene::Quad>& touchCatcher() const { return _spriteMouse; }
    // 0xRRGGBB, or negative for none.
    [[nodiscard]] int bgColor() const { return _bgColor; }
    void setBgColor(int color);
    // 1 while GameScreen::zoomEnabled is false.
    [[nodiscard]] double zoom() const;
    void setZoom(double value);

    void resize(int width, int height);
    [[nodiscard]] int layerWidth() const { return _width; }
    [[nodiscard]] int layerHeight() const { return _height; }
    // Hooks for the system bar's stored settings; nothing is stored.
    void readCookie() {}
    void saveCookie() {}

    // While the touch catcher exists listeners go to it (and hear touches on the layer);
    // otherwise to the layer's own dispatcher, which carries the layer's notices.
    platform::core::ListenerToken addEventListener(const std::string& type,
                                                   platform::core::EventDispatcher::Listener listener,
                                                   int priority = 0);
    bool removeEventListener(platform::core::ListenerToken token);
    // A listener for a derived event class, routed the same way.
    template <class E>
    platform::core::ListenerToken on(const std::string& type, std::function<void(E&)> fn, int priority = 0) {
        return addEventListener(
            type,
            [fn = std::move(fn)](platform::core::Event& e) {
                if (auto* typed = dynamic_cast<E*>(&e)) fn(*typed);
            },
            priority);
    }
    [[nodiscard]] const std::shared_ptr<platform::core::EventDispatcher>& dispatcher() const { return _dispatcher; }

    // ---- pause screen ----
    [[nodiscard]] bool paused() const { return _paused; }
    void setPaused(bool value);
    // While true the Back key resumes.
    [[nodiscard]] bool resumeByBackKey() const { return _resumeByBackKey; }
    void setResumeByBackKey(bool value);
    [[nodiscard]] const std::shared_ptr<platform::scene::Sprite>& pauseBlack() const { return _pauseBlack; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& btnResume() const { return _btnResume; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& btnMenu() const { return _btnMenu; }
    bool showButtonsWhenPaused = true;
    bool showTextWhenPaused = true;
    std::uint32_t colorWhenPaused = 0x000000;
    double alphaWhenPaused = 0.6;

    // ---- system bar ----
    // One row of the bar's layout: a button (with its click action) or a gap of its width.
    // English values missing (null, or a negative width) fall back to the Japanese ones.
    struct SystemButtonRow {
        int button;  // SYSBTN_*, -1 for a gap
        const char* caption;
        const char* hint;
        double width;
        const char* captionEn;
        const char* hintEn;
        double widthEn;
        int style;
        void (ScrBase::*action)(int button);
    };
    static const std::array<SystemButtonRow, 15> SYSTEM_BUTTONS;

    std::shared_ptr<platform::scene::Quad> systemBar;
    std::shared_ptr<TambriskSlider> volSlider;
    std::vector<std::shared_ptr<TambriskButton>> systemButtons;
    std::vector<int> systemButtonIndexes;
    [[nodiscard]] double systemBarHeight() const;
    // Builds the bar once: its strip, the buttons of the table, their marks and the volume slider.
    void createSystemBar();
    // Without a bar these do nothing.
    void hideSysBtn(int index);
    void resetSystemBar();
    void updateSystemControls();
    // A small grey text in front of everything, right of the last system button or at (0, 0);
    // "" removes it.
    [[nodiscard]] std::string systemInfo() const;
    void setSystemInfo(const std::string& text);

private:
    void setLayerIndex(const std::shared_ptr<platform::scene::DisplayObject>& child, int index);
    void placeBehindTop(const std::shared_ptr<platform::scene::DisplayObject>& part);
    [[nodiscard]] int spotSize(int lightSize) const;
    void resetBlack();
    void removePlain();
    void removeSpotlight();
    void makeBands();
    void followPointer(bool on);
    [[nodiscard]] platform::scene::Point pointerInLayer() const;
    void sendNotice(const char* type);
    void buildPauseScreen();
    std::shared_ptr<TambriskButton> makePauseButton(int style, double y, void (ScrBase::*action)());
    static void dropPauseButton(const std::shared_ptr<TambriskButton>& button);
    void removePauseScreen();
    void layoutPauseScreen();
    void onBackKey(platform::core::Event& e);
    // The Resume (also the Back key) and Menu actions.
    void onResumeClick();
    void onMenuClick();
    // The bar's parts.
    std::shared_ptr<TambriskButton> systemButton(int index) const;
    void setMark(int index, bool on);
    void setZoomMarks(double factor);
    void applyRowLook(TambriskButton& button, const SystemButtonRow& row) const;
    void refreshSystemCaptions();
    void sendScrSize(double factor);
    void createVolumeSlider();
    void placeVolumeSlider();
    void showVolumeOnSlider(double value);
    // Click actions of the rows.
    void onFullScreenClick(int button);
    void onZoomClick(int button);
    void onPaiDarkClick(int button);
    void onEffectLowClick(int button);
    void onMuteClick(int button);
    void onBgmClick(int button);
    void onPauseClick(int button);
    // The volume slider's action: the master volume (and the one unmuting restores) follows it.
    void onVolumeSlider(double value);

    std::shared_ptr<platform::scene::Quad> _quad;
    int _width = 0;
    int _height = 0;
    int _lightSize = 0;
    double _blackLevel = 0;
    bool eventEntried = false;
    std::shared_ptr<platform::scene::TextField> systemInfoText;
    double _zoom = 1;
    int _bgColor = -1;
    bool _paused = false;
    std::shared_ptr<platform::scene::Sprite> _pauseBlack;
    std::shared_ptr<TambriskButton> _btnResume;
    std::shared_ptr<TambriskButton> _btnMenu;
    bool _resumeByBackKey = false;
    std::shared_ptr<platform::scene::Image> bitmapLight;
    std::shared_ptr<platform::scene::Sprite> shapeBound;
    std::shared_ptr<platform::scene::Quad> _spriteMouse;
    bool _mouseEnabled = true;
    std::shared_ptr<platform::scene::Quad> _pauseBlackQuad;
    std::shared_ptr<platform::scene::Image> _pauseBlackText;
    std::vector<std::shared_ptr<platform::scene::Quad>> _quads;
    std::vector<std::shared_ptr<platform::scene::DisplayObject>> _stayTopControls;
    std::shared_ptr<platform::core::EventDispatcher> _dispatcher;
    platform::core::ListenerToken _moveToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _backToken = platform::core::NO_LISTENER;
    std::weak_ptr<platform::core::EventDispatcher> _moveSource;
    std::weak_ptr<platform::core::EventDispatcher> _backSource;
};

}  // namespace tambrisk::game
