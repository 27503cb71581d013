#pragma once
// A marker on the surface above the hooked fish while it fights.

#include "platform/Component.h"

namespace rw {

class FishManager;

class WaterFishEffect : public Component {
public:
    GameObject* water = nullptr;  // the object tagged "Water", found at start
    GameObject* fish = nullptr;   // the object named "FishContainer", found at start

    void Start() override;
    void Update() override;

private:
    FishManager* fishManager_ = nullptr;
};

}  // namespace rw
