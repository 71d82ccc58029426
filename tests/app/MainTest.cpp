#include "Main.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/HeadlessBackend.h"
#include "platform/app/NativeStageBinding.h"
#include "platform/app/Paths.h"
#include "platform/app/Runtime.h"
#include "platform/audio/AudioMixer.h"
#include "platform/canvas/NativeStage.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Stage.h"
#include "platform/store/EncryptedStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/web/RecordingWebBackend.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/general/AdManager.h"

namespace fs = std::filesystem;
using dolvek::Main;
using tambrisk::game::GameScreen;

namespace {

// One application on a headless screen of the given size, with its records in a fresh folder.
class App {
public:
    App(int width, int height, Main::LaunchParams params = {}, const std::string& folder = "") {
        dir = folder.empty() ? fs::temp_directory_path() / ("dolvek-main-" + std::to_string(::getpid()) + "-" +
                                                             std::to_string(++counter))
                             : fs::path(folder);
        platform::app::Paths::setUserDir(dir);
        platform::app::Paths::setDataDir(fs::path(DOLVEK_SOURCE_DIR) / "assets");
        platform::web::WebBackend::install(web);
        platform::audio::AudioMixer::install(platform::audio::AudioMixer::createSilent());
        tambrisk::general::AdManager::resetForTests();
        GameScreen::resetForTests();
        runtime = std::make_unique<platform::app::Runtime>(std::make_unique<platform::app::HeadlessBackend>(width, height));
        binding = std::make_unique<platform::app::NativeStageBinding>(*runtime);
        store = std::make_shared<platform::store::EncryptedStore>(dir / "store");
        main = std::make_unique<Main>(*runtime, binding->stage(), std::move(params), store);
    }
    ~App() {
        main.reset();
        binding.reset();
        runtime.reset();
        tambrisk::general::AdManager::resetForTests();
        GameScreen::resetForTests();
        platform::core::TimerService::main().clear();
        platform::tween::TweenManager::main().killAll();
        platform::app::Paths::setUserDir({});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->runFrame();
    }

