#pragma once
// The two tournament reply objects read into plain records, and the small
// rules both tournament components share (prize shares, the countdown).
// A reply that lacks a key the game reads, or holds a value of the wrong
// form, does not read at all (nullopt and a reason): the callers then take
// their "ERROR" path.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

class ServerObject;

// Reply to "GET_CURRENT_TOURNAMENT".
struct TournamentOffer {
    bool notAvailable = false;
    std::string timeNext;            // minutes to the next one, shown as sent (notAvailable only)
    int id = -1;
    int locationId = -1;             // fishery index
    std::string participantsCount;   // shown as sent
    std::string maxParticipants;     // shown as sent
    int entryFee = 0;                // coins
    int prizepool = 0;               // coins
    int targetId = 0;                // 0 most fish, 1 most weight, 2 heaviest fish
    float timeStarted = 0.0f;        // s left; 0 or less: over
    bool isJoined = false;
};

// One place of the standings (1 to 3, and 4: the requesting player).
struct TournamentPlace {
    std::string name = "-1";  // "-1": nobody
    std::string value;        // a count (rule 0) or kg as decimal text
    float weight = 0.0f;      // `value` read as kg, rules 1 and 2
    std::string avatarUrl;
    int fishId = -1;          // rule 2: the fish of the result
};

// Reply to "GET_TOURNAMENT_STARTED".
struct TournamentStandings {
    bool notAvailable = false;
    float timeStarted = 0.0f;       // s left
    int prizepool = 0;
    int targetId = 0;
    std::array<TournamentPlace, 4> places;  // [0..2] places 1-3, [3] the player's own entry
    std::string playerTargetValue = "0";    // "0": no result yet
    int playerPosition = 0;
    std::string participantsCount;
    bool isJoined = false;
};

std::optional<TournamentOffer> ReadTournamentOffer(const ServerObject& o, std::string* why);
std::optional<TournamentStandings> ReadTournamentStandings(const ServerObject& o, std::string* why);

// Coins for a place of a prize pool: the pool as a single-precision float
// times 0.7, 0.2 or 0.1, truncated toward zero (1000: 700/200/100,
// 15: 10/3/1, 333: 233/66/33). 0 for any other place.
int PrizeShare(int prizepool, int place);

// Remaining time as "H:MM:SS" from the hours, minutes and seconds of the
// span; whole days are not shown (90000.5 s reads 1:00:00). `minutesZero`
// tells the callers to show it in red.
std::string CountdownText(float seconds, bool* minutesZero = nullptr);

}  // namespace rw
