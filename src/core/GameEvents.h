#pragma once
// What happens in an outing that other parts of the game react to. Each is
// published once, where it happens, on World::events(); quests, tournaments,
// sounds, the journal and the bot's view subscribe instead of being called.
// Weights in kg, fish by catalogue id.

namespace rw {

// A fish takes the bait or lure: the float goes under, the rod tip pulls.
struct FishBite {
    int fishId = -1;
    float kg = 0.0f;
};

// A hooked fish is out of the water: lifted on the line or in the net.
struct FishLanded {
    int fishId = -1;
    float kg = 0.0f;
    bool inNet = false;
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

// The player's coins changed by `delta` (negative: spent) to `balance`.
struct CoinsChanged {
    int delta = 0;
    int balance = 0;
};

}  // namespace rw
