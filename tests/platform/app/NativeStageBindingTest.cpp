/*
 * Drives a NativeStageBinding on a Runtime whose window is a HeadlessBackend, so whole frames run
 * and their pixels can be read back. Input enters through the runtime's input source, passes the
 * binding's canvas stage first and reaches the scene stage only where the canvas leaves it. After
 * a frame the tests compare the screenshot, in which the canvas lies over the scene. The binding
 * and the text rasterizer are reached through static functions, so each test drops what it
 * installed before it ends.
 */
#include "platform/app/NativeStageBinding.h"

#include <gtest/gtest.h>

#include "platform/app/HeadlessBackend.h"
#include "platform/app/Runtime.h"
#include <functional>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapData.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextField.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/TextField.h"

using namespace platform;
using namespace platform::app;

TEST(NativeStageBinding, HearsInputFirstAndIsDrawnOnTop) {
    auto b = std::make_unique<HeadlessBackend>(480, 720);
    // The runtime takes ownership of the backend, so this plain pointer is kept for screenshots
    // and is valid only while the runtime lives.
    HeadlessBackend* backend = b.get();
    auto runtime = std::make_unique<Runtime>(std::move(b), 20);
    runtime->stage().setViewPortAndSize({0, 0, 480, 720}, 480, 720);
    auto gpu = std::make_shared<scene::Quad>(480, 720, 0x0000FF);
    runtime->stage().addChild(gpu);
    int gpuTouches = 0, nativeDowns = 0;
    gpu->addEventListener(scene::SceneEvent::TOUCH, [&](core::Event&) { ++gpuTouches; });
    {
        // The inner scope ends the binding while the runtime is still alive, so that what its
        // destructor undoes can be checked below.
        NativeStageBinding native(*runtime);
        EXPECT_EQ(NativeStageBinding::current(), &native);
        EXPECT_EQ(native.stage()->stageWidth(), 480);
        auto panel = std::make_shared<canvas::Sprite>();
        panel->graphics().beginFill(0xFF0000);
        panel->graphics().drawRect(0, 0, 100, 50);
        native.stage()->addChild(panel);
        panel->addEventListener(canvas::MouseEvent::MOUSE_DOWN, [&](core::Event&) { ++nativeDowns; });

        // The first press lies inside the 100 x 50 panel and the second beside it, where only the
        // blue quad is. Both belong to frame 0, so a single runFrame delivers all four events.
        runtime->setInputSource([](long frame, std::vector<platform::system::InputEvent>& out) {
            if (frame == 0)
                out.insert(out.end(), {platform::system::PointerDown{20, 20}, platform::system::PointerUp{20, 20},
                                       platform::system::PointerDown{300, 300}, platform::system::PointerUp{300, 300}});
        });
        runtime->runFrame();
        EXPECT_EQ(nativeDowns, 1);
        EXPECT_EQ(gpuTouches, 2);  // began and ended of the press beside the panel
        const core::Image shot = backend->screenshot();
        EXPECT_EQ(shot.at(20, 20) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(shot.at(300, 300) & 0xFFFFFF, 0x0000FFu);
    }
    // The destructor has to clear the current binding and take its handler off the router, or
    // later input would reach a stage that is gone.
    EXPECT_EQ(NativeStageBinding::current(), nullptr);
    EXPECT_EQ(runtime->router().preHandlerCount(), 0u);
    // The rasterizer is static and would otherwise stay set for the tests that follow.
    scene::TextField::setRasterizer(nullptr);
    gpu->dispose();
}

// Counts drawings by pictureVersion and looks at one pixel per change, so both a missed redraw and
// a needless one fail.
TEST(NativeStageBinding, PictureIsDrawnAgainOnlyAfterAChange) {
    auto b = std::make_unique<HeadlessBackend>(200, 300);
    HeadlessBackend* backend = b.get();
    auto runtime = std::make_unique<Runtime>(std::move(b), 20);
    runtime->stage().setViewPortAndSize({0, 0, 200, 300}, 200, 300);
    runtime->stage().setColor(0x0000FF);
    NativeStageBinding native(*runtime);
    auto panel = std::make_shared<canvas::Sprite>();
    panel->graphics().beginFill(0xFF0000);
    panel->graphics().drawRect(0, 0, 20, 20);
    auto pixels = std::make_shared<canvas::BitmapData>(10, 10, true, 0xFF00FF00);
    auto bitmap = std::make_shared<canvas::Bitmap>(pixels);
    bitmap->setY(250);
    native.stage()->addChild(panel);
    native.stage()->addChild(bitmap);
    auto colourAt = [&](int x, int y) { return backend->screenshot().at(x, y) & 0xFFFFFF; };

    runtime->runFrame();
    EXPECT_EQ(colourAt(5, 5), 0xFF0000u);
    EXPECT_EQ(colourAt(5, 255), 0x00FF00u);
    EXPECT_EQ(colourAt(100, 100), 0x0000FFu);  // the stage between the two

    // Each change shows at the next frame; a frame without one draws no new picture.
    const struct {
        const char* what;
        std::function<void()> change;
        int x, y;
        std::uint32_t colour;
    } cases[] = {
        {"moved", [&] { panel->setX(50); }, 55, 5, 0xFF0000u},
        {"left behind", [] {}, 5, 5, 0x0000FFu},  // nothing changed: the same picture
        {"redrawn",
         [&] {
             // The new yellow rectangle covers the red one, which was not cleared. The panel still
             // stands at x = 50, so pixel 55 shows the change.
             panel->graphics().beginFill(0xFFFF00);
             panel->graphics().drawRect(0, 0, 20, 20);
         },
         55, 5, 0xFFFF00u},
        {"pixels",
         [&] {
             // Only the shared BitmapData is touched here, no setter of the Bitmap, so the binding
             // must notice changed pixels as well as changed display objects.
             pixels->fillRect({0, 0, 10, 10}, 0xFFFFFFFF);
         },
         5, 255, 0xFFFFFFu},
        {"hidden", [&] { bitmap->setVisible(false); }, 5, 255, 0x0000FFu},
        {"shown", [&] { bitmap->setVisible(true); }, 5, 255, 0xFFFFFFu},
        {"removed", [&] { native.stage()->removeChild(panel); }, 55, 5, 0x0000FFu},
        {"added", [&] { native.stage()->addChild(panel); }, 55, 5, 0xFFFF00u},
    };
    // The cases build on each other: "added" expects yellow at x = 55 because "moved" and
    // "redrawn" came before it. Reordering them changes the expected colours.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = native.pictureVersion();
        c.change();
        runtime->runFrame();
        EXPECT_EQ(colourAt(c.x, c.y), c.colour);
        const auto drawn = native.pictureVersion();
        // A second frame without a change must keep both the version and the pixel.
        runtime->runFrame();
        EXPECT_EQ(native.pictureVersion(), drawn);
        EXPECT_EQ(colourAt(c.x, c.y), c.colour);
        // Each change costs exactly one drawing. The one row that changes nothing is recognised by
        // its name, so renaming it there means renaming it here.
        EXPECT_EQ(drawn, before + (std::string(c.what) == "left behind" ? 0 : 1));
    }
    scene::TextField::setRasterizer(nullptr);
}

