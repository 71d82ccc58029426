/*
 * Paints a two-part board and runs a countdown on its left side, with an HTML caption on the
 * right. resize draws the frame and panels into a single texture, while the clock glyphs are made
 * in onTweenComplete; until they exist, setLeftTime only stores the time. update takes the owner's
 * frame time off what is left and hands the result to setLeftTime, which touches just the digits
 * that differ. After finalize the clock is gone and a new time is again only stored.
 */
#include "tambrisk/game/ItemBoard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Matrix.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/MapCharSprite.h"
#include "tambrisk/general/AppPictures.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;
namespace scene = platform::scene;
using general::AppPictures;

namespace {

// Both pictures of a layout have to share one grid: setLeftTime cuts the red cells with the same
// map and cell size as the plain ones.
const char* digitPicture(int layout, bool red) {
    if (layout == 1) return red ? "itemboard_digits_large_red" : "itemboard_digits_large";
    return red ? "itemboard_digits_small_red" : "itemboard_digits_small";
}

}  // namespace

ItemBoard::ItemBoard(const std::shared_ptr<CommandList>& owner) : _owner(owner) {
    frameColor = -1;
    bgColor = -1;
    borderColors[0] = 0x192647;
    try {
        _tick = GameSoundFactory::add(TICK_SOUND);
    } catch (const std::exception&) {
        // The tick is not among the application's sounds; the cache keeps a silent entry under
        // its name, so the board is made all the same and ticks without sound.
        _tick = GameSoundFactory::add(TICK_SOUND);
    }
    // Shared by every board for the life of the process.
    for (const char* name : {"itemboard_timelabel", "itemboard_digits_large", "itemboard_digits_large_red",
                             "itemboard_digits_small", "itemboard_digits_small_red"})
        AppPictures::get(name);
}

ItemBoard::~ItemBoard() = default;

void ItemBoard::resize(double width, double height) {
    // The owner sets the width before the height; a drawing without area is replaced at once.
    if (!(width > 0) || !(height > 0)) return;
    const double w = width;
    const double h = height;
    const double P = PANEL_WIDTH[static_cast<std::size_t>(_layout)];
    const double FX = TIMEFACE_X[static_cast<std::size_t>(_layout)];
    const double FY = TIMEFACE_Y[static_cast<std::size_t>(_layout)];
    const double NW = TIMENUM_WIDTH[static_cast<std::size_t>(_layout)];
    const double NH = TIMENUM_HEIGHT[static_cast<std::size_t>(_layout)];

    canvas::Shape shape;
    auto& g = shape.graphics();
    drawFrame(g, w, h);
    const auto line = [&](double thickness, std::uint32_t color) {
        g.lineStyle(thickness, color, 1, true, canvas::LineScaleMode::NONE, canvas::CapsStyle::ROUND,
                    canvas::JointStyle::ROUND, 3);
    };
    const auto gradient = [&](std::uint32_t from, std::uint32_t to, double bw, double bh) {
        canvas::Matrix box;
        box.createGradientBox(bw, bh, 3 * std::numbers::pi / 8);
        g.beginGradientFill(canvas::GradientType::LINEAR, {from, to}, {1, 1}, {0, 255}, box);
    };

    line(1, 0x182444);
    g.drawRect(6, 6, P - 1, h - 13);
    line(1, 0x3C5AA8);
    gradient(0x3C5AA8, 0x243564, P - 3, h - 15);
    g.drawRect(7, 7, P - 3, h - 15);
    g.endFill();
    // The four edges are one continuous path, each stroke starting where the last ended, so their
    // order matters. Light strokes at the top and left and dark ones at the right and bottom make
    // the panel look raised.
    line(2, 0x5876C4);
    g.moveTo(8, 8);
    g.lineTo(P + 4, 8);
    line(2, 0x273A6D);
    g.lineTo(P + 4, h - 7);
    line(2, 0x1A274A);
    g.lineTo(8, h - 7);
    line(2, 0x526DB2);
    g.lineTo(8, 8);

    // The clock's recess reverses the shading, dark at the top left and light at the bottom right,
    // so it looks sunken. It is sized for five glyphs: in the large layout 5 * 16 = 80, and the
    // edge runs from x 12 to 99.
    line(1, 0x26386A);
    g.moveTo(FX - 4, FY + NH + 3);
    g.lineTo(FX - 4, FY - 4);
    g.lineTo(FX + 5 * NW + 3, FY - 4);
    line(1, 0x6580C8);
    g.lineTo(FX + 5 * NW + 3, FY + NH + 3);
    g.lineTo(FX - 4, FY + NH + 3);
    line(1, 0x2F4785);
    g.beginFill(0x0E1426);
    g.drawRect(FX - 3, FY - 3, 5 * NW + 5, NH + 5);
    g.endFill();

    // The caption area takes what the panel leaves. At a width of 600 in the large layout it
    // starts at x 107, is 486 wide and ends at 593.
    line(1, 0x286245);
    g.drawRect(P + 7, 6, w - P - 14, h - 13);
    line(1, 0x398C63);
    gradient(0x5EBE8F, 0x2E704F, w - P - 16, h - 15);
    g.drawRect(P + 8, 7, w - P - 16, h - 15);
    g.endFill();

    if (!_image) {
        _image = general::CGUtil::createImageFrom(shape);
        // Beneath the clock and a caption made before the first drawing.
        addChildAt(_image, 0);
        return;
    }
    // The old texture is disposed only after the image has taken the new one, so the image is
    // never left with a disposed texture.
    auto old = _image->texture();
    _image->setTexture(general::CGUtil::createTextureFrom(shape));
    _image->readjustSize();
    if (old) old->dispose();
}

