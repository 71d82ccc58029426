#pragma once

#include <memory>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "tambrisk/game/puzzle/DolvekPzlBackKey.h"

namespace tambrisk::game {
class TambriskButton;
}

namespace tambrisk::game::puzzle {

class ComDolvekPuzzle;

// The help of the digging command: one picture with a Back button, laid over the running title
// (which it neither hides nor stops). Closes with its Back button or the Back key.
class DolvekPzlHelp : public std::enable_shared_from_this<DolvekPzlHelp> {
public:
    static constexpr const char* TEXNAME_HELP = "TexHelp";
    static constexpr const char* TEXNAME_HELP_EN = "TexHelpEn";
    // The pictures that come with the application, for a run without an atlas list.
    static constexpr const char* help_png = "help";
    static constexpr const char* help_en_png = "help_en";
    static constexpr double BACK_Y = 368;

    explicit DolvekPzlHelp(std::weak_ptr<ComDolvekPuzzle> owner);
    ~DolvekPzlHelp();
    DolvekPzlHelp(const DolvekPzlHelp&) = delete;
    DolvekPzlHelp& operator=(const DolvekPzlHelp&) = delete;

    // Nothing when it is open.
    void open();
    // Nothing when it is closed.
    void close();
    [[nodiscard]] bool isOpen() const { return static_cast<bool>(_helpSprite); }

    [[nodiscard]] const std::shared_ptr<platform::scene::Sprite>& helpSprite() const { return _helpSprite; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& helpBoard() const { return _helpBoard; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& btnBack() const { return _btnBack; }

private:
    void onHelpBackClick();
    void onHelpKeyDown();
    void release();

    std::weak_ptr<ComDolvekPuzzle> _owner;
    std::shared_ptr<platform::scene::Sprite> _helpSprite;
    std::shared_ptr<platform::scene::Image> _helpBoard;
    // The embedded picture's texture is the help's own; an atlas region is not.
    bool _ownTexture = false;
    std::shared_ptr<TambriskButton> _btnBack;
    DolvekPzlBackKey _backKey;
};

}  // namespace tambrisk::game::puzzle
