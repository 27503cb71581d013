#pragma once
// The two hands holding a landed fish broadside before the angler's eyes,
// head to the left; they spread to hold a long one near each end.

#include "platform/Component.h"

namespace rw {

class HandsOfFish : public Component {
public:
    GameObject* LeftHand = nullptr;
    GameObject* RightHand = nullptr;
    GameObject* FishCube = nullptr;   // the fish is placed under it
    float HandScale = 0.0f;           // m each hand moves out from its start
    float LeftHandStartXpos = 0.0f;
    float RightHandStartXpos = 0.0f;
    GameObject* CastFish = nullptr;   // the fish shown

    void Start() override;
    void OnShow() override;
    void Update() override;
};

}  // namespace rw
