#pragma once
// Bends a rod model by turning its inner bones evenly. The angler writes the
// two bend angles every frame; the bones follow on each physics step. A nod
// flicks the tip alone (a fish knocking at a lure) and dies away by itself.

#include <vector>

#include "platform/Component.h"

namespace rw {

class RodBend : public Component {
public:
    float angle_x = 0.0f;      // deg, sideways bend, kept within -70..70
    float angle_y = 0.0f;      // deg, downward bend, kept within -70..70
    float bend_factor = 1.0f;  // deg turned per bone per degree of bend (authored per rod)
    std::vector<Transform*> Bones;       // butt to tip (authored)
    Transform* PrzelotkaFirst = nullptr; // first guide (authored; only for the model)
    float Bowing_z = 0.0f;     // deg per inner bone, from angle_y
    float Bowing_y = 0.0f;     // deg per inner bone, from angle_x

    float nod = 0.0f;          // deg the tip flicks down at its first swing; 0 when still
    float nodAge = 0.0f;       // s since the nod began

    void ResetBend();
    // Starts a nod of `degrees` at the tip (kNodTime s, two swings).
    void Nod(float degrees);
    static constexpr float kNodTime = 0.45f;

    void FixedUpdate() override;
};

}  // namespace rw
