#pragma once
// Collision shapes. A collider joins the physics world while its component
// is shown (active and enabled) and leaves it when hidden or destroyed, so
// SetEnabled(false) switches it off at once. Field changes (size, center,
// isTrigger, the object's scale) are picked up before the next fixed step.
//
// A collider on an object with a Rigidbody (or below one in the hierarchy)
// moves with that body; without a body it is static and follows its
// Transform. A trigger reports overlaps (OnTrigger*) instead of blocking.
// Reports need a body or a CharacterController on at least one side.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/PhysicsTypes.h"
#include "platform/TerrainData.h"

namespace rw {

class PhysicsWorld;
struct PhysicsColliderRecord;

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Terrain, Capsule };

    bool isTrigger = false;   // reports overlaps and blocks nothing

    Kind kind() const { return kind_; }
    // The registered body this collider moves with, or null when static.
    Rigidbody* attachedRigidbody() const { return attachedBody_; }
    // True while it is part of a physics world.
    bool registered() const { return registered_; }

    void OnShow() override;
    void OnHide() override;

protected:
    explicit Collider(Kind k) : kind_(k) {}

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    Kind kind_;
    bool registered_ = false;
    Rigidbody* attachedBody_ = nullptr;  // kept by PhysicsWorld
    PhysicsWorld* physics_ = nullptr;    // the world it joined
    PhysicsColliderRecord* record_ = nullptr;
};

// Box of `size` (m, before the object's scale) centred at `center` (local).
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Vec3 center{};              // m, local to the object
    Vec3 size{1, 1, 1};         // m, full edge lengths
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    Vec3 center{};              // m, local to the object
    float radius = 0.5f;        // m, scaled by the object's largest scale axis
};

// Ground from a shared heightfield. The field's `origin` is in world space
// and the object's Transform is not applied: terrains do not move. The
// collider keeps the data alive while it is in the world; changing the
// heights in place is seen at once, but the height range is read only when
// the shape is built (set `terrainData` again to rebuild it).
class TerrainCollider : public Collider {
public:
    TerrainCollider() : Collider(Kind::Terrain) {}
    TerrainDataPtr terrainData;
};

}  // namespace rw
