/*
 * Drives the shop scene: a list along the bottom, a stage for the current item's model and an
 * information panel, in a shop view or an equipment view. Picks from the list, the arrows and the
 * category buttons go through LoadItemToViewContainer, which sets the current category and id,
 * fills one of two stage slots and schedules the information panel; Update then slides the slots.
 * Changing category or view hides the list and schedules its refill half a second later.
 * sequenceID holds the owned ids that the arrows walk in the equipment view, so it must follow the
 * profile and the category.
 */
#include "trade/ShopManagerScript.h"

#include <cmath>

#include "core/GameManager.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PublisherServices.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "trade/BTconfig.h"
#include "trade/InfoPanelShop.h"
#include "trade/ShopButtonController.h"
#include "trade/ShopCatalogue.h"
#include "trade/StageSlot.h"

namespace rw {

namespace {

void View(GameObject* panel, bool on) {
    if (!panel) return;
    Animator* a = panel->GetComponent<Animator>();
    if (!a) a = &panel->AddComponent<Animator>();
    a->SetBool("View", on);
}

PlayerData* Player() {
    GameManager* gm = GameManager::Instance();
    return gm ? &gm->PlayerData_ : nullptr;
}

constexpr float kSlideSpeed = 4.5f;   // units per second
constexpr float kTurnSpeed = 40.0f;   // degrees per second
constexpr float kOffStage = 2.5f;     // x of a slot waiting at the side
constexpr float kStageZ = 0.9f;

}  // namespace

void ShopManagerScript::AskInterstitial() {
    if (PublisherServices* pub = world().services().publisher) pub->ShowInterstitial();
}

void ShopManagerScript::Start() {
    currentItemIdInContainer = 0;
    currentItemCategory = std::string(1, 'x');  // (a literal here trips a false -Wrestrict in g++ 12)
    // The buttons need this pointer before ChangeDownPanel below, because SetColorButton returns
    // early while shop is null.
    for (ShopButtonController* b : categoryButtons)
        if (b) b->shop = this;
    viewMode = ViewMode::Shop;
    if (shopButtonImage) shopButtonImage->color = pressButtonColor;
    if (equipmentButtonImage) equipmentButtonImage->color = normalButtonColor;
    View(downPanel, true);
    static const std::string kFirst = "Rod";
    ChangeDownPanel(kFirst);
}

// ---- views and categories ----------------------------------------------------

void ShopManagerScript::SetView(ViewMode mode) {
    // Set before the buttons are refreshed, since SetInteractableButtonCategory reads viewMode
    // from the shop.
    viewMode = mode;
    for (ShopButtonController* b : categoryButtons)
        if (b) b->SetInteractableButtonCategory();
    const bool shop = mode == ViewMode::Shop;
    if (shopButtonImage) shopButtonImage->color = shop ? pressButtonColor : normalButtonColor;
    if (equipmentButtonImage) equipmentButtonImage->color = shop ? normalButtonColor : pressButtonColor;
    View(panelInfoShop, false);
    Schedule(0.5f, [this] { DelayChangeInfoPanelShop(); }, "DelayChangeInfoPanelShop");
    View(downPanel, false);
    itemTypeToLoad = currentItemCategory;
    // The refill waits half a second after the list was told to hide, so the old buttons are not
    // swapped at the moment of the click.
    if (shop) Schedule(0.5f, [this] { DelayChangeDownPanelShop(); }, "DelayChangeDownPanel");
    else Schedule(0.5f, [this] { DelayChangeDownPanelEquipment(); }, "DelayChangeDownPanel");
}

void ShopManagerScript::GeneralCategory(const std::string& bt) {
    AskInterstitial();
    PlayerData* p = Player();
    if (!p) return;
    if (bt == "Equipment" && viewMode == ViewMode::Shop) {
        SetView(ViewMode::Equipment);
        // Must run before the checks below: it fills sequenceID for the current category, and
        // sequenceID.front() needs it non-empty.
        FillSequence();
        const std::string& c = currentItemCategory;
        auto owned = [&](int id) { return OwnedAmount(*p, c, id) != 0; };
        // The player may own none of these kinds: then the view falls back to rods; otherwise an
        // unowned item on the stage gives way to the first owned one.
        if (c == "Boat" || c == "Sonar" || c == "Groundbait") {
            const std::string& raw = c == "Boat" ? p->boats : c == "Sonar" ? p->sonars : p->groundbaits;
            if (raw.empty() || sequenceID.empty()) ChangeDownPanel("Rod");
            else if (!owned(currentItemIdInContainer)) LoadItemToViewContainer(c, sequenceID.front());
        } else if (c == "Catapult") {
            if (p->idcurrentCatapult == -1) ChangeDownPanel("Rod");
            else LoadItemToViewContainer(c, p->idcurrentCatapult);
        } else if (c == "Net") {
            LoadItemToViewContainer(c, p->idcurrentNet);
        } else if (!owned(currentItemIdInContainer)) {
            LoadItemToViewContainer(c, 0);
        }
    } else if (bt == "Shop" && viewMode == ViewMode::Equipment) {
        SetView(ViewMode::Shop);
        const std::string& c = currentItemCategory;
        // The equipment view may leave id 0 on the stage, which is below the first id on sale for
        // some kinds; for a rod, 0 becomes 1.
        if (currentItemIdInContainer == 0 && FirstIdOnSale(c) == 1) LoadItemToViewContainer(c, 1);
    }
}

void ShopManagerScript::ChangeDownPanel(const std::string& itemType) {
    AskInterstitial();
    otherButtonView = false;
    View(otherButton, false);
    for (ShopButtonController* b : categoryButtons)
        if (b) b->SetColorButton(itemType);
    PlayerData* p = Player();
    const ViewMode requested = viewMode;
    if (requested == ViewMode::Shop) {
        if (IsShopCategory(itemType)) LoadItemToViewContainer(itemType, FirstIdOnSale(itemType));
    } else if (p) {
        // The keepnet and catapult have no owned list, so their single current id is shown. Other
        // kinds show their first owned entry, or -1 when there is none, which leaves the stage
        // slot empty.
        if (itemType == "Net") LoadItemToViewContainer(itemType, p->idcurrentNet);
        else if (itemType == "Catapult") LoadItemToViewContainer(itemType, p->idcurrentCatapult);
        else if (const auto* list = OwnedList(*p, itemType); list && !list->empty())
            LoadItemToViewContainer(itemType, list->front().ID);
        else LoadItemToViewContainer(itemType, -1);
    }
    itemTypeToLoad = itemType;
    if (requested == ViewMode::Shop) Schedule(0.5f, [this] { DelayChangeDownPanelShop(); }, "DelayChangeDownPanel");
    else Schedule(0.5f, [this] { DelayChangeDownPanelEquipment(); }, "DelayChangeDownPanel");
    View(downPanel, false);
}

void ShopManagerScript::OtherButton() {
    otherButtonView = !otherButtonView;
    View(otherButton, otherButtonView);
}

// ---- browsing ------------------------------------------------------------------

int ShopManagerScript::CurrentItemTabLenght() const {
    const GameManager* gm = GameManager::Instance();
    return gm ? gm->CategorySize(currentItemCategory) : 0;
}

// Position of the current item in sequenceID, or 0 when it is not there. From an unlisted item,
// with two or more owned, RightButton therefore goes to the second entry and LeftButton to the
// last.
int ShopManagerScript::NumberCurrentItem() const {
    for (size_t i = 0; i < sequenceID.size(); ++i)
        if (sequenceID[i] == currentItemIdInContainer) return static_cast<int>(i);
    return 0;
}

void ShopManagerScript::FillSequence() {
    sequenceID.clear();
    PlayerData* p = Player();
    if (!p) return;
    if (const auto* list = OwnedList(*p, currentItemCategory))
        for (const CountedItem& e : *list) sequenceID.push_back(e.ID);
}

void ShopManagerScript::RightButton() {
    const std::string c = currentItemCategory;
    if (viewMode == ViewMode::Shop) {
        const int n = CurrentItemTabLenght();
        if (n <= 0) return;
        // Wraps past the last id: with a category size of 12 for rods, ids 1 to 11 are offered,
        // and 11 steps to 1.
        LoadItemToViewContainer(c, currentItemIdInContainer < n - 1 ? currentItemIdInContainer + 1 : FirstIdOnSale(c));
        return;
    }
    if (c == "Net" || c == "Catapult" || sequenceID.empty()) return;
    const size_t p = static_cast<size_t>(NumberCurrentItem());
    LoadItemToViewContainer(c, p + 1 < sequenceID.size() ? sequenceID[p + 1] : sequenceID.front());
}

void ShopManagerScript::LeftButton() {
    const std::string c = currentItemCategory;
    if (viewMode == ViewMode::Shop) {
        const int n = CurrentItemTabLenght();
        if (n <= 0) return;
        // Set before loading, because LoadItemToViewContainer reads it to place the incoming slot
        // on the left.
        leftToward = true;
        LoadItemToViewContainer(c, currentItemIdInContainer <= FirstIdOnSale(c) ? n - 1 : currentItemIdInContainer - 1);
        return;
    }
    // With nothing to walk, the arrow leaves for the shop view. ListButtonEmptied relies on this
    // when the last item of a kind is gone.
    if (sequenceID.empty()) {
        GeneralCategory("Shop");
        return;
    }
    leftToward = true;
    const int p = NumberCurrentItem();
    LoadItemToViewContainer(c, p > 0 ? sequenceID[static_cast<size_t>(p - 1)] : sequenceID.back());
}

void ShopManagerScript::ClickInButtonOnScroll(const std::string& itemType, int itemId) {
    LoadItemToViewContainer(itemType, itemId);
}

// ---- the stage -------------------------------------------------------------------

void ShopManagerScript::LoadItemToViewContainer(const std::string& itemType, int itemId) {
    View(panelInfoShop, false);
    currentItemCategory = itemType;
    currentItemIdInContainer = itemId;
    // Cleared first so that an unknown item leaves it empty; then no model is made and the
    // information panel stays hidden.
    selectItem.clear();
    ShopItem item;
    if (const GameManager* gm = GameManager::Instance())
        if (ShopItemOf(*gm, itemType, itemId, item)) selectItem = item.shopModel;
    // The slot that does not hold the current item takes the new one.
    const bool intoOne = currentItemContainer != 1;
    // The slots alternate: with 1 current the load goes into slot two and sets 2, and the next
    // goes into slot one and sets 1. The previous item keeps its own slot and can slide away.
    GameObject* slot = intoOne ? viewItemContainerOne : viewItemContainerTwo;
    GameObject*& model = intoOne ? currentItemInContainerOne : currentItemInContainerTwo;
    // The chosen slot may still hold the model from two loads ago; it is removed here, and IsAlive
    // guards against one that is already gone.
    if (model && world().IsAlive(model)) world().Destroy(*model);
    model = nullptr;
    if (slot && !selectItem.empty() && world().HasTemplate(selectItem)) {
        model = world().Instantiate(selectItem, &slot->transform());
        if (model) {
            model->transform().localPosition = {0, 0, 0};
        }
    }
    // Put at the side before the slide: x is -2.5 when leftToward is set and 2.5 otherwise, with
    // rods raised by 0.2 and lines by 0.1.
    if (slot) slot->transform().localPosition = {leftToward ? -kOffStage : kOffStage, StageHeight(itemType), kStageZ};
    currentItemContainer = intoOne ? 1 : 2;
    moveContainerOne = moveContainerTwo = true;
    Schedule(0.5f, [this] { DelayChangeInfoPanelShop(); }, "DelayChangeInfoPanelShop");
    // Comes after the category and id are set, since ListButtonSelected compares with them.
    RefreshListHighlights();
}

// Reads the current item when it fires, not when it was scheduled, so after quick picks the latest
// one is shown.
void ShopManagerScript::DelayChangeInfoPanelShop() {
    if (info) info->LoadInfoPanelInformation(currentItemCategory, currentItemIdInContainer);
    if (!selectItem.empty()) View(panelInfoShop, true);
}

void ShopManagerScript::Update() {
    const float dt = world().time().deltaTime;
    SlideStageSlot(world(), viewItemContainerOne, currentItemContainer == 1, leftToward, moveContainerOne, leftTowardOne, currentItemInContainerOne, dt, {kSlideSpeed, kTurnSpeed, kOffStage});
    SlideStageSlot(world(), viewItemContainerTwo, currentItemContainer == 2, leftToward, moveContainerTwo, leftTowardTwo, currentItemInContainerTwo, dt, {kSlideSpeed, kTurnSpeed, kOffStage});
    // leftToward holds until both slots have their own flag raised, so one direction serves the
    // incoming and the outgoing item. After that the next load comes from the right unless
    // LeftButton sets it again.
    if (leftTowardOne && leftTowardTwo) leftToward = leftTowardOne = leftTowardTwo = false;
}

// ---- the list --------------------------------------------------------------------

void ShopManagerScript::TrunCatePanel(GameObject* parent) {
    if (!parent) return;
    for (BTconfig* b : parent->GetComponentsInChildren<BTconfig>(true)) world().Destroy(b->gameObject());
}

namespace {

// Gives null when the parent, the template or its BTconfig is missing, so a caller must test the
// result before using it. screen ties the button to this shop.
BTconfig* ListButton(World& w, const std::string& prefab, GameObject* parent, ShopManagerScript& shop, const std::string& type,
                     int id, const std::string& amount) {
    if (!parent || !w.HasTemplate(prefab)) return nullptr;
    GameObject* o = w.Instantiate(prefab, &parent->transform());
    if (!o) return nullptr;
    BTconfig* b = o->GetComponent<BTconfig>();
    if (!b) return nullptr;
    b->itemType = type;
    b->itemId = id;
    b->shopButton = true;
    b->screen = &shop;
    ShopItem item;
    if (const GameManager* gm = GameManager::Instance())
        if (ShopItemOf(*gm, type, id, item) && b->img) b->img->sprite = Sprite::Named(item.icon);
    if (b->text) b->text->text = amount;
    return b;
}

}  // namespace

void ShopManagerScript::ChangeDownPanelShop(const std::string& itemType) {
    View(downPanel, true);
    currentItemCategory = itemType;
    TrunCatePanel(downScrollpanel);
    const GameManager* gm = GameManager::Instance();
    const int n = gm ? gm->CategorySize(itemType) : 0;
    int made = 0;
    // Ids run from the first on sale to n - 1, and made counts them for the width: a size of 12
    // for rods gives 11 buttons, so 11 cells plus 8.
    for (int id = FirstIdOnSale(itemType); id < n; ++id, ++made) ListButton(world(), buttonPrefab, downScrollpanel, *this, itemType, id, "");
    if (downScrollpanel)
        if (auto* rt = downScrollpanel->GetComponent<RectTransform>()) rt->SetSizeDelta({listCellWidth * static_cast<float>(made) + 8.0f, rt->sizeDelta().y});
}

void ShopManagerScript::ChangeDownPanelEquipment(const std::string& itemType) {
    currentItemCategory = itemType;
    TrunCatePanel(downScrollpanel);
    // Rebuilt along with the buttons and in the same order, so the arrows walk the list as it is
    // shown; for Net and Catapult it stays empty.
    sequenceID.clear();
    View(downPanel, true);
    PlayerData* p = Player();
    if (!p) return;
    int made = 0;
    if (itemType == "Net") {
        ListButton(world(), buttonPrefab, downScrollpanel, *this, itemType, p->idcurrentNet, "");
        made = 1;
    } else if (itemType == "Catapult") {
        if (p->idcurrentCatapult >= 0) {
            ListButton(world(), buttonPrefab, downScrollpanel, *this, itemType, p->idcurrentCatapult, "");
            made = 1;
        } else {
            world().log().Info("Equi NIE MASZ KATAPULTY !!");
            View(panelInfoShop, false);
        }
    } else if (const auto* list = OwnedList(*p, itemType)) {
        for (const CountedItem& e : *list) {
            BTconfig* b = ListButton(world(), buttonPrefab, downScrollpanel, *this, itemType, e.ID,
                                     e.Ilosc == -1 ? "\u221E" : std::to_string(e.Ilosc));
            if (b && b->text && e.Ilosc == -1) b->text->fontSize = 20;
            sequenceID.push_back(e.ID);
            ++made;
        }
    }
    if (downScrollpanel)
        if (auto* rt = downScrollpanel->GetComponent<RectTransform>()) rt->SetSizeDelta({listCellWidth * static_cast<float>(made) + 8.0f, rt->sizeDelta().y});
}

void ShopManagerScript::RefreshListHighlights() {
    if (!downScrollpanel) return;
    for (BTconfig* b : downScrollpanel->GetComponentsInChildren<BTconfig>(true)) b->ApplyHighlight();
}

void ShopManagerScript::ListButtonPressed(BTconfig& b) { ClickInButtonOnScroll(b.itemType, b.itemId); }

// The rebuild refills sequenceID from the profile. If the current item has gone from it, its
// position counts as 0 and LeftButton picks the last owned entry; with none left it opens the shop
// view.
void ShopManagerScript::ListButtonEmptied(BTconfig& b) {
    ChangeDownPanelEquipment(b.itemType);
    View(panelInfoShop, false);
    LeftButton();
}

bool ShopManagerScript::ListButtonSelected(const BTconfig& b) const {
    // An id is only meaningful within its category, so both must match.
    if (b.itemType != currentItemCategory) return false;
    return b.itemId == currentItemIdInContainer;
}

void ShopManagerScript::BackButton() { world().scenes().LoadScene("MainScene"); }

}  // namespace rw
