/*
 * Drives the angler from walking and aiming through the cast, the time on the water and the
 * bringing in of tackle or fish. Update aims, flies the float and bends the rod; LateUpdate then
 * walks the angler or works the line, depending on Mode; FixedUpdate rebuilds the rope when asked.
 * A cast runs ThrowRod, SetIsThrow a second later, the flight in CastStep, then Land; PulledRod
 * ends it and SetToIdle follows after another second. Mode, isTrowFly, isFishingMode, isZaczep and
 * the static FishManager::isCatch decide which steps run. The central value is
 * virtual_rope_lenght, the line paid out: the float's distance beyond it is the strain that bends
 * the rod and pulls the float in.
 */
#include "fishing/FishingScript.h"

#include <cstdio>

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingParts.h"
#include "fishing/Joystick.h"
#include "fishing/LineTensonBar.h"
#include "fishing/LostFishReason.h"
#include "platform/RichText.h"
#include "fishing/LureCamera.h"
#include "fishing/Podbierak.h"
#include "platform/UISystem.h"
#include "fishing/RodBend.h"
#include "platform/AudioSource.h"
#include "platform/CharacterController.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/Rope.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "waters/ActiveEqupment.h"
#include "trade/PlayerEquipment.h"
#include "waters/SonarScript.h"
#include "waters/SoundPlayer.h"
#include "waters/SteeringWheel.h"
#include "flow/TutorialManager.h"
#include "waters/WaterFxWave.h"

