#pragma once
// The physics engine system. The host creates one, hands it to the World
// in Services::physics and adds it as a system:
//     PhysicsWorld physics;
//     Services s; s.physics = &physics;
//     World world(s);
//     world.AddSystem(physics);
// Game code reaches it through world().services().physics.
//
// Each fixed step (after every component's FixedUpdate): kinematic bodies
// and static colliders take their Transforms, the simulation advances one
// step, dynamic bodies write their Transforms back, ropes step and hold
// their tethered bodies, then collision and trigger reports (Enter on the
// first step two colliders touch, Stay on each later one, Exit on the step
// they part) go to the enabled components of both objects. A collider that
// is switched off or destroyed leaves its pairs silently.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/PhysicsTypes.h"
#include "platform/World.h"

namespace rw {

class Collider;
class Rigidbody;
class CharacterController;
class Rope;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Vec3 gravity = {0, -9.81f, 0});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(World& world, float dt) override;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);

    // Closest hit along the ray within maxDistance (m); `direction` need not
    // be unit. Objects whose layer is outside `layerMask` are skipped, and
    // triggers unless asked for.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

    // Takes every Transform into the simulation now (queries and Move do
    // this for what they need; call it after teleporting many objects).
    void SyncTransforms();

    // Counts for tests and diagnostics.
    int colliderCount() const;
    int bodyCount() const;

    // Registration, called by the components themselves on show/hide.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Add(Rope& r);
    void Remove(Rope& r);

    struct Impl;  // Bullet lives behind this

private:
    friend class Rigidbody;
    friend class CharacterController;
    Vec3 gravity_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rw
