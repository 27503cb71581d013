#pragma once
// The equipment screen of a fishery: tackle is changed on the water.
// Two side panels of category buttons sit at the screen's edges (hidden
// while the angler is busy); a category opens the list of owned items of
// it along the bottom, and a picked item opens the information panel with
// its name, description, its figures against the fitted item's and a
// draggable icon. The icon is dropped onto the matching tackle in the
// scene (or the "Fit" button pressed) to fit it; a boat icon is dropped on
// the water to put the boat there, a groundbait icon to throw it; a sonar
// is taken in hand the moment it is picked. While a float, bait or hook is
// chosen the float and the bait are drawn up in front of the camera.
//
// States: side panels only; plus the list; plus the information panel.
// The open flags are shared with the angler and the tackle and are reset
// whenever a fishery starts, so a list left open cannot block the next
// fishery; a hooked fish closes the list (no tackle swap in a fight).

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"
#include "trade/TackleListScreen.h"

namespace rw {

class Animator;
class Button;
class FishingScript;
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
class Text;

class PlayerEquipment : public Component, public TackleListScreen {
public:
    GameObject* leftPanel = nullptr;        // side panels of category buttons (authored)
    GameObject* rightPanel = nullptr;       // holds "Sonar", "Boat", "Groundbait" (authored)
    GameObject* downPanel = nullptr;        // the item list (authored)
    GameObject* infoPanel = nullptr;        // the picked item's panel (authored)
    GameObject* panel = nullptr;            // parent of the list buttons, a grid (authored)
    std::string buttonPrefab;               // template: one list button with a BTconfig
    ScrollRect* scrollRect = nullptr;       // the list's scroll view (authored)
    RectTransform* rt = nullptr;            // of panel and infoPanel, fetched at start
    RectTransform* rtInfoPanel = nullptr;
    GridLayoutGroup* grg = nullptr;         // of panel, fetched at start
    std::string itemDragPrefab;             // template: the draggable icon (DragHandeler + Image)
    GameObject* itemPanel = nullptr;        // parent of the icon in the information panel (authored)
    Text* infoPanelName = nullptr;          // the picked item's name and description (authored)
    Text* infoPanelDescription = nullptr;
    Text* infoPanelStats = nullptr;         // its figures against the fitted item's (authored)
    Button* fitButton = nullptr;            // fits the picked item without a drag (authored)
    GameObject* ChangePoint = nullptr;      // in front of the camera: float and bait are drawn here (authored)
    GameObject* floatPointRope = nullptr;   // the float end and the bait end of the line (authored)
    GameObject* lurePointRope = nullptr;
    bool isViewItemPosition = false;        // the float or bait has reached ChangePoint
    Animator* leftPanelAnim = nullptr;      // bool "View" each; the panel's own when null
    Animator* rightPanelAnim = nullptr;
    Animator* downPanelAnim = nullptr;
    Animator* infoPanelAnim = nullptr;      // also the triggers "RightPosition", "LeftPosition"
    std::string currentItemTypeInDownPanel = "x";  // category listed
    int currentItemIdInInfoPanel = -9;             // id of the picked item
    static inline std::string currentItemTypeInInfoPanel = "x";  // category of the picked item
    bool leftPanelView = true;
    bool rightPanelView = true;
    static inline bool downPanelView = false;  // the item list is open
    static inline bool infoPanelView = false;  // the information panel is open
    bool blockLeftPanel = false;            // toggled less than 0.8 s ago
    bool blockRightPanel = false;
    Vec3 startChoosePointPosition{};        // ChangePoint's local position at start
    FishingScript* fishingScript = nullptr;

    static constexpr float kPanelBlock = 0.8f;   // s between side panel toggles
    static constexpr float kRefill = 0.5f;       // s a panel is hidden while refilled
    static constexpr float kDrawSpeed = 5.0f;    // m/s the float and bait come up

    // ---- opening and picking ------------------------------------------------
    void ViewItems(const std::string& itemType);       // left panel categories; info on the right
    void ViewItemsRight(const std::string& itemType);  // right panel categories; info on the left
    void SetItemDrag(const std::string& itemType, int itemId);  // a list button was pressed
    void ChangeItemDrag(const std::string& itemType, int itemId);
    void ChangeItemDragDelay();
    void ChangeDownPanel(const std::string& itemType);
    void ChangeDownPanelDelay();
    void HideInfoPanel();
    // Fits the picked item as a drop on its tackle would (the "Fit" button).
    void FitPickedItem();

    // ---- closing --------------------------------------------------------------
    // Closes the list and the information panel, shows the side panels and
    // the joystick, removes the groundbait cursor, lets the line go.
    void DownPanelClose();
    // The same for the pause, without the cursor, the colliders, the line.
    void RestartAnimPanel();
    // Hides or shows both side panels (their "View").
    void SetSidePanels(bool view);

    void SetWidthScrollPanel(int numberOfItems);
    void TrunCatePanel(GameObject* panelParent);
    void TrunCateItemPanel(GameObject* panelParent);
    void ResetBlockLeftPanel() { blockLeftPanel = false; }
    void ResetBlockRightPanel() { blockRightPanel = false; }

    // The figures of an item and of the fitted one of its kind, one line each.
    std::string StatsText(const std::string& itemType, int itemId) const;

    // ---- list buttons ----------------------------------------------------------
    void ListButtonPressed(BTconfig& button) override;
    bool ListButtonSelected(const BTconfig& button) const override;

    void Start() override;
    void Update() override;

private:
    void Open(const std::string& itemType, bool right);
    void SidePanel(bool left, bool view);
    void DrawUpTackle();
    void LetTackleGo();
    void SetDropColliders(bool on);
    void DropCollider(std::string_view category, bool on);
    void LookOnReel(bool on);
    void MarkCategory(const std::string& itemType);
    void RefreshListHighlights();
    GameObject* FittedObject(std::string_view category) const;
    FishingScript* Angler();
};

// The drop rule: which object tags take an item of a category.
bool AcceptsItem(std::string_view itemType, std::string_view tag);

}  // namespace rw
