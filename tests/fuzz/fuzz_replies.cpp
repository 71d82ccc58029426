// The network services' replies: the ranking service's rank check and submission, the
// recommendation list.
#include <string>

#include "FuzzTarget.h"
#include "tambrisk/game/ComGameClear.h"
#include "tambrisk/game/RecommendLoader.h"

DOLVEK_FUZZ_TARGET(replies) {
    const std::string text(dolvek::fuzz::text(data, size));
    if (auto check = tambrisk::game::RankCheckReply::parse(text)) (void)check->wouldRank(100);
    if (auto submission = tambrisk::game::SubmissionReply::parse(text)) {
        (void)submission->lines("en");
        (void)submission->lines("ja");
    }
    (void)tambrisk::game::RecommendLoader::parseReply(text);
    return 0;
}
