/*
 * Runs the ending of a cleared game as a step machine: each update call runs the handler of the
 * current step, and that handler picks the next one. The score goes out while captions, jingle and
 * staff roll play, and its answer is looked at only once they are over. Request answers arrive
 * between updates: the rank check sets the next step itself, while the submission only leaves
 * flags, an error text and messages for a later step to read. One request is held at a time, and
 * its listeners know the command only weakly. Dialogs are polled through a common question type.
 * finalize stops requests and tweens before it takes down what they work on.
 */
#include "tambrisk/game/ComGameClear.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>

#include "platform/system/Settings.h"
#include "platform/canvas/BitmapData.h"
#include "platform/canvas/GlowFilter.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/core/Clock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpEvent.h"
#include "platform/net/HttpRequest.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSetting.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/InputText.h"
#include "tambrisk/game/MessageDlg.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/general/CGUtil.h"
#include "tambrisk/general/Module.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/ItemBitmapList.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game {

namespace codec = platform::codec;
namespace tween = platform::tween;
namespace scene = platform::scene;
namespace canvas = platform::canvas;

namespace {

// Longest service text shown to the player, in bytes.
constexpr std::size_t MAX_ERROR_BYTES = 200;
// Longest device id taken from the service.
constexpr std::size_t MAX_MOBILEID_BYTES = 256;
// Ranks beyond this are no rank a list can hold.
constexpr std::int32_t MAX_RANK = 1000000;
// Longest name entered, in characters.
constexpr int MAX_NAME_CHARS = 20;

// A decimal integer at the start of the text (optional sign); 0 when it does not begin with one.
// Values beyond the 32-bit range stop at its ends.
std::int32_t leadingDecimal(std::string_view text) {
    // No white space is skipped, so " 5" gives 0, while "-12abc" gives -12 because reading stops
    // at the first character that is no digit.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        digits = true;
        // Once the value has passed the 32-bit range, further digits are read but no longer added,
        // so the 64-bit value cannot overflow. "99999999999" stops at 9999999999 and is then
        // clamped to 2147483647.
        if (value <= std::numeric_limits<std::int32_t>::max()) value = value * 10 + (text[i] - '0');
    }
    if (!digits) return 0;
    if (negative) value = -value;
    // Clamping comes after the sign is applied, because the negative end reaches one further:
    // "-2147483648" is kept exactly.
    value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value);
}

// Gives no root for a text over the size limit, a text that does not parse and a document without
// a root element. Callers treat all three alike, as an unreadable reply. The size is tested first
// so that an oversized text is not parsed at all.
std::optional<codec::XmlElement> replyRoot(const std::string& text) {
    if (text.size() > ComGameClear::MAX_REPLY_BYTES) return std::nullopt;
    auto doc = codec::Xml::tryParse(text);
    if (!doc) return std::nullopt;
    auto root = doc->root();
    if (!root) return std::nullopt;
    return root;
}

// The first bytes of a UTF-8 text, cut before a character that would pass the limit.
std::string cutUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // The byte at this index exists because the text is longer than the limit. It is the first one
    // to be dropped; while it is a continuation byte, the cut would split a character. With a
    // limit of 200 and a three-byte character in bytes 199 to 201, the cut moves back to 199.
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// At most n characters of a UTF-8 text.
std::string firstChars(const std::string& text, int n) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes do not count, so only the first byte of a character raises the count.
        // The cut falls on the first byte of character n + 1, which keeps character n whole; a
        // text of exactly n characters comes back unchanged.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == n) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

// A service text as plain text for the player: no control characters, no markup, bounded.
std::string plainServiceText(const std::string& text) {
    std::string out;
    out.reserve(std::min(text.size(), MAX_ERROR_BYTES));
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Line breaks and tabs become spaces so that words stay apart, while angle brackets vanish
        // without a replacement. Bytes from 0x80 up pass through, which keeps UTF-8 text intact.
        if (u < 0x20 || u == 0x7F) {
            out += ' ';
        } else if (c != '<' && c != '>') {
            out += c;
        }
        // The loop stops one byte past the limit on purpose: cutUtf8 needs the byte after the cut
        // to see whether a character would be split. Stopping at exactly the limit could leave
        // half a character at the end.
        if (out.size() > MAX_ERROR_BYTES) break;
    }
    return cutUtf8(out, MAX_ERROR_BYTES);
}