namespace rw {

namespace {
constexpr float kShortCastDistance = 10.0f;  // m: nearer casts are the short side casts
constexpr float kBringInDistance = 1.2f;     // m from the rod: the fish leaves the water
constexpr float kNetWeight = 1.2f;           // kg: from this weight the net is needed
constexpr float kNetReach = 1.5f;            // m between net and fish to take it out
constexpr float kNetRim = 0.05f;             // m the net's fish point sits above the surface
constexpr float kRopeRegenerateGap = 0.3f;   // s between rope regenerations
constexpr float kRopeRunawaySpeed = 30.0f;   // m/s of the first link that means the rope blew up
constexpr float kFlightClearance = 0.3f;     // m a stopped cast keeps from what stopped it
constexpr float kGravity = 9.81f;            // m/s2 on the walking angler
constexpr float kGroundedFall = 1.0f;        // m/s pressed down while standing, so each step meets the ground
constexpr float kMaxFall = 20.0f;
}  // namespace

// ---- small accessors ------------------------------------------------------
Vec3 FishingScript::AttachPosition() const { return parts::Position(lineRodAttach); }
Vec3 FishingScript::FloatPosition() const { return parts::Position(floatPointRope); }
// With no slider the drag counts as fully closed, so FishingStep gives a fish no line.
float FishingScript::Drag() const { return breakSlider ? breakSlider->value() : 1.0f; }
float FishingScript::ReelRetrieve() const { return activeEqupment ? activeEqupment->currentReelRetrieve : 1.0f; }
// The floor of 0.05 matters because FishingStep divides by this value when a fish takes line.
float FishingScript::ReelDrag() const { return activeEqupment ? std::max(activeEqupment->currentReelDrag, 0.05f) : 1.0f; }
bool FishingScript::NetActive() const { return podbierak && podbierak->activeInHierarchy(); }

static SteeringWheel* Wheel(World& world) { return world.FindObjectOfType<SteeringWheel>(); }
float FishingScript::WheelVelocity() const {
    SteeringWheel* w = Wheel(world());
    return w ? w->velocity : 0.0f;
}
bool FishingScript::WheelHeld() const {
    SteeringWheel* w = Wheel(world());
    return w && w->isHold;
}

void FishingScript::SetNode0Length(float length) {
    if (lineRope && !lineRope->nodes.empty()) lineRope->nodes[0].fLength = length;
}
float FishingScript::Node0Length() const {
    return lineRope && !lineRope->nodes.empty() ? lineRope->nodes[0].fLength : 0.0f;
}

void FishingScript::SetFloatBehaviour(int value) { parts::SetFloatBehaviour(floatContainer, value); }
void FishingScript::SetFloatPointKinematic(bool on) { parts::SetKinematic(floatPointRope, on); }
bool FishingScript::FloatPointKinematic() const { return parts::IsKinematic(floatPointRope); }

// Land turns these colliders on and the bringing-in steps turn them off. Trigger colliders keep
// their state, since the shared helper skips them.
void FishingScript::SetTackleCollidersEnabled(bool on) {
    if (!activeEqupment) return;
    parts::SetBoxColliderEnabled(activeEqupment->currentFloat, on);
    parts::SetBoxColliderEnabled(activeEqupment->currentBait, on);
}

void FishingScript::SmoothLook(Vec3 target, float rate) {
    Vec3 dir = target - transform().position();
    dir.y = 0.0f;
    // A target straight above or below leaves no horizontal direction to normalize, so the angler
    // keeps the present heading.
    if (dir.SqrMagnitude() < 1e-8f) return;
    const Quat look = Quat::LookRotation(dir.Normalized());
    // The turn covers a fraction of the remaining angle each frame: rate 3 at a 0.02 s frame gives
    // 6 percent, so it starts fast and eases out.
    transform().SetRotation(Quat::Slerp(transform().rotation(), look, rate * world().time().deltaTime));
}

void FishingScript::RemoveRollCurrsor() {
    if (currentRollCurrsor && world().IsAlive(currentRollCurrsor)) world().Destroy(*currentRollCurrsor);
    currentRollCurrsor = nullptr;
}

// ---- lifecycle ------------------------------------------------------------
void FishingScript::LookUpSiblings() {
    // Update calls this each frame as well as Start, so a component that appears later is still
    // picked up. A search runs just while its pointer is null, and this object's own components
    // win over others in the world.
    if (!lineRope) lineRope = world().FindObjectOfType<Rope>(true);
    if (!fishManager) fishManager = gameObject().GetComponent<FishManager>();
    if (!fishManager) fishManager = world().FindObjectOfType<FishManager>();
    if (!activeEqupment) activeEqupment = gameObject().GetComponent<ActiveEqupment>();
    if (!activeEqupment) activeEqupment = world().FindObjectOfType<ActiveEqupment>();
}

void FishingScript::Start() {
    if (GameManager* gm = GameManager::Instance())
        if (AudioSource* music = gm->gameObject().GetComponent<AudioSource>()) music->Stop();
    if (GameObject* lp = world().Find("LinePoint")) linePoint = lp;
    if (GameObject* at = world().Find("Attach")) lineRodAttach = at;
    lineBar = world().FindObjectOfType<LineTensonBar>(true);
    if (lineBar) lineBar->gameObject().SetActive(false);
    LookUpSiblings();
    Mode = FishingMode::Idle;
    if (lineRope) {
        if (!lineRope->nodes.empty()) {
            // These are the rope's authored values, read before a cast changes them. PulledRod,
            // ResetLineLenght, RestartRopeSegmentsLink and RestartRopeDiameter restore the rope
            // from them, so they must be taken before the first cast.
            startLineLenght = lineRope->nodes[0].fLength;
            startLineSegments_1 = lineRope->nodes[0].nNumLinks;
        }
        if (lineRope->nodes.size() > 1) startLineSegments_2 = lineRope->nodes[1].nNumLinks;
        startLineDiameter = lineRope->diameter;
    }
    isZaczep = false;
}

void FishingScript::Update() {
    LookUpSiblings();
    CastStep();
    RodBendStep();
}

void FishingScript::LateUpdate() { MovementStep(); }

void FishingScript::FixedUpdate() {
    // Rebuild requests through isRopeUpdate are rationed: the flag waits until more than 0.3 s
    // have passed since the last rebuild. RegenerateRope zeroes the timer, so a direct rebuild
    // also pushes back the next requested one. The cap at 1 just keeps the timer from growing
    // while the rope is left alone.
    ropeUpdateTime = std::min(1.0f, ropeUpdateTime + world().time().deltaTime);
    if (isRopeUpdate && ropeUpdateTime > kRopeRegenerateGap) {
        RegenerateRope();
        isRopeUpdate = false;
    }
}

void FishingScript::OnControllerHit(const ControllerHit& hit) {
    if (!hit.gameObject) return;
    // Touching water starts the push back in WalkingStep, which heads for the position stored at
    // the last contact with the ground. Contact with the ground both refreshes that position and
    // ends the push, so the two branches must stay paired.
    if (hit.gameObject->CompareTag("Water")) {
        isPlayerCollide = true;
    } else if (hit.gameObject->name == "Terrain") {
        tempLastPosition = transform().position();
        isPlayerCollide = false;
    }
}

// ---- aiming, casting, flight ----------------------------------------------
// A finger that went down on a widget (the keepnet button, a tackle button)
// is pressing that widget, not aiming; only the cast button, which sits on
// the aim, lets the aim follow.
bool FishingScript::PressIsOnOtherWidget() const {
    const UISystem* ui = world().services().ui;
    if (!ui || !ui->pressActive()) return false;
    const GameObject* pressed = ui->pointer().rawPointerPress;
    if (!pressed) return false;
    // With no cast button set, a press on any widget counts as another widget and blocks the aim.
    return !(throwButton && pressed->transform().IsChildOf(throwButton->transform()));
}

void FishingScript::CastStep() {
    // Aiming needs a free line and an idle angler. While a fish is on or isBlockThrow is set, an
    // aim already on screen is left as it is; opening the lower panel removes it.
    if (!FishManager::isCatch && !isBlockThrow) {
        if (PlayerEquipment::downPanelView) {
            DestroyThrowUICurrsor();
        } else if (!isTrowFly && Mode == FishingMode::Idle) {
            Input* input = world().services().input;
            PhysicsWorld* physics = world().services().physics;
            Vec3 origin, dir;
            RaycastHit hit;
            // The aim changes just while the pointer is held on something within throwMaxRange.
            // Letting go, or a ray that hits nothing, keeps the last cursor and throwPoint, which
            // leaves the cast button in place to be pressed. A held press on anything but water
            // clears the aim.
            if (input && physics && !PressIsOnOtherWidget() &&
                parts::ScreenRay(world(), input->pointerPosition(), &origin, &dir) &&
                physics->Raycast(origin, dir, throwMaxRange, hit) && input->pointerHeld() && hit.gameObject) {
                if (hit.gameObject->CompareTag("Water")) {
                    if (!currentThrowUiCurrsor || !world().IsAlive(currentThrowUiCurrsor))
                        currentThrowUiCurrsor = world().Instantiate(ThrowCurrsor, hit.point, Quat::Identity());
                    if (currentThrowUiCurrsor) currentThrowUiCurrsor->transform().SetPosition(hit.point);
                    if (throwButton) {
                        throwButton->SetActive(true);
                        const Vec2 s = parts::WorldToScreen(world(), hit.point);
                        throwButton->transform().SetPosition({s.x, s.y, 0.0f});
                    }
                    // ThrowRod and the flight both read this point, so the cursor, the button and
                    // the landing place agree.
                    throwPoint = hit.point;
                } else {
                    DestroyThrowUICurrsor();
                }
            }
        }
    }

    if (isTrowFly && floatPointRope) {
        // The flight sets the position by hand each frame, so the body must be kinematic or the
        // simulation would move it as well.
        SetFloatPointKinematic(true);
        const Vec3 fp = FloatPosition();
        const float h = parts::HorizontalDistance(throwPoint, fp);
        const float dt = world().time().deltaTime;
        // The float keeps its height until 4 m before the target, then drops onto it.
        const Vec3 target = h > 4.0f ? Vec3{throwPoint.x, fp.y, throwPoint.z} : throwPoint;
        // Speed falls with the remaining horizontal distance: 20 m out it is 30 m/s, at 4 m it
        // drops to 9 m/s, and it never goes below 5 m/s, so the float cannot stall short of the
        // target.
        const float speed = h > 4.0f ? h + 10.0f : h + 5.0f;
        const Vec3 next = Vec3::MoveTowards(fp, target, speed * dt);
        floatPointRope->transform().SetPosition(StopAtSolid(fp, next));
        // One metre more than the straight distance keeps the rope from being stretched tight in
        // flight. The length is taken after the move, so it fits the float's new place.
        SetNode0Length(Vec3::Distance(parts::Position(linePoint), FloatPosition()) + 1.0f);
        // Landing waits until the float stands on throwPoint, and StopAtSolid may just have moved
        // that point, so the test has to come after it. If the float was stopped with nothing
        // below, throwPoint is the stop itself and it lands in this same frame.
        if (FloatPosition() == throwPoint) Land();
        SmoothLook(throwPoint, 3.0f);
        isRopeUpdate = true;
    }

    // This rebuild skips the 0.3 s gap, since a rope whose first link races off should not wait
    // for its turn.
    if (Mode == FishingMode::Fishing && lineRope && lineRope->FirstLinkSpeed() > kRopeRunawaySpeed) RegenerateRope();
}

// What stands in the flight's way (a bridge, a tower, a sunken tree; not
// the ground itself, which the flight passes over) stops the tackle. It
// drops from there: onto the water below, where it fishes, or onto what
// is below it, where it hangs as a snag.
Vec3 FishingScript::StopAtSolid(Vec3 from, Vec3 to) {
    PhysicsWorld* physics = world().services().physics;
    const Vec3 step = to - from;
    const float len = step.Magnitude();
    // A step of almost no length has no direction to divide out, and without physics there is
    // nothing to hit, so the move goes through unchanged.
    if (!physics || len < 1e-5f) return to;
    const Vec3 dir = step / len;
    auto solid = [](const RaycastHit& h) {
        // Obstacles carry the tag "Terain", spelt this way in the scene, and the ground is told
        // apart by its object name "Terrain". Changing either string makes the flight pass through
        // obstacles or stop at the ground.
        return h.gameObject && h.gameObject->CompareTag("Terain") && h.gameObject->name != "Terrain";
    };
    // The ray reaches 0.3 m past this frame's step, so an obstacle is noticed before the tackle is
    // closer than the clearance.
    for (const RaycastHit& hit : physics->RaycastAll(from, dir, len + kFlightClearance)) {
        // What the tackle is coming down on is where it ends, not in its way.
        if (!solid(hit) || Vec3::Distance(hit.point, throwPoint) < kFlightClearance + 0.05f) continue;
        // An obstacle 1.0 m ahead lets the tackle move 0.7 m; one 0.2 m ahead gives a negative
        // distance, which becomes 0, so it stays where it is.
        const Vec3 stop = from + dir * std::max(0.0f, hit.distance - kFlightClearance);
        // The first water, obstacle or ground hit in the list settles where the tackle ends, and
        // other hits are passed over. Water leaves an ordinary landing, while the other two set
        // the snag flag for Land. As throwPoint now lies straight below the stop, the next frames
        // take the near branch in CastStep and drop the float onto it.
        for (const RaycastHit& below : physics->RaycastAll(stop, {0, -1, 0}, 200.0f)) {
            if (below.gameObject && below.gameObject->CompareTag("Water")) {
                throwPoint = below.point;
            } else if (solid(below) || (below.gameObject && below.gameObject->name == "Terrain")) {
                throwPoint = below.point;
                snagOnLanding_ = true;
            } else {
                continue;
            }
            return stop;
        }
        // With none of these within 200 m below, the tackle hangs as a snag at the stopping point.
        throwPoint = stop;
        snagOnLanding_ = true;
        return stop;
    }
    return to;
}

void FishingScript::Land() {
    // Clearing this flag ends the flight in CastStep and lets FishingStep go on past its distance
    // readout; isFishingMode then allows the tackle to be brought in.
    isTrowFly = false;
    isFishingMode = true;
    floatPointUpper = false;
    ShowHideJoystick(true);
    if (Method == FishingMethod::Float) {
        SetFloatBehaviour(4);
        parts::SetCameraEnabledByTag(world(), "FloatCamera", true);
    } else {
        parts::SetCameraEnabledByTag(world(), "LureCamera", true);
    }
    SetTackleCollidersEnabled(true);
    // The drawn rope gets 0.4 m to spare while the paid-out length is the plain distance: a float
    // 12 m from linePoint gives a rope of 12.4 and a virtual_rope_lenght of 12. FishingStep
    // measures strain from the second number, so the cast starts with little or none.
    const float len = Vec3::Distance(parts::Position(linePoint), FloatPosition()) + 0.4f;
    SetNode0Length(len);
    virtual_rope_lenght = len - 0.4f;
    AddWaterCircleFx(FloatPosition(), 1.0f);
    if (SoundPlayer* sp = world().FindObjectOfType<SoundPlayer>()) sp->PlaySplashLurePoint(2.0f, 0);
    // Each landing costs one unit of line, whether or not anything bites.
    if (activeEqupment) activeEqupment->SubCurrentPlayerItem(ItemCategory::Line, 1);
    if (snagOnLanding_) {
        // Come down on a deck, a roof or the bank beyond: caught there.
        snagOnLanding_ = false;
        // This block has to stay last, because it switches off the close-up cameras that were
        // switched on above.
        isZaczep = true;
        parts::SetCameraEnabledByTag(world(), "FloatCamera", false);
        parts::SetCameraEnabledByTag(world(), "LureCamera", false);
    }
}

void FishingScript::ThrowRod() {
    DestroyThrowUICurrsor();
    // A press during the flight clears the aim but starts no second cast.
    if (isTrowFly) return;
    if (activeEqupment && activeEqupment->sonarHand && activeEqupment->sonarHand->activeInHierarchy())
        if (SonarScript* sonar = world().FindObjectOfType<SonarScript>()) sonar->HideSonar();
    const float d = Vec3::Distance(transform().position(), throwPoint);
    // The local x is positive to the angler's right. A point 6 m away with x = 2 gives
    // ThrowingRight, a swing of 20 and a sideways swing of 10; a point 25 m away with x = 3 gives
    // Throwing, 30 and 6.
    const float x = transform().InverseTransformPoint(throwPoint).x;
    if (d < kShortCastDistance) {
        Mode = x > 0.0f ? FishingMode::ThrowingRight : FishingMode::ThrowingLeft;
        rod_bend_by_throw = 20.0f;
        rod_bend_by_throw_dir = x * 5.0f;
    } else {
        Mode = FishingMode::Throwing;
        rod_bend_by_throw = 30.0f;
        rod_bend_by_throw_dir = x * 2.0f;
    }
    // The float leaves the rod one second after the press, when SetIsThrow starts the flight.
    Schedule(1.0f, [this] { SetIsThrow(); }, "SetIsThrow");
}

void FishingScript::SetIsThrow() {
    isTrowFly = true;
    // A snag flag left from an earlier cast must not carry over into this landing.
    snagOnLanding_ = false;
    floatPointUpper = true;
    if (fishManager) fishManager->DelayFishTake(5.0f);
    ShowHideJoystick(false);
}

// ---- rod bend and tension feed --------------------------------------------
void FishingScript::RodBendStep() {
    const float dt = world().time().deltaTime;
    if (joystic) {
        const Vec2 v = joystic->velocity;
        // Just deflection above 0.2 to the positive side of either axis swings the rod. At v.x =
        // 0.5 and v.y = 0, a 0.02 s frame adds 5 to the swing, so the limit of 20 is reached
        // within a few frames.
        if (v.x > 0.2f || v.y > 0.2f) {
            rod_bend_by_throw += v.x * 500.0f * dt;
            rod_bend_by_throw += v.y * 550.0f * dt;
            rod_bend_by_throw = mathf::Clamp(rod_bend_by_throw, -20.0f, 20.0f);
            if (v.x > v.y) rod_bend_by_throw_dir = mathf::Clamp(rod_bend_by_throw_dir + v.x * 500.0f * dt, -20.0f, 20.0f);
        }
    }
    const Vec3 fp = FloatPosition();
    const Vec3 at = AttachPosition();
    // Despite the name, a positive value means strain: the float is farther from the rod tip than
    // the line paid out. With 12 m out and the float at 12.3 m it is 0.3; a negative value is
    // loose line.
    const float slack = Vec3::Distance(fp, at) - virtual_rope_lenght;
    const bool fighting = FishManager::isCatch && fishManager && fishManager->fishState == FishState::OnWater;
    const float lineT = activeEqupment ? activeEqupment->currentLineTenson : 0.0f;
    const float rodT = activeEqupment ? activeEqupment->currentRodTenson : 0.0f;

    // The bend is kept negative, so a target of 50 moves rod_bend_by_fish towards -50 at 25 per
    // second. With a below 1 the rod straightens instead, at the faster 80 per second. While the
    // rod is bent, the sideways part follows the float's height in the rod tip's local space.
    auto bendTowards = [&](float target, float a) {
        const float dirTarget = rod_bend_by_fish < 0.0f && lineRodAttach
                                    ? -5.0f * lineRodAttach->transform().InverseTransformPoint(fp).y
                                    : 0.0f;
        rod_bend_by_fish_dir = mathf::MoveTowards(rod_bend_by_fish_dir, dirTarget, 45.0f * dt);
        if (a >= 1.0f) rod_bend_by_fish = mathf::MoveTowards(rod_bend_by_fish, -target, 25.0f * dt);
        else rod_bend_by_fish = mathf::MoveTowards(rod_bend_by_fish, 0.0f, 80.0f * dt);
    };

    // The rod's leverage grows with the tip's height above the float. At 2 m or less it is 0, at
    // 2.2 m it reaches the 1 that bendTowards asks for, and at 3 m it is 5.
    const float a = std::max(0.0f, (at.y - fp.y - 2.0f) * 5.0f);
    if (fighting) {
        const float fs = fishManager->fish_stenght;
        // A weaker fish gives a higher value, which FishingStep turns into a faster pull. Strength
        // 50 with tensions 0.2 and 0.1 gives 0.02 + 0.3 = 0.32, while strength 1 is held at 1. A
        // strength of 0 keeps the last value and avoids a division by zero.
        if (fs != 0.0f) line_strenght = 1.0f / fs + lineT + rodT;
        line_strenght = std::min(line_strenght, 1.0f);
        if (lineBar) {
            // The bar's limit comes from the line and the rod together: tensions 0.2 and 0.1 give
            // 30. The bend is negative, so subtracting it adds to the reading; a bend of -40 adds
            // 0.4.
            lineBar->max_value = (lineT + rodT) * 100.0f;
            lineBar->value = slack - rod_bend_by_fish * 0.01f;
        }
        // With a = 5, a strain of 0.2 and a fish strength of 10 the target is 50. Loose line makes
        // the product negative and the clamp turns it into 0.
        bendTowards(mathf::Clamp(a * slack * 5.0f * fs, 0.0f, 90.0f), a);
    } else if (isZaczep) {
        if (lineBar) {
            // A snag ignores the tackle's tensions and uses a fixed limit of 1. The bend counts
            // three times as much as in a fight, so about 33 of bend fills the bar even without
            // strain.
            lineBar->max_value = 1.0f;
            lineBar->value = slack - rod_bend_by_fish * 0.03f;
        }
        bendTowards(mathf::Clamp(a * 50.0f, 0.0f, 90.0f), a);
    }
    ApplyRodBend();
}

void FishingScript::ApplyRodBend() {
    RodBend* bend = activeEqupment && activeEqupment->currentRod ? activeEqupment->currentRod->GetComponentInChildren<RodBend>(true)
                                                                  : nullptr;
    if (!bend) return;
    const float dt = world().time().deltaTime;
    const float t = static_cast<float>(world().time().time);
    const bool fishBent = rod_bend_by_fish != 0.0f || rod_bend_by_fish_dir != 0.0f;
    // One source at a time moves the rod: the cast's swing when the line is free, the fish while
    // one is on, and a snag before both.
    if (!isZaczep && !FishManager::isCatch) {
        // The rod's swing after a cast, a spinning bite or a flick.
        if (rod_bend_by_throw > 0.0f) {
            // The remaining swing sets both width and pace, so the movement slows as it dies down.
            // It loses 15 per second, so a long cast's 30 fades in two seconds; once at 1 or below
            // the rod is reset.
            if (rod_bend_by_throw > 1.0f) bend->angle_y = -mathf::PingPong(t * rod_bend_by_throw * 5.0f, rod_bend_by_throw);
            else bend->ResetBend();
            rod_bend_by_throw = mathf::MoveTowards(rod_bend_by_throw, 0.0f, 15.0f * dt);
        }
        if (rod_bend_by_throw_dir != 0.0f) {
            bend->angle_x = mathf::PingPong(t * rod_bend_by_throw_dir * 5.0f, rod_bend_by_throw_dir);
            rod_bend_by_throw_dir = mathf::MoveTowards(rod_bend_by_throw_dir, 0.0f, 15.0f * dt);
        }
    } else if (!isZaczep) {
        if (!fishBent || !fishManager) return;
        if (fishManager->fishState == FishState::OnHookView) {
            bend->ResetBend();
        } else if (fishManager->fishState == FishState::OnWater) {
            bend->angle_y = rod_bend_by_fish;
            bend->angle_x = rod_bend_by_fish_dir;
        }
    } else if (fishBent) {
        bend->angle_y = rod_bend_by_fish;
        bend->angle_x = rod_bend_by_fish_dir;
    }
}

// ---- movement and the line ------------------------------------------------
void FishingScript::MovementStep() {
    // During the throwing modes neither step runs, so the angler can neither walk nor work the
    // line until Mode changes.
    if ((Mode == FishingMode::Idle || Mode == FishingMode::Walking) && !FishManager::isCatch) WalkingStep();
    if (Mode == FishingMode::Fishing) FishingStep();
    if (lineBar) {
        const bool fighting = fishManager && fishManager->fishState == FishState::OnWater;
        const bool show = fighting || isZaczep;
        if (lineBar->gameObject().activeSelf() != show) lineBar->gameObject().SetActive(show);
    }
}

void FishingScript::WalkingStep() {
    const float dt = world().time().deltaTime;
    // The float's solid collider stays off while the angler walks; FishingStep turns it on again.
    if (parts::BoxColliderEnabled(floatPointRope)) parts::SetBoxColliderEnabled(floatPointRope, false);
    if (Podbierak* net = podbierak ? podbierak->GetComponent<Podbierak>() : nullptr)
        if (net->isPodbierakInUse) net->RemovePodbierak();
    const Vec3 e = transform().localEulerAngles();
    // Any tilt eases back to upright while the heading in y is kept.
    if (e.x != 0.0f || e.z != 0.0f)
        transform().localRotation = Quat::Slerp(transform().localRotation, Quat::Euler(0.0f, e.y, 0.0f), 5.0f * dt);
    const Vec2 axes = joystic ? joystic->virtualAxes : Vec2{};
    RotationAngle = axes.x * dt * RotateSpeed;
    CharacterController* cc = gameObject().GetComponent<CharacterController>();
    if (cc && cc->enabled()) {
        // Every step goes through the controller with gravity, so the feet
        // follow the ground down slopes and steps and meet the water's
        // surface at the edge; the contact is what pushes the angler back.
        Vec3 step;
        // The push back is limited to 1 m/s and stays horizontal, leaving height to gravity. When
        // less than one step remains it is taken whole, which also avoids dividing by a distance
        // of zero.
        if (isPlayerCollide) {
            Vec3 back = tempLastPosition - transform().position();
            back.y = 0.0f;
            const float d = back.Magnitude();
            step = d > 1.0f * dt ? back * (1.0f * dt / d) : back;
        } else {
            step = transform().forward() * (axes.y * WalkingSpeed * dt);
            step.y = 0.0f;
        }
        // Standing resets the fall speed to 1 m/s, so a drop always starts from there. In the air
        // it gains 9.81 m/s each second and meets the limit of 20 after about 1.9 s.
        fallSpeed_ = cc->isGrounded() ? kGroundedFall : std::min(fallSpeed_ + kGravity * dt, kMaxFall);
        cc->Move(step + Vec3{0.0f, -fallSpeed_ * dt, 0.0f});
    } else if (isPlayerCollide) {
        // Without a working controller the push back is the sole movement; the stick can still
        // turn the angler but not walk him.
        transform().SetPosition(Vec3::MoveTowards(transform().position(), tempLastPosition, 1.0f * dt));
    }
    if (!isBlockRotation) transform().Rotate({0.0f, RotationAngle * 90.0f, 0.0f});
    // Any horizontal movement counts as walking, whatever the heading.
    const Vec3 v = cc ? cc->velocity() : Vec3{};
    if (v.x != 0.0f || v.z != 0.0f) {
        Mode = FishingMode::Walking;
        DestroyThrowUICurrsor();
    } else {
        // CastStep accepts an aim just in Idle, so standing still is what makes casting possible
        // again.
        Mode = FishingMode::Idle;
    }
}

void FishingScript::FishingStep() {
    const float dt = world().time().deltaTime;
    const float dist = parts::HorizontalDistance(FloatPosition(), AttachPosition());
    if (DistanceObject) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f m", dist);
        DistanceObject->text = buf;
    }
    // In flight the distance readout is all that is updated; arm, line and bringing in wait for
    // Land.
    if (isTrowFly) return;

