/*
 * Turns a new touch on the world into a search point or a put-away, and slides the sonar model up
 * or down each frame. The animator flag "isViewSonar" decides which way the model goes. Putting
 * away takes two steps, HideSonar and a scheduled DelayHideSonar, and ShowSonar can call off the
 * second while it is pending.
 */
#include "waters/SonarScript.h"

#include "fishing/FishingParts.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "platform/UISystem.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/SonarDisplay.h"

namespace rw {

namespace {
constexpr const char* kHideStep = "DelayHideSonar";
constexpr float kLowered = 0.35f;     // m the device sinks while it is put away
constexpr float kLowerSpeed = 0.6f;   // m/s
}  // namespace

Animator* SonarScript::HandAnimator() const { return gameObject().GetComponent<Animator>(); }

void SonarScript::HideSonar() {
    if (!gameObject().activeInHierarchy()) return;
    if (Animator* a = HandAnimator()) a->SetBool("isViewSonar", false);
    blockSonarCurrsor = true;
    // A second call while the step is pending leaves the first timer running, so repeated calls
    // cannot postpone the hand going.
    if (!IsScheduled(kHideStep)) Schedule(kHideSeconds, [this] { DelayHideSonar(); }, kHideStep);
}

void SonarScript::DelayHideSonar() {
    DestroySonarCurrsor();
    gameObject().SetActive(false);
    // Refreshed last, once the marker is gone and the hand is already inactive.
    if (ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>()) tackle->RefreshThrowBlock();
}

void SonarScript::DestroySonarCurrsor() {
    if (SonarDisplay* display = world().FindObjectOfType<SonarDisplay>()) display->blockFishFind = true;
    if (currentSonarCurrsor && world().IsAlive(currentSonarCurrsor)) world().Destroy(*currentSonarCurrsor);
    currentSonarCurrsor = nullptr;
}

void SonarScript::ShowSonar() {
    CancelScheduled(kHideStep);
    if (Animator* a = HandAnimator()) a->SetBool("isViewSonar", true);
}

void SonarScript::Update() {
    // The device rises into view and sinks while it is put away.
    if (sonarContainer) {
        const Animator* a = HandAnimator();
        const bool shown = !a || a->GetBool("isViewSonar");
        Vec3 p = sonarContainer->transform().localPosition;
        // The full slide takes 0.35 / 0.6, about 0.58 s, so it ends before the 0.7 s put-away
        // switches the hand off.
        p.y = mathf::MoveTowards(p.y, shown ? 0.0f : -kLowered, kLowerSpeed * world().time().deltaTime);
        sonarContainer->transform().localPosition = p;
    }
    Aim();
}

void SonarScript::Aim() {
    if (blockSonarCurrsor) return;
    const Input* input = world().services().input;
    PhysicsWorld* physics = world().services().physics;
    // Only the moment the finger goes down: a finger held from an earlier
    // press (the one that picked the sonar, a stroke on the joystick) is
    // not a new search point.
    if (!input || !physics || !input->pointerBegan()) return;
    // A press that landed on a UI element belongs to that element, not to the water behind it.
    if (const UISystem* ui = world().services().ui; ui && ui->pressActive() && ui->pointer().rawPointerPress) return;
    Vec3 origin, dir;
    if (!parts::ScreenRay(world(), input->pointerPosition(), &origin, &dir)) return;
    RaycastHit hit;
    if (!physics->Raycast(origin, dir, findMaxRange, hit) || !hit.gameObject) return;
    if (hit.gameObject->CompareTag("Sonar")) {
        HideSonar();
    } else if (hit.gameObject->CompareTag("Water")) {
        // Only the old marker goes here; DestroySonarCurrsor would also stop the sampling, which a
        // new point needs running.
        if (currentSonarCurrsor && world().IsAlive(currentSonarCurrsor)) world().Destroy(*currentSonarCurrsor);
        currentSonarCurrsor = sonarCurrsor.empty() || !world().HasTemplate(sonarCurrsor)
                                  ? nullptr
                                  : world().Instantiate(sonarCurrsor, hit.point, Quat::Identity());
        if (SonarDisplay* display = world().FindObjectOfType<SonarDisplay>()) display->blockFishFind = false;
        // The marks on the screen belong to the previous point, so displays are asked to drop
        // them.
        SonarDisplay::clearScreen = true;
    } else {
        DestroySonarCurrsor();
    }
}

}  // namespace rw
