/*
 * Runs the game-clear command against a loopback HTTP service and checks what it sends, shows and
 * leaves behind. The two reply parsers are tested alone first. In the fixture, tick() moves the
 * clock, tweens, timers and HTTP client on before it updates the command, while the service's
 * handlers record requests and read the replies set by the test under a mutex. Scripted answers
 * stand in for the dialogs, except in the test of the toolkit's own. Tests that loop over cases
 * rewind the command with finalize() and set the service's reply before each run.
 */
#include "tambrisk/game/ComGameClear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FlowFixture.h"
#include "platform/system/Settings.h"
#include "platform/codec/Codec.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackServer.h"
#include "platform/scene/Image.h"
#include "tambrisk/game/GameSetting.h"
#include "tambrisk/game/InputText.h"
#include "tambrisk/game/MessageDlg.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/ItemBitmapList.h"

using tambrisk::game::ComGameClear;
using tambrisk::game::GameScreen;
using tambrisk::game::GameSetting;
using tambrisk::game::RankCheckReply;
using tambrisk::game::SubmissionReply;
using Answer = ComGameClear::Question::Answer;

namespace {

// Both sides of the digest use this text: SetUp() stores it in the settings under the command's
// key, and the fake service appends it when it works out the digest it expects.
constexpr const char* DIGEST_TEXT = "TestDigest12";

// A question answered by the test: the answers are given one per question asked.
class ScriptedQuestion final : public ComGameClear::Question {
public:
    // A question stays pending until the test changes this, which holds the command at its waiting
    // step for as long as the test needs.
    Answer value = Answer::Pending;
    std::string entered;
    bool finalized = false;
    [[nodiscard]] Answer answer() const override { return value; }
    [[nodiscard]] std::string text() const override { return entered; }
    void finalize() override { finalized = true; }
};

// What the command passed when it opened a dialog. A retry question is stored in the same form:
// its text goes into prompt and its lowest allowed bottom edge into limit.
struct Asked {
    std::string caption, prompt, initial;
    int limit = 0;
    bool english = false;
    std::shared_ptr<ScriptedQuestion> question;
};

// The command with the player's dialogs answered by the test.
class ClearUnderTest : public ComGameClear {
public:
    using ComGameClear::ComGameClear;
    std::vector<Asked> names, retries;
    // The number of questions already asked is the index of the next answer. A question beyond the
    // end of the list stays pending, and clearing names starts the answers again from the first.
    std::vector<std::pair<Answer, std::string>> nameAnswers;  // answered at once, in order
    std::vector<Answer> retryAnswers;
    bool realDialogs = false;  // the toolkit's dialogs, pressed by the test

protected:
    std::shared_ptr<Question> openNameEntry(const std::string& caption, const std::string& prompt,
                                            const std::string& initial, int maxChars, bool english) override {
        if (realDialogs) return ComGameClear::openNameEntry(caption, prompt, initial, maxChars, english);
        auto q = std::make_shared<ScriptedQuestion>();
        // The answer is looked up before the question is recorded: names.size() is the index of
        // the current question only until push_back.
        if (names.size() < nameAnswers.size()) {
            q->value = nameAnswers[names.size()].first;
            q->entered = nameAnswers[names.size()].second;
        }
        // The test and the command share the question, so the test can answer it later and see
        // whether the command finalized it.
        names.push_back({caption, prompt, initial, maxChars, english, q});
        return q;
    }
    std::shared_ptr<Question> openRetryQuestion(const std::string& caption, const std::string& text,
                                                int maxBottom) override {
        if (realDialogs) return ComGameClear::openRetryQuestion(caption, text, maxBottom);
        auto q = std::make_shared<ScriptedQuestion>();
        if (retries.size() < retryAnswers.size()) q->value = retryAnswers[retries.size()];
        retries.push_back({caption, text, "", maxBottom, false, q});
        return q;
    }
};

// The value of a query key in a request target ("" when absent).
std::string queryValue(const std::string& target, const std::string& key) {
    // The value is returned still percent-encoded. For ?name=Kim&score=5 the key score gives 5. A
    // key without an equals sign gives an empty string, just like an absent one, so hasKey() is
    // needed to tell whether a key was sent.
    const auto q = target.find('?');
    if (q == std::string::npos) return "";
    std::string rest = target.substr(q + 1);
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        auto amp = rest.find('&', pos);
        if (amp == std::string::npos) amp = rest.size();
        const std::string pair = rest.substr(pos, amp - pos);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == key) return eq == std::string::npos ? "" : pair.substr(eq + 1);
        pos = amp + 1;
    }
    return "";
}
// The character before the key and the equals sign after it are matched too, so a key that is only
// part of a longer one is not found.
bool hasKey(const std::string& target, const std::string& key) {
    return target.find("?" + key + "=") != std::string::npos || target.find("&" + key + "=") != std::string::npos;
}
std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape is decoded only if both digits are there; a cut one at the end is copied as it
        // stands. %26 becomes one byte, and a character of three UTF-8 bytes comes from three
        // escapes in a row. A plus sign is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// The fake ranking service: answers the rank check with a set reply and checks each submission's
