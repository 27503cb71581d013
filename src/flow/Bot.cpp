/*
 * Plays a fishing scenario by moving one virtual pointer and reading the game's objects to choose
 * the next move. Step runs once a frame: it plays back one queued pointer frame if there is one,
 * and only with an empty queue does it look at the phase and decide. Gestures such as Click, Drag
 * and StrokeUp fill that queue, while Crank writes the pointer directly and the end of Step sends
 * it. Phases pass from setup through aiming, casting, waiting, fighting and landing, and a lost
 * fish or a failed cast leads back to aiming. Fail and Finish both end in the Finished phase,
 * where the pointer stays lifted.
 */
#include "flow/Bot.h"

#include <cmath>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Collider.h"
#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "waters/FishZone.h"
#include "platform/PreferenceStore.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/SteeringWheel.h"

namespace rw {

namespace {

// The switch names the states one by one, so a value outside them falls through to "?" instead of
// running off the end of the function.
const char* StateName(FishState s) {
    switch (s) {
        case FishState::OnIdle: return "OnIdle";
        case FishState::OnWater: return "OnWater";
        case FishState::OnHook: return "OnHook";
        case FishState::OnHookView: return "OnHookView";
        case FishState::OnPodbierak: return "OnPodbierak";
        case FishState::OnGetingPodbierak: return "OnGetingPodbierak";
        case FishState::OnHands: return "OnHands";
    }
    return "?";
}

// How the bot plays, in one place.
constexpr float kCastDistance = 13.0f;       // m ahead of the angler on the water
constexpr float kLureCastDistance = 15.0f;
// The drag values are slider positions from 0 at the bottom to 1 at the top; SetDrag turns them
// into a height on the slider.
constexpr float kDragPlaying = 0.7f;         // below 0.9 a fish takes line instead of breaking it
constexpr float kDragLocked = 1.0f;          // the line-break and snag pulls
// The crank speeds are angles the finger moves per Step, so the turning rate follows the frame
// rate: 9 deg makes a full turn in 40 frames, 60 deg in 6.
constexpr float kFightCrank = 9.0f;          // deg a frame while a fish fights
constexpr float kHardCrank = 20.0f;
constexpr float kBreakingCrank = 60.0f;      // faster than a hooked fish comes in: the line tightens
constexpr float kRetrieveCrank = 4.0f;       // the lure's steady retrieve
constexpr float kBiteWait = 90.0f;           // s on the water before reeling in to cast again
constexpr float kStepTimeout = 20.0f;        // s for any step that should be quick

}  // namespace

// The world and the input are kept by reference and must outlive the bot; the plan is taken over
// by value, and GiveAndFit later reads its gifts from there.
Bot::Bot(World& world, Input& input, ScenarioPlan plan) : world_(world), input_(input), plan_(std::move(plan)) {}

float Bot::SceneTime() const { return static_cast<float>(world_.time().time); }

void Bot::Log(const std::string& line) { world_.log().Info("bot: " + line); }

// Gestures still in the queue need no clearing, because Step tests for Finished before it reads
// the queue. The function returns normally, so a caller has to leave by itself or check result_,
// as the Setup phase does after GiveAndFit.
void Bot::Fail(const std::string& why) {
    StopCranking();
    result_ = Result::Failed;
    failure_ = why;
    phase_ = Phase::Finished;
    Log("gave up: " + why);
}

// Stocks are counted here once more, so `now` holds the amounts at the end of the run even if no
// fish was landed.
void Bot::Finish() {
    StopCranking();
    result_ = Result::Done;
    phase_ = Phase::Finished;
    RefreshStocks();
    Log("done: " + plan_.name);
}

// Restarts the phase clock, even when the phase is entered again from itself. Timeouts in Step are
// measured from this moment, so a gesture queued just before the call uses up part of them. An
// empty reason changes the phase without a log line.
void Bot::SetPhase(Phase p, const std::string& why) {
    phase_ = p;
    phaseStart_ = SceneTime();
    if (!why.empty()) Log(why);
}

// The three pointers are looked up together and reused until the angler's script is destroyed;
// then the whole set is searched again. False means that at least one is absent, and Step makes no
// decision on such a frame.
bool Bot::FindScene() {
    if (fishing_ && fish_ && tackle_ && !fishing_->destroyed()) return true;
    fishing_ = world_.FindObjectOfType<FishingScript>();
    fish_ = world_.FindObjectOfType<FishManager>();
    tackle_ = world_.FindObjectOfType<ActiveEqupment>();
    return fishing_ && fish_ && tackle_;
}

GameObject* Bot::FindUi(const char* name) const { return world_.Find(name); }

// Without a main camera the result is the zero vector, which is a screen corner and not a sign of
// failure that callers test for.
Vec2 Bot::ScreenOf(Vec3 p) const {
    Camera* cam = Camera::main(world_);
    if (!cam) return {};
    const Vec3 s = cam->WorldToScreenPoint(p);
    return {s.x, s.y};
}

// A null object gives the zero vector. An object without a RectTransform is taken to have its
// position in screen units already, so x and y are used as they are.
Vec2 Bot::ScreenOf(GameObject* ui) const {
    if (!ui) return {};
    RectTransform* rt = ui->GetComponent<RectTransform>();
    return rt ? rt->ScreenRect().Center() : Vec2{ui->transform().position().x, ui->transform().position().y};
}

// ---- gestures -------------------------------------------------------------
void Bot::Hold(Vec2 p, int frames) {
    for (int i = 0; i < frames; ++i) queue_.push_back({p, true});
}
void Bot::Release(Vec2 p) { queue_.push_back({p, false}); }
void Bot::Click(Vec2 p) {
    Hold(p, 1);
    Release(p);
}
void Bot::Drag(Vec2 from, Vec2 to, int frames) {
    // Counting from 1 leaves out the start point, which callers hold beforehand, and makes the
    // last frame land exactly on `to`. A 95 px drag in 4 frames goes through 23.75, 47.5, 71.25
    // and 95. The pointer stays down at the end; the caller queues the release.
    for (int i = 1; i <= frames; ++i)
        queue_.push_back({from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)), true});
}

