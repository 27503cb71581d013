/*
 * Runs the tackle screen at the water: side panels with categories, a bottom list of the owned
 * items and an information panel for the picked one. Open fills the list through ChangeDownPanel,
 * a list button leads to SetItemDrag and ChangeItemDrag, and the item is then fitted by dragging
 * its icon or with the fit button. The view flags and the current type and id fields are shared by
 * all these steps, and delayed refills read them again when they run. Update hides and shows the
 * side panels and draws the float and bait up for viewing. DownPanelClose undoes what opening a
 * category changed.
 */
#include "trade/PlayerEquipment.h"

#include <cstdio>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "fishing/RaciczkiScript.h"
#include "flow/LanguageManager.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Rigidbody.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "trade/BTconfig.h"
#include "trade/DragHandeler.h"
#include "trade/EquipmentBtControl.h"
#include "trade/TackleItems.h"
#include "waters/ActiveEqupment.h"
#include "waters/GroundbaitsController.h"
#include "waters/SonarScript.h"

namespace rw {

namespace {
Animator* AnimOf(GameObject* panel) { return panel ? panel->GetComponent<Animator>() : nullptr; }

// A panel is shown through its animator's "View" and is present only
// while shown, so a hidden list takes no touches.
void View(GameObject* panel, Animator* a, bool on) {
    if (a) a->SetBool("View", on);
    // The animator gets its flag on each call, but the object is switched only on a real change.
    if (panel && panel->activeSelf() != on) panel->SetActive(on);
}

bool IsOneOf(std::string_view s, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (s == w) return true;
    return false;
}

// Without a LanguageManager the key itself is shown, so the label is not blank.
std::string Localised(const std::string& key) {
    const LanguageManager* lm = LanguageManager::Instance();
    return lm ? lm->GetText(key) : key;
}

const Vec3 kHookCloser{0.0f, 0.0f, -0.15f};
constexpr float kCloseLine = 0.5f;  // of the line's drawn diameter while the tackle is close

std::string Fixed(float v, const char* unit) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f%s", static_cast<double>(v), unit);
    return buf;
}
}  // namespace

// Tells whether an item may be dropped on an object with this tag. Bait and line also go on a lure
// or the reel; other types need their own tag, so a hook fits only "Hook". The empty test keeps an
// untagged object from matching an empty item type.
bool AcceptsItem(std::string_view itemType, std::string_view tag) {
    if (itemType == "Bait") return IsOneOf(tag, {"Bait", "Lure", "Reel"});
    if (itemType == "Line") return IsOneOf(tag, {"Line", "Lure", "Reel"});
    return !tag.empty() && tag == itemType;
}

// Keeps the angler once found and searches again if it has been destroyed. The result can still be
// null, so callers test it.
FishingScript* PlayerEquipment::Angler() {
    if (!fishingScript || fishingScript->destroyed()) fishingScript = world().FindObjectOfType<FishingScript>();
    return fishingScript;
}

void PlayerEquipment::Start() {
    // A list left open in another fishery (or a scene left in a hurry) must
    // not carry its flags into this one.
    downPanelView = false;
    infoPanelView = false;
    // "x" means no category: it equals none of the item types tested here, so each comparison with
    // it fails.
    currentItemTypeInInfoPanel = "x";
    if (panel) {
        rt = panel->GetComponent<RectTransform>();
        grg = panel->GetComponent<GridLayoutGroup>();
    }
    if (infoPanel) rtInfoPanel = infoPanel->GetComponent<RectTransform>();
    if (!leftPanelAnim) leftPanelAnim = AnimOf(leftPanel);
    if (!rightPanelAnim) rightPanelAnim = AnimOf(rightPanel);
    if (!downPanelAnim) downPanelAnim = AnimOf(downPanel);
    if (!infoPanelAnim) infoPanelAnim = AnimOf(infoPanel);
    // Saved before the hook category can shift the point. Open and RestartAnimPanel go back to
    // this value.
    if (ChangePoint) startChoosePointPosition = ChangePoint->transform().localPosition;
    blockLeftPanel = false;
    Angler();
    View(downPanel, downPanelAnim, false);
    View(infoPanel, infoPanelAnim, false);
    if (fitButton) fitButton->onClick.AddListener([this] { FitPickedItem(); });
}