// digest, refusing a wrong one; every request target is kept.
class ComGameClearTest : public FlowFixture {
protected:
    LoopbackServer server;
    // Guards the recorded targets and the reply settings below, which the service's handlers use
    // while the test may be changing them.
    std::mutex mutex;
    std::vector<std::string> targets;
    // A score document without numbers leaves every list open, so by default the score ranks and a
    // name is asked for.
    std::string rankReply = "<score></score>";
    std::string clearReply = "<result><game/><mobileid>dev42</mobileid><rank_daily>1</rank_daily></result>";
    int clearStatus = 200;
    bool hangClear = false;
    std::shared_ptr<ClearUnderTest> clear;
    // The server address and the ranking id are static settings. They are kept here and put back
    // in TearDown(), so other tests see them unchanged.
    std::string savedUrl;
    double savedId = 0;

    void SetUp() override {
        FlowFixture::SetUp();
        server.route("/rank/game_getscore.php", [this](int fd, const std::string& request, LoopbackServer&) {
            std::string body;
            {
                // The reply is copied under the lock and sent after it is released, so a slow send
                // does not block a test that reads the targets.
                std::lock_guard lock(mutex);
                targets.push_back(request);
                body = rankReply;
            }
            LoopbackServer::send(fd, LoopbackServer::reply(200, body));
        });
        server.route("/rank/game_clr.php", [this](int fd, const std::string& request, LoopbackServer& s) {
            std::string body;
            int status = 200;
            bool hang = false;
            {
                std::lock_guard lock(mutex);
                targets.push_back(request);
                body = clearReply;
                status = clearStatus;
                hang = hangClear;
            }
            // The request is recorded but never answered. The lock has been released by now, so
            // the test can still count the submission while the handler waits.
            if (hang) {
                s.pause(20000);
                return;
            }
            // The digest covers the session id if one was sent, otherwise the name, and an empty
            // string if neither was. The identity is decoded first, because the command signs the
            // plain text: for Kim with 1234 points the digest is taken over
            // Kim12071234TestDigest12.
            std::string who = hasKey(request, "sesid") ? queryValue(request, "sesid") : queryValue(request, "name");
            const std::string expected = platform::codec::md5Hex(percentDecode(who) + "1207" +
                                                                 queryValue(request, "score") + DIGEST_TEXT);
            // A wrong digest replaces the set reply by an error. A test that sees sentScore() come
            // out true has therefore also checked the signature.
            if (queryValue(request, "pcode") != expected) body = "<result><error>bad digest</error></result>";
            LoopbackServer::send(fd, LoopbackServer::reply(status, body));
        });
        savedUrl = GameSetting::serverURL;
        savedId = GameSetting::HISCOREID;
        GameSetting::serverURL = server.url("/rank/");
        GameSetting::HISCOREID = 1207;
        platform::system::Settings::current().set(ComGameClear::DIGEST_TEXT_SETTING, DIGEST_TEXT);
        // Must come before add(): the list then creates the test's class for this command type,
        // and the static cast in the next statement relies on that.
        CommandList::registerCommandType(CommandList::COMMANDTYPE_GAMECLEAR,
                                         [](const auto& owner) { return std::make_shared<ClearUnderTest>(owner); });
        clear = std::static_pointer_cast<ClearUnderTest>(list->add(CommandList::COMMANDTYPE_GAMECLEAR));
        clear->setCaption("GAME OVER");
        clear->setJingle(2);
        list->prepare();
        list->score = 1234;
        list->curTime = 16;
    }
    void TearDown() override {
        // The fixture's own reference is dropped before the list is cleared, so it does not keep
        // the command alive beyond its list.
        clear.reset();
        list->clear();
        GameSetting::serverURL = savedUrl;
        GameSetting::HISCOREID = savedId;
        platform::system::Settings::current().set(ComGameClear::DIGEST_TEXT_SETTING, "");
        FlowFixture::TearDown();
    }

    // One frame of 16 ms for the command alone; while a request is out, real time passes too.
    // A fade or a reply may set the step between frames: the steps before and after the update
    // are both seen.
    void tick() {
        // The order matters: the clock moves before the timers read it, and replies are handed
        // over before the command's update, so a reply that has arrived counts in the same frame.
        clock->advance(16);
        tweens.advance(0.016);
        platform::core::TimerService::main().pump();
        // The manual clock gives the service no real time to answer. Without this short sleep the
        // frames would run out long before a reply could come over the socket.
        if (clear->requestPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        platform::net::HttpClient::main().pump();
        seenSteps.push_back(clear->currentStep());
        clear->update();
        seenSteps.push_back(clear->currentStep());
    }
    std::vector<int> seenSteps;
    // Frames until the command has been at the step (bounded); false when it never gets there.
    bool runTo(int stepValue, int limit = 3000) {
        // If the command is already at the step, no frame is run.
        if (clear->currentStep() == stepValue) return true;
        seenSteps.clear();
        for (int i = 0; i < limit; ++i) {
            tick();
            // True means that the step was seen, not that the command is still there: a short step
            // can be over by the end of the same tick. The limit of 3000 frames is 48 s on the
            // manual clock.
            if (std::find(seenSteps.begin(), seenSteps.end(), stepValue) != seenSteps.end()) return true;
        }
        return false;
    }
    // The whole sequence up to its end with the flow's buttons.
    bool runToEnd() {
        if (!runTo(ComGameClear::STEP_FINISH, 8000)) return false;
        // The step may have been seen at the end of a tick, before the command acted on it. One
        // more frame then lets it put up the buttons and go to STEP_NONE.
        if (clear->currentStep() == ComGameClear::STEP_FINISH) tick();
        return list->btnReplay() && clear->currentStep() == ComGameClear::STEP_NONE;
    }
    // Returns a copy made under the lock, so the caller can go through it while the service
    // records more.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex);
        return targets;
    }
    std::vector<std::string> submissions() {
        std::vector<std::string> out;
        for (const auto& t : requests())
            if (t.find("game_clr.php") != std::string::npos) out.push_back(t);
        return out;
    }
    // The credits use both fields: the screen name tells authors apart, and the author name is
    // what gets shown.
    void addItem(const std::string& id, const std::string& screenName, const std::string& name) {
        auto item = GameScreen::roomViewer->itemBmps->addItem(id);
        item->authorScreenName = screenName;
        item->authorName = name;
    }
};

