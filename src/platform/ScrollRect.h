#pragma once
// A scroll view: dragging moves `content` inside `viewport`; a fling keeps
// it moving and slowing; elastic edges spring back. Runs on real time.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/PointerEvents.h"
#include "platform/UIEvent.h"

namespace rw {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content = nullptr;   // what moves
    RectTransform* viewport = nullptr;  // the visible window; this element's when null
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;        // s, spring-back time
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity left after one second
    float scrollSensitivity = 1.0f;   // canvas units per wheel notch x 20
    Vec2 velocity{};                  // canvas units per second (read and set by game code)
    UIEvent<Vec2> onValueChanged;     // normalized position after each move

    bool dragging() const { return dragging_; }
    void StopMovement() { velocity = {}; }

    // 0 = left / bottom edge of the content at the viewport's, 1 = right / top.
    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);

    void OnInitializePotentialDrag(PointerEventData&) override;
    void OnBeginDrag(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnEndDrag(PointerEventData&) override;
    void OnScroll(PointerEventData&) override;
    void OnHide() override;
    void LateUpdate() override;

private:
    struct Bounds { Vec2 min, max; Vec2 size() const { return max - min; } };
    RectTransform* View();
    Bounds ViewBounds();
    Bounds ContentBounds();
    Vec2 CalculateOffset(Vec2 delta);
    void SetContentPosition(Vec2 anchored);
    // One axis (0 x, 1 y) of SetNormalizedPosition.
    void SetNormalizedAxis(int axis, float v);
    bool LocalPoint(PointerEventData& e, Vec2* out);

    bool dragging_ = false;
    Vec2 pointerStart_{};         // viewport-local point at drag start
    Vec2 contentStart_{};         // content anchored position at drag start
    Vec2 prevPosition_{};
    bool hasPrev_ = false;
};

}  // namespace rw
