/*
 * Routes window input into the display tree and paints the tree into an image. handleInput() sends
 * pointer input through a hit test to the topmost object that takes it, and keys to the focused
 * object, with the stage itself as the receiver when there is none. Hover, press target and focus
 * are held as weak references, so each use locks them first and copes with an object that has
 * gone. Keys edit a focused input field after listeners have had the chance to prevent it; typed
 * characters arrive separately through handleTextInput().
 */
#include "platform/canvas/NativeStage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/canvas/CairoSurface.h"
#include "platform/canvas/FocusEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/TextField.h"
#include "platform/codec/Numbers.h"
#include "platform/core/FrameHub.h"

namespace platform::canvas {

namespace {

constexpr std::uint32_t KEY_BACKSPACE = 8;
constexpr std::uint32_t KEY_ENTER = 13;

// Control keys, space and digits stand for themselves, and letters give their lower case whatever
// Shift says: 65 gives 97. Any other key gives 0.
std::uint32_t charCodeOf(std::uint32_t keyCode) {
    if (keyCode == KEY_BACKSPACE || keyCode == 9 || keyCode == KEY_ENTER || keyCode == platform::system::KEY_ESCAPE ||
        keyCode == platform::system::KEY_SPACE || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    if (keyCode >= 'A' && keyCode <= 'Z') return keyCode + ('a' - 'A');
    return 0;
}

bool takes(const std::shared_ptr<DisplayObject>& o) { return o->interactive() && o->mouseEnabled(); }

// Accepts an empty pointer, since dynamic_cast of null gives null; key() and handleTextInput()
// rely on that when nothing has the focus.
TextField* inputField(const std::shared_ptr<DisplayObject>& o) {
    auto* tf = dynamic_cast<TextField*>(o.get());
    return tf && tf->type() == TextFieldType::INPUT ? tf : nullptr;
}

}  // namespace

std::shared_ptr<NativeStage> NativeStage::create(int width, int height) {
    // Owned by a shared_ptr from the start, because pointer(), key() and enterFrame() call
    // shared_from_this().
    std::shared_ptr<NativeStage> stage(new NativeStage());
    stage->_stageWidth = std::max(0, width);
    stage->_stageHeight = std::max(0, height);
    return stage;
}

void NativeStage::setSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Compared after clamping, so a negative size on a stage already at 0 sends no event. The new
    // size is stored before RESIZE goes out, for listeners to read.
    if (width == _stageWidth && height == _stageHeight) return;
    _stageWidth = width;
    _stageHeight = height;
    markChanged();
    dispatchEventWith(RESIZE);
}

void NativeStage::setDisplayState(const std::string& state) {
    if (state != StageDisplayState::NORMAL && state != StageDisplayState::FULL_SCREEN &&
        state != StageDisplayState::FULL_SCREEN_INTERACTIVE)
        throw std::invalid_argument("The displayState value is not valid: " + state);
    if (state == _displayState) return;
    // Stored before the callback and the event, so asking for the same state again from either
    // returns at once.
    _displayState = state;
    if (onDisplayStateChange) onDisplayStateChange(state);
    dispatchEventWith(FULL_SCREEN);
}

void NativeStage::setFocus(const std::shared_ptr<DisplayObject>& object) {
    auto old = _focus.lock();
    if (old == object) return;
    // Set before any callback or event, so listeners already see the new focus. The old object
    // stays alive through the local pointer until it has had its FOCUS_OUT.
    _focus = object;
    markChanged();  // the caret
    const bool wasInput = old && inputField(old), isInput = object && inputField(object);
    // Also called, with true, when focus passes from one input field to another; not called when
    // neither object is one.
    if (onTextInputFocus && (wasInput || isInput)) onTextInputFocus(isInput);
    if (old) {
        FocusEvent out(FocusEvent::FOCUS_OUT);
        old->dispatchEvent(out);
    }
    if (object) {
        FocusEvent in(FocusEvent::FOCUS_IN);
        object->dispatchEvent(in);
    }
}

// Finds what lies under a stage point, in two answers: hit says that something is there, target
// says who takes the pointer. A hit without a target still ends the search among the siblings
// beneath, and each ancestor on the way up may claim it. A shape inside a button that takes the
// pointer thus yields the button.
NativeStage::Hit NativeStage::hitTest(const std::shared_ptr<DisplayObject>& object, const Matrix& parentToStage,
                                      double x, double y) {
    if (!object->visible()) return {};
    // The object's own matrix acts first, then its ancestors'.
    const Matrix toStage = object->localMatrix() * parentToStage;
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(object.get())) {
        // A hit test changes nothing in the tree: the list is read in place.
        const auto& kids = container->children();
        // Last child first, as later children are drawn on top; the object's own content is tested
        // after them all.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Hit h = hitTest(*it, toStage, x, y);
            if (!h.hit) continue;
            // A child that does not take the pointer leaves it to the nearest ancestor that does.
            if (h.target && container->mouseChildren()) return h;
            return {true, takes(object) ? object : nullptr};
        }
    }
    // Content is tested in the object's own coordinates, so the stage point goes back through the
    // inverse.
    const Point local = toStage.inverted().transformPoint({x, y});
    if (object->hitTestContent(local.x, local.y)) return {true, takes(object) ? object : nullptr};
    return {};
}

