#pragma once
// The equipment screen of a fishery, in the form the tackle and the
// groundbait thrower use: the panels' "View" animators, the open flags and
// the closing operations. Lists, the information panel and dragging items
// onto the angler belong to the full screen.

#include <string>

#include "platform/Component.h"

namespace rw {

class Animator;
class FishingScript;

class PlayerEquipment : public Component {
public:
    GameObject* leftPanel = nullptr;     // side panels of category buttons (authored)
    GameObject* rightPanel = nullptr;
    GameObject* downPanel = nullptr;     // the item list (authored)
    GameObject* infoPanel = nullptr;     // the picked item's panel (authored)
    Animator* leftPanelAnim = nullptr;   // bool "View" each; this object's children's when null
    Animator* rightPanelAnim = nullptr;
    Animator* downPanelAnim = nullptr;
    Animator* infoPanelAnim = nullptr;
    int currentItemIdInInfoPanel = -9;   // id of the picked item
    static inline std::string currentItemTypeInInfoPanel = "x";  // category of the picked item
    bool leftPanelView = true;
    bool rightPanelView = true;
    static inline bool downPanelView = false;  // the item list is open
    static inline bool infoPanelView = false;  // the information panel is open
    FishingScript* fishingScript = nullptr;

    // Closes the list and the information panel, shows the side panels and
    // the joystick, removes the groundbait cursor.
    void DownPanelClose();
    // The same for the pause, without the groundbait cursor.
    void RestartAnimPanel();
    // Hides or shows a side panel (its "View").
    void SetSidePanels(bool view);

    void Start() override;

private:
    void CloseLists();
};

}  // namespace rw
