#pragma once
// Base of every game component. The loop calls, in this order over a
// component's life:
//   OnCreate   once, when its object is first active (after the whole scene
//              or template it belongs to exists, so lookups find siblings)
//   OnShow     each time it becomes active and enabled
//   Start      once, before its first fixed or frame step
//   FixedUpdate / Update / LateUpdate   while active and enabled
//   OnHide     each time it stops being active and enabled
//   OnDestroy  once, at the end of the frame in which it was destroyed
// plus physics reports (collision, trigger, character contact) between
// fixed steps.

#include <functional>
#include <string>
#include <string_view>

#include "platform/Routine.h"

namespace rw {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct ControllerHit;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    // Lifecycle callbacks.
    virtual void OnCreate() {}
    virtual void OnShow() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnHide() {}
    virtual void OnDestroy() {}

    // Physics reports.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnControllerHit(const ControllerHit&) {}

    // One-shot operation run `seconds` of game time later, on this
    // component; cancelled with it. `name` lets it be cancelled or queried.
    void Schedule(float seconds, std::function<void()> fn, std::string_view name = {});
    // Cancels scheduled operations with this name; no name cancels all.
    void CancelScheduled(std::string_view name = {});
    bool IsScheduled(std::string_view name) const;

    // Waiting steps owned by this component; stopped when it is destroyed
    // or its object is hidden.
    void StartRoutine(Routine routine);
    void StopRoutines();

private:
    friend class World;
    friend class GameObject;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;    // OnCreate ran
    bool started_ = false;    // Start ran
    bool startQueued_ = false;
    bool shown_ = false;      // last OnShow/OnHide state
    bool destroyed_ = false;  // destruction requested
};

}  // namespace rw
