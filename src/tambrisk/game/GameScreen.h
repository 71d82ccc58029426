#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "tambrisk/general/Rect.h"

namespace platform::canvas {
class DisplayObject;
class NativeStage;
class Sprite;
class TextField;
}  // namespace platform::canvas
namespace platform::scene {
class GpuLayer;
class Image;
class Texture;
}  // namespace platform::scene
namespace platform::tween {
class Tween;
}

namespace tambrisk::room {
class RoomViewer;
}

namespace tambrisk::game {

class Baloon;
class CommandList;
class GameSound;
class MessageBox;
class RendererRootSprite;
class ScrBase;
class TextureRegionList;

// The process-wide state: the view's size, language, sound controls, the player's switches and
// the singletons every part of the program reaches. Static members only; never instantiated.
// It also runs the one big caption shown over the game.
class GameScreen {
public:
    GameScreen() = delete;

    // ---- screen and platform ----
    static general::Rect screenRect;  // the 320 x 480-unit device area on the screen, in pixels
    static int scrWidth;
    static int scrHeight;
    static bool isPortrait;
    // The stage the start-up stored; the GPU layer here carries no native stage of its own.
    static std::shared_ptr<platform::canvas::NativeStage> _nativeStage;
    [[nodiscard]] static std::shared_ptr<platform::canvas::NativeStage> nativeStage();
    static std::shared_ptr<platform::canvas::Sprite> spriteBase;
    // The GPU layer the game draws on, owned by whoever runs the frames; null without one.
    static platform::scene::GpuLayer* renderer;
    static std::shared_ptr<RendererRootSprite> rendererBase;
    // A native component moved by roomPosFixed; nothing fills it in this game.
    static std::shared_ptr<platform::canvas::DisplayObject> uiComponent;
    static double systemVer;
    static bool zoomEnabled;
    [[nodiscard]] static bool roomPosFixed() { return _roomPosFixed; }
    static void setRoomPosFixed(bool value);

    // ---- language and text ----
    static std::string lang;  // "" Japanese, "en" English
    static std::string fontFace;
    static bool captionEmbedFonts;

    // ---- sound ----
    [[nodiscard]] static double volume() { return _volume; }
    static void setVolume(double value);
    static double saveVolume;
    [[nodiscard]] static double BGMVolume() { return _BGMVolume; }
    static void setBGMVolume(double value);
    [[nodiscard]] static double BGMFadeVolume() { return _BGMFadeVolume; }
    static void setBGMFadeVolume(double value);
    [[nodiscard]] static double directBGMVolume() { return _directBGMVolume; }
    static void setDirectBGMVolume(double value);
    static std::shared_ptr<GameSound> soundBGM;
    static int curBGM;
    static bool BGM_ON;
    static bool SE_ON;
    // Music numbers that exist ("sound/bgm<n>.mp3").
    static constexpr int BGM_MIN = 1;
    static constexpr int BGM_MAX = 28;
    // Stops and releases the music; a number within BGM_MIN..BGM_MAX then starts that music.
    static void playBGM(int number);

    // ---- switches and identity ----
    static bool effectLow;
    static bool paiDark;
    static std::string nickname;
    static std::string mobileid;
    static int bestScore;

    // ---- singletons ----
    static std::shared_ptr<CommandList> commands;
    static std::shared_ptr<ScrBase> scrBase;
    static std::shared_ptr<room::RoomViewer> roomViewer;
    static std::shared_ptr<TextureRegionList> textureRegions;
    static std::shared_ptr<MessageBox> mesBox;
    static std::shared_ptr<Baloon> baloon;

    // Where the frame panels, whose classes live elsewhere, are made and wired. The start-up
    // sets these; an unset entry leaves its singleton as it is.
    struct Factories {
        // A new message box added on top of the layer and initialised; its removal (off the
        // layer, finalized); its re-placement after a size change.
        std::function<std::shared_ptr<MessageBox>(ScrBase& layer)> createMesBox;
        std::function<void(const std::shared_ptr<MessageBox>&)> deleteMesBox;
        std::function<void(const std::shared_ptr<MessageBox>&)> resetMesBoxPosition;
        std::function<std::shared_ptr<Baloon>(ScrBase& layer)> createBaloon;
        std::function<void(const std::shared_ptr<Baloon>&)> deleteBaloon;
    };
    static Factories factories;

    // ---- time ----
    static int curTime;  // ms of the last frame, 0 on paused frames

