#pragma once
// A player that fishes through the screen: it only feeds the Input service
// (touches on the water, the cast button, joystick strokes, the reel wheel,
// the drag slider and the panel buttons), one pointer at a time as a
// finger or a mouse would, and reads the game's state to decide what to
// do next. Call `Step` once a frame, after the host's Input.BeginFrame and
// before World::Frame.
//
// Its plan comes from a scenario (Scenario.h): fit the given tackle, walk a
// few steps along the bank, aim and cast, wait, strike a real bite (never
// a nibble), crank and play the fish with the drag set, let it be lifted
// out or netted, keep it; then the same with a lure. Every decision is
// logged as "bot: ..." and every change of the fish's state as
// "bot: fish state <name>".

#include <deque>
#include <string>
#include <vector>

#include "flow/Scenario.h"
#include "platform/Math.h"

namespace rw {

class World;
class Input;
class FishingScript;
class FishManager;
class ActiveEqupment;
class GameObject;
enum class FishState;

class Bot {
public:
    enum class Result { Running, Done, Failed };

    struct Stock {
        std::string category;
        int id = 0;
        int given = 0;  // stock right after the gift
        int now = 0;
    };

    Bot(World& world, Input& input, ScenarioPlan plan);

    void Step();

    Result result() const { return result_; }
    const std::string& failure() const { return failure_; }
    const ScenarioPlan& plan() const { return plan_; }

    // What happened, for reports and tests.
    int fishKept = 0;
    int casts = 0;
    int strikes = 0;
    int linesBroken = 0;       // fish lost through the line
    int snagsMet = 0;
    int snagsResolved = 0;
    int linesCut = 0;
    std::vector<std::string> fishStates;  // names in the order they were entered
    std::vector<Stock> stocks;            // the gifted items
    // Summary lines: outcome, counters, the stored keepnet and totals.
    std::vector<std::string> Report();

private:
    enum class Phase {
        Setup, Walk, Aim, WaitCastButton, Flight, Waiting, Strike, Fight, Landed, Snagged, CutLine, NextRound, Finished
    };
    struct PointerFrame {
        Vec2 position;
        bool held;
    };

    bool FindScene();
    void Log(const std::string& line);
    void Fail(const std::string& why);
    void Finish();
    void SetPhase(Phase p, const std::string& why = {});
    void WatchFishState();

    // Gestures, one pointer frame per game frame.
    void Hold(Vec2 p, int frames);
    void Release(Vec2 p);
    void Click(Vec2 p);
    void Drag(Vec2 from, Vec2 to, int frames);
    void SetDrag(float value);
    void StrokeUp();
    void Crank(float degreesPerFrame);  // holds the reel wheel and turns it
    void StopCranking();

    void GiveAndFit();
    void AimAt(Vec3 point);
    Vec3 AimPoint() const;
    bool OpenWater(Vec3 p) const;
    Vec2 ScreenOf(Vec3 world) const;
    Vec2 ScreenOf(GameObject* ui) const;
    GameObject* FindUi(const char* name) const;
    void RefreshStocks();
    float SceneTime() const;

    World& world_;
    Input& input_;
    ScenarioPlan plan_;
    FishingScript* fishing_ = nullptr;
    FishManager* fish_ = nullptr;
    ActiveEqupment* tackle_ = nullptr;

    Phase phase_ = Phase::Setup;
    Result result_ = Result::Running;
    std::string failure_;
    std::deque<PointerFrame> queue_;
    Vec2 pointer_{640, 360};
    bool held_ = false;
    bool cranking_ = false;
    float wheelAngle_ = 0.0f;  // deg of the finger around the wheel, from up
    int round_ = 0;            // 0 float tackle, 1 the lure
    int frames_ = 0;
    float phaseStart_ = 0.0f;
    int lastFishState_ = -1;
    int castTries_ = 0;
    bool wasSnagged_ = false;
    bool dragLocked_ = false;
};

}  // namespace rw
