#pragma once

#include <array>
#include <memory>
#include <string>

#include "tambrisk/game/FrameBox.h"

namespace platform::canvas {
class TextField;
}

namespace tambrisk::game {

class CommandList;
class GameSound;
class MapCharSprite;

// The board of a timed game: a framed panel with a minutes-and-seconds countdown on its left,
// drawn with bitmap-font digits that turn red below ten seconds and tick at every change from
// then on, and a centred HTML caption on its right. The command list makes, places, steps and
// deletes it.
class ItemBoard : public FrameBox {
public:
    static constexpr int ITEMBOARD_WIDTH = 600;
    static constexpr int ITEMBOARD_HEIGHT = 124;
    static constexpr int ITEMBOARD_SINGLE_IMAGE_HEIGHT = 72;
    static constexpr int ITEMBOARD_SINGLE_STRING_HEIGHT = 62;
    // Indexed by the layout: 0 small, 1 large.
    static constexpr std::array<int, 2> PANEL_WIDTH{90, 100};
    static constexpr int TIMELABEL_X = 12;
    static constexpr int TIMELABEL_Y = 14;
    static constexpr std::array<int, 2> TIMEFACE_X{16, 16};
    static constexpr std::array<int, 2> TIMEFACE_Y{20, 34};
    static constexpr std::array<int, 2> TIMENUM_WIDTH{14, 16};
    static constexpr std::array<int, 2> TIMENUM_HEIGHT{20, 22};
    static constexpr const char* ITEMBOARD_POSX_LEFT = "left";
    static constexpr const char* ITEMBOARD_POSX_CENTER = "center";
    static constexpr const char* ITEMBOARD_POSX_RIGHT = "right";
    static constexpr const char* ITEMBOARD_POSY_TOP = "top";
    static constexpr const char* ITEMBOARD_POSY_BOTTOM = "bottom";
    static constexpr const char* TICK_SOUND = "sound/timeleft.mp3";
    static constexpr const char* DIGIT_MAP = "0123456789:";
    static constexpr int CLOCK_GLYPHS = 5;

    // Draws nothing: the owner's frameWidth and frameHeight do.
    explicit ItemBoard(const std::shared_ptr<CommandList>& owner);
    ~ItemBoard() override;

    // The large layout when true. Read when the board is drawn, the clock built and the caption
    // set; setting it redraws nothing.
    [[nodiscard]] bool multiline() const { return _layout == 1; }
    void setMultiline(bool value) { _layout = value ? 1 : 0; }
    // Milliseconds, never negative.
    [[nodiscard]] int leftTime() const { return _leftTime; }
    void setLeftTime(int value);
    // The caption's plain text, "" without one.
    [[nodiscard]] std::string caption() const;
    void setCaption(const std::string& html);
    // One step of the countdown by the owner's frame time; the owner calls it once a frame.
    void update();

    void resize(double width, double height) override;
    void finalize() override;

    bool timeOver = false;
    bool stoppedTime = true;
    std::string positionX = ITEMBOARD_POSX_CENTER;
    std::string positionY = ITEMBOARD_POSY_BOTTOM;

    [[nodiscard]] bool red() const { return _red; }
    [[nodiscard]] const std::shared_ptr<GameSound>& tickSound() const { return _tick; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& timeLabel() const { return _timeLabel; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& captionPicture() const { return _captionPicture; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& boardPicture() const { return _image; }
    // The five clock glyphs (minutes tens and units, colon, seconds tens and units) once built.
    [[nodiscard]] const std::array<std::shared_ptr<MapCharSprite>, CLOCK_GLYPHS>& clock() const { return _clock; }
    // The clock as shown, "" before it is built.
    [[nodiscard]] std::string shownTime() const;

protected:
    // Builds the time label and the clock when they are missing.
    void onTweenComplete() override;

private:
    void removeCaptionPicture();

    int _leftTime = 0;
    std::weak_ptr<CommandList> _owner;
    int _layout = 1;
    bool _red = false;
    std::shared_ptr<GameSound> _tick;
    std::shared_ptr<platform::canvas::TextField> _captionField;
    std::shared_ptr<platform::scene::Image> _timeLabel;
    std::shared_ptr<platform::scene::Image> _captionPicture;
    std::array<std::shared_ptr<MapCharSprite>, CLOCK_GLYPHS> _clock;
};

}  // namespace tambrisk::game
