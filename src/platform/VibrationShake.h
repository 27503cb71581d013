#pragma once
// Shows the device's buzz as a short shake of this object (the camera, the
// rod) where the device cannot buzz: each Device::Shake starts a jolt that
// dies away over `seconds`. Like the animator's clips the jolt is an offset
// on top of wherever game code keeps the object, so it never moves it for
// good.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class VibrationShake : public Component {
public:
    float amplitude = 0.006f;   // m of sideways and upward jolt at the start
    float angle = 0.6f;         // degrees of twist at the start
    float seconds = 0.18f;      // s until it has died away
    float frequency = 28.0f;    // Hz of the shudder

    void LateUpdate() override;

private:
    int seenShakes_ = -1;
    float age_ = -1.0f;         // s since the jolt began; < 0 still
    bool written_ = false;
    Vec3 offsetPos_{}, writtenPos_{};
    Quat offsetRot_{}, writtenRot_{};
};

}  // namespace rw
