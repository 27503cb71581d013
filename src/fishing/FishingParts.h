#pragma once
// Small shared steps of the fishing components: bodies switched between
// kinematic and simulated, the float animator, horizontal distances, the
// main camera, ray tests and the catalogue values the bite reads. Kept in
// one place so every component speaks to the engine the same way.

#include <string>
#include <string_view>

#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

namespace rw::parts {

inline Vec3 Position(const GameObject* obj) { return obj ? obj->transform().position() : Vec3{}; }

inline float HorizontalDistance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

inline void SetKinematic(GameObject* obj, bool on) {
    if (Rigidbody* rb = obj ? obj->GetComponent<Rigidbody>() : nullptr) rb->isKinematic = on;
}

inline bool IsKinematic(const GameObject* obj) {
    const Rigidbody* rb = obj ? obj->GetComponent<Rigidbody>() : nullptr;
    return rb && rb->isKinematic;
}

inline void SetBoxColliderEnabled(GameObject* obj, bool on) {
    if (!obj) return;
    for (BoxCollider* c : obj->GetComponents<BoxCollider>())
        if (!c->isTrigger) c->SetEnabled(on);
}

inline bool BoxColliderEnabled(const GameObject* obj) {
    if (!obj) return false;
    for (BoxCollider* c : obj->GetComponents<BoxCollider>())
        if (!c->isTrigger && c->enabled()) return true;
    return false;
}

inline void SetFloatBehaviour(GameObject* floatContainer, int value) {
    if (Animator* a = floatContainer ? floatContainer->GetComponent<Animator>() : nullptr)
        a->SetInteger("FloatBehaviour", value);
}

inline void SetAnimatorBool(Animator* a, std::string_view name, bool value) {
    if (a) a->SetBool(name, value);
}

// First hit of a ray that stops movement: triggers and the water surface
// do not count, nor does `self`.
inline bool RayBlocked(World& world, Vec3 from, Vec3 dir, float length, const GameObject* self, std::string* tag) {
    PhysicsWorld* physics = world.services().physics;
    if (!physics) return false;
    for (const RaycastHit& hit : physics->RaycastAll(from, dir, length)) {
        if (!hit.gameObject || hit.gameObject == self || hit.gameObject->CompareTag("Water")) continue;
        if (self && hit.gameObject->transform().IsChildOf(self->transform())) continue;
        if (tag) *tag = hit.gameObject->tag;
        return true;
    }
    return false;
}

// The main camera's position, or `fallback` in a scene without one.
inline Vec3 MainCameraPosition(World& world, Vec3 fallback) {
    GameObject* cam = world.FindWithTag("MainCamera");
    return cam ? cam->transform().position() : fallback;
}

// A ray from the main camera through a screen point (px); false without a
// main camera.
bool ScreenRay(World& world, Vec2 screenPoint, Vec3* origin, Vec3* direction);
// Screen px of a world point seen by the main camera.
Vec2 WorldToScreen(World& world, Vec3 point);

// Switches a close-up camera (found by its tag) on or off.
void SetCameraEnabledByTag(World& world, std::string_view tag, bool on);
bool CameraEnabledByTag(World& world, std::string_view tag);

// One buzz of the device, when the player allows it.
void Vibrate(World& world);

// The catalogue values the bite and the catch read, with safe answers for
// ids the catalogue does not hold.
class CatalogueView {
public:
    explicit CatalogueView(World& world) : world_(world) {}
    float BaitWeightFactor(int baitId) const;
    bool BaitTakes(int baitId, int fishId) const;
    float HookSize(int hookId) const;
    float FishMaxWeight(int fishId) const;
    std::string FishModel(int fishId) const;

private:
    World& world_;
};

}  // namespace rw::parts
