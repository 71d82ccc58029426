/*
 * Draws one face of a button as a small off-screen display tree. create() stores the style, type
 * and size and then runs draw(), which chooses the look by style: a picture from AppPictures, a
 * three-slice bar stretched to the size, or a grey gradient box. The type selects the picture or
 * colours, and the down type also moves most looks 2 pixels right and down. Pictures become child
 * bitmaps, while the grey box goes into the sprite's own graphics.
 */
#include "tambrisk/game/TambriskButtonDisplayState.h"

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Matrix.h"
#include "tambrisk/general/AppPictures.h"

namespace tambrisk::game {

using platform::canvas::Bitmap;
using platform::canvas::BitmapData;

namespace {

// The picture pair of a style drawn from pictures: normal, and down (hover for the service link).
struct Pictures {
    const char* normal;
    const char* other;
};

// Returns null for a style without a picture pair: grey, round and 16 to 21. The result points
// into a static table and stays valid. draw() uses it unchecked for the service link, mute, music
// and close styles, so their entries must remain.
const Pictures* picturesOf(int style) {
    using S = TambriskButtonDisplayState;
    static const std::map<int, Pictures> table{
        {S::TAMBTN_STYLE_BGM, {"button_bgm", "button_bgm_down"}},
        {S::TAMBTN_STYLE_MUTE, {"button_mute", "button_mute_down"}},
        {S::TAMBTN_STYLE_TAMBRISKNET, {"button_tambrisknet", "button_tambrisknet_hover"}},
        {S::TAMBTN_STYLE_CLOSE, {"button_close", "button_close_down"}},
        {S::TAMBTN_STYLE_PAUSE, {"button_pause", "button_pause_down"}},
        {S::TAMBTN_STYLE_START, {"button_start", "button_start_down"}},
        {S::TAMBTN_STYLE_OPTIONS, {"button_options", "button_options_down"}},
        {S::TAMBTN_STYLE_REPLAY, {"button_replay", "button_replay_down"}},
        {S::TAMBTN_STYLE_MENU, {"button_menu", "button_menu_down"}},
        {S::TAMBTN_STYLE_RESUME, {"button_resume", "button_resume_down"}},
        {S::TAMBTN_STYLE_BACK, {"button_back", "button_back_down"}},
        {S::TAMBTN_STYLE_HELP, {"button_help", "button_help_down"}},
        {S::TAMBTN_STYLE_SHOP, {"button_shop", "button_shop_down"}},
        {S::TAMBTN_STYLE_HIGHSCORES, {"button_highscores", "button_highscores_down"}},
        {S::TAMBTN_STYLE_SPMORE, {"button_more", "button_more_down"}},
    };
    auto it = table.find(style);
    return it == table.end() ? nullptr : &it->second;
}

constexpr int kCap = 18;  // width of each end of the three-slice look

}  // namespace

TambriskButtonDisplayState::TambriskButtonDisplayState(int style, int type, int width, int height, double fontSize)
    : _style(style), _type(type), _width(width), _height(height), _fontSize(fontSize) {
    setMouseEnabled(false);
    setMouseChildren(false);
}

std::shared_ptr<TambriskButtonDisplayState> TambriskButtonDisplayState::create(int style, int type, int width,
                                                                               int height, const std::string&,
                                                                               double fontSize) {
    auto state = std::make_shared<TambriskButtonDisplayState>(style, type, width, height, fontSize);
    state->draw();
    return state;
}

std::shared_ptr<BitmapData> TambriskButtonDisplayState::picture(const std::string& name) {
    return general::AppPictures::get(name);
}

void TambriskButtonDisplayState::addPicture(const std::string& pictureName, double x, double y) {
    auto bmp = std::make_shared<Bitmap>(picture(pictureName));
    bmp->setX(x);
    bmp->setY(y);
    addChild(bmp);
}

void TambriskButtonDisplayState::draw() {
    const bool down = _type == TAMBTN_TYPE_DOWN;
    const bool hover = _type == TAMBTN_TYPE_HOVER;
    // Only the down type moves; hover stays in place even where it shows the second picture.
    const double shift = down ? 2 : 0;
    switch (_style) {
        case TAMBTN_STYLE_TAMBRISKNET: {
            const Pictures* p = picturesOf(_style);
            addPicture(_type == TAMBTN_TYPE_NORMAL ? p->normal : p->other, shift, shift);
            return;  // no vector look
        }
        case TAMBTN_STYLE_ROUND: drawRound(down ? 2 : 0); return;
        case TAMBTN_STYLE_MUTE:
        case TAMBTN_STYLE_BGM: {
            const Pictures* p = picturesOf(_style);
            // Hover keeps the normal picture here, because only down is tested. The picture is
            // centred: one 30 wide on a button 80 wide sits at (80 - 30) / 2 = 25, or at 27 when
            // down.
            auto pic = picture(down ? p->other : p->normal);
            addPicture(down ? p->other : p->normal, (_width - pic->width()) / 2.0 + shift,
                       (_height - pic->height()) / 2.0 + shift);
            // Shows beneath the picture although it is drawn later, since a sprite's own graphics
            // lie under its children.
            drawGrey();
            return;
        }
        case TAMBTN_STYLE_CLOSE: {
            const Pictures* p = picturesOf(_style);
            addPicture(_type == TAMBTN_TYPE_NORMAL ? p->normal : p->other, shift, shift);
            return;
        }
        case TAMBTN_STYLE_GREY: drawGrey(); return;
        // Styles without a case go on to the picture table. One that is not listed there either
        // draws nothing, and faceOf() in TambriskButton.cpp then supplies a transparent face.
        default: break;
    }
    // Pause, the menu-size pictures and more games: the down picture unmoved.
    if (const Pictures* p = picturesOf(_style)) addPicture(down || hover ? p->other : p->normal, 0, 0);
}

void TambriskButtonDisplayState::drawRound(int d) {
    auto source = picture("button_round");
    const int w = source->width(), h = source->height();
    // Only the height is scaled: a picture 20 high on a button 40 high gets 2. Widths stay as they
    // are, so the ends are not distorted.
    const double sy = static_cast<double>(_height) / h;
    // Copies a full-height column range of the picture into a transparent bitmap of its own, which
    // can then be placed separately.
    auto slice = [&](int fromX, int sliceWidth) {
        auto part = std::make_shared<BitmapData>(sliceWidth, h, true, 0);
        part->copyPixels(
            *source, {static_cast<double>(fromX), 0, static_cast<double>(sliceWidth), static_cast<double>(h)}, {0, 0});
        return part;
    };
    auto place = [&](std::shared_ptr<BitmapData> part, double x) {
        auto bmp = std::make_shared<Bitmap>(std::move(part));
        bmp->setX(x);
        bmp->setY(d);
        bmp->setScaleY(sy);
        addChild(bmp);
    };
    place(slice(0, kCap), d);
    // The middle strip: the picture's middle part laid side by side, the last copy cut.
    const int middle = w - 2 * kCap;
    // With a button 100 wide and a picture 60 wide, strip is 64 and middle is 24: copies start at
    // 0, 24 and 48, and the last is cut to 16 columns by the edge of the bitmap.
    const int strip = _width - 2 * kCap;
    // A middle of 0 would keep the loop from advancing, and a button of 36 or less leaves no
    // strip. Then only the two ends are placed, overlapping below 36.
    if (middle > 0 && strip > 0) {
        auto part = std::make_shared<BitmapData>(strip, h, true, 0);
        for (int x = 0; x < strip; x += middle)
            part->copyPixels(*source,
                             {static_cast<double>(kCap), 0, static_cast<double>(middle), static_cast<double>(h)},
                             {static_cast<double>(x), 0});
        place(std::move(part), kCap + d);
    }
    // Meets the strip exactly: at width 100 the strip ends at 18 + 64 = 82, and this end starts at
    // 100 - 18 = 82.
    place(slice(w - kCap, kCap), _width - kCap + d);
}

void TambriskButtonDisplayState::drawGrey() {
    auto& g = graphics();
    // Fixes the extent at (width + 1) x (height + 1) so the outline's right and bottom edges fit.
    g.beginFill(0x000000, 0);
    // Drawn before any line style is set, so this invisible box, 81 x 21 for an 80 x 20 button,
    // gets no outline.
    g.drawRect(0, 0, _width + 1, _height + 1);
    g.endFill();

    // Hover shares the darker colours of down but not its offset.
    const bool normal = _type == TAMBTN_TYPE_NORMAL;
    g.lineStyle(1, 0x000000, 1, true, platform::canvas::LineScaleMode::NORMAL, platform::canvas::CapsStyle::ROUND,
                platform::canvas::JointStyle::ROUND, 3);
    platform::canvas::Matrix m;
    // The quarter turn makes the colours run from top to bottom, and the box covers half the
    // height: on a button 20 high the change is complete at y = 10 and the rest keeps the second
    // colour.
    m.createGradientBox(_width, _height / 2.0, std::numbers::pi / 2, 0, 0);
    g.beginGradientFill(platform::canvas::GradientType::LINEAR,
                        {normal ? 0xFFFFFFu : 0xE2E2E2u, normal ? 0xD5D5D5u : 0x959595u}, {1, 1}, {0, 255}, m);
    // The down box loses 2 pixels at the left and top only; its right and bottom edges stay at the
    // full width and height.
    if (_type == TAMBTN_TYPE_DOWN)
        g.drawRect(2, 2, _width - 2, _height - 2);
    else
        g.drawRect(0, 0, _width, _height);
    g.endFill();
}

}  // namespace tambrisk::game
