#pragma once
// A marker on the surface above the hooked fish while it fights, and the
// water it throws: a splash of droplets with one ring and a splash sound
// when it breaks the surface to thrash, when it leaps out and when it falls
// back in. The splashes follow the fish holder's fight animation, so they
// come exactly when the fish is seen at the surface.

#include "platform/Component.h"

namespace rw {

class Animator;
class FishManager;
class FishingScript;
class SoundPlayer;

class WaterFishEffect : public Component {
public:
    GameObject* water = nullptr;  // the object tagged "Water", found at start
    GameObject* fish = nullptr;   // the object named "FishContainer", found at start

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Droplets, a ring and the splash sound above the fish; `strength` 0..1
    // from a slap to a fall after a leap.
    void Splash(float strength);

private:
    FishManager* fishManager_ = nullptr;
    FishingScript* fishing_ = nullptr;
    SoundPlayer* sound_ = nullptr;
    Animator* fightAnimator_ = nullptr;
    int listeners_[3] = {0, 0, 0};
};

}  // namespace rw
