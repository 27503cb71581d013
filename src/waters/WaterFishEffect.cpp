/*
 * Keeps its object on the water surface over the fish and throws splashes timed by the fish
 * holder's animator. Start hooks Splash to points in the "OnWater" and "Jumping" states, and
 * OnDestroy takes the hooks off. Both the following and the splashes need the fish manager to
 * report FishState::OnWater, so animator events at other times do nothing.
 */
#include "waters/WaterFishEffect.h"

#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "waters/SoundPlayer.h"

namespace rw {

namespace {
// The same index as SoundPlayer::kFishSplash; the two must agree.
constexpr int kSplashClip = 1;
// Where the fish falls back in: the end of the leap in the fight clips.
constexpr float kLeapFallsAt = 0.8f;
}  // namespace

void WaterFishEffect::Start() {
    water = world().FindWithTag("Water");
    fish = world().Find("FishContainer");
    fishManager_ = world().FindObjectOfType<FishManager>();
    fightAnimator_ = fish ? fish->GetComponent<Animator>() : nullptr;
    if (!fightAnimator_) return;
    listeners_[0] = fightAnimator_->AddStateEvent("OnWater", 0.0f, [this] { Splash(0.35f); });
    listeners_[1] = fightAnimator_->AddStateEvent("Jumping", 0.0f, [this] { Splash(0.5f); });
    listeners_[2] = fightAnimator_->AddStateEvent("Jumping", kLeapFallsAt, [this] { Splash(1.0f); });
}

void WaterFishEffect::OnDestroy() {
    // The listeners capture this object, so they must not outlive it.
    if (fightAnimator_ && !fightAnimator_->destroyed())
        for (int id : listeners_) fightAnimator_->RemoveListener(id);
}

void WaterFishEffect::Update() {
    if (!fishManager_ || fishManager_->destroyed()) fishManager_ = world().FindObjectOfType<FishManager>();
    if (!fishManager_ || fishManager_->fishState != FishState::OnWater) return;
    // The fish and the water are looked up only in Start; once either is gone the marker stays
    // where it was.
    if (!fish || !water || !world().IsAlive(fish) || !world().IsAlive(water)) return;
    const Vec3 f = fish->transform().position();
    transform().SetPosition({f.x, water->transform().position().y, f.z});
}

void WaterFishEffect::Splash(float strength) {
    if (!fishManager_ || fishManager_->fishState != FishState::OnWater || !fish || !world().IsAlive(fish)) return;
    if (!fishing_ || fishing_->destroyed()) fishing_ = world().FindObjectOfType<FishingScript>();
    if (!sound_ || sound_->destroyed()) sound_ = world().FindObjectOfType<SoundPlayer>();
    const Vec3 f = fish->transform().position();
    const float y = water && world().IsAlive(water) ? water->transform().position().y : f.y;
    const Vec3 at{f.x, y, f.z};
    // A heavier fish throws more water.
    const float size = mathf::Clamp(0.6f + fishManager_->fish_weight * 0.25f, 0.6f, 2.5f) * (0.5f + 0.5f * strength);
    if (fishing_) {
        // A 2 kg fish at strength 1 has size 1.1 and a ring of 1.65; from 7.6 kg up the weight
        // part stays at 2.5.
        fishing_->AddWaterCircleFx(at, size * 1.5f);
        if (GameObject* fx = world().Instantiate(fishing_->waterFishFx, at, Quat::Identity())) fx->transform().localScale = {size, size, size};
    }
    // Bigger splashes sound deeper: size 1.1 plays at pitch 1.16, and size 2.5 is held at 0.7.
    if (sound_) sound_->PlaySplashLurePoint(mathf::Clamp(1.6f - size * 0.4f, 0.7f, 1.5f), kSplashClip);
}

}  // namespace rw
