/*
 * Shows an HTML text box on the stage that glides after the mouse. setToolTips fills the field,
 * shortens the text until it fits, adds the field to the stage and registers a frame listener that
 * runs step; delToolTips undoes the last two. The listener captures this, so the destructor must
 * remove it. The stage is held weakly, and each method that uses it first checks that it still
 * exists.
 */
#include "tambrisk/general/toolTips.h"

#include <algorithm>

#include "platform/codec/Numbers.h"
#include "platform/core/FrameHub.h"

namespace tambrisk::general {

namespace canvas = platform::canvas;

namespace {

// Takes the digits without a prefix; the mask keeps the low 24 bits, so 0xFFAA8040 becomes
// 0xAA8040.
std::uint32_t colorOf(const std::string& hex) {
    return platform::codec::toUint32(platform::codec::parseWholeNumber("0x" + hex)) & 0xFFFFFFu;
}

// Takes the last character (a whole UTF-8 sequence) off the text.
void dropLast(std::string& text) {
    // UTF-8 continuation bytes have 10 as their top bits, so the loop backs up to the lead byte:
    // for C3 A9 both bytes go. Empty text stays empty.
    std::size_t i = text.size();
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
    text.erase(i > 0 ? i - 1 : 0);
}

// A tag cut in half would show as text: the rest of it goes too.
void dropOpenTag(std::string& text) {
    // A last "<" with no ">" after it marks a cut tag: "ab</b" becomes "ab", while "a<b>c" is
    // kept.
    const std::size_t open = text.rfind('<');
    if (open == std::string::npos) return;
    const std::size_t close = text.rfind('>');
    if (close == std::string::npos || close < open) text.erase(open);
}

}  // namespace

toolTips::toolTips(const std::shared_ptr<canvas::NativeStage>& stage, bool autosz, int mgnl, int mgnr, int mgnt,
                   int mgnb, const std::string& bgc, const std::string& bdc, const std::string& ftc)
    : MGN_L(mgnl), MGN_R(mgnr), MGN_T(mgnt), MGN_B(mgnb), _stage(stage) {
    _format = canvas::TextFormat("sans", 12, colorOf(ftc), false);
    _format.leading = 4;
    _format.letterSpacing = 0;
    _format.leftMargin = MGN_L;
    _format.rightMargin = MGN_R;
    _field = std::make_shared<canvas::TextField>();
    _field->setAutoSize(canvas::TextFieldAutoSize::LEFT);
    _field->selectable = false;
    _field->setMultiline(true);
    _field->border = true;
    _field->borderColor = colorOf(bdc);
    _field->background = true;
    _field->backgroundColor = colorOf(bgc);
    _field->setMouseEnabled(false);
    _field->setAlpha(0.95);
    // Without autosz the width is fixed and long lines wrap; with it the box is as wide as its
    // longest line.
    if (!autosz) {
        _field->setWordWrap(true);
        _field->setWidth(BOX_WIDTH);
    }
    _field->setDefaultTextFormat(_format);
}

toolTips::~toolTips() { delToolTips(); }

bool toolTips::shown() const {
    auto stage = _stage.lock();
    return stage && _field->parent() == stage;
}

void toolTips::setShown(const std::string& shownHtml) {
    // The top and bottom margins are spacer lines whose font size is the margin. They count in
    // numLines, so they use up part of MAX_LINES.
    _field->setHtmlText("<font size=\"" + std::to_string(MGN_T) + "\"> <br></font>" + shownHtml + "<br><font size=\"" +
                        std::to_string(MGN_B) + "\"> </font>");
}

void toolTips::setToolTips(const std::string& html) {
    auto stage = _stage.lock();
    if (!stage) return;
    // Chosen before the text is set, so the new text is laid out with it: extra leading only when
    // the source contains a newline.
    _format.leading = html.find('\n') == std::string::npos ? 0 : 4;
    _field->setDefaultTextFormat(_format);
    // Only the first text starts at the mouse, sparing a glide from the corner. delToolTips keeps
    // the text, so a box shown again glides from where it was.
    if (_field->htmlText().empty()) {
        _field->setX(stage->mouseX());
        _field->setY(stage->mouseY());
    }
    std::string text = html;
    setShown(text);
    // Cut a character at a time off the source, tags and all, until the box fits.
    while (_field->numLines() > MAX_LINES && !text.empty()) {
        // Each pass removes at least one byte, so the loop ends. Losing the ">" of a tag makes
        // dropOpenTag remove the whole tag in the same pass.
        dropLast(text);
        dropOpenTag(text);
        setShown(text + "...");
    }
    if (_field->parent() != stage) stage->addChild(_field);
    // One listener at most: a second one would run step twice a frame and double the pace.
    if (_frameToken == platform::core::NO_LISTENER)
        _frameToken = stage->addEventListener(platform::core::FrameEvent::ENTER_FRAME,
                                              [this](platform::core::Event&) { step(); });
}

void toolTips::delToolTips() {
    auto stage = _stage.lock();
    if (stage) {
        if (_field->parent() == stage) stage->removeChild(_field);
        if (_frameToken != platform::core::NO_LISTENER) stage->removeEventListener(_frameToken);
    }
    // Reset even when the stage is gone, or a later setToolTips would believe it was still
    // listening.
    _frameToken = platform::core::NO_LISTENER;
}

toolTips::Target toolTips::target() const {
    auto stage = _stage.lock();
    // Without a stage the target is the present position, so step and resetPosition move nothing.
    if (!stage) return {_field->x(), _field->y()};
    const double px = stage->mouseX(), py = stage->mouseY();
    // Read at each call because the size follows the text. On a stage 800 wide, a box of 200 with
    // the mouse at 750 would start at 650 and is held at 600.
    const double bw = _field->width(), bh = _field->height();
    // The lower bound wins when the box is wider than the stage.
    const double x = std::max(0.0, std::min(px - bw / 2, stage->stageWidth() - bw));
    // The box goes below the mouse in the upper half and above it in the lower, where its own
    // height is subtracted too, leaving a gap of range.
    const double y = py < stage->stageHeight() / 2.0 ? py + range : py - range - bh;
    return {x, y};
}

void toolTips::step() {
    const Target t = target();
    // Covers the fraction EASING of the remaining distance, so the box slows as it nears: at 0.5,
    // a gap of 100 would shrink to 50, then 25.
    _field->setX(_field->x() + (t.x - _field->x()) * EASING);
    _field->setY(_field->y() + (t.y - _field->y()) * EASING);
}

void toolTips::resetPosition() {
    const Target t = target();
    _field->setX(t.x);
    _field->setY(t.y);
}

}  // namespace tambrisk::general
