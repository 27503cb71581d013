/*
 * Translates the angler's mode into animator bools each frame and moves a throw on to fishing by a
 * timer. Most bools are set in one mode and cleared in another, so they hold their value in
 * between.
 */
#include "fishing/RaciczkiScript.h"

#include "fishing/FishingScript.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

void RaciczkiScript::Start() {
    if (!fishingScript) fishingScript = world().FindObjectOfType<FishingScript>();
    if (!Animator_) Animator_ = gameObject().GetComponent<Animator>();
}

// Runs from the timer set in Update and changes the mode alone; the throw bools are cleared by the
// next Update that sees Fishing.
void RaciczkiScript::SetToFishing() {
    if (fishingScript) fishingScript->Mode = FishingMode::Fishing;
}

void RaciczkiScript::Update() {
    if (!fishingScript) fishingScript = world().FindObjectOfType<FishingScript>();
    if (!fishingScript || !Animator_) return;
    Animator& a = *Animator_;
    // Read once, so all the checks below work on the same mode.
    const FishingMode mode = fishingScript->Mode;
    if (mode == FishingMode::Fishing) {
        a.SetBool("isThrow", false);
        a.SetBool("isSmallThrowLeft", false);
        a.SetBool("isSmallThrowRight", false);
    }
    if (mode == FishingMode::FishViewHook) {
        a.SetBool("isLookOnFish", true);
        a.SetBool("isIdle", false);
    }
    // Written on each pass, unlike the others, so it drops as soon as walking ends.
    a.SetBool("isWalking", mode == FishingMode::Walking);
    const bool throwing = mode == FishingMode::Throwing || mode == FishingMode::ThrowingLeft ||
                          mode == FishingMode::ThrowingRight;
    if (mode == FishingMode::Throwing) {
        a.SetBool("isThrow", true);
        a.SetBool("isIdle", false);
    } else if (mode == FishingMode::ThrowingLeft) {
        a.SetBool("isIdle", false);
        a.SetBool("isSmallThrowLeft", true);
    } else if (mode == FishingMode::ThrowingRight) {
        a.SetBool("isIdle", false);
        a.SetBool("isSmallThrowRight", true);
    }
    // The throw ends 1 s after it began. Only the first request counts, so
    // a later one cannot put the angler back into fishing after a reset.
    if (throwing && !IsScheduled("SetToFishing")) Schedule(1.0f, [this] { SetToFishing(); }, "SetToFishing");
    // Idle is where the fish-viewing pose is released; Fishing leaves isLookOnFish as it was.
    if (mode == FishingMode::Idle) {
        a.SetBool("isIdle", true);
        a.SetBool("isLookOnFish", false);
    }
}

}  // namespace rw
