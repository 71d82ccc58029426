/*
 * Feeds key, pointer, text and window input to a stage without a real window and checks what its
 * objects hear. handleInput and handleTextInput return whether the input was consumed, and much
 * here rests on that result. Text editing needs an input field that is on the stage and focused;
 * the stage then passes keys and text to it and reaches the clipboard through hooks set by the
 * test. Rendering goes to an image whose pixels show the caret and the display list. The later
 * tests share a small key language and a narrow field that has to scroll.
 */
#include "platform/canvas/NativeStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/canvas/FocusEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextField.h"
#include "platform/core/FrameHub.h"

using namespace platform::canvas;

namespace {

// Draws at the sprite's own origin and then moves the sprite, so x and y are its position in the
// parent rather than part of the drawing.
std::shared_ptr<Sprite> box(double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawRect(0, 0, w, h);
    s->setX(x);
    s->setY(y);
    return s;
}

}  // namespace

TEST(NativeStageTest, BackKeyRouting) {
    // A screen over the game takes the Back key: it prevents the default and stops the event.
    struct Case {
        const char* name;
        bool prevent;
        bool stop;
        // Follows prevent alone: stopping the event keeps it from later listeners but does not
        // mark it as consumed.
        bool consumed;
        int laterListenerCalls;
    } cases[] = {
        {"nobody handles it", false, false, false, 1},
        {"screen closes on Back", true, true, true, 0},
        {"prevented but not stopped", true, false, true, 1},
        {"stopped but not prevented", false, true, false, 0},
    };
    for (const auto& c : cases) {
        // A new stage for each row, so listeners of earlier rows cannot hear this one's keys.
        auto stage = NativeStage::create(320, 480);
        int later = 0;
        std::uint32_t seen = 0;
        stage->on<KeyboardEvent>(
            KeyboardEvent::KEY_DOWN,
            [&](KeyboardEvent& e) {
                seen = e.keyCode;
                // The key code is noted before this check, so seen is set for other keys too.
                if (e.keyCode != platform::system::KEY_BACK) return;
                if (c.prevent) e.preventDefault();
                if (c.stop) e.stopImmediatePropagation();
            },
            1);
        // Has the default priority and so runs after the listener of priority 1, unless that one
        // stops the event.
        stage->on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [&](KeyboardEvent&) { ++later; });
        EXPECT_EQ(stage->handleInput(platform::system::KeyDown{platform::system::KEY_BACK}), c.consumed) << c.name;
        // Must be read before the Escape press below, which would count a second time in the rows
        // that do not stop the event.
        EXPECT_EQ(later, c.laterListenerCalls) << c.name;
        EXPECT_EQ(seen, platform::system::KEY_BACK);
        // Escape is this desktop's Back key.
        seen = 0;
        EXPECT_EQ(stage->handleInput(platform::system::KeyDown{platform::system::KEY_ESCAPE}), c.consumed) << c.name;
        // The listener is given the Back code, not Escape, so a screen needs to check for one key.
        EXPECT_EQ(seen, platform::system::KEY_BACK);
    }
}

TEST(NativeStageTest, OtherKeysPassThrough) {
    auto stage = NativeStage::create(100, 100);
    stage->on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [](KeyboardEvent& e) {
        if (e.keyCode == platform::system::KEY_BACK) e.preventDefault();
    });
    // A listener heard the key, but hearing alone does not consume it; its default was not
    // prevented.
    EXPECT_FALSE(stage->handleInput(platform::system::KeyDown{platform::system::KEY_SPACE}));
}

