#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tambrisk/game/Command.h"
#include "tambrisk/game/puzzle/DolvekPzlChara.h"
#include "tambrisk/game/puzzle/DolvekPzlPanel.h"
#include "tambrisk/general/FifoPool.h"
#include "tambrisk/game/puzzle/DolvekPzlView.h"
#include "tambrisk/general/IntPoint.h"

namespace platform::audio {
class Mp3Sound;
class SoundChannel;
}  // namespace platform::audio
namespace platform::tween {
class Tween;
class TweenManager;
}  // namespace platform::tween
namespace tambrisk::general {
class KeyArray;
}  // namespace tambrisk::general
namespace platform::scene {
class TextureAtlas;
}  // namespace platform::scene

namespace tambrisk::game::puzzle {

class DolvekPzlDisplay;
class DolvekPzlHelp;
class DolvekPzlMore;
class DolvekPzlShop;

// The digging game's rules: the ring window of cells, generation, taps and groups, breaking and
// scoring, pickaxes, falls, the mole's camera and depth, the game-over tests, the running-game
// record and the score record. What the player sees and hears goes through the view; the
// command layer of the flow drives it (prepareStage at the start step, scrollMap per frame,
// touches between frames) and reads step() for the game over.
// As the flow's command (type 11) it also runs the preparation, the title, the step machine and
// its own music, with the GPU display (DolvekPzlDisplay) as its view.
// Made with std::make_shared: the mole and the tweens hold it weakly.
class ComDolvekPuzzle : public Command {
public:
    static constexpr std::int32_t SCRSIZE_CX = 320;
    static constexpr std::int32_t SCRSIZE_CY = 430;
    static constexpr std::int32_t PANELSIZE_CX = 32;
    static constexpr std::int32_t PANELSIZE_CY = 32;
    static constexpr std::int32_t PANEL_FIRSTSPC_Y = 4;
    static constexpr std::int32_t MAPPAD_LEFT = 4;
    static constexpr std::int32_t MAPPAD_RIGHT = 4;
    static constexpr std::int32_t MAPPAD_TOP = 30;
    static constexpr std::int32_t MAPPAD_BOTTOM = 4;
    static constexpr std::int32_t PANELCOLORS_MAX = 5;
    static constexpr std::int32_t FASTTIME = 1000;

    static constexpr std::int32_t STEP_NONE = -1;
    static constexpr std::int32_t STEP_INIT = 0;
    static constexpr std::int32_t STEP_PREPARETEXTURE = 500;
    static constexpr std::int32_t STEP_START = 1000;
    static constexpr std::int32_t STEP_STARTCAPTION = 1100;
    static constexpr std::int32_t STEP_STARTCAPTION_END = 1200;
    static constexpr std::int32_t STEP_MAIN = 10000;
    static constexpr std::int32_t STEP_BOMB = 11000;
    static constexpr std::int32_t STEP_GAMEOVER = 100000;
    static constexpr std::int32_t STEP_TERMINATE = 200000;

    struct CharacterRow {
        double id;
        std::int32_t color;
        std::int32_t offsety;
        double price;
    };
    static const std::array<CharacterRow, 12> UsableCharacters;

    // The values of a running-game record that passed its test.
    struct SavedGame {
        std::vector<std::string> map;  // 48 rows of 18 one-character cells (ASCII or not)
        double scrollLeft = 0;
        double scrollTop = 0;
        std::int32_t fastTime = 0;
        double scrollSpeed = 0;
        std::int32_t score = 0;
        std::int32_t meter = 0;
        std::int32_t numPickaxe = 0;
        double charaX = 0;
        double charaY = 0;
    };

    static constexpr std::int32_t BGM_NONE = -1;
    static constexpr std::int32_t BGM_GAME = 0;

    // The rules alone, without a command list (tests, tools). tweens: the clock of the drops (the
    // program's main manager in the game).
    explicit ComDolvekPuzzle(std::shared_ptr<DolvekPzlView> view = nullptr,
                             platform::tween::TweenManager* tweens = nullptr);
    // The flow's command: listens to the list's activation events; the display is attached by
    // the registered factory once the command is owned.
    explicit ComDolvekPuzzle(const std::shared_ptr<CommandList>& owner);
    ~ComDolvekPuzzle() override;
    // Registers command type 11 with the command list.
    static void registerCommand();
    // A command made with its GPU display.
    static std::shared_ptr<ComDolvekPuzzle> create(const std::shared_ptr<CommandList>& owner);
    ComDolvekPuzzle(const ComDolvekPuzzle&) = delete;
    ComDolvekPuzzle& operator=(const ComDolvekPuzzle&) = delete;

