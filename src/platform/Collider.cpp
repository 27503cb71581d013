/*
 * Ties a collider's stay in the physics world to being shown.
 */
#include "platform/Collider.h"

#include "platform/PhysicsImpl.h"

namespace rw {

void Collider::OnShow() { PhysicsFor(world()).Add(*this); }

void Collider::OnHide() {
    if (physics_) physics_->Remove(*this);
}

}  // namespace rw