// ---- each frame ------------------------------------------------------------------
void PlayerEquipment::SidePanel(bool left, bool view) {
    // References to the chosen side's fields, so one body serves both panels.
    bool& shown = left ? leftPanelView : rightPanelView;
    bool& blocked = left ? blockLeftPanel : blockRightPanel;
    View(left ? leftPanel : rightPanel, left ? leftPanelAnim : rightPanelAnim, view);
    shown = view;
    // Until the scheduled reset runs, Update leaves this panel alone, which keeps it from
    // flickering when the conditions change quickly. Open and RestartAnimPanel call this method
    // without looking at the block.
    blocked = true;
    if (left) Schedule(kPanelBlock, [this] { ResetBlockLeftPanel(); }, "ResetBlockLeftPanel");
    else Schedule(kPanelBlock, [this] { ResetBlockRightPanel(); }, "ResetBlockRightPanel");
}

void PlayerEquipment::Update() {
    FishingScript* angler = Angler();
    if (!angler) return;
    // A hooked fish ends any choosing: no tackle is changed in a fight.
    if (FishManager::isCatch && (downPanelView || infoPanelView)) DownPanelClose();
    // Closing the list above can bring the side panels back and block them. In that case the busy
    // branch hides them only after the block has run out.
    const bool busy = angler->Mode != FishingMode::Idle || FishManager::isCatch;
    if (busy) {
        if (leftPanelView && !blockLeftPanel) SidePanel(true, false);
        if (rightPanelView && !blockRightPanel) SidePanel(false, false);
    } else {
        // A missing joystick counts as at rest, otherwise the side panels would never come back.
        const bool stickAtRest = !angler->joystic || angler->joystic->virtualAxes.SqrMagnitude() == 0.0f;
        if (stickAtRest && !downPanelView) {
            if (!leftPanelView && !blockLeftPanel) SidePanel(true, true);
            if (!rightPanelView && !blockRightPanel) SidePanel(false, true);
        }
    }
    // Runs each frame while one of these lists is open, because DrawUpTackle moves the ends only
    // one step per call.
    if (downPanelView && IsOneOf(currentItemTypeInDownPanel, {"Float", "Bait", "Hook"})) DrawUpTackle();
}

void PlayerEquipment::DrawUpTackle() {
    if (!ChangePoint || !floatPointRope || !lurePointRope) return;
    const float step = kDrawSpeed * world().time().deltaTime;
    const Vec3 target = ChangePoint->transform().position();
    const bool watchFloat = currentItemTypeInDownPanel == "Float";
    // The watched end goes to the target and the other keeps half a unit of height from it. With
    // the target at height 1.2, the float list puts the float at 1.2 and the bait at 0.7; the bait
    // and hook lists put the bait at 1.2 and the float at 1.7.
    const Vec3 floatTo = watchFloat ? target : target + Vec3{0.0f, 0.5f, 0.0f};
    const Vec3 baitTo = watchFloat ? target - Vec3{0.0f, 0.5f, 0.0f} : target;
    for (GameObject* end : {floatPointRope, lurePointRope}) {
        // Kinematic bodies are not moved by gravity or the rope, so nothing pulls the ends back
        // between steps. LetTackleGo reverses this.
        if (Rigidbody* body = end->GetComponent<Rigidbody>()) body->isKinematic = true;
        end->transform().SetRotation(Quat::Identity());
    }
    floatPointRope->transform().SetPosition(Vec3::MoveTowards(floatPointRope->transform().position(), floatTo, step));
    lurePointRope->transform().SetPosition(Vec3::MoveTowards(lurePointRope->transform().position(), baitTo, step));
    const GameObject* watched = watchFloat ? floatPointRope : lurePointRope;
    // The exact comparison relies on MoveTowards ending on the target itself. The flag then makes
    // the finer line a single change per viewing, until LetTackleGo clears it.
    if (!isViewItemPosition && watched->transform().position() == target) {
        // Close up, the line is drawn finer than across the water.
        if (FishingScript* a = Angler()) a->SetRopeDiameter(a->startLineDiameter * kCloseLine);
        isViewItemPosition = true;
    }
}

