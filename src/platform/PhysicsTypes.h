#pragma once
// What the physics world reports to components and returns from queries.
// Pointers in these records are valid during the callback or until the
// reported object is destroyed (end of its frame); do not keep them longer.

#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace rw {

class Collider;
class Rigidbody;
class GameObject;
class CharacterController;

// Layers follow GameObject::layer (0..31). Objects on kIgnoreRaycastLayer
// are skipped by queries that use the default mask, so put the angler's
// own capsule there: a touch ray from the camera must not stop at him.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// Whether a query sees trigger colliders. Triggers are zones, not surfaces,
// so queries skip them unless asked.
enum class QueryTriggers { Ignore, Collide };

struct ContactPoint {
    Vec3 point;              // world, m
    Vec3 normal;             // world, unit, out of the other collider towards this one
    float separation = 0.0f; // m, negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnCollisionEnter/Stay/Exit of every component on each of the
// two objects, from that object's point of view.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    GameObject* gameObject = nullptr;// the other collider's object (tag, name)
    Rigidbody* rigidbody = nullptr;  // the other side's body, if any
    std::vector<ContactPoint> contacts;  // empty in OnCollisionExit
    Vec3 relativeVelocity;           // m/s, this side's velocity minus the other's
};

// OnControllerHit: what a CharacterController touched during one Move.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;    // what was touched
    GameObject* gameObject = nullptr;// its object (tag "Water", name "Terrain"...)
    Rigidbody* rigidbody = nullptr;  // its body, if any
    Vec3 point;                      // world, m
    Vec3 normal;                     // world, unit, out of the touched surface
    Vec3 moveDirection;              // unit direction of the Move part that hit
    float moveLength = 0.0f;         // m, how far that part still had to go
};

struct RaycastHit {
    Vec3 point;                      // world, m
    Vec3 normal;                     // world, unit
    float distance = 0.0f;           // m from the ray origin
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;// the hit collider's object (tag, name)
    Rigidbody* rigidbody = nullptr;
};

// Bit set returned by CharacterController::Move.
enum CollisionFlags : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1u << 0,
    CollisionAbove = 1u << 1,
    CollisionBelow = 1u << 2,
};

}  // namespace rw
