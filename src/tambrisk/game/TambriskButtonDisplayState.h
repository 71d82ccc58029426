#pragma once

#include <memory>
#include <string>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Sprite.h"

namespace tambrisk::game {

// One state of one button style drawn off screen on the classic display list, to be rasterised
// into a face texture from its own origin. Pictures of the styles come with the application
// (folder "pictures" of the data directory); the grey look is drawn from gradients beneath them.
class TambriskButtonDisplayState : public platform::canvas::Sprite {
public:
    static constexpr int TAMBTN_STYLE_GREY = 0;
    static constexpr int TAMBTN_STYLE_ROUND = 1;
    static constexpr int TAMBTN_STYLE_BGM = 2;
    static constexpr int TAMBTN_STYLE_MUTE = 3;
    static constexpr int TAMBTN_STYLE_TAMBRISKNET = 4;
    static constexpr int TAMBTN_STYLE_CLOSE = 5;
    static constexpr int TAMBTN_STYLE_PAUSE = 6;
    static constexpr int TAMBTN_STYLE_START = 7;
    static constexpr int TAMBTN_STYLE_OPTIONS = 8;
    static constexpr int TAMBTN_STYLE_REPLAY = 9;
    static constexpr int TAMBTN_STYLE_MENU = 10;
    static constexpr int TAMBTN_STYLE_RESUME = 11;
    static constexpr int TAMBTN_STYLE_BACK = 12;
    static constexpr int TAMBTN_STYLE_HELP = 13;
    static constexpr int TAMBTN_STYLE_SHOP = 14;
    static constexpr int TAMBTN_STYLE_HIGHSCORES = 15;
    static constexpr int TAMBTN_STYLE_CONTINUE = 16;
    static constexpr int TAMBTN_STYLE_ARROWL = 17;
    static constexpr int TAMBTN_STYLE_ARROWR = 18;
    static constexpr int TAMBTN_STYLE_NEWGAME = 19;
    static constexpr int TAMBTN_STYLE_QUITGAME = 20;
    static constexpr int TAMBTN_STYLE_MORE = 21;
    static constexpr int TAMBTN_STYLE_SPMORE = 22;
    static constexpr int STYLE_COUNT = 23;

    static constexpr int TAMBTN_TYPE_NORMAL = 0;
    static constexpr int TAMBTN_TYPE_HOVER = 1;
    static constexpr int TAMBTN_TYPE_DOWN = 2;

    // Changes nothing; kept for callers that set it.
    static inline bool bigSize = false;

    // Made and drawn at once (a container draws its pictures as children, so it must be held by a
    // shared_ptr first). The label is not drawn (the button draws it) and the font size is kept only.
    static std::shared_ptr<TambriskButtonDisplayState> create(int style, int type, int width, int height,
                                                              const std::string& text = {}, double fontSize = 12);
    TambriskButtonDisplayState(int style, int type, int width, int height, double fontSize);

    [[nodiscard]] int style() const { return _style; }
    [[nodiscard]] int type() const { return _type; }
    [[nodiscard]] double fontSize() const { return _fontSize; }

    // A picture of the application by name ("button_start"); see general::AppPictures.
    static std::shared_ptr<platform::canvas::BitmapData> picture(const std::string& name);

private:
    void draw();
    void addPicture(const std::string& name, double x, double y);
    void drawRound(int shift);
    void drawGrey();

    int _style;
    int _type;
    int _width;
    int _height;
    double _fontSize;
};

}  // namespace tambrisk::game