// Hands both ends back to physics and clears the arrival flag, so the next viewing sets the line
// diameter again.
void PlayerEquipment::LetTackleGo() {
    for (GameObject* end : {floatPointRope, lurePointRope})
        if (end)
            if (Rigidbody* body = end->GetComponent<Rigidbody>()) body->isKinematic = false;
    isViewItemPosition = false;
}

// ---- the tackle's drop colliders -----------------------------------------------------
GameObject* PlayerEquipment::FittedObject(std::string_view category) const {
    // Gives the fitted object in the scene, or null for a type with no object here, such as "Line"
    // or "Sonar". The IsAlive test drops a pointer to an object that has already been destroyed.
    const ActiveEqupment* t = world().FindObjectOfType<ActiveEqupment>();
    if (!t) return nullptr;
    GameObject* o = nullptr;
    if (category == "Rod") o = t->currentRod;
    else if (category == "Reel") o = t->currentReel;
    else if (category == "Float") o = t->currentFloat;
    else if (category == "Hook") o = t->currentHook;
    else if (category == "Bait") o = t->currentBait;
    return o && world().IsAlive(o) ? o : nullptr;
}

void PlayerEquipment::DropCollider(std::string_view category, bool on) {
    GameObject* o = FittedObject(category);
    if (!o) return;
    // The tag says what may be dropped on it.
    if (category == "Bait") {
        const GameManager* gm = GameManager::Instance();
        const ActiveEqupment* t = world().FindObjectOfType<ActiveEqupment>();
        // A missing bait record falls back to the "Bait" tag. Only a record with isSpinningMethod
        // set gives "Lure".
        const auto* rec = gm && t ? gm->Bait(t->currentBaitId) : nullptr;
        o->tag = rec && rec->isSpinningMethod ? "Lure" : "Bait";
    } else {
        o->tag = std::string(category);
    }
    parts::SetBoxColliderEnabled(o, on);
}

void PlayerEquipment::SetDropColliders(bool on) {
    for (std::string_view c : {"Rod", "Reel", "Hook", "Float", "Bait"}) DropCollider(c, on);
}

void PlayerEquipment::LookOnReel(bool on) {
    if (RaciczkiScript* hands = world().FindObjectOfType<RaciczkiScript>())
        if (hands->Animator_) hands->Animator_->SetBool("isLookOnReel", on);
}

void PlayerEquipment::MarkCategory(const std::string& itemType) {
    for (EquipmentBtControl* b : world().FindObjectsOfType<EquipmentBtControl>(true)) b->SetSelectedButtonImg(itemType);
}

void PlayerEquipment::RefreshListHighlights() {
    if (!panel) return;
    for (BTconfig* b : panel->GetComponentsInChildren<BTconfig>(true)) b->ApplyHighlight();
}

// ---- opening a category ----------------------------------------------------------------
void PlayerEquipment::ViewItems(const std::string& itemType) { Open(itemType, false); }
void PlayerEquipment::ViewItemsRight(const std::string& itemType) { Open(itemType, true); }

