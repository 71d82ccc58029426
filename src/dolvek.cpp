#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Main.h"
#include "RunScript.h"
#include "platform/app/FolderLock.h"
#include "platform/app/HeadlessBackend.h"
#include "platform/app/NativeStageBinding.h"
#include "platform/system/Paths.h"
#include "platform/system/Settings.h"
#include "platform/app/Runtime.h"
#include "platform/app/SdlWindowBackend.h"
#include "platform/app/StateRegistry.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Image.h"
#include "platform/core/Random.h"
#include "platform/store/EncryptedStore.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/TextureRegionList.h"

namespace {

using dolvek::CommandLine;
using dolvek::RunScript;

// Help, version and a malformed command line are answered without a start: the status to end with.
std::optional<int> answerWithoutStart(const CommandLine& cl) {
    if (!cl.error.empty()) {
        std::fprintf(stderr, "dolvek: %s\nTry 'dolvek --help' for more information.\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("dolvek %s\n", DOLVEK_VERSION);
        return 0;
    }
    return std::nullopt;
}

// The input script and the folder of its shots; false, said on stderr, when the run cannot go on.
bool loadScript(const CommandLine& cl, RunScript& script) {
    std::string error;
    script = RunScript::load(*cl.script, error);
    if (!error.empty()) {
        std::fprintf(stderr, "dolvek: script %s: %s\n", cl.script->c_str(), error.c_str());
        return false;
    }
    if (script.hasShots() && cl.screenshotDir) {
        std::error_code ec;
        std::filesystem::create_directories(*cl.screenshotDir, ec);
    }
    if (script.hasShots() && !cl.screenshotDir) {
        std::fprintf(stderr, "dolvek: the script takes screenshots: give --screenshot-dir\n");
        return false;
    }
    return true;
}

// The headless backend, or a window (also handed out in window); null, said on stderr, when the
// window cannot open.
std::unique_ptr<platform::app::Backend> openBackend(const CommandLine& cl, const RunScript& script,
                                                    platform::app::SdlWindowBackend*& window) {
    if (cl.headless) {
        auto backend = std::make_unique<platform::app::HeadlessBackend>(cl.width, cl.height);
        // No window, no sound card: sounds play silently, in step with the virtual clock.
        platform::audio::AudioMixer::install(platform::audio::AudioMixer::createSilent());
        return backend;
    }
    std::string error;
    using Choice = platform::app::SdlWindowBackend::RendererChoice;
    const Choice choice = cl.renderer == "software"      ? Choice::SOFTWARE
                          : cl.renderer == "accelerated" ? Choice::ACCELERATED
                                                         : Choice::AUTO;
    auto w = platform::app::SdlWindowBackend::open(cl.width, cl.height, error, choice);
    if (!w) {
        std::fprintf(stderr, "dolvek: cannot open a window (%s); run with --headless to play without one\n",
                     error.c_str());
        return nullptr;
    }
    window = w.get();
    if (script.hasShots()) window->setKeepFrames(true);
    return w;
}

void useFolders(const CommandLine& cl) {
    if (cl.userDir) platform::system::Paths::setUserDir(*cl.userDir);
    if (cl.dataDir) platform::system::Paths::setDataDir(*cl.dataDir);
    platform::system::Settings::current().reload();
}

// A start on a user folder that another running game holds says so, on stderr and in a box, and
// reads and writes nothing there; false then.
bool holdUserFolder(const CommandLine& cl, platform::app::FolderLock& lock) {
    const auto dir = platform::system::Paths::userDir();
    if (dir.empty() || lock.take(dir) != platform::app::FolderLock::Outcome::InUse) return true;
    const std::string text = std::string(dolvek::Main::GAME_NAME) + " is already running on the user folder " +
                             dir.string() + ".";
    std::fprintf(stderr, "dolvek: %s\n", text.c_str());
    if (!cl.headless) platform::app::SdlWindowBackend::showErrorBox(dolvek::Main::GAME_NAME, text);
    return false;
}

std::shared_ptr<platform::store::EncryptedStore> openStore() {
    try {
        return std::make_shared<platform::store::EncryptedStore>(platform::system::Paths::userDir());
    } catch (const std::exception&) {
        // No home folder: the start-up says so and ends.
        return nullptr;
    }
}

// The script's input goes in before each frame and its shots are written after it is drawn; a
// shot that cannot be written makes the status 1.
void followScript(platform::app::Runtime& runtime, RunScript& script, const CommandLine& cl, int& status) {
    runtime.setInputSource(
        [&script](long frame, std::vector<platform::system::InputEvent>& events) { script.eventsFor(frame, events); });
    runtime.setAfterDraw([&runtime, &script, &cl, &status](long frame) {
        for (const std::string& name : script.shotsFor(frame)) {
            const std::string path = (std::filesystem::path(*cl.screenshotDir) / (name + ".png")).string();
            if (!platform::core::writePng(path, runtime.backend().screenshot())) {
                std::fprintf(stderr, "dolvek: cannot write %s\n", path.c_str());
                status = 1;
            }
        }
    });
    if (cl.frames && script.lastFrame() >= *cl.frames)
        std::fprintf(stderr, "dolvek: script: commands after frame %ld never run\n", *cl.frames - 1);
}

// A start that could not go on is said on stderr and over the window; false then.
bool reportStart(const dolvek::Main& app, platform::app::SdlWindowBackend* window) {
    if (!app.startFailed()) return true;
    std::fprintf(stderr, "dolvek: %s\n", app.startError().c_str());
    if (window) window->showError(window->title(), app.startError());
    return false;
}

// The state line of a counted or headless run and the records asked for.
void printRunResults(const CommandLine& cl, long ran, platform::store::EncryptedStore* store) {
    if (cl.headless || cl.frames)
        std::printf("frames=%ld%s\n", ran, platform::app::StateRegistry::main().pairs().c_str());
    for (const std::string& name : cl.dumpRecords) {
        const auto bytes = store && store->isSupported() ? store->getItem(name) : std::nullopt;
        std::printf("record %s: %s\n", name.c_str(),
                    bytes ? std::string(bytes->begin(), bytes->end()).c_str() : "(none)");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine cl = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto answered = answerWithoutStart(cl)) return *answered;
    RunScript script;
    if (cl.script && !loadScript(cl, script)) return 2;
    if (cl.seed) platform::core::Random::seed(*cl.seed);
    useFolders(cl);
    // Held to the process's end, past the store's last write.
    static platform::app::FolderLock userFolder;
    if (!holdUserFolder(cl, userFolder)) return 1;
    // The atlas and the sounds are decoded on threads of their own while the window opens and
    // the start-up runs up to their first use.
    tambrisk::game::TextureRegionList::preloadSheet();
    tambrisk::game::GameSound::preloadSoundSet();
    platform::app::SdlWindowBackend* window = nullptr;
    auto backend = openBackend(cl, script, window);
    if (!backend) return 1;

    platform::app::Runtime runtime(std::move(backend), cl.frameMs);
    // The native layer lies over the GPU view and hears the input first.
    platform::app::NativeStageBinding native(runtime);
    const auto store = openStore();
    auto app = std::make_unique<dolvek::Main>(runtime, native.stage(), cl.launchParams, store);
    int status = 0;
    if (cl.script) followScript(runtime, script, cl, status);
    const long ran = runtime.run(cl.frames ? *cl.frames : -1);
    if (!reportStart(*app, window)) status = 1;
    printRunResults(cl, ran, store.get());
    app.reset();
    // The framework's process-wide state goes before the platform's statics do.
    tambrisk::game::GameScreen::shutdown();
    // SDL's audio thread calls the device's mixer: both end here, not in static destruction.
    platform::audio::AudioMixer::endDevice();
    return status;
}
