#pragma once
// What happens in an outing that other parts of the game react to. Each is
// published once, where it happens, on World::events(); quests, tournaments,
// sounds, the journal and the bot's view subscribe instead of being called.
// Weights in kg, fish by catalogue id.

#include <string>

namespace rw {

// A fish takes the bait or lure: the float goes under, the rod tip pulls.
struct FishBite {
    int fishId = -1;
    float kg = 0.0f;
};

// The strike set the hook: the fight begins. It says what the fish was
// caught with and where, so a record of the fight needs no look into the
// tackle or the fishery. Item ids index the catalogue's arrays; -1 none.
struct FishHooked {
    int fishId = -1;
    float kg = 0.0f;
    int fishery = -1;    // fishery id (permits, weather); -1 unknown
    int weather = 0;     // weather type the fishery opened with, 0 sunny .. 4 storm
    int baitId = -1;     // bait, or lure when spinning
    bool lure = false;   // the bait is a spinning lure
    int hookId = -1;
    int lineId = -1;
    int rodId = -1;
    float drag = 1.0f;   // drag setting at the strike, 0 free .. 1 locked
};

// The fight as the angler feels it, every kFightSampleSeconds of game time
// while a fish is on, and once more at the moment the line parts.
inline constexpr float kFightSampleSeconds = 0.1f;
struct FightSample {
    float t = 0.0f;        // s since the hook was set
    float tension = 0.0f;  // line strain as a share of what parts it: 1 = at the limit
    float lineOut = 0.0f;  // m of line off the reel
    float drag = 1.0f;     // drag setting, 0..1
    bool run = false;      // the fish is running
};

// A hooked fish is out of the water: lifted on the line or in the net.
struct FishLanded {
    int fishId = -1;
    float kg = 0.0f;
    bool inNet = false;
};

// The landed fish is held up to the angler (in the hands, or hanging on
// the line in front of them) and the keep-or-release choice is up.
struct FishShown {
    int fishId = -1;
    float kg = 0.0f;
};

// Why a hooked fish got away.
enum class LossReason {
    LineBroke,  // the line's tension ran over its limit
    LineCut,    // the player cut the line
    Unhooked,   // it shook the hook off
};

inline const char* LossReasonName(LossReason r) {
    switch (r) {
        case LossReason::LineBroke: return "line broke";
        case LossReason::LineCut: return "line cut";
        case LossReason::Unhooked: return "unhooked";
    }
    return "unknown";
}

struct FishLost {
    int fishId = -1;
    float kg = 0.0f;
    LossReason reason = LossReason::LineBroke;
    std::string why;  // the reason as the player was told it, in their language; empty when untold
};

// A landed fish goes into the keepnet (profile written) or back.
struct FishKept {
    int fishId = -1;
    float kg = 0.0f;
};
struct FishReleased {
    int fishId = -1;
    float kg = 0.0f;
};

// A kept fish heavier than its species' record that no server could check
// when it was kept (no server client): the journal keeps it for later.
struct RecordCheckWaiting {
    int fishId = -1;
    float kg = 0.0f;
};
// The server client has logged in: checks that waited can go now.
struct ServerLoggedIn {};
// A waiting record check to send, for journal entry `entry`.
struct RecordCheckDue {
    long long entry = 0;
    int fishId = -1;
    float kg = 0.0f;
};
// The server answered a waiting check (its reply word).
struct RecordChecked {
    long long entry = 0;
    std::string reply;
};

// The player's coins changed by `delta` (negative: spent) to `balance`.
struct CoinsChanged {
    int delta = 0;
    int balance = 0;
};

}  // namespace rw
