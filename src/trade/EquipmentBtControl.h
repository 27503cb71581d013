#pragma once
// One category button on the equipment screen's side panels. The tackle
// puts the fitted item's icon on it; with a spinning lure fitted the float
// and hook buttons cannot be pressed.

#include <string>

#include "platform/Component.h"
#include "platform/Sprite.h"

namespace rw {

class Image;
class Button;

class EquipmentBtControl : public Component {
public:
    std::string nameButton;        // the category word (authored)
    Sprite imageBtNormal;          // backgrounds (authored)
    Sprite imageBtSelected;
    Image* itemIcon = nullptr;     // shows the fitted item's icon (authored)
    Image* image = nullptr;        // fetched at start
    Button* button = nullptr;      // fetched at start

    // "Float" and "Hook" are not interactable while a spinning lure is fitted.
    void ChangeInteractableButtonWhenChangeBait();

    void Start() override;
};

}  // namespace rw