    parts::SetBoxColliderEnabled(floatPointRope, !NetActive());

    // A held stick sets the arm angles outright, while a released one lets them return at 120 per
    // second, so a full 70 to the side takes about 0.6 s. The clamps apply in both cases.
    if (joystic && joystic->isPointer) {
        rightLeftAngle = -joystic->virtualAxes.x * fishingHandSpeed;
        upDownAngle = -joystic->virtualAxes.y * fishingHandSpeed;
    } else {
        rightLeftAngle = mathf::MoveTowards(rightLeftAngle, 0.0f, 120.0f * dt);
        upDownAngle = mathf::MoveTowards(upDownAngle, 0.0f, 120.0f * dt);
    }
    rightLeftAngle = mathf::Clamp(rightLeftAngle, -70.0f, 70.0f);
    upDownAngle = mathf::Clamp(upDownAngle, -30.0f, 40.0f);
    if (upperarmBone) upperarmBone->SetLocalEulerAngles({upperarmBone->localEulerAngles().x, upDownAngle, rightLeftAngle});

    // The line is worked by hand just while the float point is kinematic. Once PulledRod gives it
    // back to the simulation, this whole block stops.
    if (FloatPointKinematic() && floatPointRope) {
        Transform& fpt = floatPointRope->transform();
        const Vec3 at = AttachPosition();
        Vec3 away = fpt.position() - at;
        away.y = 0.0f;
        if (away.SqrMagnitude() > 1e-8f) fpt.SetRotation(Quat::LookRotation(away.Normalized()));

        const float distance = Vec3::Distance(fpt.position(), at);
        const float slack = distance - virtual_rope_lenght;
        const bool hooked = FishManager::isCatch;
        if (slack > 0.0f) {
            // A snagged float stays put: it neither takes line nor follows the rod, so the strain
            // stays on the tackle.
            if (!isZaczep) {
                const float drag = Drag();
                if (hooked && drag < 0.9f) {
                    // A loose drag lets the fish take line instead of straining it;
                    // a reel with a stronger drag gives less at the same setting.
                    SetNode0Length(distance);
                    // At a drag of 0.4 and a reel drag of 1, line runs out at 5 * 0.6 = 3 m/s; a
                    // reel drag of 2 halves that. From 0.9 up no line is given at all.
                    virtual_rope_lenght = mathf::MoveTowards(virtual_rope_lenght, distance, 5.0f * (1.0f - drag) / ReelDrag() * dt);
                    if (breakSlider && breakSlider->gameObject().activeInHierarchy())
                        if (AudioSource* s = breakSlider->gameObject().GetComponent<AudioSource>())
                            if (!s->isPlaying()) s->Play();
                }
                // The reel's gear sets how much line each pull of the rod wins.
                const float speed = (hooked ? 2.0f * line_strenght * (drag + 0.5f) : 2.0f * line_strenght * drag) * ReelRetrieve();
                // The pull is horizontal, and the float keeps its own height. With line_strenght
                // 0.32, drag 0.4 and retrieve 1, a hooked fish comes in at 2 * 0.32 * 0.9 = 0.576
                // m/s. Without a fish the drag alone scales the pull, so a drag of 0 leaves the
                // float where it is.
                const Vec3 p = fpt.position();
                fpt.SetPosition(Vec3::MoveTowards(p, {at.x, p.y, at.z}, speed * dt));
            }
            if (Method == FishingMethod::Float) SetFloatBehaviour(5);
            if (isRopeUpdate) AddWaterCircleFx(parts::Position(floatContainer), world().random().Range(0.1f, 0.7f));
            isRopeUpdate = true;
        } else if (Method == FishingMethod::Float && !hooked && !FishManager::isTake) {
            // The float animation is reset just on a loose line with no bite and no fish, because
            // otherwise it would overwrite what a bite is showing.
            SetFloatBehaviour(0);
        }
        // The drawn rope is always 0.2 m longer than the straight distance, measured after the
        // float has moved.
        SetNode0Length(Vec3::Distance(parts::Position(linePoint), fpt.position()) + 0.2f);

        const float wheel = WheelVelocity();
        // Cranking does not move the float directly. It shortens the paid-out line, the shortage
        // shows up as strain, and the pull above moves the float from the next frame on. A wheel
        // velocity of 0.2 with retrieve 1 takes in 3 m/s. Beyond 6 m of strain the reel gains
        // nothing until the float has caught up.
        if (wheel > 0.0f && slack <= 6.0f) {
            virtual_rope_lenght = mathf::MoveTowards(virtual_rope_lenght, 0.0f, wheel * 15.0f * ReelRetrieve() * dt);
            // No bite starts while the float is being cranked in.
            if (Method == FishingMethod::Float && fishManager) fishManager->DelayFishTake(5.0f);
        }
        if (WheelHeld()) {
            if (!currentRollCurrsor || !world().IsAlive(currentRollCurrsor))
                currentRollCurrsor = world().Instantiate(RollCurrsor, fpt.position(), Quat::Identity());
            if (currentRollCurrsor) currentRollCurrsor->transform().SetPosition(fpt.position());
        } else {
            RemoveRollCurrsor();
        }
    }