// Queues nine frames: one on the handle, six moving, one at rest and the release. Without a slider
// or its RectTransform nothing is queued and the drag stays as it was.
void Bot::SetDrag(float value) {
    Slider* s = fishing_->breakSlider;
    if (!s) return;
    RectTransform* rt = s->gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    // Take the handle and slide it to the value, as a thumb would.
    const Rect r = rt->ScreenRect();
    const Vec2 from = s->handleRect ? s->handleRect->ScreenRect().Center() : r.Center();
    // The value is measured up from the bottom edge: on a slider 200 px high starting at y = 100,
    // 0.7 gives y = 240. The x stays on the centre line.
    const Vec2 to{r.Center().x, r.y + r.height * value};
    Hold(from, 1);
    Drag(from, to, 6);
    Hold(to, 1);
    Release(to);
}

// Pushes the stick 95 px up and holds it there, 14 frames with the release. Step makes no decision
// until they have played, so the Strike phase is judged only after the whole stroke.
void Bot::StrokeUp() {
    const Vec2 knob = fishing_->joystic ? fishing_->joystic->startPosition : Vec2{1130, 150};
    Hold(knob, 1);
    Drag(knob, knob + Vec2{0, 95}, 4);
    Hold(knob + Vec2{0, 95}, 8);
    Release(knob + Vec2{0, 95});
}

void Bot::Crank(float degreesPerFrame) {
    SteeringWheel* wheel = tackle_->wheel;
    // A hidden wheel is left alone, and the pointer keeps its last state for this frame.
    if (!wheel || !wheel->gameObject().activeInHierarchy()) return;
    RectTransform* rt = wheel->wheelRect ? wheel->wheelRect : wheel->gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->ScreenRect();
    const float radius = r.height * 0.35f;
    // The first frame of a crank puts the finger at the top of the wheel without turning it; later
    // frames add to the angle. With sine for x and cosine for y, 0 deg is the top and 90 deg the
    // right side, hence clockwise for positive steps.
    if (!cranking_) wheelAngle_ = 0.0f;
    else wheelAngle_ += degreesPerFrame;
    const float a = wheelAngle_ * kDeg2Rad;
    // Clockwise from the top, as the finger turns a reel handle.
    pointer_ = r.Center() + Vec2{std::sin(a) * radius, std::cos(a) * radius};
    // Nothing is queued here: the position goes out through the SetPointer at the end of Step.
    // Crank therefore has to be called again on each frame that should turn the wheel.
    held_ = true;
    cranking_ = true;
}

