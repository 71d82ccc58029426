/*
 * Runs one screen layer of the game: darkness with or without a spotlight, a system bar with a
 * volume slider, an info line and the pause screen. resetBlack is the single place that turns
 * black level, light size and pointer into scene objects; the setters, resize and pointer moves
 * lead there. Controls that must stay in front are kept in _stayTopControls, and darkness is
 * slotted in behind the lowest of them. The clicks for contrast, effects, mute and music change
 * the shared GameScreen settings, save them and send a notice.
 */
#include "tambrisk/game/ScrBase.h"

#include <algorithm>
#include <cmath>

#include "platform/system/InputEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/TextField.h"
#include "platform/codec/Numbers.h"
#include "platform/core/Image.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/TextField.h"
#include "platform/scene/Texture.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/game/TambriskSlider.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace scene = platform::scene;
using platform::core::ListenerToken;
using platform::core::NO_LISTENER;

std::string ScrBase::PAUSE_CAPTION = "GAME PAUSED";
ScrBase::PauseLinks ScrBase::pauseLinks;

namespace {

std::shared_ptr<scene::Quad> blackQuad(double w, double h, bool touchable) {
    auto q = std::make_shared<scene::Quad>(w, h, 0x000000);
    q->setTouchable(touchable);
    return q;
}

// The spotlight: black, clear at the centre and opaque from the inscribed circle outwards, the
// opacity rising with the distance in 256 steps.
platform::core::Image spotlightPicture(int side) {
    platform::core::Image img(side, side);
    const double half = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - half;
            const double dy = y + 0.5 - half;
            // Distance as a share of the radius, capped at 1 for the corners. With side 4, pixel
            // (1,1) lies 0.707 from the centre, giving 0.354 and alpha 90; pixel (0,0) lies 2.12
            // out and gets 255.
            const double t = std::min(1.0, std::sqrt(dx * dx + dy * dy) / half);
            const auto a = static_cast<std::uint32_t>(std::lround(t * 255));
            img.at(x, y) = a << 24;
        }
    }
    return img;
}

}  // namespace

ScrBase::ScrBase() : _dispatcher(std::make_shared<platform::core::EventDispatcher>()) {
    setTouchable(true);
    showTextWhenPaused = false;
    // Redraws the bar's captions on a change of full-screen state; nothing sends that change to
    // the layer's own dispatcher, so it stays dormant.
    _dispatcher->addEventListener(platform::canvas::NativeStage::FULL_SCREEN,
                                  [this](platform::core::Event&) { refreshSystemCaptions(); });
}

ScrBase::~ScrBase() {
    // Both calls take listeners off the native stage, which can outlive the layer. Their off
    // branches do not ask for a shared pointer to the layer, which is no longer to be had during
    // destruction.
    followPointer(false);
    setResumeByBackKey(false);
}

// ---------------------------------------------------------------- layering

void ScrBase::setLayerIndex(const std::shared_ptr<scene::DisplayObject>& child, int index) {
    const int current = getChildIndex(child.get());
    if (current < 0) return;
    // Lifting the child out moves the later siblings down by one. To get from 1 to just below the
    // sibling at 4, the child therefore goes to 3, and that sibling ends at 4 again.
    if (current < index) --index;
    if (index == current) return;
    setChildIndex(child, index);
}

// Moves a darkness part just below the lowest stay-top control. Without such controls, or with one
// that is not on the layer, the part stays where it is.
void ScrBase::placeBehindTop(const std::shared_ptr<scene::DisplayObject>& part) {
    if (!part) return;
    const int top = getTopChildIndex();
    if (top >= 0) setLayerIndex(part, top);
}

int ScrBase::getTopChildIndex() const {
    if (_stayTopControls.empty()) return -1;
    int lowest = -1;
    for (const auto& c : _stayTopControls) {
        const int i = getChildIndex(c.get());
        // One control that is not a child makes the whole answer -1 and so stops the ordering;
        // hence a control has to be taken out of the list when it is removed from the layer.
        if (i < 0) return -1;
        if (lowest < 0 || i < lowest) lowest = i;
    }
    return lowest;
}

// The control must already be a child of the layer, or the calls below find no top index and move
// nothing. They bring existing darkness under the new control, which may lie lower than the
// others.
void ScrBase::addStayTopControl(const std::shared_ptr<scene::DisplayObject>& control) {
    if (!control) return;
    if (std::find(_stayTopControls.begin(), _stayTopControls.end(), control) != _stayTopControls.end()) return;
    _stayTopControls.push_back(control);
    placeBehindTop(sprite);
    placeBehindTop(bitmapLight);
    placeBehindTop(shapeBound);
}

