#include "fishing/HandsOfFish.h"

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
        const float sx = CastFish->transform().localScale.x;
        if (sx > 0.23f) HandScale = sx - 0.23f;
    }
    if (LeftHand) LeftHand->transform().localPosition.x = LeftHandStartXpos - HandScale;
    if (RightHand) RightHand->transform().localPosition.x = RightHandStartXpos + HandScale;
}

}  // namespace rw
