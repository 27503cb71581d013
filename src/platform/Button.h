#pragma once
// A pressable widget: a click on it raises onClick while interactable.

#include "platform/PointerEvents.h"
#include "platform/Selectable.h"
#include "platform/UIEvent.h"

namespace rw {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    // Raises onClick as a click would (nothing when not interactable).
    void Press();

    void OnPointerClick(PointerEventData&) override;
};

}  // namespace rw