std::shared_ptr<DisplayObject> NativeStage::hitTarget(double x, double y) const {
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Hit h = hitTest(*it, Matrix(), x, y);
        // The topmost hit decides even when its target is empty; pointer() then sends the event to
        // the stage.
        if (h.hit) return h.target;
    }
    return nullptr;
}

// Compares the chain of objects under the pointer with the previous one and tells just those that
// differ. Moving from button A to button B in the same panel sends ROLL_OUT to A and ROLL_OVER to
// B, and the panel hears nothing.
void NativeStage::updateHover(const std::shared_ptr<DisplayObject>& target) {
    std::vector<std::shared_ptr<DisplayObject>> chain;
    for (auto o = target; o; o = o->parent())
        if (o.get() != this) chain.push_back(o);
    std::vector<std::shared_ptr<DisplayObject>> old;
    for (auto& w : _hover)
        if (auto o = w.lock()) old.push_back(o);
    auto has = [](const std::vector<std::shared_ptr<DisplayObject>>& list, const std::shared_ptr<DisplayObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    // Replaced before the events go out; the local lists keep the objects alive while listeners
    // run.
    _hover.assign(chain.begin(), chain.end());
    for (auto& o : old) {
        if (has(chain, o)) continue;
        const Point l = o->globalToLocal({_mouseX, _mouseY});
        MouseEvent e(MouseEvent::ROLL_OUT, false, _mouseX, _mouseY, l.x, l.y, _buttonDown);
        o->dispatchEvent(e);
    }
    // Outermost first, the reverse of the roll-outs, which start from the innermost object.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (has(old, *it)) continue;
        const Point l = (*it)->globalToLocal({_mouseX, _mouseY});
        MouseEvent e(MouseEvent::ROLL_OVER, false, _mouseX, _mouseY, l.x, l.y, _buttonDown);
        (*it)->dispatchEvent(e);
    }
}

