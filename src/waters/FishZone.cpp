/*
 * Keeps one delayed call going: Update schedules AddFishJumpEffect when none is pending, and that
 * call clears isFx before its early returns, so the cycle goes on even when no ring is drawn.
 */
#include "waters/FishZone.h"

#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "platform/World.h"

namespace rw {

void FishZone::Start() {
    Radius = transform().localScale.x;
    fishingScript = world().FindObjectOfType<FishingScript>();
}

void FishZone::Update() {
    if (isFx) return;
    isFx = true;
    Schedule(kRingPeriod, [this] { AddFishJumpEffect(); }, "AddFishJumpEffect");
}

void FishZone::AddFishJumpEffect() {
    isFx = false;
    const Vec3 p = transform().position();
    if (Vec3::Distance(p, parts::MainCameraPosition(world(), p)) > kCameraReach) return;
    // The script found at start may have been destroyed since.
    if (!fishingScript || fishingScript->destroyed()) fishingScript = world().FindObjectOfType<FishingScript>();
    if (!fishingScript) return;
    Random& rnd = world().random();
    const float r1 = rnd.Range(0.0f, Radius), r2 = rnd.Range(0.0f, Radius);
    fishingScript->AddWaterCircleFxOnce({p.x + r1, p.y, p.z + r2}, kRingSize);
}

}  // namespace rw
