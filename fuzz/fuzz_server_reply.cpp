// The game's reading of server replies: word, object and list forms, the
// tournament objects and the countdown shown from them.

#include <cmath>
#include <string>

#include "FuzzCheck.h"
#include "online/ServerReply.h"
#include "online/TournamentReplies.h"

using namespace rw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    std::string why;
    // The body goes through the object readers first and then, whatever they made of it, through
    // the list and number readers, so one input tries all the forms.
    if (auto o = ServerObject::Parse(body, &why)) {
        if (auto t = ReadTournamentOffer(*o, &why)) {
            // An offer marked notAvailable is exempt from the ranges; otherwise id starts at 1 and
            // targetId is 0, 1 or 2.
            FUZZ_CHECK(t->notAvailable || (t->id > 0 && t->targetId >= 0 && t->targetId <= 2), "an offer out of range");
            bool zero = false;
            const std::string shown = CountdownText(t->timeStarted, &zero);
            // A minus sign anywhere in the text would show a time below zero, so its absence is
            // checked for whatever timeStarted the reader let through.
            FUZZ_CHECK(shown.find('-') == std::string::npos, "a countdown of " + std::to_string(t->timeStarted) + " s shows \"" + shown + "\"");
            for (int place = 0; place <= 4; ++place) FUZZ_CHECK(PrizeShare(t->prizepool, place) >= 0, "a negative prize");
        }
        if (auto s = ReadTournamentStandings(*o, &why)) {
            for (auto& p : s->places) FUZZ_CHECK(std::isfinite(p.weight) && p.weight >= 0.0f, "a place of no weight");
            const std::string shown = CountdownText(s->timeStarted);
            FUZZ_CHECK(shown.find('-') == std::string::npos, "a countdown of " + std::to_string(s->timeStarted) + " s shows \"" + shown + "\"");
        }
    } else {
        FUZZ_CHECK(!why.empty(), "a refused object without a reason");
    }
    for (RankingForm form : {RankingForm::A, RankingForm::AWeight, RankingForm::B}) {
        // A reason left by an earlier reader would satisfy the check below, so each form starts
        // with an empty text.
        why.clear();
        if (auto list = ParseRankingList(body, form, &why)) {
            for (auto& e : *list) {
                FUZZ_CHECK(std::isfinite(e.weight), "a ranking weight that is not finite");
                if (form == RankingForm::B) FUZZ_CHECK(e.fishId >= 0, "a weekly record without a fish");
            }
        } else {
            FUZZ_CHECK(!why.empty(), "a refused list without a reason");
        }
    }
    float f = 0;
    int i = 0;
    // Only a successful read is judged, so what a refusal leaves in f does not matter.
    if (ParseReplyFloat(body, f)) FUZZ_CHECK(std::isfinite(f), "ParseReplyFloat gave a value that is not finite");
    (void)ParseReplyInt(body, i);
    return 0;
}