void ItemBoard::onTweenComplete() {
    FrameBox::onTweenComplete();
    const auto layout = static_cast<std::size_t>(_layout);
    if (_layout == 1 && !_timeLabel) {
        _timeLabel = std::make_shared<scene::Image>(
            scene::Texture::fromImage(AppPictures::get("itemboard_timelabel")->image()));
        _timeLabel->setX(TIMELABEL_X);
        _timeLabel->setY(TIMELABEL_Y);
        _timeLabel->setTouchable(false);
        addChild(_timeLabel);
    }
    // The five glyphs are made and dropped together, so the first stands for them all. A later
    // tween finds them and builds nothing again.
    if (!_clock[0]) {
        const auto grid = AppPictures::get(digitPicture(_layout, false));
        for (int i = 0; i < CLOCK_GLYPHS; ++i) {
            auto glyph = MapCharSprite::createDirect(TIMEFACE_X[layout] + TIMENUM_WIDTH[layout] * i, TIMEFACE_Y[layout],
                                                     i == 2 ? ":" : "", *grid, DIGIT_MAP, TIMENUM_WIDTH[layout],
                                                     TIMENUM_HEIGHT[layout]);
            glyph->setTouchable(false);
            addChild(glyph);
            _clock[static_cast<std::size_t>(i)] = std::move(glyph);
        }
        // Shows a time that was set before the clock existed. The digits start empty, so all four
        // count as changed; a time already under ten seconds turns the clock red here.
        setLeftTime(_leftTime);
    }
}