// Opens a category from the left or right buttons. A closed list is filled at once. If another
// category is open, the list is hidden first and refilled after kRefill, and pressing the open
// category again leaves the list as it is.
void PlayerEquipment::Open(const std::string& itemType, bool right) {
    ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    if (tackle) tackle->HideSonarIfOut();
    // The other side's panel makes room for the information panel.
    if (right) {
        if (leftPanelView) SidePanel(true, false);
    } else if (rightPanelView) {
        SidePanel(false, false);
    }
    // Sonar is left out because SetItemDrag closes the screen for it without showing the
    // information panel. The trigger is sent only while that panel is closed, so an open one is
    // not restarted.
    if (!infoPanelView && infoPanelAnim && itemType != "Sonar") infoPanelAnim->SetTrigger(right ? "LeftPosition" : "RightPosition");
    if (rtInfoPanel && itemType != "Sonar") {
        // The panel stands on the side away from the pressed buttons: right-hand categories pin it
        // 20 units in from the left edge, left-hand ones 20 units in from the right edge.
        const Vec2 a = right ? Vec2{0.0f, 0.5f} : Vec2{1.0f, 0.5f};
        rtInfoPanel->SetAnchorMin(a);
        rtInfoPanel->SetAnchorMax(a);
        rtInfoPanel->SetPivot(a);
        rtInfoPanel->SetAnchoredPosition({right ? 20.0f : -20.0f, 20.0f});
    }
    if (!downPanelView) {
        downPanelView = true;
        currentItemTypeInDownPanel = itemType;
        ChangeDownPanel(itemType);
        View(downPanel, downPanelAnim, true);
        // Only left-hand categories hide the joystick. RestartAnimPanel shows it again whichever
        // side was used.
        if (!right)
            if (FishingScript* a = Angler()) a->ShowHideJoystick(false);
        MarkCategory(itemType);
        return;
    }
    if (currentItemTypeInDownPanel == itemType) return;
    View(downPanel, downPanelAnim, false);
    if (!right) {
        // A reference to the field, not a copy, so it has to be used before the new type is stored
        // below.
        const std::string& was = currentItemTypeInDownPanel;
        // Reel and line share one view of the reel, so going from one to the other keeps it.
        if (IsOneOf(was, {"Reel", "Line"}) && !IsOneOf(itemType, {"Reel", "Line"})) LookOnReel(false);
        // Float, bait and hook share the drawn-up tackle. It is let go only on leaving that group,
        // so it doesn't drop and rise again between them.
        if (IsOneOf(was, {"Float", "Bait", "Hook"}) && !IsOneOf(itemType, {"Float", "Bait", "Hook"})) LetTackleGo();
        // Undoes what the hook list changes: the viewing point moved nearer and the bait hidden.
        if (itemType != "Hook") {
            if (ChangePoint) ChangePoint->transform().localPosition = startChoosePointPosition;
            if (GameObject* bait = FittedObject("Bait")) bait->SetActive(true);
        } else if (GameObject* bait = FittedObject("Bait")) {
            bait->SetActive(false);  // the bare hook is what is changed
        }
    }
    // Stored now although the list is filled later. After two quick presses the delayed call
    // therefore fills in the last category chosen.
    currentItemTypeInDownPanel = itemType;
    Schedule(kRefill, [this] { ChangeDownPanelDelay(); }, "ChangeDownPanelDelay");
    // The picked item belongs to the old category. Clearing infoPanelView here also makes a
    // pending ChangeItemDragDelay do nothing.
    HideInfoPanel();
    MarkCategory(itemType);
}

void PlayerEquipment::ChangeDownPanelDelay() {
    // The screen may have been closed during the delay, and it must not open again by itself.
    if (!downPanelView) return;
    ChangeDownPanel(currentItemTypeInDownPanel);
    View(downPanel, downPanelAnim, true);
}

// Rebuilds the list for one category and sets the scene up for it. Tackle, colliders and texts are
// dealt with first, so they change even when the buttons can't be made for lack of a GameManager,
// panel or template.
void PlayerEquipment::ChangeDownPanel(const std::string& itemType) {
    TrunCatePanel(panel);
    ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    if (tackle) {
        // Changing category ends any boat placing that was under way, along with its cursor.
        tackle->isSetingBoatPosition = false;
        tackle->DestroyBoatUICurrsor();
    }
    if (GroundbaitsController* g = world().FindObjectOfType<GroundbaitsController>())
        if (g->showSonarCurrsor) g->DestroyGroundbaitCurrsor();
    // Off by default, so the rod takes drops only in its own category, which turns the collider on
    // again below.
    DropCollider("Rod", false);
    if (GameObject* bait = FittedObject("Bait")) bait->SetActive(itemType != "Hook");
    if (infoPanelName) infoPanelName->text = "Item name";
    if (infoPanelDescription) infoPanelDescription->text = "Item Description";
    if (infoPanelStats) infoPanelStats->text.clear();

    // The shift is added to the saved start position, not to the current one, so opening hooks
    // repeatedly doesn't bring the point ever closer.
    if (itemType == "Hook") {
        // Nearer the eye: the hook is small.
        if (ChangePoint) ChangePoint->transform().localPosition = startChoosePointPosition + kHookCloser;
        DropCollider("Hook", true);
    } else if (IsOneOf(itemType, {"Float", "Rod", "Bait"})) {
        DropCollider(itemType, true);
    } else if (IsOneOf(itemType, {"Reel", "Line"})) {
        // The fitted line has no object of its own in FittedObject, so line is dropped on the
        // reel, whose tag AcceptsItem allows for both types.
        DropCollider("Reel", true);
        LookOnReel(true);
    }

    GameManager* gm = GameManager::Instance();
    if (!gm || !panel || buttonPrefab.empty() || !world().HasTemplate(buttonPrefab)) return;
    const std::vector<CountedItem>* owned = OwnedItems(gm->PlayerData_, itemType);
    int count = 0;
    // A null list leaves the count at 0, and the panel shrinks to its margin.
    if (owned)
        for (const CountedItem& e : *owned) {
            GameObject* obj = world().Instantiate(buttonPrefab, &panel->transform());
            BTconfig* b = obj ? obj->GetComponentInChildren<BTconfig>(true) : nullptr;
            if (!b) continue;
            b->screen = this;
            b->shopButton = false;
            b->itemType = itemType;
            b->itemId = e.ID;
            if (b->img) b->img->sprite = Sprite::Named(DescribeItem(*gm, itemType, e.ID).icon);
            if (b->text) {
                // A count of -1 marks an unlimited item and is shown as the infinity sign at its
                // own font size.
                b->text->text = e.Ilosc == -1 ? "∞" : std::to_string(e.Ilosc);
                if (e.Ilosc == -1) b->text->fontSize = 20;
            }
            // Counts only the buttons really made, so a failed one leaves no gap in the width.
            ++count;
        }
    SetWidthScrollPanel(count);
}

