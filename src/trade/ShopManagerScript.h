#pragma once
// The shop scene's controller. Two views over one screen: the shop (every
// item of the chosen category for sale, with its buy price) and the
// equipment (only what the player owns, with its sell-back price). The
// chosen item turns on a 3D stage and slides in from the side when the
// player browses; a list of item buttons runs along the bottom; category
// buttons choose what is listed. Every category or view change hides the
// list and rebuilds it 0.5 s later; every item change hides the
// information panel and refills it 0.5 s later.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "trade/TackleListScreen.h"

namespace rw {

class Image;
class Animator;
class InfoPanelShop;
class ShopButtonController;

class ShopManagerScript : public Component, public TackleListScreen {
public:
    enum class ViewMode { Equipment = 0, Shop = 1 };

    // ---- fields ------------------------------------------------------------
    ViewMode viewMode = ViewMode::Shop;
    Image* shopButtonImage = nullptr;       // the two view-switch buttons (authored)
    Image* equipmentButtonImage = nullptr;
    Color pressButtonColor{0.58f, 0.40f, 0.08f, 1};  // the chosen category (white caption reads on it)
    Color normalButtonColor{0.2f, 0.27f, 0.36f, 1};
    GameObject* viewItemContainerOne = nullptr;  // the two stage slots (authored)
    GameObject* viewItemContainerTwo = nullptr;
    int currentItemContainer = 1;           // slot holding the current item
    GameObject* currentItemInContainerOne = nullptr;  // model instances
    GameObject* currentItemInContainerTwo = nullptr;
    GameObject* downPanel = nullptr;        // the list panel; animator bool "View"
    bool moveContainerOne = false, moveContainerTwo = false;
    bool leftToward = false;                // the slide runs left to right
    GameObject* downScrollpanel = nullptr;  // parent of the list buttons
    std::string buttonPrefab = "ShopListButton";  // template carrying a BTconfig
    GameObject* panelInfoShop = nullptr;    // the information panel; animator bool "View"
    GameObject* otherButton = nullptr;      // the "Other" sub-menu; animator bool "View"
    static inline std::string currentItemCategory = "x";
    int currentItemIdInContainer = 0;
    std::string selectItem;                 // ShopModel template of the item on the stage; empty: none
    bool leftTowardOne = false, leftTowardTwo = false;
    std::string itemTypeToLoad;
    bool otherButtonView = false;
    std::vector<int> sequenceID;            // equipment view: owned ids of the category
    InfoPanelShop* info = nullptr;          // (authored)
    std::vector<ShopButtonController*> categoryButtons;  // (authored)
    // Canvas units of one list cell (button plus spacing), for the list width.
    float listCellWidth = 110.0f;

    // ---- operations --------------------------------------------------------
    void GeneralCategory(const std::string& generalCategoryBT);
    void ChangeDownPanel(const std::string& itemType);
    void RightButton();
    void LeftButton();
    void OtherButton();
    void ClickInButtonOnScroll(const std::string& itemType, int itemId);
    void LoadItemToViewContainer(const std::string& itemType, int itemId);
    int CurrentItemTabLenght() const;
    int NumberCurrentItem() const;
    void ChangeDownPanelShop(const std::string& itemType);
    void ChangeDownPanelEquipment(const std::string& itemType);
    void DelayChangeDownPanelShop() { ChangeDownPanelShop(itemTypeToLoad); }
    void DelayChangeDownPanelEquipment() { ChangeDownPanelEquipment(itemTypeToLoad); }
    void DelayChangeInfoPanelShop();
    void TrunCatePanel(GameObject* panelParent);
    void BackButton();
    // Every list button shows again whether it is the fitted (or shown) item.
    void RefreshListHighlights();
    // The slot now holding the item on the stage.
    GameObject* CurrentSlot() const { return currentItemContainer == 1 ? viewItemContainerOne : viewItemContainerTwo; }
    GameObject* CurrentModel() const { return currentItemContainer == 1 ? currentItemInContainerOne : currentItemInContainerTwo; }

    // ---- the list buttons' screen ------------------------------------------
    void ListButtonPressed(BTconfig& button) override;
    void ListButtonEmptied(BTconfig& button) override;
    bool ListButtonSelected(const BTconfig& button) const override;

    void Start() override;
    void Update() override;

private:
    void SetView(ViewMode mode);
    void FillSequence();
    void AskInterstitial();
};

}  // namespace rw
