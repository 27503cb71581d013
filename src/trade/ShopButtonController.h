#pragma once
// One category button of the shop: pressed tint for the category shown,
// and in the equipment view the kinds the player owns none of cannot be
// pressed.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Button;
class Image;
class ShopManagerScript;

class ShopButtonController : public Component {
public:
    std::string nameButton;      // category word, or "Other" (authored)
    Button* button = nullptr;    // (authored)
    Image* imageBt = nullptr;
    ShopManagerScript* shop = nullptr;

    void SetInteractableButtonCategory();
    void SetColorButton(const std::string& buttonN);
};

}  // namespace rw