    static inline int counter = 0;
    fs::path dir;
    std::shared_ptr<platform::web::RecordingWebBackend> web = std::make_shared<platform::web::RecordingWebBackend>();
    std::unique_ptr<platform::app::Runtime> runtime;
    std::unique_ptr<platform::app::NativeStageBinding> binding;
    std::shared_ptr<platform::store::EncryptedStore> store;
    std::unique_ptr<Main> main;
};

TEST(MainGeometry, ScreensTable) {
    struct Case {
        int w, h;
        int rectRight, rectBottom;
        platform::scene::Rectangle viewPort;
        bool banner;
    };
    const Case cases[] = {
        {320, 480, 320, 480, {0, 50, 320, 430}, false},
        {320, 568, 320, 480, {0, 50, 320, 430}, true},
        {480, 800, 480, 800, {0, 50, 480, 717}, false},
        {480, 854, 480, 722, {0, 50, 480, 647}, true},
        {240, 320, 240, 320, {0, 0, 240, 287}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        App app(c.w, c.h);
        EXPECT_EQ(GameScreen::screenRect.left, 0);
        EXPECT_EQ(GameScreen::screenRect.right, c.rectRight);
        EXPECT_EQ(GameScreen::screenRect.bottom, c.rectBottom);
        const auto vp = app.main->getViewPort();
        EXPECT_EQ(vp.x, c.viewPort.x);
        EXPECT_EQ(vp.y, c.viewPort.y);
        EXPECT_EQ(vp.width, c.viewPort.width);
        EXPECT_EQ(vp.height, c.viewPort.height);
        EXPECT_EQ(app.runtime->stage().viewPort().height, c.viewPort.height);
        EXPECT_EQ(app.main->bottomBannerShown(), c.banner);
    }
}

TEST(MainGeometry, BottomBannerTapArea) {
    App app(320, 568);
    ASSERT_TRUE(app.main->bottomBannerShown());
    app.main->tapBottomBanner(310, 70);
    app.main->tapBottomBanner(164, 70);
    EXPECT_TRUE(app.web->browserUrls().empty());
    app.main->tapBottomBanner(165, 59);
    ASSERT_EQ(app.web->browserUrls().size(), 1u);
}

TEST(MainLanguage, LaunchParameterAndDeviceLanguage) {
    {
        App app(320, 480, {{"lang", "en"}, {"sesid", "abc"}});
        EXPECT_EQ(GameScreen::lang, "en");
        EXPECT_EQ(GameScreen::commands->sesId, "abc");
        EXPECT_EQ(GameScreen::commands->gameSetting.webParams.at("sesid"), "abc");
    }
}

TEST(MainStart, ShowsPleaseWaitThenLoadsTheGame) {
    App app(480, 720);
    EXPECT_TRUE(GameScreen::rendererBase);
    EXPECT_TRUE(GameScreen::scrBase);
    EXPECT_FALSE(app.main->mainLoopRunning());
    app.frames(3);
    EXPECT_FALSE(app.main->startFailed());
    EXPECT_TRUE(app.main->mainLoopRunning());
    EXPECT_EQ(GameScreen::scrWidth, 320);
    EXPECT_EQ(GameScreen::scrHeight, 430);
}

TEST(MainRecords, SettingRecordRoundTripsAnyName) {
    const fs::path folder = fs::temp_directory_path() / ("dolvek-main-records-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string name = "  <M&o> \x01 ";
    {
        App app(320, 480, {}, folder.string());
        GameScreen::nickname = name;
        GameScreen::BGM_ON = false;
        GameScreen::bestScore = 1234;
        app.main->saveStatus();
        auto bytes = app.store->getItem("setting");
        ASSERT_TRUE(bytes);
        const std::string text(bytes->begin(), bytes->end());
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><BGM>false</BGM><SE>true</SE><handle>", 0), 0u);
        auto game = app.store->getItem("game");
        ASSERT_TRUE(game);
        EXPECT_EQ(std::string(game->begin(), game->end()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data></data>");
    }
    {
        App app(320, 480, {}, folder.string());
        EXPECT_EQ(GameScreen::nickname, name);
        EXPECT_FALSE(GameScreen::BGM_ON);
        EXPECT_EQ(GameScreen::bestScore, 1234);
        app.main->saveStatus();
        app.main->saveStatus();
        auto game = app.store->getItem("game");
        EXPECT_EQ(std::string(game->begin(), game->end()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data></data>");
    }
    fs::remove_all(folder);
}

TEST(MainRecords, MultiLineGameRecordDoesNotGrow) {
    const fs::path folder = fs::temp_directory_path() / ("dolvek-main-game-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string stored = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><a>1</a>\n<b>2</b></data>";
    {
        platform::store::EncryptedStore s(folder / "store");
        s.setItem("game", platform::codec::Bytes(stored.begin(), stored.end()));
    }
    for (int run = 0; run < 2; ++run) {
        App app(320, 480, {}, folder.string());
        app.main->saveStatus();
        auto game = app.store->getItem("game");
        ASSERT_TRUE(game);
        EXPECT_EQ(std::string(game->begin(), game->end()), stored);
    }
    fs::remove_all(folder);
}

TEST(MainRecords, TitleShownMeansNoSavedGame) {
    const fs::path folder = fs::temp_directory_path() / ("dolvek-main-save-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        platform::store::EncryptedStore s(folder / "store");
        const std::string save = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><x/></data>";
        s.setItem("save", platform::codec::Bytes(save.begin(), save.end()));
    }
    {
        App app(320, 480, {}, folder.string());
        app.frames(3);
        app.main->saveStatus();
        EXPECT_FALSE(app.store->getItem("save")) << "outside a running game the saved game is removed";
    }
    fs::remove_all(folder);
}

TEST(MainLoop, FrameTimeIsCappedAndPausedFramesAreZero) {
    App app(320, 480);
    app.frames(3);
    ASSERT_TRUE(app.main->mainLoopRunning());
    platform::core::ManualClock* clock = dynamic_cast<platform::core::ManualClock*>(&platform::core::Clock::current());
    ASSERT_NE(clock, nullptr);
    clock->advance(3000);
    app.frames(1);
    EXPECT_EQ(GameScreen::curTime, 1000);
    GameScreen::scrBase->setPaused(true);
    app.frames(1);
    EXPECT_EQ(GameScreen::curTime, 0);
    GameScreen::scrBase->setPaused(false);
    app.frames(1);
    EXPECT_EQ(GameScreen::curTime, 16);
}

}  // namespace
