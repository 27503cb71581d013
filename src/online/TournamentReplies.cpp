/*
 * Turns parsed server objects into TournamentOffer and TournamentStandings records, and holds the
 * prize and countdown arithmetic. Both read functions send the required keys through a Reader,
 * which remembers the first failure, then check ranges and return either a complete record or
 * nullopt. A "not available" reply returns early, before any required key is read.
 */
#include "online/TournamentReplies.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "online/ServerReply.h"

namespace rw {

namespace {

// Collects failures instead of stopping: a bad key yields a zero or whatever text there is, and
// reading goes on, so callers must test `ok` before using the record.
struct Reader {
    const ServerObject& o;
    std::string* why;
    bool ok = true;

    void Fail(std::string_view key, const char* what) {
        // Only the first failure is written, so a later one cannot hide the cause. `why` may be
        // null.
        if (ok && why) *why = "key \"" + std::string(key) + "\" " + what;
        ok = false;
    }
    int Int(std::string_view key) {
        int v = 0;
        if (!o.Int(key, v)) Fail(key, o.Has(key) ? "is not a whole number" : "is missing");
        return v;
    }
    float Float(std::string_view key) {
        float v = 0.0f;
        if (!o.Float(key, v)) Fail(key, o.Has(key) ? "is not a number" : "is missing");
        return v;
    }
    std::string Value(std::string_view key) {
        if (!o.Has(key)) Fail(key, "is missing");
        return o.Value(key);
    }
    // A result: a count for rule 0, kg for the others.
    void Result(std::string_view key, int rule, TournamentPlace& p) {
        p.value = Value(key);
        // After an earlier failure the record is dropped anyway, so the text is not parsed.
        if (!ok) return;
        if (rule == 0) {
            int n = 0;
            // The number itself is only checked here; the place keeps the text, and `weight` stays
            // 0 under rule 0.
            if (!ParseReplyInt(p.value, n) || n < 0) Fail(key, "is not a fish count");
        } else if (!ParseReplyFloat(p.value, p.weight) || p.weight < 0.0f) {
            Fail(key, "is not a weight");
        }
    }
};

}  // namespace

std::optional<TournamentOffer> ReadTournamentOffer(const ServerObject& o, std::string* why) {
    TournamentOffer t;
    t.notAvailable = o.notAvailable();
    Reader r{o, why};
    if (t.notAvailable) {
        // Read without the Reader, so a missing time does not fail the reply.
        t.timeNext = o.Value("TIME_NEXT");
        return t;
    }
    t.id = r.Int("ID");
    t.locationId = r.Int("LOCATION_ID");
    t.participantsCount = r.Value("PARTICIPANTS_COUNT");
    t.maxParticipants = r.Value("MAX_PARTICIPANTS");
    t.entryFee = r.Int("ENTRY_FEE");
    t.prizepool = r.Int("PRIZEPOOL");
    t.targetId = r.Int("TARGET_ID");
    t.timeStarted = r.Float("TIME_STARTED");
    t.isJoined = r.Int("IS_JOINED") == 1;
    // Tournament ids start at 1, while fishery 0 is valid.
    if (r.ok && (t.id <= 0 || t.locationId < 0)) r.Fail("ID", "or LOCATION_ID is out of range");
    if (r.ok && (t.entryFee < 0 || t.prizepool < 0)) r.Fail("ENTRY_FEE", "or PRIZEPOOL is negative");
    if (r.ok && (t.targetId < 0 || t.targetId > 2)) r.Fail("TARGET_ID", "is not a rule");
    if (!r.ok) return std::nullopt;
    return t;
}

std::optional<TournamentStandings> ReadTournamentStandings(const ServerObject& o, std::string* why) {
    TournamentStandings s;
    s.notAvailable = o.notAvailable();
    if (s.notAvailable) return s;
    Reader r{o, why};
    s.timeStarted = r.Float("TIME_STARTED");
    s.prizepool = r.Int("PRIZEPOOL");
    s.targetId = r.Int("TARGET_ID");
    if (r.ok && (s.targetId < 0 || s.targetId > 2)) r.Fail("TARGET_ID", "is not a rule");
    if (r.ok && s.prizepool < 0) r.Fail("PRIZEPOOL", "is negative");
    if (!r.ok) return std::nullopt;
    // The keys run from "1_PLAYER_NAME" to "4_PLAYER_NAME", with the requesting player's own entry
    // last.
    for (int i = 0; i < 4; ++i) {
        const std::string p = std::to_string(i + 1) + "_PLAYER_";
        TournamentPlace& place = s.places[static_cast<size_t>(i)];
        // The player's own entry may be left out when there is none.
        if (i == 3 && !o.Has(p + "NAME")) break;
        place.name = r.Value(p + "NAME");
        // A place named "-1" is empty, so its value is copied unchecked.
        if (place.name != "-1") r.Result(p + "VALUE", s.targetId, place);
        else place.value = o.Value(p + "VALUE");
        place.avatarUrl = o.Value(p + "AVATAR");
        // The fish id is required only under rule 2 for a taken place, but if sent it must be a
        // whole number under every rule.
        if (o.Has(p + "FISH_ID")) place.fishId = r.Int(p + "FISH_ID");
        else if (s.targetId == 2 && place.name != "-1") r.Fail(p + "FISH_ID", "is missing");
    }
    s.playerTargetValue = r.Value("PLAYER_TARGET_VALUE");
    s.playerPosition = r.Int("PLAYER_POSITION_COUNT");
    s.participantsCount = r.Value("PARTICIPANTS_COUNT");
    s.isJoined = r.Int("IS_JOINED") != 0;
    if (r.ok && s.playerPosition < 0) r.Fail("PLAYER_POSITION_COUNT", "is negative");
    if (!r.ok) return std::nullopt;
    return s;
}

int PrizeShare(int prizepool, int place) {
    static constexpr float kShares[3] = {0.7f, 0.2f, 0.1f};
    // Must precede the table lookup, which uses place - 1 as its index.
    if (place < 1 || place > 3) return 0;
    // Single precision, as the server computes it, so both agree to the coin.
    volatile float coins = static_cast<float>(prizepool) * kShares[place - 1];
    // Rounding to float before the cut matters: 1000 times 0.7f is about 699.99999, which rounds
    // to 700, while cutting a wider product would pay 699.
    return static_cast<int>(coins);
}

std::string CountdownText(float seconds, bool* minutesZero) {
    // A reply may carry any float; past a day the text shows hours mod 24 anyway.
    const double clamped = seconds > 0.0f ? std::min(static_cast<double>(seconds), 1e9) : 0.0;
    // Fractions are dropped, so 3725.9 s becomes 3725 and reads 1:02:05, and the last 0.9 s reads
    // 0:00:00. A NaN fails the comparison above and counts as zero.
    const long long total = static_cast<long long>(std::floor(clamped));
    const int hours = static_cast<int>((total / 3600) % 24);
    const int minutes = static_cast<int>((total / 60) % 60);
    const int secs = static_cast<int>(total % 60);
    if (minutesZero) *minutesZero = minutes == 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", hours, minutes, secs);
    return buf;
}

}  // namespace rw
