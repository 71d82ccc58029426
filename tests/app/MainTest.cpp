/*
 * Runs the whole application on a headless backend and checks what can be seen from outside:
 * screen geometry, start-up, stored records, frame timing, resizes, pausing and shutdown. A test
 * builds an App helper, steps it frame by frame, then reads the static GameScreen state, the stage
 * viewport, the encrypted store or a screenshot. Because GameScreen, the paths, the timers and the
 * tweens are global to the process, App resets them around its lifetime, and tests that need two
 * runs give both the same folder. Building an App already lays out the screen, while loading the
 * game and starting the main loop take a few frames more.
 */
#include "Main.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "ExpectedErrors.h"
#include "platform/system/Files.h"
#include "platform/app/HeadlessBackend.h"
#include "platform/system/InputEvent.h"
#include "platform/app/NativeStageBinding.h"
#include "platform/system/Paths.h"
#include "platform/app/Runtime.h"
#include "platform/audio/AudioMixer.h"
#include "platform/canvas/NativeStage.h"
#include "platform/core/Clock.h"
#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Stage.h"
#include "platform/store/EncryptedStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/web/RecordingWebBackend.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/InputText.h"
#include "tambrisk/game/MessageDlg.h"
#include "tambrisk/game/RendererRootSprite.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/general/AdManager.h"
#include "tambrisk/general/KeyArray.h"
#include "tambrisk/room/RoomViewer.h"

namespace fs = std::filesystem;
using dolvek::Main;
using tambrisk::game::GameScreen;

namespace {

// One application on a headless screen of the given size, with its records in a fresh folder.
class App {
public:
    // The globals must be in place before the objects that use them: paths, web backend and silent
    // mixer first, then the runtime, the native stage bound to it, the store, and Main last, since
    // it takes all three. An empty folder gives a new directory named from the process id and a
    // counter, so two Apps in one process do not share records. A given folder is used as it is,
    // with whatever an earlier run stored there.
    App(int width, int height, Main::LaunchParams params = {}, const std::string& folder = "") {
        dir = folder.empty() ? fs::temp_directory_path() /
                                   ("dolvek-main-" + std::to_string(::getpid()) + "-" + std::to_string(++counter))
                             : fs::path(folder);
        platform::system::Paths::setUserDir(dir);
        platform::system::Paths::setDataDir(fs::path(DOLVEK_SOURCE_DIR) / "assets");
        platform::web::WebBackend::install(web);
        platform::audio::AudioMixer::install(platform::audio::AudioMixer::createSilent());
        GameScreen::resetForTests();
        runtime = std::make_unique<platform::app::Runtime>(
            std::make_unique<platform::app::HeadlessBackend>(width, height));
        binding = std::make_unique<platform::app::NativeStageBinding>(*runtime);
        store = std::make_shared<platform::store::EncryptedStore>(dir / "store");
        main = std::make_unique<Main>(*runtime, binding->stage(), std::move(params), store);
    }
    // Takes things down in the reverse order of their dependence: Main uses the binding's stage
    // and the runtime, and the binding was built on the runtime. The static state, timers and
    // tweens are cleared afterwards, so that callbacks left over from this App do not fire in the
    // next test. The folder stays on disk, which lets a later App on the same path read the
    // records.
    ~App() {
        main.reset();
        binding.reset();
        runtime.reset();
        GameScreen::resetForTests();
        platform::core::TimerService::main().clear();
        platform::tween::TweenManager::main().killAll();
        platform::system::Paths::setUserDir({});
    }
    // Steps the runtime synchronously, so a test decides exactly how many frames pass between an
    // action and its check.
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->runFrame();
    }