void ScrBase::deleteStayTopControl(const std::shared_ptr<scene::DisplayObject>& control) {
    auto it = std::find(_stayTopControls.begin(), _stayTopControls.end(), control);
    if (it != _stayTopControls.end()) _stayTopControls.erase(it);
}

// ---------------------------------------------------------------- black level

void ScrBase::setBlackLevel(double value) {
    value = std::clamp(value, 0.0, 1.0);
    if (value == _blackLevel) return;
    _blackLevel = value;
    resetBlack();
}

// The light's side, scaled by _zoom and rounded down to a multiple of 4: light size 101 at zoom
// 0.5 gives 50.5, less 2.5, so 48. Anything under 4 becomes 0 or less, which resetBlack draws as
// plain darkness.
int ScrBase::spotSize(int lightSize) const {
    const double v = lightSize * _zoom;
    return platform::codec::toInt32(v - std::fmod(v, 4.0));
}

void ScrBase::setLightSize(int value) {
    if (value == _lightSize) return;
    const int before = spotSize(_lightSize);
    _lightSize = value;
    // The picture is drawn anew just when the rounded side differs; at zoom 1, going from 101 to
    // 103 keeps the side of 100.
    if (spotSize(_lightSize) == before) return;
    general::CGUtil::deleteRendererObject(bitmapLight);
    bitmapLight.reset();
    resetBlack();
}

void ScrBase::removePlain() {
    general::CGUtil::deleteRendererObject(_quad);
    _quad.reset();
    general::CGUtil::deleteRendererObject(sprite);
    sprite.reset();
}

void ScrBase::removeSpotlight() {
    general::CGUtil::deleteRendererObject(bitmapLight);
    bitmapLight.reset();
    for (auto& q : _quads) general::CGUtil::deleteRendererObject(q);
    _quads.clear();
    general::CGUtil::deleteRendererObject(shapeBound);
    shapeBound.reset();
}

// Picks one of three states: nothing at level 0, one untouchable black quad when the light's side
// is 0, else the light picture at the pointer with black bands around it. Each state first removes
// the parts of the others, so the call may be repeated at every pointer move.
void ScrBase::resetBlack() {
    const int spot = spotSize(_lightSize);
    if (_blackLevel <= 0) {
        removePlain();
        removeSpotlight();
    } else if (spot <= 0) {
        removeSpotlight();
        if (!sprite) {
            sprite = std::make_shared<scene::Sprite>();
            sprite->setTouchable(false);
            _quad = blackQuad(std::max(_width, 4), std::max(_height, 4), false);
            sprite->addChild(_quad);
            addChild(sprite);
            placeBehindTop(sprite);
        } else {
            _quad->setWidth(_width);
            _quad->setHeight(_height);
        }
        sprite->setAlpha(_blackLevel);
    } else {
        removePlain();
        // Built once and then moved: drawing the picture on every pointer move would compute side
        // * side pixels each time.
        if (!bitmapLight) {
            bitmapLight = std::make_shared<scene::Image>(scene::Texture::fromImage(spotlightPicture(spot)));
            addChild(bitmapLight);
            placeBehindTop(bitmapLight);
        }
        const scene::Point p = pointerInLayer();
        bitmapLight->setX(p.x - spot / 2.0);
        bitmapLight->setY(p.y - spot / 2.0);
        bitmapLight->setAlpha(_blackLevel);
        if (!shapeBound) {
            shapeBound = std::make_shared<scene::Sprite>();
            addChild(shapeBound);
            placeBehindTop(shapeBound);
        }
        // Comes after the light has been placed, since the bands are measured from its position
        // and size.
        makeBands();
        shapeBound->setAlpha(_blackLevel);
    }
    followPointer(_lightSize > 0 && _blackLevel > 0);
}

void ScrBase::makeBands() {
    for (auto& q : _quads) general::CGUtil::deleteRendererObject(q);
    _quads.clear();
    const double W = _width, H = _height;
    const double x = bitmapLight->x(), y = bitmapLight->y();
    const double w = bitmapLight->width(), h = bitmapLight->height();
    // The rectangles around the light as x, y, width, height. For a layer of 640 by 480 and a
    // light of side 200 at (100, 50): above 640 by 50, below 640 by 230 from y 250, left 100 by
    // 200, right 340 by 200 from x 300.
    const double bands[4][4] = {
        {0, 0, W, y},
        {0, y + h, W, H - (y + h)},
        {0, y, x, h},
        {x + w, y, W - (x + w), h},
    };
    for (const auto& b : bands) {
        // A light reaching over an edge leaves no room on that side; the width or height comes out
        // zero or negative and the band is left out.
        if (b[2] <= 0 || b[3] <= 0) continue;
        auto q = blackQuad(b[2], b[3], true);
        q->setX(b[0]);
        q->setY(b[1]);
        shapeBound->addChild(q);
        _quads.push_back(q);
    }
}

