/*
 * Plays the reel's animation at a speed taken from the on-screen wheel, looking the wheel up again
 * when it is gone.
 */
#include "fishing/Real.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "waters/SteeringWheel.h"

namespace rw {

void Real::Start() {
    if (!animator) animator = gameObject().GetComponent<Animator>();
    if (leftHandObject) leftHandObject->SetActive(false);
    if (!wheel) wheel = world().FindObjectOfType<SteeringWheel>();
}

void Real::Update() {
    if (!wheel || wheel->destroyed()) wheel = world().FindObjectOfType<SteeringWheel>();
    if (!animator) return;
    if (wheel && wheel->velocity > 0.0f) {
        animator->SetBool("isRealRotation", true);
        // A wheel velocity of 0.05 plays the animation at normal speed.
        animator->speed = wheel->velocity * 20.0f;
    } else {
        // Zero speed freezes the reel in its current pose, so reeling resumes from there.
        animator->speed = 0.0f;
    }
}

}  // namespace rw