    static inline int counter = 0;
    fs::path dir;
    // Shared with the installed web backend, so a test can read the addresses the game asked to
    // open. As a member initialiser it runs before the constructor body, which installs it.
    std::shared_ptr<platform::web::RecordingWebBackend> web = std::make_shared<platform::web::RecordingWebBackend>();
    std::unique_ptr<platform::app::Runtime> runtime;
    std::unique_ptr<platform::app::NativeStageBinding> binding;
    std::shared_ptr<platform::store::EncryptedStore> store;
    std::unique_ptr<Main> main;
};

// The geometry is worked out on the device screen: the whole window when it has a phone's shape
// (height 480/320 to 568/320 of the width), else the largest centred rectangle of such a shape.
TEST(MainGeometry, ScreensTable) {
    struct Case {
        int w, h;
        Main::DeviceScreen device;
        tambrisk::general::Rect rect;  // GameScreen.screenRect
        platform::scene::Rectangle viewPort;
        bool banner;
    };
    using R = tambrisk::general::Rect;
    // In 800 x 600 the column is 600 * 320 / 480 = 400 wide and starts at (800 - 400) / 2 = 200.
    // In 240 x 320 the width 213.3 is cut to 213 and the left edge 13.5 to 13. In 480 x 854 the
    // height is held to 480 * 568 / 320 = 852, leaving one pixel above. The rows with the banner
    // are those whose device height is 568/320 of the width; there the game rectangle keeps
    // 480/320 and the banner gets the rest.
    const Case cases[] = {
        // Phone shapes: as on the phone.
        {320, 480, {0, 0, 320, 480}, R(0, 0, 320, 480), {0, 50, 320, 430}, false},
        {320, 568, {0, 0, 320, 568}, R(0, 0, 320, 480), {0, 50, 320, 430}, true},
        {480, 800, {0, 0, 480, 800}, R(0, 0, 480, 800), {0, 50, 480, 717}, false},
        {640, 960, {0, 0, 640, 960}, R(0, 0, 640, 960), {0, 100, 640, 860}, false},
        {640, 1136, {0, 0, 640, 1136}, R(0, 0, 640, 960), {0, 100, 640, 860}, true},
        // Wider than 320 x 480: a centred column of the window's height.
        {960, 480, {320, 0, 320, 480}, R(320, 0, 640, 480), {320, 50, 320, 430}, false},
        {800, 600, {200, 0, 400, 600}, R(200, 0, 600, 600), {200, 50, 400, 538}, false},
        {240, 320, {13, 0, 213, 320}, R(13, 0, 226, 320), {13, 0, 213, 287}, false},
        {1920, 1080, {600, 0, 720, 1080}, R(600, 0, 1320, 1080), {600, 100, 720, 968}, false},
        // Taller than 320 x 568: a centred band of the window's width, with the bottom banner.
        {480, 854, {0, 1, 480, 852}, R(0, 1, 480, 721), {0, 51, 480, 645}, true},
        {320, 1000, {0, 216, 320, 568}, R(0, 216, 320, 696), {0, 266, 320, 430}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(Main::deviceScreen(c.w, c.h), c.device);
        // No frame is run here: the layout has to be complete once the constructor returns.
        App app(c.w, c.h);
        EXPECT_EQ(GameScreen::screenRect.left, c.rect.left);
        EXPECT_EQ(GameScreen::screenRect.top, c.rect.top);
        EXPECT_EQ(GameScreen::screenRect.right, c.rect.right);
        EXPECT_EQ(GameScreen::screenRect.bottom, c.rect.bottom);
        EXPECT_TRUE(GameScreen::isPortrait);
        // The viewport shows 430 of the game's 480 units of height: for 480 x 800 that is 800 *
        // 430 / 480 = 716.7, rounded to 717. Its top lies below the advertising band, 50 or 100
        // pixels high in these rows, except at 240 x 320, where it starts at 0.
        const auto vp = app.main->getViewPort();
        EXPECT_EQ(vp.x, c.viewPort.x);
        EXPECT_EQ(vp.y, c.viewPort.y);
        EXPECT_EQ(vp.width, c.viewPort.width);
        EXPECT_EQ(vp.height, c.viewPort.height);
        EXPECT_EQ(app.runtime->stage().viewPort().x, c.viewPort.x);
        EXPECT_EQ(app.runtime->stage().viewPort().height, c.viewPort.height);
        EXPECT_EQ(app.main->bottomBannerShown(), c.banner);
        // The advertising band lies centred at the top of the device screen.
        const auto ad = tambrisk::general::AdManager::curManager()->adRect();
        EXPECT_EQ(ad.y, c.rect.top);
        EXPECT_EQ(ad.x, c.rect.left + (c.device.width - ad.width) / 2);
    }
}

// A window resized to another shape moves the game into its new column, and back.
TEST(MainGeometry, ResizeKeepsTheShape) {
    App app(480, 720);
    app.frames(3);
    auto& backend = static_cast<platform::app::HeadlessBackend&>(app.runtime->backend());
    backend.resize(1200, 600);
    // A resize takes effect over several frames, as one frame is skipped before the new layout is
    // used. The column is then 600 * 320 / 480 = 400 wide at x = 400, and the view 600 * 430 / 480
    // = 537.5, rounded to 538.
    app.frames(4);
    EXPECT_EQ(app.runtime->stage().viewPort(), (platform::scene::Rectangle{400, 50, 400, 538}));
    EXPECT_EQ(GameScreen::screenRect.left, 400);
    backend.resize(480, 720);
    app.frames(4);
    EXPECT_EQ(app.runtime->stage().viewPort(), (platform::scene::Rectangle{0, 50, 480, 645}));
}

// The name dialog's native field lies beside its prompt, scaled with the window, through every
// resize while the dialog is open; it has the keyboard from the start.
TEST(MainGeometry, NameFieldFollowsTheDialogThroughResizes) {
    App app(480, 720);
    app.frames(100);
    auto& backend = static_cast<platform::app::HeadlessBackend&>(app.runtime->backend());
    auto dialog = std::make_shared<tambrisk::game::InputText>();
    dialog->show("Ranking", "Name:", "Unknown User", true, 20);
    const auto& field = dialog->nativeField();
    EXPECT_EQ(app.binding->stage()->focus(), field);
    EXPECT_TRUE(backend.textInput());
    // The sizes go through a wide window, a larger wide one and a tall one, and end at the
    // starting size, so an error that builds up from resize to resize would show in the last step.
    for (const auto& [w, h] : {std::pair{960, 480}, std::pair{1920, 1200}, std::pair{600, 1000}, std::pair{480, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        backend.resize(w, h);
        app.frames(4);
        const auto vp = app.runtime->stage().viewPort();
        // The field belongs to the native stage and is placed in window pixels, while the prompt
        // lives in the 320 x 430 view. The test therefore maps the prompt's corner through the
        // viewport itself, with separate horizontal and vertical scales because rounding can make
        // them differ slightly.
        const double scale = vp.width / 320;
        const auto& prompt = dialog->promptPicture();
        // The anchor is 5 percent of the prompt's width beyond its right edge, cut to a whole
        // unit, at half its height. The field's vertical centre has to meet it, not its top.
        const auto corner = prompt->localToGlobal({std::trunc(1.05 * prompt->width()), prompt->height() / 2});
        const double py = GameScreen::screenRect.getHeight() / 480.0;
        EXPECT_NEAR(field->x(), vp.x + corner.x * scale, 0.01);
        EXPECT_NEAR(field->y() + field->height() / 2, vp.y + corner.y * vp.height / 430, 0.01);
        EXPECT_NEAR(field->width(), 100 * GameScreen::screenRect.getWidth() / 320.0, 0.01);
        EXPECT_NEAR(field->height(), 20 * py, 0.01);
        // The font size is cut, not rounded: in 600 x 1000 the factor is 1000 / 480 = 2.083, so 14
        // becomes 29.17 and then 29.
        EXPECT_EQ(field->getTextFormat().size, std::trunc(14 * py));
        // Drawn there: white inside its grey border.
        const auto shot = backend.screenshot();
        // Two pixels in from the corner is past the border, and the mask drops the alpha byte
        // before the comparison with white.
        EXPECT_EQ(shot.at(static_cast<int>(field->x() + 2), static_cast<int>(field->y() + 2)) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(app.binding->stage()->focus(), field);
    }
    dialog->finalize();
}

TEST(MainGeometry, BottomBannerTapArea) {
    App app(320, 568);
    ASSERT_TRUE(app.main->bottomBannerShown());
    // Neither tap may open the browser: at y = 70 the link has ended by x = 310 and has not yet
    // begun at x = 164. The tap at x = 165 is its first column, so the two neighbouring values pin
    // the left edge.
    app.main->tapBottomBanner(310, 70);
    app.main->tapBottomBanner(164, 70);
    EXPECT_TRUE(app.web->browserUrls().empty());
    app.main->tapBottomBanner(165, 59);
    ASSERT_EQ(app.web->browserUrls().size(), 1u);
}

TEST(MainLanguage, LaunchParameterAndDeviceLanguage) {
    {
        // The session id has to arrive twice, as the command list's own field and among the web
        // parameters, and both are filled by the constructor without a frame being run.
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
    // Right after construction the screen objects exist but the loop is not running; loading
    // happens in the frames that follow. The game then works in units of 320 x 430 although the
    // window is 480 x 720.
    EXPECT_FALSE(app.main->mainLoopRunning());
    app.frames(3);
    EXPECT_FALSE(app.main->startFailed());
    EXPECT_TRUE(app.main->mainLoopRunning());
    EXPECT_EQ(GameScreen::scrWidth, 320);
    EXPECT_EQ(GameScreen::scrHeight, 430);
}

// The window bears the game's title in the player's language and the largest of the shipped
// icons, which task switchers show large.
TEST(MainStart, WindowTitleAndIcon) {
    for (const char* lang : {"en", ""}) {
        SCOPED_TRACE(lang);
        App app(480, 720);
        EXPECT_EQ(app.runtime->backend().iconSize(), 256);
        // Before the game text is read, a start that fails there shows its error under this title.
        EXPECT_EQ(app.runtime->backend().title(), "QUORRIMAX");
        // Set after construction, which may choose a language of its own, and before the frames
        // that read the game text and set the title again.
        GameScreen::lang = lang;
        app.frames(3);
        EXPECT_EQ(app.runtime->backend().title(), *lang ? "QUORRIMAX" : "クォリマックス");
    }
}

TEST(MainRecords, SettingRecordRoundTripsAnyName) {
    const fs::path folder = fs::temp_directory_path() / ("dolvek-main-records-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // Outer spaces, markup characters and the control character 1, which XML 1.0 cannot carry even
    // as a reference, must all survive being saved and read back.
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
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. It stops at the handle because the next lines of the test care about the name
        // coming back, not about how it is encoded.
        EXPECT_EQ(
            text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><BGM>false</BGM><SE>true</SE><handle>", 0),
            0u);
        auto game = app.store->getItem("game");
        ASSERT_TRUE(game);
        EXPECT_EQ(std::string(game->begin(), game->end()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data></data>");
    }
    {
        // The first App has been destroyed by now and its destructor reset the static state, so
        // these values have to come from the store.
        App app(320, 480, {}, folder.string());
        EXPECT_EQ(GameScreen::nickname, name);
        EXPECT_FALSE(GameScreen::BGM_ON);
        EXPECT_EQ(GameScreen::bestScore, 1234);
        // Saving twice in a row must not wrap the record in another header or another data
        // element.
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
    // The line break between the two elements matters: the header also ends in one, and a reader
    // or writer that confused them would lose text or add some with each run. Two load and save
    // cycles must give back the same bytes.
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

TEST(MainRecords, TitleBeforeAnyGameLeavesTheStoredSave) {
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
        // Reaching the title and saving must not overwrite or remove the save item, since there is
        // no game in progress to replace it with.
        app.main->saveStatus();
        EXPECT_TRUE(app.store->getItem("save")) << "no game has started: the saved game stays as it was";
    }
    fs::remove_all(folder);
}

TEST(MainLoop, FrameTimeIsCappedAndPausedFramesAreZero) {
    App app(320, 480);
    app.frames(3);
    ASSERT_TRUE(app.main->mainLoopRunning());
    platform::core::ManualClock* clock = dynamic_cast<platform::core::ManualClock*>(&platform::core::Clock::current());
    // The cast gives null if another kind of clock is current, and the assertion ends the test
    // before the pointer is used.
    ASSERT_NE(clock, nullptr);
    // A gap of 3000 counts as 1000, so a long stall cannot make the game jump ahead by the whole
    // gap.
    clock->advance(3000);
    app.frames(1);
    EXPECT_EQ(GameScreen::curTime, 1000);
    GameScreen::scrBase->setPaused(true);
    app.frames(1);
    EXPECT_EQ(GameScreen::curTime, 0);
    GameScreen::scrBase->setPaused(false);
    app.frames(1);
    // Time spent paused is not saved up. The value is the length of this one frame, 16, not that
    // of the paused frame and this one together.
    EXPECT_EQ(GameScreen::curTime, 16);
}

}  // namespace

namespace {

// Whether the flow was stepped in the next frame: the main loop stores the frame time after
// each step, so a skipped frame leaves a marker in place.
bool stepped(App& app) {
    // The marker cannot be mistaken for a real frame time, as those are not negative. Every call
    // also uses up one frame, so the order and number of calls in a test are part of what it
    // checks.
    GameScreen::curTime = -5;
    app.frames(1);
    return GameScreen::curTime != -5;
}

TEST(MainLoop, ResizeSkipsOneFrameThenRelaysOut) {
    App app(480, 720);
    app.frames(3);
    ASSERT_TRUE(app.main->mainLoopRunning());
    ASSERT_TRUE(stepped(app));
    // The native stage gets its new size before the event goes out, so that the handler reads the
    // new size. 1136 / 640 is 568 / 320, hence the banner, and the view is 960 * 430 / 480 = 860
    // high.
    app.binding->stage()->setSize(640, 1136);
    app.runtime->stage().dispatchResize(640, 1136);
    EXPECT_FALSE(stepped(app)) << "the first frame after a resize is skipped";
    EXPECT_TRUE(stepped(app));
    EXPECT_TRUE(app.main->bottomBannerFlag());
    EXPECT_EQ(app.runtime->stage().viewPort().height, 860);
    EXPECT_TRUE(stepped(app));
}

TEST(MainLoop, EarlyResizeIsRetriedTwoFramesLater) {
    App app(480, 720);
    app.frames(3);
    // A root that holds nothing yet: the resize waits.
    auto root = GameScreen::rendererBase;
    // The vector keeps the children alive while they are off the root. Taking them from index 0
    // records them in drawing order, so adding them back in turn restores the same stacking.
    std::vector<std::shared_ptr<platform::scene::DisplayObject>> kids;
    while (root->numChildren() > 0) {
        kids.push_back(root->getChildAt(0));
        root->removeChildAt(0);
    }
    app.binding->stage()->setSize(640, 1136);
    app.main->onStageResize();
    // The children return before any frame runs, so the retry finds a filled root and can do the
    // layout that the direct call had to put off.
    for (auto& k : kids) root->addChild(k);
    EXPECT_TRUE(stepped(app));   // retry 2 -> 1
    EXPECT_FALSE(stepped(app));  // retry 1 -> 0: the resize runs, and this frame is skipped
    EXPECT_TRUE(stepped(app));   // re-laid out
    EXPECT_EQ(app.runtime->stage().viewPort().height, 860);
}

TEST(MainRecords, SettingRecordBytes) {
    App app(320, 480);
    app.main->saveStatus();
    auto bytes = app.store->getItem("setting");
    ASSERT_TRUE(bytes);
    // The whole record is compared, so this fixes the element order, the header with its line
    // break and the values of a fresh start: both sounds on, empty strings and a best score of 0.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><BGM>true</BGM><SE>true</SE><handle></handle>"
              "<mobileid></mobileid><bestscore>0</bestscore></data>");
}

TEST(MainRecords, BrokenRecordIsIgnoredAndTheRestRead) {
    const fs::path folder = fs::temp_directory_path() / ("dolvek-main-broken-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string game = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><k>v</k></data>";
    {
        platform::store::EncryptedStore s(folder / "store");
        // The text breaks off inside the SE element, after a complete BGM element. Music staying
        // on shows that values read before the break are not applied either, and the game record
        // is loaded regardless.
        const std::string broken = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><BGM>false</BGM><SE>fal";
        s.setItem("setting", platform::codec::Bytes(broken.begin(), broken.end()));
        s.setItem("game", platform::codec::Bytes(game.begin(), game.end()));
    }
    App app(320, 480, {}, folder.string());
    EXPECT_TRUE(GameScreen::BGM_ON) << "nothing of a record that does not parse is applied";
    EXPECT_EQ(GameScreen::commands->gameStatus, game);
    fs::remove_all(folder);
}

TEST(MainRecords, UpperCaseTrueTurnsMusicOff) {
    const fs::path folder = fs::temp_directory_path() / ("dolvek-main-true-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        platform::store::EncryptedStore s(folder / "store");
        const std::string rec =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><BGM>TRUE</BGM><bestscore>12x</bestscore></data>";
        s.setItem("setting", platform::codec::Bytes(rec.begin(), rec.end()));
    }
    App app(320, 480, {}, folder.string());
    // Music is on by default, so false here means the element was read and TRUE did not count as
    // true. SE is absent and keeps its default, and 12x gives its leading digits, 12.
    EXPECT_FALSE(GameScreen::BGM_ON);
    EXPECT_TRUE(GameScreen::SE_ON);
    EXPECT_EQ(GameScreen::bestScore, 12);
    fs::remove_all(folder);
}

TEST(MainLifecycle, DeactivationSavesAndEnds) {
    App app(320, 480);
    app.frames(3);
    bool heard = false;
    GameScreen::commands->eventDispatcher()->addEventListener("tambrisk_appdeactive",
                                                              [&](platform::core::Event&) { heard = true; });
    // One call has to do three things: tell the listeners, write the setting and game records, and
    // ask the runtime to quit. With no game started, no save record may appear.
    app.main->onApplicationDeactive();
    EXPECT_TRUE(heard);
    EXPECT_TRUE(app.runtime->quitting());
    EXPECT_TRUE(app.store->getItem("setting"));
    EXPECT_TRUE(app.store->getItem("game"));
    EXPECT_FALSE(app.store->getItem("save"));
}

// The bottom banner and the room view outlive the application object (the native stage and the
// framework keep them): what they send after it has gone reaches nobody. The room view still
// awaits its items when they cannot be read.
TEST(MainLifecycle, BannerAndRoomViewOutliveTheApplication) {
    const fs::path assets = fs::path(DOLVEK_SOURCE_DIR) / "assets";
    const fs::path data = fs::temp_directory_path() / ("dolvek-main-data-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    // The data folder links to the real assets except the game text, which is written as an
    // altered copy. Changing the version in its Item section makes the start fail while the rest
    // stays readable.
    for (const auto& entry : fs::directory_iterator(assets))
        if (entry.path().filename() != Main::GAME_TEXT)
            fs::create_symlink(entry.path(), data / entry.path().filename());
    std::string text = platform::system::Files::readText(assets / Main::GAME_TEXT).value_or("");
    // If the section is not found, the inner search gives npos, the outer search from there also
    // gives npos, and the assertion below stops the test before the replacement.
    const auto ver = text.find("ver=", text.find("[Item]"));
    ASSERT_NE(ver, std::string::npos);
    text.replace(ver, text.find('\n', ver) - ver, "ver=1");
    std::ofstream(data / Main::GAME_TEXT) << text;

    App app(320, 568);
    // Has to follow the App constructor, which points the data directory at the real assets; the
    // game text is read in the later frames.
    platform::system::Paths::setDataDir(data);
    std::vector<platform::system::InputEvent> queued;
    // The queue is emptied as it is handed over, so a tap reaches the game in one frame and is not
    // repeated in the next.
    app.runtime->setInputSource([&](long, std::vector<platform::system::InputEvent>& out) {
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
    });
    app.frames(3);
    ASSERT_TRUE(app.main->startFailed());
    // A tap inside the banner's link, which sits under the 320 x 480 device area.
    const std::vector<platform::system::InputEvent> tap = {platform::system::PointerDown{200, 550},
                                                           platform::system::PointerUp{200, 550}};
    queued = tap;
    app.frames(1);
    ASSERT_EQ(app.web->browserUrls().size(), 1u);
    // Destroys Main alone. The runtime, the binding and its stage live on, so the same tap still
    // travels through them, and the count of opened addresses must stay at 1.
    app.main.reset();
    queued = tap;
    app.frames(1);
    EXPECT_EQ(app.web->browserUrls().size(), 1u);
    tambrisk::general::KeyArray noItems;
    noItems.setValue("ver", "20120326");
    EXPECT_TRUE(GameScreen::roomViewer->loadFrom(noItems));
    fs::remove_all(data);
}

// The mean brightness (0 to 255) of a rectangle of the 320 x 430 view in a window screenshot,
// through the stage's viewport.
double meanOfView(const platform::core::Image& shot, const platform::scene::Rectangle& vp, double x, double y, double w,
                  double h) {
    const double sx = vp.width / 320, sy = vp.height / 430;
    const int x0 = static_cast<int>(vp.x + x * sx), x1 = static_cast<int>(vp.x + (x + w) * sx);
    const int y0 = static_cast<int>(vp.y + y * sy), y1 = static_cast<int>(vp.y + (y + h) * sy);
    double sum = 0;
    long n = 0;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px, ++n) {
            const std::uint32_t p = shot.at(px, py);
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        }
    return n > 0 ? sum / (3.0 * n) : 0;
}

// A window resized while the game is paused keeps the dimmed pause screen over the board and the
// score bar, laid out in the new viewport; back at the first size the picture is as it was.
TEST(MainLoop, PauseScreenStaysDimmedThroughResizes) {
    App app(480, 720);
    std::vector<platform::system::InputEvent> queued;
    app.runtime->setInputSource([&](long, std::vector<platform::system::InputEvent>& out) {
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
    });
    auto& backend = static_cast<platform::app::HeadlessBackend&>(app.runtime->backend());
    app.frames(100);
    // Start, the title menu's first button, at (160, 120) of the view.
    queued = {platform::system::PointerDown{240, 230}, platform::system::PointerUp{240, 230}};
    app.frames(150);
    // Left of the pause buttons, and the score bar.
    struct Area {
        const char* name;
        double x, y, w, h;
    };
    const Area areas[] = {{"board", 4, 40, 88, 380}, {"score bar", 0, 0, 320, 20}};
    const auto playing = backend.screenshot();
    queued = {platform::system::KeyDown{platform::system::KEY_ESCAPE}};
    app.frames(5);
    ASSERT_TRUE(GameScreen::scrBase->paused());
    const auto paused = backend.screenshot();
    const auto firstVp = app.runtime->stage().viewPort();
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        // A dimmed picture has about 1 / 2.5 = 0.4 of the brightness, so the limit of 0.6 leaves
        // room for what moved on the board between the two shots.
        EXPECT_LT(meanOfView(paused, firstVp, a.x, a.y, a.w, a.h),
                  0.6 * meanOfView(playing, firstVp, a.x, a.y, a.w, a.h));
    }
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{900, 600}, Size{480, 854}, Size{640, 960}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        backend.resize(size.w, size.h);
        app.frames(5);
        ASSERT_TRUE(GameScreen::scrBase->paused());
        const auto shot = backend.screenshot();
        const auto vp = app.runtime->stage().viewPort();
        // Guards the comparisons below: had the resize not been applied, the old picture would
        // pass them. Even 480 x 854 differs from the first viewport, by one pixel in y.
        ASSERT_NE(vp, firstVp);
        for (const auto& a : areas) {
            SCOPED_TRACE(a.name);
            // Scaled the same picture has about the same brightness; undimmed it has 2.5 times it.
            EXPECT_NEAR(meanOfView(shot, vp, a.x, a.y, a.w, a.h), meanOfView(paused, firstVp, a.x, a.y, a.w, a.h),
                        0.1 * meanOfView(paused, firstVp, a.x, a.y, a.w, a.h) + 1);
        }
    }
    backend.resize(480, 720);
    app.frames(5);
    // An exact comparison works because nothing on the paused screen moves, although many frames
    // have passed since the first shot.
    EXPECT_TRUE(backend.screenshot().pixels == paused.pixels);
}

}  // namespace

// A record that cannot be written during play is said in the window, in the player's language,
// and said again after the player has closed the notice.
TEST(MainRecords, AFailedWriteIsShownInTheWindow) {
    using tambrisk::game::MessageDlg;
    struct Case {
        const char* lang;
        const char* caption;
    };
    for (const Case& c : {Case{"en", "Not saved"}, Case{"", "保存エラー"}}) {
        SCOPED_TRACE(c.lang);
        App app(320, 480);
        GameScreen::lang = c.lang;
        app.frames(3);
        // Looks through the children of the current screen at the time of the call, so calling it
        // again shows whether a notice was added or removed.
        auto notices = [] {
            std::vector<std::shared_ptr<MessageDlg>> found;
            for (const auto& child : GameScreen::scrBase->children())
                if (auto dlg = std::dynamic_pointer_cast<MessageDlg>(child)) found.push_back(dlg);
            return found;
        };
        ASSERT_TRUE(notices().empty());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((app.dir / "store" / platform::store::EncryptedStore::DATABASE_FILE).c_str(), &db),
                  SQLITE_OK);
        // The trigger makes inserts into the table fail with a full-disk message without filling a
        // disk. It is part of the database file, so it also acts on the application's own
        // connection after this one is closed.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER disk_full BEFORE INSERT ON kv "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // Two writes fail here and one after the notice.
        dolvek::test::expectCaughtErrors(3, "database or disk is full");
        // Keeps the expected error output out of the test log. It must be paired with the matching
        // call at the end of the loop body, as googletest allows one stderr capture at a time and
        // the second language starts another.
        testing::internal::CaptureStderr();
        app.main->saveToStorage("setting", "<data/>");
        app.main->saveToStorage("game", "<data/>");
        app.frames(1);
        auto shown = notices();
        ASSERT_EQ(shown.size(), 1u) << "one notice for the failures of one frame";
        EXPECT_EQ(shown.front()->caption(), c.caption);
        EXPECT_TRUE(shown.front()->visible());
        // Stands in for pressing OK: the next frame sees the result and takes the dialog off the
        // screen. Once it is gone, a further failure has to raise a new notice.
        shown.front()->result = MessageDlg::BTN_OK;
        app.frames(1);
        EXPECT_TRUE(notices().empty());
        app.main->saveToStorage("setting", "<data/>");
        app.frames(1);
        EXPECT_EQ(notices().size(), 1u);
        testing::internal::GetCapturedStderr();
    }
}