// Turns the native stage's pointer into layer coordinates by undoing the viewport's offset and
// scale. With a viewport at x 100 and 1280 wide over a stage of 640, a pointer at 500 becomes 400,
// then 200. Without a native stage it starts from the origin and returns that.
scene::Point ScrBase::pointerInLayer() const {
    auto stage = GameScreen::nativeStage();
    if (!stage) return {0, 0};
    double x = stage->mouseX(), y = stage->mouseY();
    if (GameScreen::renderer) {
        const auto& vp = GameScreen::renderer->viewPort();
        const auto& st = *GameScreen::renderer->stage();
        x -= vp.x;
        y -= vp.y;
        // The size checks keep a viewport or stage without extent from dividing by zero.
        if (vp.width > 0 && st.stageWidth() > 0) x /= vp.width / st.stageWidth();
        if (vp.height > 0 && st.stageHeight() > 0) y /= vp.height / st.stageHeight();
    }
    return globalToLocal({x, y});
}

void ScrBase::followPointer(bool on) {
    if (on == eventEntried) return;
    if (on) {
        auto stage = GameScreen::nativeStage();
        // The flag turns true after the listener is in place, so a call without a native stage
        // leaves it false and the next resetBlack tries again.
        if (!stage) return;
        std::weak_ptr<ScrBase> weak = std::static_pointer_cast<ScrBase>(self());
        _moveToken = stage->EventDispatcher::addEventListener(platform::canvas::MouseEvent::MOUSE_MOVE,
                                                              [weak](platform::core::Event&) {
                                                                  if (auto me = weak.lock()) me->resetBlack();
                                                              });
        _moveSource = stage;
        eventEntried = true;
    } else {
        if (auto src = _moveSource.lock()) src->removeEventListener(_moveToken);
        _moveToken = NO_LISTENER;
        _moveSource.reset();
        eventEntried = false;
    }
}

// ---------------------------------------------------------------- other full-size parts

void ScrBase::setMouseEnabled(bool value) {
    _mouseEnabled = value;
    if (value) {
        if (_spriteMouse) return;
        _spriteMouse = std::make_shared<scene::Quad>(std::max(_width, 1), std::max(_height, 1), 0x000000);
        _spriteMouse->setAlpha(0);
        addChild(_spriteMouse);
        // Behind the bar's buttons, so they still take their taps; with no bar it stays in
        // front, so taps anywhere on the layer reach it.
        if (!systemButtons.empty()) setLayerIndex(_spriteMouse, getChildIndex(systemButtons.front().get()));
    } else if (_spriteMouse) {
        _spriteMouse->removeFromParent();
        _spriteMouse.reset();
    }
}

// A negative color means no background. An earlier shape is thrown away first and a new one made
// in the low 24 bits of the value.
void ScrBase::setBgColor(int color) {
    _bgColor = color;
    if (bgColorShape) {
        bgColorShape->removeFromParent();
        bgColorShape->dispose();
        bgColorShape.reset();
    }
    if (color < 0) return;
    bgColorShape = std::make_shared<scene::Quad>(std::max(_width, 1), std::max(_height, 1),
                                                 static_cast<std::uint32_t>(color) & 0xFFFFFF);
    addChild(bgColorShape);
    if (sprite && getChildIndex(sprite.get()) < getChildIndex(bgColorShape.get())) addChild(sprite);
}

// While zooming is disabled callers see 1, but _zoom keeps its value and spotSize goes on using
// it.
double ScrBase::zoom() const { return GameScreen::zoomEnabled ? _zoom : 1.0; }

void ScrBase::setZoom(double value) {
    _zoom = value;
    if (systemBar) setZoomMarks(value);
}

