/*
 * Runs the page-turning parts a text panel needs: a blinking sprite, a tap listener on
 * GameScreen::scrBase and a click sound. create must come before the first startBlink, since the
 * timer's listener captures the sprite that exists at that moment. Taps go to the callback given
 * to attachTap, which may call endTaps from inside a tap. The listener's token and its source are
 * kept as a pair, so the listener is taken off where it was put on.
 */
#include "tambrisk/game/MessageCursor.h"

#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "platform/core/Timer.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/general/AppPictures.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace scene = platform::scene;

MessageCursor::~MessageCursor() = default;

// Works in two passes: the first folds the longer marker into the short one, the second cuts at
// each marker. A text of "a", marker, "b", marker gives the pages "a", "b" and "", so a marker at
// the end makes an empty last page; an empty text gives one empty page.
std::vector<std::string> MessageCursor::splitPages(const std::string& text) {
    static const std::string MARK = "<page>";
    static const std::string MARK_BR = "<page><br>";
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The longer marker swallows a single line break; a second one right after it stays at the
        // head of the next page.
        if (text.compare(i, MARK_BR.size(), MARK_BR) == 0) {
            joined += MARK;
            i += MARK_BR.size();
        } else {
            joined += text[i++];
        }
    }
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t at; (at = joined.find(MARK, from)) != std::string::npos; from = at + MARK.size())
        pages.push_back(joined.substr(from, at - from));
    pages.push_back(joined.substr(from));
    return pages;
}

std::shared_ptr<platform::canvas::TextField> MessageCursor::createPageField(std::uint32_t color, double width) {
    namespace canvas = platform::canvas;
    auto field = std::make_shared<canvas::TextField>();
    canvas::TextFormat format(GameScreen::fontFace, 14, color);
    format.leading = 6;
    field->setDefaultTextFormat(format);
    field->setAutoSize(canvas::TextFieldAutoSize::LEFT);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->selectable = false;
    field->setMouseEnabled(false);
    field->setWidth(width);
    field->setVisible(false);
    return field;
}

// A later call returns early even with another parent, so a cursor made without a parent is not
// attached by calling again.
void MessageCursor::create(const std::shared_ptr<scene::DisplayObjectContainer>& parent) {
    if (_cursor) return;
    _cursor = std::make_shared<scene::Sprite>();
    auto picture = std::make_shared<scene::Image>(
        scene::Texture::fromImage(general::AppPictures::get("message_cursor")->image()));
    picture->setTouchable(false);
    _cursor->addChild(picture);
    _cursor->setTouchable(false);
    _cursor->setVisible(false);
    if (parent) parent->addChild(_cursor);
}

void MessageCursor::takeClickSound() {
    if (!_click) _click = GameSoundFactory::add("sound/click.mp3");
}

double MessageCursor::width() const { return _cursor ? _cursor->width() : 0; }
double MessageCursor::height() const { return _cursor ? _cursor->height() : 0; }

void MessageCursor::setX(double x) {
    if (_cursor) _cursor->setX(x);
}

void MessageCursor::setY(double y) {
    if (_cursor) _cursor->setY(y);
}

void MessageCursor::setVisible(bool visible) {
    if (_cursor) _cursor->setVisible(visible);
}

void MessageCursor::startBlink() {
    if (!_blink) {
        _blink = platform::core::Timer::create(BLINK_MS);
        // Held weakly, so the timer's listener does not keep the sprite alive after finalize.
        std::weak_ptr<scene::Sprite> cursor = _cursor;
        _blink->addEventListener(platform::core::Timer::TIMER, [cursor](platform::core::Event&) {
            if (auto c = cursor.lock()) c->setVisible(!c->visible());
        });
    }
    if (!_blink->running()) _blink->start();
}

// The cursor stays shown or hidden as the last tick left it; a caller that needs one of the two
// follows with setVisible.
void MessageCursor::stopBlink() {
    if (_blink) _blink->stop();
}

bool MessageCursor::blinking() const { return _blink && _blink->running(); }

// Without an overlay layer onTap is dropped and nothing changes. Otherwise the earlier listener
// goes first, so this cursor has one at most.
void MessageCursor::attachTap(std::function<void()> onTap) {
    auto layer = GameScreen::scrBase;
    if (!layer) return;
    detachTap();
    layer->setMouseEnabled(true);
    std::weak_ptr<ScrBase> weakLayer = layer;
    _tapToken = layer->addEventListener(
        scene::SceneEvent::TOUCH, [weakLayer, onTap = std::move(onTap)](platform::core::Event& e) {
            auto* touches = dynamic_cast<scene::TouchEvent*>(&e);
            auto base = weakLayer.lock();
            if (!touches || !base) return;
            const scene::Touch* touch = touches->getTouch(base.get(), scene::TouchPhase::ENDED);
            if (!touch) return;
            if (!base->hitTest(touch->getLocation(base.get()), true)) return;
            // Comes last because the callback may detach this very listener; nothing captured is
            // used after it.
            onTap();
        });
    // The layer hands listeners to its catcher; taking them back must reach the same one.
    if (layer->touchCatcher())
        _tapSource = layer->touchCatcher();
    else
        _tapSource = layer->dispatcher();
}

// The token is cleared even when the source is already gone, so a second call, such as finalize
// after endTaps, returns at once.
void MessageCursor::detachTap() {
    if (_tapToken == platform::core::NO_LISTENER) return;
    if (auto source = _tapSource.lock()) source->removeEventListener(_tapToken);
    _tapToken = platform::core::NO_LISTENER;
    _tapSource.reset();
}

void MessageCursor::endTaps() {
    stopBlink();
    detachTap();
    if (GameScreen::scrBase) GameScreen::scrBase->setMouseEnabled(false);
}

void MessageCursor::playClick() {
    // A click is an effect: it follows the player's effects switch.
    if (!_click || !GameScreen::SE_ON) return;
    _click->setVolume(GameScreen::volume());
    _click->playEx(0, 0);
}

void MessageCursor::finalize() {
    if (_cursor) {
        // The loop below counts on deleteRendererObject taking each child out of the sprite;
        // otherwise it would not end.
        _cursor->removeFromParent();
        while (_cursor->numChildren() > 0) general::CGUtil::deleteRendererObject(_cursor->getChildAt(0));
        _cursor->dispose();
        _cursor.reset();
    }
    if (_blink) {
        _blink->stop();
        _blink->removeEventListeners();
        _blink.reset();
    }
    detachTap();
    if (_click) {
        auto click = std::move(_click);
        _click.reset();
        GameSoundFactory::remove(click);
    }
}

}  // namespace tambrisk::game
