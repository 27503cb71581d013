/*
 * Runs one ripple on the water: Start either removes the ring in favour of a young neighbour or
 * notes its starting alpha and books its removal, and Update then ages it and leaves scale and
 * fade to Pose.
 */
#include "waters/WaterFxWave.h"

#include <algorithm>

#include "platform/MeshRenderer.h"
#include "platform/World.h"

namespace rw {

// Start, not creation: the angler sets max_size right after creating the ring.
void WaterFxWave::Start() {
    const Vec3 here = transform().position();
    for (WaterFxWave* other : world().FindObjectsOfType<WaterFxWave>()) {
        // Rings that have not aged yet are passed over, so two that start before either updates do
        // not remove each other.
        if (other == this || other->destroyed() || other->age_ >= spacing || other->age_ <= 0.0f) continue;
        const Vec3 d = other->transform().position() - here;
        // Squared distance over the ground, height ignored: 0.09 is 0.3 squared, so a max_size of
        // 2 keeps others 0.6 away.
        if (d.x * d.x + d.z * d.z < 0.09f * max_size * max_size) {
            world().Destroy(gameObject());
            return;
        }
    }
    if (MeshRenderer* r = gameObject().GetComponent<MeshRenderer>())
        if (r->material()) alpha_ = r->material()->color.a;
    Pose();
    if (lifeTime > 0.0f) world().Destroy(gameObject(), lifeTime);
}

void WaterFxWave::Update() {
    age_ += world().time().deltaTime;
    Pose();
}

void WaterFxWave::Pose() {
    const float life = lifeTime > 0.0f ? lifeTime : 2.0f;
    const float t = std::clamp(age_ / life, 0.0f, 1.0f);
    // Fast at first, slowing as it spreads.
    const float spread = 1.0f - (1.0f - t) * (1.0f - t);
    const float s = max_size * (0.33f + 0.67f * spread);
    transform().localScale = {s, s, s};
    if (alpha_ >= 0.0f)
        if (MeshRenderer* r = gameObject().GetComponent<MeshRenderer>())
            if (r->material()) r->material()->color.a = alpha_ * (1.0f - t);
}

}  // namespace rw