TEST(NativeStageTest, PointerEventsAndConsumption) {
    auto stage = NativeStage::create(320, 480);
    auto tile = box(100, 100, 50, 50);
    auto label = std::make_shared<TextField>();
    // The label covers the tile's top strip but is passed over when the target is sought, so the
    // tile below it is found.
    label->setMouseEnabled(false);
    label->setWidth(50);
    label->setHeight(10);
    tile->addChild(label);
    stage->addChild(tile);
    std::vector<std::string> log;
    tile->addEventListener(MouseEvent::CLICK, [&](platform::core::Event& e) {
        // Compares the event's target, not the object listening, so a click aimed at the label
        // would be logged as other.
        log.push_back("click:" + std::string(e.target() == tile.get() ? "tile" : "other"));
    });
    tile->addEventListener(MouseEvent::ROLL_OVER, [&](platform::core::Event&) { log.push_back("over"); });
    tile->addEventListener(MouseEvent::ROLL_OUT, [&](platform::core::Event&) { log.push_back("out"); });
    int stageDowns = 0;
    // Counts presses that bubble up from the tile as well as those on the bare stage.
    stage->addEventListener(MouseEvent::MOUSE_DOWN, [&](platform::core::Event&) { ++stageDowns; });

    // A press on the label belongs to the tile; it bubbles to the stage and is consumed.
    EXPECT_TRUE(stage->handleInput(platform::system::PointerMove{105, 105, false}));
    EXPECT_TRUE(stage->handleInput(platform::system::PointerDown{105, 105}));
    // The release is one unit away from the press. A click needs both on the same object, not on
    // the same point.
    EXPECT_TRUE(stage->handleInput(platform::system::PointerUp{106, 106}));
    // Elsewhere the stage alone hears it and the GPU view gets it.
    EXPECT_FALSE(stage->handleInput(platform::system::PointerMove{10, 10, false}));
    EXPECT_FALSE(stage->handleInput(platform::system::PointerDown{10, 10}));
    // One press bubbled up from the tile and one landed on the stage itself.
    EXPECT_EQ(stageDowns, 2);
    EXPECT_DOUBLE_EQ(stage->mouseX(), 10);
    // The roll-out comes from the move to (10, 10), after the click; the label inside the tile
    // causes no extra entries.
    const std::vector<std::string> want = {"over", "click:tile", "out"};
    EXPECT_EQ(log, want);

    // A field that ignores the pointer, shown straight on the stage, never takes it.
    auto tip = std::make_shared<TextField>();
    tip->setMouseEnabled(false);
    stage->addChild(tip);
    EXPECT_FALSE(stage->handleInput(platform::system::PointerDown{5, 5}));
    // Hidden objects take nothing.
    tile->setVisible(false);
    EXPECT_FALSE(stage->handleInput(platform::system::PointerDown{105, 105}));
}

TEST(NativeStageTest, ListenerMayRemoveItsTarget) {
    auto stage = NativeStage::create(100, 100);
    auto b = box(0, 0, 10, 10);
    stage->addChild(b);
    std::weak_ptr<Sprite> weak = b;
    // Captures the weak pointer: a strong one would make the sprite own itself through its
    // listener, and it could not expire.
    b->addEventListener(MouseEvent::MOUSE_DOWN, [&](platform::core::Event&) { stage->removeChild(weak.lock()); });
    // From here the stage holds the last lasting reference, so the listener's removeChild would
    // destroy the sprite in the middle of its own event.
    b.reset();
    EXPECT_TRUE(stage->handleInput(platform::system::PointerDown{5, 5}));
    // The stage must keep the sprite alive while it dispatches, yet hold on to nothing afterwards,
    // not even as the object that was pressed.
    EXPECT_TRUE(weak.expired());
    // The pressed object is gone, so the release finds no target and passes through.
    EXPECT_FALSE(stage->handleInput(platform::system::PointerUp{5, 5}));
}

