#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameScreenFixture.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Mp3Sound.h"
#include "platform/core/Timer.h"
#include "platform/web/RecordingWebBackend.h"
#include "platform/web/WebBackend.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/game/Command.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameSetting.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/room/RoomViewer.h"

// A command that records what the list calls on it. By default it behaves as the base command.
class TestCommand : public tambrisk::game::Command {
public:
    using Command::Command;

    std::string name = "cmd";
    std::vector<std::string>* log = nullptr;
    int type = -1;
    int unpreparedUpdates = 0;  // prepare makes it wait this many updates
    bool afterFinishing = false;
    std::function<void(TestCommand&)> onUpdate;  // replaces the base update

    int updates = 0;
    int titleUpdates = 0;

    [[nodiscard]] int commandType() const override { return type; }
    [[nodiscard]] bool callAfterFinishing() const override { return afterFinishing; }
    void prepare() override {
        note("prepare");
        if (unpreparedUpdates > 0) prepared = false;
    }
    void update() override {
        ++updates;
        note("update");
        if (!prepared) {
            if (--unpreparedUpdates <= 0) prepared = true;
            return;
        }
        if (onUpdate) {
            onUpdate(*this);
        } else {
            Command::update();
        }
    }
    void finalize() override {
        note("finalize");
        Command::finalize();
    }
    void initialize() override { note("initialize"); }
    bool beginTitle() override { return note("beginTitle"); }
    bool updateTitle() override {
        ++titleUpdates;
        return true;
    }
    bool endTitle() override { return note("endTitle"); }
    bool showTitle() override { return note("showTitle"); }
    bool hideTitle(bool all) override { return note(all ? "hideTitle(true)" : "hideTitle(false)"); }
    void beginShop() override { note("beginShop"); }
    void beginHelp() override { note("beginHelp"); }
    void scrSizeChanged() override { note("scrSizeChanged"); }
    void listupItemUrls(tambrisk::general::KeyArray& urls) override { urls.setValue(name, "url-" + name); }

    // Step machine access for the base class's fades and waits.
    void fade(double level, double seconds, int next) { changeBlackLevel(level, seconds, next); }
    void waitFor(int ms, int next) { wait(ms, next); }
    void setStep(int s) { step = s; }

    bool note(const std::string& what) {
        if (log) log->push_back(name + "." + what);
        return true;
    }
};

// The digging game as the flow sees it: it plays until the test ends the game, resumes and
// consumes a saved game, and ends a terminated game on its next update.
class TestGame : public TestCommand {
public:
    using TestCommand::TestCommand;

    int pendingResult = -1;  // set by the test: reported on the next update
    int pendingScore = 0;
    bool terminated = false;
    bool resumed = false;
    int checks = 0;

    std::string playStatus() const override { return "<date>now</date>"; }
    bool checkPlayStatus() override {
        ++checks;
        return owner()->playStatus == "valid";
    }
    void terminate() override {
        note("terminate");
        terminated = true;
    }
    void init() {
        onUpdate = [](TestCommand& c) {
            auto& game = static_cast<TestGame&>(c);
            const auto list = game.owner();
            if (!list->playStatus.empty()) {
                game.resumed = true;
                list->playStatus.clear();
            }
            if (game.terminated) {
                list->lastResult = tambrisk::game::CommandList::GAMERESULT_TERMINATED;
                return;
            }
            if (game.pendingResult == tambrisk::game::CommandList::GAMERESULT_FAIL) {
                list->score = 0;
                list->lastResult = game.pendingResult;
            } else if (game.pendingResult == tambrisk::game::CommandList::GAMERESULT_SUCCESS) {
                list->score = game.pendingScore;
                list->lastResult = game.pendingResult;
                list->comIndex += 1;
            }
            game.pendingResult = -1;
        };
    }
    void finalize() override {
        TestCommand::finalize();
        terminated = false;
        pendingResult = -1;
    }
};

// The game-clear command as the flow sees it: it stays current and shows the game-over buttons
// through the list on its first update.
class TestClear : public TestCommand {
public:
    using TestCommand::TestCommand;
    void init() {
        type = tambrisk::game::CommandList::COMMANDTYPE_GAMECLEAR;
        onUpdate = [](TestCommand& c) {
            c.owner()->createReplayButton(tambrisk::game::CommandList::UNTIL_REPLAY_TIME);
        };
    }
};

// The start-up's state with a room view, the sound set (silent frames), the two command types
// registered with their doubles and a command list.
class FlowFixture : public GameScreenFixture {
protected:
    using CommandList = tambrisk::game::CommandList;

