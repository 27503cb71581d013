#include "fishing/HandsOfFish.h"

#include <algorithm>

#include "fishing/FishManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

void HandsOfFish::Start() {
    if (LeftHand) LeftHandStartXpos = LeftHand->transform().localPosition.x;
    if (RightHand) RightHandStartXpos = RightHand->transform().localPosition.x;
}

void HandsOfFish::OnShow() {
    HandScale = 0.0f;
    FishManager* fm = world().FindObjectOfType<FishManager>();
    CastFish = fm ? fm->currentCastFish : nullptr;
}

void HandsOfFish::Update() {
    if (CastFish && !world().IsAlive(CastFish)) CastFish = nullptr;
    if (CastFish) {
        // The fish's model hangs from its mouth, 10 model units long along
        // its -Z; turned a quarter that lies along +X: move it back by half.
        Transform& f = CastFish->transform();
        const float length = 10.0f * f.localScale.x;
        f.localPosition = {-0.5f * length, 0.0f, 0.0f};
        f.SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
        HandScale = std::max(0.0f, 0.3f * length - LeftHandStartXpos * -1.0f);
    }
    if (LeftHand) LeftHand->transform().localPosition.x = LeftHandStartXpos - HandScale;
    if (RightHand) RightHand->transform().localPosition.x = RightHandStartXpos + HandScale;
}

}  // namespace rw