    void setView(std::shared_ptr<DolvekPzlView> view);
    [[nodiscard]] const std::shared_ptr<DolvekPzlDisplay>& display() const { return _display; }

    // --- the command
    void listupItemUrls(general::KeyArray& urls) override;
    void prepare() override;
    void update() override;
    void initialize() override;
    void scrSizeChanged() override;
    bool checkPlayStatus() override;
    void terminate() override;
    bool beginTitle() override;
    bool updateTitle() override;
    bool endTitle() override;
    bool showTitle() override;
    bool hideTitle(bool all) override;
    void beginShop() override;
    void beginHelp() override;
    // The title's more-games button.
    void onMoreClick();
    // The atlas of the display (the shared list's when there is no display); the shop draws from it.
    [[nodiscard]] std::shared_ptr<platform::scene::TextureAtlas> textureAtlas() const;
    [[nodiscard]] const std::shared_ptr<DolvekPzlShop>& shop() const { return _shop; }
    [[nodiscard]] const std::shared_ptr<DolvekPzlHelp>& help() const { return _help; }
    [[nodiscard]] const std::shared_ptr<DolvekPzlMore>& more() const { return _more; }
    void resetScreenScale() override;
    [[nodiscard]] bool titleRunning() const { return _titleRunning; }
    [[nodiscard]] std::int32_t curBGM() const { return _curBGM; }
    [[nodiscard]] DolvekPzlView& view() const { return *_view; }

    // --- field window
    [[nodiscard]] std::shared_ptr<DolvekPzlPanel> getMap(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] std::int32_t mapCols() const { return _mapCols; }
    [[nodiscard]] std::int32_t mapRows() const { return _mapRows; }
    [[nodiscard]] std::int32_t getMapIndexAt(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] double scrollLeft() const { return _scrollLeft; }
    [[nodiscard]] double scrollTop() const { return _scrollTop; }
    general::IntPoint mapScrollPos;

    std::shared_ptr<DolvekPzlPanel> createPanel(std::int32_t x, std::int32_t y, std::int32_t color);
    void scrapPanel(const std::shared_ptr<DolvekPzlPanel>& panel);
    // Builds a new game, the title's field, or (outside the title) the game saved in playStatus,
    // which is consumed either way.
    void prepareStage(bool forTitle, std::string& playStatus);
    void prepareStage(bool forTitle = false);
    void clearStage();
    // The rewind: tracked tweens stopped, field, pools and the game's display released, step 0.
    void finalize() override;

    // --- taps, groups, breaking
    // A touch that began on the field, at a point in field units.
    void onBaseTouch(double fieldX, double fieldY);
    std::vector<std::shared_ptr<DolvekPzlPanel>> listContinued(std::int32_t x, std::int32_t y);
    void breakPanels(const std::vector<std::shared_ptr<DolvekPzlPanel>>& list);
    // The great caption's reward: a pickaxe while fewer than 5 are held, else 100 points.
    void greatReward();
    [[nodiscard]] std::int32_t checkBottom() const { return _checkBottom; }

    // --- falls
    void fallPanels(std::int32_t first, std::int32_t last);
    void playSmoke(double x, double y);
    [[nodiscard]] std::size_t runningTweens() const { return _tweens.size(); }

    // --- mole and camera
    void scrollMap(std::int32_t t, bool forTitle = false);
    // A touch that began on the mole, at localX units from its centre line.
    void onCharaTouch(double localX);
    void onCharaFell(DolvekPzlChara& chara);
    [[nodiscard]] const std::vector<std::shared_ptr<DolvekPzlChara>>& charas() const { return _charas; }
    [[nodiscard]] std::pair<double, double> bgScrollPos1() const { return _bgScrollPos[0]; }
    [[nodiscard]] std::pair<double, double> bgScrollPos2() const { return _bgScrollPos[1]; }
    void setBgScrollPos1(double px, double py) { setBgScrollPos(0, px, py); }
    void setBgScrollPos2(double px, double py) { setBgScrollPos(1, px, py); }