// ---------------------------------------------------------------- replies

TEST(RankCheckReplyTest, DecidesWhetherTheScoreRanks) {
    // A score ranks if at least one list takes it. A list takes it while it has free places or
    // when the score is above its lowest, so with full lists and a lowest of 500, 501 ranks and
    // 500 does not. The player's own record on that list must be beaten too: 800 passes only the
    // daily 700.
    const std::string full = "<num_total>20</num_total><num_weekly>20</num_weekly><num_daily>20</num_daily>";
    const std::string mins = "<min_total>500</min_total><min_weekly>500</min_weekly><min_daily>500</min_daily>";
    struct Case {
        const char* name;
        std::string body;
        int score;
        bool ranks;
    } cases[] = {
        {"no numbers: every list is open", "", 1, true},
        {"full lists, score below the lowest", full + mins, 100, false},
        {"full lists, score above the lowest", full + mins, 501, true},
        {"full lists, score equal to the lowest", full + mins, 500, false},
        {"5 daily entries below the default capacity",
         "<num_daily>5</num_daily><num_total>20</num_total><num_weekly>20</num_weekly>" + mins, 100, true},
        {"capacity 3 counts as 10",
         mins + "<num_total>20</num_total><num_weekly>20</num_weekly>"
                "<num_daily>9</num_daily><capa>3</capa>",
         100, true},
        {"capacity 3 counts as 10, 10 entries",
         mins + "<num_total>20</num_total><num_weekly>20</num_weekly>"
                "<num_daily>10</num_daily><capa>3</capa>",
         100, false},
        {"own record higher on every list",
         "<my_total>900</my_total><my_weekly>900</my_weekly>"
         "<my_daily>900</my_daily>",
         800, false},
        {"own record equalled on every list",
         "<my_total>900</my_total><my_weekly>900</my_weekly>"
         "<my_daily>900</my_daily>",
         900, false},
        {"own daily record beaten", "<my_total>900</my_total><my_weekly>900</my_weekly><my_daily>700</my_daily>", 800,
         true},
        {"negative own scores never rank", "<my_total>-1</my_total><my_weekly>-1</my_weekly><my_daily>-1</my_daily>",
         800, false},
        {"a lowest score that is no number counts as 0", full + "<min_total>x</min_total>" + mins, 100, true},
    };
    // In the last case min_total appears twice, and the first one, which is no number, is the one
    // read. It counts as 0, so 100 points beat the overall list's lowest although the other two
    // ask for more than 500.
    for (const auto& c : cases) {
        auto reply = RankCheckReply::parse("<score>" + c.body + "</score>");
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->wouldRank(c.score), c.ranks) << c.name;
    }
}

