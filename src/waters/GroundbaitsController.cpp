/*
 * Lets the player aim at the water and throws a ball of groundbait there, leaving a patch that
 * draws fish. Update runs up to three independent stages, each behind its own flag: aiming,
 * turning the angler and flying the ball. GroundbaitThrow checks the request, hides the fishing
 * controls and takes the bait, then schedules StartThrow, which frees the ball for Fly; Land
 * creates the patch and brings the controls back. The stages share lastCurrsorPosition as the
 * target and catapultID as the launch slot, so both must hold from throw to landing.
 */
#include "waters/GroundbaitsController.h"

#include <string>

#include "core/GameManager.h"
#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/PhysicsWorld.h"
#include "platform/World.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"
#include "waters/GroundbaitZone.h"

namespace rw {

namespace {
constexpr float kNearFlight = 4.0f;  // m: within this the ball drops onto the target
constexpr float kTurnRate = 10.0f;

void View(Animator* a, bool on) {
    if (a) a->SetBool("View", on);
}
}  // namespace

// Looks on its own object first, then in the world, and falls back to its own transform so that
// Turn has something to rotate.
Transform& GroundbaitsController::Angler() {
    FishingScript* angler = gameObject().GetComponent<FishingScript>();
    if (!angler) angler = world().FindObjectOfType<FishingScript>();
    return angler ? angler->transform() : transform();
}

void GroundbaitsController::Start() {
    const ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    catapultID = tackle ? tackle->currentCatapultId : -1;
    // With no catapult, or none in the catalogue, catapultRange keeps the value it already had.
    if (catapultID == -1) return;
    const GameManager* gm = GameManager::Instance();
    if (const auto* rec = gm ? gm->Catapult(catapultID) : nullptr) catapultRange = rec->Range;
}

void GroundbaitsController::Update() {
    if (showSonarCurrsor) GroundbaitCurrsor();
    if (rotatePlayer) Turn();
    if (isFlyGroundbait) Fly();
}

void GroundbaitsController::GroundbaitCurrsor() {
    const Input* input = world().services().input;
    PhysicsWorld* physics = world().services().physics;
    Vec3 origin, dir;
    RaycastHit hit;
    if (!input || !physics || !parts::ScreenRay(world(), input->pointerPosition(), &origin, &dir)) return;
    // The ray is only as long as the catapult's range, so a spot out of reach is a miss, and a
    // miss leaves the last marker standing.
    if (!physics->Raycast(origin, dir, catapultRange, hit) || !hit.gameObject || !input->pointerHeld()) return;
    // Pressing on anything but water ends aiming altogether, not just for this frame.
    if (!hit.gameObject->CompareTag("Water")) {
        DestroyGroundbaitCurrsor();
        return;
    }
    // The marker is replaced rather than moved, so while the pointer is held on water a new one is
    // made each frame.
    if (currentGroundbaitCurrsor && world().IsAlive(currentGroundbaitCurrsor)) world().Destroy(*currentGroundbaitCurrsor);
    currentGroundbaitCurrsor =
        groundbaitCurrsor.empty() ? nullptr : world().Instantiate(groundbaitCurrsor, hit.point, Quat::Identity());
    lastCurrsorPosition = hit.point;
}

// Leaves lastCurrsorPosition alone, because a ball already thrown still steers by it.
void GroundbaitsController::DestroyGroundbaitCurrsor() {
    if (currentGroundbaitCurrsor && world().IsAlive(currentGroundbaitCurrsor)) world().Destroy(*currentGroundbaitCurrsor);
    currentGroundbaitCurrsor = nullptr;
    showSonarCurrsor = false;
}

void GroundbaitsController::ShowFishingControls(bool on) {
    if (FishingScript* angler = world().FindObjectOfType<FishingScript>()) {
        angler->ShowHideJoystick(on);
        angler->HideShowRightHand(on);
    }
    if (ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>()) tackle->HideShowRod(on);
}

void GroundbaitsController::GroundbaitThrow(int groundbaitID) {
    // A live marker is the proof that a target was chosen; without one there is nowhere to throw.
    if (!currentGroundbaitCurrsor || !world().IsAlive(currentGroundbaitCurrsor)) return;
    // One ball at a time: a second drop while one is thrown would lose it.
    if (busy()) return;
    GameManager* gm = GameManager::Instance();
    const auto* rec = gm ? gm->Groundbait(groundbaitID) : nullptr;
    if (!rec) {
        world().log().Warning("groundbait: " + std::to_string(groundbaitID) + " is not in the catalogue; nothing thrown");
        return;
    }
    const ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    int c = tackle ? tackle->currentCatapultId : -1;
    // A near target is thrown by hand even when a catapult is equipped.
    if (Vec3::Distance(lastCurrsorPosition, transform().position()) < kHandThrowDistance) c = -1;
    // Slot 0 is the hand and slots 1 to 3 are catapults 0 to 2. A value below -1 would wrap to a
    // huge index here, but the range check on c rejects it.
    const size_t slot = static_cast<size_t>(c + 1);
    if (c < -1 || c > 2 || slot >= groundbaitContainer.size() || !groundbaitContainer[slot]) {
        world().log().Warning("groundbait: no launch point for catapult " + std::to_string(c) + "; nothing thrown");
        return;
    }

    currentGroundbaitID = groundbaitID;
    if (PlayerEquipment* eq = world().FindObjectOfType<PlayerEquipment>()) {
        View(eq->downPanelAnim, false);
        View(eq->infoPanelAnim, false);
        View(eq->leftPanelAnim, false);
        View(eq->rightPanelAnim, false);
    }
    ShowFishingControls(false);
    // Taken only after all the checks above, so a refused throw costs no bait.
    gm->PlayerData_.AddSubItem(groundbaitID, "Groundbait", -1);
    // Land works out the slot to switch off from this field, so a hand throw has to overwrite the
    // equipped catapult with -1.
    catapultID = c;
    rotatePlayer = true;
    if (slot < fhrowType.size() && fhrowType[slot]) fhrowType[slot]->SetActive(true);

    Transform& launch = groundbaitContainer[slot]->transform();
    currentGroundbait = groundbaitPrefab.empty()
                            ? nullptr
                            : world().Instantiate(groundbaitPrefab, launch.position(), Quat::Identity(), &launch);
    // Without a prefab a bare object stands in, since Fly needs a transform to move and Land is
    // reached only through it.
    if (!currentGroundbait) currentGroundbait = &world().CreateObject("Groundbait", &launch);
    for (MeshRenderer* r : currentGroundbait->GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->material()) continue;
        // Its own copy: the template's material is shared by every ball.
        auto m = std::make_shared<Material>(*r->material());
        m->color = rec->color_groundbait;
        m->SetColor("_Color", rec->color_groundbait);
        r->SetMaterial(m);
    }
    // Until the release the ball stays a child of the launch point and so follows it while the
    // angler turns.
    Schedule(c == -1 ? kHandRelease : kCatapultRelease, [this] { StartThrow(); }, "StartThrow");
}

