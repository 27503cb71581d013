#pragma once
// Splash of a body (a fish model) dropping into the water: a ring, a
// splash effect scaled by the body's size and the splash sound.

#include "platform/Component.h"

namespace rw {

class FishingScript;
class SoundPlayer;

class FishWaterFX : public Component {
public:
    FishingScript* fishingScript = nullptr;  // found at start and while missing
    SoundPlayer* soundPlayer = nullptr;
    GameObject* water = nullptr;             // the object tagged "Water"

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void FindPartners();
};

}  // namespace rw