TEST(NativeStageTest, InputFieldFocusTypingAndEnter) {
    auto stage = NativeStage::create(320, 480);
    auto input = std::make_shared<TextField>();
    input->setType(TextFieldType::INPUT);
    input->maxChars = 20;
    input->setX(50);
    input->setY(50);
    stage->addChild(input);
    std::vector<std::string> log;
    std::vector<bool> textInput;
    // Told when typing starts and stops being wanted, true on focus of the input field and false
    // when it is lost.
    stage->onTextInputFocus = [&](bool on) { textInput.push_back(on); };
    input->addEventListener(FocusEvent::FOCUS_IN, [&](platform::core::Event&) { log.push_back("focusIn"); });
    input->on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [&](KeyboardEvent& e) {
        // Reads the text at the moment of the key, so the logged value shows that the backspace
        // had already taken effect.
        if (e.charCode == 13) log.push_back("enter:" + input->text());
    });
    // Nothing has the focus yet, so there is no field to take the text.
    EXPECT_FALSE(stage->handleTextInput("ignored"));
    EXPECT_TRUE(stage->handleInput(platform::system::PointerDown{60, 60}));
    EXPECT_EQ(stage->focus(), input);
    EXPECT_TRUE(stage->handleTextInput("Mole"));
    // Code 8 is backspace and removes the last character, Mole becoming Mol.
    EXPECT_TRUE(stage->handleInput(platform::system::KeyDown{8}));
    stage->handleInput(platform::system::KeyDown{13});
    const std::vector<std::string> want = {"focusIn", "enter:Mol"};
    EXPECT_EQ(log, want);
    // The focused field shows a caret just after its text.
    platform::core::Image out;
    stage->render(out);
    // Field position, then the inner margin, then the width of the text; one more unit lands on
    // the caret instead of the last letter.
    const int caretX = 50 + static_cast<int>(TextField::GUTTER + input->textWidth()) + 1;
    int ink = 0;
    // Goes down a single column and counts the pixels that are not fully transparent; a caret
    // fills many of them.
    for (int y = 52; y < 52 + static_cast<int>(input->textHeight()); ++y) ink += out.at(caretX, y) >> 24 ? 1 : 0;
    EXPECT_GT(ink, 5);
    stage->setFocus(nullptr);
    EXPECT_FALSE(stage->handleTextInput("x"));
    // Exactly two calls: typing and keys in between do not announce the focus again.
    EXPECT_EQ(textInput, (std::vector<bool>{true, false}));
}

TEST(NativeStageTest, DisplayStateSizeAndFrames) {
    auto stage = NativeStage::create(320, 480);
    std::vector<std::string> states;
    stage->onDisplayStateChange = [&](const std::string& s) { states.push_back(s); };
    int notices = 0, resizes = 0;
    double passed = 0;
    stage->addEventListener(NativeStage::FULL_SCREEN, [&](platform::core::Event&) { ++notices; });
    stage->addEventListener(NativeStage::RESIZE, [&](platform::core::Event&) { ++resizes; });
    stage->on<platform::core::FrameEvent>(platform::core::FrameEvent::ENTER_FRAME,
                                          [&](platform::core::FrameEvent& e) { passed += e.passedMs; });
    stage->setDisplayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
    // Setting the state it already has is no change, so it adds neither a notice nor a call of the
    // hook.
    stage->setDisplayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
    stage->setDisplayState(StageDisplayState::NORMAL);
    // An unknown state is refused before anything is announced, which is why the counts below stay
    // at 2.
    EXPECT_THROW(stage->setDisplayState("maximised"), std::invalid_argument);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(states.size(), 2u);
    // A resize is taken in but reported as not consumed.
    EXPECT_FALSE(stage->handleInput(platform::system::WindowResized{640, 860}));
    // The same size again raises no second resize event.
    stage->handleInput(platform::system::WindowResized{640, 860});
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage->stageWidth(), 640);
    stage->enterFrame(16);
    stage->enterFrame(17);
    // The frame event carries the milliseconds given to enterFrame: 16 + 17.
    EXPECT_DOUBLE_EQ(passed, 33);
}