TEST(RankCheckReplyTest, RefusesWhatIsNoBoundedDocument) {
    EXPECT_FALSE(RankCheckReply::parse("not xml"));
    EXPECT_FALSE(RankCheckReply::parse(""));
    EXPECT_FALSE(RankCheckReply::parse("<a><b></a>"));
    // The content alone fills the bound, so the two tags put the document 7 bytes over it.
    EXPECT_FALSE(RankCheckReply::parse("<a>" + std::string(ComGameClear::MAX_REPLY_BYTES, 'x') + "</a>"));
    auto huge = RankCheckReply::parse(
        "<a><min_total>99999999999999999999</min_total>"
        "<min_weekly>-21474836470</min_weekly><capa>-5</capa></a>");
    ASSERT_TRUE(huge);
    // Numbers outside the range of int stop at its limits instead of wrapping round, and a
    // capacity below the smallest allowed becomes 10.
    EXPECT_EQ(huge->minTotal, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant.
    EXPECT_EQ(huge->minWeekly, -2147483647 - 1);
    EXPECT_EQ(huge->capa, 10);
}

// A first clear hides the line for a better own score, as the first case shows. The rank lines
// then follow in the order daily, weekly, overall. The English ordinals include 12th, which does
// not follow the pattern of 22nd.
TEST(SubmissionReplyTest, ResultLinesInBothLanguages) {
    struct Case {
        std::string body;
        std::string lang;
        std::vector<std::string> lines;
    } cases[] = {
        {"<game/><newscore/><upscore/>", "en", {"You've completed the game for the first time!"}},
        {"<game/><upscore/>", "", {"自己最高記録を更新しました！"}},
        {"<game/><rank_daily>1</rank_daily><rank_weekly>12</rank_weekly><rank_total>22</rank_total>",
         "en",
         {"You've ranked 1st in this daily ranking!", "You've ranked 12th in this weekly ranking!",
          "You've ranked 22nd in the overall ranking!"}},
        {"<game/><newscore/><rank_total>3</rank_total>", "", {"初クリア！", "総合ランキング第3位に入りました！"}},
        {"<game/><rank_daily>7</rank_daily><rank_weekly>8</rank_weekly>",
         "",
         {"24時間ランキング第7位に入りました！", "週間ランキング第8位に入りました！"}},
        {"<game/>", "en", {}},
        // A rank element that is there gives its line even when it reads 0; ranks that no list
        // can hold read as 0.
        {"<game/><rank_daily>0</rank_daily>", "en", {"You've ranked 0th in this daily ranking!"}},
        {"<game/><rank_weekly/>", "", {"週間ランキング第0位に入りました！"}},
        {"<game/><rank_daily>abc</rank_daily><rank_weekly>-4</rank_weekly><rank_total>99999999999</rank_total>",
         "en",
         {"You've ranked 0th in this daily ranking!", "You've ranked 0th in this weekly ranking!",
          "You've ranked 0th in the overall ranking!"}},
    };
    for (const auto& c : cases) {
        auto reply = SubmissionReply::parse("<r>" + c.body + "</r>");
        ASSERT_TRUE(reply) << c.body;
        // Every body here has the game element. The next test's first reply has an error in its
        // place and is not accepted.
        EXPECT_TRUE(reply->accepted);
        EXPECT_EQ(reply->lines(c.lang), c.lines) << c.body;
    }
}

TEST(SubmissionReplyTest, HostileFieldsAreBoundedAndPlain) {
    auto reply = SubmissionReply::parse("<r><error>&lt;b&gt;bad&lt;/b&gt;\n\tthing" + std::string(5000, 'e') +
                                        "</error><mobileid>&lt;script&gt;</mobileid></r>");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->accepted);
    // The entities are decoded before filtering: the angle brackets are dropped, the slash stays,
    // and the line break and the tab each become a space.
    EXPECT_EQ(reply->error.substr(0, 14), "bbad/b  thinge");
    EXPECT_LE(reply->error.size(), 200u);
    // Any mobile id is kept up to 256 bytes without control characters: addresses encode it.
    EXPECT_EQ(reply->mobileid, "<script>");
    const struct {
        std::string id, kept;
    } ids[] = {{std::string(256, 'a'), std::string(256, 'a')},
               {std::string(257, 'a'), ""},
               {"dev 42/&amp;?=\xC3\xA9", "dev 42/&?=\xC3\xA9"},
               {"dev&#10;42", ""},
               {"dev&#127;42", ""},
               {"", ""}};
    for (const auto& c : ids) {
        // An id is kept whole or not at all. At 257 bytes it becomes empty instead of being cut to
        // 256, and so does one with a control character anywhere in it.
        auto r = SubmissionReply::parse("<r><game/><mobileid>" + c.id + "</mobileid></r>");
        ASSERT_TRUE(r) << c.id;
        EXPECT_EQ(r->mobileid, c.kept) << c.id;
    }
    // A cut never splits a character.
    auto wide = SubmissionReply::parse("<r><error>" + std::string(199, 'x') + "あ</error></r>");
    ASSERT_TRUE(wide);
    // The error may hold 200 bytes. The 199 letters leave room for one, but the last character
    // needs three in UTF-8, so it is left out as a whole.
    EXPECT_EQ(wide->error, std::string(199, 'x'));
}

// ---------------------------------------------------------------- command basics

TEST_F(ComGameClearTest, JingleCaptionAndXml) {
    EXPECT_EQ(clear->commandType(), 4);
    ASSERT_TRUE(clear->sound());
    EXPECT_TRUE(tambrisk::game::GameSoundFactory::find("sound/jingle2.mp3"));
    // Jingle 0 means none: the command gives up its sound, and the factory no longer finds it
    // afterwards.
    clear->setJingle(0);
    EXPECT_FALSE(clear->sound());
    EXPECT_FALSE(tambrisk::game::GameSoundFactory::find("sound/jingle2.mp3"));
    auto doc = platform::codec::Xml::parse(
        "<Command Mute=\"TRUE\"><Caption>Well done</Caption><Jingle>5</Jingle></Command>");
    clear->loadFromXml(doc.root());
    EXPECT_TRUE(clear->mute);
    EXPECT_EQ(clear->caption(), "Well done");
    EXPECT_EQ(clear->jingle(), 5);
    EXPECT_TRUE(tambrisk::game::GameSoundFactory::find("sound/jingle5.mp3"));
    // Elements that are not there reset their values, so nothing is left over from the document
    // loaded before.
    clear->loadFromXml(platform::codec::Xml::parse("<Command/>").root());
    EXPECT_EQ(clear->caption(), "");
    EXPECT_EQ(clear->jingle(), 0);
}

// Authors are compared by screen name without regard to case, and the first item of each gives the
// name shown. Thus alice and ALICE are one author, and maker is left out as the game's own. Items
// with an empty screen name also count as one author, so only the first of the two is listed.
// Markup in a name is returned unchanged.
TEST_F(ComGameClearTest, CreditsOncePerAuthorWithoutGameAuthorAndPublisher) {
    list->gameSetting.authorScreenName = "Maker";
    addItem("1", "alice", "Alice A.");
    addItem("2", "ALICE", "Alice again");
    addItem("3", "maker", "The maker");
    addItem("4", "Tambrisk_Jimu", "Publisher");
    addItem("5", "", "Nameless");
    addItem("6", "", "Nameless again");
    addItem("7", "bob", "Bob <b>");
    EXPECT_EQ(clear->creditedAuthors(), (std::vector<std::string>{"Alice A.", "Nameless", "Bob <b>"}));
}