// The new size is stored first because the darkness is rebuilt from it. The pause screen is laid
// out from GameScreen's screen size instead, so that has to be up to date before this call.
void ScrBase::resize(int width, int height) {
    _width = width;
    _height = height;
    removeSpotlight();
    removePlain();
    resetBlack();
    if (_spriteMouse) {
        _spriteMouse->setWidth(width);
        _spriteMouse->setHeight(height);
    }
    if (systemBar) systemBar->setWidth(std::max(width, 1));
    if (bgColorShape) {
        bgColorShape->setX(0);
        bgColorShape->setY(0);
        bgColorShape->setWidth(width);
        bgColorShape->setHeight(height);
        bgColorShape->setColor(static_cast<std::uint32_t>(_bgColor) & 0xFFFFFF);
    }
    layoutPauseScreen();
}

// ---------------------------------------------------------------- listeners

ListenerToken ScrBase::addEventListener(const std::string& type, platform::core::EventDispatcher::Listener listener,
                                        int priority) {
    if (_spriteMouse) return _spriteMouse->addEventListener(type, std::move(listener), priority);
    return _dispatcher->addEventListener(type, std::move(listener), priority);
}

bool ScrBase::removeEventListener(ListenerToken token) {
    if (_spriteMouse) return _spriteMouse->removeEventListener(token);
    return _dispatcher->removeEventListener(token);
}

void ScrBase::sendNotice(const char* type) {
    TambriskEvent e(std::static_pointer_cast<ScrBase>(self()), type);
    // A listener may release the layer, so the dispatcher is held until the dispatch ends.
    auto keep = _dispatcher;
    keep->dispatchEvent(e);
}

// ---------------------------------------------------------------- system bar

namespace {
constexpr int GREY = TambriskButtonDisplayState::TAMBTN_STYLE_GREY;
constexpr int GAP = -1;
constexpr std::uint32_t SYSTEMBAR_COLOR = 0xF0F0F0;
constexpr double SYSTEM_BUTTON_HEIGHT = 20;
constexpr double SLIDER_WIDTH = 100;
constexpr double SLIDER_GAP = 2;

bool english() { return GameScreen::lang == "en"; }
}  // namespace

// A row without an action is spacing and makes no button. In the English columns nullptr and -1
// mean that the Japanese value is used. The buttons have to stand in the order of their SYSBTN_
// numbers, because systemButton looks them up by that number among the created ones, and caption
// must not be null, as resetSystemBar reads its first character.
const std::array<ScrBase::SystemButtonRow, 15> ScrBase::SYSTEM_BUTTONS = {{
    {SYSBTN_FULLSCR, "全画面", "全画面", 60, "Full Screen", "Full Screen", 66, GREY, &ScrBase::onFullScreenClick},
    {GAP, "", "", 10, nullptr, nullptr, -1, GREY, nullptr},
    {SYSBTN_ZOOM1_2, "1/2", "表示倍率1/2", 40, "0.5 X", "Zoom 0.5 X", -1, GREY, &ScrBase::onZoomClick},
    {SYSBTN_ZOOM1, "x1", "表示倍率x1", 40, "1 X", "Zoom 1 X", -1, GREY, &ScrBase::onZoomClick},
    {SYSBTN_ZOOM2, "x2", "表示倍率x2", 40, "2 X", "Zoom 2 X", -1, GREY, &ScrBase::onZoomClick},
    {GAP, "", "", 10, nullptr, nullptr, -1, GREY, nullptr},
    {SYSBTN_PAIDARK, "牌の明暗", "下の段の牌を暗くする", 60, "Contrast", "Make tiles light and dark", -1, GREY,
     &ScrBase::onPaiDarkClick},
    {GAP, "", "", 10, nullptr, nullptr, -1, GREY, nullptr},
    {SYSBTN_EFFECTLOW, "画面効果低", "画面効果を最小限にして処理を軽くする", 70, "Low Spec",
     "Lower the graphics for low spec PC", -1, GREY, &ScrBase::onEffectLowClick},
    {GAP, "", "", 10, nullptr, nullptr, -1, GREY, nullptr},
    {SYSBTN_MUTE, "", "ミュート(消音)", 22, "Mute", "Mute sound", -1, TambriskButtonDisplayState::TAMBTN_STYLE_MUTE,
     &ScrBase::onMuteClick},
    // The volume slider lies in this gap.
    {GAP, "", "", 104, nullptr, nullptr, -1, GREY, nullptr},
    {SYSBTN_BGM, "", "BGMオン・オフ", 22, nullptr, "BGM ON/OFF", -1, TambriskButtonDisplayState::TAMBTN_STYLE_BGM,
     &ScrBase::onBgmClick},
    {GAP, "", "", 10, nullptr, nullptr, -1, GREY, nullptr},
    {SYSBTN_PAUSE, "一時停止", "一時停止", 60, "Pause", "Pause game", -1, GREY, &ScrBase::onPauseClick},
}};

