#pragma once
// How a boat looks while it floats: the hull rolls and pitches gently on
// the water, the oars swing while the boat's animator is in its rowing
// states, the propeller turns while it is in "MotorSwim", and a wake of
// spreading rings trails from the stern while the boat moves. Purely
// visual: it reads the boat's speed and animator and moves only its own
// parts, never the boat itself.

#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"

namespace rw {

class Animator;

class BoatRig : public Component {
public:
    Transform* hull = nullptr;          // the rolling part (model)
    Transform* oarLeft = nullptr;       // oar pivots at the rowlocks, or null (model)
    Transform* oarRight = nullptr;
    Transform* propeller = nullptr;     // or null (model)
    Transform* wakePoint = nullptr;     // at the stern, on the waterline (model)
    float rollDegrees = 1.6f;           // amplitude of the roll at rest
    float rollPeriod = 3.1f;            // s
    float wakeEvery = 0.35f;            // s between wake rings at 1 m/s and faster; longer when slower
    float wakeSize = 2.2f;              // m the rings spread to
    float wakeLife = 2.4f;              // s a ring lasts

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Ring {
        GameObject* object = nullptr;
        MaterialPtr material;
        float age = -1.0f;  // s; negative: unused
    };
    float Speed() const;
    void Oars(float dt);
    void Wake(float dt, float speed);

    Animator* animator_ = nullptr;
    float time_ = 0.0f;
    float baseHullY_ = 0.0f;
    float sinceRing_ = 0.0f;
    float oarPhase_ = 0.0f;
    std::vector<Ring> rings_;
};

}  // namespace rw