// Does nothing unless a crank is under way, so it can be called freely before any other gesture.
// There is a single pointer, and the finger must leave the wheel before it can touch something
// else.
void Bot::StopCranking() {
    if (!cranking_) return;
    cranking_ = false;
    held_ = false;
}

// ---- plan -----------------------------------------------------------------
void Bot::GiveAndFit() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return Fail("no game manager in the scene");
    PlayerData& p = gm->PlayerData_;
    // The strengths are lowered before the loop below fits the line, and the current rod is put on
    // again after its record changes. The const_cast writes to the game manager's own records, so
    // the weak values last beyond this call.
    if (plan_.kind == ScenarioKind::LineBreak) {
        // A weak test line on a soft rod, so a fish can part it at the reel.
        for (auto& g : plan_.gifts)
            if (std::string_view(g.category) == "Line")
                if (auto* rec = gm->Line(g.id)) const_cast<GameManager::GameItemLines*>(rec)->Tenson = 0.01f;
        if (auto* rod = gm->Rod(tackle_->currentRodId)) const_cast<GameManager::GameItemRod*>(rod)->Tenson = 0.01f;
        tackle_->ChangeRod(tackle_->currentRodId);
        Log("rigged a test line and rod of strength 0.01");
    }
    for (auto& g : plan_.gifts) {
        p.AddSubItem(g.id, g.category, g.amount);
        const std::string_view c = g.category;
        if (c == "Bait") tackle_->ChangeBait(g.id);
        else if (c == "Line") tackle_->ChangeLine(g.id);
        else if (c == "Hook") tackle_->ChangeHook(g.id);
        else if (c == "Float") tackle_->ChangeFloat(g.id);
        Stock s;
        s.category = g.category;
        s.id = g.id;
        // The stock is read back from the game and not taken from the gift's amount, so it
        // includes what the player already owned.
        s.given = tackle_->GetAmountPlayerItem(g.category, g.id);
        s.now = s.given;
        stocks.push_back(s);
        Log("given and fitted " + s.category + " " + std::to_string(g.id) + ", stock " + std::to_string(s.given));
    }
}

void Bot::RefreshStocks() {
    // Report can be called before a scene was ever found; tackle_ is then null and the old counts
    // stay.
    if (!tackle_) return;
    for (auto& s : stocks) s.now = tackle_->GetAmountPlayerItem(s.category, s.id);
}

