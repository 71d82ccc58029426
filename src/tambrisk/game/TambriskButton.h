#pragma once

#include <memory>
#include <string>

#include "platform/canvas/NativeStage.h"
#include "platform/core/EventDispatcher.h"
#include "platform/scene/Button.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "tambrisk/game/TextureRegionList.h"

namespace tambrisk::game {

// The framework's button: one ready-made button of the GPU layer with faces from the shared atlas
// ("__TambriskButton" / "__TambriskButtonDown" and the style) when it holds both, drawn for the
// style and size otherwise. A completed tap calls the one click callback, then sends
// "tambrisk_click" on the button's own dispatcher. Every change of text, size or checked state
// builds the inner button anew. The label takes GameScreen::fontFace when it is set; a full-screen
// button watches GameScreen's native stage and maps its pointer through GameScreen::renderer.
class TambriskButton : public platform::scene::Sprite {
public:
    using Listener = platform::core::EventDispatcher::Listener;

    explicit TambriskButton(int style = 0);
    ~TambriskButton() override;

    // The atlas every button looks in for its faces; buttons that exist keep theirs until rebuilt.
    static void setTextureRegions(const std::shared_ptr<TextureRegionList>& regions);
    [[nodiscard]] static std::shared_ptr<TextureRegionList> textureRegions() { return _textureRegions.lock(); }
    // Draws the style's two faces at the size and adds them to the list under the face names.
    static void prepareTextureRegions(const std::shared_ptr<TextureRegionList>& regions, int style, double width = 80,
                                      double height = 20);

    [[nodiscard]] const std::string& text() const { return _text; }
    // Rebuilds, also when the text is unchanged.
    void setText(const std::string& text);
    // The font size is kept when 0 or less.
    void resize(double width, double height, double fontSize = 0);
    [[nodiscard]] bool checked() const { return _checked; }
    void setChecked(bool checked);
    [[nodiscard]] const std::string& hint() const { return _hint; }
    void setHint(const std::string& hint) { _hint = hint; }
    [[nodiscard]] bool fullScreenButton() const { return _fullScreenButton; }
    void setFullScreenButton(bool on);
    [[nodiscard]] int style() const { return _style; }
    [[nodiscard]] double buttonWidth() const { return _width; }
    [[nodiscard]] double buttonHeight() const { return _height; }
    [[nodiscard]] double fontSize() const { return _fontSize; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Button>& innerButton() const { return _button; }

    // Routed by type: touch listeners go to the inner button of the moment, "tambrisk_click" to the
    // own dispatcher, the mouse-click type becomes the one click callback (replacing an earlier
    // one); other types are ignored (the token is then NO_LISTENER).
    platform::core::ListenerToken addEventListener(const std::string& type, Listener listener, int priority = 0);
    // The mouse-click type clears the callback whatever the token.
    bool removeEventListener(const std::string& type, platform::core::ListenerToken token);

    // Leaves the native stage, drops the inner button with its faces, leaves the overlay layer's
    // stay-top list when it is registered there (no entry may outlive the button), leaves its
    // parent and is disposed.
    void finalize();

private:
    void rebuild();
    void releaseInner();
    std::shared_ptr<platform::scene::Texture> drawFace(int type) const;
    void onTriggered();
    void onStagePointerDown(double nativeX, double nativeY);

    static inline std::weak_ptr<TextureRegionList> _textureRegions;

    std::shared_ptr<platform::scene::Button> _button;
    double _width = 80;
    double _height = 20;
    double _fontSize = 12;
    bool _checked = false;
    int _style;
    std::string _hint;
    std::string _text;
    Listener _clickCallback;
    bool _fullScreenButton = false;
    std::weak_ptr<platform::canvas::NativeStage> _nativeStage;
    platform::core::ListenerToken _stageToken = platform::core::NO_LISTENER;
    std::shared_ptr<platform::core::EventDispatcher> _eventDispatcher;
};

}  // namespace tambrisk::game
