/*
 * Sets the state of one category button from the tackle and the player's possessions. Shortly
 * after the start it decides whether the button can be pressed and which icon it shows; the float
 * and hook check can be called again on its own when the bait changes. The background is a
 * separate matter, switched by category word through Show.
 */
#include "trade/EquipmentBtControl.h"

#include "core/GameManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/World.h"
#include "trade/TackleItems.h"
#include "waters/ActiveEqupment.h"

namespace rw {

void EquipmentBtControl::Start() {
    if (!image) image = gameObject().GetComponent<Image>();
    if (!button) button = gameObject().GetComponent<Button>();
    Schedule(kStartDelay, [this] { StartSet(); }, "StartSet");
}

void EquipmentBtControl::StartSet() {
    ChangeInteractableButtonWhenChangeBait();
    if (nameButton != "Boat" && nameButton != "Sonar" && nameButton != "Groundbait") return;
    const GameManager* gm = GameManager::Instance();
    const auto* owned = gm ? OwnedItems(gm->PlayerData_, nameButton) : nullptr;
    const bool any = owned && !owned->empty();
    // Only switched on here: with nothing owned the button keeps the state it was built with.
    if (button && any) button->interactable = true;
    // Nothing of these is fitted: the button shows the first owned one, or
    // (from the screen builder) the kind's own icon, faded while none is owned.
    if (itemIcon && gm) {
        if (any) {
            const TackleItem item = DescribeItem(*gm, nameButton, owned->front().ID);
            if (item.known) itemIcon->sprite = Sprite::Named(item.icon);
        }
        itemIcon->color = any ? Color::White() : Color{1, 1, 1, 0.45f};
    }
}

void EquipmentBtControl::ChangeInteractableButtonWhenChangeBait() {
    if (nameButton != "Float" && nameButton != "Hook") return;
    if (!button) button = gameObject().GetComponent<Button>();
    const ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    const GameManager* gm = GameManager::Instance();
    const auto* bait = gm && tackle ? gm->Bait(tackle->currentBaitId) : nullptr;
    // Without a tackle, manager or known bait the button can be pressed; only a bait marked as a
    // spinning method blocks it.
    if (button) button->interactable = !(bait && bait->isSpinningMethod);
}

void EquipmentBtControl::Show(bool selected) {
    // styled_ lets the first call through: selected_ starts false, so a first Show(false) would
    // otherwise be taken for no change and leave the background untinted.
    if (styled_ && selected == selected_) return;
    styled_ = true;
    selected_ = selected;
    if (!image) image = gameObject().GetComponent<Image>();
    if (!image) return;
    if (!imageBtNormal.empty() || !imageBtSelected.empty()) image->sprite = selected ? imageBtSelected : imageBtNormal;
    image->color = selected ? colorSelected : colorNormal;
}

void EquipmentBtControl::SetSelectedButtonImg(const std::string& buttonType) { Show(buttonType == nameButton); }

void EquipmentBtControl::SetNormalButtonImg(const std::string& buttonType) {
    if (buttonType == nameButton) Show(false);
}

}  // namespace rw
