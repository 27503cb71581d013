#pragma once
// Lifts its object along its own up axis at 2 units a second while
// anything stays inside its trigger.

#include "platform/Component.h"

namespace rw {

class FishScene : public Component {
public:
    static constexpr float kLiftSpeed = 2.0f;  // units per second

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

private:
    double lastInside_ = -1.0;  // fixed time of the last overlap report
};

}  // namespace rw