void ItemBoard::setLeftTime(int value) {
    _leftTime = std::max(0, value);
    if (!_clock[0]) return;
    // Fractions are cut off, not rounded: 83456 ms gives 1.39 minutes and 23.456 seconds, so the
    // digits are 0, 1, 2 and 3 and the clock reads 01:23.
    const double t = _leftTime;
    const double minutes = t / 1000 / 60;
    const double seconds = std::fmod(t / 1000, 60);
    const std::array<long long, 4> digits{
        static_cast<long long>(minutes / 10), static_cast<long long>(std::fmod(minutes, 10)),
        static_cast<long long>(seconds / 10), static_cast<long long>(std::fmod(seconds, 10))};
    const std::array<std::size_t, 4> glyphs{0, 1, 3, 4};
    bool changed = false;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::string text = std::to_string(digits[i]);
        auto& glyph = _clock[glyphs[i]];
        // A glyph shows one character: a tens count of 10 or more shows its first digit, and
        // counts as changed only when that digit does.
        if (glyph->getChar() == text.substr(0, 1)) continue;
        glyph->setChar(text);
        changed = true;
    }
    // Frames that change no digit stop here, which keeps the tick to one per visible change.
    // Crossing ten seconds is not missed, as 10000 reads 00:10 and 9999 reads 00:09.
    if (!changed) return;
    if (!_red && _leftTime < 10000) {
        _red = true;
        const auto layout = static_cast<std::size_t>(_layout);
        const auto grid = AppPictures::get(digitPicture(_layout, true));
        // initialize cuts the cells anew and shows the same character again, so no glyph has to be
        // replaced.
        for (auto& glyph : _clock) glyph->initialize(*grid, DIGIT_MAP, TIMENUM_WIDTH[layout], TIMENUM_HEIGHT[layout]);
    }
    if (_red && _tick && GameScreen::SE_ON) {
        _tick->setVolume(GameScreen::volume());
        _tick->playEx(0, 0);
    }
}

std::string ItemBoard::shownTime() const {
    if (!_clock[0]) return {};
    std::string s;
    for (const auto& glyph : _clock) s += glyph->getChar();
    return s;
}

std::string ItemBoard::caption() const { return _captionField ? _captionField->text() : std::string(); }

void ItemBoard::removeCaptionPicture() {
    general::CGUtil::deleteRendererObject(_captionPicture);
    _captionPicture.reset();
}

// Renders the HTML in a text field that is not shown itself and puts a picture of it on the board.
// The field is kept from one caption to the next, so its format is set up once.
void ItemBoard::setCaption(const std::string& html) {
    if (html.empty()) {
        removeCaptionPicture();
        _captionField.reset();
        return;
    }
    if (!_captionField) {
        _captionField = std::make_shared<canvas::TextField>();
        canvas::TextFormat format(GameScreen::fontFace, 16, 0xFFFFFF);
        format.leading = 4;
        _captionField->setDefaultTextFormat(format);
        _captionField->setAutoSize(canvas::TextFieldAutoSize::CENTER);
        _captionField->setMultiline(true);
        _captionField->setWordWrap(false);
        _captionField->selectable = false;
        _captionField->setMouseEnabled(false);
    }
    _captionField->setHtmlText(html);
    removeCaptionPicture();
    _captionPicture = general::CGUtil::createImageFrom(*_captionField);
    _captionPicture->setTouchable(false);
    // Centres the caption between the panel and the right border. With a frame 600 wide, the large
    // layout and text 200 wide, left is 106 and x is 106 + (594 - 106 - 200) / 2 = 250.
    const double left = 6 + PANEL_WIDTH[static_cast<std::size_t>(_layout)];
    _captionPicture->setX(left + (frameWidth() - 6 - left - _captionField->width()) / 2);
    _captionPicture->setY((frameHeight() - _captionField->height()) / 2);
    addChild(_captionPicture);
}

void ItemBoard::update() {
    if (tweening() || stoppedTime) return;
    // An owner that is gone gives a step of 0, so the time stands still.
    auto owner = _owner.lock();
    const int step = owner ? owner->curTime : 0;
    // The step is capped at the time left: with 10 ms left and a step of 33 the time lands on 0,
    // and timeOver is set in the same call.
    setLeftTime(_leftTime - std::min(step, _leftTime));
    timeOver = _leftTime <= 0;
}

void ItemBoard::finalize() {
    FrameBox::finalize();
    if (_tick) {
        // The member is emptied before the sound goes back, so a second finalize does not remove
        // it again.
        auto tick = std::move(_tick);
        _tick.reset();
        GameSoundFactory::remove(tick);
    }
    general::CGUtil::deleteRendererObject(_timeLabel);
    _timeLabel.reset();
    removeCaptionPicture();
    _captionField.reset();
    for (auto& glyph : _clock) {
        if (!glyph) continue;
        glyph->finalize();
        glyph.reset();
    }
}

}  // namespace tambrisk::game
