#pragma once
// An expanding ring on the water (a rising fish, a splash, a cast). The
// angler creates it from its ring template and sets the size. The ring
// spreads out from a third of its size to `max_size` and fades as it goes,
// like a real ripple. Asked for again on the same spot while a ring there
// is still young (a tight line pulling through the surface asks every
// frame), no second ring is laid over it: the water shows one ring spreading,
// then the next.

#include "platform/Component.h"

namespace rw {

class WaterFxWave : public Component {
public:
    float max_size = 2.0f;   // uniform scale the ring spreads to
    // s until the ring removes itself; 0 leaves removal to the template.
    // Only one ring may be asked for while another exists, so a ring that
    // never went would silence every later one.
    float lifeTime = 2.0f;
    // s a ring keeps others off its spot.
    float spacing = 0.35f;

    float age() const { return age_; }

    void Start() override;
    void Update() override;

private:
    float age_ = 0.0f;
    float alpha_ = -1.0f;    // the material's alpha at start
    void Pose();
};

}  // namespace rw