bool NativeStage::pointer(const char* type, double x, double y) {
    _mouseX = x;
    _mouseY = y;
    // Held for the whole dispatch: listeners may take the target off the stage.
    std::shared_ptr<DisplayObject> target = hitTarget(x, y);
    // Keeps the stage itself alive should a listener drop the last other reference to it.
    std::shared_ptr<core::EventDispatcher> self = shared_from_this();
    core::EventDispatcher* receiver = target ? static_cast<core::EventDispatcher*>(target.get()) : this;
    const Point local = target ? target->globalToLocal({x, y}) : Point{x, y};
    const std::string t = type;
    if (t == MouseEvent::MOUSE_DOWN) {
        _buttonDown = true;
        _downTarget = target;
        // Focus moves before MOUSE_DOWN is dispatched, so its listeners see the new focus. A press
        // on anything but an input field clears it.
        if (TextField* field = target ? inputField(target) : nullptr) {
            setFocus(target);
            field->placeCaretAt(local.x);
        } else {
            setFocus(nullptr);
        }
    }
    if (t == MouseEvent::MOUSE_MOVE) {
        updateHover(target);
        // A drag that began in the focused input field selects, also beyond its box.
        auto down = _downTarget.lock();
        if (TextField* field = _buttonDown && down && down == focus() ? inputField(down) : nullptr)
            field->placeCaretAt(down->globalToLocal({x, y}).x, true);
    }
    // On a release, _buttonDown is cleared after this dispatch, so MOUSE_UP carries the state from
    // before it.
    MouseEvent e(t, true, x, y, local.x, local.y, _buttonDown);
    receiver->dispatchEvent(e);
    if (t == MouseEvent::MOUSE_UP) {
        _buttonDown = false;
        auto down = _downTarget.lock();
        _downTarget.reset();
        // A click needs press and release on the same target. Two empty targets match as well, so
        // the bare stage gets clicks too.
        if (down == target) {
            MouseEvent click(MouseEvent::CLICK, true, x, y, local.x, local.y, false);
            receiver->dispatchEvent(click);
        }
    }
    return target != nullptr;
}

bool NativeStage::key(const platform::system::KeyDown& down) {
    // Listeners see Escape as the Back key; editField() below still gets the key as it was
    // pressed.
    const std::uint32_t keyCode = down.keyCode == platform::system::KEY_ESCAPE ? platform::system::KEY_BACK
                                                                               : down.keyCode;
    std::shared_ptr<core::EventDispatcher> self = shared_from_this();
    std::shared_ptr<DisplayObject> target = focus();
    // An object that has left this stage keeps no claim on keys: the stage receives them instead.
    if (target && target->stage() != this) target.reset();
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode, charCodeOf(keyCode));
    e.ctrlKey = down.ctrl;
    e.shiftKey = down.shift;
    const bool allowed = target ? target->dispatchEvent(e) : dispatchEvent(e);
    // A prevented key counts as handled, which keeps the caller from taking its own action on it.
    if (!allowed) return true;
    if (TextField* field = inputField(target)) return editField(*field, down);
    return false;
}

// Returns true when the key belongs to the field, even if it changed nothing, and false to leave
// it to the caller. Character keys without Control end up false here, as their text comes through
// handleTextInput().
bool NativeStage::editField(TextField& field, const platform::system::KeyDown& down) {
    const int begin = field.selectionBeginIndex(), end = field.selectionEndIndex();
    const bool selection = begin != end;
    const bool shift = down.shift;
    bool changed = false;
    // Without a clipboardWrite hook the text goes to the stage's own _clipboard, which pasting
    // reads when there is no clipboardRead.
    auto copy = [&] {
        if (clipboardWrite)
            clipboardWrite(field.selectedText());
        else
            _clipboard = field.selectedText();
    };
    switch (down.keyCode) {
        // Shift moves the caret and keeps the anchor; without it a selection collapses to the
        // side the arrow points to. Control moves by words.
        case platform::system::KEY_LEFT:
            if (down.ctrl)
                field.moveCaret(field.wordEdge(false), shift);
            else
                field.moveCaret(selection && !shift ? begin : field.caretIndex() - 1, shift);
            break;
        case platform::system::KEY_RIGHT:
            if (down.ctrl)
                field.moveCaret(field.wordEdge(true), shift);
            else
                field.moveCaret(selection && !shift ? end : field.caretIndex() + 1, shift);
            break;
        case platform::system::KEY_HOME: field.moveCaret(0, shift); break;
        case platform::system::KEY_END: field.moveCaret(field.length(), shift); break;
        case KEY_BACKSPACE:
            if (down.ctrl) return false;
            changed = field.deleteBackward();
            break;
        case platform::system::KEY_DELETE:
            if (down.ctrl) return false;
            changed = field.deleteForward();
            break;
        case 'A':
            if (!down.ctrl) return false;
            field.setSelection(0, field.length());
            break;
        case 'C':
            if (!down.ctrl) return false;
            // With nothing selected the key is still consumed, but the clipboard keeps its
            // content.
            if (selection) copy();
            break;
        case 'X':
            if (!down.ctrl) return false;
            if (selection) {
                // Copied first, because copy() reads the selected text from the field.
                copy();
                changed = field.deleteBackward();
            }
            break;
        case 'V':
            if (!down.ctrl) return false;
            changed = field.typeText(clipboardRead ? clipboardRead() : _clipboard);
            break;
        default: return false;
    }
    // Sent for edits of the text, not for caret moves or selections.
    if (changed) field.dispatchEventWith(CHANGE, true);
    return true;
}

