#pragma once
// The two hands holding a landed fish; they spread around a big one.

#include "platform/Component.h"

namespace rw {

class HandsOfFish : public Component {
public:
    GameObject* LeftHand = nullptr;
    GameObject* RightHand = nullptr;
    GameObject* FishCube = nullptr;   // the fish is placed under it
    float HandScale = 0.0f;           // how far each hand moves out
    float LeftHandStartXpos = 0.0f;
    float RightHandStartXpos = 0.0f;
    GameObject* CastFish = nullptr;   // the fish shown

    void Start() override;
    void OnShow() override;
    void Update() override;
};

}  // namespace rw
