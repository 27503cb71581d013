/*
 * Turns pointer positions into a value within a range and shows it through anchors. Presses and
 * drags go through UpdateDrag to SetNormalizedValue and on to Set, the one place that raises
 * onValueChanged. Update places the visuals again, so changes to the public range or direction
 * fields show without a call.
 */
#include "platform/Slider.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/RectTransform.h"

namespace rw {

float Slider::Clamp(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the low end, so they never reach the stored value.
    if (!std::isfinite(v)) v = lo;
    v = mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    float nv = Clamp(v);
    // Compared after clamping and rounding, so with wholeNumbers a drag from 2.6 to 3.2 stays at 3
    // and raises nothing.
    bool changed = nv != value_;
    value_ = nv;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(nv);
}

float Slider::normalizedValue() const {
    if (mathf::Approximately(minValue, maxValue)) return 0.0f;
    return mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float t) { SetValue(mathf::LerpUnclamped(minValue, maxValue, mathf::Clamp01(t))); }

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int a = axis();
    auto at = [a](Vec2& v) -> float& { return a == 0 ? v.x : v.y; };
    if (fillRect) {
        Vec2 lo{0, 0}, hi{1, 1};
        // RightToLeft at t = 0.3 fills anchors 0.7 to 1; the cross axis keeps 0 to 1.
        if (reverse()) at(lo) = 1.0f - t;
        else at(hi) = t;
        fillRect->SetAnchors(lo, hi);
    }
    if (handleRect) {
        Vec2 lo{0, 0}, hi{1, 1};
        at(lo) = at(hi) = reverse() ? 1.0f - t : t;
        handleRect->SetAnchors(lo, hi);
    }
}

RectTransform* Slider::DragArea() {
    if (handleRect)
        if (auto* p = handleRect->parentRect()) return p;
    if (fillRect)
        if (auto* p = fillRect->parentRect()) return p;
    return gameObject().GetComponent<RectTransform>();
}

void Slider::UpdateDrag(PointerEventData& e) {
    RectTransform* area = DragArea();
    if (!area) return;
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*area, e.position, &local)) return;
    // Moves the point from the finger to the handle centre, so a grabbed handle does not jump.
    local -= handleOffset_;
    Rect r = area->rect();
    float lo = axis() == 0 ? r.x : r.y;
    float len = axis() == 0 ? r.width : r.height;
    if (len <= 0.0f) return;
    float t = mathf::Clamp01(((axis() == 0 ? local.x : local.y) - lo) / len);
    SetNormalizedValue(reverse() ? 1.0f - t : t);
}

// A press on the handle keeps the grab point under the finger; a press
// elsewhere jumps the value there.
void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Cleared first, so an earlier grab does not shift a press beside the handle.
    handleOffset_ = {};
    RectTransform* area = DragArea();
    if (handleRect && area && RectangleContainsScreenPoint(*handleRect, e.position)) {
        Vec2 atPointer, atHandle;
        if (ScreenPointToLocalPointInRectangle(*area, e.position, &atPointer) &&
            ScreenPointToLocalPointInRectangle(*area, handleRect->ScreenRect().Center(), &atHandle))
            handleOffset_ = atPointer - atHandle;
        // Grabbing the handle leaves the value alone until a drag event arrives.
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Slider::OnCreate() {
    Selectable::OnCreate();
    // Brings the starting value into the range without raising onValueChanged.
    value_ = Clamp(value_);
    UpdateVisuals();
}

}  // namespace rw