// ---------------------------------------------------------------- whole sequence

TEST_F(ComGameClearTest, RankedScoreWithNameEntrySubmitsSignedNameAndEndsWithButtons) {
    addItem("1", "alice", "Alice");
    list->gameSetting.authorScreenName = "tambrisk_jimu";
    GameScreen::lang = "en";
    // The name holds a space, characters beyond ASCII and text that looks like another query key.
    // If it went into the address unencoded, it would add a second score.
    clear->nameAnswers = {{Answer::Ok, "山田 太郎&score=9"}};
    ASSERT_TRUE(runTo(ComGameClear::STEP_INPUTNAME2));
    ASSERT_EQ(clear->names.size(), 1u);
    EXPECT_EQ(clear->names[0].caption, "You've achieved a high score!");
    EXPECT_EQ(clear->names[0].prompt, "Please Enter Your Name:");
    EXPECT_EQ(clear->names[0].initial, "Unknown User");
    EXPECT_EQ(clear->names[0].limit, 20);
    EXPECT_TRUE(clear->names[0].english);
    ASSERT_TRUE(runTo(ComGameClear::STEP_CAPTION));
    EXPECT_TRUE(clear->names[0].question->finalized);
    EXPECT_EQ(GameScreen::nickname, "山田 太郎&score=9");
    EXPECT_DOUBLE_EQ(layer().blackLevel(), 0.7);
    ASSERT_TRUE(runTo(ComGameClear::STEP_STAFFROLL3));
    ASSERT_TRUE(clear->textStaff());
    const double h = clear->staffHeight();
    EXPECT_GT(h, 28 * 3);
    // The roll starts with its top at the lower edge of the 430-unit view, just out of sight, and
    // is centred across the width of 320.
    EXPECT_EQ(clear->textStaff()->y(), 430);
    EXPECT_NEAR(clear->textStaff()->x(), (320 - clear->textStaff()->width()) / 2, 1e-9);
    // The roll rises at 100 units per second until it has left the view.
    int frames = 0;
    for (; frames < 5000 && clear->currentStep() == ComGameClear::STEP_STAFFROLL3; ++frames) tick();
    // The roll travels the view's height plus its own at 100 units per second. A roll 100 high
    // would take 530 units, which is 5300 ms or about 331 frames.
    EXPECT_NEAR(frames, (430 + h) / 100 * 1000 / 16, 1.5);
    EXPECT_FALSE(clear->textStaff());
    ASSERT_TRUE(runToEnd());

    const auto sent = submissions();
    ASSERT_EQ(sent.size(), 1u);
    // The comparison stops before the digest, which is checked on its own below. The order of the
    // first three keys is fixed by this.
    EXPECT_EQ(sent[0].substr(0, sent[0].find("&pcode=")), "/rank/game_clr.php?game=1207&level=0&score=1234");
    EXPECT_EQ(queryValue(sent[0], "name"), "%E5%B1%B1%E7%94%B0%20%E5%A4%AA%E9%83%8E%26score%3D9");
    EXPECT_EQ(queryValue(sent[0], "score"), "1234");
    // The digest is taken over the name as entered, not over its encoded form in the address.
    EXPECT_EQ(queryValue(sent[0], "pcode"),
              platform::codec::md5Hex(std::string("山田 太郎&score=9") + "1207" + "1234" + DIGEST_TEXT));
    EXPECT_FALSE(hasKey(sent[0], "sesid"));
    // The mobile id is the last key and is sent empty, since no reply has given one yet. The id
    // from this reply is stored only afterwards.
    EXPECT_EQ(sent[0].substr(sent[0].rfind('&')), "&mobid=");
    EXPECT_TRUE(clear->sentScore());
    EXPECT_EQ(clear->rankDaily(), 1);
    EXPECT_EQ(GameScreen::mobileid, "dev42");
    EXPECT_EQ(clear->messages, (std::vector<std::string>{"You've ranked 1st in this daily ranking!"}));
    ASSERT_TRUE(clear->textRank());
    EXPECT_TRUE(clear->retries.empty());
    EXPECT_EQ(GameScreen::BGMFadeVolume(), 0);

    // The rewind takes the texts and ranks away; the next run starts over.
    clear->finalize();
    EXPECT_FALSE(clear->textRank());
    EXPECT_FALSE(clear->sentScore());
    EXPECT_EQ(clear->rankDaily(), 0);
    EXPECT_EQ(clear->currentStep(), ComGameClear::STEP_GETSCORE);
}