TEST(NativeStageTest, RendersItsDisplayListOverTransparency) {
    auto stage = NativeStage::create(40, 30);
    platform::core::Image out;
    // The scale multiplies the image's size, not the stage's: 40 x 30 becomes 80 x 60.
    stage->render(out, 2);
    ASSERT_EQ(out.width, 80);
    ASSERT_EQ(out.height, 60);
    EXPECT_FALSE(stage->hasVisibleContent());
    EXPECT_EQ(out.at(10, 10), 0u);
    stage->addChild(box(5, 5, 10, 10));
    EXPECT_TRUE(stage->hasVisibleContent());
    stage->render(out, 2);
    // Pixel (20, 20) is stage point (10, 10) at this scale, inside the box from 5 to 15. Pixel (5,
    // 5) is 2.5 and outside it.
    EXPECT_EQ(out.at(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(out.at(5, 5), 0u);
}

namespace {

// A focused input field on a stage, driven as the window drives it: "<Left>", "<Right>",
// "<Home>", "<End>", "<BS>", "<Del>", "^A", "^C", "^X", "^V" are keys, "S-" adds Shift, "C-"
// Control; anything else is typed text. The anchor is where the selection starts (-1: none).
struct EditCase {
    const char* name;
    std::string initial;
    // Counts characters, not bytes, and 0 sets no limit: the Japanese row with a limit of 4 has
    // room for one more after three.
    int maxChars;
    std::string clipboard;
    std::vector<std::string> steps;
    std::string text;
    int caret;
    // Rows without a selection keep the default; the check then expects the anchor to be at the
    // caret.
    int anchor = -1;
};

// The field must already be focused, since every step is expected to be consumed.
void drive(NativeStage& stage, const std::vector<std::string>& steps) {
    // After the key code come Control and Shift, in that order, so a key with Shift alone needs an
    // explicit false first.
    static const std::vector<std::pair<std::string, platform::system::KeyDown>> keys = {
        {"<Left>", {platform::system::KEY_LEFT}},
        {"<Right>", {platform::system::KEY_RIGHT}},
        {"<Home>", {platform::system::KEY_HOME}},
        {"<End>", {platform::system::KEY_END}},
        {"<BS>", {8}},
        {"<Del>", {platform::system::KEY_DELETE}},
        {"^A", {'A', true}},
        {"^C", {'C', true}},
        {"^X", {'X', true}},
        {"^V", {'V', true}},
        {"<S-Left>", {platform::system::KEY_LEFT, false, true}},
        {"<S-Right>", {platform::system::KEY_RIGHT, false, true}},
        {"<S-Home>", {platform::system::KEY_HOME, false, true}},
        {"<S-End>", {platform::system::KEY_END, false, true}},
        {"<C-Left>", {platform::system::KEY_LEFT, true}},
        {"<C-Right>", {platform::system::KEY_RIGHT, true}},
        {"<C-S-Left>", {platform::system::KEY_LEFT, true, true}},
        {"<C-S-Right>", {platform::system::KEY_RIGHT, true, true}},
    };
    for (const auto& s : steps) {
        // The whole step has to match a label. A misspelt one is not reported but typed into the
        // field as text.
        auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == s; });
        if (it != keys.end())
            EXPECT_TRUE(stage.handleInput(it->second)) << s;
        else
            EXPECT_TRUE(stage.handleTextInput(s)) << s;
    }
}

}  // namespace