void PlayerEquipment::SetWidthScrollPanel(int numberOfItems) {
    if (!rt) return;
    // Without a grid, a cell counts as 100 wide: nine items then need 100 * 9 + 8 = 908.
    const float cell = grg ? grg->cellSize.x + grg->spacing.x : 100.0f;
    // Only the width follows the items; the row keeps the cells' height.
    rt->SetSizeWithCurrentAnchors(0, cell * static_cast<float>(numberOfItems) + 8.0f);
    // Above eight items the row goes back to its start, so a new category doesn't open half
    // scrolled.
    if (numberOfItems > 8 && scrollRect) scrollRect->SetHorizontalNormalizedPosition(0.0f);
}

void PlayerEquipment::TrunCatePanel(GameObject* parent) {
    if (!parent) return;
    // Only objects that carry a BTconfig are destroyed, so other children of the panel stay.
    for (BTconfig* b : parent->GetComponentsInChildren<BTconfig>(true)) world().Destroy(b->gameObject());
}

void PlayerEquipment::TrunCateItemPanel(GameObject* parent) {
    if (!parent) return;
    for (DragHandeler* d : parent->GetComponentsInChildren<DragHandeler>(true)) world().Destroy(d->gameObject());
}

// ---- picking an item -----------------------------------------------------------------------
void PlayerEquipment::ListButtonPressed(BTconfig& button) { SetItemDrag(button.itemType, button.itemId); }

// A boat is marked while it is the one picked in the open information panel. Other types are
// marked when they are the fitted item.
bool PlayerEquipment::ListButtonSelected(const BTconfig& b) const {
    if (b.itemType == "Boat") return infoPanelView && currentItemTypeInInfoPanel == "Boat" && b.itemId == currentItemIdInInfoPanel;
    return b.itemId == DragHandeler::FittedId(world(), b.itemType);
}

void PlayerEquipment::SetItemDrag(const std::string& itemType, int itemId) {
    ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    if (itemType == "Sonar") {
        // In hand at once: the screen closes and the sonar aims.
        if (!tackle) return;
        // The sonar is changed before the screen closes, and its cursor is released only after
        // that.
        tackle->ChangeSonar(itemId);
        DownPanelClose();
        if (SonarScript* s = world().FindObjectOfType<SonarScript>()) s->blockSonarCurrsor = false;
        return;
    }
    if (!infoPanelView) {
        // The first pick has nothing to hide, so the panel is filled without a delay.
        infoPanelView = true;
        View(infoPanel, infoPanelAnim, true);
        currentItemIdInInfoPanel = itemId;
        currentItemTypeInInfoPanel = itemType;
        ChangeItemDrag(itemType, itemId);
        if (itemType == "Boat" && tackle) tackle->isSetingBoatPosition = true;
    } else if (currentItemIdInInfoPanel != itemId || currentItemTypeInInfoPanel != itemType) {
        currentItemIdInInfoPanel = itemId;
        currentItemTypeInInfoPanel = itemType;
        View(infoPanel, infoPanelAnim, false);
        Schedule(kRefill, [this] { ChangeItemDragDelay(); }, "ChangeItemDragDelay");
    }
    // A boat's mark follows the pick and not the fitting, so it has to be refreshed here.
    if (itemType == "Boat") RefreshListHighlights();
}