// The window shows a focused field as it now is after every caret move and selection: the
// picture of its box equals a fresh drawing of the stage, and differs from the frame before.
TEST(NativeStageBinding, CaretMovesAndSelectionsShowAtTheNextFrame) {
    auto b = std::make_unique<HeadlessBackend>(200, 100);
    HeadlessBackend* backend = b.get();
    auto runtime = std::make_unique<Runtime>(std::move(b), 20);
    runtime->stage().setViewPortAndSize({0, 0, 200, 100}, 200, 100);
    NativeStageBinding native(*runtime);
    auto field = std::make_shared<canvas::TextField>();
    field->setType(canvas::TextFieldType::INPUT);
    field->background = true;
    field->border = true;
    field->setDefaultTextFormat(canvas::TextFormat("_sans", 14, 0x000000));
    field->setWidth(80);
    field->setHeight(24);
    field->setX(10);
    field->setY(10);
    // The text is wider than the 80 pixel box, so moving the caret to an end also scrolls what the
    // box shows.
    field->setText("A name too long for the box");
    native.stage()->addChild(field);
    native.stage()->setFocus(field);
    std::vector<platform::system::InputEvent> queued;
    // The queue is emptied once it is handed over, so each step's event arrives in one frame only.
    runtime->setInputSource([&](long, std::vector<platform::system::InputEvent>& out) {
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
    });
    auto box = [](const core::Image& img) {
        // The loops cover the field's own box: 80 x 24 pixels from (10, 10), so x runs to 89 and y
        // to 33. They must follow the field's position and size.
        std::vector<std::uint32_t> px;
        for (int y = 10; y < 34; ++y)
            for (int x = 10; x < 90; ++x) px.push_back(img.at(x, y) & 0xFFFFFF);
        return px;
    };
    runtime->runFrame();
    const struct {
        const char* what;
        // After the key come the control flag and then the shift flag. The flag of the last
        // PointerMove marks it as a drag.
        platform::system::InputEvent input;
    } steps[] = {
        {"home scrolls back", platform::system::KeyDown{platform::system::KEY_HOME}},
        {"right", platform::system::KeyDown{platform::system::KEY_RIGHT}},
        {"shift-right selects", platform::system::KeyDown{platform::system::KEY_RIGHT, false, true}},
        {"left collapses", platform::system::KeyDown{platform::system::KEY_LEFT}},
        {"control-right by a word", platform::system::KeyDown{platform::system::KEY_RIGHT, true}},
        {"select all", platform::system::KeyDown{'A', true}},
        {"end", platform::system::KeyDown{platform::system::KEY_END}},
        {"shift-home", platform::system::KeyDown{platform::system::KEY_HOME, false, true}},
        {"a press places the caret", platform::system::PointerDown{30, 20}},
        {"a drag selects", platform::system::PointerMove{60, 20, true}},
    };
    // Each step starts from the caret and selection the previous one left, and must alter the box
    // visibly.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const auto before = box(backend->screenshot());
        queued = {s.input};
        runtime->runFrame();
        core::Image now;
        // Drawing the stage directly gives the reference picture; a window still showing an older
        // one would differ from it.
        native.stage()->render(now);
        const auto shown = box(backend->screenshot());
        EXPECT_TRUE(shown == box(now));
        EXPECT_FALSE(shown == before);
    }
    scene::TextField::setRasterizer(nullptr);
}

TEST(NativeStageBinding, GpuTextIsDrawnWithTheCanvasLayout) {
    NativeStageBinding::installTextRasterizer();
    const core::Image img = scene::TextField::rasterizer()(scene::TextFormat{"Verdana", 20, 0xFFFFFF}, "Please Wait...",
                                                           200, 24, 1);
    // Reset before the assertions, because a failing ASSERT returns at once and would leave the
    // rasterizer installed.
    scene::TextField::setRasterizer(nullptr);
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 24);
    int inked = 0;
    // The top byte is the alpha, so this counts pixels that are more than half opaque. An empty
    // picture would give 0.
    for (std::uint32_t p : img.pixels) inked += (p >> 24) > 128;
    EXPECT_GT(inked, 50);
}
