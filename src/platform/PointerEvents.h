#pragma once
// Pointer events of the interface. A component takes an event by deriving
// from its handler interface; the interface system sends it to the
// topmost touched element, or the nearest object above it that has a
// handler for that event. Every active and enabled handler component of
// that object receives it.
//
//   press        OnPointerDown  (then OnInitializePotentialDrag on the drag target)
//   move         OnBeginDrag once the pointer moved `dragThreshold` px from
//                the press (at once when useDragThreshold was cleared), then
//                OnDrag on each move. When the drag target is not the pressed
//                object, the pressed one gets OnPointerUp and no click.
//   release      OnPointerUp; OnPointerClick when released over the object
//                that took the press; OnDrop on the element under the pointer
//                and OnEndDrag when dragging.
//   wheel        OnScroll

#include <functional>
#include <map>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace rw {

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the touched element
    Vec2 screenPosition{};
    int depth = -1;                    // draw order; higher is on top
    bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    Vec2 position{};       // px, now
    Vec2 delta{};          // px moved since the last event pass
    Vec2 pressPosition{};  // px where the press began
    Vec2 scrollDelta{};
    GameObject* pointerPress = nullptr;     // took the press (down or click handler)
    GameObject* rawPointerPress = nullptr;  // element hit by the press
    GameObject* pointerDrag = nullptr;      // receives the drag events
    RaycastResult pointerCurrentRaycast;    // under the pointer now
    RaycastResult pointerPressRaycast;      // under the pointer at the press
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    double pressTime = 0.0;  // real seconds
    int clickCount = 0;

    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }

private:
    bool used_ = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData&) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};

// Sending events by hand (the interface system uses these; tests and
// tutorials may too).
namespace ui_events {

// Calls `fn(handler)` on every active and enabled component of `obj` that
// implements H. Returns whether any did.
template <class H, class F>
bool Execute(GameObject* obj, F&& fn) {
    if (!obj) return false;
    std::vector<std::pair<Component*, H*>> targets;
    for (auto& c : obj->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) targets.push_back({c.get(), h});
    // A handler may hide or destroy its object: the others then miss the event.
    for (auto& [c, h] : targets)
        if (c->isActiveAndEnabled()) fn(*h);
    return !targets.empty();
}

// `obj` or the nearest object above it with an active, enabled H.
template <class H>
GameObject* GetEventHandler(GameObject* obj) {
    for (GameObject* o = obj; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    return nullptr;
}

// Execute on GetEventHandler<H>(obj); returns the object that handled it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* obj, F&& fn) {
    GameObject* target = GetEventHandler<H>(obj);
    if (target) Execute<H>(target, std::forward<F>(fn));
    return target;
}

}  // namespace ui_events
}  // namespace rw