    // Not while the net is out: the net is in the angler's hand and the
    // float lies on it, so turning to the float would turn the net away
    // and the angler after it, round and round.
    if (isFishingMode && !NetActive()) SmoothLook(FloatPosition(), 3.0f);

    // This distance was measured at the start of the step, before the pull, so crossing the 1.2 m
    // circle is noticed one frame later.
    if (dist < kBringInDistance && isFishingMode) {
        // Empty tackle, a snag and a fish of 1.19 kg all come straight out on the line; a hooked
        // fish of 1.2 kg or more goes to the net.
        if (!FishManager::isCatch || !fishManager || fishManager->fish_weight < kNetWeight) PulledRod();
        else PulledRodPodbierak();
    } else if (isFishingMode && FishManager::isCatch && NetActive()) {
        // Once the net is out it follows the fish: a fish that drifted a
        // little out of the bringing-in circle is still the net's (the reel
        // is out of the hand then, so nothing else would bring it back).
        PulledRodPodbierak();
    }
    // Hiding the reel also hides the drag slider, so the line that shows the slider again has to
    // come after this call.
    ShowHideUIreal(isFishingMode && !NetActive());
    // The drag stays in the hand while the net is out: easing it is how a
    // player keeps a fish on at the net.
    if (breakSlider && isFishingMode && !breakSlider->gameObject().activeSelf()) breakSlider->gameObject().SetActive(true);
}

