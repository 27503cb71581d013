#include "trade/EquipmentBtControl.h"

#include "core/GameManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"

namespace rw {

void EquipmentBtControl::Start() {
    if (!image) image = gameObject().GetComponent<Image>();
    if (!button) button = gameObject().GetComponent<Button>();
    Schedule(0.5f, [this] { ChangeInteractableButtonWhenChangeBait(); }, "StartSet");
}

void EquipmentBtControl::ChangeInteractableButtonWhenChangeBait() {
    if (nameButton != "Float" && nameButton != "Hook") return;
    if (!button) button = gameObject().GetComponent<Button>();
    const ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    const GameManager* gm = GameManager::Instance();
    const auto* bait = gm && tackle ? gm->Bait(tackle->currentBaitId) : nullptr;
    if (button) button->interactable = !(bait && bait->isSpinningMethod);
}

}  // namespace rw
