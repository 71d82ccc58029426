#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/system/Paths.h"
#include "platform/system/TempDir.h"
#include "platform/canvas/NativeStage.h"
#include "platform/core/Clock.h"
#include "platform/core/Image.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"

// The state as the start-up leaves it: a 320 x 430 view, the overlay layer sized to it, a native
// stage, and a data directory holding the built-in "GAME OVER" picture (120 x 40) and the system
// bar's button pictures. Tweens run
// on the main manager, stepped by the test.
class GameScreenFixture : public ::testing::Test {
protected:
    static constexpr int OVER_W = 120;
    static constexpr int OVER_H = 40;

    platform::core::ScopedManualClock clock;
    TempDir data;
    platform::tween::TweenManager& tweens = platform::tween::TweenManager::main();

    void SetUp() override {
        using tambrisk::game::GameScreen;
        GameScreen::resetForTests();
        tweens.killAll();
        tweens.setPaused(false);
        std::filesystem::create_directories(data / "pictures");
        platform::core::writePng((data / GameScreen::GAME_OVER_PICTURE).string(),
                                 platform::core::Image(OVER_W, OVER_H, 0xFFFF0000));
        // The system bar's picture-faced buttons.
        for (const char* face : {"button_mute", "button_mute_down", "button_bgm", "button_bgm_down"})
            std::filesystem::copy_file(
                std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets/pictures" / (std::string(face) + ".png"),
                data / "pictures" / (std::string(face) + ".png"));
        platform::system::Paths::setDataDir(data.path());
        GameScreen::_nativeStage = platform::canvas::NativeStage::create(320, 430);
        GameScreen::initialize(true, false);
        GameScreen::scrWidth = 320;
        GameScreen::scrHeight = 430;
        GameScreen::scrBase->resize(320, 430);
    }
    void TearDown() override {
        using tambrisk::game::ScrBase;
        tambrisk::game::GameScreen::resetForTests();
        tweens.killAll();
        tweens.setPaused(false);
        platform::system::Paths::setDataDir({});
        ScrBase::pauseLinks = {};
        ScrBase::PAUSE_CAPTION = "GAME PAUSED";
    }
    // Frames of 1/60 s up to the given time.
    void step(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            clock->advance(1000.0 / 60);
            tweens.advance(1.0 / 60);
        }
    }
    static tambrisk::game::ScrBase& layer() { return *tambrisk::game::GameScreen::scrBase; }
};