double ScrBase::systemBarHeight() const { return systemBar ? SYSTEMBAR_HEIGHT : 0; }

// Gives null before the bar exists or for a number out of range, which lets setMark and others be
// called without a bar.
std::shared_ptr<TambriskButton> ScrBase::systemButton(int index) const {
    if (index < 0 || index >= static_cast<int>(systemButtons.size())) return nullptr;
    return systemButtons[static_cast<std::size_t>(index)];
}

void ScrBase::setMark(int index, bool on) {
    if (auto b = systemButton(index)) b->setChecked(on);
}

void ScrBase::setZoomMarks(double factor) {
    setMark(SYSBTN_ZOOM1_2, factor < 1);
    setMark(SYSBTN_ZOOM1, factor == 1);
    setMark(SYSBTN_ZOOM2, factor > 1);
}

void ScrBase::applyRowLook(TambriskButton& button, const SystemButtonRow& row) const {
    const bool en = english();
    button.resize(en && row.widthEn >= 0 ? row.widthEn : row.width, SYSTEM_BUTTON_HEIGHT);
    button.setText(en && row.captionEn ? row.captionEn : row.caption);
    button.setHint(en && row.hintEn ? row.hintEn : row.hint);
}

void ScrBase::createSystemBar() {
    if (systemBar) return;
    systemBar = std::make_shared<scene::Quad>(std::max(_width, 1), SYSTEMBAR_HEIGHT, SYSTEMBAR_COLOR);
    systemBar->setTouchable(true);
    addChild(systemBar);
    _stayTopControls.push_back(systemBar);

    std::weak_ptr<ScrBase> weak = std::static_pointer_cast<ScrBase>(self());
    double x = 0;
    for (std::size_t i = 0; i < SYSTEM_BUTTONS.size(); ++i) {
        const auto& row = SYSTEM_BUTTONS[i];
        if (!row.action) {
            x += row.width;
            continue;
        }
        auto button = std::make_shared<TambriskButton>(row.style);
        button->setX(x);
        button->setY(0);
        applyRowLook(*button, row);
        if (row.button == SYSBTN_FULLSCR) button->setFullScreenButton(true);
        button->addEventListener(platform::canvas::MouseEvent::CLICK,
                                 [weak, action = row.action, index = row.button](platform::core::Event&) {
                                     if (auto me = weak.lock()) ((*me).*action)(index);
                                 });
        addChild(button);
        _stayTopControls.push_back(button);
        systemButtons.push_back(button);
        // Remembers the table row of each button, since spacing rows make the two numberings
        // differ: button 1 stands in row 2.
        systemButtonIndexes.push_back(static_cast<int>(i));
        x += button->buttonWidth();
    }
    setMark(SYSBTN_MUTE, GameScreen::volume() == 0);
    setMark(SYSBTN_BGM, GameScreen::BGMVolume() == 0);
    setMark(SYSBTN_PAIDARK, GameScreen::paiDark);
    setMark(SYSBTN_EFFECTLOW, GameScreen::effectLow);
    createVolumeSlider();
    // A new bar starts at factor 1, whatever was set before. This also sets the zoom marks, as
    // systemBar exists by now.
    setZoom(1);
}

void ScrBase::resetSystemBar() {
    if (!systemBar) return;
    double x = 0;
    bool skipNext = false;
    std::size_t next = 0;  // the next created button, by its row
    for (std::size_t i = 0; i < SYSTEM_BUTTONS.size(); ++i) {
        const auto& row = SYSTEM_BUTTONS[i];
        std::shared_ptr<TambriskButton> button;
        // Fetched ahead of the skip test, so that next keeps step with the rows even when a row
        // with a button is passed over.
        if (next < systemButtonIndexes.size() && systemButtonIndexes[next] == static_cast<int>(i))
            button = systemButtons[next++];
        if (skipNext) {
            skipNext = false;
            continue;
        }
        if (button && !button->visible()) {
            // A hidden button closes its gap (or the slot of a caption-less neighbour) with it.
            skipNext = i + 1 < SYSTEM_BUTTONS.size() && *SYSTEM_BUTTONS[i + 1].caption == '\0';
            continue;
        }
        if (button && *row.caption != '\0') {
            button->setX(x);
            applyRowLook(*button, row);
        }
        // The layout keeps the Japanese widths, whatever the language.
        x += row.width;
    }
    placeVolumeSlider();
}

