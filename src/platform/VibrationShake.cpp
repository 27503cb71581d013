/*
 * Turns a change in the device's shake count into a fading offset on the transform's local place.
 * Each late update takes off the offset it wrote last, works out the next and writes the sum, so
 * jolts do not pile up.
 */
#include "platform/VibrationShake.h"

#include <cmath>

#include "platform/Device.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace rw {

void VibrationShake::LateUpdate() {
    const Device* device = world().services().device;
    if (!device) return;
    const int shakes = device->shakeCount();
    // Adopts the first count seen, so shakes from before this component ran start no jolt.
    if (seenShakes_ < 0) seenShakes_ = shakes;
    if (shakes != seenShakes_) {
        seenShakes_ = shakes;
        age_ = 0.0f;
    }
    Transform& t = transform();
    // What game code placed since the last write is the new base.
    const Vec3 basePos = written_ && t.localPosition == writtenPos_ ? writtenPos_ - offsetPos_ : t.localPosition;
    const Quat baseRot =
        written_ && t.localRotation == writtenRot_ ? (writtenRot_ * offsetRot_.Inverse()).Normalized() : t.localRotation;
    offsetPos_ = {};
    offsetRot_ = Quat::Identity();
    if (age_ >= 0.0f) {
        age_ += world().time().unscaledDeltaTime;
        if (age_ < seconds) {
            // Falls in a straight line from 1 to 0: at age 0.09 of 0.18 s it is 0.5, halving both
            // offsets.
            const float fade = 1.0f - age_ / seconds;
            const float w = 2.0f * kPi * frequency * age_;
            offsetPos_ = Vec3{std::sin(w), std::cos(w * 1.3f), 0} * (amplitude * fade);
            offsetRot_ = Quat::Euler(std::sin(w * 0.9f) * angle * fade, 0, std::cos(w) * angle * fade);
        } else {
            age_ = -1.0f;
        }
    }
    t.localPosition = basePos + offsetPos_;
    t.localRotation = (baseRot * offsetRot_).Normalized();
    writtenPos_ = t.localPosition;
    writtenRot_ = t.localRotation;
    written_ = true;
}

}  // namespace rw
