#include "trade/PlayerEquipment.h"

#include "fishing/FishingScript.h"
#include "platform/Animator.h"
#include "platform/World.h"
#include "waters/GroundbaitsController.h"

namespace rw {

namespace {
Animator* AnimOf(GameObject* panel) { return panel ? panel->GetComponent<Animator>() : nullptr; }
void View(Animator* a, bool on) {
    if (a) a->SetBool("View", on);
}
}  // namespace

void PlayerEquipment::Start() {
    if (!leftPanelAnim) leftPanelAnim = AnimOf(leftPanel);
    if (!rightPanelAnim) rightPanelAnim = AnimOf(rightPanel);
    if (!downPanelAnim) downPanelAnim = AnimOf(downPanel);
    if (!infoPanelAnim) infoPanelAnim = AnimOf(infoPanel);
    fishingScript = world().FindObjectOfType<FishingScript>();
}

void PlayerEquipment::SetSidePanels(bool view) {
    View(leftPanelAnim, view);
    View(rightPanelAnim, view);
    leftPanelView = rightPanelView = view;
}

void PlayerEquipment::CloseLists() {
    downPanelView = false;
    infoPanelView = false;
    View(downPanelAnim, false);
    View(infoPanelAnim, false);
    if (!leftPanelView || !rightPanelView) SetSidePanels(true);
    if (!fishingScript) fishingScript = world().FindObjectOfType<FishingScript>();
    if (fishingScript) fishingScript->ShowHideJoystick(true);
}

void PlayerEquipment::DownPanelClose() {
    CloseLists();
    if (GroundbaitsController* g = world().FindObjectOfType<GroundbaitsController>())
        if (g->showSonarCurrsor) g->DestroyGroundbaitCurrsor();
    if (fishingScript) fishingScript->RestartRopeDiameter();
}

void PlayerEquipment::RestartAnimPanel() { CloseLists(); }

}  // namespace rw
