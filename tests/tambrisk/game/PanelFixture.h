/*
 * Prepares what the panel tests share: pictures, sounds, panel factories and a clock moved by
 * hand. A test calls run() to let timers and tweens advance and tap() to act as the player, so
 * nothing waits for real time.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "GameScreenFixture.h"
#include "platform/audio/Mp3Sound.h"
#include "platform/core/Timer.h"
#include "platform/scene/Quad.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/game/FramePanels.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"

// The overlay layer of GameScreenFixture with the panels' pictures in the data directory, short
// silent sounds for the whole sound set, the panel factories installed and timers pumped.
class PanelFixture : public GameScreenFixture {
protected:
    void SetUp() override {
        // Goes first, because the data directory the pictures are copied into comes from the base
        // fixture.
        GameScreenFixture::SetUp();
        const std::filesystem::path shipped = std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets" / "pictures";
        for (const char* name : {"message_cursor", "itemboard_timelabel", "itemboard_digits_large",
                                 "itemboard_digits_large_red", "itemboard_digits_small", "itemboard_digits_small_red"})
            std::filesystem::copy_file(shipped / (std::string(name) + ".png"),
                                       data / "pictures" / (std::string(name) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        tambrisk::game::GameSound::setSoundLoader([](const std::string&) {
            // Every path gets the same made-up samples, so no sound file has to exist.
            return platform::audio::Mp3Sound::fromFrames(std::vector<float>(2 * 8000, 0.25f));
        });
        tambrisk::game::FramePanels::install();
        // The timer service is shared by the whole process, so a timer left by an earlier test
        // would fire in this one.
        platform::core::TimerService::main().clear();
    }
    void TearDown() override {
        // Boxes go while their factories, timers and sounds are still there. The base fixture
        // closes down last.
        tambrisk::game::GameScreen::deleteMesBox();
        tambrisk::game::GameScreen::deleteBaloon();
        tambrisk::game::GameScreen::factories = {};
        platform::core::TimerService::main().clear();
        tambrisk::game::GameSoundFactory::clear();
        tambrisk::game::GameSound::setSoundLoader(nullptr);
        GameScreenFixture::TearDown();
    }
    // Frames of 1/60 s with timers pumped.
    void run(double seconds) {
        // Rounds to the nearest frame, as 0.35 * 60 may come out just under 21 and a plain cast
        // would lose a frame.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            clock->advance(1000.0 / 60);
            platform::core::TimerService::main().pump();
            tweens.advance(1.0 / 60);
        }
    }
    // A finger lifted on the overlay layer; nothing when the layer has no touch catcher.
    static void tap(double x = 160, double y = 200) {
        // Goes straight to the catcher without a hit test, and sends only the ended phase.
        auto catcher = layer().touchCatcher();
        if (!catcher) return;
        platform::scene::Touch t;
        t.phase = platform::scene::TouchPhase::ENDED;
        t.globalX = x;
        t.globalY = y;
        t.target = catcher;
        platform::scene::TouchEvent e({t});
        catcher->dispatchEvent(e);
    }
    static std::shared_ptr<tambrisk::game::GameSound> click() {
        // Looked up anew at each call, so the result turns empty once the sound has left the
        // cache.
        return tambrisk::game::GameSoundFactory::find("sound/click.mp3");
    }
};