TEST(NativeStageTest, InputFieldEditingKeys) {
    // Some rows turn on how much room is left. With ab and a limit of 5, three characters fit, so
    // the paste gives 012ab. With all of abcd selected at a limit of 4, the selection goes first
    // and wxyz fits. In the row of line breaks, a carriage return with its newline gives one
    // space, while the newline and the tab after b give one each, which makes 8 characters.
    const std::vector<EditCase> cases = {
        {"typing at the end", "", 0, "", {"Mole"}, "Mole", 4},
        {"home and end", "Mole", 0, "", {"<Home>", "A", "<End>", "!"}, "AMole!", 6},
        {"left stops at the start, right at the end",
         "ab",
         0,
         "",
         {"<Left>", "<Left>", "<Left>", "x", "<Right>", "<Right>", "<Right>", "y"},
         "xaby",
         4},
        {"backspace at the start and delete at the end do nothing",
         "ab",
         0,
         "",
         {"<End>", "<Del>", "<Home>", "<BS>"},
         "ab",
         0},
        {"backspace and delete around the caret", "abcd", 0, "", {"<Left>", "<Left>", "<BS>", "<Del>"}, "ad", 1},
        {"select all, then typing replaces it", "Unknown User", 0, "", {"^A", "Bob"}, "Bob", 3},
        {"select all, then backspace empties", "Unknown User", 0, "", {"^A", "<BS>"}, "", 0},
        {"select all, then left collapses to the start", "abc", 0, "", {"^A", "<Left>", "x"}, "xabc", 1},
        {"select all, then delete", "abc", 0, "", {"^A", "<Del>"}, "", 0},
        {"copy and paste", "ab", 0, "", {"^A", "^C", "<End>", "^V"}, "abab", 4},
        {"copy without a selection keeps the clipboard", "ab", 0, "zz", {"^C", "^V"}, "abzz", 4},
        {"paste is cut at the length limit", "ab", 5, "0123456789", {"<Home>", "^V"}, "012ab", 3},
        {"paste over a selection at the limit", "abcd", 4, "wxyz12", {"^A", "^V"}, "wxyz", 4},
        {"paste makes each line break and tab one space", "", 0, "a\r\nb\n\tc\rd", {"^V"}, "a b  c d", 8},
        {"shift and the arrows select, typing replaces it",
         "abcd",
         0,
         "",
         {"<Left>", "<S-Left>", "<S-Left>", "X"},
         "aXd",
         2},
        {"shift-left back over the anchor",
         "abcd",
         0,
         "",
         {"<Home>", "<Right>", "<Right>", "<S-Right>", "<S-Left>", "<S-Left>"},
         "abcd",
         1,
         2},
        {"right collapses a selection to its end",
         "abcd",
         0,
         "",
         {"<Home>", "<S-Right>", "<S-Right>", "<Right>", "x"},
         "abxcd",
         3},
        {"shift with home", "abcd", 0, "", {"<Left>", "<S-Home>"}, "abcd", 0, 3},
        {"shift with end", "abcd", 0, "", {"<Home>", "<Right>", "<S-End>"}, "abcd", 4, 1},
        {"control-left to the starts of words",
         "Unknown User",
         0,
         "",
         {"<C-Left>", "<C-Left>", "x"},
         "xUnknown User",
         1},
        {"control-right to the ends of words",
         "Unknown User",
         0,
         "",
         {"<Home>", "<C-Right>", "x", "<C-Right>", "!"},
         "Unknownx User!",
         14},
        {"control-shift selects by words", "Unknown User", 0, "", {"<C-S-Left>"}, "Unknown User", 8, 12},
        {"cut a word and paste it at the end",
         "Mole Hill",
         0,
         "",
         {"<Home>", "<C-S-Right>", "^X", "<End>", "^V"},
         " HillMole",
         9},
        {"cut without a selection keeps the clipboard", "ab", 0, "zz", {"^X", "^V"}, "abzz", 4},
        {"Japanese text", "", 0, "", {"もぐら", "<Left>", "<BS>", "ロ", "<Del>"}, "もロ", 2},
        {"Japanese at the limit", "もぐら", 4, "", {"たたき"}, "もぐらた", 4},
        {"Japanese paste", "", 5, "日本語の名前です", {"^V", "<Home>", "<Del>"}, "本語の名", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = NativeStage::create(320, 480);
        // A copy for each row that both hooks refer to, so what a cut writes is what the next
        // paste reads.
        std::string clipboard = c.clipboard;
        stage->clipboardRead = [&] { return clipboard; };
        stage->clipboardWrite = [&](const std::string& t) { clipboard = t; };
        auto field = std::make_shared<TextField>();
        field->setType(TextFieldType::INPUT);
        field->maxChars = c.maxChars;
        field->setText(c.initial);
        stage->addChild(field);
        // Focusing here leaves the caret after the initial text, which is where rows without a
        // Home or End key start.
        stage->setFocus(field);
        int changes = 0;
        // Added after the initial text is set, so that the count covers the steps alone.
        field->addEventListener(NativeStage::CHANGE, [&](platform::core::Event&) { ++changes; });
        drive(*stage, c.steps);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->caretIndex(), c.caret);
        // The selection's begin and end are in text order, whichever way it was made, so the
        // anchor is the one that is not the caret. With the caret at 1 and a selection from 1 to
        // 2, the anchor is 2. With nothing selected, both are the caret.
        const int anchor = field->caretIndex() == field->selectionEndIndex() ? field->selectionBeginIndex()
                                                                             : field->selectionEndIndex();
        EXPECT_EQ(anchor, c.anchor < 0 ? c.caret : c.anchor);
        // Checks that a change was announced, not how often. Keys that do nothing, such as delete
        // at the end, must stay silent. A row whose edits cancel out would not suit this check.
        EXPECT_EQ(changes > 0, c.text != c.initial);
    }
}

