#pragma once
// A patch of water with its own fish. Now and then a fish rises in it and
// leaves a ring, only near the camera and never while another ring shows.

#include "platform/Component.h"

namespace rw {

class FishingScript;

class FishZone : public Component {
public:
    float Radius = 0.0f;                    // m; the x scale of the zone object, read at start
    FishingScript* fishingScript = nullptr;  // looked up at start
    bool isFx = false;                      // a ring is scheduled

    static constexpr float kRingPeriod = 10.0f;    // s between rings
    static constexpr float kCameraReach = 20.0f;   // m: farther zones show nothing
    static constexpr float kRingSize = 1.5f;

    void AddFishJumpEffect();

    void Start() override;
    void Update() override;
};

}  // namespace rw
