#pragma once
// A spinning lure: sinks when the reel stops, rises or dives while reeling
// by the rod tip's height, and can be taken only inside its depth band.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Animator;
class FishingScript;
class LureCamera;

class Lure : public Component {
public:
    GameObject* lureChild = nullptr;     // the lure body, moved up and down
    Animator* lureAnimator = nullptr;    // int "Anim": 0 still, 1 swimming
    float lureWeightGravityUp = 0.1f;    // rise rate factor
    float lureWeightGravityDown = 0.1f;  // sink rate, units per second
    Vec2 lureTakeRegion{};               // x lower, y upper bound of the body's local height (authored)
    bool isTakeRegion = false;           // the body is inside that band
    FishingScript* fishing = nullptr;
    LureCamera* lure_camera = nullptr;
    Vec3 localPositionStart{};           // the body's local position at start
    float y_pos_dst = 0.033f;            // target local height, -0.033..0.033

    static constexpr float kDepthLimit = 0.033f;

    void Start() override;
    void Update() override;
};

}  // namespace rw
