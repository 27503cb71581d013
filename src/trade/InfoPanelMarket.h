#pragma once
// The market's information panel: the fish's name, description, weight in
// the player's unit and price, and the sell button. A sale takes the fish
// out and pays in one store transaction; a sale whose removal fails pays
// nothing, and the button stays off until the panel is filled again, so a
// fish cannot be sold twice during the change-over.

#include "platform/Component.h"

namespace rw {

class Text;
class Button;
class MarketManagerScript;

class InfoPanelMarket : public Component {
public:
    Text* textFishTitle = nullptr;       // (authored)
    Text* textFishDescription = nullptr;
    Text* textFishPrice = nullptr;
    Text* textWeight = nullptr;
    Button* button = nullptr;            // the sell button
    int currentIndexTab = 0;             // index of the fish shown
    int sellFor = 0;                     // its price in coins
    MarketManagerScript* market = nullptr;  // found when null

    void LoadFishInfo(int indexTab);
    // Bound to the sell button; true when the fish was sold.
    bool SellButton();
};

}  // namespace rw
