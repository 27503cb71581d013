#pragma once
// A simulated body. Its shape is the non-trigger colliders on its object
// and on children without a body of their own. Dynamic bodies are moved by
// the simulation and written back to their Transform after each fixed step;
// kinematic ones follow their Transform, push dynamic bodies and ignore
// forces. Fields may be changed at any time; the change takes effect before
// the next fixed step (isKinematic included: switching to dynamic starts
// from rest).

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class PhysicsWorld;
struct PhysicsBodyRecord;

enum RigidbodyConstraints : uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

enum class ForceMode {
    Force,           // N, applied over the next step
    Impulse,         // N s, at once
    VelocityChange,  // m/s, at once, mass ignored
    Acceleration,    // m/s², over the next step, mass ignored
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;          // kg
    float drag = 0.0f;          // 1/s: speed decays as exp(-drag * t)
    float angularDrag = 0.05f;  // 1/s: spin decays as exp(-angularDrag * t)
    bool useGravity = true;
    bool isKinematic = false;   // follows its Transform instead of the simulation
    uint32_t constraints = FreezeNone;  // RigidbodyConstraints bits

    // m/s. Reading a kinematic body gives how fast its Transform moved it.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    // rad/s about world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // Puts the body (and its Transform) at once at a world position or
    // rotation, keeping its velocity.
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    Vec3 position() const;

    bool IsSleeping() const;
    void WakeUp();

    // True while it is part of a physics world.
    bool registered() const { return registered_; }

    void OnShow() override;
    void OnHide() override;

private:
    friend class PhysicsWorld;
    bool registered_ = false;
    PhysicsWorld* physics_ = nullptr;
    PhysicsBodyRecord* record_ = nullptr;
    // Values asked for before the body exists in the world.
    Vec3 pendingVelocity_{};
    Vec3 pendingAngular_{};
};

}  // namespace rw
