#include "fishing/RodBend.h"

#include <cmath>

#include "platform/Transform.h"
#include "platform/World.h"

namespace rw {

void RodBend::ResetBend() {
    angle_x = 0.0f;
    angle_y = 0.0f;
}

void RodBend::Nod(float degrees) {
    nod = degrees;
    nodAge = 0.0f;
}

void RodBend::FixedUpdate() {
    angle_x = mathf::Clamp(angle_x, -70.0f, 70.0f);
    angle_y = mathf::Clamp(angle_y, -70.0f, 70.0f);
    Bowing_z = angle_y * bend_factor;
    Bowing_y = angle_x * bend_factor;
    float nodNow = 0.0f;
    if (nod != 0.0f) {
        nodAge += world().time().fixedDeltaTime;
        const float k = nodAge / kNodTime;
        if (k >= 1.0f) nod = 0.0f;
        else nodNow = nod * std::sin(k * 4.0f * kPi) * (1.0f - k);
    }
    // The butt sits in the hand and the tip carries the line point: only the
    // bones between them curve, all by the same amount (the fights' balance
    // of strain against line strength rests on where this puts the tip).
    // A nod turns the outermost two alone.
    for (size_t i = 1; i + 1 < Bones.size(); ++i) {
        Transform* b = Bones[i];
        if (!b) continue;
        const float tip = i + 2 >= Bones.size() ? nodNow : (i + 3 >= Bones.size() ? nodNow * 0.5f : 0.0f);
        b->SetLocalEulerAngles({b->localEulerAngles().x, Bowing_y, -Bowing_z + tip});
    }
}

}  // namespace rw