    // ---- operations ----
    // Builds the overlay layer at (0, y), the room view and a new, empty atlas list. Nothing is
    // put on the display. The overlay layer gets its system bar when asked.
    static void initialize(bool createScrBase = true, bool withSystemBar = true, double y = 0,
                           bool createRoomViewer = true);
    static std::shared_ptr<MessageBox> createMesBox();
    static void deleteMesBox();
    static std::shared_ptr<Baloon> createBaloon();
    static void deleteBaloon();
    // Re-lays out the message box and the caption after the view's size changed.
    static void scrSizeChanged();
    [[nodiscard]] static std::string systemInfo();
    static void setSystemInfo(const std::string& text);
    static void update() {}
    [[nodiscard]] static bool is3D() { return false; }
    static void initialize3D() {}
    static void setBaseStyle(const std::string& /*name*/, const std::string& /*value*/) {}

    // ---- caption engine ----
    static constexpr int CAPTION_HALIGN_LEFT = -1;
    static constexpr int CAPTION_HALIGN_CENTER = -2;
    static constexpr int CAPTION_HALIGN_RIGHT = -3;
    static constexpr int CAPTION_VALIGN_TOP = -1;
    static constexpr int CAPTION_VALIGN_MIDDLE = -2;
    static constexpr int CAPTION_VALIGN_BOTTOM = -3;
    // The caption shown as the built-in picture instead of text, and that picture's file in the
    // application data directory.
    static constexpr const char* GAME_OVER_CAPTION = "GAME OVER";
    static constexpr const char* GAME_OVER_PICTURE = "pictures/gameover.png";
    // The built-in picture, read once; throws naming the file when it is missing or damaged.
    static std::shared_ptr<platform::scene::Texture> gameOverTexture();

    static double captionSize;  // 0: auto-fit
    static std::uint32_t captionColor;
    static int captionHAlign;
    static int captionVAlign;
    static int captionMargin;
    static double captionAlpha;
    static double captionGlow;  // > 0 blur in units, < 0 factor of the font size
    static std::uint32_t captionGlowColor;
    static std::string captionTweenType;  // "slideup", "slidedown", "slideleft", "slideright", else fade
    static double captionFadeTime;        // seconds

    static std::shared_ptr<platform::canvas::TextField> textField;
    static std::shared_ptr<platform::tween::Tween> textFieldTween;

    static void captionFormat(double size = 14, std::uint32_t color = 0xFFFFFF, int hAlign = -2, int vAlign = -2,
                              int margin = 10, double alpha = 1, double glow = 0, std::uint32_t glowColor = 0x000000,
                              const std::string& tweenType = "", double fadeTime = 1);
    // A non-empty text shows it (HTML allowed), replacing the shown caption; "" fades it out.
    static void setCaption(const std::string& text);
    [[nodiscard]] static std::string caption();
    [[nodiscard]] static bool captionTweening();
    [[nodiscard]] static std::shared_ptr<platform::scene::Image> textFieldImage();
    // A stand-alone caption field, placed and (with a fade time) animated; the caller owns it.
    static std::shared_ptr<platform::canvas::TextField> createCaption(
        const std::string& text, double size = 14, std::uint32_t color = 0xFFFFFF, int hAlign = -2, int vAlign = -2,
        int margin = 10, double alpha = 1, double glow = 0, std::uint32_t glowColor = 0x000000,
        const std::string& tweenType = "", double fadeTime = 1, std::function<void()> onComplete = {});
    // An image of such a field's rasterised text; the caller owns image and texture.
    static std::shared_ptr<platform::scene::Image> createCaptionImage(
        const std::string& text, double size = 14, std::uint32_t color = 0xFFFFFF, int hAlign = -2, int vAlign = -2,
        int margin = 10, double alpha = 1, double glow = 0, std::uint32_t glowColor = 0x000000,
        const std::string& tweenType = "", double fadeTime = 1, std::function<void()> onComplete = {});

    // The framework's process-wide services end here, in their one order: the caption, the music
    // and the singletons, then the ad manager; every value goes back to its default. The program
    // calls it at its end, before the platform's statics go.
    static void shutdown();
    // The same, for a test's clean start and end.
    static void resetForTests();

private:
    // Every value as before any code ran (the definitions start out so); holds nothing itself.
    static void applyDefaults();
    // Stops the caption and the music and drops the singletons and the stage's references.
    static void releaseAll();
    static void updateBGMVolume();
    template <class Obj>
    static void resetCaptionPos(Obj& obj, int hAlign, int vAlign, int margin);
    static void removeCaptionImage();

    static bool _roomPosFixed;
    static double _volume;
    static double _BGMVolume;
    static double _BGMFadeVolume;
    static double _directBGMVolume;
    static std::shared_ptr<platform::scene::Image> _textFieldImage;
    static bool _captionImageCached;  // the shown image's texture belongs to the cache
    static std::map<std::string, std::shared_ptr<platform::scene::Texture>> _captionCache;
    static const bool _defaultsApplied;
};

}  // namespace tambrisk::game
