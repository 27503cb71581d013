/*
 * Fits the angler's tackle and keeps the scene and the profile in step with it: the change methods
 * look an id up in the catalogue, swap the model and, for all but the sonar, save the choice. The
 * changes chain, as a rod refits the reel and the reel refits the line, while the bait decides
 * whether a hook and a float are in use. Taking stock or keeping a fish only raises flags, which
 * the fixed step turns into blinking panels once angler and fish are idle. The rest covers the
 * landed fish and its record check, the keepnet panel, the pause, and placing and leaving a boat.
 */
#include "waters/ActiveEqupment.h"

#include <algorithm>
#include <string>

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "fishing/Real.h"
#include "online/ServerManager.h"
#include "fishing/Rod.h"
#include "flow/LanguageManager.h"
#include "platform/Assert.h"
#include "platform/CharacterController.h"
#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/PhysicsWorld.h"
#include "platform/PublisherServices.h"
#include "platform/RectTransform.h"
#include "platform/Rope.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "trade/ButtonAddSubPanel.h"
#include "trade/EquipmentBtControl.h"
#include "trade/FishRecordPanel.h"
#include "trade/NetFishItem.h"
#include "trade/PlayerEquipment.h"
#include "waters/BindCircleForImage.h"
#include "waters/Boat.h"
#include "waters/Boat_type_two.h"
#include "waters/SonarScript.h"
#include "waters/SteeringWheel.h"