// Returns a point at water level for the touch. A snag scenario aims at the tree if there is one;
// otherwise candidates are tried in order of preference and the first that passes OpenWater wins.
// If none passes, the point straight ahead is returned anyway, and the limit on cast tries in Step
// ends a hopeless search.
Vec3 Bot::AimPoint() const {
    const Transform& a = fishing_->transform();
    const GameObject* water = world_.FindWithTag("Water");
    const float level = water ? water->transform().position().y : 0.0f;
    if (plan_.kind == ScenarioKind::Snag) {
        // Just short of the sunken tree: the ray meets the water, the float the wood.
        if (GameObject* snag = world_.Find("Snag")) {
            const BoxCollider* box = snag->GetComponent<BoxCollider>();
            Vec3 s = snag->transform().TransformPoint(box ? box->center : Vec3{});
            Vec3 toAngler = a.position() - s;
            // Dropping the height makes the 0.4 m step level: with the tree 10 m from the angler,
            // the aim lies 9.6 m out however deep the wood is.
            toAngler.y = 0;
            const Vec3 p = s + toAngler.Normalized() * 0.4f;
            return {p.x, level, p.z};
        }
    }
    // Open water: straight ahead when it is there, else turning to either
    // side; the lure goes to a fish zone in reach first.
    const float d = round_ == 1 || plan_.kind == ScenarioKind::LineBreak ? kLureCastDistance : kCastDistance;
    std::vector<Vec3> candidates;
    if (round_ == 1)
        for (FishZone* z : world_.FindObjectsOfType<FishZone>()) {
            Vec3 c = z->transform().position();
            const Vec3 flat{c.x - a.position().x, 0, c.z - a.position().z};
            // Zones within 4 m of the angler are skipped. A farther one is aimed at directly up to
            // the cast distance and only in its direction beyond that: with d = 15, a zone at 9 m
            // gives 9 m and one at 22 m gives 15 m.
            if (flat.Magnitude() > 4.0f) candidates.push_back(a.position() + flat.Normalized() * std::min(d, flat.Magnitude()));
        }
    Vec3 f = a.forward();
    f.y = 0;
    f = f.Normalized();
    // Small turns come first and alternate sides, so the cast stays as close to the angler's
    // facing as the water allows.
    for (float turn : {0.0f, 20.0f, -20.0f, 40.0f, -40.0f, 60.0f, -60.0f, 90.0f, -90.0f, 135.0f, -135.0f, 180.0f})
        candidates.push_back(a.position() + (Quat::AngleAxis(turn, Vec3::Up()) * f) * d);
    for (Vec3 p : candidates) {
        p.y = level;
        if (OpenWater(p)) return p;
    }
    const Vec3 p = a.position() + f * d;
    return {p.x, level, p.z};
}

// Checks that the camera has a clear view of water at the point, 3 m farther out and 4 m nearer
// in. Without physics or a camera there is nothing to test against, and the point is accepted.
bool Bot::OpenWater(Vec3 p) const {
    PhysicsWorld* physics = world_.services().physics;
    Camera* cam = Camera::main(world_);
    if (!physics || !cam) return true;
    const Vec3 eye = cam->transform().position();
    // The cast's own ray, and two more beyond it so a fish has room to run.
    for (float extra : {0.0f, 3.0f, -4.0f}) {
        Vec3 q = p + (p - eye).Normalized() * extra;
        // The shift follows the sloping line of sight, so the height is put back to keep the
        // sample on the water's surface.
        q.y = p.y;
        const Vec3 dir = (q - eye).Normalized();
        const float dist = Vec3::Distance(q, eye);
        // The range is measured from the camera, not from the angler's feet, and the sample 3 m
        // farther out has to be within it too.
        if (dist > fishing_->throwMaxRange) return false;
        RaycastHit hit;
        // The ray runs half a metre past the sample so that it reaches the surface despite
        // rounding. Its first hit must be the water: a bank or a tree in between rejects the
        // point.
        if (!physics->Raycast(eye, dir, dist + 0.5f, hit) || !hit.gameObject || !hit.gameObject->CompareTag("Water")) return false;
    }
    return true;
}

// Holds the touch for four frames and counts the try. Step returns the count to 0 once a cast
// lands and gives up when it exceeds 8, which allows nine touches in a row.
void Bot::AimAt(Vec3 point) {
    const Vec2 s = ScreenOf(point);
    Hold(s, 4);
    Release(s);
    ++castTries_;
}

// Runs ahead of the queue in Step, so changes during a gesture are noted too. The stored state
// starts at -1, which makes the first state seen count as a change. The weight is cut to four
// characters: 2.350000 is logged as 2.35.
void Bot::WatchFishState() {
    const int s = static_cast<int>(fish_->fishState);
    if (s == lastFishState_) return;
    lastFishState_ = s;
    fishStates.push_back(StateName(fish_->fishState));
    Log(std::string("fish state ") + StateName(fish_->fishState) +
        (fish_->fishState == FishState::OnWater ? " (" + std::to_string(fish_->random_fish_id) + ", " +
                                                       std::to_string(fish_->fish_weight).substr(0, 4) + " kg)"
                                                 : ""));
}