    [[nodiscard]] std::int32_t step() const { return Command::step; }
    void setStep(std::int32_t s) { Command::step = s; }
    [[nodiscard]] std::int32_t score() const { return _score; }
    void setScore(std::int32_t v);
    [[nodiscard]] std::int32_t numPickaxe() const { return _numPickaxe; }
    void setNumPickaxe(std::int32_t v);
    [[nodiscard]] std::int32_t meter() const { return _meter; }
    [[nodiscard]] double scrollSpeed() const { return _scrollSpeed; }
    [[nodiscard]] std::int32_t fastTime() const { return _fastTime; }
    [[nodiscard]] std::shared_ptr<DolvekPzlPanel> selectPanel() const { return _selectPanel; }

    // --- bomb mode (nothing in this game makes a bomb button)
    static constexpr std::int32_t BOMB_SLOTS = 5;
    // False when all five slots hold a button.
    bool addBombButton(bool effect = false);
    void removeBombButton(std::int32_t slot);
    // A touch that began (or ended) on the button of a slot.
    void onBombTouch(std::int32_t slot, bool began);
    void useBomb();
    [[nodiscard]] bool hasBombButton(std::int32_t slot) const;
    [[nodiscard]] std::int32_t downBomb() const { return _downBomb; }
    void setSelectPanel(const std::shared_ptr<DolvekPzlPanel>& panel);

    // --- running-game record
    [[nodiscard]] std::string playStatus() const override;
    [[nodiscard]] static bool checkPlayStatus(std::string_view record);
    // The values of a record that passes the test and whose values a game can run from.
    [[nodiscard]] static std::optional<SavedGame> readPlayStatus(std::string_view record);
    [[nodiscard]] bool resumedGame() const { return _resumedGame; }
    // The game has ended or was left: the save it was resumed from leaves the store, so that it
    // cannot be resumed (and paid) again.
    void onGameEnded();

    // --- score record and characters
    void loadScoreFile();
    // The game's music as its file gives it; throws naming the file when it is missing or damaged.
    static std::shared_ptr<platform::audio::Mp3Sound> readMusic();
    void saveScoreFile() const;
    [[nodiscard]] std::string scoreRecordText() const;
    void updateBestScore();
    static std::int32_t indexOfChara(double id, std::int32_t color);
    static void listupItemUrls(general::KeyArray& itemUrls, const std::string& serverURL);

    double charaItemId = 20287;
    std::int32_t charaItemColor = 0;
    // The display layer's test of character items for the mole.
    DolvekPzlChara::ItemResolver itemResolver;

    [[nodiscard]] std::int32_t bestScore() const { return _bestScore; }
    [[nodiscard]] std::int32_t bestDepth() const { return _bestDepth; }
    [[nodiscard]] double coins() const { return _coins; }
    void setCoins(double c) { _coins = c; }
    [[nodiscard]] double curCoins() const { return _curCoins; }
    [[nodiscard]] bool newBestScore() const { return _newBestScore; }
    [[nodiscard]] bool newBestDepth() const { return _newBestDepth; }
    std::vector<std::int32_t> unlockCharacters;

private:
    struct FallEntry {
        std::shared_ptr<DolvekPzlPanel> panel;
        double target;
        bool smoke;
        std::uint32_t placement;
    };
    // One drop's panels and its kept tween, which plays again for a later drop once completed.
    struct Fall {
        std::vector<FallEntry> entries;
        std::shared_ptr<platform::tween::Tween> tween;
    };

