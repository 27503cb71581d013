#pragma once
// The shop's information panel: the item's name, description, figures,
// price and the one action (buy in the shop view, sell in the equipment
// view; fit, for owned tackle). It refills itself after every purchase and
// sale, so what it shows is always what the next press does.
//
// Prices: on the first four play days items marked for the offer cost
// 60, 70, 80 or 90 % ("-40%" ... "-10%", "Only today!"); a sale pays 0.3 of
// the catalogue price (at least 1), for a pack only the units left. A
// purchase over 1,000 coins asks first. A smaller keepnet than the fish it
// would have to hold is not sold.

#include <string>

#include "platform/Component.h"

namespace rw {

class Text;
class Button;
class GameObject;
class ShopManagerScript;

class InfoPanelShop : public Component {
public:
    static constexpr int kConfirmAbove = 1000;

    // ---- fields ------------------------------------------------------------
    Text* textItemTitle = nullptr;       // (authored)
    Text* textItemDescription = nullptr;
    Text* textItemPrice = nullptr;
    Text* textItemAmount = nullptr;
    Text* textButton = nullptr;
    Text* textOldPrice = nullptr;        // parts of the discount tag
    Text* textPercentage = nullptr;
    Text* textOnlyToday = nullptr;
    GameObject* buttonObject = nullptr;  // the action button
    GameObject* discountTag = nullptr;
    int playerDays = 1;                  // GameOld at start
    float percentageDiscount = 1.0f;
    bool isDiscount = false;
    std::string currentItemType;
    int currentItemId = 0;
    int currentItemPrice = 0;            // buy price after the offer
    int sellCurrentItemPrice = 0;
    int playerAmountItems = 0;
    int amountItem = 0;                  // units one action adds or takes
    float sellPercent = 0.3f;
    std::string buyForText, sellForText, onlyToday;
    // Beyond the basic panel (authored; any may be null).
    Text* textStats = nullptr;           // strength, holds, range, price per unit
    Text* textBadge = nullptr;           // "Owned" / "Fitted"
    Text* textMessage = nullptr;         // why an action was refused
    GameObject* fitButton = nullptr;     // fits owned tackle
    GameObject* confirmPanel = nullptr;  // "Buy this for N?" with yes / no
    Text* confirmText = nullptr;
    ShopManagerScript* shop = nullptr;   // found when null

    // ---- operations --------------------------------------------------------
    void LoadInfoPanelInformation(const std::string& itemType, int id);
    void ButtonAction();
    // Confirmation answers.
    void ConfirmYes();
    void ConfirmNo();
    // Fits the owned item shown (rods, reels, lines, floats, hooks, baits).
    void FitItem();
    // The purchase itself (after any confirmation); true when it went through.
    bool Buy();
    // The sale itself; true when it went through.
    bool Sell();

    void Start() override;

private:
    ShopManagerScript* Shop();
    void Say(const std::string& message);
    void Reload();
};

}  // namespace rw