void GroundbaitsController::StartThrow() {
    if (!currentGroundbait || !world().IsAlive(currentGroundbait)) return;
    // Once detached, the ball is no longer carried along by the launch point.
    currentGroundbait->transform().SetParent(nullptr, true);
    isFlyGroundbait = true;
    if (AudioSource* a = gameObject().GetComponent<AudioSource>()) a->Play();
}

void GroundbaitsController::Turn() {
    Transform& angler = Angler();
    Vec3 dir = lastCurrsorPosition - angler.position();
    dir.y = 0.0f;
    if (dir.SqrMagnitude() < 1e-8f) {
        rotatePlayer = false;
        return;
    }
    // A pure turn about the vertical: only the heading toward the target.
    const Quat target = Quat::LookRotation(dir.Normalized());
    // Each frame covers a share of the angle left: at 0.02 s the share is 0.2, so 90 degrees
    // becomes 72. Such easing only creeps up on the target, hence the snap below.
    const Quat now = Quat::Slerp(angler.rotation(), target, world().time().deltaTime * kTurnRate);
    angler.SetRotation(now);
    if (Quat::Angle(now, target) < 0.01f) {
        angler.SetRotation(target);
        rotatePlayer = false;
    }
}

void GroundbaitsController::Fly() {
    if (!currentGroundbait || !world().IsAlive(currentGroundbait)) {
        isFlyGroundbait = false;
        currentGroundbait = nullptr;
        return;
    }
    Transform& ball = currentGroundbait->transform();
    const Vec3 b = ball.position();
    const Vec3 t = lastCurrsorPosition;
    // Distance is measured flat, so a ball high above the target already counts as near.
    const float d = parts::HorizontalDistance(b, t);
    const float dt = world().time().deltaTime;
    // Far out the ball keeps its height and slows as it closes in: 20 m away at 0.02 s it moves
    // 0.6 m. Within 4 m it also descends, and the added 5 keeps it moving even when it is straight
    // above the target.
    const Vec3 next = d > kNearFlight ? Vec3::MoveTowards(b, {t.x, b.y, t.z}, (d + 10.0f) * dt)
                                      : Vec3::MoveTowards(b, t, (d + 5.0f) * dt);
    ball.SetPosition(next);
    // The exact comparison relies on MoveTowards ending on the target itself rather than near it.
    if (next == t) Land();
}

void GroundbaitsController::Land() {
    // The ball can arrive before the turn is finished, so the turn is stopped here too.
    rotatePlayer = false;
    isFlyGroundbait = false;
    if (currentGroundbait && world().IsAlive(currentGroundbait)) world().Destroy(*currentGroundbait);
    currentGroundbait = nullptr;
    const size_t slot = static_cast<size_t>(catapultID + 1);
    if (slot < fhrowType.size() && fhrowType[slot]) fhrowType[slot]->SetActive(false);

    if (!waterWavePrefab.empty())
        if (GameObject* wave = world().Instantiate(waterWavePrefab)) wave->transform().SetPosition(lastCurrsorPosition);
    GameManager* gm = GameManager::Instance();
    const auto* rec = gm ? gm->Groundbait(currentGroundbaitID) : nullptr;
    if (!groundbaitZonePrefab.empty())
        if (GameObject* zoneObj = world().Instantiate(groundbaitZonePrefab)) {
            zoneObj->transform().SetPosition(lastCurrsorPosition);
            // Without a catalogue record the patch is still made, with the prefab's own fish,
            // weight and lifetime.
            if (GroundbaitZone* zone = zoneObj->GetComponent<GroundbaitZone>(); zone && rec) {
                zone->idFish = rec->fishIdGroundbaits;
                zone->weightFactor = rec->fishWeightFactor;
                zone->groundbaitTimeLife = rec->timeLifie;
            }
        }
    if (PlayerEquipment* eq = world().FindObjectOfType<PlayerEquipment>()) {
        eq->DownPanelClose();
        eq->SetSidePanels(true);
    }
    ShowFishingControls(true);
}

}  // namespace rw