    platform::audio::ScopedAudioMixer mixer;
    TempDir user;
    std::shared_ptr<platform::web::RecordingWebBackend> web;
    std::vector<std::string> log;
    std::shared_ptr<CommandList> list;
    std::vector<std::string> trace;  // the step after each frame

    void SetUp() override {
        GameScreenFixture::SetUp();
        using tambrisk::game::GameScreen;
        // The buttons' pictures that come with the application.
        for (const auto& entry : std::filesystem::directory_iterator(DOLVEK_SOURCE_DIR "/assets/pictures")) {
            if (entry.path().filename().string().rfind("button_", 0) == 0) {
                std::filesystem::copy_file(entry.path(), data / "pictures" / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        GameScreen::roomViewer = std::make_shared<tambrisk::room::RoomViewer>();
        tambrisk::game::GameSound::setSoundLoader([](const std::string&) {
            return platform::audio::Mp3Sound::fromFrames(std::vector<float>(2 * 44100, 0.0f));
        });
        CommandList::registerCommandType(CommandList::COMMANDTYPE_DOLVEKPZL, [this](const auto& owner) {
            auto game = std::make_shared<TestGame>(owner);
            game->name = "game";
            game->log = &log;
            game->init();
            return game;
        });
        CommandList::registerCommandType(CommandList::COMMANDTYPE_GAMECLEAR, [this](const auto& owner) {
            auto clear = std::make_shared<TestClear>(owner);
            clear->name = "clear";
            clear->log = &log;
            clear->init();
            return clear;
        });
        web = std::make_shared<platform::web::RecordingWebBackend>();
        platform::web::WebBackend::install(web);
        platform::system::Paths::setUserDir(user.path());
        list = std::make_shared<CommandList>();
        GameScreen::commands = list;
        list->gameSetting.title = "Dolvek";
        list->gameSetting.jingleMiss = 5;
        list->gameSetting.captionMiss = "GAME OVER";
        list->notStartBGM = true;
        // The online ranking on, as the shipped settings have it.
        tambrisk::game::GameSetting::serverURL = "https://rank.example/";
    }
    void TearDown() override {
        tambrisk::game::GameSetting::serverURL.clear();
        list.reset();
        CommandList::unregisterCommandType(CommandList::COMMANDTYPE_DOLVEKPZL);
        CommandList::unregisterCommandType(CommandList::COMMANDTYPE_GAMECLEAR);
        tambrisk::game::GameSoundFactory::clear();
        tambrisk::game::GameSound::setSoundLoader(nullptr);
        platform::core::TimerService::main().clear();
        platform::web::WebBackend::install(nullptr);
        platform::system::Paths::setUserDir({});
        GameScreenFixture::TearDown();
    }

    // The application's own commands, as the start-up adds them.
    std::shared_ptr<TestGame> addGame() {
        auto game = std::static_pointer_cast<TestGame>(list->add(CommandList::COMMANDTYPE_DOLVEKPZL));
        list->commandInTitle = list->commandInShop = list->commandInStatus = list->commandInHelp = game;
        list->add(CommandList::COMMANDTYPE_GAMECLEAR);
        return game;
    }
    void start() {
        list->prepare();
        list->rewind();
    }

    // One display frame of 1/60 s: tweens and timers between frames, then the flow. The step is
    // traced before and after the flow's update, since a fade's end sets it between frames.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->advance(1000.0 / 60);
            tweens.advance(1.0 / 60);
            platform::core::TimerService::main().pump();
            seen(list->currentStep());
            list->update(16);
            seen(list->currentStep());
        }
    }
    // Frames until the step is seen (at most limit); the number of frames taken.
    int until(int stepValue, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            reached = false;
            target = stepValue;
            frame();
            target = -2;
            if (reached) return i;
        }
        ADD_FAILURE() << "never reached " << CommandList::stepName(stepValue) << ", at "
                      << CommandList::stepName(list->currentStep());
        return -1;
    }
    void seen(int s) {
        trace.push_back(CommandList::stepName(s));
        if (s == target) reached = true;
    }
    int target = -2;
    bool reached = false;
    // The trace with runs of one step folded into one entry, then cleared.
    std::vector<std::string> steps() {
        std::vector<std::string> folded;
        for (const auto& s : trace) {
            if (folded.empty() || folded.back() != s) folded.push_back(s);
        }
        trace.clear();
        return folded;
    }
    static void tap(const std::shared_ptr<tambrisk::game::TambriskButton>& button) {
        ASSERT_TRUE(button);
        button->innerButton()->dispatchEventWith(platform::scene::SceneEvent::TRIGGERED, true);
    }
    std::shared_ptr<TestGame> game() const { return std::static_pointer_cast<TestGame>(list->getItem(0)); }
};
