#include "waters/scenes/EquipmentScreen.h"

#include "fishing/FishingScript.h"
#include "flow/LocalizationUIText.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/World.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"
#include "waters/FishingScreen.h"

namespace rw {

namespace {
const Color kPanel{0.06f, 0.09f, 0.12f, 0.88f};
const Color kGreen{0.2f, 0.6f, 0.3f, 1};
constexpr int kButtonFont = 26;
}  // namespace

PlayerEquipment& BuildEquipmentScreen(World& w, FishingScreen& s, FishingScript& angler, ActiveEqupment& tackle) {
    Transform* root = &s.canvas->transform();
    (void)angler;

    // Leaving the boat: offered while the boat touches the terrain.
    auto& exitPanel = ui::Element(w, "ExitFromBoatPanel", root, {0.5f, 0.5f}, {0, -40}, {360, 90});
    ui::AddImage(exitPanel, kPanel);
    Button& leave = ui::TextButton(w, "ExitBoatButton", &exitPanel.transform(), {0.5f, 0.5f}, {0, 0}, {320, 64},
                                   "<b>Leave the boat</b>", kGreen, kButtonFont);
    if (Text* t = leave.gameObject().GetComponentInChildren<Text>(true)) t->gameObject().AddComponent<LocalizationUIText>("UI_EXIT_BOAT");
    ActiveEqupment* t = &tackle;
    leave.onClick.AddListener([t] { t->ExitBoat(); });
    exitPanel.gameObject().SetActive(false);
    tackle.ExitFromBoatPanel = &exitPanel.gameObject();

    GameObject& eqObj = w.CreateObject("PlayerEquipment", root);
    auto& eq = eqObj.AddComponent<PlayerEquipment>();
    return eq;
}

}  // namespace rw
