#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/Xml.h"
#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"
#include "platform/scene/DisplayObjectContainer.h"
#include "platform/web/ViewRect.h"
#include "tambrisk/game/GameSetting.h"
#include "tambrisk/general/KeyArray.h"

namespace platform::scene {
class Image;
class Quad;
class Sprite;
}  // namespace platform::scene
namespace platform::web {
class WebView;
}
namespace tambrisk {
class FlipAnime;
}
namespace tambrisk::anime {
class AnimeBitmap;
}
namespace tambrisk::item {
class ItemBitmap;
}

namespace tambrisk::game {

class Command;
class GameSound;
class ItemBoard;
class RecommendLoader;
class ScrBase;
class TambriskButton;

// The application's one command list: the commands in running order, the values one run shares,
// the services the commands use, and, in update, the flow from the prepare phase through the title
// menu, the game and the game-over screen back to a new game or the title.
class CommandList : public std::enable_shared_from_this<CommandList> {
public:
    static constexpr int COMMANDTYPE_MIN = 0;
    static constexpr int COMMANDTYPE_GAMECLEAR = 4;
    static constexpr int COMMANDTYPE_DOLVEKPZL = 11;
    static constexpr int COMMANDTYPE_MAX = 84;
    // More commands than a game could use is damaged or hostile data.
    static constexpr std::size_t kMaxCommands = 1000;

    static constexpr int GAMERESULT_NONE = 0;
    static constexpr int GAMERESULT_SUCCESS = 1;
    static constexpr int GAMERESULT_FAIL = 2;
    static constexpr int GAMERESULT_TERMINATED = 3;
    static constexpr double UNTIL_REPLAY_TIME = 0;
    static constexpr int SCR_BASIC_WIDTH = 622;
    static constexpr int SCR_BASIC_HEIGHT = 478;

    // The flow's steps.
    static constexpr int STEP_NONE = -1;
    static constexpr int STEP_PREPARE = 0;
    static constexpr int STEP_INIT = 50;
    static constexpr int STEP_SHOWSTARTBTN = 100;
    static constexpr int STEP_WAITLOADTITLE = 200;
    static constexpr int STEP_CUSTOMTITLE = 250;
    static constexpr int STEP_FADEIN = 300;
    static constexpr int STEP_CHANGELANG = 350;
    static constexpr int STEP_CHANGELANG2 = 360;
    static constexpr int STEP_WAITSTART = 400;
    static constexpr int STEP_WAITSTART2 = 500;
    static constexpr int STEP_START = 10000;
    static constexpr int STEP_MAIN = 10100;
    static constexpr int STEP_GAMEOVER = 10000000;
    static constexpr int STEP_GAMEOVER2 = 10000100;
    static constexpr int STEP_GAMEOVER3 = 10000200;
    static constexpr int STEP_REPLAY = 200000;
    static constexpr int STEP_MENU = 300000;
    // The constant's name, "STEP_?" for a value that is none of them.
    static std::string stepName(int step);

    // Build switches, both off in this build: the recommendation panel after a game and the play
    // report.
    static constexpr bool RECOMMEND_ENABLED = false;
    static constexpr bool PLAYREPORT_ENABLED = false;

    // Where the commands of a type come from. The game-clear and the digging command register
    // themselves for types 4 and 11; a type without a factory gives no command.
    using CommandFactory = std::function<std::shared_ptr<Command>(const std::shared_ptr<CommandList>& owner)>;
    static void registerCommandType(int type, CommandFactory factory);
    static void unregisterCommandType(int type);

    // A click action: called with the click event.
    using ClickAction = std::function<void(platform::core::Event&)>;

    CommandList();
    ~CommandList();
    CommandList(const CommandList&) = delete;
    CommandList& operator=(const CommandList&) = delete;