// Hides a button and closes up the row. gap is the spacing row that follows the button in the
// table: a contrast button 60 wide takes 10 more with it, so the later buttons move left by 70.
// Mute, music and pause cannot be hidden this way.
void ScrBase::hideSysBtn(int index) {
    if (systemButtons.empty()) return;
    double gap;
    switch (index) {
        case SYSBTN_FULLSCR:
        case SYSBTN_PAIDARK:
        case SYSBTN_EFFECTLOW:
        case SYSBTN_ZOOM2: gap = 10; break;
        case SYSBTN_ZOOM1_2:
        case SYSBTN_ZOOM1: gap = 0; break;
        default: return;
    }
    auto button = systemButton(index);
    // Hiding twice would shift the later buttons twice.
    if (!button || !button->visible()) return;
    button->setVisible(false);
    const double shift = button->buttonWidth() + gap;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < systemButtons.size(); ++i)
        systemButtons[i]->setX(systemButtons[i]->x() - shift);
    placeVolumeSlider();
}

void ScrBase::updateSystemControls() {
    if (!systemBar) return;
    setMark(SYSBTN_MUTE, GameScreen::volume() == 0);
    showVolumeOnSlider(GameScreen::volume());
    setMark(SYSBTN_BGM, GameScreen::BGMVolume() == 0);
    setZoomMarks(zoom());
}

void ScrBase::refreshSystemCaptions() {
    for (const auto& b : systemButtons)
        if (!b->text().empty()) b->setText(b->text());
}

void ScrBase::sendScrSize(double factor) {
    TambriskEvent e(std::static_pointer_cast<ScrBase>(self()), TambriskEvent::SCRSIZE);
    e.nValue = factor;
    auto keep = _dispatcher;
    keep->dispatchEvent(e);
}

// Does nothing but must exist: a row with a null action would be taken for spacing.
void ScrBase::onFullScreenClick(int /*button*/) {
    // The button switches the stage itself, being a full-screen button.
}

void ScrBase::onZoomClick(int button) {
    const double factor = button == SYSBTN_ZOOM1_2 ? 0.5 : button == SYSBTN_ZOOM2 ? 2.0 : 1.0;
    if (factor == _zoom) return;
    setZoom(factor);
    sendScrSize(factor);
    saveCookie();
}

void ScrBase::onPaiDarkClick(int button) {
    GameScreen::paiDark = !GameScreen::paiDark;
    setMark(button, GameScreen::paiDark);
    saveCookie();
    sendNotice(TambriskEvent::PAIDARK);
}

void ScrBase::onEffectLowClick(int button) {
    GameScreen::effectLow = !GameScreen::effectLow;
    setMark(button, GameScreen::effectLow);
    saveCookie();
    sendNotice(TambriskEvent::EFFECTLOW);
}

void ScrBase::onMuteClick(int button) {
    if (GameScreen::volume() != 0) {
        // Kept for the next click: at volume 0.6 the first click stores 0.6 and sets 0, the second
        // sets 0.6 again.
        GameScreen::saveVolume = GameScreen::volume();
        GameScreen::setVolume(0);
    } else {
        GameScreen::setVolume(GameScreen::saveVolume);
    }
    showVolumeOnSlider(GameScreen::volume());
    setMark(button, GameScreen::volume() == 0);
    saveCookie();
    sendNotice(TambriskEvent::BGMVOLCHANGED);
    sendNotice(TambriskEvent::SEVOLCHANGED);
}

void ScrBase::onBgmClick(int button) {
    GameScreen::setBGMVolume(GameScreen::BGMVolume() != 0 ? 0 : 1);
    setMark(button, GameScreen::BGMVolume() == 0);
    saveCookie();
    sendNotice(TambriskEvent::BGMVOLCHANGED);
}

void ScrBase::onPauseClick(int /*button*/) { setPaused(!_paused); }

void ScrBase::onVolumeSlider(double value) {
    GameScreen::setVolume(value);
    GameScreen::saveVolume = value;
    setMark(SYSBTN_MUTE, value == 0);
    saveCookie();
    sendNotice(TambriskEvent::BGMVOLCHANGED);
    sendNotice(TambriskEvent::SEVOLCHANGED);
}

