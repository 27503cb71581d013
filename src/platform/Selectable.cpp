/*
 * Holds a press flag and picks one of three colours for the target graphic from it and from
 * IsInteractable. Update repeats the choice, so a change to interactable or to a group above shows
 * without any notice.
 */
#include "platform/Selectable.h"

#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"

namespace rw {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

// A hidden or switched-off widget forgets its press and shows normal again.
void Selectable::OnHide() {
    pressed_ = false;
    // Set directly, since ApplyTint would choose disabledColor for a widget that is no longer
    // active.
    if (transition == Transition::ColorTint && targetGraphic) targetGraphic->tint = normalColor;
}

void Selectable::Update() { ApplyTint(); }

void Selectable::ApplyTint() {
    if (transition != Transition::ColorTint || !targetGraphic) return;
    targetGraphic->tint = !IsInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor);
}

}  // namespace rw
