#pragma once
// Keeps an object (a head, an eye light) turned towards a target.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class LookAtObject : public Component {
public:
    float m_FollowSpeed = 1.0f;      // how quickly the roll settles to the world's up, per second
    Transform* m_Target = nullptr;   // authored
    Quat m_OriginalRotation{};       // local rotation at start

    void Start() override;
    void Update() override;

private:
    // Faces `target` from the start rotation; `amount` (frame time x speed)
    // blends the up direction from the start pose's towards the world's, so
    // the object always faces its target and only its roll eases.
    void FollowStep(const Transform& target, float amount);
    float upBlend_ = 0.0f;
};

}  // namespace rw
