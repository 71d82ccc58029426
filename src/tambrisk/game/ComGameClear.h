#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "tambrisk/game/Command.h"

namespace platform::canvas {
class BitmapData;
}
namespace platform::net {
class HttpRequest;
}
namespace platform::scene {
class Image;
}
namespace platform::tween {
class Tween;
}

namespace tambrisk::game {

class GameSound;

// What the ranking service answered to a rank check, read from its reply.
struct RankCheckReply {
    std::int32_t minTotal = 0, minWeekly = 0, minDaily = 0;
    std::int32_t numTotal = 0, numWeekly = 0, numDaily = 0;
    std::int32_t myTotal = 0, myWeekly = 0, myDaily = 0;
    std::int32_t capa = 20;

    // None for a reply that is not a bounded XML document.
    static std::optional<RankCheckReply> parse(const std::string& text);
    // Whether the score would enter any of the three lists.
    [[nodiscard]] bool wouldRank(std::int32_t score) const;
};

// What the ranking service answered to a score submission.
struct SubmissionReply {
    bool accepted = false;
    std::string error;     // the service's reason when refused; "" when it gave none
    std::string mobileid;  // "" when none, empty, too long or holding control characters
    bool newscore = false;
    bool upscore = false;
    // 0 when the list was not entered or the rank is no valid number.
    std::int32_t rankDaily = 0, rankWeekly = 0, rankTotal = 0;
    // Whether the reply holds the rank element at all; a present one gives its line.
    bool hasRankDaily = false, hasRankWeekly = false, hasRankTotal = false;

    // None for a reply that is not a bounded XML document.
    static std::optional<SubmissionReply> parse(const std::string& text);
    // The result lines in the language ("en" English, else Japanese).
    [[nodiscard]] std::vector<std::string> lines(const std::string& lang) const;
};

// The command after a game with a score: the rank check, the name entry and the submission to the
// ranking service, then the presentation (music fade, darkening, caption, icon-ad band, jingle,
// credits roll of the item authors, production credit), the retry of a failed submission, and at
// last the flow's Replay, High scores and Menu buttons. It stays the current command until the
// flow rewinds.
class ComGameClear : public Command {
public:
    static constexpr int STEP_NONE = -1;
    static constexpr int STEP_GETSCORE = 0;
    static constexpr int STEP_INPUTNAME = 10000;
    static constexpr int STEP_INPUTNAME2 = 11000;
    static constexpr int STEP_SEND = 20000;
    static constexpr int STEP_CAPTION = 50000;
    static constexpr int STEP_STAFFROLL = 100000;
    static constexpr int STEP_STAFFROLL2 = 101000;
    static constexpr int STEP_STAFFROLL3 = 102000;
    static constexpr int STEP_STAFFROLL4 = 103000;
    static constexpr int STEP_STAFFROLL5 = 104000;
    static constexpr int STEP_WAITSCORE = 200000;
    static constexpr int STEP_WAITSCORE2 = 201000;
    static constexpr int STEP_FINISH = 300000;
    static constexpr int STEP_FINISH2 = 301000;

    // Requests give up after this long.
    static constexpr int REQUEST_TIMEOUT_MS = 10000;
    // Replies above this size are not read. Such a submission reply is no network failure: the
    // service answered and may have taken the score, so it is not offered for a retry.
    static constexpr std::size_t MAX_REPLY_BYTES = 1024 * 1024;
    // The publishing account, never credited.
    static constexpr const char* PUBLISHER_ACCOUNT = "tambrisk_jimu";
    // The setting holding the text the digest appends, shared with the ranking service.
    static constexpr const char* DIGEST_TEXT_SETTING = "score_digest_text";

    // Makes the command list create this command for its type.
    static void registerType();

    explicit ComGameClear(const std::shared_ptr<CommandList>& owner);
    ~ComGameClear() override;

    [[nodiscard]] int commandType() const override;
    void assign(const Command& source) override;
    void loadFromXml(const platform::codec::XmlElement& element, int version = 0) override;
    void prepare() override;
    void update() override;
    void finalize() override;
    void scrSizeChanged() override;

    [[nodiscard]] const std::string& caption() const { return _caption; }
    void setCaption(const std::string& value) { _caption = value; }
    [[nodiscard]] int jingle() const { return _jingle; }
    void setJingle(int value);

    bool stopStaffRoll = false;
    bool sendScoreOnly = false;
    bool finished = false;
    std::vector<std::string> messages;