void ScrBase::createVolumeSlider() {
    volSlider = std::make_shared<TambriskSlider>();
    volSlider->setY(0);
    volSlider->resize(SLIDER_WIDTH, SYSTEM_BUTTON_HEIGHT);
    // Set before the listener is attached, so the starting value cannot come back as a change by
    // the user.
    volSlider->setValue(GameScreen::volume());
    std::weak_ptr<ScrBase> weak = std::static_pointer_cast<ScrBase>(self());
    volSlider->addEventListener(TambriskEvent::SLIDER, [weak](platform::core::Event& e) {
        auto me = weak.lock();
        auto* change = dynamic_cast<TambriskEvent*>(&e);
        if (me && change) me->onVolumeSlider(change->nValue);
    });
    placeVolumeSlider();
    addChild(volSlider);
    _stayTopControls.push_back(volSlider);
}

void ScrBase::placeVolumeSlider() {
    auto mute = systemButton(SYSBTN_MUTE);
    if (!volSlider || !mute) return;
    // In the Japanese layout mute stands at 350 and is 22 wide, so the slider runs from 374 to
    // 474, inside the 104 wide gap that ends at 476.
    volSlider->setX(mute->x() + mute->buttonWidth() + SLIDER_GAP);
}

void ScrBase::showVolumeOnSlider(double value) {
    if (volSlider) volSlider->setValue(value);
}

std::string ScrBase::systemInfo() const { return systemInfoText ? systemInfoText->text() : std::string(); }

void ScrBase::setSystemInfo(const std::string& text) {
    if (text.empty()) {
        if (!systemInfoText) return;
        // Off the list first: a control left there without being a child would stop
        // getTopChildIndex from working for the rest.
        deleteStayTopControl(systemInfoText);
        general::CGUtil::deleteRendererObject(systemInfoText);
        systemInfoText.reset();
        return;
    }
    if (!systemInfoText) {
        systemInfoText = std::make_shared<scene::TextField>(std::max(GameScreen::scrWidth, 1), 20, "",
                                                            GameScreen::fontFace, 12, 0x000000);
        systemInfoText->setHAlign(scene::HAlign::LEFT);
        systemInfoText->setTouchable(false);
        systemInfoText->setAlpha(0.5);
        // Right of the last visible system button.
        std::shared_ptr<TambriskButton> last;
        // The buttons are listed from left to right, so the last visible one is the rightmost. A
        // pause button at 508 and 60 wide puts the text at 578.
        for (const auto& b : systemButtons)
            if (b->visible()) last = b;
        systemInfoText->setX(last ? last->x() + last->buttonWidth() + 10 : 0);
        systemInfoText->setY(last ? 4 : 0);
        addChild(systemInfoText);
        _stayTopControls.push_back(systemInfoText);
    } else if (getChildIndex(systemInfoText.get()) != numChildren() - 1) {
        addChild(systemInfoText);
    }
    systemInfoText->setText(text);
}

// ---------------------------------------------------------------- pause screen

void ScrBase::setPaused(bool value) {
    if (value == _paused) return;
    // The flag changes first, so listeners to PAUSED can read the new state. The shared tween
    // manager is switched last, after they have run, and it is paused as a whole, not for this
    // layer alone.
    _paused = value;
    setMark(SYSBTN_PAUSE, value);
    if (value) {
        if (!_pauseBlack) buildPauseScreen();
    } else if (_pauseBlack) {
        removePauseScreen();
    }
    sendNotice(TambriskEvent::PAUSED);
    platform::tween::TweenManager::main().setPaused(value);
}

// Creates the cover below the bar, then its buttons and text, and registers it as a stay-top
// control at the end, when it is on the layer as addStayTopControl needs. The text is set in a
// native text field and turned into an image for the scene.
void ScrBase::buildPauseScreen() {
    _pauseBlack = std::make_shared<scene::Sprite>();
    addChild(_pauseBlack);
    const double barH = systemBarHeight();
    _pauseBlackQuad = std::make_shared<scene::Quad>(std::max(GameScreen::scrWidth, 1),
                                                    std::max(GameScreen::scrHeight - barH, 1.0), colorWhenPaused);
    _pauseBlackQuad->setAlpha(alphaWhenPaused);
    _pauseBlack->addChild(_pauseBlackQuad);
    _pauseBlack->setX(0);
    _pauseBlack->setY(barH);
    if (showButtonsWhenPaused) {
        _btnResume = makePauseButton(PAUSE_RESUME_STYLE, 180, &ScrBase::onResumeClick);
        _btnMenu = makePauseButton(PAUSE_MENU_STYLE, 280, &ScrBase::onMenuClick);
    }
    setResumeByBackKey(true);
    if (showTextWhenPaused && !PAUSE_CAPTION.empty()) {
        platform::canvas::TextField field;
        field.setDefaultTextFormat(platform::canvas::TextFormat(GameScreen::fontFace, 40, 0xFFFFFF));
        field.setAutoSize(platform::canvas::TextFieldAutoSize::LEFT);
        field.setText(PAUSE_CAPTION);
        _pauseBlackText = general::CGUtil::createImageFrom(field);
        _pauseBlackText->setTouchable(false);
        _pauseBlack->addChild(_pauseBlackText);
        layoutPauseScreen();
    }
    addStayTopControl(_pauseBlack);
}

