#pragma once
// One category button on the equipment screen's side panels ("Rod" ...
// "Groundbait"). The tackle puts the fitted item's icon on it; with a
// spinning lure fitted the float and hook buttons cannot be pressed; the
// boat, sonar and groundbait buttons come alive once one is owned; the
// category open in the list shows its selected background.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

namespace rw {

class Image;
class Button;

class EquipmentBtControl : public Component {
public:
    std::string nameButton;        // the category word (authored)
    Sprite imageBtNormal;          // backgrounds (authored; empty: tints only)
    Sprite imageBtSelected;
    Color colorNormal{0.06f, 0.09f, 0.12f, 0.88f};
    Color colorSelected{0.85f, 0.65f, 0.15f, 1.0f};
    Image* itemIcon = nullptr;     // shows the fitted item's icon (authored)
    Image* image = nullptr;        // fetched at start
    Button* button = nullptr;      // fetched at start

    static constexpr float kStartDelay = 0.5f;  // s: the tackle is fitted by then

    // Interactable states from the fitted bait and the owned kinds.
    void StartSet();
    // Selected background when `buttonType` is this button's category, normal otherwise ("x" resets all).
    void SetSelectedButtonImg(const std::string& buttonType);
    void SetNormalButtonImg(const std::string& buttonType);
    // "Float" and "Hook" are not interactable while a spinning lure is fitted.
    void ChangeInteractableButtonWhenChangeBait();

    void Start() override;

private:
    void Show(bool selected);
    bool selected_ = false;
    bool styled_ = false;
};

}  // namespace rw
