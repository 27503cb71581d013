#pragma once
// A value between minValue and maxValue set by dragging along the slider.
// The fill and the handle are placed from the value through their anchors.

#include "platform/PointerEvents.h"
#include "platform/Selectable.h"
#include "platform/UIEvent.h"

namespace rw {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    RectTransform* fillRect = nullptr;    // stretched from the start to the value
    RectTransform* handleRect = nullptr;  // placed at the value; its parent is the drag area
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;            // values snap to integers
    UIEvent<float> onValueChanged;        // raised by a change of value, not by SetValueWithoutNotify

    float value() const;                  // clamped to the range (and rounded with wholeNumbers)
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;        // 0..1 along the range
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnInitializePotentialDrag(PointerEventData&) override;
    void OnCreate() override;
    void Update() override;  // keeps fill and handle on the value (set up after creation too)

    // Places fill and handle for the current value.
    void UpdateVisuals();

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(PointerEventData& e);
    RectTransform* DragArea();
    bool reverse() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    int axis() const { return (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1; }

    float value_ = 0.0f;
    Vec2 handleOffset_{};  // press point relative to the handle centre, local to the drag area
};

}  // namespace rw