void Bot::Step() {
    ++frames_;
    if (phase_ == Phase::Finished) {
        input_.SetPointer(pointer_, false);
        return;
    }
    if (!FindScene()) {
        if (frames_ > 600) Fail("no fishery with an angler was loaded");
        return;
    }
    WatchFishState();
    // Tested before the queue is played, so the time limit can also end the run in the middle of a
    // gesture.
    if (SceneTime() > plan_.timeLimit) {
        Fail("out of time in step " + std::to_string(static_cast<int>(phase_)));
        return;
    }
    const float inPhase = SceneTime() - phaseStart_;

    // One queued frame goes out per Step and everything below waits for the last of them. Phase
    // code can thus queue a gesture, change the phase, and rely on the next phase starting after
    // the gesture.
    if (!queue_.empty()) {
        const PointerFrame f = queue_.front();
        queue_.pop_front();
        pointer_ = f.position;
        held_ = f.held;
        input_.SetPointer(pointer_, held_);
        return;
    }

    // A notice over the screen is closed first, as a person would.
    if (GameObject* ok = FindUi("NewDayOk")) {
        // The phase is not changed, so play resumes where it was, though its clock has kept
        // running.
        Click(ScreenOf(ok));
        return;
    }

    const bool hooked = FishManager::isCatch;
    switch (phase_) {
        case Phase::Setup:
            // The tackle fits itself at the scene's start; give ours after.
            if (!tackle_->currentRod || frames_ < 5) break;
            GiveAndFit();
            // GiveAndFit may have failed and set Finished; going on would overwrite that phase and
            // start a run without tackle.
            if (result_ != Result::Running) break;
            SetDrag(plan_.kind == ScenarioKind::LineBreak || plan_.kind == ScenarioKind::Snag ? kDragLocked : kDragPlaying);
            if (plan_.kind == ScenarioKind::Outing) {
                // A few steps along the bank: turn, walk, turn back to the water.
                const Vec2 knob = fishing_->joystic ? fishing_->joystic->startPosition : Vec2{1130, 150};
                Hold(knob, 1);
                Drag(knob, knob + Vec2{100, 0}, 3);
                // The stick is held right and later left for 27 frames each, so the second turn
                // undoes the first and the angler faces the water again.
                Hold(knob + Vec2{100, 0}, 27);
                Drag(knob + Vec2{100, 0}, knob + Vec2{0, 60}, 3);
                Hold(knob + Vec2{0, 60}, 40);
                Drag(knob + Vec2{0, 60}, knob + Vec2{-100, 0}, 3);
                Hold(knob + Vec2{-100, 0}, 27);
                Release(knob);
                SetPhase(Phase::Walk, "walking along the bank");
            } else {
                SetPhase(Phase::Aim);
            }
            break;

        case Phase::Walk:
            if (fishing_->Mode == FishingMode::Idle) SetPhase(Phase::Aim, "at the water");
            else if (inPhase > kStepTimeout) Fail("the angler kept walking");
            break;

        case Phase::Aim:
            if (castTries_ > 8) return Fail("no cast could be aimed on the water");
            // A touch counts as a cast only from rest, so the bot waits here while the angler is
            // busy or a throw is still in the air.
            if (fishing_->Mode != FishingMode::Idle || fishing_->isTrowFly) break;
            AimAt(AimPoint());
            SetPhase(Phase::WaitCastButton);
            break;

        case Phase::WaitCastButton:
            // The button tells whether the touch was accepted. If it has not appeared within a
            // second of the touch being queued, the aim is repeated.
            if (fishing_->throwButton && fishing_->throwButton->activeInHierarchy()) {
                Click(ScreenOf(fishing_->throwButton));
                ++casts;
                SetPhase(Phase::Flight, "cast " + std::to_string(casts) + (round_ == 1 ? " with the lure" : " with the float"));
            } else if (inPhase > 1.0f) {
                SetPhase(Phase::Aim, "the touch found no water; aiming again");
            }
            break;

        case Phase::Flight:
            if (fishing_->isFishingMode && !fishing_->isTrowFly) {
                castTries_ = 0;
                SetPhase(Phase::Waiting, "tackle on the water, " + std::to_string(fishing_->virtual_rope_lenght).substr(0, 4) + " m of line out");
                // The second SetPhase replaces Waiting at once, so this scenario never waits for a
                // bite.
                if (plan_.kind == ScenarioKind::CutLine) SetPhase(Phase::CutLine);
            } else if (inPhase > kStepTimeout) {
                SetPhase(Phase::Aim, "the cast did not land; again");
            }
            break;

        case Phase::Waiting: {
            // The order of the tests matters: a hooked fish or a snag is dealt with before the
            // check for tackle out of the water, and a strike is considered only when none of
            // these holds.
            if (hooked) {
                StopCranking();
                SetPhase(Phase::Fight, "fish on");
                break;
            }
            if (FishingScript::isZaczep) {
                ++snagsMet;
                wasSnagged_ = true;
                SetPhase(Phase::Snagged, "snagged");
                break;
            }
            if (!fishing_->isFishingMode && fishing_->Mode != FishingMode::Fishing) {
                StopCranking();
                if (plan_.kind == ScenarioKind::Snag && castTries_ == 0) castTries_ = 1;
                SetPhase(Phase::Aim, "tackle out of the water; casting again");
                break;
            }
            // A take alone is not enough: with random_cast other than 2, or time_to_cast at 0.15
            // or less, the bot keeps waiting.
            const bool realBite = FishManager::isTake && fish_->random_cast == 2 && fish_->time_to_cast > 0.15f;
            if (realBite) {
                StopCranking();
                StrokeUp();
                ++strikes;
                SetPhase(Phase::Strike, "a real bite: strike");
                break;
            }
            const bool spinning = fishing_->Method == FishingMethod::Spinning;
            if (plan_.kind == ScenarioKind::Snag && inPhase > 2.0f && !FishingScript::isZaczep) {
                // Missed the tree: bring it in and try again.
                Crank(kHardCrank);
            } else if (spinning) {
                Crank(kRetrieveCrank);
            } else if (inPhase > kBiteWait) {
                // Float tackle lies still for 90 s and is then reeled in. Once it has left the
                // water, the test above sends the bot back to aiming.
                Crank(kFightCrank);
            }
            break;
        }

        case Phase::Strike:
            if (hooked) SetPhase(Phase::Fight, "fish on");
            else SetPhase(Phase::Waiting, "missed");
            break;

        case Phase::Fight:
            if (!hooked) {
                StopCranking();
                ++linesBroken;
                if (plan_.kind == ScenarioKind::LineBreak) {
                    Log("the line broke under the fish");
                    return Finish();
                }
                SetPhase(Phase::Aim, "the fish is gone");
                break;
            }
            // While the fish is still hooked, leaving OnWater is the sign that it has been lifted
            // or netted, and the reel is let go.
            if (fish_->fishState != FishState::OnWater) {
                StopCranking();
                SetPhase(Phase::Landed, "fish out of the water");
                break;
            }
            Crank(plan_.kind == ScenarioKind::LineBreak ? kBreakingCrank : kFightCrank);
            break;

        case Phase::Landed: {
            if (!hooked) {
                ++fishKept;
                RefreshStocks();
                SetPhase(Phase::NextRound, "fish in the keepnet (" + std::to_string(fishKept) + ")");
                break;
            }
            if (tackle_->fishNetPanel && tackle_->fishNetPanel->activeInHierarchy()) {
                // The keepnet is full: close it and let the fish go.
                if (GameObject* close = FindUi("FishNetClose")) Click(ScreenOf(close));
                if (GameObject* rel = FindUi("ReleaseButton")) Click(ScreenOf(rel));
                Log("keepnet full: released");
                break;
            }
            if (fish_->FishInfoUI && fish_->FishInfoUI->activeInHierarchy()) {
                if (GameObject* keep = FindUi("KeepButton")) Click(ScreenOf(keep));
            } else if (inPhase > kStepTimeout) {
                Fail("the landed fish was never offered");
            }
            break;
        }

        case Phase::Snagged:
            if (!FishingScript::isZaczep) {
                StopCranking();
                ++snagsResolved;
                Log(std::string("snag resolved") + (fishing_->isFishingMode ? "" : ", tackle back"));
                if (plan_.kind == ScenarioKind::Snag) return Finish();
                if (dragLocked_) SetDrag(kDragPlaying);
                dragLocked_ = false;
                SetPhase(Phase::Aim);
                break;
            }
            // A snag scenario has had its drag at the top since Setup. Elsewhere it is raised once
            // here, and dragLocked_ stops the slider from being dragged again on each frame;
            // cranking starts when the gesture has played.
            if (!dragLocked_ && plan_.kind != ScenarioKind::Snag) {
                // Only a locked drag pulls hard enough to free the line.
                StopCranking();
                SetDrag(kDragLocked);
                dragLocked_ = true;
                break;
            }
            Crank(kHardCrank);
            break;

        case Phase::CutLine:
            if (GameObject* cut = FindUi("CutLineButton")) {
                Click(ScreenOf(cut));
                ++linesCut;
                Log("line cut");
            }
            queue_.push_back({pointer_, false});
            phase_ = Phase::NextRound;
            break;

        case Phase::NextRound:
            // The next round or the end waits until the angler is at rest again.
            if (fishing_->Mode != FishingMode::Idle) break;
            if (plan_.kind == ScenarioKind::CutLine) return Finish();
            // Only an outing has a second round, and a negative lureBait leaves it out. Setting
            // round_ to 1 also makes AimPoint cast farther and try the fish zones first.
            if (plan_.kind == ScenarioKind::Outing && round_ == 0 && plan_.lureBait >= 0) {
                round_ = 1;
                if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.AddSubItem(plan_.lureBait, "Bait", 1);
                tackle_->ChangeBait(plan_.lureBait);
                Stock s;
                s.category = "Bait";
                s.id = plan_.lureBait;
                s.given = s.now = tackle_->GetAmountPlayerItem("Bait", plan_.lureBait);
                stocks.push_back(s);
                Log("given and fitted the lure " + std::to_string(plan_.lureBait));
                SetPhase(Phase::Aim);
                break;
            }
            return Finish();

        case Phase::Finished:
            break;
    }
    // Cranking reaches the game only through this call; frames on which a phase returned early
    // send nothing.
    input_.SetPointer(pointer_, held_);
}