// ---- bringing the tackle in -----------------------------------------------
void FishingScript::PulledRod() {
    if (lurePointContainer) lurePointContainer->transform().localRotation = Quat::Identity();
    // Giving the float point back to the simulation stops the line work in FishingStep.
    SetFloatPointKinematic(false);
    SetNode0Length(startLineLenght);
    // Mode stays at Fishing for another second, and this flag is what keeps FishingStep from
    // bringing the tackle in again during that time.
    isFishingMode = false;
    isZaczep = false;
    parts::SetCameraEnabledByTag(world(), "FloatCamera", false);
    parts::SetCameraEnabledByTag(world(), "LureCamera", false);
    RemoveRollCurrsor();
    ShowHideUIreal(false);
    if (Method == FishingMethod::Spinning)
        if (LureCamera* lc = world().FindObjectOfType<LureCamera>(true)) lc->ResetTransformLure();
    SetTackleCollidersEnabled(false);
    // A fish still on at this point counts as lifted out on the line, and false in the event tells
    // this from a landing by net. Callers that lose the fish therefore call ResetFish before they
    // come here.
    if (FishManager::isCatch && fishManager) {
        fishManager->fishState = FishState::OnHook;
        world().events().Publish(FishLanded{fishManager->random_fish_id, fishManager->fish_weight, false});
    }
    if (Method == FishingMethod::Float) SetFloatBehaviour(0);
    // The rope is rebuilt here with its authored link counts, so the length set above has to be in
    // place first.
    RestartRopeSegmentsLink();
    Schedule(1.0f, [this] { SetToIdle(); }, "SetToIdle");
}

