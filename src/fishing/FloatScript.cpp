#include "fishing/FloatScript.h"

#include "fishing/FishingScript.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

namespace {
// Points in the float clips where the sound belongs: the first twitch of a
// nibble pass, the plunge of a bite.
constexpr float kNibbleTickAt = 0.06f / 0.9f;
constexpr float kBitePlopAt = 0.38f / 1.4f;
}  // namespace

void FloatScript::Start() {
    fishing = world().FindObjectOfType<FishingScript>(true);
    animator_ = gameObject().GetComponent<Animator>();
    if (!animator_) return;
    nibbleEvent_ = animator_->AddStateEvent("Nibble", kNibbleTickAt, [this] {
        if (cueSource && nibbleClip) cueSource->PlayOneShot(nibbleClip, 0.6f);
    });
    biteEvent_ = animator_->AddStateEvent("Bite", kBitePlopAt, [this] {
        if (cueSource && biteClip) cueSource->PlayOneShot(biteClip);
    });
}

void FloatScript::OnDestroy() {
    if (animator_ && !animator_->destroyed()) {
        animator_->RemoveListener(nibbleEvent_);
        animator_->RemoveListener(biteEvent_);
    }
}

void FloatScript::Update() {
    // A bite plays at its own speed; once the float is calm again its bob
    // goes back to the pace of the swell.
    if (animator_ && animator_->GetInteger("FloatBehaviour") == 0 && animator_->IsState("Calm") && !animator_->IsInTransition())
        animator_->speed = 1.0f;
    GameObject* cam = world().FindWithTag("MainCamera");
    if (!cam) return;
    // Far out the float grows, so it stays readable on a phone screen.
    const float s = mathf::Clamp(Vec3::Distance(transform().position(), cam->transform().position()), 1.0f, 5.0f);
    transform().localScale = {s, s, s};
}

}  // namespace rw