TEST(NativeStageTest, CopyWritesTheSelectionAndKeysWithoutFocusPassThrough) {
    auto stage = NativeStage::create(320, 480);
    std::string clipboard;
    stage->clipboardWrite = [&](const std::string& t) { clipboard = t; };
    auto field = std::make_shared<TextField>();
    field->setType(TextFieldType::INPUT);
    field->setText("もぐら");
    stage->addChild(field);
    // Not focused: the editing keys are not the field's.
    EXPECT_FALSE(stage->handleInput(platform::system::KeyDown{'A', true}));
    EXPECT_FALSE(stage->handleInput(platform::system::KeyDown{8}));
    EXPECT_EQ(field->text(), "もぐら");
    stage->setFocus(field);
    drive(*stage, {"^A", "^C"});
    // The hook gets the whole selection with its multi-byte characters intact.
    EXPECT_EQ(clipboard, "もぐら");
    // A listener that prevents a key's default keeps it from the field.
    field->addEventListener(KeyboardEvent::KEY_DOWN, [](platform::core::Event& e) { e.preventDefault(); });
    // Still consumed, because preventing the default counts as handling the key, but the backspace
    // never reaches the text.
    EXPECT_TRUE(stage->handleInput(platform::system::KeyDown{8}));
    EXPECT_EQ(field->text(), "もぐら");
}

namespace {

// An input field of 60 x 20 at (10, 10) on the stage, too narrow for a long name.
std::shared_ptr<TextField> narrowField(NativeStage& stage) {
    // On the stage the field spans 10 to 70 across and 10 to 30 down, so the presses at y = 15
    // below fall inside it.
    auto field = std::make_shared<TextField>();
    field->setType(TextFieldType::INPUT);
    field->setWidth(60);
    field->setHeight(20);
    field->setX(10);
    field->setY(10);
    stage.addChild(field);
    return field;
}

}  // namespace

TEST(NativeStageTest, LongTextScrollsToKeepTheCaretInViewAndTheMousePlacesIt) {
    auto stage = NativeStage::create(320, 480);
    auto field = narrowField(*stage);
    EXPECT_TRUE(stage->handleInput(platform::system::PointerDown{20, 15}));
    // Releases the button so that the press does not go on as a drag.
    stage->handleInput(platform::system::PointerUp{20, 15});
    ASSERT_EQ(stage->focus(), field);
    stage->handleTextInput("A very long name that does not fit");
    // The width left for text, with the inner margin taken off on both sides.
    const double room = 60 - 2 * TextField::GUTTER;
    // The rest of the test means nothing unless the text is really too long, hence the assertion.
    ASSERT_GT(field->textWidth(), room);
    EXPECT_GT(field->scrollH(), 0);
    // Scrolled until the end of the text is 2 units short of the right margin, which leaves space
    // for the caret.
    EXPECT_NEAR(field->scrollH(), field->textWidth() - (room - 2), 1.0);  // the end in view
    stage->handleInput(platform::system::KeyDown{platform::system::KEY_HOME});
    // With the caret at the start there is no reason to be scrolled, so the field goes all the way
    // back.
    EXPECT_EQ(field->scrollH(), 0);
    stage->handleInput(platform::system::KeyDown{platform::system::KEY_END});
    const double atEnd = field->scrollH();
    EXPECT_GT(atEnd, 0);
    // The caret shows inside the box, at its right edge.
    platform::core::Image out;
    stage->render(out);
    int ink = 0;
    // Looks at columns 64 to 68, just inside the right edge at 70, in one row through the middle
    // of the field.
    for (int x = 10 + 60 - 6; x < 10 + 60 - 1; ++x) ink += out.at(x, 20) >> 24 ? 1 : 0;
    EXPECT_GT(ink, 0);
    // A new width keeps the caret at the end in view, with no room right of the text.
    for (const double width : {120.0, 30.0}) {
        // The wider field has to scroll back and the narrower one further on, as the caret stays
        // at the end in both.
        field->setWidth(width);
        EXPECT_NEAR(field->scrollH(), field->textWidth() - (width - 2 * TextField::GUTTER - 2), 1.0) << width;
    }
    field->setWidth(60);
    // A click at the field's left edge puts the caret before the first visible character.
    stage->handleInput(platform::system::KeyDown{platform::system::KEY_HOME});
    stage->handleInput(platform::system::PointerDown{10 + TextField::GUTTER, 15});
    EXPECT_EQ(field->caretIndex(), 0);
    // Right of the text: after its last character.
    field->setText("ab");
    // At 65 the press is still inside the box but well past the two short letters.
    stage->handleInput(platform::system::PointerDown{65, 15});
    EXPECT_EQ(field->caretIndex(), 2);
    // Just left of the middle of the two letters, so the gap between them is the nearest place for
    // the caret.
    stage->handleInput(platform::system::PointerDown{10 + TextField::GUTTER + field->textWidth() / 2 - 1, 15});
    EXPECT_EQ(field->caretIndex(), 1);
}