    std::shared_ptr<DolvekPzlPanel>& slot(std::int32_t x, std::int32_t y);
    [[nodiscard]] std::weak_ptr<ComDolvekPuzzle> weakSelf();
    void startGame();
    void gameOver();
    void prepareBGM(std::int32_t n);
    void playBGM(std::int32_t n);
    void stopBGM(std::int32_t n);
    void onAppActive();
    void onAppDeactive();
    void onBlackLevelChanged(platform::core::Event& event) override;
    void updateOrigin();
    void fillNewGame();
    void fillSaved(const SavedGame& saved);
    // The steps of prepareStage: the field (saved or new) and its place, the panel pools filled
    // once, what play needs made ahead, the game's values, the mole made once and placed.
    void prepareField(const std::optional<SavedGame>& saved);
    void fillPanelPools();
    void makePlayAhead();
    void preparePlayValues(const std::optional<SavedGame>& saved);
    void makeMole(bool forTitle);
    void placeMoles(const std::optional<SavedGame>& saved);
    void shiftMap(const general::IntPoint& old);
    std::int32_t newPanelColor() const;
    void listContinuedSub(std::int32_t x, std::int32_t y, std::vector<std::shared_ptr<DolvekPzlPanel>>& list);
    void fillContinued(std::int32_t x, std::int32_t y, std::vector<std::shared_ptr<DolvekPzlPanel>>& list);
    // Breaks one panel through the kept one-entry list.
    void breakPanel(const std::shared_ptr<DolvekPzlPanel>& panel);
    // A drop whose tween is free to play again, or a new one.
    std::shared_ptr<Fall> idleFall();
    // A drop added to the kept ones, its list's room made for a whole board.
    std::shared_ptr<Fall> newFall();
    // The drop's tween, kept, not yet played.
    std::shared_ptr<platform::tween::Tween> makeFallTween(const std::shared_ptr<Fall>& fall);
    void onTweenCompleted(const std::shared_ptr<platform::tween::Tween>& tween);
    void landPanels(const std::vector<FallEntry>& entries);
    [[nodiscard]] bool stillDropping(const FallEntry& e) const;
    void setBgScrollPos(std::size_t layer, double px, double py);
    void sound(DolvekPzlView::Sound s);
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> viewOffset() const;

    std::shared_ptr<DolvekPzlView> _view;
    DolvekPzlView::Reward _greatReward;  // made at the first great caption, then shared by all
    std::shared_ptr<DolvekPzlDisplay> _display;
    std::shared_ptr<DolvekPzlShop> _shop;
    std::shared_ptr<DolvekPzlHelp> _help;
    std::shared_ptr<DolvekPzlMore> _more;
    bool _titleRunning = false;
    bool _fadePending = false;
    bool _reported = false;
    bool _effectLowEntries = false;
    platform::core::ListenerToken _effectLowToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _activeToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _deactiveToken = platform::core::NO_LISTENER;
    std::array<std::shared_ptr<platform::audio::Mp3Sound>, 2> _BGMs;
    std::array<std::shared_ptr<platform::audio::SoundChannel>, 2> _BGMchannels;
    std::int32_t _curBGM = BGM_NONE;
    std::int32_t _BGMsave = BGM_NONE;
    platform::tween::TweenManager* _tweenManager;

    std::int32_t _mapCols;
    std::int32_t _mapRows;
    std::int32_t _numPanelColors = 4;
    std::vector<std::shared_ptr<DolvekPzlPanel>> _map;
    std::array<general::FifoPool<std::shared_ptr<DolvekPzlPanel>>, 4> _panelCache;
    general::IntPoint _mapStartPos;

    double _scrollLeft = 0;
    double _scrollTop = 0;
    double _scrollSpeed = 0.003;
    double _scrollSpeedY = 0.01;
    std::int32_t _fastTime = 0;
    std::int32_t _meter = 0;
    std::array<std::pair<double, double>, 2> _bgScrollPos{};
    std::int32_t _score = 0;
    std::int32_t _numPickaxe = 0;
    std::int32_t _checkBottom = 0;
    std::int32_t _nextStep = STEP_NONE;
    std::shared_ptr<DolvekPzlPanel> _selectPanel;
    std::vector<std::shared_ptr<DolvekPzlChara>> _charas;
    std::vector<std::shared_ptr<platform::tween::Tween>> _tweens;
    // Kept between taps for their buffers.
    static constexpr std::size_t FALLS_MADE_AHEAD = 4;  // as many drops as dense play has at once
    std::vector<std::shared_ptr<Fall>> _falls;
    std::vector<bool> _fallSmoke;
    std::vector<std::shared_ptr<DolvekPzlPanel>> _group;
    std::vector<std::shared_ptr<DolvekPzlPanel>> _single;
    std::vector<std::pair<double, double>> _hitPoints;

    std::array<bool, BOMB_SLOTS> _bombSlots{};
    std::int32_t _downBomb = -1;

    bool _resumedGame = false;
    // The ended game's save, which could not be removed, is still stored.
    mutable bool _saveLeft = false;
    bool _scoreFolded = false;

    std::int32_t _bestScore = 0;
    std::int32_t _bestDepth = 0;
    double _coins = 0;
    double _curCoins = 0;
    bool _newBestScore = false;
    bool _newBestDepth = false;
};

}  // namespace tambrisk::game::puzzle
