#pragma once

// The running application on the headless software renderer, brought to a steady state of one of
// three cases: the title left alone; a game whose taps keep breaking groups, so the frames carry
// hit marks, smoke, falling panels and the mole's digging; and dense play, a long game played deep
// by a fixed pattern of taps across the mole's row and the rows under it. One frame is the flow's
// update (with the game's step) plus the drawing. The frame benchmark times these frames; the
// allocation test counts what they allocate.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "platform/app/HeadlessBackend.h"
#include "platform/app/NativeStageBinding.h"
#include "platform/system/Paths.h"
#include "platform/app/Runtime.h"
#include "platform/app/StateRegistry.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Random.h"
#include "platform/core/Timer.h"
#include "platform/store/EncryptedStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/web/RecordingWebBackend.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"

namespace bench {

enum class PuzzleCase { TITLE, DIGGING, DENSE };

class PuzzleRun {
public:
    // Starts the program in a user folder of its own and plays the frames before the steady ones:
    // the title (and for a game: Start, the fade-in and the digging).
    // warm, when given, is the number of frames played before the steady ones.
    PuzzleRun(PuzzleCase which, int width, int height, int warm = 0)
        : _dir(prepare(which)), _program(std::make_unique<Program>(_dir, width, height)) {
        _program->runtime.setInputSource([this, which](long frame, std::vector<platform::system::InputEvent>& events) {
            if (which == PuzzleCase::DIGGING) {
                if (frame == 60)
                    tapView(160, 120, events);
                else if (frame > 140)
                    _tapper.events(*this, frame, events);
            } else if (which == PuzzleCase::DENSE) {
                if (frame == 120)
                    tapView(160, 120, events);
                else
                    _dense.events(*this, frame, events);
            }
        });
        if (warm <= 0) warm = which == PuzzleCase::DENSE ? 3000 : 400;
        for (int i = 0; i < warm; ++i) frame();
    }

    ~PuzzleRun() {
        _program.reset();
        tambrisk::game::GameScreen::shutdown();
        platform::core::TimerService::main().clear();
        platform::tween::TweenManager::main().killAll();
        platform::system::Paths::setUserDir({});
        platform::core::Random::unseed();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    PuzzleRun(const PuzzleRun&) = delete;
    PuzzleRun& operator=(const PuzzleRun&) = delete;

    void frame() { _program->runtime.runFrame(); }

    // 0 while the game still runs; -1 without a game.
    [[nodiscard]] int result() const {
        const auto& commands = tambrisk::game::GameScreen::commands;
        return commands ? commands->lastResult : -1;
    }
    // The mole's depth in metres; -1 without a game.
    [[nodiscard]] static double depth() {
        const std::string line = platform::app::StateRegistry::main().pairs();
        const auto at = line.find(" depth=");
        return at == std::string::npos ? -1 : std::atof(line.c_str() + at + 7);
    }

private:
    // A tap every six frames on the four panel rows under the surface, column by column.
    struct Tapper {
        long next = 0;
        int index = 0;
        void events(PuzzleRun& run, long frame, std::vector<platform::system::InputEvent>& out) {
            if (frame < next) return;
            next = frame + 6;
            const int col = index % 10;
            const int row = (index / 10) % 4;
            ++index;
            run.tapView(col * 32 + 16, 144 + row * 32, out);
        }
    };

    // Dense play: the four columns nearest the mole, from the row above it down, a tap every four
    // frames. With seed 5 the way stays open and the mole falls past 60 m before it is left behind
    // (about frame 5800). From frame 4500 on, deep down, colours of the field run short of panels,
    // smoke turned by a whole circle drifts off the stage's left edge and the score gains a digit.
    struct DenseTapper {
        long next = 260;
        int index = 0;
        void events(PuzzleRun& run, long frame, std::vector<platform::system::InputEvent>& out) {
            if (frame < next) return;
            next = frame + 4;
            const int col = (index / 5) % 4, row = index % 5;
            ++index;
            run.tapView(col * 32 + 16, 80 + row * 32, out);
        }
    };

    static std::filesystem::path prepare(PuzzleCase which) {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / ("dolvek-frames-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        platform::system::Paths::setUserDir(dir);
        platform::system::Paths::setDataDir(fs::path(DOLVEK_SOURCE_DIR) / "assets");
        platform::web::WebBackend::install(std::make_shared<platform::web::RecordingWebBackend>());
        platform::audio::AudioMixer::install(platform::audio::AudioMixer::createSilent());
        tambrisk::game::GameScreen::shutdown();
        platform::core::Random::seed(which == PuzzleCase::DENSE ? 5 : 7);
        return dir;
    }

    // Taps in the game view's units, put onto the window through the view port.
    void tapView(double x, double y, std::vector<platform::system::InputEvent>& out) {
        const auto& vp = _program->runtime.layer().stage()->viewPort();
        const double s = vp.width / 320.0;
        out.emplace_back(platform::system::PointerDown{vp.x + x * s, vp.y + y * s});
        out.emplace_back(platform::system::PointerUp{vp.x + x * s, vp.y + y * s});
    }

    struct Program {
        platform::app::Runtime runtime;
        platform::app::NativeStageBinding binding{runtime};
        std::shared_ptr<platform::store::EncryptedStore> store;
        std::unique_ptr<dolvek::Main> app;
        Program(const std::filesystem::path& dir, int width, int height)
            : runtime(std::make_unique<platform::app::HeadlessBackend>(width, height)),
              store(std::make_shared<platform::store::EncryptedStore>(dir / "store")),
              app(std::make_unique<dolvek::Main>(runtime, binding.stage(), dolvek::Main::LaunchParams{}, store)) {}
    };

    std::filesystem::path _dir;
    std::unique_ptr<Program> _program;
    Tapper _tapper;
    DenseTapper _dense;
};

}  // namespace bench