    // ---- container ----
    std::vector<std::shared_ptr<Command>> items;
    [[nodiscard]] int length() const { return static_cast<int>(items.size()); }
    [[nodiscard]] std::shared_ptr<Command> getItem(int index) const;
    [[nodiscard]] int indexOf(const Command* command) const;
    [[nodiscard]] int indexOf(const std::shared_ptr<Command>& command) const { return indexOf(command.get()); }
    std::shared_ptr<Command> add(int type);
    void addCommand(const std::shared_ptr<Command>& command);
    std::shared_ptr<Command> insert(int position, int type);
    void move(int from, int to);
    void remove(int position);
    void removeObject(const std::shared_ptr<Command>& command);
    void clear();
    std::shared_ptr<Command> createCommand(int type);
    // None when the source's type cannot be made (the digging command reports -1).
    std::shared_ptr<Command> copyCommand(const Command& source);
    // Replaces the commands by a Scene element's; throws on a bad version or command, keeping
    // the commands read before the error.
    void loadFromXml(const platform::codec::XmlElement& scene);
    void listupItemUrls(general::KeyArray& urls);

    // ---- shared values ----
    std::shared_ptr<GameSound> soundClick;
    int comIndex = 0;
    int curTime = 0;
    int lastResult = GAMERESULT_NONE;
    GameSetting gameSetting;
    int score = 0;
    std::string sesId;
    double gameId = 0;
    bool notStartBGM = false;
    int level = 0;
    bool startWithKey = false;
    std::string playStatus;
    std::string gameStatus;

    std::shared_ptr<Command> commandInScrSize;
    std::shared_ptr<Command> commandInTitle;
    std::shared_ptr<Command> commandInTitleButtonPos;
    bool titleBegan = false;
    std::shared_ptr<Command> commandInShop;
    std::shared_ptr<Command> commandInStatus;
    std::shared_ptr<Command> commandInOption;
    std::shared_ptr<Command> commandInHelp;
    std::shared_ptr<Command> commandInMore;
    std::shared_ptr<Command> commandInConfig;
    std::shared_ptr<Command> commandInHiscore;

    bool scrSizeChangeable = true;
    std::string defaultPlayStatus;
    double titleBtnY = 100;
    double titleBtnRange = 50;
    double titleBtnScale = 1;
    std::vector<std::uint32_t> randSeed;

    // ---- services ----
    void playSound(const std::shared_ptr<GameSound>& sound, bool isEffect);
    // Throws the sound cache's "cannot load ..." before any command prepared.
    void prepare();
    void rewind();
    // Before any game has reached the main step it gives "none": a saved game that was not
    // started yet stays in the store as it was.
    void savePlayStatus();
    [[nodiscard]] const std::shared_ptr<platform::core::EventDispatcher>& eventDispatcher() const {
        return _eventDispatcher;
    }
    void appActive();
    void appDeactive();
    // Sends "tambrisk_appleave": the window was left while the process goes on.
    void appLeave();
    void resetWindowPosition();
    void refreshRankingFrame() {}
    // Asks for recommended games and shows them; the game-over buttons come once the panel has
    // loaded, or at once when there is nothing to show.
    void showRecommend();
    [[nodiscard]] const std::shared_ptr<RecommendLoader>& recommends() const { return _recommends; }
    [[nodiscard]] std::string getSeedStr() const;
    // After an error has stopped the command sequence there is nothing to terminate: the flow
    // goes back to the title.
    void terminateGame();
    void resetScreenScale();
    void resetTitleButtonPos();
    void scrSizeChanged();
    // The icon-ad band's web view and its viewport in pixels, while a band is shown.
    [[nodiscard]] const std::shared_ptr<platform::web::WebView>& webView() const { return _iconView; }
    [[nodiscard]] std::optional<platform::web::ViewRect> webViewRect() const;
    // The band ending at y units of the 320 x 480 device layout, across the screen.
    void createIconBanner(double y = 380);
    // Throws when the page file cannot be written; the band then stays, empty.
    void createIconBannerY(const platform::web::ViewRect& rect, bool halfBanner);
    void deleteIconBanner();
    // The band's page: viewport density d (Android) or page width p (other builds).
    [[nodiscard]] static std::string iconBannerHtml(bool halfBanner, int density, int pageWidth);
    // The timed item board: made once per line mode, placed by its positionX and positionY and
    // zoomed in; "" keeps the board's own place.
    std::shared_ptr<ItemBoard> itemBoard;
    void createItemBoard(bool multiline, double height);
    void createItemBoardEx(bool multiline, double width, double height, const std::string& positionX = "",
                           const std::string& positionY = "");
    void deleteItemBoard();