TEST(NativeStageTest, DragInAnInputFieldSelectsAndScrolls) {
    auto stage = NativeStage::create(320, 480);
    auto field = narrowField(*stage);
    field->setText("A very long name that does not fit");
    // The length in characters, the same unit as the selection and caret indices.
    const int n = field->length();
    stage->handleInput(platform::system::KeyDown{platform::system::KEY_HOME});  // not focused yet: nothing
    // This press focuses the field and begins the drag. It is not released until the third step,
    // so the rows below continue it and must stay in order.
    stage->handleInput(platform::system::PointerDown{10 + TextField::GUTTER, 15});
    // Puts the caret and the anchor at 0 with no scroll, the state that the first step expects to
    // find.
    stage->handleInput(platform::system::KeyDown{platform::system::KEY_HOME});
    ASSERT_EQ(field->scrollH(), 0);
    struct Step {
        const char* what;
        platform::system::InputEvent input;
        // The selection expected right after the input, before any moves back to the left.
        int begin, end;
        bool thenBack = false;  // then held left of the box, where each move shows more of the start
    };
    const Step steps[] = {
        {"a move without the button selects nothing", platform::system::PointerMove{40, 15, false}, 0, 0},
        {"dragged right of the box: to the end", platform::system::PointerMove{200, 15, true}, 0, n, true},
        {"released", platform::system::PointerUp{200, 40}, 0, n},
        {"moved after the release", platform::system::PointerMove{12, 15, false}, 0, n},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The steps share one field, so each starts from the selection that the last one left.
        stage->handleInput(s.input);
        EXPECT_EQ(field->selectionBeginIndex(), s.begin);
        EXPECT_EQ(field->selectionEndIndex(), s.end);
        if (!s.thenBack) continue;
        // Each move left of the box must take the caret back by at least one character, so n moves
        // are enough and the loop cannot run on for ever.
        for (int moves = 0; moves < n && field->caretIndex() > 0; ++moves) {
            const int before = field->caretIndex();
            stage->handleInput(platform::system::PointerMove{0, 15, true});
            ASSERT_LT(field->caretIndex(), before);
        }
        EXPECT_EQ(field->scrollH(), 0);
        // Drags to the end again, so that the next rows can expect 0 to n. The pointer is below
        // the box here, which makes no difference.
        stage->handleInput(platform::system::PointerMove{200, 40, true});
    }
    EXPECT_EQ(field->caretIndex(), n);
    EXPECT_GT(field->scrollH(), 0);
    // A drag that began beside the field leaves it alone.
    stage->setFocus(field);
    // Empties the selection left by the steps, so that any new one would show.
    field->setSelection(0, 0);
    stage->handleInput(platform::system::PointerDown{200, 200});
    // Gives the focus back after the press on the bare stage, so that it is the start of the drag,
    // not a missing focus, that keeps the field unchanged.
    stage->setFocus(field);
    stage->handleInput(platform::system::PointerMove{20, 15, true});
    EXPECT_EQ(field->selectionEndIndex(), 0);
}