// Any value the service gives is kept (addresses encode it on its own), bounded and without
// control characters, which the stored settings and the state line must not carry.
bool validMobileId(const std::string& id) {
    // An empty id counts as not valid, so a reply without one leaves the present id alone.
    if (id.empty() || id.size() > MAX_MOBILEID_BYTES) return false;
    return std::none_of(id.begin(), id.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

std::string lower(std::string text) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which bytes of UTF-8 text would be where char is signed. The change is made byte by byte.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

const tween::Property<scene::DisplayObject>& xProp() {
    // Built on first use and shared by later calls, so it does not depend on the order in which
    // static objects of other files are set up.
    static const tween::Property<scene::DisplayObject> p(&scene::DisplayObject::x, &scene::DisplayObject::setX);
    return p;
}
const tween::Property<scene::DisplayObject>& yProp() {
    static const tween::Property<scene::DisplayObject> p(&scene::DisplayObject::y, &scene::DisplayObject::setY);
    return p;
}
const tween::Property<scene::DisplayObject>& alphaProp() {
    static const tween::Property<scene::DisplayObject> p(&scene::DisplayObject::alpha, &scene::DisplayObject::setAlpha);
    return p;
}

// The name entry as a question: OK with the entered text, or Cancel.
class NameEntryQuestion final : public ComGameClear::Question {
public:
    explicit NameEntryQuestion(std::shared_ptr<InputText> dialog) : _dialog(std::move(dialog)) {}
    // Reads the dialog's result anew on each call, and a result other than OK or Cancel counts as
    // still open. The command can therefore poll once per update without a callback from the
    // dialog.
    [[nodiscard]] Answer answer() const override {
        if (_dialog->result == InputText::RESULT_OK) return Answer::Ok;
        if (_dialog->result == InputText::RESULT_CANCEL) return Answer::Cancel;
        return Answer::Pending;
    }
    [[nodiscard]] std::string text() const override { return _dialog->text(); }
    void finalize() override { _dialog->finalize(); }

private:
    // Shared ownership keeps the dialog alive for as long as the command holds the question.
    std::shared_ptr<InputText> _dialog;
};

// The retry question: Yes or No.
class RetryQuestion final : public ComGameClear::Question {
public:
    explicit RetryQuestion(std::shared_ptr<MessageDlg> dialog) : _dialog(std::move(dialog)) {}
    [[nodiscard]] Answer answer() const override {
        // Yes is reported as Ok and No as Cancel, so the command handles both kinds of question
        // with the same three answers.
        if (_dialog->result == MessageDlg::BTN_YES) return Answer::Ok;
        if (_dialog->result == MessageDlg::BTN_NO) return Answer::Cancel;
        return Answer::Pending;
    }
    void finalize() override { _dialog->finalize(); }

private:
    std::shared_ptr<MessageDlg> _dialog;
};

}  // namespace

// ---------------------------------------------------------------- replies

std::optional<RankCheckReply> RankCheckReply::parse(const std::string& text) {
    auto root = replyRoot(text);
    if (!root) return std::nullopt;
    RankCheckReply r;
    // Text that does not begin with a number reads as 0. For the my_ values, wouldRank takes 0 as
    // having no entry in that list yet.
    auto number = [&](const char* name) { return leadingDecimal(root->childText(name)); };
    r.minTotal = number("min_total");
    r.minWeekly = number("min_weekly");
    r.minDaily = number("min_daily");
    r.numTotal = number("num_total");
    r.numWeekly = number("num_weekly");
    r.numDaily = number("num_daily");
    r.myTotal = number("my_total");
    r.myWeekly = number("my_weekly");
    r.myDaily = number("my_daily");
    // A capacity that is no number counts as the smallest one.
    r.capa = root->hasChild("capa") ? std::max(10, number("capa")) : 20;
    return r;
}

// One list out of three is enough. With capacity 20, no own entry, a lowest score of 500 and 20
// entries, 500 fails and 501 ranks; with 19 entries any score ranks. With an own entry of 300 only
// a score above 300 counts, however full the list is. A negative own value rules that list out.
bool RankCheckReply::wouldRank(std::int32_t score) const {
    auto ranks = [&](std::int32_t mine, std::int32_t lowest, std::int32_t entries) {
        if (mine > 0) return score > mine;
        if (mine == 0) return score > lowest || entries < capa;
        return false;
    };
    return ranks(myTotal, minTotal, numTotal) || ranks(myWeekly, minWeekly, numWeekly) ||
           ranks(myDaily, minDaily, numDaily);
}

std::optional<SubmissionReply> SubmissionReply::parse(const std::string& text) {
    auto root = replyRoot(text);
    if (!root) return std::nullopt;
    SubmissionReply r;
    // Acceptance hangs on the presence of this element alone, not on its text. The other fields
    // are read even for a refused score, since the caller needs the error text then.
    r.accepted = root->hasChild("game");
    r.error = plainServiceText(root->childText("error"));
    const std::string id = root->childText("mobileid");
    if (validMobileId(id)) r.mobileid = id;
    r.newscore = root->hasChild("newscore");
    r.upscore = root->hasChild("upscore");
    auto rank = [&](const char* name) {
        if (!root->hasChild(name)) return 0;
        const std::int32_t value = leadingDecimal(root->childText(name));
        // A rank outside 1 to MAX_RANK is stored as 0. Whether the element was there is kept in a
        // separate flag, and lines goes by that flag.
        return value >= 1 && value <= MAX_RANK ? value : 0;
    };
    r.hasRankDaily = root->hasChild("rank_daily");
    r.hasRankWeekly = root->hasChild("rank_weekly");
    r.hasRankTotal = root->hasChild("rank_total");
    r.rankDaily = rank("rank_daily");
    r.rankWeekly = rank("rank_weekly");
    r.rankTotal = rank("rank_total");
    return r;
}

// Builds the lines in a fixed order: first clear or new record, then the daily, weekly and overall
// rank. A first clear wins over a new record, so at most one of those two lines appears, and a
// reply with none of the flags gives an empty list.
std::vector<std::string> SubmissionReply::lines(const std::string& lang) const {
    const bool en = lang == "en";
    std::vector<std::string> out;
    if (newscore) {
        out.emplace_back(en ? "You've completed the game for the first time!" : "初クリア！");
    } else if (upscore) {
        out.emplace_back(en ? "You've broken your own record!" : "自己最高記録を更新しました！");
    }
    auto rankLine = [&](bool present, std::int32_t rank, const char* english, const char* japanese) {
        if (!present) return;
        if (en) {
            out.push_back("You've ranked " + general::Module::getEnglishRankCaption(rank) + english);
        } else {
            // The rank takes the place of {0}, so rank 3 gives "第3位" in the Japanese line.
            out.push_back(codec::formatText(japanese, {std::to_string(rank)}));
        }
    };
    rankLine(hasRankDaily, rankDaily, " in this daily ranking!", "24時間ランキング第{0}位に入りました！");
    rankLine(hasRankWeekly, rankWeekly, " in this weekly ranking!", "週間ランキング第{0}位に入りました！");
    rankLine(hasRankTotal, rankTotal, " in the overall ranking!", "総合ランキング第{0}位に入りました！");
    return out;
}

// ---------------------------------------------------------------- command

void ComGameClear::registerType() {
    CommandList::registerCommandType(CommandList::COMMANDTYPE_GAMECLEAR, [](const std::shared_ptr<CommandList>& owner) {
        return std::make_shared<ComGameClear>(owner);
    });
}

ComGameClear::ComGameClear(const std::shared_ptr<CommandList>& owner) : Command(owner) {}

// Repeats part of finalize for a command that is destroyed without it. Both calls do nothing when
// no request or tween is held, so running them twice does no harm.
ComGameClear::~ComGameClear() {
    dropRequest();
    stopTweens();
}

int ComGameClear::commandType() const { return CommandList::COMMANDTYPE_GAMECLEAR; }

void ComGameClear::setJingle(int value) {
    // An unchanged number returns at once, so a sound already held is neither stopped nor
    // requested again.
    if (value == _jingle) return;
    if (_sound) {
        // The old sound is stopped and taken out of the factory before the pointer is let go,
        // since both calls need it.
        _sound->stopEx();
        GameSoundFactory::remove(_sound);
        _sound.reset();
    }
    _jingle = value;
    if (value != GameSetting::JINGLE_NONE)
        _sound = GameSoundFactory::add("sound/jingle" + std::to_string(value) + ".mp3");
}

void ComGameClear::assign(const Command& source) {
    Command::assign(source);
    // A source of another command type passes on only what the base class copies; caption and
    // jingle then keep their values.
    if (const auto* other = dynamic_cast<const ComGameClear*>(&source)) {
        _caption = other->_caption;
        // Only the number: the sound is not requested.
        _jingle = other->_jingle;
    }
}

void ComGameClear::loadFromXml(const codec::XmlElement& element, int version) {
    Command::loadFromXml(element, version);
    _caption = element.childText("Caption");
    const auto jingleElement = element.child("Jingle");
    // Goes through setJingle rather than the field, so that loading also requests the sound. An
    // element without a jingle means no sound.
    setJingle(jingleElement ? codec::toInt32(codec::parseLeadingInteger(jingleElement.text()))
                            : GameSetting::JINGLE_NONE);
}

void ComGameClear::prepare() {}

bool ComGameClear::english() const { return GameScreen::lang == "en"; }

// The session id wins over the entered name. The result opens the digest text, and an empty one
// tells checkSubmission that the score has no owner, in which case no retry is offered.
std::string ComGameClear::identity() const {
    const auto list = ownerList();
    if (list && !list->sesId.empty()) return list->sesId;
    return _nickname;
}

// One handler runs per call, so a step set by a handler takes effect on the next update. Steps
// without a case, STEP_NONE among them, do nothing; the command then rests until something outside
// update sets a step.
void ComGameClear::update() {
    const auto list = owner();
    switch (step) {
        case STEP_GETSCORE: checkRank(*list); break;
        case STEP_INPUTNAME: openNameDialog(); break;
        case STEP_INPUTNAME2: takeEnteredName(); break;
        case STEP_SEND: sendAndPresent(*list); break;
        case STEP_CAPTION: playJingle(); break;
        case STEP_STAFFROLL: holdCaption(*list); break;
        case STEP_STAFFROLL2: startStaffRoll(); break;
        case STEP_STAFFROLL3: scrollStaffRoll(*list); break;
        case STEP_STAFFROLL4: showProductionCredit(*list); break;
        case STEP_STAFFROLL5: holdProductionCredit(*list); break;
        case STEP_WAITSCORE: checkSubmission(); break;
        case STEP_WAITSCORE2: takeRetryAnswer(); break;
        case STEP_FINISH: finish(*list); break;
        case STEP_FINISH2: showRecommend(*list); break;
        default: break;
    }
}

void ComGameClear::checkRank(const CommandList& list) {
    // A name from an earlier run must not go out with this score.
    _nickname.clear();
    // A name is asked for only when a service exists and the player has no session; otherwise the
    // rank check is skipped.
    if (GameSetting::serverURL.empty() || !list.sesId.empty()) {
        step = STEP_SEND;
    } else if (getScore()) {
        // Parks the command while the check is under way. onGetScoreResult or onGetScoreFault
        // moves it on.
        step = STEP_NONE;
    } else {
        step = STEP_SEND;
    }
}

void ComGameClear::openNameDialog() {
    const bool en = english();
    _inputText = openNameEntry(en ? "You've achieved a high score!" : "ランキングに入りました！",
                               en ? "Please Enter Your Name:" : "名前を入力してください：",
                               GameScreen::nickname.empty() ? "Unknown User" : GameScreen::nickname, MAX_NAME_CHARS,
                               en);
    step = STEP_INPUTNAME2;
}

void ComGameClear::takeEnteredName() {
    if (!_inputText) {
        step = STEP_SEND;
        return;
    }
    const auto answer = _inputText->answer();
    if (answer == Question::Answer::Pending) return;
    if (answer == Question::Answer::Ok) {
        // The limit given to the dialog is applied once more here, counted in characters, before
        // the name is stored and sent. After Cancel the name stays empty and the score goes out
        // without one.
        const std::string name = firstChars(_inputText->text(), MAX_NAME_CHARS);
        GameScreen::nickname = name;
        _nickname = name;
    }
    // The member is emptied before the dialog is closed, so no code that runs during finalize
    // finds a question still open.
    auto dialog = std::move(_inputText);
    _inputText.reset();
    dialog->finalize();
    step = STEP_SEND;
}

void ComGameClear::sendAndPresent(CommandList& list) {
    // Sent before the presentation starts, so the answer usually has the length of the captions
    // and the staff roll to arrive. Nothing here waits for it.
    sendScore();
    if (sendScoreOnly) {
        // Without a service no request was started and no answer will come, so waiting for one
        // would not end.
        if (GameSetting::serverURL.empty()) {
            finished = true;
        } else {
            step = STEP_WAITSCORE;
        }
        return;
    }
    // The property ignores the object it is given and works on the game-wide music volume; the
    // command serves only as the target the tween needs.
    static const tween::Property<ComGameClear> fade([](const ComGameClear&) { return GameScreen::BGMFadeVolume(); },
                                                    [](ComGameClear&, double v) { GameScreen::setBGMFadeVolume(v); });
    auto self = std::static_pointer_cast<ComGameClear>(shared_from_this());
    // The command holds the tween, so the tween gets only a weak pointer back. A strong one would
    // make the two keep each other alive.
    startTween(tween::TweenManager::main().create(tween::to(std::weak_ptr<ComGameClear>(self), fade, 0, 0.5)));
    // No step is set in this function after this call: the flow relies on the step handed over
    // here to reach the jingle.
    changeBlackLevel(0.7, 0.5, STEP_CAPTION);
    GameScreen::captionFormat(0);
    GameScreen::captionGlow = -0.25;
    GameScreen::captionGlowColor = 0x2D4FAF;
    GameScreen::captionTweenType = "slideup";
    GameScreen::setCaption(_caption);
    list.createIconBanner();
}

void ComGameClear::playJingle() {
    if (_sound && GameScreen::BGM_ON) {
        _sound->setVolume(GameScreen::volume());
        _sound->playEx(0, 0);
    }
    // The caption's time runs whether or not a jingle plays, so a switched-off sound does not
    // shorten the ending.
    _time = 5000;
    step = STEP_STAFFROLL;
}

void ComGameClear::holdCaption(const CommandList& list) {
    // Counts down by the time value of each update: from 5000, with 16 per update, the caption is
    // cleared on the 313th call.
    _time -= list.curTime;
    if (_time <= 0) {
        GameScreen::setCaption("");
        step = STEP_STAFFROLL2;
    }
}

void ComGameClear::startStaffRoll() {
    // Waits until the cleared caption has finished moving, so that the roll does not start over
    // it.
    if (GameScreen::captionTweening()) return;
    buildStaffRoll();
    // buildStaffRoll leaves no image when the roll is switched off, there is no layer or nobody is
    // to be credited. The roll is then passed over.
    step = _textStaff ? STEP_STAFFROLL3 : STEP_STAFFROLL4;
}

void ComGameClear::scrollStaffRoll(const CommandList& list) {
    if (!_textStaff) {
        step = STEP_STAFFROLL4;
        return;
    }
    // Moves up 100 pixels per 1000 units of time, so 16 units give 1.6 pixels and the speed does
    // not depend on the update rate. A roll 300 high in a view of 400 travels 700 pixels and takes
    // 7000 units.
    _textStaff->setY(_textStaff->y() - 100.0 * list.curTime / 1000.0);
    // At this height the lower edge has reached the top of the view and nothing of the roll is
    // left to see.
    if (_textStaff->y() <= -_staffHeight) {
        removeImage(_textStaff, _bitmapStaff);
        step = STEP_STAFFROLL4;
    }
}

void ComGameClear::showProductionCredit(const CommandList& list) {
    GameScreen::captionFormat(28);
    _time = 500;
    if (list.gameSetting.authorScreenName != PUBLISHER_ACCOUNT) {
        // The caption is read as markup, so the name is escaped; otherwise characters such as an
        // ampersand or an angle bracket in it would be taken for markup.
        GameScreen::setCaption("<p align=\"center\"><font size=\"20\">制作</font><br><br><p align=\"center\">" +
                               codec::Xml::escape(list.gameSetting.authorName));
    } else {
        // No credit is shown for this account, so the next step has nothing to hold.
        _time = 0;
    }
    step = STEP_STAFFROLL5;
}

void ComGameClear::holdProductionCredit(const CommandList& list) {
    // The hold time starts only after the caption has stopped moving, so the full 500 is spent on
    // a caption at rest.
    if (GameScreen::captionTweening()) return;
    _time -= list.curTime;
    // Without a service the waiting step must be skipped: sendScore then leaves the done flag
    // unset, and checkSubmission would wait forever.
    if (_time <= 0) step = GameSetting::serverURL.empty() ? STEP_FINISH : STEP_WAITSCORE;
}

void ComGameClear::checkSubmission() {
    // Each way a submission can end sets this flag, failures included. A retry is then offered
    // only if the score was not accepted, the reply was not too large and there is a session or a
    // name to send it under.
    if (!_sendScoreDone) return;
    // A reply too large to read came from a service that may have taken the score.
    if (!_sentScore && !_replyTooLarge && !identity().empty()) {
        const bool en = english();
        const std::string text = en ? "failed to send your score.\n(" + _error + ")\nDo you want to retry?"
                                    : "スコアデータ送信に失敗しました。\n(" + _error + ")\n再試行しますか？";
        _messageDlg = openRetryQuestion(en ? "Cannot send your score" : "スコアデータ送信失敗", text, 200);
        step = STEP_WAITSCORE2;
    } else {
        step = STEP_FINISH;
    }
}

void ComGameClear::takeRetryAnswer() {
    // A missing question counts as Cancel, so the command goes on to the end instead of waiting
    // for an answer.
    const auto answer = _messageDlg ? _messageDlg->answer() : Question::Answer::Cancel;
    if (answer == Question::Answer::Pending) return;
    if (auto dialog = std::move(_messageDlg)) dialog->finalize();
    _messageDlg.reset();
    if (answer == Question::Answer::Ok) {
        // sendScore clears the done flag and the error before the waiting step is entered again,
        // so the old failure is not taken for the new answer. Session and name are kept.
        sendScore();
        step = STEP_WAITSCORE;
    } else {
        step = STEP_FINISH;
    }
}

void ComGameClear::finish(CommandList& list) {
    if (sendScoreOnly) {
        finished = true;
        step = STEP_NONE;
    } else if (CommandList::RECOMMEND_ENABLED) {
        // The next step is handed to the wait, so this branch sets none itself.
        wait(1000, STEP_FINISH2);
    } else {
        list.createReplayButton(CommandList::UNTIL_REPLAY_TIME);
        step = STEP_NONE;
    }
}

void ComGameClear::showRecommend(CommandList& list) {
    GameScreen::setCaption("");
    list.showRecommend();
    step = STEP_NONE;
}

void ComGameClear::finalize() {
    Command::finalize();
    // Request and tweens go first: a late answer could otherwise put up a new result text, and a
    // running tween would still move an image that is being taken down.
    dropRequest();
    stopTweens();
    // The exchange empties the member before the dialog is closed, as takeEnteredName does.
    if (_inputText) std::exchange(_inputText, nullptr)->finalize();
    if (_messageDlg) std::exchange(_messageDlg, nullptr)->finalize();
    removeImage(_textRank, _bitmapRank);
    removeImage(_textStaff, _bitmapStaff);
    // The sound is stopped but kept, so the jingle is still at hand if the command runs again.
    if (_sound) _sound->stopEx();
    _sentScore = false;
    _replyTooLarge = false;
    _rankDaily = _rankWeekly = _rankTotal = 0;
}

double ComGameClear::fitToView(scene::Image& image) {
    // An earlier scale must be undone first, or the width measured would not be the natural one.
    // In a view of 400, an image 500 wide is scaled to 0.8 and placed at 0, and one 300 wide stays
    // at full size and is placed at 50.
    image.setScale(1);
    const double width = image.width();
    // A line longer than the view (English ranks in bold) would start left of its edge.
    if (width > GameScreen::scrWidth && width > 0) image.setScale(GameScreen::scrWidth / width);
    return (GameScreen::scrWidth - image.width()) / 2;
}

void ComGameClear::scrSizeChanged() {
    if (GameScreen::roomViewer) GameScreen::roomViewer->scrollToCenter();
    if (!_textRank) return;
    const double x = fitToView(*_textRank);
    const double y = GameScreen::scrHeight - 20 - _textRank->height();
    // Moves the text to the same resting place that showResultText uses, worked out for the new
    // size: centred, with its lower edge 20 above the bottom.
    startTween(tween::TweenManager::main().create(
        tween::parallel(tween::to(std::weak_ptr<scene::Image>(_textRank), xProp(), x, 0.3, tween::Ease::BackInOut),
                        tween::to(std::weak_ptr<scene::Image>(_textRank), yProp(), y, 0.3, tween::Ease::BackInOut))));
}

// ---------------------------------------------------------------- ranking client

std::string ComGameClear::rankCheckUrl() const {
    const auto list = owner();
    using codec::encodeURIComponent;
    // The script name follows directly, so the configured address must end with its separator. The
    // address as a whole is encoded in the way that leaves separators alone, while the single
    // values have theirs encoded too. The timer value makes addresses built at different times
    // differ.
    return codec::encodeURI(GameSetting::serverURL) +
           "game_getscore.php?game=" + encodeURIComponent(codec::numberToString(GameSetting::HISCOREID)) +
           "&level=" + encodeURIComponent(std::to_string(list->level)) +
           "&mobid=" + encodeURIComponent(GameScreen::mobileid) +
           "&tm=" + encodeURIComponent(std::to_string(platform::core::Clock::getTimer()));
}

std::string ComGameClear::scoreDigest() const {
    const auto list = owner();
    const std::string shared = platform::system::Settings::current().get(DIGEST_TEXT_SETTING);
    // The parts are joined without separators and in this order, which must stay as it is for the
    // service to reach the same digest. Identity "ab", game 7 and score 1200 begin the text as
    // "ab71200"; the seed text and the shared text follow.
    return codec::md5Hex(identity() + codec::numberToString(GameSetting::HISCOREID) + std::to_string(list->score) +
                         list->getSeedStr() + shared);
}

std::string ComGameClear::submissionUrl() const {
    const auto list = owner();
    using codec::encodeURIComponent;
    std::string url = codec::encodeURI(GameSetting::serverURL) +
                      "game_clr.php?game=" + encodeURIComponent(codec::numberToString(GameSetting::HISCOREID)) +
                      "&level=" + encodeURIComponent(std::to_string(list->level)) +
                      "&score=" + encodeURIComponent(std::to_string(list->score)) +
                      "&pcode=" + encodeURIComponent(scoreDigest()) +
                      "&code=" + encodeURIComponent(list->getSeedStr()) +
                      "&tm=" + encodeURIComponent(std::to_string(platform::core::Clock::getTimer()));
    // Follows the same order of choice as identity, so the session or name sent is the one the
    // digest was made from. With neither, the parameter is left out and the digest begins with the
    // game number.
    if (!list->sesId.empty()) {
        url += "&sesid=" + encodeURIComponent(list->sesId);
    } else if (!_nickname.empty()) {
        url += "&name=" + encodeURIComponent(_nickname);
    }
    url += "&mobid=" + encodeURIComponent(GameScreen::mobileid);
    return url;
}

bool ComGameClear::getScore() {
    // A game without a high score id has no list to ask about. True means only that the request
    // was started; its answer arrives later.
    if (GameSetting::HISCOREID == 0) return false;
    startRequest(rankCheckUrl(), false);
    return true;
}

void ComGameClear::onGetScoreResult(const std::string& text) {
    const auto reply = RankCheckReply::parse(text);
    if (!reply) {
        // An unreadable answer is treated like a failed request.
        onGetScoreFault();
        return;
    }
    if (reply->wouldRank(owner()->score)) {
        step = STEP_INPUTNAME;
    } else if (sendScoreOnly) {
        // When only sending was asked for, a score that would not rank is not sent at all. With a
        // presentation it is still sent, but without a name.
        finished = true;
        step = STEP_NONE;
    } else {
        step = STEP_SEND;
    }
}

// A failed check does not hold the score back: it is submitted without asking for a name.
void ComGameClear::onGetScoreFault() { step = STEP_SEND; }

void ComGameClear::sendScore() {
    // Cleared before the request starts, so that whoever polls afterwards sees only the new
    // attempt. The sent flag needs no reset here, since a retry is reached only while it is unset.
    _error.clear();
    _sendScoreDone = false;
    _replyTooLarge = false;
    // Without a service nothing is sent and nothing waits for an answer.
    if (GameSetting::serverURL.empty()) return;
    startRequest(submissionUrl(), true);
}

void ComGameClear::onHTTPResult(const std::string& text) {
    // Set before the reply is looked at, so that a refused or unreadable reply also ends the wait.
    _sendScoreDone = true;
    const auto reply = SubmissionReply::parse(text);
    if (!reply || !reply->accepted) {
        if (reply && !reply->error.empty()) {
            _error = reply->error;
        } else {
            _error = english() ? "Unknown Error" : "不明なエラー";
        }
        return;
    }
    _sentScore = true;
    if (!reply->mobileid.empty()) GameScreen::mobileid = reply->mobileid;
    _rankDaily = reply->rankDaily;
    _rankWeekly = reply->rankWeekly;
    _rankTotal = reply->rankTotal;
    messages = reply->lines(GameScreen::lang);
    // The messages are stored even when nothing is shown. An image already up blocks a second one;
    // it still exists after fading out and is given up only in finalize.
    if (!sendScoreOnly && !_textRank && !messages.empty()) showResultText();
}

void ComGameClear::onHTTPFault() {
    _sendScoreDone = true;
    _error = english() ? "Network Error" : "ネットワークエラー";
}

void ComGameClear::onHTTPReplyTooLarge() {
    _sendScoreDone = true;
    // Lets checkSubmission tell this case from a plain failure and go on without offering a retry.
    _replyTooLarge = true;
    _error = english() ? "Reply Too Large" : "応答が大きすぎます";
}

void ComGameClear::startRequest(const std::string& url, bool submission) {
    // A new request replaces the one before it, so two answers cannot compete for the step.
    dropRequest();
    auto request = platform::net::HttpClient::main().request(
        url, REQUEST_TIMEOUT_MS, platform::net::HttpClient::ReplyFormat::Text, MAX_REPLY_BYTES);
    _httpService = request;
    std::weak_ptr<ComGameClear> weak = std::static_pointer_cast<ComGameClear>(shared_from_this());
    // Serves only for comparison and is not dereferenced, so it does no harm if the request is
    // gone by then.
    const platform::net::HttpRequest* sent = request.get();
    auto answer = [weak, sent, submission](platform::core::Event& e, bool result) {
        auto self = weak.lock();
        // Lets an answer through only if the command still lives and still holds this very
        // request; answers to a replaced or dropped one are ignored.
        if (!self || self->_httpService.get() != sent) return;
        auto* http = dynamic_cast<platform::net::HttpEvent*>(&e);
        const std::string text = http && result ? http->text : std::string();
        // Too large only when the service answered with success; an error page is a failure.
        const bool tooLarge = (result && text.size() > MAX_REPLY_BYTES) ||
                              (!result && http && http->faultString == platform::net::HttpEvent::REPLY_TOO_LARGE &&
                               http->status >= 200 && http->status < 300);
        // Let go before the handlers run, so they start with no request held. The text was copied
        // and the size judged beforehand, while the event was still needed.
        self->dropRequest();
        // A fault for an oversized reply with status 200 counts as too large, the same fault with
        // status 500 as a plain failure. For a rank check both end in onGetScoreFault.
        const bool ok = result && !tooLarge;
        if (submission) {
            if (tooLarge) {
                self->onHTTPReplyTooLarge();
            } else {
                ok ? self->onHTTPResult(text) : self->onHTTPFault();
            }
        } else {
            ok ? self->onGetScoreResult(text) : self->onGetScoreFault();
        }
    };
    request->addEventListener(platform::net::HttpEvent::RESULT,
                              [answer](platform::core::Event& e) { answer(e, true); });
    request->addEventListener(platform::net::HttpEvent::FAULT,
                              [answer](platform::core::Event& e) { answer(e, false); });
}

void ComGameClear::dropRequest() {
    if (!_httpService) return;
    // The member is emptied and the listeners are removed before cancelling, so an event raised by
    // the cancelling cannot reach the handlers as an answer.
    auto request = std::move(_httpService);
    _httpService.reset();
    request->removeEventListeners();
    request->cancel();
}

std::shared_ptr<ComGameClear::Question> ComGameClear::openNameEntry(const std::string& caption,
                                                                    const std::string& prompt,
                                                                    const std::string& initialText, int maxChars,
                                                                    bool english) {
    auto dialog = std::make_shared<InputText>();
    // The language has to be set before the dialog is shown with its texts.
    if (english) dialog->lang = "en";
    dialog->show(caption, prompt, initialText, true, maxChars);
    return std::make_shared<NameEntryQuestion>(dialog);
}

std::shared_ptr<ComGameClear::Question> ComGameClear::openRetryQuestion(const std::string& caption,
                                                                        const std::string& text, int maxBottom) {
    auto dialog = std::make_shared<MessageDlg>();
    dialog->maxBottom = maxBottom;
    dialog->show(caption, text, {MessageDlg::BTN_YES, MessageDlg::BTN_NO});
    return std::make_shared<RetryQuestion>(dialog);
}

// ---------------------------------------------------------------- texts on screen

void ComGameClear::showResultText() {
    auto layer = GameScreen::scrBase;
    if (!layer) return;
    auto field = std::make_shared<canvas::TextField>();
    canvas::TextFormat format(GameScreen::fontFace, 16, 0xFFEF39, true);
    format.leading = 8;
    field->setDefaultTextFormat(format);
    field->setMultiline(true);
    field->setWordWrap(false);
    field->selectable = false;
    field->setAutoSize(canvas::TextFieldAutoSize::LEFT);
    field->setText(join(messages, "\n"));
    field->setFilters({std::make_shared<canvas::GlowFilter>(0xFF0000, 1, 2, 2)});
    // The text is drawn once into a bitmap and shown as a texture, so the field itself is not
    // needed afterwards. The bitmap is kept until removeImage disposes of it.
    _bitmapRank = general::CGUtil::createBitmapDataFrom(*field);
    _textRank = std::make_shared<scene::Image>(scene::Texture::fromImage(_bitmapRank->image()));
    _textRank->setTouchable(false);
    layer->addChild(_textRank);
    layer->addStayTopControl(_textRank);
    // Comes before the vertical values are used, because fitting may scale the text and so change
    // its height.
    _textRank->setX(fitToView(*_textRank));
    // Starts just below the view. The tweens lift it until its lower edge is 20 above the bottom,
    // let it stand for 5 seconds and fade it out: in a view 480 high, a text 50 high rests at 410.
    _textRank->setY(GameScreen::scrHeight);
    const std::weak_ptr<scene::Image> target = _textRank;
    startTween(tween::TweenManager::main().create(tween::sequence(
        tween::to(target, yProp(), GameScreen::scrHeight - 20 - _textRank->height(), 0.6, tween::Ease::BackInOut),
        tween::wait(5), tween::to(target, alphaProp(), 0, 0.6))));
}

std::vector<std::string> ComGameClear::creditedAuthors() const {
    std::vector<std::string> names;
    auto room = GameScreen::roomViewer;
    if (!room || !room->itemBmps) return names;
    const auto list = ownerList();
    // Starting the set with the game's author and the publisher's account keeps both out of the
    // item credits. The publisher's account goes in as written, so it must be in lower case to
    // match the lowered names.
    std::set<std::string> taken{lower(list ? list->gameSetting.authorScreenName : std::string()), PUBLISHER_ACCOUNT};
    const auto& items = *room->itemBmps;
    for (int i = 0; i < items.length(); ++i) {
        const auto item = items.getItem(i);
        if (!item) continue;
        // Accounts are compared without regard to case and the first one met wins, so items by
        // "Ann", "bob" and "ANN" give two names, in the order of the items.
        if (taken.insert(lower(item->authorScreenName)).second) names.push_back(item->authorName);
    }
    return names;
}

void ComGameClear::buildStaffRoll() {
    if (stopStaffRoll) return;
    auto layer = GameScreen::scrBase;
    if (!layer) return;
    const auto names = creditedAuthors();
    if (names.empty()) return;
    std::vector<std::string> entries{"<p align=\"center\"><font size=\"20\">アイテム制作</font>"};
    // Names are escaped because the joined text is set as markup.
    for (const auto& name : names) entries.push_back("<p align=\"center\">" + codec::Xml::escape(name));
    // The two blank entries add empty lines below the last name, which also lengthen the way the
    // roll has to travel.
    entries.emplace_back(" ");
    entries.emplace_back(" ");
    auto field = std::make_shared<canvas::TextField>();
    field->setDefaultTextFormat(canvas::TextFormat(GameScreen::fontFace, 28, 0xFFFFFF));
    field->setMultiline(true);
    field->setWordWrap(false);
    field->selectable = false;
    field->setAutoSize(canvas::TextFieldAutoSize::LEFT);
    field->setHtmlText(join(entries, "<br><br>"));
    _bitmapStaff = general::CGUtil::createBitmapDataFrom(*field);
    _textStaff = std::make_shared<scene::Image>(scene::Texture::fromImage(_bitmapStaff->image()));
    _textStaff->setTouchable(false);
    layer->addChild(_textStaff);
    layer->addStayTopControl(_textStaff);
    _textStaff->setX(fitToView(*_textStaff));
    // A roll scaled to fit is that much shorter on its way out of the view.
    _staffHeight = field->height() * _textStaff->scaleY();
    // Starts below the view; scrollStaffRoll then moves it on each update, without a tween.
    _textStaff->setY(GameScreen::scrHeight);
}

// Takes the members by reference and empties them, so a second call does nothing and other methods
// can test the image to see whether it is up. The bitmap goes last because the image's texture was
// made from it.
void ComGameClear::removeImage(std::shared_ptr<scene::Image>& image, std::shared_ptr<canvas::BitmapData>& bitmap) {
    if (image) {
        if (GameScreen::scrBase) GameScreen::scrBase->deleteStayTopControl(image);
        general::CGUtil::deleteRendererObject(image);
        image.reset();
    }
    if (bitmap) {
        bitmap->dispose();
        bitmap.reset();
    }
}

std::shared_ptr<tween::Tween> ComGameClear::startTween(const std::shared_ptr<tween::Tween>& t) {
    // Tweens that have ended are dropped here so the list does not grow over a long ending. The
    // new one is added afterwards, and holding it is what lets stopTweens reach it.
    std::erase_if(_tweens, [](const auto& held) {
        return held->state() == tween::Tween::State::Completed || held->state() == tween::Tween::State::Stopped;
    });
    _tweens.push_back(t);
    t->play();
    return t;
}

void ComGameClear::stopTweens() {
    for (auto& t : _tweens) t->stop();
    _tweens.clear();
}

}  // namespace tambrisk::game
