/*
 * Answers a contact with the object tagged "Water" by a ring, an effect and a sound, through
 * partners that are looked up again whenever one is missing or destroyed.
 */
#include "waters/FishWaterFX.h"

#include "fishing/FishingScript.h"
#include "platform/Collider.h"
#include "platform/World.h"
#include "waters/SoundPlayer.h"

namespace rw {

namespace {
constexpr int kSplashClip = 1;
}

void FishWaterFX::FindPartners() {
    if (!fishingScript || fishingScript->destroyed()) fishingScript = world().FindObjectOfType<FishingScript>();
    if (!soundPlayer || soundPlayer->destroyed()) soundPlayer = world().FindObjectOfType<SoundPlayer>();
    if (!water || !world().IsAlive(water)) water = world().FindWithTag("Water");
}

void FishWaterFX::Start() { FindPartners(); }
void FishWaterFX::Update() { FindPartners(); }

void FishWaterFX::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Water")) return;
    FindPartners();
    const float s = transform().localScale.x;
    // Half the body's scale, within limits: 3 gives 1.5, while 1 gives 1 and 8 gives 2.5.
    const float size = mathf::Clamp(s * 0.5f, 1.0f, 2.5f);
    const Vec3 p = transform().position();
    if (fishingScript) {
        fishingScript->AddWaterCircleFx(p, size);
        if (GameObject* fx = world().Instantiate(fishingScript->waterFishFx, p, Quat::Identity())) {
            // A body of scale 1 gets an effect scaled between 21 and 61.
            const float k = s * world().random().Range(20.0f, 60.0f) + 1.0f;
            fx->transform().localScale = {k, k, k};
            // The effect sits at the water object's height, or at the body's own without one.
            const float y = water ? water->transform().position().y : p.y;
            fx->transform().SetPosition({p.x, y, p.z});
        }
    }
    if (soundPlayer) soundPlayer->PlaySplashLurePoint(size, kSplashClip);
}

}  // namespace rw