void FishingScript::SetToIdle() {
    Mode = FishingMode::Idle;
    ResetHands();
    // ResetHands has just shown the joystick, so hiding it for a landed fish must come afterwards.
    if (FishManager::isCatch) ShowHideJoystick(false);
}

void FishingScript::PulledRodPodbierak() {
    SetTackleCollidersEnabled(false);
    Podbierak* net = podbierak ? podbierak->GetComponent<Podbierak>() : nullptr;
    if (!net) return;
    // The net takes at least two calls. The first places it and brings it out, then returns; later
    // calls test whether the fish is within reach.
    if (!net->isPodbierakInUse) {
        // The net goes to the fish, not the fish to a fixed place beside the
        // angler: a fish held within reach is landed at any drag.
        if (!podbierak->activeSelf() && fishManager) {
            const GameObject* water = world().FindWithTag("Water");
            const Vec3 fish = parts::Position(fishManager->fishContainer);
            net->ReachTo(fish, water ? water->transform().position().y + kNetRim : fish.y);
        }
        net->UsePodbierak();
        RemoveRollCurrsor();
        return;
    }
    const Vec3 netPoint = parts::Position(net->fishPoint);
    // Within 1.5 m of the net's fish point the fish is landed and the event carries true for the
    // net. Otherwise the float point is set onto the net and the test is repeated at the next
    // call.
    if (fishManager && Vec3::Distance(netPoint, parts::Position(fishManager->fishContainer)) < kNetReach) {
        net->RemovePodbierak();
        fishManager->fishState = FishState::OnPodbierak;
        world().events().Publish(FishLanded{fishManager->random_fish_id, fishManager->fish_weight, true});
    } else if (floatPointRope) {
        floatPointRope->transform().SetPosition(netPoint);
    }
    isZaczep = false;
}

