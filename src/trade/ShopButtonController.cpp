/*
 * Keeps one category button in step with the shop, which must set the shop pointer first, since
 * both methods do nothing without it.
 */
#include "trade/ShopButtonController.h"

#include "core/GameManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "trade/ShopManagerScript.h"

namespace rw {

void ShopButtonController::SetInteractableButtonCategory() {
    if (!button || !shop) return;
    const bool isOwnedKind = nameButton == "Boat" || nameButton == "Sonar" || nameButton == "Groundbait" || nameButton == "Catapult";
    if (!isOwnedKind) return;
    if (shop->viewMode == ShopManagerScript::ViewMode::Shop) {
        button->interactable = true;
        return;
    }
    // In the equipment view an empty stored list, or a current catapult of -1, means nothing of
    // that kind is owned, so the button is locked.
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& p = gm->PlayerData_;
    if (nameButton == "Boat") button->interactable = !p.boats.empty();
    else if (nameButton == "Sonar") button->interactable = !p.sonars.empty();
    else if (nameButton == "Groundbait") button->interactable = !p.groundbaits.empty();
    else button->interactable = p.idcurrentCatapult != -1;
}

void ShopButtonController::SetColorButton(const std::string& buttonN) {
    if (!shop) return;
    bool pressed = nameButton == buttonN;
    // The "Other" button is lit for either of two categories, so a buttonN of "Net" tints it
    // although its own name differs.
    if (nameButton == "Other") pressed = buttonN == "Net" || buttonN == "Catapult";
    if (imageBt) imageBt->color = pressed ? shop->pressButtonColor : shop->normalButtonColor;
    // The category shown cannot be pressed again; "Other" always opens its menu.
    if (button && nameButton != "Other") button->SetEnabled(!pressed);
}

}  // namespace rw
