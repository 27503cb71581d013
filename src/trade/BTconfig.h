#pragma once
// One button of a tackle list: the item's icon and the amount the player
// holds. The shop's lists and the fishery's equipment screen both use it;
// `shopButton` tells which (the shop's buttons watch their amount and go
// when it reaches 0).

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

namespace rw {

class Button;
class Image;
class Text;
class TackleListScreen;

class BTconfig : public Component {
public:
    // ---- fields ------------------------------------------------------------
    Image* img = nullptr;               // shows the item's Icon (authored)
    Text* text = nullptr;               // amount text: decimal, "∞" or empty (authored)
    Sprite imageBtNormal;               // backgrounds (authored; empty: a plain rectangle)
    Sprite imageBtSelected;
    Color colorNormal{0.16f, 0.22f, 0.30f, 0.95f};   // tints of the two backgrounds
    Color colorSelected{0.58f, 0.40f, 0.08f, 1.0f};  // deep amber: the white amount still reads on it
    Color textSelected = Color::White();             // the amount on the chosen button (a gold one would not read)
    std::string itemType;               // category word ("Rod" ... "Catapult")
    int itemId = 0;                     // catalogue id
    bool shopButton = false;            // true: a button of the shop scene
    Button* button = nullptr;           // fetched at start
    Image* image = nullptr;             // the button's background, fetched at start
    // The screen the list belongs to; found in the scene when left null.
    TackleListScreen* screen = nullptr;

    // ---- operations --------------------------------------------------------
    // Bound to the button: hands the press to the screen.
    void PressBT();
    // When `idButton` is this button's item: the amount text plus `value`,
    // never below 0 (an "∞" or empty text is left alone).
    void AddSubAmountTextButton(int idButton, int value);
    // Destroys this button 0.3 s later.
    void DelayDetroy();
    // Shows the selected or the normal background (written only on a change).
    void SetSelected(bool selected);
    bool selected() const { return selected_; }
    // Asks the screen whether this button is the fitted item and shows it.
    void ApplyHighlight();

    void Start() override;
    void Update() override;

private:
    TackleListScreen* Screen();
    bool selected_ = false;
    bool emptied_ = false;
    bool styled_ = false;
    Color textNormal_ = Color::White();  // the amount's own colour, taken at the first styling
};

}  // namespace rw