// A submission is sent in every case. What changes is whom it names: the session id, the entered
// name or nobody. A session id makes the rank check and the name entry unnecessary, and a
// cancelled entry drops the text that was in the field.
TEST_F(ComGameClearTest, WhoTheSubmissionNames) {
    struct Case {
        const char* name;
        std::string sesId;
        std::string rankReply;
        std::vector<std::pair<Answer, std::string>> answers;
        size_t rankChecks;
        size_t nameEntries;
        std::string key;  // the identity's key, or ""
        std::string value;
    } cases[] = {
        {"session id: no rank check, no name", "S-1", "<s/>", {{Answer::Ok, "never"}}, 0, 0, "sesid", "S-1"},
        {"ranked, name entered", "", "<s/>", {{Answer::Ok, "Kim"}}, 1, 1, "name", "Kim"},
        {"ranked, cancelled", "", "<s/>", {{Answer::Cancel, "Kim"}}, 1, 1, "", ""},
        {"not ranked",
         "",
         "<s><my_total>9999</my_total><my_weekly>9999</my_weekly><my_daily>9999</my_daily></s>",
         {},
         1,
         0,
         "",
         ""},
        {"rank check not XML", "", "<<<", {}, 1, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(mutex);
            targets.clear();
            rankReply = c.rankReply;
        }
        clear->finalize();
        // Clearing the asked questions makes the next case start with its first answer again.
        clear->names.clear();
        clear->nameAnswers = c.answers;
        list->sesId = c.sesId;
        ASSERT_TRUE(runTo(ComGameClear::STEP_CAPTION));
        ASSERT_TRUE(runTo(ComGameClear::STEP_STAFFROLL4, 6000));
        // The roll and the request run side by side, so the roll can be over before the reply is
        // in.
        for (int i = 0; i < 2000 && !clear->sendScoreDone(); ++i) tick();
        const auto all = requests();
        // The service has two routes, so whatever is not a submission is a rank check.
        EXPECT_EQ(all.size() - submissions().size(), c.rankChecks);
        EXPECT_EQ(clear->names.size(), c.nameEntries);
        const auto sent = submissions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(hasKey(sent[0], "sesid"), c.key == "sesid");
        EXPECT_EQ(hasKey(sent[0], "name"), c.key == "name");
        if (!c.key.empty()) {
            EXPECT_EQ(queryValue(sent[0], c.key), c.value);
        }
        // This covers the cases without an identity too. Their digest starts directly with the
        // ranking id, and the service still accepts it.
        EXPECT_TRUE(clear->sentScore()) << "the service checked the digest";
    }
}

// The error status fails the submission although its body would count as accepted, so the status
// is judged before the body. In the refused case the reason reaches the dialog with its angle
// brackets removed.
TEST_F(ComGameClearTest, FailedSubmissionWithNameOffersRetry) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string lang;
        std::string shown;  // the error in the dialog's text
    } cases[] = {
        {"error status", 500, "<r><game/></r>", "en", "(Network Error)"},
        {"refused with reason", 200, "<r><error>closed &lt;i&gt;today&lt;/i&gt;</error></r>", "en",
         "(closed itoday/i)"},
        {"not XML", 200, "garbage", "", "(不明なエラー)"},
        // An error page too large to read is a failure like any error status.
        {"huge error page", 500, std::string(ComGameClear::MAX_REPLY_BYTES + 10, 'e'), "en", "(Network Error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(mutex);
            targets.clear();
            clearStatus = c.status;
            clearReply = c.body;
        }
        GameScreen::lang = c.lang;
        clear->finalize();
        clear->names.clear();
        clear->retries.clear();
        clear->nameAnswers = {{Answer::Ok, "Kim"}};
        // Without a prepared answer the retry question stays pending. The command waits at
        // STEP_WAITSCORE2 until the service has been given its new reply and the test says yes.
        clear->retryAnswers = {};
        ASSERT_TRUE(runTo(ComGameClear::STEP_WAITSCORE2, 8000));
        ASSERT_EQ(clear->retries.size(), 1u);
        EXPECT_NE(clear->retries[0].prompt.find(c.shown), std::string::npos) << clear->retries[0].prompt;
        EXPECT_EQ(clear->retries[0].limit, 200);
        EXPECT_FALSE(clear->sentScore());
        EXPECT_FALSE(clear->textRank());
        // Yes sends again; this time the service takes it.
        {
            std::lock_guard lock(mutex);
            clearStatus = 200;
            clearReply = "<r><game/></r>";
        }
        clear->retries[0].question->value = Answer::Ok;
        ASSERT_TRUE(runToEnd());
        // The first attempt and one repeat, with the name asked for only once. The second attempt
        // succeeds, so no further question is opened.
        EXPECT_EQ(submissions().size(), 2u);
        EXPECT_TRUE(clear->sentScore());
        EXPECT_EQ(clear->retries.size(), 1u);
        EXPECT_FALSE(clear->textRank()) << "no lines, no result text";
    }
}

// A reply of up to 1 MiB is read; a longer one came from a service that answered and may have
// taken the score: it is named as too large and never offered for a second submission.
TEST_F(ComGameClearTest, ReplySizeBoundAndAnOversizedReplyIsNoRetriedFailure) {
    const std::string head = "<r><game/><mobileid>big</mobileid>", tail = "</r>";
    const std::size_t bound = ComGameClear::MAX_REPLY_BYTES;
    EXPECT_EQ(bound, 1024u * 1024u);
    struct Case {
        const char* name;
        std::size_t size;
        const char* lang;
        bool accepted;
        const char* error;
    } cases[] = {
        {"70 KB", 70000, "en", true, ""},
        {"at the bound", bound, "en", true, ""},
        {"one byte over", bound + 1, "en", false, "Reply Too Large"},
        {"far over", 5 * bound, "", false, "応答が大きすぎます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(mutex);
            targets.clear();
            // Spaces before the closing tag bring the reply to the exact size. The head has 34
            // bytes and the tail 4, so 70000 needs 69962 spaces.
            clearReply = head + std::string(c.size - head.size() - tail.size(), ' ') + tail;
        }
        GameScreen::lang = c.lang;
        GameScreen::mobileid = "";
        clear->finalize();
        clear->names.clear();
        clear->retries.clear();
        clear->nameAnswers = {{Answer::Ok, "Kim"}};
        // A yes is prepared although no question is expected. If one were opened after all, the
        // score would be sent twice and the count of submissions would show it.
        clear->retryAnswers = {Answer::Ok};
        ASSERT_TRUE(runToEnd());
        EXPECT_TRUE(clear->retries.empty());
        EXPECT_EQ(submissions().size(), 1u);
        EXPECT_EQ(clear->sentScore(), c.accepted);
        EXPECT_EQ(clear->replyTooLarge(), !c.accepted);
        EXPECT_EQ(clear->error(), c.error);
        // The id inside an oversized reply must not be taken over, so it stays as it was set
        // before the run.
        EXPECT_EQ(GameScreen::mobileid, c.accepted ? "big" : "");
    }
}