void PlayerEquipment::ChangeItemDragDelay() {
    // Both panels must still be open: closing the screen or changing category in the meantime
    // makes the picked item out of date.
    if (!downPanelView || !infoPanelView) return;
    View(infoPanel, infoPanelAnim, true);
    ChangeItemDrag(currentItemTypeInInfoPanel, currentItemIdInInfoPanel);
}

// Fills the information panel for one item. The old drag icon is removed first, so FitPickedItem
// finds just the icon made here.
void PlayerEquipment::ChangeItemDrag(const std::string& itemType, int itemId) {
    TrunCateItemPanel(itemPanel);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (itemPanel && !itemDragPrefab.empty() && world().HasTemplate(itemDragPrefab)) {
        GameObject* icon = world().Instantiate(itemDragPrefab, &itemPanel->transform());
        if (DragHandeler* d = icon ? icon->GetComponentInChildren<DragHandeler>(true) : nullptr) {
            d->itemType = itemType;
            d->itemId = itemId;
            if (Image* img = d->gameObject().GetComponent<Image>()) img->sprite = Sprite::Named(DescribeItem(*gm, itemType, itemId).icon);
        }
    }
    const TackleItem item = DescribeItem(*gm, itemType, itemId);
    if (infoPanelName) infoPanelName->text = Localised(item.nameKey);
    if (infoPanelDescription) infoPanelDescription->text = Localised(item.descKey);
    if (infoPanelStats) infoPanelStats->text = StatsText(itemType, itemId);
    // The button is dead for the item already fitted, since fitting it again would change nothing.
    if (fitButton) fitButton->interactable = itemId != DragHandeler::FittedId(world(), itemType);
    // Line is not in this list because ChangeDownPanel has already turned the reel's collider on
    // for it.
    if (IsOneOf(itemType, {"Rod", "Reel", "Float", "Hook", "Bait"})) DropCollider(itemType, true);
}

std::string PlayerEquipment::StatsText(const std::string& itemType, int itemId) const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return {};
    // A negative id means that nothing is fitted, and the comparison is then left out.
    const int fitted = DragHandeler::FittedId(world(), itemType);
    // Writes one value and, when another item is fitted, that item's value beside it. Strength 5
    // against a fitted 3.5 reads "Strength: 5.0 (3.5 fitted)", the bracket coloured by whether the
    // picked value is higher, lower or equal. The raw floats are compared, so 2.54 and 2.51 both
    // print as 2.5 yet count as different.
    auto line = [&](const char* what, float picked, float now, const char* unit) {
        std::string s = std::string(what) + ": <b>" + Fixed(picked, unit) + "</b>";
        if (fitted >= 0 && fitted != itemId) {
            // Light enough to read on the dark panel.
            const char* colour = picked > now ? "#5fd068" : picked < now ? "#ff7a6b" : "yellow";
            s += "  <color=" + std::string(colour) + ">(" + Fixed(now, unit) + " fitted)</color>";
        } else if (fitted == itemId) {
            s += "  <i>fitted</i>";
        }
        return s;
    };
    if (itemType == "Rod")
        if (const auto* r = gm->Rod(itemId)) {
            // The fitted record can be null, so 0 stands in for its value. With nothing fitted,
            // that 0 is not printed.
            const auto* f = gm->Rod(fitted);
            return line("Strength", r->Tenson, f ? f->Tenson : 0.0f, "") + "\n" +
                   line("Cast", r->range_cast, f ? f->range_cast : 0.0f, " m");
        }
    if (itemType == "Reel")
        if (const auto* r = gm->Reel(itemId)) {
            const auto* f = gm->Reel(fitted);
            return line("Retrieve", r->Retrieve, f ? f->Retrieve : 0.0f, "x") + "\n" +
                   line("Drag", r->Drag, f ? f->Drag : 0.0f, "x");
        }
    if (itemType == "Line")
        if (const auto* r = gm->Line(itemId)) {
            const auto* f = gm->Line(fitted);
            return line("Strength", r->Tenson, f ? f->Tenson : 0.0f, "");
        }
    if (itemType == "Hook")
        if (const auto* r = gm->Hook(itemId)) {
            const auto* f = gm->Hook(fitted);
            return line("Size", static_cast<float>(r->size), f ? static_cast<float>(f->size) : 0.0f, "");
        }
    if (itemType == "Bait")
        if (const auto* r = gm->Bait(itemId)) {
            const auto* f = gm->Bait(fitted);
            std::string s = line("Weight factor", r->weight_factor, f ? f->weight_factor : 0.0f, "x");
            // Adds what kind of bait it is and how many species are in its list, for example
            // "Spinning lure, 4 species".
            return s + "\n" + (r->isSpinningMethod ? "Spinning lure" : "Bait for the float") + ", " +
                   std::to_string(r->fishIdBaits.size()) + " species";
        }
    if (itemType == "Sonar")
        if (const auto* r = gm->Sonar(itemId)) return line("Range", r->Range, 0.0f, " m");
    if (itemType == "Groundbait")
        if (const auto* r = gm->Groundbait(itemId)) return line("Lasts", r->timeLifie, 0.0f, " s");
    // Types without figures here, such as "Boat", and ids with no record get an empty text.
    return {};
}

