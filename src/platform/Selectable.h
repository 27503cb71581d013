#pragma once
// Base of the widgets a player operates (Button, Slider): the interactable
// switch and the state tint of the target picture.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/PointerEvents.h"

namespace rw {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };

    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // tinted by state; the Graphic on this object when left null
    Transition transition = Transition::ColorTint;
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};

    // Own switch, active and enabled, and every CanvasGroup above allows.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;

    void OnCreate() override;
    void OnHide() override;
    void Update() override;  // applies the tint

protected:
    void ApplyTint();
    bool pressed_ = false;
};

}  // namespace rw
