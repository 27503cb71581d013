#pragma once
// The fish: when one bites, which one and how heavy, whether the strike
// hooks it, how it fights and runs, and how it leaves the water on the
// line, in the landing net or in the angler's hands.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Animator;
class RaciczkiScript;
class LevelManager;
class Lure;
class FishingScript;
class ActiveEqupment;
enum class FishingMethod;

enum class FishState {
    OnIdle = 0,             // no fish, or a landed fish waiting for keep or release
    OnWater = 1,            // hooked and fighting
    OnHook = 2,             // lifted out on the line (one frame)
    OnHookView = 3,         // hanging on the line in front of the angler
    OnPodbierak = 4,        // in the landing net
    OnGetingPodbierak = 5,  // kept for compatibility; never entered
    OnHands = 6,            // moved into the hands view (one frame)
};

class FishManager : public Component {
public:
    GameObject* floatPointRope = nullptr;      // authored: the float point
    GameObject* lurePointContainer = nullptr;  // authored: hook or lure holder with a body
    GameObject* fishContainer = nullptr;       // authored: holder the fish is created in; triggers "Idle", "OnNear", "OnWater", "Jumping"
    GameObject* currentCastFish = nullptr;     // the hooked fish object
    FishState fishState = FishState::OnIdle;
    GameObject* floatContainer = nullptr;      // found by the name "FloatContainer"; int "FloatBehaviour"
    int random_cast = 0;                       // 1 a nibble that cannot be hooked, 2 a real bite
    float time_to_cast = 0.0f;                 // s left in the strike window
    float next_take_time = 2.0f;               // s to the next bite check
    static inline bool isTake = false;         // a bite is in progress (strike window open)
    static inline bool isCatch = false;        // a fish is hooked
    float joystick_startTake_position_y = 0.0f; // stick's vertical deflection when the bite began
    int random_fish_id = 0;                    // fish of the current bite or catch
    float fish_weight = 0.0f;                  // kg, two decimals
    float fish_stenght = 0.0f;                 // current pull, 1..100
    float max_fish_stenght = 1.0f;             // remaining strength; falls while the fish runs
    Animator* fishContainerAnimator = nullptr;
    GameObject* water = nullptr;               // the object tagged "Water"
    Vec3 DstFishFloatPoint{};                  // destination of the current run
    bool isFishForce = false;                  // a run is in progress
    GameObject* FishInfoUI = nullptr;          // authored: landed-fish panel with keep and release
    RaciczkiScript* raciczkiScript = nullptr;
    LevelManager* levelManager = nullptr;
    float TimeFishFightAnim = 3.0f;            // s to the next fight animation choice
    float FishFightingTime = 0.0f;             // ping-pong value behind fish_stenght
    bool ping_pong_up = true;
    Lure* lure = nullptr;                      // the fitted lure, found each frame (a swapped one is destroyed)

    void ResetFish();
    void DelayFishTake(float seconds);
    void CreateFish(int fish_id);

    // The weight of a drawn fish from its base weight, the bait's weight
    // factor draw `r`, the hook size and the species' largest weight;
    // `capExtra` is the draw in [0, 0.35] used above the largest weight.
    static float RawWeight(float baseWeight, float r, float hookSize);
    static float FishWeight(float baseWeight, float r, float hookSize, float speciesMax, float capExtra);

    void Start() override;
    void Update() override;

private:
    FishingScript* Angler();
    ActiveEqupment* Tackle();
    void BiteCheck();
    void StateStep();
    void StrikeFloat();
    void StrikeSpinning();
    void Strike(FishingMethod method);
    void PublishHooked(FishingMethod method);
    bool StrokeUp() const;
    void FightStep();
    bool RunBlocked(Vec3 destination) const;
    void SetFloatBehaviour(int value);
    void SetFloatSpeed(float speed);
    void FishTrigger(const char* name);
    void SetHandsBlockFish(bool on);
    void SetKinematic(GameObject* obj, bool on);
    bool IsKinematic(GameObject* obj) const;
    void SetToOnHookView();
    void SetAnimationToLookAtHook();
    bool NetActive() const;
    bool HasTutorial() const;
    float StickY() const;

    FishingScript* fishing_ = nullptr;
    ActiveEqupment* tackle_ = nullptr;
};

}  // namespace rw