bool NativeStage::handleInput(const platform::system::InputEvent& input) {
    return std::visit(
        [this](const auto& ev) -> bool {
            using T = std::decay_t<decltype(ev)>;
            if constexpr (std::is_same_v<T, platform::system::PointerDown>)
                return pointer(MouseEvent::MOUSE_DOWN, ev.x, ev.y);
            else if constexpr (std::is_same_v<T, platform::system::PointerMove>) {
                // Taken from the move itself, so the state is right even if a press or release did
                // not arrive as an event of its own.
                _buttonDown = ev.pressed;
                return pointer(MouseEvent::MOUSE_MOVE, ev.x, ev.y);
            } else if constexpr (std::is_same_v<T, platform::system::PointerUp>)
                return pointer(MouseEvent::MOUSE_UP, ev.x, ev.y);
            else if constexpr (std::is_same_v<T, platform::system::KeyDown>)
                return key(ev);
            else if constexpr (std::is_same_v<T, platform::system::WindowResized>) {
                setSize(ev.width, ev.height);
                return false;
            } else if constexpr (std::is_same_v<T, platform::system::Deactivate>) {
                dispatchEventWith(DEACTIVATE);
                return false;
            } else if constexpr (std::is_same_v<T, platform::system::Activate>) {
                dispatchEventWith(ACTIVATE);
                return false;
            } else {
                return false;  // the window's visibility and focus are the application's
            }
        },
        input);
}

bool NativeStage::handleTextInput(const std::string& utf8) {
    auto target = focus();
    TextField* field = inputField(target);
    // The order matters: an empty target gives no field, so target is not dereferenced.
    if (!field || target->stage() != this) return false;
    if (field->typeText(utf8)) target->dispatchEventWith(CHANGE, true);
    // The text counts as handled even when the field took none of it.
    return true;
}

void NativeStage::enterFrame(double passedMs) {
    std::shared_ptr<core::EventDispatcher> self = shared_from_this();
    core::FrameEvent e(passedMs);
    dispatchEvent(e);
}

// Looks at the stage's direct children alone, each measured in its own coordinates. One that is
// hidden, fully transparent or without extent does not count.
bool NativeStage::hasVisibleContent() const {
    return std::any_of(children().begin(), children().end(), [](const auto& c) {
        return c->visible() && c->alpha() > 0 && !c->getBounds(c.get()).isEmpty();
    });
}

void NativeStage::render(core::Image& out, double scale) const {
    const auto side = [scale](int v) {
        // Clamped before the conversion to an integer, so no side exceeds kMaxSide; a width of 800
        // at scale 1.5 gives 1200.
        return codec::toInt32(std::clamp(std::round(v * scale), 0.0, static_cast<double>(core::Image::kMaxSide)));
    };
    const int w = side(_stageWidth), h = side(_stageHeight);
    // Written as !(scale > 0) so that NaN is caught along with zero and negative scales; the
    // result is an empty image.
    if (w <= 0 || h <= 0 || !(scale > 0)) {
        out = core::Image();
        return;
    }
    // With nothing to draw, a new image of the right size is enough and no cairo surface is made.
    if (!hasVisibleContent()) {
        out = core::Image(w, h);
        return;
    }
    CairoSurface surface(w, h);
    // Scaling the context lets the children draw in stage units whatever the size of the image.
    cairo_scale(surface.cr(), scale, scale);
    renderChildren(surface.cr(), ColorTransform());
    out = surface.toImage();
}

}  // namespace platform::canvas
