/*
 * Lets tests drive the digging rules with a recorder standing in for the display. A test fills a
 * Saved record or asks for a new game, the fixture passes it to ComDolvekPuzzle and sets
 * STEP_MAIN, and taps then work the rules while RecordingView keeps their requests in plain
 * members for the test to read. The game gets the view and the tween manager at construction, and
 * the random seed is fixed before that so that runs repeat. Set-up effects are cleared before a
 * test begins to look.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/Settings.h"
#include "platform/codec/Numbers.h"
#include "platform/core/Random.h"
#include "platform/store/EncryptedStore.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"

namespace tambrisk::game::puzzle::test {

using Sound = DolvekPzlView::Sound;

// Records what the rules ask the display to show and play.
class RecordingView : public DolvekPzlView {
public:
    // Counts calls in shown but collects distinct addresses in panels, so a panel shown twice
    // raises the count and leaves the set's size alone. The raw pointers keep no panel alive, so
    // use them for identity and don't dereference them.
    void panelShown(const std::shared_ptr<DolvekPzlPanel>& panel) override {
        ++shown;
        panels.insert(panel.get());
    }
    void panelHidden(const std::shared_ptr<DolvekPzlPanel>&) override { ++hidden; }
    void fieldMoved(std::int32_t x, std::int32_t y) override { field = {x, y}; }
    void backgroundMoved(std::int32_t layer, double px, double py) override { backgrounds.push_back({layer, px, py}); }
    void hitMarks(const std::vector<std::pair<double, double>>& points) override { hits.push_back(points); }
    // An absent reward is stored as an empty function, which keeps rewards in step with greats
    // index for index. Test an entry before calling it, because calling an empty std::function
    // throws.
    void greatCaption(double x, double y, Reward reward) override {
        greats.emplace_back(x, y);
        rewards.push_back(reward ? *reward : std::function<void()>());
    }
    void smoke(double x, double y) override { smokes.emplace_back(x, y); }
    void playSound(Sound s) override { sounds.push_back(s); }
    void scoreChanged(std::int32_t v) override { scores.push_back(v); }
    void pickaxeChanged(std::int32_t v) override { pickaxes.push_back(v); }
    void meterChanged(std::int32_t v) override { meters.push_back(v); }
    void blackLevelTo(double level, double seconds) override { blackLevels.emplace_back(level, seconds); }
    void pauseForResume() override { ++pauses; }
    [[nodiscard]] bool effectLow() const override { return low; }
    [[nodiscard]] bool soundOn() const override { return se; }

    // Forgets the effect lists only. Counts, panels and the score, pickaxe and meter histories run
    // on, so whatever was reported during set-up is still in them.
    void clearEffects() {
        hits.clear();
        greats.clear();
        rewards.clear();
        smokes.clear();
        sounds.clear();
    }

    int shown = 0;
    int hidden = 0;
    std::set<const DolvekPzlPanel*> panels;  // every one ever shown: the panels made
    int pauses = 0;
    std::pair<std::int32_t, std::int32_t> field{};
    struct Bg {
        std::int32_t layer;
        double px, py;
    };
    std::vector<Bg> backgrounds;
    std::vector<std::vector<std::pair<double, double>>> hits;
    std::vector<std::pair<double, double>> greats;
    std::vector<std::function<void()>> rewards;
    std::vector<std::pair<double, double>> smokes;
    std::vector<Sound> sounds;
    std::vector<std::int32_t> scores, pickaxes, meters;
    std::vector<std::pair<double, double>> blackLevels;
    bool low = false;
    bool se = true;
};

// The values of a running-game record a test builds; the map is 48 rows of 18 cells.
struct Saved {
    std::vector<std::string> map = std::vector<std::string>(48, std::string(18, '.'));
    std::string version = "1.00";
    std::string scrollLeft = "128";
    std::string scrollTop = "960";
    std::string fastTime = "0";
    std::string scrollSpeed = "0.003";
    std::string score = "0";
    std::string meter = "0";
    std::string numPickaxe = "0";
    // In cells of 32, as tap() uses, 144 is the middle of column 4 (4 x 32 + 16), and 1088 is row
    // 34, four rows below the scrollTop of 960.
    std::string charaX = "144";
    std::string charaY = "1088";
    bool withVersion = true;

    // Puts a cell at window row r (0 = the window's top row) and column c.
    Saved& cell(int c, int r, char v) {
        // The indexing is unchecked: r has to be 0 to 47 and c 0 to 17.
        map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = v;
        return *this;
    }
    // Overwrites whole rows from r to the bottom, so call it before cell() or the cells set there
    // are lost. An r of 48 or more changes nothing.
    Saved& solidFrom(int r, char v = '1') {
        for (int y = r; y < 48; ++y) map[static_cast<std::size_t>(y)] = std::string(18, v);
        return *this;
    }

    // Joins the rows with commas between them, giving 48 x 18 + 47 = 911 characters for a full
    // map. Values go in unescaped, and withVersion = false drops the whole version element instead
    // of leaving it empty.
    [[nodiscard]] std::string text() const {
        std::string m;
        for (std::size_t i = 0; i < map.size(); ++i) m += (i ? "," : "") + map[i];
        auto e = [](const std::string& n, const std::string& v) { return "<" + n + ">" + v + "</" + n + ">"; };
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>" + e("date", "Sat Dec 26 08:00:00 GMT+0000 2026") +
               (withVersion ? e("version", version) : "") + e("map", m) + e("scrollLeft", scrollLeft) +
               e("scrollTop", scrollTop) + e("fastTime", fastTime) + e("scrollSpeed", scrollSpeed) + e("score", score) +
               e("meter", meter) + e("numPickaxe", numPickaxe) + e("chara_x", charaX) + e("chara_y", charaY) +
               "</data>";
    }
};

class PuzzleTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::core::Random::seed(1234);
        view = std::make_shared<RecordingView>();
        game = std::make_shared<ComDolvekPuzzle>(view, &tweens);
    }
    void TearDown() override {
        game->finalize();
        platform::core::Random::unseed();
    }

    // Builds the game of a record and lets it run.
    void resume(const Saved& s) {
        // A failed ASSERT leaves only this helper, so the calling test goes on; the record text is
        // printed to show which record was refused.
        std::string status = s.text();
        ASSERT_TRUE(ComDolvekPuzzle::checkPlayStatus(status)) << status;
        game->prepareStage(false, status);
        ASSERT_TRUE(game->resumedGame());
        game->setStep(ComDolvekPuzzle::STEP_MAIN);
        view->clearEffects();
    }
    void newGame() {
        game->prepareStage();
        game->setStep(ComDolvekPuzzle::STEP_MAIN);
        view->clearEffects();
    }
    // A tap on the middle of a cell.
    void tap(int x, int y) { game->onBaseTouch(x * 32 + 16, y * 32 + 16); }
    // Dereferences the first character, so a stage must have been prepared and the list must not
    // be empty.
    [[nodiscard]] DolvekPzlChara& mole() const { return *game->charas().front(); }

    // Declared before game and so destroyed after it; the game is handed only its address.
    platform::tween::TweenManager tweens;
    std::shared_ptr<RecordingView> view;
    std::shared_ptr<ComDolvekPuzzle> game;
};

}  // namespace tambrisk::game::puzzle::test