TEST_F(ComGameClearTest, TimedOutSubmissionAndDeclinedRetry) {
    GameScreen::lang = "en";
    {
        std::lock_guard lock(mutex);
        hangClear = true;
    }
    clear->nameAnswers = {{Answer::Ok, "Kim"}};
    clear->retryAnswers = {Answer::Cancel};
    ASSERT_TRUE(runTo(ComGameClear::STEP_STAFFROLL4, 8000));
    // Makes sure that the request is still open when the clock jumps. Otherwise the time-out would
    // not be what ends it.
    ASSERT_FALSE(clear->sendScoreDone());
    // The program's clock passes the time-out while the service stays silent.
    clock->advance(ComGameClear::REQUEST_TIMEOUT_MS + 100);
    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(clear->retries.size(), 1u);
    EXPECT_EQ(clear->retries[0].caption, "Cannot send your score");
    EXPECT_EQ(clear->retries[0].prompt, "failed to send your score.\n(Network Error)\nDo you want to retry?");
    EXPECT_EQ(clear->error(), "Network Error");
    // The declined question leads to the end without another request.
    EXPECT_EQ(submissions().size(), 1u);
}

TEST_F(ComGameClearTest, FailureWithoutIdentityGoesStraightToTheEnd) {
    {
        std::lock_guard lock(mutex);
        clearStatus = 503;
    }
    // Cancelling the entry leaves the submission without a name or session id. A failure then
    // offers no retry, and the error text is kept in Japanese, since no language was set.
    clear->nameAnswers = {{Answer::Cancel, ""}};
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(clear->retries.empty());
    EXPECT_EQ(clear->error(), "ネットワークエラー");
}

TEST_F(ComGameClearTest, NoServiceSwitchesTheOnlinePartOff) {
    // An empty address means that there is no service: nothing is requested and nothing is asked.
    // The caption, the roll and the buttons still follow.
    GameSetting::serverURL = "";
    addItem("1", "alice", "Alice");
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(clear->names.empty());
    EXPECT_TRUE(clear->retries.empty());
    EXPECT_FALSE(clear->textStaff()) << "the roll has left the view";
}

TEST_F(ComGameClearTest, RankingIdZeroSkipsTheRankCheck) {
    GameSetting::HISCOREID = 0;
    {
        std::lock_guard lock(mutex);
        clearReply = "<r><game/></r>";
    }
    ASSERT_TRUE(runToEnd());
    const auto all = requests();
    ASSERT_EQ(all.size(), 1u);
    // The only request is the submission, which carries the 0 as its game number.
    EXPECT_NE(all[0].find("game_clr.php?game=0&"), std::string::npos);
}

TEST_F(ComGameClearTest, CaptionStaysFiveSecondsAfterTheDarkeningWithoutJingle) {
    // Without a service and a jingle, neither a request nor a sound plays a part in how long the
    // caption stays.
    GameSetting::serverURL = "";
    clear->setJingle(0);
    ASSERT_TRUE(runTo(ComGameClear::STEP_CAPTION));
    int frames = 0;
    while (clear->currentStep() != ComGameClear::STEP_STAFFROLL2 && frames < 1000) {
        tick();
        ++frames;
    }
    // 5000 ms in frames of 16 ms after the frame that ended the darkening.
    EXPECT_EQ(frames, (5000 + 15) / 16);
    // Nobody credited: no roll.
    ASSERT_TRUE(runTo(ComGameClear::STEP_STAFFROLL4));
    EXPECT_FALSE(clear->textStaff());
}