    // ---- read by tests and the state line ----
    [[nodiscard]] bool sentScore() const { return _sentScore; }
    [[nodiscard]] bool sendScoreDone() const { return _sendScoreDone; }
    [[nodiscard]] const std::string& error() const { return _error; }
    [[nodiscard]] const std::string& nickname() const { return _nickname; }
    [[nodiscard]] int rankDaily() const { return _rankDaily; }
    [[nodiscard]] int rankWeekly() const { return _rankWeekly; }
    [[nodiscard]] int rankTotal() const { return _rankTotal; }
    [[nodiscard]] const std::shared_ptr<GameSound>& sound() const { return _sound; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& textRank() const { return _textRank; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& textStaff() const { return _textStaff; }
    [[nodiscard]] double staffHeight() const { return _staffHeight; }
    [[nodiscard]] bool requestPending() const { return static_cast<bool>(_httpService); }
    // The last submission was answered with a reply over MAX_REPLY_BYTES.
    [[nodiscard]] bool replyTooLarge() const { return _replyTooLarge; }

    // The credited authors' display names, in store order: one per screen name (letter case
    // ignored), without the game's own author and the publishing account.
    [[nodiscard]] std::vector<std::string> creditedAuthors() const;
    // The rank-check and submission addresses for the current state.
    [[nodiscard]] std::string rankCheckUrl() const;
    [[nodiscard]] std::string submissionUrl() const;
    // The submission's digest over the identity, ranking id, score and seed string.
    [[nodiscard]] std::string scoreDigest() const;

    // A question put to the player and polled once per frame.
    class Question {
    public:
        enum class Answer { Pending, Ok, Cancel };  // Ok is also Yes, Cancel also No
        virtual ~Question() = default;
        [[nodiscard]] virtual Answer answer() const = 0;
        // The entered text, for the name entry.
        [[nodiscard]] virtual std::string text() const { return {}; }
        virtual void finalize() = 0;
    };

protected:
    // The dialogs; tests answer them in place of the player.
    // The name entry: caption, prompt, initial text, not-empty rule on, at most maxChars characters.
    virtual std::shared_ptr<Question> openNameEntry(const std::string& caption, const std::string& prompt,
                                                    const std::string& initialText, int maxChars, bool english);
    // The retry question with Yes and No; its lower edge at most maxBottom below the view's top.
    virtual std::shared_ptr<Question> openRetryQuestion(const std::string& caption, const std::string& text,
                                                        int maxBottom);

private:
    [[nodiscard]] bool english() const;
    [[nodiscard]] std::string identity() const;
    // The steps of update, one for each step value.
    void checkRank(const CommandList& list);
    void openNameDialog();
    void takeEnteredName();
    void sendAndPresent(CommandList& list);
    void playJingle();
    void holdCaption(const CommandList& list);
    void startStaffRoll();
    void scrollStaffRoll(const CommandList& list);
    void showProductionCredit(const CommandList& list);
    void holdProductionCredit(const CommandList& list);
    void checkSubmission();
    void takeRetryAnswer();
    void finish(CommandList& list);
    void showRecommend(CommandList& list);
    bool getScore();
    void onGetScoreResult(const std::string& text);
    void onGetScoreFault();
    void sendScore();
    void onHTTPResult(const std::string& text);
    void onHTTPFault();
    void onHTTPReplyTooLarge();
    // Sends a GET; onReply gets the reply text, or none on a failure.
    void startRequest(const std::string& url, bool submission);
    void dropRequest();
    void showResultText();
    void buildStaffRoll();
    // A text picture wider than the view is scaled down to its width; the x that centres it.
    static double fitToView(platform::scene::Image& image);
    void removeImage(std::shared_ptr<platform::scene::Image>& image,
                     std::shared_ptr<platform::canvas::BitmapData>& bitmap);
    void stopTweens();
    std::shared_ptr<platform::tween::Tween> startTween(const std::shared_ptr<platform::tween::Tween>& tween);

    std::string _caption;
    int _jingle = 0;
    std::shared_ptr<GameSound> _sound;
    bool _sentScore = false;
    bool _sendScoreDone = false;
    bool _replyTooLarge = false;
    int _rankDaily = 0;
    int _rankWeekly = 0;
    int _rankTotal = 0;
    int _time = 0;
    double _staffHeight = 0;
    std::string _error;
    std::shared_ptr<Question> _inputText;
    std::string _nickname;
    std::shared_ptr<Question> _messageDlg;
    std::shared_ptr<platform::net::HttpRequest> _httpService;
    std::shared_ptr<platform::scene::Image> _textRank;
    std::shared_ptr<platform::canvas::BitmapData> _bitmapRank;
    std::shared_ptr<platform::scene::Image> _textStaff;
    std::shared_ptr<platform::canvas::BitmapData> _bitmapStaff;
    std::vector<std::shared_ptr<platform::tween::Tween>> _tweens;
};

}  // namespace tambrisk::game
