/*
 * Checks what the puzzle writes down and reads back: the text of a running game, and the score
 * record with best values, coins, character and unlocks. The running game travels as plain text
 * from playStatus() to prepareStage(), so those tests need no store. Score tests put bytes into an
 * encrypted store, let loadScoreFile() read them and compare what saveScoreFile() or
 * updateBestScore() leaves there. A group in between ties the two together: a resumed game's save
 * must be gone before its coins count. The last tests cover the character table and a seeded game
 * that must end in a fixed board.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <clocale>
#include <locale>

#include "ExpectedErrors.h"
#include "PuzzleFixture.h"
#include "platform/codec/Xml.h"
#include "platform/core/WallClock.h"
#include "tambrisk/general/CRC32.h"
#include "tambrisk/general/KeyArray.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::game::puzzle::test {
namespace {

using P = ComDolvekPuzzle;
using platform::codec::Xml;
using platform::store::EncryptedStore;
using tambrisk::general::Module;

// A game over a store of its own in a fresh folder, with a known salt.
class RecordTest : public PuzzleTest {
protected:
    // The folder name joins process id and test name, so test processes running side by side do
    // not share a database. It is emptied first because an earlier run may have been cut short,
    // and because one test calls SetUp several times.
    void SetUp() override {
        PuzzleTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("dolvek-dig-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        store = std::make_shared<EncryptedStore>(dir);
        EncryptedStore::install(store);
        auto& settings = platform::system::Settings::current();
        savedSalt = settings.get("check_salt");
        settings.set("check_salt", "QwErTyUiOpAsDfGhJkLzXcVbN");
    }
    void TearDown() override {
        platform::system::Settings::current().set("check_salt", savedSalt);
        // The installed reference and the fixture's own are both let go before the folder with the
        // database is deleted.
        EncryptedStore::install(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
        PuzzleTest::TearDown();
    }
    // Writes the bytes straight into the store, past the game's own writer, so that tests can
    // plant records the game would not produce.
    void putScore(const std::string& text) { store->setItem("score", EncryptedStore::Bytes(text.begin(), text.end())); }
    std::string storedScore() {
        auto b = store->getItem("score");
        return b ? std::string(b->begin(), b->end()) : "";
    }
    // Builds one element of the score record, with a code hashed from its text. Passing a code of
    // one's own gives an element whose code does not fit its value, as a tampered record would
    // have.
    static std::string el(const std::string& name, const std::string& text, const std::string& code = "") {
        return "<" + name + " code=\"" + (code.empty() ? Module::createHashFromString(text) : code) + "\">" + text +
               "</" + name + ">";
    }

    std::filesystem::path dir;
    std::shared_ptr<EncryptedStore> store;
    std::string savedSalt;
};

// ------------------------------------------------------------------ running-game record

TEST_F(PuzzleTest, PlayStatusRoundTripsAtAnOddWindowOrigin) {
    // The record starts with the date, so the clock stands still to make that text predictable.
    platform::core::ScopedManualWallClock clock(1.7e12);
    Saved s;
    // The window's origin is the view's cell less 4 columns and 30 rows: 741.25 / 32 gives column
    // 23, hence 19, and 2663.5 / 32 gives row 83, hence 53. Panels sit in ring slots by column
    // modulo 18 and row modulo 48, so cell (19, 53) lies in slot column 1, row 5. A writer that
    // went by slots instead of map cells would produce a shifted map here.
    s.scrollLeft = "741.25";  // origin column 19, no multiple of 18
    s.scrollTop = "2663.5";   // origin row 53, no multiple of 48
    s.charaX = "912";
    s.charaY = "2784";
    s.fastTime = "350";
    s.scrollSpeed = "0.00312";
    s.score = "4567";
    s.meter = "53";
    s.numPickaxe = "4";
    // The pattern mixes holes with all four colours and differs from row to row, so a shift by one
    // row or column shows up.
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 18; ++c) s.cell(c, r, (r * 5 + c) % 7 == 0 ? '.' : static_cast<char>('0' + (r + c) % 4));
    resume(s);
    EXPECT_EQ(view->pauses, 1);
    const std::string out = game->playStatus();
    // playStatus() returns a bare run of elements without a root, so a data element is put around
    // it before parsing.
    const auto root = Xml::parse("<data>" + out + "</data>").root();
    std::vector<std::string> names;
    for (const auto& e : root.children()) names.push_back(e.name());
    EXPECT_EQ(names, (std::vector<std::string>{"date", "version", "map", "scrollLeft", "scrollTop", "fastTime",
                                               "scrollSpeed", "score", "meter", "numPickaxe", "chara_x", "chara_y"}));
    EXPECT_EQ(root.childText("date"), platform::core::WallClock::current().dateText(1.7e12));
    EXPECT_EQ(root.childText("version"), "1.00");
    std::string map;
    // The map is one text: 48 rows of 18 characters, joined by commas with none at the end.
    for (std::size_t i = 0; i < s.map.size(); ++i) map += (i ? "," : "") + s.map[i];
    EXPECT_EQ(root.childText("map"), map);
    EXPECT_EQ(root.childText("scrollLeft"), "741.25");
    EXPECT_EQ(root.childText("scrollTop"), "2663.5");
    EXPECT_EQ(root.childText("fastTime"), "350");
    EXPECT_EQ(root.childText("scrollSpeed"), "0.00312");
    EXPECT_EQ(root.childText("score"), "4567");
    EXPECT_EQ(root.childText("meter"), "53");
    EXPECT_EQ(root.childText("numPickaxe"), "4");
    EXPECT_EQ(root.childText("chara_x"), "912");
    EXPECT_EQ(root.childText("chara_y"), "2784");

    // Read back into a second game, the window and the values are the same.
    auto second = std::make_shared<ComDolvekPuzzle>(nullptr, &tweens);
    std::string status = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>" + out + "</data>";
    // The status is passed by reference and emptied once read, which keeps one save from being
    // used for two games.
    second->prepareStage(false, status);
    EXPECT_TRUE(status.empty());
    ASSERT_TRUE(second->resumedGame());
    for (int y = 53; y < 53 + 48; ++y)
        for (int x = 19; x < 19 + 18; ++x) {
            auto a = game->getMap(x, y);
            auto b = second->getMap(x, y);
            // Both cells must agree on being empty before the colours are compared, as an empty
            // cell has no panel to ask.
            ASSERT_EQ(a == nullptr, b == nullptr) << x << "," << y;
            if (a) {
                EXPECT_EQ(a->panelColor(), b->panelColor());
            }
        }
    EXPECT_EQ(second->fastTime(), 350);
    EXPECT_EQ(second->score(), 4567);
    EXPECT_EQ(second->meter(), 53);
    EXPECT_EQ(second->numPickaxe(), 4);
    EXPECT_DOUBLE_EQ(second->scrollSpeed(), 0.00312);
    // Walking speed has no element in the record, so the resumed game has to set it by itself.
    EXPECT_DOUBLE_EQ(second->charas().front()->walkSpeed, 0.02);
    second->finalize();
}

TEST_F(PuzzleTest, FallingPanelIsSavedInItsTargetCell) {
    Saved s;
    s.solidFrom(46, '2');
    s.cell(6, 37, '3').cell(6, 38, '0').cell(6, 39, '0').cell(6, 40, '0');
    resume(s);
    // The tap breaks the three panels of colour 0 in rows 38 to 40. The panel of colour 3 moves in
    // the map from row 37 to row 40 at once, while its picture is still on the way.
    tap(6, 39);
    ASSERT_TRUE(game->getMap(6, 40)->falling);
    const auto root = Xml::parse("<data>" + game->playStatus() + "</data>").root();
    const std::string map = root.childText("map");
    // Each row takes 19 characters with its comma, so column 6 of row 40 is at 40 * 19 + 6 = 766.
    // The old cell in row 37, at 709, must already be written as a hole.
    EXPECT_EQ(map.substr(40 * 19 + 6, 1), "3");
    EXPECT_EQ(map.substr(37 * 19 + 6, 1), ".");
}

// Without a stage there is nothing to resume, so the text is empty both before the first game and
// after finalize().
TEST_F(PuzzleTest, PlayStatusBeforeAStageIsEmpty) {
    EXPECT_EQ(game->playStatus(), "");
    newGame();
    game->finalize();
    EXPECT_EQ(game->playStatus(), "");
}

TEST_F(PuzzleTest, CheckPlayStatusTable) {
    struct Case {
        const char* what;
        // Each case starts from a record that passes and changes one thing, so a refusal can only
        // come from that change.
        std::function<void(Saved&)> change;
        bool ok;
    };
    // Versions 1, 1.0 and none at all pass, 0.9 and 2 do not. The map needs at least 48 rows of at
    // least 18 characters: surplus is accepted, but a short row is refused even as the 49th.
    // Limits on values are inclusive, so a dash of 1000 passes and 1001 fails.
    const std::vector<Case> cases = {
        {"as written", [](Saved&) {}, true},
        {"version 1", [](Saved& s) { s.version = "1"; }, true},
        {"version 1.0", [](Saved& s) { s.version = "1.0"; }, true},
        {"version 0.9", [](Saved& s) { s.version = "0.9"; }, false},
        {"version 2", [](Saved& s) { s.version = "2"; }, false},
        {"no version", [](Saved& s) { s.withVersion = false; }, true},
        {"49 rows", [](Saved& s) { s.map.push_back(std::string(18, '1')); }, true},
        {"47 rows", [](Saved& s) { s.map.pop_back(); }, false},
        {"a row of 17", [](Saved& s) { s.map[20] = std::string(17, '.'); }, false},
        {"a 49th row of 17", [](Saved& s) { s.map.push_back(std::string(17, '1')); }, false},
        {"a row of 19", [](Saved& s) { s.map[20] = std::string(19, '.'); }, true},
        {"multi-byte characters", [](Saved& s) { s.map[20] = "ああああああああああああああああああ"; }, true},
        // The record carries no check codes: values no game can reach are refused.
        {"NaN scroll", [](Saved& s) { s.scrollLeft = "NaN"; }, false},
        {"missing scroll", [](Saved& s) { s.scrollLeft = ""; }, false},
        {"huge scroll", [](Saved& s) { s.scrollLeft = "1e300"; }, false},
        {"scroll left of the start", [](Saved& s) { s.scrollLeft = "100"; }, false},
        {"scroll above the start", [](Saved& s) { s.scrollTop = "-5"; }, false},
        {"infinite speed", [](Saved& s) { s.scrollSpeed = "Infinity"; }, false},
        {"zero speed", [](Saved& s) { s.scrollSpeed = "0"; }, false},
        {"negative score", [](Saved& s) { s.score = "-5"; }, false},
        {"score past 32 bits", [](Saved& s) { s.score = "99999999999"; }, false},
        {"negative depth", [](Saved& s) { s.meter = "-1"; }, false},
        {"six pickaxes", [](Saved& s) { s.numPickaxe = "6"; }, false},
        {"dash too long", [](Saved& s) { s.fastTime = "1e9"; }, false},
        {"dash of its whole length", [](Saved& s) { s.fastTime = "1000"; }, true},
        {"dash a unit too long", [](Saved& s) { s.fastTime = "1001"; }, false},
        {"mole outside the window", [](Saved& s) { s.charaX = "5000"; }, false},
        {"mole above the ground", [](Saved& s) { s.charaY = "1000"; }, false},
        {"mole NaN", [](Saved& s) { s.charaY = "x"; }, false},
    };
    for (const auto& c : cases) {
        Saved s;
        c.change(s);
        EXPECT_EQ(ComDolvekPuzzle::checkPlayStatus(s.text()), c.ok) << c.what;
    }
    // Text that is cut off, empty or no XML at all must give a plain false, not an exception.
    EXPECT_FALSE(ComDolvekPuzzle::checkPlayStatus("<data><version>1"));
    EXPECT_FALSE(ComDolvekPuzzle::checkPlayStatus(""));
    EXPECT_FALSE(ComDolvekPuzzle::checkPlayStatus("none"));
}

TEST_F(PuzzleTest, ResumeReadsColoursAndPutsTheMoleOnItsCell) {
    Saved s;
    s.solidFrom(34, '1');
    // Odd characters still have to give a colour from 0 to 3: the 7 becomes 3 and the letter
    // becomes 0, while a dot stays a hole.
    s.cell(5, 40, '7').cell(6, 40, 'z').cell(7, 40, '.');
    // The mole is put on the middle of its cell's floor line: 150.7 / 32 gives column 4, so x is 4
    // * 32 + 16 = 144, and 1100 / 32 gives row 34, so y is 1088. The dash time loses its fraction.
    s.charaX = "150.7";
    s.charaY = "1100";
    s.fastTime = "500.9";
    resume(s);
    EXPECT_EQ(game->getMap(5, 40)->panelColor(), 3);
    EXPECT_EQ(game->getMap(6, 40)->panelColor(), 0);
    EXPECT_EQ(game->getMap(7, 40), nullptr);
    EXPECT_DOUBLE_EQ(mole().x, 144);
    EXPECT_DOUBLE_EQ(mole().y, 34 * 32);
    EXPECT_EQ(game->fastTime(), 500);
    EXPECT_EQ(mole().fastTime, 0);  // the view dashes on, the mole walks at its normal speed
}

TEST_F(PuzzleTest, PlayStatusIsConsumedAndABadOneStartsANewGame) {
    Saved s;
    s.scrollLeft = "NaN";
    std::string status = s.text();
    game->prepareStage(false, status);
    // A refused status is emptied as well, so it is not tried again at the next start.
    EXPECT_TRUE(status.empty());
    EXPECT_FALSE(game->resumedGame());
    EXPECT_DOUBLE_EQ(game->scrollLeft(), 128);
    EXPECT_NE(game->getMap(4, 34), nullptr);
    EXPECT_EQ(view->pauses, 0);
    // The title never reads a save.
    game->finalize();
    status = Saved().text();
    // With the first argument true the text stays untouched, although this one is valid and could
    // be resumed.
    game->prepareStage(true, status);
    EXPECT_FALSE(status.empty());
    EXPECT_FALSE(game->resumedGame());
}

// Number rules with a decimal comma and dots between groups of three digits. A stream that
// followed them would write 140.5 as 140,5 and 12345 as 12.345.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

TEST_F(PuzzleTest, NumbersAreWrittenAndReadInTheCLocale) {
    // The C library's locale when the machine has one with a decimal comma, and always the C++
    // global locale.
    const bool cLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // The locale object takes over the new facet and deletes it later. A locale mixed this way has
    // no name, so it cannot be relied on to switch the C library too; that is why setlocale is
    // called separately.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    Saved s;
    s.scrollLeft = "140.5";
    s.scrollSpeed = "0.0035";
    s.score = "12345";
    resume(s);
    const std::string out = game->playStatus();
    const bool check = ComDolvekPuzzle::checkPlayStatus("<data>" + out + "</data>");
    // All results are taken under the foreign locale, which is then undone before the checks, so
    // that messages and later tests use the usual one.
    std::locale::global(previous);
    if (cLocale) std::setlocale(LC_ALL, "C");
    EXPECT_NE(out.find("<scrollLeft>140.5</scrollLeft>"), std::string::npos) << out;
    EXPECT_NE(out.find("<scrollSpeed>0.0035</scrollSpeed>"), std::string::npos);
    EXPECT_NE(out.find("<score>12345</score>"), std::string::npos);
    EXPECT_DOUBLE_EQ(game->scrollLeft(), 140.5);
    EXPECT_TRUE(check);
}

TEST_F(RecordTest, EndedResumedGameCannotBeResumedAgain) {
    // The content does not matter, only whether the entry is still there: the game itself is
    // resumed from the text of s.
    store->setItem("save", {'x'});
    Saved s;
    s.solidFrom(34, '1');
    s.meter = "1";
    s.score = "500";
    resume(s);
    while (game->step() == P::STEP_MAIN) game->scrollMap(1000);  // the mole stands still: left behind
    // The save goes as soon as the game is lost, before updateBestScore() pays any coins.
    EXPECT_FALSE(store->getItem("save").has_value());
    // 500 points give 5 coins, one for every full hundred. The second call must add nothing.
    game->updateBestScore();
    game->updateBestScore();
    EXPECT_DOUBLE_EQ(game->coins(), 5);  // one game pays its coins once
}

// A nearly full disk: the ended game's save cannot be removed. Its coins are then stored only
// together with the removal, never while the save can still be resumed and paid again.
TEST_F(RecordTest, CoinsOfAResumedGameAreStoredOnlyWithTheRemovalOfItsSave) {
    sqlite3* db = nullptr;
    // A second connection to the same database file lets the test change the rules beneath the
    // open store.
    ASSERT_EQ(sqlite3_open((dir / EncryptedStore::DATABASE_FILE).c_str(), &db), SQLITE_OK);
    auto sql = [db](const char* text) { return sqlite3_exec(db, text, nullptr, nullptr, nullptr); };
    // The trigger refuses only the deletion of the save entry. Other writes still work, as the
    // score record put in below shows, so a missing coin entry means that the game held it back.
    ASSERT_EQ(sql("CREATE TRIGGER disk_full BEFORE DELETE ON kv WHEN old.k = 'save' "
                  "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"),
              SQLITE_OK);
    store->setItem("save", {'x'});
    putScore("<data></data>");
    Saved s;
    s.solidFrom(34, '1');
    s.meter = "1";
    s.score = "500";
    resume(s);
    // The removal is tried twice, once when the game is lost in the loop and once with
    // updateBestScore(). Both attempts fail, which is also the number of failed writes checked
    // below.
    dolvek::test::expectCaughtErrors(2, "cannot remove the record \"save\"");
    testing::internal::CaptureStderr();
    while (game->step() == P::STEP_MAIN) game->scrollMap(1000);
    game->updateBestScore();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot remove the record \"save\""), std::string::npos) << said;
    EXPECT_TRUE(store->getItem("save").has_value());
    // The record must still be the exact text put in before the game, with no coins, best score or
    // depth added.
    EXPECT_EQ(storedScore(), "<data></data>") << "coins stored while the save stays";
    EXPECT_EQ(store->failedWrites(), 2u);

    // With room again, the next score record takes the save with it.
    ASSERT_EQ(sql("DROP TRIGGER disk_full"), SQLITE_OK);
    sqlite3_close(db);
    // The coins were kept in memory meanwhile. This save removes the entry and stores the 5 coins
    // earned by 500 points.
    game->saveScoreFile();
    EXPECT_FALSE(store->getItem("save").has_value());
    EXPECT_NE(storedScore().find(el("coin", "5")), std::string::npos) << storedScore();
}

// Leaving by terminate() uses up the save just as losing does; otherwise the same game could be
// taken up again.
TEST_F(RecordTest, ResumedGameLeftByThePauseMenuCannotBeResumedAgain) {
    store->setItem("save", {'x'});
    Saved s;
    s.solidFrom(34, '1');
    resume(s);
    game->terminate();
    EXPECT_FALSE(store->getItem("save").has_value());
}

// A game that did not come from a save has no claim on the stored one, which may belong to another
// game still to be resumed.
TEST_F(RecordTest, NewGameLeavesTheStoredSaveAlone) {
    store->setItem("save", {'x'});
    newGame();
    while (game->step() == P::STEP_MAIN) game->scrollMap(1000);
    EXPECT_TRUE(store->getItem("save").has_value());
}

// ------------------------------------------------------------------ score record

TEST_F(RecordTest, FreshInstallation) {
    game->loadScoreFile();
    EXPECT_EQ(game->bestScore(), 0);
    EXPECT_EQ(game->bestDepth(), 0);
    EXPECT_DOUBLE_EQ(game->coins(), 0);
    EXPECT_TRUE(game->unlockCharacters.empty());
    // Without a record the character is the one in row 0 of the table, item 20287 in colour 0.
    EXPECT_DOUBLE_EQ(game->charaItemId, 20287);
    EXPECT_EQ(game->charaItemColor, 0);
}

TEST_F(RecordTest, ScoreRecordBytesAndRoundTrip) {
    putScore("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>" + el("score", "300") + el("depth", "12") +
             el("coin", "7000.75") + el("character", "5") + el("unlock", "5") + el("unlock", "2") + el("unlock", "5") +
             "</data>");
    game->loadScoreFile();
    EXPECT_EQ(game->bestScore(), 300);
    EXPECT_EQ(game->bestDepth(), 12);
    EXPECT_DOUBLE_EQ(game->coins(), 7000.75);  // written back whole
    EXPECT_DOUBLE_EQ(game->charaItemId, 16716);
    // Unlocks keep their order and their duplicates, both when read and when written back.
    EXPECT_EQ(game->unlockCharacters, (std::vector<std::int32_t>{5, 2, 5}));
    game->saveScoreFile();
    // The whole text is compared, so the order of the elements is fixed too. Coins lose their
    // fraction on writing: 7000.75 becomes 7000, with a code that fits the new text.
    EXPECT_EQ(storedScore(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>" + el("score", "300") +
                                 el("depth", "12") + el("coin", "7000") + el("character", "5") + el("unlock", "5") +
                                 el("unlock", "2") + el("unlock", "5") + "</data>");
}

TEST_F(RecordTest, ScoreRecordLoadTable) {
    struct Case {
        const char* what;
        std::string body;
        std::int32_t score, depth;
        double coins;
        int row;  // the character row afterwards; a missing or tampered one selects row 0
        std::vector<std::int32_t> unlock;
    };
    const std::string good = el("score", "300") + el("depth", "12");
    // An element whose code does not fit is dropped alone, and its neighbours still count: the
    // tampered coin gives 0 coins but leaves 300 and 12. A character with a good code but a row
    // outside the table, -1 or 12, leaves the current choice as it was. Unlocks of 0 and below are
    // skipped.
    const std::vector<Case> cases = {
        {"tampered coin", good + el("coin", "99999", "0123456789abcdef0123456789abcdef"), 300, 12, 0, 0, {}},
        {"upper-case code",
         el("score", "300", Module::createHashFromString("300").substr(0, 31) + "A"),
         0,
         0,
         0,
         0,
         {}},
        {"code without value", "<score code=\"abc\"></score>", 0, 0, 0, 0, {}},
        {"character -1", good + el("character", "-1"), 300, 12, 0, 6, {}},
        {"character 12", good + el("character", "12"), 300, 12, 0, 6, {}},
        {"tampered character", good + el("character", "3", "00000000000000000000000000000000"), 300, 12, 0, 0, {}},
        {"character 2", el("character", "2"), 0, 0, 0, 2, {}},
        {"unlocks 0 and below", el("unlock", "0") + el("unlock", "-3") + el("unlock", "4"), 0, 0, 0, 0, {4}},
        {"missing elements", "", 0, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SetUp();
        // Starting from row 6 tells the two outcomes apart: 6 afterwards means the choice was left
        // alone, 0 means it was reset.
        game->charaItemId = ComDolvekPuzzle::UsableCharacters[6].id;  // start-up character row 6
        putScore("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>" + c.body + "</data>");
        game->loadScoreFile();
        EXPECT_EQ(game->bestScore(), c.score) << c.what;
        EXPECT_EQ(game->bestDepth(), c.depth) << c.what;
        EXPECT_DOUBLE_EQ(game->coins(), c.coins) << c.what;
        EXPECT_EQ(ComDolvekPuzzle::indexOfChara(game->charaItemId, game->charaItemColor), c.row) << c.what;
        EXPECT_EQ(game->unlockCharacters, c.unlock) << c.what;
        TearDown();
    }
    // The framework runs TearDown once more after the test body, so there has to be a fixture for
    // it to take down.
    SetUp();
}

TEST_F(RecordTest, NotWellFormedRecordReadsNothingAndIsReplacedOnSave) {
    putScore("<data><score code=\"x\">300</score>");
    game->loadScoreFile();
    EXPECT_EQ(game->bestScore(), 0);
    game->setCoins(3);
    game->saveScoreFile();
    // A second game reads the record, so the 3 coins must come from the store and not from the
    // first game's memory.
    auto again = std::make_shared<ComDolvekPuzzle>(nullptr, &tweens);
    again->loadScoreFile();
    EXPECT_DOUBLE_EQ(again->coins(), 3);
}

TEST_F(RecordTest, UpdateBestScoreFoldsAFinishedGame) {
    putScore("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>" + el("score", "300") + el("depth", "0") + "</data>");
    game->loadScoreFile();
    Saved s;
    s.solidFrom(34, '1');
    s.score = "250";
    s.meter = "1";
    resume(s);
    // 250 points stay below the best of 300, but depth 1 beats 0. The coins are 250 / 100 without
    // the fraction, so 2, added to a record that had none.
    game->updateBestScore();
    EXPECT_FALSE(game->newBestScore());
    EXPECT_TRUE(game->newBestDepth());
    EXPECT_DOUBLE_EQ(game->curCoins(), 2);
    EXPECT_DOUBLE_EQ(game->coins(), 2);
    EXPECT_EQ(game->bestScore(), 300);
    EXPECT_EQ(game->bestDepth(), 1);
    EXPECT_NE(storedScore().find(el("depth", "1")), std::string::npos);

    // A next game with the same score and depth is no new best, and 99 points earn no coin.
    double coins = 2;
    // 300 points only equal the best, and a best has to be beaten to count as new; they bring 3
    // coins and a total of 5. 99 points bring none, so the total stays 5.
    for (const auto& [score, earned] : {std::pair{"300", 3}, std::pair{"99", 0}}) {
        // Coins are paid once per game, so each round needs a game of its own.
        game->finalize();
        s.score = score;
        resume(s);
        game->updateBestScore();
        EXPECT_FALSE(game->newBestScore()) << score;
        EXPECT_FALSE(game->newBestDepth()) << score;
        EXPECT_DOUBLE_EQ(game->curCoins(), earned) << score;
        coins += earned;
        EXPECT_DOUBLE_EQ(game->coins(), coins) << score;
    }
}

TEST_F(PuzzleTest, ListupItemUrlsGivesNineKeysEvenTwice) {
    tambrisk::general::KeyArray urls;
    ComDolvekPuzzle::listupItemUrls(urls, "https://example.test/");
    ComDolvekPuzzle::listupItemUrls(urls, "https://example.test/");
    // The second call overwrites the same keys instead of adding nine more.
    ASSERT_EQ(urls.count(), 9);
    EXPECT_EQ(urls.getKey(0), "chara0");
    EXPECT_EQ(urls.getValue("chara0"), "https://example.test/as_getitem.php?item=20287");
    // A key carries the character's row, not its place in the list. Rows 1 to 3 have no key, so
    // chara4 stands at index 1 and chara11 at index 8.
    for (int i = 4; i <= 11; ++i) EXPECT_EQ(urls.getKey(i - 3), "chara" + std::to_string(i));
    EXPECT_EQ(urls.getValue("chara11"), "https://example.test/as_getitem.php?item=16779");
}

TEST_F(PuzzleTest, CharacterTableAndItemFallback) {
    EXPECT_EQ(ComDolvekPuzzle::indexOfChara(20287, 3), 3);
    EXPECT_EQ(ComDolvekPuzzle::indexOfChara(16744, 0), 9);
    // Item and colour must both match a row: 16744 is listed in colour 0 at row 9 but not in
    // colour 1.
    EXPECT_EQ(ComDolvekPuzzle::indexOfChara(16744, 1), -1);
    using Kind = DolvekPzlChara::ItemKind;
    DolvekPzlChara mole{std::weak_ptr<ComDolvekPuzzle>()};
    // The lookup says what an item is. 16716 is reported as no character, so the mole falls back
    // to item 20287, which is one.
    mole.setItemId(16716, [](double id) { return id == 20287 ? Kind::Chara : Kind::NotChara; });
    EXPECT_DOUBLE_EQ(mole.itemId(), 20287);
    // Here the lookup rejects the fallback item too, so nothing is left to show and the call
    // throws.
    EXPECT_THROW(mole.setItemId(16716, [](double) { return Kind::Missing; }), std::runtime_error);
    EXPECT_THROW(mole.setItemId(16716, [](double) { return Kind::NotChara; }), std::runtime_error);
}

// ------------------------------------------------------------------ determinism

TEST_F(PuzzleTest, SeededGameWithFixedTapsGivesAFixedBoard) {
    auto play = [this] {
        // Seeding comes before the new game because building the field already draws random
        // colours.
        platform::core::Random::seed(20240601);
        game->finalize();
        newGame();
        const std::vector<std::pair<int, int>> taps = {{5, 34}, {6, 35}, {8, 36},  {4, 34},  {10, 37}, {12, 34},
                                                       {7, 38}, {9, 35}, {11, 40}, {13, 36}, {5, 39},  {6, 41}};
        for (std::size_t i = 0; i < taps.size(); ++i) {
            tap(taps[i].first, taps[i].second);
            // Twenty steps of 50 ms make one second after each tap, with the tweens given the same
            // time in seconds. A drop lands in under 0.6 seconds, so it is down before the next
            // tap.
            for (int k = 0; k < 20; ++k) {
                mole().update(50);
                game->scrollMap(50);
                tweens.advance(0.05);
            }
        }
        for (int k = 0; k < 400; ++k) {
            mole().update(100);
            game->scrollMap(100);
        }
        // Only the map is taken from the status, as its date would differ from run to run. Score,
        // depth and scroll position are added to catch differences the board does not show.
        std::string board = Xml::parse("<data>" + game->playStatus() + "</data>").root().childText("map");
        board += "|" + std::to_string(game->score()) + "|" + std::to_string(game->meter()) + "|" +
                 platform::codec::numberToString(game->scrollLeft()) + "|" +
                 platform::codec::numberToString(game->scrollTop());
        return tambrisk::general::CRC32::check(reinterpret_cast<const std::uint8_t*>(board.data()), board.size());
    };
    const std::uint32_t first = play();
    // The second run uses the same game object again, so nothing left over from the first may
    // affect the result.
    EXPECT_EQ(play(), first);
    // These two make sure that the taps broke panels and the mole got deeper, so the checksum does
    // not stand for an idle game.
    EXPECT_GT(game->score(), 0);
    EXPECT_GT(game->meter(), 0);
    // The fixed value also ties the result down between builds. A change in the order of random
    // draws or in a rule of play will normally alter it, even when both runs still agree.
    EXPECT_EQ(first, 3472247977u) << first;
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test