// The English rank lines in bold are wider than the 320-unit view: the text is scaled down to
// the view's width and centred, never cut at the left edge; a wider view shows it at full size.
TEST_F(ComGameClearTest, ResultTextFitsTheViewAndRecentresAfterResize) {
    GameSetting::serverURL = server.url("/rank/");
    GameScreen::lang = "en";
    {
        std::lock_guard lock(mutex);
        clearReply =
            "<result><game/><rank_daily>1</rank_daily><rank_weekly>12</rank_weekly>"
            "<rank_total>22</rank_total></result>";
    }
    // The entry is cancelled because the result lines do not depend on a name.
    clear->nameAnswers = {{Answer::Cancel, ""}};
    for (int i = 0; i < 4000 && !clear->textRank(); ++i) tick();
    ASSERT_TRUE(clear->textRank());
    // The test keeps its own reference, so it can still ask for the parent after finalize() has
    // let go of the text.
    auto text = clear->textRank();
    EXPECT_TRUE(text->parent());
    // 60 frames are 960 ms, enough for the text to reach its place 20 units above the lower edge.
    for (int i = 0; i < 60; ++i) tick();
    EXPECT_NEAR(text->y(), 430 - 20 - text->height(), 0.01);
    EXPECT_LT(text->scaleX(), 1) << "the lines are wider than the view";
    EXPECT_DOUBLE_EQ(text->scaleX(), text->scaleY());
    EXPECT_GE(text->x(), 0);
    EXPECT_NEAR(text->x() + text->width(), 320, 0.01);
    // width() includes the scale, so dividing by it gives the unscaled width. It must be below
    // 480, or the wider view would not show the text at full size.
    const double natural = text->width() / text->scaleX();
    ASSERT_LT(natural, 480);
    GameScreen::scrWidth = 480;
    GameScreen::scrHeight = 300;
    // The new size is only stored in the globals. The command has to be told before it lays the
    // text out again, and the 30 frames let it get there.
    clear->scrSizeChanged();
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_DOUBLE_EQ(text->scaleX(), 1);
    EXPECT_NEAR(text->x(), (480 - text->width()) / 2, 0.01);
    EXPECT_NEAR(text->y(), 300 - 20 - text->height(), 0.01);
    clear->finalize();
    EXPECT_FALSE(text->parent());
}

TEST_F(ComGameClearTest, EnteredNameKeepsItsFirstTwentyCharacters) {
    // Ten Japanese characters and eleven letters make 21 characters, so only the k is dropped. A
    // limit in bytes would cut far earlier, as each of the ten takes three bytes.
    clear->nameAnswers = {{Answer::Ok, "一二三四五六七八九十abcdefghijk"}};
    ASSERT_TRUE(runTo(ComGameClear::STEP_CAPTION));
    EXPECT_EQ(GameScreen::nickname, "一二三四五六七八九十abcdefghij");
}

TEST_F(ComGameClearTest, ToolkitDialogsAskForTheNameAndTheRetry) {
    GameScreen::lang = "en";
    GameScreen::nickname = "Old Name";
    clear->realDialogs = true;
    {
        std::lock_guard lock(mutex);
        clearStatus = 503;
    }
    // The argument is a null pointer used only for its type. The search goes through the direct
    // children of the screen's base and returns the first dialog of that type, or null.
    auto find = [](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        for (const auto& child : GameScreen::scrBase->children())
            if (auto d = std::dynamic_pointer_cast<T>(child)) return d;
        return std::shared_ptr<T>();
    };
    ASSERT_TRUE(runTo(ComGameClear::STEP_INPUTNAME2));
    auto entry = find(static_cast<tambrisk::game::InputText*>(nullptr));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->lang, "en");
    // The name from an earlier entry is offered again in place of the default.
    EXPECT_EQ(entry->text(), "Old Name");
    entry->nativeField()->setText("Kim");
    tap(entry->okButton());
    ASSERT_TRUE(runTo(ComGameClear::STEP_SEND));
    EXPECT_EQ(GameScreen::nickname, "Kim");
    EXPECT_FALSE(entry->parent());

    ASSERT_TRUE(runTo(ComGameClear::STEP_WAITSCORE2, 8000));
    auto retry = find(static_cast<tambrisk::game::MessageDlg*>(nullptr));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->maxBottom, 200);
    // The dialog has to end above 200, the bottom edge the command asked for. Half a unit is
    // allowed on top of that.
    EXPECT_LE(retry->y() + retry->height(), 200.5);
    tap(retry->button(tambrisk::game::MessageDlg::BTN_NO));
    ASSERT_TRUE(runToEnd());
    EXPECT_FALSE(retry->parent());
    EXPECT_EQ(submissions().size(), 1u);
    EXPECT_EQ(queryValue(submissions()[0], "name"), "Kim");
}

// In this mode the rank check decides whether anything is sent at all, while the full sequence
// also submits a score that does not rank. The cancelled entry in the second case does not stop
// the submission.
TEST_F(ComGameClearTest, SendOnlyModeSubmitsOnlyARankingScore) {
    struct Case {
        const char* name;
        std::string rankReply;
        size_t submitted;
    } cases[] = {
        {"not ranked: nothing submitted",
         "<s><my_total>9999</my_total><my_weekly>9999</my_weekly><my_daily>9999</my_daily></s>", 0},
        {"ranked: submitted, no presentation", "<s/>", 1},
    };
    clear->sendScoreOnly = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(mutex);
            targets.clear();
            rankReply = c.rankReply;
        }
        clear->finalize();
        // The loop below stops on this flag. Left set from the case before, it would end the run
        // without a single frame.
        clear->finished = false;
        clear->nameAnswers = {{Answer::Cancel, ""}};
        // The level is compared with the one before the run, so the check does not depend on what
        // the layer looked like at that time.
        const double black = layer().blackLevel();
        for (int i = 0; i < 3000 && !clear->finished; ++i) tick();
        EXPECT_TRUE(clear->finished);
        EXPECT_EQ(submissions().size(), c.submitted);
        EXPECT_FALSE(clear->textRank());
        EXPECT_DOUBLE_EQ(layer().blackLevel(), black) << "no darkening";
        EXPECT_FALSE(list->btnReplay());
    }
}