// Recounts the stocks first, so it can be called during a run as well as after it. A stock line
// reads like "bot stock Bait 3: 10 -> 9". The stored totals are left out when there is no
// preference store.
std::vector<std::string> Bot::Report() {
    RefreshStocks();
    std::vector<std::string> out;
    out.push_back("bot scenario=" + plan_.name + " result=" +
                  (result_ == Result::Done ? "done" : result_ == Result::Failed ? "failed: " + failure_ : "running"));
    out.push_back("bot casts=" + std::to_string(casts) + " strikes=" + std::to_string(strikes) + " kept=" + std::to_string(fishKept) +
                  " broken=" + std::to_string(linesBroken) + " snags=" + std::to_string(snagsMet) + "/" +
                  std::to_string(snagsResolved) + " cut=" + std::to_string(linesCut));
    std::string states = "bot fish states:";
    for (auto& s : fishStates) states += " " + s;
    out.push_back(states);
    for (auto& s : stocks)
        out.push_back("bot stock " + s.category + " " + std::to_string(s.id) + ": " + std::to_string(s.given) + " -> " +
                      std::to_string(s.now));
    if (PreferenceStore* prefs = world_.services().prefs) {
        out.push_back("NET_FISHES=" + prefs->GetString("NET_FISHES", ""));
        out.push_back("TOTAL_FISH=" + std::to_string(prefs->GetInt("TOTAL_FISH", 0)));
        out.push_back("TOTAL_FISH_WEIGHT=" + std::to_string(prefs->GetFloat("TOTAL_FISH_WEIGHT", 0.0f)));
    }
    return out;
}

}  // namespace rw
