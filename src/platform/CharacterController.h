#pragma once
// An upright capsule moved by game code, not by forces: Move slides it
// along walls, climbs steps up to `stepOffset` and slopes up to
// `slopeLimit`, and keeps it on the ground while it walks down a slope;
// standing on a slope, the object's feet are on the ground under the
// capsule's centre (see footGap).
// Move applies no gravity (add it to the delta, or use SimpleMove). What
// it touched during a Move is reported to OnControllerHit of the
// components on its object, after the move is done.
// It is also a collider: triggers see it and bodies bump into it.

#include <cstdint>
#include <vector>

#include "platform/Collider.h"
#include "platform/Math.h"
#include "platform/PhysicsTypes.h"

namespace rw {

class CharacterController : public Collider {
public:
    CharacterController() : Collider(Kind::Capsule) {}

    Vec3 center{0, 0, 0};     // m, capsule centre relative to the object's position
    float height = 2.0f;      // m, total, caps included
    float radius = 0.5f;      // m
    float stepOffset = 0.3f;  // m, highest ledge walked onto
    float slopeLimit = 45.0f; // degrees, steepest walkable slope
    float skinWidth = 0.02f;  // m, gap kept to surfaces so sweeps start clear

    // Moves by `delta` (world, m) at once and returns CollisionFlags bits.
    // Does nothing on a disabled or unregistered controller.
    uint32_t Move(Vec3 delta);
    // Moves at `speed` (m/s, horizontal part used) for this frame's time,
    // with gravity; returns whether it is grounded afterwards.
    bool SimpleMove(Vec3 speed);

    bool isGrounded() const { return grounded_; }
    uint32_t collisionFlags() const { return flags_; }
    // m/s: how far the last Move went over the frame time.
    Vec3 velocity() const { return velocity_; }
    // m the capsule rests above the object's feet: on a slope its round
    // bottom touches uphill of its centre, and the feet stand on the ground
    // under the centre. 0 on flat ground and in the air.
    float footGap() const { return footGap_; }

private:
    friend class PhysicsWorld;
    bool grounded_ = false;
    uint32_t flags_ = CollisionNone;
    Vec3 velocity_{};
    float fallSpeed_ = 0.0f;  // m/s, SimpleMove's accumulated fall
    float footGap_ = 0.0f;
};

}  // namespace rw