void PlayerEquipment::HideInfoPanel() {
    infoPanelView = false;
    View(infoPanel, infoPanelAnim, false);
    TrunCateItemPanel(itemPanel);
}

void PlayerEquipment::FitPickedItem() {
    // The delayed fill can leave the panel without an icon for a moment, so both the flag and the
    // icon are tested.
    if (!infoPanelView) return;
    DragHandeler* icon = itemPanel ? itemPanel->GetComponentInChildren<DragHandeler>(true) : nullptr;
    if (icon) icon->FitWithoutDrag();
}

// ---- closing ------------------------------------------------------------------------------
void PlayerEquipment::SetSidePanels(bool view) {
    // Unlike SidePanel this sets no block, so Update may change the panels again on the next
    // frame.
    View(leftPanel, leftPanelAnim, view);
    View(rightPanel, rightPanelAnim, view);
    leftPanelView = rightPanelView = view;
}

void PlayerEquipment::DownPanelClose() {
    // Read before RestartAnimPanel, which sets the type to "x" and would make this test false.
    const bool reel = IsOneOf(currentItemTypeInDownPanel, {"Reel", "Line"});
    RestartAnimPanel();
    if (GroundbaitsController* g = world().FindObjectOfType<GroundbaitsController>())
        if (g->showSonarCurrsor) g->DestroyGroundbaitCurrsor();
    SetDropColliders(false);
    if (reel) LookOnReel(false);
    // Comes after the type is cleared, so Update no longer calls DrawUpTackle and the ends stay
    // with physics.
    LetTackleGo();
    if (FishingScript* a = Angler()) a->RestartRopeDiameter();
}

void PlayerEquipment::RestartAnimPanel() {
    // With both flags down, refills still waiting on a timer return without opening anything.
    downPanelView = false;
    infoPanelView = false;
    View(downPanel, downPanelAnim, false);
    View(infoPanel, infoPanelAnim, false);
    TrunCateItemPanel(itemPanel);
    // A panel already in view is skipped, which avoids starting its block again for nothing.
    if (!leftPanelView) SidePanel(true, true);
    if (!rightPanelView) SidePanel(false, true);
    // The hook list may have hidden the bait, and it has to be back on the line before fishing
    // goes on.
    if (GameObject* bait = FittedObject("Bait")) bait->SetActive(true);
    if (FishingScript* a = Angler()) a->ShowHideJoystick(true);
    MarkCategory("x");
    if (ChangePoint) ChangePoint->transform().localPosition = startChoosePointPosition;
    currentItemTypeInDownPanel = "x";
    if (ActiveEqupment* t = world().FindObjectOfType<ActiveEqupment>()) {
        t->isSetingBoatPosition = false;
        t->DestroyBoatUICurrsor();
    }
}

}  // namespace rw