// Leaves the making to the createButton link and gives null without one; dropPauseButton takes
// such a null.
std::shared_ptr<TambriskButton> ScrBase::makePauseButton(int style, double y, void (ScrBase::*action)()) {
    if (!pauseLinks.createButton) return nullptr;
    std::weak_ptr<ScrBase> weak = std::static_pointer_cast<ScrBase>(self());
    return pauseLinks.createButton(
        style, y,
        [weak, action] {
            if (auto me = weak.lock()) ((*me).*action)();
        },
        _pauseBlack);
}

// Counterpart of makePauseButton: a deleteButton link takes over the whole removal, and finalize
// is used just when there is none.
void ScrBase::dropPauseButton(const std::shared_ptr<TambriskButton>& button) {
    if (!button) return;
    if (pauseLinks.deleteButton) {
        pauseLinks.deleteButton(button);
    } else {
        button->removeEventListener(platform::canvas::MouseEvent::CLICK, NO_LISTENER);
        button->finalize();
    }
}

void ScrBase::layoutPauseScreen() {
    if (_pauseBlackQuad) {
        _pauseBlackQuad->setWidth(GameScreen::scrWidth);
        _pauseBlackQuad->setHeight(GameScreen::scrHeight - systemBarHeight());
    }
    if (_pauseBlackText && _pauseBlack) {
        const double cw = _pauseBlackQuad ? _pauseBlackQuad->width() : 0;
        const double ch = _pauseBlackQuad ? _pauseBlackQuad->height() : 0;
        _pauseBlackText->setX((cw - _pauseBlackText->width()) / 2);
        _pauseBlackText->setY((ch - _pauseBlackText->height()) / 2);
    }
}

// Takes the buttons down while the cover they were made for still exists, and strikes the cover
// off the stay-top list before deleting it, so no entry without a child is left to block the
// ordering of darkness.
void ScrBase::removePauseScreen() {
    for (auto* b : {&_btnResume, &_btnMenu}) {
        dropPauseButton(*b);
        b->reset();
    }
    setResumeByBackKey(false);
    general::CGUtil::deleteRendererObject(_pauseBlackQuad);
    _pauseBlackQuad.reset();
    general::CGUtil::deleteRendererObject(_pauseBlackText);
    _pauseBlackText.reset();
    deleteStayTopControl(_pauseBlack);
    general::CGUtil::deleteRendererObject(_pauseBlack);
    _pauseBlack.reset();
}

void ScrBase::setResumeByBackKey(bool value) {
    if (value == _resumeByBackKey) return;
    _resumeByBackKey = value;
    if (value) {
        auto stage = GameScreen::nativeStage();
        if (!stage) return;
        std::weak_ptr<ScrBase> weak = std::static_pointer_cast<ScrBase>(self());
        _backToken = stage->EventDispatcher::addEventListener(platform::canvas::KeyboardEvent::KEY_DOWN,
                                                              [weak](platform::core::Event& e) {
                                                                  if (auto me = weak.lock()) me->onBackKey(e);
                                                              });
        _backSource = stage;
    } else {
        if (auto src = _backSource.lock()) src->removeEventListener(_backToken);
        _backToken = NO_LISTENER;
        _backSource.reset();
    }
}

void ScrBase::onBackKey(platform::core::Event& e) {
    auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
    if (!key || key->keyCode != platform::system::KEY_BACK) return;
    // The key is used up here: neither the platform's own back action nor later listeners are to
    // get it.
    e.preventDefault();
    e.stopImmediatePropagation();
    onResumeClick();
}

void ScrBase::onResumeClick() {
    // RESUME goes out while the layer still counts as paused; setPaused then removes the screen
    // and sends PAUSED.
    sendNotice(TambriskEvent::RESUME);
    setPaused(false);
}

void ScrBase::onMenuClick() {
    // Unpausing first removes the pause screen and lets the tweens run again before the game is
    // ended. No RESUME is sent on this way.
    setPaused(false);
    if (pauseLinks.terminateGame) pauseLinks.terminateGame();
}

}  // namespace tambrisk::game