namespace rw {

namespace {
// The order is that of ItemCategory: CategoryWord indexes this table by the enum value and
// CategoryFromWord casts the position back, so a new category needs its word at the matching
// place.
constexpr const char* kWords[] = {"Rod", "Reel", "Line", "Float", "Hook", "Bait", "Boat",
                                  "Sonar", "Groundbait", "Net", "Catapult", "Coin"};
constexpr float kBoatRay = 10.0f;  // m, longest boat placing ray
// Coins paid by ShowReachFishRecord: this one for reach type 0, the next for type 1. Type 2 pays
// nothing there.
constexpr int kOwnRecordPrize = 50;
constexpr int kRecordPrize = 500;

// The categories that are used up. SubCurrentPlayerItem turns away all others with this test,
// which is why the default branch of its switch can stand for Float.
bool Consumable(ItemCategory c) {
    return c == ItemCategory::Bait || c == ItemCategory::Line || c == ItemCategory::Hook || c == ItemCategory::Float;
}
// Without a language manager the key itself is returned, so a label still shows something.
std::string Localised(std::string_view key) {
    const LanguageManager* lm = LanguageManager::Instance();
    return lm ? lm->GetText(key) : std::string(key);
}
}  // namespace

// The value is not range checked, so it must be a real category with a word in the table.
std::string_view CategoryWord(ItemCategory c) { return kWords[static_cast<int>(c)]; }

// The position of the word is the enum value: "Hook" is found at index 4 and gives category 4. The
// match is exact, capitals included. On false, out is left untouched, so a caller must test the
// result before reading it.
bool CategoryFromWord(std::string_view word, ItemCategory* out) {
    for (int i = 0; i < static_cast<int>(std::size(kWords)); ++i)
        if (word == kWords[i]) {
            *out = static_cast<ItemCategory>(i);
            return true;
        }
    return false;
}

// ---- lookups ----------------------------------------------------------------
GameManager* ActiveEqupment::Game() const { return GameManager::Instance(); }
// Points into the game manager, which owns the profile; null when there is no manager, so callers
// test it.
PlayerData* ActiveEqupment::Profile() const {
    GameManager* gm = Game();
    return gm ? &gm->PlayerData_ : nullptr;
}
// Keeps the found component and looks again only when there is none or it was destroyed. The own
// game object is tried before the whole scene. The result can still be null.
FishingScript* ActiveEqupment::Angler() {
    if (!angler_ || angler_->destroyed()) angler_ = gameObject().GetComponent<FishingScript>();
    if (!angler_) angler_ = world().FindObjectOfType<FishingScript>();
    return angler_;
}
// Same caching and search order as Angler().
FishManager* ActiveEqupment::Fish() {
    if (!fish_ || fish_->destroyed()) fish_ = gameObject().GetComponent<FishManager>();
    if (!fish_) fish_ = world().FindObjectOfType<FishManager>();
    return fish_;
}
// A key that was never saved reads as 0, as does every key when there is no manager. Item 0 is
// also what SubCurrentPlayerItem falls back to when stock runs out.
int ActiveEqupment::Pref(const char* key) const {
    GameManager* gm = Game();
    return gm ? gm->prefs().GetInt(key, 0) : 0;
}
void ActiveEqupment::SetPref(const char* key, int value) const {
    if (PlayerData* p = Profile()) p->SetCurrentItemUsePrefs(key, value);
}

// One material is kept per name, so fitting the same line again reuses it, and the rope and the
// spool share one object.
MaterialPtr ActiveEqupment::LineMaterial(const std::string& name) {
    auto it = lineMaterials_.find(name);
    if (it != lineMaterials_.end()) return it->second;
    // Each line shows its own colour, all light or bright enough to stand
    // out against the water and the sky.
    Color c{0.88f, 0.9f, 0.92f, 1};
    // The first match wins, so "braid_green" must be tested before "green", which it also
    // contains. A name with none of these words keeps the pale grey above.
    if (name.find("yellow") != std::string::npos) c = {1.0f, 0.9f, 0.25f, 1};
    else if (name.find("braid_green") != std::string::npos) c = {0.45f, 0.85f, 0.35f, 1};
    else if (name.find("green") != std::string::npos) c = {0.65f, 0.9f, 0.6f, 1};
    else if (name.find("brown") != std::string::npos) c = {0.8f, 0.62f, 0.42f, 1};
    else if (name.find("fluoro") != std::string::npos) c = {1.0f, 0.75f, 0.85f, 1};
    MaterialPtr m = MakeMaterial(name, c, "line");
    lineMaterials_[name] = m;
    return m;
}

// ---- start and steps ----------------------------------------------------------
void ActiveEqupment::Start() {
    Angler();
    Fish();
    if (PlayerData* p = Profile()) {
        // These two ids are only copied from the profile; no model is placed for them here.
        currentCatapultId = p->idcurrentCatapult;
        currentNetId = p->idcurrentNet;
    } else {
        world().log().Warning("tackle: no game manager in the scene, so no profile; nothing is fitted");
    }
    // Set before ChangeRod, which fits whatever reel this member names and saves it. In the other
    // order the saved reel would be replaced by the member's earlier value.
    currentReelId = Pref("CurrentREEL");
    // Also fits the saved reel and line, through ChangeReel and ChangeLine, so neither is called
    // here.
    ChangeRod(Pref("CurrentROD"));
    // Must come before the bait: a spinning bait hides the float model, and a float placed
    // afterwards would come in visible.
    ChangeFloat(Pref("CurrentFLOAT"));
    // Fits the saved hook too, unless the bait is a spinning one.
    ChangeBait(Pref("CurrentBAIT"));
    Schedule(0.5f, [this] { UpdateNetButtonProgressBar(); }, "UpdateNetButtonProgressBar");
    Schedule(0.1f, [this] { UpdateGraphicsSetting(); }, "UpdateGraphicsSetting");
}

void ActiveEqupment::FixedUpdate() {
    // The water is probed only while a boat is being placed.
    if (isSetingBoatPosition) ShowPlacesBoatOnWater();
    // Tried on every fixed step, so a notice raised during a cast appears as soon as the angler
    // and the fish are idle again.
    Notices();
}

void ActiveEqupment::Update() {
    const Input* input = world().services().input;
    // Acts on the release of the back key, so one press toggles the pause once.
    if (!input || !input->BackKeyUp()) return;
    // The panel's own active state tells whether the game is paused, so the panel and the time
    // scale have to change together.
    if (pausePanel && pausePanel->activeSelf()) {
        pausePanel->SetActive(false);
        GamePauseUnSet();
    } else {
        if (pausePanel) pausePanel->SetActive(true);
        GamePauseSet();
    }
}

// ---- changing tackle ----------------------------------------------------------
GameObject* ActiveEqupment::PlaceModel(GameObject*& current, const std::string& model, GameObject* anchor,
                                       bool keepLocalPosition) {
    // The old model goes before the new name is checked. The slot is a reference to the caller's
    // member, so with an empty name or an unknown template that member ends up null and the place
    // stays bare.
    if (current && world().IsAlive(current)) world().Destroy(*current);
    current = nullptr;
    if (model.empty()) return nullptr;
    if (!world().HasTemplate(model)) {
        world().log().Warning("tackle: model \"" + model + "\" is not a registered template; nothing is placed");
        return nullptr;
    }
    // Created under the anchor, so its local place and turn are the template's.
    GameObject* obj = world().Instantiate(model, anchor ? &anchor->transform() : nullptr);
    if (!obj) return nullptr;
    // Callers that pass false want the model exactly on its anchor, as for reel, float and sonar.
    // Rod, hook and bait keep the offset stored in their template. The template's turn is kept
    // either way.
    if (!keepLocalPosition) obj->transform().localPosition = Vec3{};
    // Fitted tackle has its box collider off; ChangeSonar switches it on again for its own model.
    parts::SetBoxColliderEnabled(obj, false);
    current = obj;
    return obj;
}

void ActiveEqupment::SetButtonIcon(std::string_view category, const std::string& icon) {
    // Several buttons may carry the same category word, and each of them that has an icon gets the
    // new one.
    for (EquipmentBtControl* b : world().FindObjectsOfType<EquipmentBtControl>(true))
        if (b->nameButton == category && b->itemIcon) b->itemIcon->sprite = Sprite::Named(icon);
}

void ActiveEqupment::RefreshButtons() {
    for (EquipmentBtControl* b : world().FindObjectsOfType<EquipmentBtControl>(true)) b->ChangeInteractableButtonWhenChangeBait();
}

// Takes the stock at the moment of fitting as the full mark of the ring, which
// SubCurrentPlayerItem later divides by. Fitting an item again with 12 left therefore makes 12 the
// new full ring.
void ActiveEqupment::StartAmountAndRing(ItemCategory c, int index) {
    const int start = GetAmountPlayerItem(c, index);
    BindCircleForImage* ring = nullptr;
    switch (c) {
        case ItemCategory::Line: currentLineStartAmount = start; ring = lineBtnProgress; break;
        case ItemCategory::Hook: currentHookStartAmount = start; ring = hookBtnProgress; break;
        case ItemCategory::Float: currentFloatStartAmount = start; ring = floatBtnProgress; break;
        case ItemCategory::Bait: currentBaitStartAmount = start; ring = baitBtnProgress; break;
        default: return;
    }
    // With no stock the ring is left as it is, and the stored 0 tells SubCurrentPlayerItem to skip
    // its division.
    if (start != 0 && ring) ring->value = 1.0f;
}

void ActiveEqupment::ChangeRod(int rod_id) {
    GameManager* gm = Game();
    const GameManager::GameItemRod* rec = gm ? gm->Rod(rod_id) : nullptr;
    // An unknown id takes the rod away but leaves currentRodId and the saved choice as they were.
    if (!rec) {
        if (currentRod && world().IsAlive(currentRod)) world().Destroy(*currentRod);
        currentRod = nullptr;
        if (gm) world().log().Warning("tackle: rod " + std::to_string(rod_id) + " is not in the catalogue");
        return;
    }
    GameObject* model = PlaceModel(currentRod, rec->Model, rodContainer, true);
    // Nothing has been saved yet at this point, so a model that can't be placed does not replace
    // the stored rod id.
    if (!model) return;
    FishingScript* angler = Angler();
    const Rod* rod = model->GetComponentInChildren<Rod>(true);
    if (angler) {
        // Looked up again for every rod, after its model exists. A tag that is not found leaves
        // the angler's earlier point in place.
        if (GameObject* lp = world().FindWithTag("LinePoint")) angler->linePoint = lp;
        if (GameObject* at = world().FindWithTag("AttachLinePoint")) angler->lineRodAttach = at;
        if (rod) angler->startLineLenght = rod->rod_line_lenght;
        angler->throwMaxRange = rec->range_cast;
    }
    // The angler's own rope is preferred; any rope in the scene is the fallback. ChangeLine,
    // attachLineStartPoint and HideShowRod choose in the same way, so they all work on the same
    // rope.
    Rope* rope = angler && angler->lineRope ? angler->lineRope : world().FindObjectOfType<Rope>(true);
    // Done before attachLineStartPoint below, which rebuilds the rope, so the rebuild finds the
    // new rod's length in the first node.
    if (rope && rod && !rope->nodes.empty()) rope->nodes[0].fLength = rod->rod_line_lenght;
    currentRodTenson = rec->Tenson;
    currentRodId = rod_id;
    attachLineStartPoint();
    SetPref("CurrentROD", rod_id);
    // The reel is mounted in the rod's own container, so a new rod needs it placed again. This
    // goes on to ChangeLine, which threads the line through the new rod's rings.
    ChangeReel(currentReelId);
    RefreshButtons();
    SetButtonIcon("Rod", rec->Icon);
}

void ActiveEqupment::ChangeReel(int reel_id) {
    // A reel has nowhere to sit without a live rod. ChangeRod calls this again once there is one.
    if (!currentRod || !world().IsAlive(currentRod)) return;
    GameManager* gm = Game();
    const GameManager::GameItemReel* rec = gm ? gm->Reel(reel_id) : nullptr;
    const Rod* rod = currentRod->GetComponentInChildren<Rod>(true);
    // The reel is removed, yet currentReelId keeps its value, so the next ChangeRod tries that
    // one.
    if (!rec) {
        if (currentReel && world().IsAlive(currentReel)) world().Destroy(*currentReel);
        currentReel = nullptr;
        world().log().Warning("tackle: reel " + std::to_string(reel_id) + " is not in the catalogue");
        return;
    }
    if (!PlaceModel(currentReel, rec->Model, rod ? rod->reelContainer : nullptr, false)) return;
    currentReelId = reel_id;
    currentReelRetrieve = rec->Retrieve;
    currentReelDrag = rec->Drag;
    SetPref("CurrentREEL", reel_id);
    // The line depends on the reel: its spool is the first guide of the rope and wears the line's
    // material. Fitting the line again binds both to the new model.
    ChangeLine(Pref("CurrentLINE"));
    RefreshButtons();
    SetButtonIcon("Reel", rec->Icon);
}

void ActiveEqupment::ChangeLine(int line_id) {
    GameManager* gm = Game();
    const GameManager::GameItemLines* rec = gm ? gm->Line(line_id) : nullptr;
    // Unlike a rod or a reel, an unknown line leaves the present one fitted.
    if (!rec) {
        if (gm) world().log().Warning("tackle: line " + std::to_string(line_id) + " is not in the catalogue");
        return;
    }
    currentLine = LineMaterial(rec->Material_line);
    currentLineTenson = rec->Tenson;
    FishingScript* angler = Angler();
    Rope* rope = angler && angler->lineRope ? angler->lineRope : world().FindObjectOfType<Rope>(true);
    if (rope) {
        rope->material = currentLine;
        rope->sectionMaterial = currentLine;
        // Drawn from the spool through the rod's rings.
        rope->guides.clear();
        // The spool goes in first and the rings follow in the order the rod lists them. A reel or
        // rod that is missing is just left out, so without a spool the list begins at the first
        // ring.
        if (currentReel && world().IsAlive(currentReel))
            if (const Real* reel = currentReel->GetComponentInChildren<Real>(true))
                if (reel->LineSzpula) rope->guides.push_back(reel->LineSzpula);
        if (currentRod && world().IsAlive(currentRod))
            if (const Rod* rod = currentRod->GetComponentInChildren<Rod>(true))
                rope->guides.insert(rope->guides.end(), rod->guides.begin(), rod->guides.end());
        // The rebuild has to follow the changes to the guides. It goes through the angler when
        // there is one, and straight to the rope otherwise.
        if (angler) angler->RegenerateRope();
        else rope->Regenerate();
    }
    // The line wound on the spool wears the same material as the rope, so the two match in colour.
    if (currentReel && world().IsAlive(currentReel))
        if (const Real* reel = currentReel->GetComponentInChildren<Real>(true))
            if (reel->LineSzpula)
                if (MeshRenderer* r = reel->LineSzpula->GetComponent<MeshRenderer>()) r->SetMaterial(currentLine);
    currentLineId = line_id;
    SetPref("CurrentLINE", line_id);
    RefreshButtons();
    SetButtonIcon("Line", rec->Icon);
    // Makes the present stock of this line the full mark of its ring. As ChangeRod and ChangeReel
    // end up here too, changing either of them also resets that mark.
    StartAmountAndRing(ItemCategory::Line, line_id);
}

void ActiveEqupment::ChangeFloat(int float_id) {
    GameManager* gm = Game();
    const GameManager::GameItemFloat* rec = gm ? gm->Float(float_id) : nullptr;
    if (!rec) {
        if (gm) world().log().Warning("tackle: float " + std::to_string(float_id) + " is not in the catalogue");
        return;
    }
    // The id and the saved choice change only once the model is in place.
    if (!PlaceModel(currentFloat, rec->Model, floatContainer, false)) return;
    currentFloatId = float_id;
    SetPref("CurrentFLOAT", float_id);
    SetButtonIcon("Float", rec->Icon);
    StartAmountAndRing(ItemCategory::Float, float_id);
}

// Besides a direct choice of hook, ChangeBait calls this for every bait that is not a spinning
// one, because a spinning bait destroys the hook model.
void ActiveEqupment::ChangeHook(int hook_id) {
    GameManager* gm = Game();
    const GameManager::GameItemHook* rec = gm ? gm->Hook(hook_id) : nullptr;
    if (!rec) {
        if (gm) world().log().Warning("tackle: hook " + std::to_string(hook_id) + " is not in the catalogue");
        return;
    }
    if (!PlaceModel(currentHook, rec->Model, hookContainer, true)) return;
    currentHookId = hook_id;
    SetPref("CurrentHOOK", hook_id);
    SetButtonIcon("Hook", rec->Icon);
    StartAmountAndRing(ItemCategory::Hook, hook_id);
}

void ActiveEqupment::ChangeBait(int bait_id) {
    GameManager* gm = Game();
    const GameManager::GameItemBaits* rec = gm ? gm->Bait(bait_id) : nullptr;
    if (!rec) {
        if (gm) world().log().Warning("tackle: bait " + std::to_string(bait_id) + " is not in the catalogue");
        return;
    }
    if (!PlaceModel(currentBait, rec->Model, baitContainer, true)) return;
    currentBaitId = bait_id;
    SetPref("CurrentBAIT", bait_id);
    FishingScript* angler = Angler();
    // A spinning bait is fished without hook and float. The hook is destroyed, as it is fitted
    // anew from its saved id, while the float is only hidden and can simply be shown again.
    if (rec->isSpinningMethod) {
        if (currentHook && world().IsAlive(currentHook)) world().Destroy(*currentHook);
        currentHook = nullptr;
        if (currentFloat && world().IsAlive(currentFloat)) currentFloat->SetActive(false);
        if (angler) angler->Method = FishingMethod::Spinning;
    } else {
        if (currentFloat && world().IsAlive(currentFloat) && !currentFloat->activeSelf()) currentFloat->SetActive(true);
        if (angler) angler->Method = FishingMethod::Float;
        // Reads the saved id and not currentHookId, since Start fits no hook itself and relies on
        // this call for the first one. It also resets the full mark of the hook's ring to the
        // present stock.
        ChangeHook(Pref("CurrentHOOK"));
    }
    RefreshButtons();
    SetButtonIcon("Bait", rec->Icon);
    StartAmountAndRing(ItemCategory::Bait, bait_id);
}

void ActiveEqupment::ChangeSonar(int sonar_id) {
    GameManager* gm = Game();
    const GameManager::GameItemSonars* rec = gm ? gm->Sonar(sonar_id) : nullptr;
    // The device may be missing from the scene. The model is then placed without a container, and
    // range and display are skipped.
    SonarScript* sonar = world().FindObjectOfType<SonarScript>(true);
    if (!rec) {
        if (gm) world().log().Warning("tackle: sonar " + std::to_string(sonar_id) + " is not in the catalogue");
        return;
    }
    if (sonarHand) sonarHand->SetActive(true);
    GameObject* model = PlaceModel(currentSonar, rec->Model, sonar ? sonar->sonarContainer : nullptr, false);
    if (!model) return;
    // PlaceModel keeps the template's turn; this clears it so that the device lines up with its
    // container.
    model->transform().localRotation = Quat::Identity();
    // The device answers a touch: that is how it is put away.
    parts::SetBoxColliderEnabled(model, true);
    currentSonarId = sonar_id;
    if (sonar) {
        // The range is set before the device is shown, so it starts with the reach of the new
        // model.
        sonar->findMaxRange = rec->Range;
        sonar->ShowSonar();
    }
    // Needed because sonarHand was switched on above: with the sonar out, the angler may not cast.
    RefreshThrowBlock();
}

// Steps through the whole catalogue by id, whatever the player owns, and expects ids to run from 0
// to n - 1. With three floats the order is 0, 1, 2, 0. With an empty catalogue it asks for 0,
// which ChangeFloat reports as unknown.
void ActiveEqupment::NextFloat() {
    GameManager* gm = Game();
    if (!gm) return;
    const int n = static_cast<int>(gm->game_floats.size());
    ChangeFloat(currentFloatId >= n - 1 ? 0 : currentFloatId + 1);
}

// Wraps like NextFloat. As it goes through ChangeBait, one step can also switch between spinning
// and float fishing.
void ActiveEqupment::NextBait() {
    GameManager* gm = Game();
    if (!gm) return;
    const int n = static_cast<int>(gm->game_baits.size());
    ChangeBait(currentBaitId >= n - 1 ? 0 : currentBaitId + 1);
}

// Ties the start of the rope to the object tagged LinePoint, which has to be done again after each
// change of rod. If the tag is not found the rope keeps its start, but it is still rebuilt.
void ActiveEqupment::attachLineStartPoint() {
    FishingScript* angler = Angler();
    Rope* rope = angler && angler->lineRope ? angler->lineRope : world().FindObjectOfType<Rope>(true);
    if (!rope) return;
    if (GameObject* lp = world().FindWithTag("LinePoint")) rope->startObject = lp;
    if (angler) angler->RegenerateRope();
    else rope->Regenerate();
}

// Handles only the categories that are used up, and ignores the rest. SubCurrentPlayerItem uses it
// to fall back to item 0.
void ActiveEqupment::ChangeByCategory(ItemCategory c, int index) {
    switch (c) {
        case ItemCategory::Bait: ChangeBait(index); break;
        case ItemCategory::Line: ChangeLine(index); break;
        case ItemCategory::Hook: ChangeHook(index); break;
        case ItemCategory::Float: ChangeFloat(index); break;
        default: break;
    }
}

int ActiveEqupment::CurrentIndex(ItemCategory c) const {
    switch (c) {
        case ItemCategory::Bait: return currentBaitId;
        case ItemCategory::Line: return currentLineId;
        case ItemCategory::Hook: return currentHookId;
        case ItemCategory::Float: return currentFloatId;
        // SubCurrentPlayerItem reads 0 as nothing to take.
        default: return 0;
    }
}

// ---- stock ----------------------------------------------------------------------
int ActiveEqupment::GetAmountPlayerItem(ItemCategory item_type, int item_id) const {
    const PlayerData* p = Profile();
    if (!p) return 0;
    const std::vector<CountedItem>* list = nullptr;
    switch (item_type) {
        case ItemCategory::Bait: list = &p->PlayerBaits; break;
        case ItemCategory::Line: list = &p->PlayerLines; break;
        case ItemCategory::Hook: list = &p->PlayerHooks; break;
        case ItemCategory::Float: list = &p->PlayerFloats; break;
        default: return 0;
    }
    // The first entry with the id counts. An item that is not listed has a stock of 0, the same
    // answer as for no profile or a category that isn't counted.
    for (const CountedItem& e : *list)
        if (e.ID == item_id) return e.Ilosc;
    return 0;
}

int ActiveEqupment::GetAmountPlayerItem(std::string_view item_type, int item_id) const {
    ItemCategory c;
    // The category is read only when the word was known, since it is otherwise never set.
    return CategoryFromWord(item_type, &c) ? GetAmountPlayerItem(c, item_id) : 0;
}

void ActiveEqupment::SubCurrentPlayerItem(std::string_view item_type, int amount) {
    ItemCategory c;
    if (CategoryFromWord(item_type, &c)) SubCurrentPlayerItem(c, amount);
}

void ActiveEqupment::SubCurrentPlayerItem(ItemCategory c, int amount) {
    if (!Consumable(c)) return;
    const int index = CurrentIndex(c);
    // Item 0 is the fallback tackle: using it takes no stock and raises no notice.
    if (index == 0) return;
    GameManager* gm = Game();
    PlayerData* p = Profile();
    if (!gm || !p) return;

    std::string icon;
    bool* flag = nullptr;
    Sprite* iconSlot = nullptr;
    std::string* textSlot = nullptr;
    int start = 0;
    BindCircleForImage* ring = nullptr;
    // Gathers the notice slots, start amount and ring of the category, so that the steps below are
    // the same for all four. An item missing from the catalogue leaves the icon name empty.
    switch (c) {
        case ItemCategory::Bait:
            if (auto* r = gm->Bait(index)) icon = r->Icon;
            flag = &isLostBaitShow, iconSlot = &lostBaitLastIcon, textSlot = &lostBaitLastText;
            start = currentBaitStartAmount, ring = baitBtnProgress;
            break;
        case ItemCategory::Line:
            if (auto* r = gm->Line(index)) icon = r->Icon;
            flag = &isLostLineShow, iconSlot = &lostLineLastIcon, textSlot = &lostLineLastText;
            start = currentLineStartAmount, ring = lineBtnProgress;
            break;
        case ItemCategory::Hook:
            if (auto* r = gm->Hook(index)) icon = r->Icon;
            flag = &isLostHookShow, iconSlot = &lostHookLastIcon, textSlot = &lostHookLastText;
            start = currentHookStartAmount, ring = hookBtnProgress;
            break;
        default:
            if (auto* r = gm->Float(index)) icon = r->Icon;
            flag = &isLostFloatShow, iconSlot = &lostFloatLastIcon, textSlot = &lostFloatLastText;
            start = currentFloatStartAmount, ring = floatBtnProgress;
            break;
    }
    *flag = true;
    *iconSlot = Sprite::Named(icon);
    *textSlot = c == ItemCategory::Line ? "-" + std::to_string(amount) : "-1";

    // Read before the stock changes, because the run-out test below is made on the old amount.
    const int before = GetAmountPlayerItem(c, index);
    // The profile adds the amount it is given, so taking stock means passing it negated.
    p->AddSubItem(index, CategoryWord(c), -amount);
    // Line is measured in metres and a break costs two, so any stock of one
    // or less is the end of it; the others run out at their last unit.
    const bool runOut = c == ItemCategory::Line ? before <= 1 : before == 1;
    if (runOut) {
        // The change to item 0 sets its own start amount and ring, so the share below must not be
        // worked out from the old ones. With a float stock of 1, the last one goes and float 0 is
        // fitted.
        ChangeByCategory(c, 0);
        return;
    }
    const int after = GetAmountPlayerItem(c, index);
    // Nothing to measure against when the item was fitted with no stock; this also keeps the
    // division below from dividing by zero.
    if (start == 0) return;
    // The ring shows the share that is left: 15 of 20 gives 0.75. The casts matter, as a
    // whole-number division would drop the fraction.
    if (ring) ring->value = after <= 0 ? 1.0f : static_cast<float>(after) / static_cast<float>(start);
}

// ---- notices ----------------------------------------------------------------------
void ActiveEqupment::Notices() {
    FishingScript* angler = Angler();
    FishManager* fm = Fish();
    // Both must be idle before a notice appears, though one that is absent does not hold it back.
    // The flags stay raised meanwhile. There is one flag for each category, so of several losses
    // in one cast only the last is shown.
    if ((angler && angler->Mode != FishingMode::Idle) || (fm && fm->fishState != FishState::OnIdle)) return;
    if (isAddFishNetShow) {
        CreateBlinkButtonPanel(addFishNetBlinkPrefab, addFishNetShowIcon, "",
                               fishNetButton ? &fishNetButton->transform() : nullptr);
        isAddFishNetShow = false;
    }
    // Holds references, so clearing the flag in the loop clears the member itself, and icon and
    // text are read from where SubCurrentPlayerItem put them.
    struct Pending {
        bool& flag;
        const Sprite& icon;
        const std::string& text;
        BindCircleForImage* ring;
    };
    Pending pending[] = {{isLostBaitShow, lostBaitLastIcon, lostBaitLastText, baitBtnProgress},
                         {isLostLineShow, lostLineLastIcon, lostLineLastText, lineBtnProgress},
                         {isLostHookShow, lostHookLastIcon, lostHookLastText, hookBtnProgress},
                         {isLostFloatShow, lostFloatLastIcon, lostFloatLastText, floatBtnProgress}};
    for (Pending& n : pending) {
        if (!n.flag) continue;
        CreateBlinkButtonPanel(subItemBlinkPrefab, n.icon, n.text, n.ring ? &n.ring->transform() : nullptr);
        // Cleared whether or not a panel could be made, so a notice without a template is not
        // tried again on each step.
        n.flag = false;
    }
}

void ActiveEqupment::CreateBlinkButtonPanel(const std::string& prefab_panel, const Sprite& itemIcon,
                                            const std::string& itemtext, Transform* buttonParent) {
    // A panel without a registered template is quietly left out.
    if (prefab_panel.empty() || !world().HasTemplate(prefab_panel)) return;
    // Under the button with the template's own local place and turn.
    GameObject* panel = world().Instantiate(prefab_panel, buttonParent);
    RW_ASSERT(panel, "a registered template built nothing");
    if (!panel) return;
    // Image and text are both optional parts of the template, so each is tested before it is
    // filled.
    if (ButtonAddSubPanel* n = panel->GetComponentInChildren<ButtonAddSubPanel>(true)) {
        if (n->itemImage) n->itemImage->sprite = itemIcon;
        if (n->itemCountText) n->itemCountText->text = itemtext;
    }
}

// ---- the landed fish ------------------------------------------------------------------
void ActiveEqupment::KeepFishBtn() {
    FishManager* fm = Fish();
    PlayerData* p = Profile();
    GameManager* gm = Game();
    if (!fm || !p || !gm) return;
    // Both values are copied now because ResetFish at the end clears the fish, while the event and
    // the record check still need them.
    const int fish_id = fm->random_fish_id;
    const float fish_weight = fm->fish_weight;
    // A second press after the fish was taken finds the weight reset.
    if (fish_weight <= 0.0f) return;
    // The keepnet and the totals change together or not at all.
    if (!p->KeepFish(fish_id, fish_weight)) {
        // The fish did not go into the net. It stays with the fish manager, nothing is published,
        // and the keepnet is opened instead.
        ShowFishNet();
        return;
    }
    UpdateNetButtonProgressBar();
    if (fishNetPanel) fishNetPanel->SetActive(false);
    // Only marks the notice. Notices shows it, with the icon set below, once the angler and the
    // fish are idle.
    isAddFishNetShow = true;
    const GameManager::GameFish* rec = gm->Fish(fish_id);
    addFishNetShowIcon = Sprite::Named(rec ? rec->Icon : std::string());
    // The routine takes the id and weight by value, so it can go on waiting for the server after
    // the fish has been reset.
    StartRoutine(CheckPlayerFishRecord(fish_id, fish_weight));
    world().events().Publish(FishKept{fish_id, fish_weight});
    // Comes last, after everything that reads the fish. The weight it resets is what stops a
    // second press above.
    fm->ResetFish();
}

void ActiveEqupment::ReleaseFishBtn() {
    FishManager* fm = Fish();
    if (!fm) return;
    // Published before the reset, while id and weight still describe the fish. With a weight of 0
    // there is no fish to report, and only the reset runs.
    if (fm->fish_weight > 0.0f) world().events().Publish(FishReleased{fm->random_fish_id, fm->fish_weight});
    fm->ResetFish();
}

Routine ActiveEqupment::CheckPlayerFishRecord(int fish_id, float fish_weight) {
    GameManager* gm = Game();
    const GameManager::GameFish* rec = gm ? gm->Fish(fish_id) : nullptr;
    // Only a fish heavier than the catalogue's record is worth a request: with a record of 5.0, a
    // fish of 5.0 ends here and one of 5.2 goes on.
    if (!rec || rec->Reccord >= fish_weight) co_return;
    HttpRequestPtr req;
    // The server manager is the first choice. Without it a form is posted directly, if there is an
    // address and an HTTP service, and failing both the request stays null.
    if (ServerManager* sm = ServerManager::Instance(); sm && !sm->destroyed()) {
        // The client signs the request for this player; a form of our own
        // would be refused by the server.
        req = sm->CheckFishRecord(fish_id, fish_weight);
    } else if (!serverUrl.empty() && world().services().http) {
        // A player id that was never saved is sent as -1.
        protocol::Form form(protocol::op::kCheckFishRecord, gm->prefs().GetInt("PLAYER_ID", -1));
        form.Add(protocol::field::kFishId, fish_id);
        form.Add(protocol::field::kFishWeight, PlayerData::WeightText(fish_weight));
        req = world().services().http->PostForm(serverUrl, ServerManager::ToHttp(std::move(form)));
    }
    if (!req) {
        // Kept with the fish in the journal and sent at the next login.
        world().log().Info("record check: no game server client now; fish " + std::to_string(fish_id) +
                           " waits in the journal for the next login");
        // Tells listeners that this fish is still to be checked, as no request went out for it.
        world().events().Publish(RecordCheckWaiting{fish_id, fish_weight});
        co_return;
    }
    // The routine pauses here until the request is finished. The request is held by a local, which
    // lives on in the routine while it waits.
    co_await req->Wait();
    if (!req->Error().empty()) {
        world().log().Warning("Error downloading: " + req->Error());
        co_return;
    }
    std::string reply = req->Text();
    // The reply is compared whole below, so a line end left in it would match none of the known
    // answers.
    reply.erase(std::remove(reply.begin(), reply.end(), '\n'), reply.end());
    if (reply.empty()) co_return;
    // The answers map to reach types 0, 1 and 2, which pick the heading and the prize. Any other
    // text is ignored.
    if (reply == protocol::reply::kReachOwnRecord) ShowReachFishRecord(fish_id, fish_weight, 0);
    else if (reply == protocol::reply::kReachRecord) ShowReachFishRecord(fish_id, fish_weight, 1);
    else if (reply == protocol::reply::kSetRecord) ShowReachFishRecord(fish_id, fish_weight, 2);
}

void ActiveEqupment::ShowReachFishRecord(int fish_id, float fish_weight, int type_reach) {
    GameManager* gm = Game();
    if (!gm || reachFishRecordPrefab.empty() || !world().HasTemplate(reachFishRecordPrefab)) return;
    // The type indexes the table of headings below, so anything outside 0 to 2 must stop here.
    if (type_reach < 0 || type_reach > 2) return;
    // Without an object named Canvas the panel is created with no parent.
    GameObject* canvas = world().Find("Canvas");
    GameObject* obj = world().Instantiate(reachFishRecordPrefab, Vec3{}, Quat::Identity(),
                                          canvas ? &canvas->transform() : nullptr);
    RW_ASSERT(obj, "a registered template built nothing");
    if (!obj) return;
    // Above the middle: clear of the drag slider and the hands below.
    EnsureRectTransform(*obj).SetAnchoredPosition({0.0f, 70.0f});
    obj->transform().SetAsLastSibling();
    FishRecordPanel* panel = obj->GetComponentInChildren<FishRecordPanel>(true);
    const GameManager::GameFish* rec = gm->Fish(fish_id);
    if (panel) {
        if (panel->fishImage) panel->fishImage->sprite = Sprite::Named(rec ? rec->Icon : std::string());
        if (panel->fishText)
            panel->fishText->text = Localised(rec ? rec->Language_key_name : std::string()) + " " + gm->ConvertWeight(fish_weight);
    }
    static constexpr const char* kMain[] = {"REACH_FISH_OWN_RECORD", "REACH_FISH_RECORD", "SET_FISH_RECORD"};
    if (panel && panel->mainText) panel->mainText->text = Localised(kMain[type_reach]);
    // Type 2 brings no coins: the prize part is hidden and the method ends before the payment.
    if (type_reach == 2) {
        if (panel && panel->coinsPrize) panel->coinsPrize->SetActive(false);
        return;
    }
    // Type 0 gives 50 coins and type 1 gives 500. The label and the payment both use this value,
    // so they can't differ.
    const int prize = type_reach == 0 ? kOwnRecordPrize : kRecordPrize;
    if (panel && panel->prizeText) panel->prizeText->text = "+ " + std::to_string(prize);
    // Paid even when the panel has no prize label to show it.
    gm->PlayerData_.AddSubCoins(prize);
}

// ---- keepnet ------------------------------------------------------------------------
void ActiveEqupment::ShowFishNet() {
    // A panel that is already open is not filled again. To refresh an open one, call
    // UpdateFishNet.
    if (fishNetPanel && fishNetPanel->activeSelf()) return;
    if (fishNetPanel) fishNetPanel->SetActive(true);
    UpdateFishNet();
}

void ActiveEqupment::UpdateFishNet() {
    // The old rows go before any check, so a failed one leaves an empty list and not a stale one.
    TruncateContainer(fishNetItemsContainer);
    GameManager* gm = Game();
    if (!gm || !fishNetItemsContainer || fishItemPrefab.empty() || !world().HasTemplate(fishItemPrefab)) return;
    Transform& parent = fishNetItemsContainer->transform();
    const auto& fishes = gm->PlayerData_.PlayerNets.Fishes;
    for (size_t i = 0; i < fishes.size(); ++i) {
        GameObject* row = world().Instantiate(fishItemPrefab, parent.position(), parent.rotation(), &parent);
        if (!row) continue;
        NetFishItem* item = row->GetComponentInChildren<NetFishItem>(true);
        if (!item) continue;
        const GameManager::GameFish* rec = gm->Fish(fishes[i].ID);
        // The row keeps the place of its fish in the net's list, not the kind of fish. Taking out
        // fish 0 of three moves the others to 0 and 1, so the rows have to be built again after
        // each change.
        item->fishIndex = static_cast<int>(i);
        if (item->fishImage) item->fishImage->sprite = Sprite::Named(rec ? rec->Icon : std::string());
        if (item->fishName) item->fishName->text = Localised(rec ? rec->Language_key_name : std::string());
        if (item->fishWeight) item->fishWeight->text = gm->ConvertWeight(fishes[i].weight);
    }
}

void ActiveEqupment::TruncateContainer(GameObject* parent) {
    if (!parent) return;
    // Loops over a copy, since destroying a child may change the parent's own list during the
    // loop.
    const std::vector<Transform*> children = parent->transform().children();
    for (Transform* c : children) world().Destroy(c->gameObject());
}

void ActiveEqupment::UpdateNetButtonProgressBar() {
    GameManager* gm = Game();
    BindCircleForImage* ring = fishNetButton ? fishNetButton->GetComponentInChildren<BindCircleForImage>(true) : nullptr;
    if (!gm || !ring) return;
    const PlayerData& p = gm->PlayerData_;
    const GameManager::GameItemNets* net = gm->Net(p.PlayerNets.ID);
    // A net that is unknown or has no volume is drawn as full, which also avoids dividing by zero.
    if (!net || net->Volume <= 0.0f) {
        // Nothing fits in a keepnet without room.
        ring->value = 1.0f;
        return;
    }
    // Here the ring shows how much is taken, the reverse of the tackle rings: fish of volume 6 in
    // a net of 24 give 0.25.
    ring->value = p.GetTotalFishVolumeNet() / net->Volume;
}

// ---- pause and end --------------------------------------------------------------------
void ActiveEqupment::GamePauseSet() {
    if (PublisherServices* pub = world().services().publisher) pub->ShowInterstitial();
    // Runs before game time stops on the next line.
    if (PlayerEquipment* eq = world().FindObjectOfType<PlayerEquipment>()) eq->RestartAnimPanel();
    // Stops game time until GamePauseUnSet or GamePauseEndFishingBtn puts the scale back to 1.
    world().time().timeScale = 0.0f;
}

void ActiveEqupment::GamePauseUnSet() {
    if (PublisherServices* pub = world().services().publisher) pub->ShowInterstitial();
    world().time().timeScale = 1.0f;
}

void ActiveEqupment::GamePauseEndFishingBtn() {
    const PlayerData* p = Profile();
    // Without a profile the trip counts as free fishing and leads to the main scene.
    const LocationType type = p ? p->CurrentLocationType : LocationType::FreeFishing;
    // The next scene runs its timers and fades on game time.
    if (pausePanel) pausePanel->SetActive(false);
    world().time().timeScale = 1.0f;
    world().scenes().LoadScene(type == LocationType::Quest ? "QuestScene" : "MainScene");
}

// ---- boats and visibility ----------------------------------------------------------------
void ActiveEqupment::HideShowRod(bool visable) {
    // For float, bait and hook the containers are searched and not the models, so whatever is
    // fitted there is found. Only the renderers are switched: the objects stay active, and the
    // float's active state, which ChangeBait sets, is not disturbed.
    GameObject* roots[] = {currentRod && world().IsAlive(currentRod) ? currentRod : nullptr, floatContainer,
                           baitContainer, hookContainer};
    for (GameObject* root : roots)
        if (root)
            for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(visable);
    FishingScript* angler = Angler();
    // The line has a visible flag of its own on the rope, so the loop over mesh renderers does not
    // cover it.
    if (Rope* rope = angler && angler->lineRope ? angler->lineRope : world().FindObjectOfType<Rope>(true)) rope->visible = visable;
}

void ActiveEqupment::ShowPlacesBoatOnWater() {
    // Closing the lower panel ends the placing, so the marker goes with it.
    if (!PlayerEquipment::downPanelView) {
        DestroyBoatUICurrsor();
        return;
    }
    const Input* input = world().services().input;
    PhysicsWorld* physics = world().services().physics;
    Vec3 origin, dir;
    RaycastHit hit;
    if (!input || !physics || !parts::ScreenRay(world(), input->pointerPosition(), &origin, &dir)) return;
    // When nothing lies within 10 m the marker stays where it was last drawn.
    if (!physics->Raycast(origin, dir, kBoatRay, hit) || !hit.gameObject) return;
    if (hit.gameObject->CompareTag("Water")) {
        // The marker follows only while the pointer is held. After the release it stays put, and
        // SetBoatOnWater takes its position for the boat.
        if (input->pointerHeld()) DrawBoatPointUICurrsor(hit.point);
    } else {
        // Pointing at anything but water removes the marker, and without a marker no boat can be
        // placed.
        DestroyBoatUICurrsor();
    }
}

void ActiveEqupment::DrawBoatPointUICurrsor(Vec3 point) {
    // One marker is moved about for the whole placing; a new one is made only when none is alive.
    if (current_boat_cursor && world().IsAlive(current_boat_cursor)) {
        current_boat_cursor->transform().SetPosition(point);
        return;
    }
    current_boat_cursor = BoatSetPointer.empty() ? nullptr : world().Instantiate(BoatSetPointer, point, Quat::Identity());
}

void ActiveEqupment::DestroyBoatUICurrsor() {
    if (current_boat_cursor && world().IsAlive(current_boat_cursor)) world().Destroy(*current_boat_cursor);
    current_boat_cursor = nullptr;
}

void ActiveEqupment::SetBoatOnWater() {
    // The picked item is a boat only while the info panel says so; for any other category its id
    // would be looked up in the wrong list.
    if (PlayerEquipment::currentItemTypeInInfoPanel != "Boat") return;
    if (!current_boat_cursor || !world().IsAlive(current_boat_cursor)) return;
    GameManager* gm = Game();
    PlayerEquipment* eq = world().FindObjectOfType<PlayerEquipment>();
    const GameManager::GameItemBoats* rec = gm && eq ? gm->Boat(eq->currentItemIdInInfoPanel) : nullptr;
    // Checked before the old boat is destroyed, so a pick that fails leaves the present boat and
    // the marker alone.
    if (!rec || rec->Model.empty() || !world().HasTemplate(rec->Model)) {
        world().log().Warning("tackle: the picked boat has no model; nothing is placed");
        return;
    }
    if (currentBoat && world().IsAlive(currentBoat)) world().Destroy(*currentBoat);
    // The sonar is put away before the new boat is made.
    HideSonarIfOut();
    currentBoatId = eq->currentItemIdInInfoPanel;
    // The boat points where the angler looks, so the stick rows it that way.
    const Vec3 f = transform().forward();
    // The height of the look direction is dropped to keep the boat level: looking along (0.6,
    // -0.5, 0.6) gives a heading of (0.6, 0, 0.6).
    currentBoat = world().Instantiate(rec->Model, transform().position(), Quat::LookRotation({f.x, 0.0f, f.z}));
    if (currentBoat) currentBoat->transform().SetPosition(current_boat_cursor->transform().position());
    // Only after the boat has taken the marker's position, since this clears the marker.
    DestroyBoatUICurrsor();
    if (eq) eq->DownPanelClose();
}

void ActiveEqupment::ExitBoat() {
    if (currentBoat && world().IsAlive(currentBoat)) world().Destroy(*currentBoat);
    // Cleared before RefreshThrowBlock below, which reads the boat's speed: with no boat the speed
    // is 0 and no longer blocks a cast.
    currentBoat = nullptr;
    FishingScript* angler = Angler();
    if (angler) {
        if (CharacterController* cc = angler->gameObject().GetComponent<CharacterController>()) cc->SetEnabled(true);
        // Puts the angler at the shore point stored on the fishing script.
        angler->transform().SetPosition(angler->colideBoatPointTerrain);
        // Off the boat the angler stands upright again, facing where it faced.
        angler->transform().SetEulerAngles({0.0f, angler->transform().eulerAngles().y, 0.0f});
        angler->isBlockRotation = false;
        angler->HideShowRightHand(true);
    }
    // Shows rod, tackle and line again, whatever hid them.
    HideShowRod(true);
    if (ExitFromBoatPanel) ExitFromBoatPanel->SetActive(false);
    // A sonar that is still out keeps casting blocked even after leaving the boat.
    RefreshThrowBlock();
    if (PlayerEquipment* eq = world().FindObjectOfType<PlayerEquipment>()) eq->SetSidePanels(true);
}

void ActiveEqupment::RefreshThrowBlock() {
    FishingScript* angler = Angler();
    if (!angler) return;
    const bool sonarOut = sonarHand && sonarHand->activeSelf();
    // The flag is worked out only when this is called, so it must be called after a change to the
    // sonar or the boat's speed. Comparing with zero also counts a negative speed as moving.
    angler->isBlockThrow = sonarOut || BoatSpeed() != 0.0f;
}

void ActiveEqupment::HideSonarIfOut() {
    // Asks for active in the hierarchy, so a sonar under a switched-off parent counts as already
    // away.
    if (!sonarHand || !sonarHand->activeInHierarchy()) return;
    if (SonarScript* sonar = sonarHand->GetComponent<SonarScript>()) sonar->HideSonar();
}

// Each kind of boat is asked in turn, as each holds its speed in its own component. A new kind
// needs a line here, or it reads as standing still and never blocks a cast.
float ActiveEqupment::BoatSpeed() const {
    if (!currentBoat || !world().IsAlive(currentBoat)) return 0.0f;
    if (const Boat* b = currentBoat->GetComponent<Boat>()) return b->current_speed;
    if (const Boat_type_two* b = currentBoat->GetComponent<Boat_type_two>()) return b->current_speed;
    return 0.0f;
}

void ActiveEqupment::UpdateGraphicsSetting() {
    PlayerData* p = Profile();
    if (!p) return;
    p->SetGraphicsQuality();
    // Looked up once and kept; a control that is not found is searched for again on the next call.
    if (!joystick) joystick = world().FindObjectOfType<Joystick>(true);
    if (!wheel) wheel = world().FindObjectOfType<SteeringWheel>(true);
    // Stick and wheel always go to opposite sides: side 0 puts the stick left and the wheel right,
    // side 1 the reverse. Any other value leaves both where they are.
    if (p->joystick_side == 0) {
        if (joystick) joystick->SetObjectPosition("Left");
        if (wheel) wheel->SetObjectPosition("Right");
    } else if (p->joystick_side == 1) {
        if (joystick) joystick->SetObjectPosition("Right");
        if (wheel) wheel->SetObjectPosition("Left");
    }
}

}  // namespace rw
