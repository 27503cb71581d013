/*
 * Clicks and direct calls share Press, so both respect IsInteractable.
 */
#include "platform/Button.h"

namespace rw {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace rw
