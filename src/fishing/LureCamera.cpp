/*
 * Keeps a small camera beside the lure, turns the lure side-on to the view and switches its
 * swimming animation by whether it moves. The lure is found by tag during fishing and followed
 * from the next step on, until its object dies and the search starts again.
 */
#include "fishing/LureCamera.h"

#include "fishing/FishingScript.h"
#include "fishing/Lure.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/World.h"

namespace rw {

namespace {
// The animator named by a Lure on the object or its parents wins; otherwise the first one below
// the object is used.
Animator* LureAnimator(Transform* lure) {
    if (!lure) return nullptr;
    if (Lure* l = lure->gameObject().GetComponentInParent<Lure>())
        if (l->lureAnimator) return l->lureAnimator;
    return lure->gameObject().GetComponentInChildren<Animator>(true);
}
}  // namespace

void LureCamera::Start() {
    if (!floatCam) floatCam = gameObject().GetComponent<Camera>();
    if (!PlayerCam) PlayerCam = Camera::main(world());
    if (!fishingScript) fishingScript = world().FindObjectOfType<FishingScript>(true);
    if (!floatCam || !PlayerCam || PlayerCam->aspect() <= 0.0f) return;
    // A height of 0.3 and an aspect of 1.5 give a width of 0.2, which is square in pixels when the
    // player's camera fills the screen.
    floatCamWidth = floatCam->rect.height / PlayerCam->aspect();
    floatCam->rect.width = floatCamWidth;
}

void LureCamera::ResetTransformLure() {
    if (CurrentLure && world().IsAlive(&CurrentLure->gameObject())) CurrentLure->SetLocalEulerAngles(CurrentLureStartRotation);
}

void LureCamera::FaceLure(Vec3 cameraForward) {
    // Turn the lure across the view so the close-up shows its side.
    Vec3 f{cameraForward.x, 0.0f, cameraForward.z};
    // A view straight up or down has no horizontal direction to turn by, so the lure keeps its
    // rotation.
    if (f.SqrMagnitude() < 1e-8f) return;
    CurrentLure->SetRotation(Quat::LookRotation(Vec3::Cross(Vec3::Up(), f.Normalized())));
}

void LureCamera::FixedUpdate() {
    if (!fishingScript) fishingScript = world().FindObjectOfType<FishingScript>(true);
    if (CurrentLure && !world().IsAlive(&CurrentLure->gameObject())) CurrentLure = nullptr;
    if (imgFrame && floatCam && imgFrame->enabled() != floatCam->enabled()) imgFrame->SetEnabled(floatCam->enabled());
    if (!fishingScript) return;
    if (fishingScript->isFishingMode) {
        if (CurrentLure) {
            const Vec3 lp = CurrentLure->position();
            transform().SetPosition(lp + Vec3{-0.05f, 0.0f, 0.0f});
            transform().LookAt(lp + Vec3{0.0f, 0.0f, 0.02f});
            if (Camera* main = PlayerCam ? PlayerCam : Camera::main(world())) FaceLure(main->transform().forward());
            const Vec3 now = transform().position();
            // The camera sits at a fixed offset from the lure, so its own movement equals the
            // lure's. The threshold amounts to 0.00006 units per step.
            const bool swimming = (now - PrevPosition).Magnitude() * 1000.0f > 0.06f;
            if (Animator* a = LureAnimator(CurrentLure)) a->SetInteger("Anim", swimming ? 1 : 0);
            PrevPosition = now;
        } else if (GameObject* found = world().FindWithTag("Lure")) {
            CurrentLure = &found->transform();
            // Saved before FaceLure first turns the lure, so ResetTransformLure can restore the
            // rotation it was found with.
            CurrentLureStartRotation = CurrentLure->localEulerAngles();
        }
    } else if (CurrentLure) {
        if (Animator* a = LureAnimator(CurrentLure); a && a->GetInteger("Anim") != 0) a->SetInteger("Anim", 0);
    }
}

}  // namespace rw