    // ---- flow ----
    void update(int frameTime);
    void createReplayButton(double ignored = 0);
    void backTitle();
    void onStartClick(platform::core::Event& e);
    void onOptionsClick(platform::core::Event& e);
    void onShopClick(platform::core::Event& e);
    void onHiscoreClick(platform::core::Event& e);
    void onHelpClick(platform::core::Event& e);
    void onReplayClick(platform::core::Event& e);
    void onMenuClick(platform::core::Event& e);
    [[nodiscard]] int currentStep() const { return step; }

    std::shared_ptr<TambriskButton> btnStart;
    std::shared_ptr<TambriskButton> btnOptions;
    std::shared_ptr<TambriskButton> btnShop;
    std::shared_ptr<TambriskButton> btnHiscore;
    std::shared_ptr<TambriskButton> btnHelp;
    std::shared_ptr<TambriskButton> btnMore;
    std::shared_ptr<TambriskButton> btnMenu;
    [[nodiscard]] const std::shared_ptr<TambriskButton>& btnReplay() const { return _btnReplay; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& langButton() const { return _langButton; }

    // ---- buttons and title menu ----
    std::shared_ptr<TambriskButton> createImageButton(
        int style, double y, ClickAction onClick,
        const std::shared_ptr<platform::scene::DisplayObjectContainer>& parent = nullptr, bool fade = true,
        double scale = 1);
    std::shared_ptr<TambriskButton> createBigButton(
        const std::string& text, double y, ClickAction onClick,
        const std::shared_ptr<platform::scene::DisplayObjectContainer>& parent = nullptr, bool fade = true);
    void deleteBigButton(const std::shared_ptr<TambriskButton>& button, const ClickAction& onClick = {});
    // The service-link button (the service's site, a setting, in the system browser); the
    // existing one when there is one. NaN places it at the view's bottom right.
    std::shared_ptr<TambriskButton> createTambrisknet(
        const std::shared_ptr<platform::scene::DisplayObjectContainer>& parent = nullptr,
        double x = std::numeric_limits<double>::quiet_NaN(), double y = std::numeric_limits<double>::quiet_NaN(),
        double fadeTime = 0.5);
    [[nodiscard]] const std::shared_ptr<TambriskButton>& tambrisknet() const { return _tambrisknet; }
    void deleteTambrisknet(double fadeTime = 0.5);

    // ---- title images and title elements ----
    // A background of pictures of the game setting's title item (titleBGImage), one or tiled, in
    // a base laid over the overlay layer's background colour and scaled from the basic title area
    // to the native stage. This game asks for none; a title command may.
    void createTitleImages();
    std::shared_ptr<anime::AnimeBitmap> createTitleImage(const std::shared_ptr<item::ItemBitmap>& item);
    void clearTitleImages();
    // min(native width / 622, (native height - system bar) / 478); 1 without a native stage.
    [[nodiscard]] double getFitTitleScale() const;
    // Tiles of one title background at most, however small the item's picture.
    static constexpr int MAX_TITLE_TILES = 2048;
    std::shared_ptr<platform::scene::Sprite> bgBase;
    std::vector<std::shared_ptr<anime::AnimeBitmap>> bgImages;
    // Title elements a title command may put on the overlay layer; the list lays them out at
    // every size change and releases them in finalTitle.
    std::shared_ptr<platform::scene::Image> textTitle;
    std::shared_ptr<FlipAnime> titleAnime;
    std::shared_ptr<platform::scene::Sprite> titleBase;

    // ---- options panel ----
    static constexpr const char* TEXNAME_OPTION_BGM = "TexBGM";
    static constexpr const char* TEXNAME_OPTION_SE = "TexSE";
    static constexpr const char* TEXNAME_OPTION_ON = "TexOn";
    static constexpr const char* TEXNAME_OPTION_OFF = "TexOff";
    // The last panel (empty and off the layer once closed) and its Back button while open.
    [[nodiscard]] const std::shared_ptr<platform::scene::Sprite>& sprOption() const { return _sprOption; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& btnOptionBack() const { return _btnOptionBack; }
    [[nodiscard]] const std::vector<std::shared_ptr<platform::scene::Image>>& optionToggles() const {
        return _optionToggles;
    }

    // The pause screen makes and drops its buttons and ends the game through this list.
    void linkPauseScreen();

    // ---- ranking page ----
    struct WebViewRecord {
        std::shared_ptr<platform::web::WebView> webView;
        double dpi = 0;
        std::optional<double> vwidth;
    };
    WebViewRecord createWebView(double left, double top, double right, double bottom,
                                std::optional<double> scale = std::nullopt);
    WebViewRecord createWebViewRect(const platform::web::ViewRect& rect);
    void createHiscore(std::function<void()> backAction, bool withBackButton = true, bool closeByPage = false);
    void removeHiscore();
    void sendPlaying();
    void onHiscoreBackClick();
    [[nodiscard]] const std::shared_ptr<platform::web::WebView>& hiscoreWebView() const { return _hiscoreView; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& hiscoreBackButton() const { return _hiscoreBack; }

    // Adds step=, comIndex=, lastResult= and score= to the scripted run's state line.
    void registerState();

private:
    // The overlay layer; throws when there is none.
    static ScrBase& layer();
    void placeItemBoard();
    void changeBlackLevel(double level, double seconds, int next);
    void placeFlowButton(const std::shared_ptr<TambriskButton>& button, double y, ClickAction onClick,
                         const std::shared_ptr<platform::scene::DisplayObjectContainer>& parent, bool fade);
    void startGame();
    // The steps of update, one for each step value that needs more than a line.
    void stepPrepare();
    void stepInit();
    void stepShowStartButtons();
    void stepSwitchLanguage();
    void centerViewAndStartMusic();
    void stepEnterGame();
    void stepMain();
    void stepGameOver();
    void stepGameOverButtons();
    void stepGameOverRecommend();
    void stopSequence(const std::string& what);
    void stepReplayOrMenu(bool replay);
    void leaveGameOver(bool replay);
    void setMenuButtonVisibles(bool visible);
    void clearTitleInterface();
    void finalTitle();
    void placeTitleImageBase();
    void buildLanguageButton();
    void layoutHiscore();
    void closeOption();
    void onOptionToggle(platform::core::Event& e, std::size_t row);
    void onHiscoreKey(platform::core::Event& e);
    void stopStartKey();
    // The Back key on the game-over screen, from its buttons until they go.
    void listenGameOverKey(bool on);
    ClickAction bound(void (CommandList::*handler)(platform::core::Event&));

    std::shared_ptr<GameSound> soundMiss;
    bool commandUpdated = false;
    std::shared_ptr<platform::core::EventDispatcher> _eventDispatcher;
    int step = STEP_PREPARE;
    int nextStep = STEP_PREPARE;
    int time = 0;
    std::shared_ptr<TambriskButton> _btnReplay;
    std::shared_ptr<RecommendLoader> _recommends;
    std::shared_ptr<TambriskButton> _langButton;
    std::shared_ptr<TambriskButton> _tambrisknet;
    bool _titleSuspended = false;
    bool _prepared = false;
    bool _gameStarted = false;
    bool _sequenceStopped = false;
    std::vector<std::shared_ptr<Command>> _callAfterFinishings;
    std::vector<std::shared_ptr<Command>> _updatingCallers;  // stepMain's copy of the list, kept for its buffer
    platform::core::ListenerToken _startKeyToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _gameOverKeyToken = platform::core::NO_LISTENER;

    // The icon-ad band.
    std::shared_ptr<platform::web::WebView> _iconView;
    std::string _iconPageUrl;
    platform::core::ListenerToken _iconNavToken = platform::core::NO_LISTENER;

    // The options panel.
    std::shared_ptr<platform::scene::Sprite> _sprOption;
    std::shared_ptr<TambriskButton> _btnOptionBack;
    std::vector<std::shared_ptr<platform::scene::Image>> _optionToggles;
    std::vector<platform::core::ListenerToken> _optionToggleTokens;
    platform::core::ListenerToken _optionKeyToken = platform::core::NO_LISTENER;

    // The open ranking page.
    std::shared_ptr<platform::scene::Sprite> _hiscoreBase;
    std::shared_ptr<TambriskButton> _hiscoreBack;
    std::shared_ptr<platform::scene::Quad> _hiscoreBand;
    std::shared_ptr<platform::web::WebView> _hiscoreView;
    std::function<void()> _hiscoreAction;
    platform::core::ListenerToken _hiscoreKeyToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _hiscoreResizeToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _hiscoreNavToken = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::game