// ---- losing tackle --------------------------------------------------------
void FishingScript::LoseTackle(bool bait, int line, bool hook, bool floatItem) {
    // Each loss goes through the equipment's own count. A line amount of 0 or less takes none, and
    // without equipment nothing is charged.
    if (!activeEqupment) return;
    if (bait) activeEqupment->SubCurrentPlayerItem(ItemCategory::Bait, 1);
    if (line > 0) activeEqupment->SubCurrentPlayerItem(ItemCategory::Line, line);
    if (hook) activeEqupment->SubCurrentPlayerItem(ItemCategory::Hook, 1);
    if (floatItem) activeEqupment->SubCurrentPlayerItem(ItemCategory::Float, 1);
}

void FishingScript::CutFishOut(const std::string& why) {
    const bool isFloat = Method == FishingMethod::Float;
    const bool tutorial = world().FindObjectOfType<TutorialManager>() != nullptr;
    // The hook goes with each broken float rig, the float just when the draw is 0. A spinning rod
    // makes no draw, and the tutorial spares the bait.
    const bool floatLost = isFloat && world().random().Range(0, 2) == 0;
    LoseTackle(!tutorial, 2, isFloat, floatLost);
    if (fishManager) {
        // The event reads the fish's id and weight, so it has to go out before ResetFish.
        // PulledRod comes last and then finds no catch to land.
        if (FishManager::isCatch)
            world().events().Publish(
                FishLost{fishManager->random_fish_id, fishManager->fish_weight, LossReason::LineBroke, why});
        fishManager->ResetFish();
    }
    PulledRod();
}

void FishingScript::CutLineManual() {
    const bool isFloat = Method == FishingMethod::Float;
    std::string told;
    // The reason is worded while the fish and its weight are still there, and passed on in the
    // event below. Without a LostFishReason in the scene the text stays empty.
    if (FishManager::isCatch && fishManager)
        if (LostFishReason* why = world().FindObjectOfType<LostFishReason>(true)) {
            const GameManager* gm = GameManager::Instance();
            why->LineCut(gm ? StripRichText(gm->ConvertWeight(fishManager->fish_weight)) : std::to_string(fishManager->fish_weight));
            told = why->lastReason;
        }
    // Cutting by hand has a fixed price: bait and two units of line, and with a float rig also
    // hook and float, with no luck involved.
    LoseTackle(true, 2, isFloat, isFloat);
    isZaczep = false;
    if (lineBar) {
        lineBar->value = 0.0f;
        lineBar->gameObject().SetActive(false);
    }
    if (FishManager::isCatch && fishManager) {
        world().events().Publish(FishLost{fishManager->random_fish_id, fishManager->fish_weight, LossReason::LineCut, told});
        fishManager->ResetFish();
    }
    PulledRod();
}

