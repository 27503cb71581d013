#include "fishing/RodBend.h"

#include "platform/Transform.h"

namespace rw {

void RodBend::ResetBend() {
    angle_x = 0.0f;
    angle_y = 0.0f;
}

void RodBend::FixedUpdate() {
    angle_x = mathf::Clamp(angle_x, -70.0f, 70.0f);
    angle_y = mathf::Clamp(angle_y, -70.0f, 70.0f);
    Bowing_z = angle_y * bend_factor;
    Bowing_y = angle_x * bend_factor;
    // The butt sits in the hand and the tip carries the line point: only the
    // bones between them curve, all by the same amount, so the rod bends evenly.
    for (size_t i = 1; i + 1 < Bones.size(); ++i) {
        Transform* b = Bones[i];
        if (!b) continue;
        b->SetLocalEulerAngles({b->localEulerAngles().x, Bowing_y, -Bowing_z});
    }
}

}  // namespace rw
