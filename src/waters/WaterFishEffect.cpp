#include "waters/WaterFishEffect.h"

#include "fishing/FishManager.h"
#include "platform/World.h"

namespace rw {

void WaterFishEffect::Start() {
    water = world().FindWithTag("Water");
    fish = world().Find("FishContainer");
    fishManager_ = world().FindObjectOfType<FishManager>();
}

void WaterFishEffect::Update() {
    if (!fishManager_ || fishManager_->destroyed()) fishManager_ = world().FindObjectOfType<FishManager>();
    if (!fishManager_ || fishManager_->fishState != FishState::OnWater) return;
    if (!fish || !water || !world().IsAlive(fish) || !world().IsAlive(water)) return;
    const Vec3 f = fish->transform().position();
    transform().SetPosition({f.x, water->transform().position().y, f.z});
}

}  // namespace rw