bool FishingScript::ZaczepControler() {
    Podbierak* net = podbierak ? podbierak->GetComponent<Podbierak>() : nullptr;
    // No snag, or a net in use, returns false and changes nothing.
    if (!isZaczep || (net && net->isPodbierakInUse)) return false;
    isZaczep = false;
    if (lineBar) {
        lineBar->value = 0.0f;
        lineBar->gameObject().SetActive(false);
    }
    const bool isFloat = Method == FishingMethod::Float;
    // Outcome 0 frees the tackle whole. Outcome 1 costs the bait, two units of line and, with a
    // float rig, the hook; outcome 2 takes the float as well. The result is true when something
    // was lost, and the tackle comes in either way.
    const int outcome = world().random().Range(0, 3);
    if (outcome == 1) LoseTackle(true, 2, isFloat, false);
    if (outcome == 2) LoseTackle(true, 2, isFloat, isFloat);
    PulledRod();
    return outcome != 0;
}

// ---- resets ---------------------------------------------------------------
void FishingScript::ResetHands() {
    if (lurePointContainer) lurePointContainer->transform().localRotation = Quat::Identity();
    RotationAngle = 0.0f;
    rightLeftAngle = 0.0f;
    upDownAngle = 0.0f;
    if (upperarmBone) upperarmBone->localRotation = Quat::Identity();
    rod_bend_by_fish = 0.0f;
    rod_bend_by_fish_dir = 0.0f;
    // The pull returns to its full value of 1, so empty tackle on the next cast does not inherit
    // the last fish's resistance.
    line_strenght = 1.0f;
    virtual_rope_lenght = 0.0f;
    if (lineBar) lineBar->value = 0.0f;
    ResetBendRod();
    HideShowRightHand(true);
    ShowHideJoystick(true);
    isZaczep = false;
}

void FishingScript::ResetBendRod() {
    rod_bend_by_fish = 0.0f;
    rod_bend_by_fish_dir = 0.0f;
    if (activeEqupment && activeEqupment->currentRod)
        if (RodBend* b = activeEqupment->currentRod->GetComponentInChildren<RodBend>(true)) b->ResetBend();
}

void FishingScript::NodRodTip(float degrees) {
    if (activeEqupment && activeEqupment->currentRod)
        if (RodBend* b = activeEqupment->currentRod->GetComponentInChildren<RodBend>(true)) b->Nod(degrees);
}

void FishingScript::ResetLineLenght() {
    SetNode0Length(startLineLenght);
    RegenerateRope();
}

void FishingScript::SetRopeSegmentsLink(int node1, int node2) {
    if (!lineRope || lineRope->nodes.size() < 2) return;
    // Unchanged link counts return early, so repeated calls with the same numbers do not rebuild
    // the rope.
    if (lineRope->nodes[0].nNumLinks == node1 && lineRope->nodes[1].nNumLinks == node2) return;
    lineRope->nodes[0].nNumLinks = node1;
    lineRope->nodes[1].nNumLinks = node2;
    RegenerateRope();
}

void FishingScript::RestartRopeSegmentsLink() {
    if (!lineRope || lineRope->nodes.size() < 2) return;
    // Unlike SetRopeSegmentsLink, this rebuilds even when the counts are already right, which
    // PulledRod needs for its changed length to be built in.
    lineRope->nodes[0].nNumLinks = startLineSegments_1;
    lineRope->nodes[1].nNumLinks = startLineSegments_2;
    RegenerateRope();
}

void FishingScript::RegenerateRope() {
    if (lineRope) lineRope->Regenerate();
    ropeUpdateTime = 0.0f;
}

void FishingScript::SetRopeDiameter(float diameter) {
    // Setting the same diameter again costs nothing; a new one rebuilds the rope 0.2 s later.
    if (!lineRope || lineRope->diameter == diameter) return;
    lineRope->diameter = diameter;
    Schedule(0.2f, [this] { RegenerateRope(); }, "RegenerateRope");
}

void FishingScript::RestartRopeDiameter() { SetRopeDiameter(startLineDiameter); }

// ---- interface ------------------------------------------------------------
void FishingScript::HideShowRightHand(bool visible) {
    for (MeshRenderer* r : HandRightRenderer)
        if (r) r->SetEnabled(visible);
}

void FishingScript::ShowHideJoystick(bool val) {
    if (!joystic || joystic->gameObject().activeSelf() == val) return;
    joystic->gameObject().SetActive(val);
    // The axes are cleared at each switch, so a stick hidden while held does not go on steering
    // when it returns.
    joystic->virtualAxes = Vec2{};
}

void FishingScript::ShowHideUIreal(bool val) {
    // The slider follows the reel just when the reel's state changes, which lets FishingStep keep
    // it shown on its own while the net is out.
    if (!realUI || realUI->activeSelf() == val) return;
    realUI->SetActive(val);
    if (breakSlider) breakSlider->gameObject().SetActive(val);
}

void FishingScript::AddWaterCircleFx(Vec3 position, float max_size) {
    GameObject* water = world().FindWithTag("Water");
    // The ring lies 1 cm above the water's own height, and just x and z come from the given
    // position. Without a water object the position's height is used.
    const float y = (water ? water->transform().position().y : position.y) + 0.01f;
    GameObject* ring = world().Instantiate(waterWaveFx);
    if (!ring) return;
    ring->transform().SetPosition({position.x, y, position.z});
    if (WaterFxWave* w = ring->GetComponent<WaterFxWave>()) w->max_size = max_size;
}

bool FishingScript::AddWaterCircleFxOnce(Vec3 position, float max_size) {
    // A ring anywhere in the scene blocks a new one; the result tells whether one was asked for.
    if (world().FindObjectOfType<WaterFxWave>()) return false;
    AddWaterCircleFx(position, max_size);
    return true;
}

void FishingScript::DestroyThrowUICurrsor() {
    if (currentThrowUiCurrsor && world().IsAlive(currentThrowUiCurrsor)) world().Destroy(*currentThrowUiCurrsor);
    // The pointer is cleared even if the cursor was already destroyed elsewhere, and the cast
    // button goes with it, since it belongs to the aim.
    currentThrowUiCurrsor = nullptr;
    if (throwButton) throwButton->SetActive(false);
}

}  // namespace rw
