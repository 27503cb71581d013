#pragma once
// The reel model: spins with the on-screen wheel and carries the left hand
// that holds its handle.

#include "platform/Component.h"

namespace rw {

class Animator;
class SteeringWheel;

class Real : public Component {
public:
    Animator* animator = nullptr;          // bool "isRealRotation"
    GameObject* leftHandObject = nullptr;  // the angler's left hand on the handle
    GameObject* LineSzpula = nullptr;      // the spool; takes the line's material
    float speed = 1.0f;                    // kept for the model; nothing reads it
    SteeringWheel* wheel = nullptr;        // the on-screen wheel it follows

    void Start() override;
    void Update() override;
};

}  // namespace rw
