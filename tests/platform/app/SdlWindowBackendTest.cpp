#include "platform/app/SdlWindowBackend.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Runtime.h"
#include "platform/scene/SceneEvent.h"

using namespace platform;
using namespace platform::app;

TEST(SdlWindowBackend, KeysOfThePlatform) {
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_ESCAPE), KEY_BACK);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_AC_BACK), KEY_BACK);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_SPACE), KEY_SPACE);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_a), static_cast<std::uint32_t>('A'));
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_RETURN), 13u);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_F13), 0u);
}

TEST(SdlWindowBackend, WindowShowsTheStageAndTurnsInputIntoEvents) {
    // The tests run with SDL's dummy video driver: a window without a screen, software drawing.
    std::string error;
    auto window = SdlWindowBackend::open(120, 90, error);
    ASSERT_NE(window, nullptr) << error;
    window->setKeepFrames(true);
    SdlWindowBackend* w = window.get();
    Runtime runtime(std::move(window));
    runtime.stage().setColor(0x00FF00);
    runtime.stage().setViewPortAndSize({0, 10, 120, 80}, 320, 430);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<std::uint32_t> keys;
    runtime.stage().on<scene::KeyboardEvent>(scene::SceneEvent::KEY_DOWN,
                                             [&](scene::KeyboardEvent& e) { keys.push_back(e.keyCode()); });
    EXPECT_EQ(runtime.run(5), 1);  // closing the window deactivates
    EXPECT_EQ(keys, std::vector<std::uint32_t>{KEY_BACK});
    const core::Image shot = w->screenshot();
    ASSERT_EQ(shot.width, w->windowWidth());
    EXPECT_EQ(shot.at(5, 5) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.at(60, 50) & 0xFFFFFF, 0x00FF00u);
    runtime.stage().removeEventListeners();
}
