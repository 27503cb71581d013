/*
 * Runs the fishing tutorial as a chain of chapters, checked on each physics step. CheckChapterDone
 * has the Guide helpers aim the pointer hand for the current chapter, then calls NextChapter once
 * the chapter's goal is met, or GoBackToCast when the fish or the cast is lost. The event handlers
 * subscribed in Start only record what happened; the next check acts on it, and NextChapter clears
 * the flags. currentChapterID and chapter hold the same position and are brought into line in
 * NextChapter. Lures lent on the way are counted in the preferences and taken back by Leave.
 */
#include "flow/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "flow/PointerHand.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "trade/DragHandeler.h"
#include "trade/NetFishItem.h"
#include "trade/PlayerEquipment.h"
#include "trade/TackleItems.h"
#include "waters/ActiveEqupment.h"

namespace rw {

namespace {

// How many of one bait the profile holds, taken from the first entry with that id; 0 if there is
// no bait list or no such entry.
int Owned(const PlayerData& p, int id) {
    if (const auto* items = OwnedItems(p, "Bait"))
        for (const CountedItem& c : *items)
            if (c.ID == id) return c.Ilosc;
    return 0;
}

bool ShownNow(const GameObject* o) { return o && o->activeInHierarchy(); }

// Leaves out the height, so the camera's eye level doesn't count as distance from a marker on the
// ground.
float GroundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// ---- the lure ---------------------------------------------------------------------------

void TutorialManager::GiveLure(PlayerData& p) {
    // The chapters call this on every step, so it must do nothing while the player still has a
    // lure.
    if (p.CheckIsOwnedItem(kLureId, "Bait")) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    PreferenceStore& prefs = gm->prefs();
    PlayerData::WriteTogether together(p);
    if (!p.AddSubItem(kLureId, "Bait", 1)) return;
    // The first lure is a gift and is not counted as lent. Each later one raises the lent count:
    // after three handed out in all, kLentKey stands at 2.
    if (prefs.GetInt(kLureGivenKey, 0) == 0) prefs.SetInt(kLureGivenKey, 1);
    else prefs.SetInt(kLentKey, prefs.GetInt(kLentKey, 0) + 1);
}

void TutorialManager::ReturnLentLures(PlayerData& p) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    PreferenceStore& prefs = gm->prefs();
    const int lent = prefs.GetInt(kLentKey, 0);
    if (lent <= 0) return;
    PlayerData::WriteTogether together(p);
    // Takes back no more than the player still has: with 2 lent and 1 left, 1 goes. The count is
    // cleared either way, so lures lost while fishing are not owed later.
    const int back = std::min(lent, Owned(p, kLureId));
    if (back > 0) p.AddSubItem(kLureId, "Bait", -back);
    prefs.SetInt(kLentKey, 0);
    // A lure taken back off the rod leaves the starter bait fitted.
    if (!p.CheckIsOwnedItem(kLureId, "Bait") && prefs.GetInt("CurrentBAIT", 0) == kLureId) {
        p.SetCurrentItemUsePrefs("CurrentBAIT", 0);
    }
}

// ---- start and leaving -------------------------------------------------------------------

void TutorialManager::Find() {
    // Runs again on each check, so objects that appear late are still picked up. The script
    // pointers are looked up only while null, but the joystick also when the old one is no longer
    // alive.
    if (!fishingScript) fishingScript = world().FindObjectOfType<FishingScript>();
    if (!fishScript) fishScript = world().FindObjectOfType<FishManager>();
    if (!activeEquipment) activeEquipment = world().FindObjectOfType<ActiveEqupment>();
    if (!playerEquipment) playerEquipment = world().FindObjectOfType<PlayerEquipment>();
    if (!joystick || !world().IsAlive(joystick))
        if (Joystick* j = world().FindObjectOfType<Joystick>()) joystick = &j->gameObject();
    // Worked out afresh each time, so hand_ doesn't outlive its object between checks. The guides
    // accept a null hand and the chapters go on without it.
    if (PointerHand_ && world().IsAlive(PointerHand_)) hand_ = PointerHand_->GetComponent<PointerHand>();
    else hand_ = nullptr;
}

void TutorialManager::Start() {
    // Must come before ShowChapterContent, which raises hand_ above the panel.
    Find();
    // The walking chapter measures from here how far the player has gone.
    if (Camera* cam = Camera::main(world())) StartPosition = cam->transform().position();
    currentChapterID = static_cast<int>(chapter);
    ShowChapterContent(currentChapterID);
    kept_ = world().events().Subscribe<FishKept>(*this, [this](const FishKept& e) {
        if (chapter != TutorialState::PutToNet && chapter != TutorialState::PutToNetSpinn) return;
        keptHere_ = true;
        if (chapter != TutorialState::PutToNet) return;
        // Only the float lesson's fish is remembered, for the release lesson later. The id and
        // weight must be set before TutorialFishInNet, which compares against them; its count is
        // the mark that RemoveFishNet checks.
        keptFishId_ = e.fishId;
        keptFishKg_ = e.kg;
        keptMatching_ = TutorialFishInNet();
    });
    lost_ = world().events().Subscribe<FishLost>(*this, [this](const FishLost&) { lostFish_ = true; });
    // The fish held up ends the fight's chapter even when its in-hand state
    // passes between two physics steps.
    shown_ = world().events().Subscribe<FishShown>(*this, [this](const FishShown&) { landedHere_ = true; });
    // Let go from a full keepnet: the keep chapter is over without a keep.
    released_ = world().events().Subscribe<FishReleased>(*this, [this](const FishReleased& e) {
        if (chapter != TutorialState::PutToNet && chapter != TutorialState::PutToNetSpinn) return;
        GameManager* gm = GameManager::Instance();
        // Letting a 1.2 kg fish go with 0.8 free ends the chapter, but with 3.0 free it doesn't.
        // No fish id is recorded here, so RemoveFishNet can tell that nothing was kept.
        if (gm && gm->PlayerData_.GetFreeVolumeNet() < e.kg) keptHere_ = true;
    });
}

void TutorialManager::Leave() {
    // The flag makes leaving happen once. It also stops the chapter checks, which could otherwise
    // hand out another lure after the lent ones went back.
    if (leaving_) return;
    leaving_ = true;
    if (GameManager* gm = GameManager::Instance()) {
        ReturnLentLures(gm->PlayerData_);
        // Set on skipping as well as on finishing, since both come through here.
        gm->prefs().SetInt(kOfferedKey, 1);
    }
    if (loadingPanel) {
        loadingPanel->transform().SetAsLastSibling();
        loadingPanel->SetActive(true);
    }
    world().scenes().LoadScene(kMenuScene);
}

void TutorialManager::Skip() {
    if (leaving_ || chapter == TutorialState::Exit) return;
    world().log().Info("tutorial: skipped in chapter " + std::to_string(currentChapterID));
    Leave();
}

void TutorialManager::PanelButton(int chapterOfPanel) {
    // A second tap on a panel already passed, or a tap on a panel of another
    // chapter, does nothing.
    if (leaving_ || chapterOfPanel != currentChapterID) return;
    NextChapter();
}

// ---- chapters ------------------------------------------------------------------------------

void TutorialManager::ShowChapterContent(int index) {
    // Hides all panels before showing one, so no two stay up together. An index outside the list,
    // or a null entry, leaves none showing.
    for (GameObject* p : PanelInfoSteps)
        if (p) p->SetActive(false);
    if (index >= 0 && static_cast<size_t>(index) < PanelInfoSteps.size() && PanelInfoSteps[static_cast<size_t>(index)]) {
        GameObject* p = PanelInfoSteps[static_cast<size_t>(index)];
        p->SetActive(true);
        p->transform().SetAsLastSibling();
    }
    // Comes after the panel was made last sibling, so the hand ends up behind it in the order and
    // not covered by it.
    if (hand_) hand_->transform().SetAsLastSibling();
    // There is no skipping in chapter 0, nor from Done onward.
    if (skipButton) skipButton->SetActive(index > 0 && index < static_cast<int>(TutorialState::Done));
}

void TutorialManager::NextChapter() {
    if (leaving_) return;
    // The number stops rising at numberOfChapters.
    if (currentChapterID < numberOfChapters) ++currentChapterID;
    chapter = static_cast<TutorialState>(currentChapterID);
    // Every chapter starts with the hand free: a hand left "placed" on the
    // last chapter's control would never come to the next one's.
    if (hand_) hand_->ResetDrag();
    // With the key empty, the first Guide call of the new chapter counts as a change even if it
    // uses the same key as the last one.
    guide_.clear();
    startDragLure = false;
    dragScheduled_ = false;
    CancelScheduled("drag-pointer");
    // Dropped here so that a keep, a loss or a landing from the previous chapter can't end the new
    // one at once.
    keptHere_ = false;
    lostFish_ = false;
    landedHere_ = false;
    // The marker is for the walk only.
    if (walkingTarget) walkingTarget->SetActive(chapter == TutorialState::Walking);
    world().log().Info("tutorial: chapter " + std::to_string(currentChapterID));
    GameManager* gm = GameManager::Instance();
    switch (chapter) {
        case TutorialState::Done:
            // With Tutorial still at 0 the mark is made and panel 14 shown. On a later run panel
            // 15 appears and nothing is marked again.
            if (gm && gm->PlayerData_.Tutorial == 0) {
                // Owed from here on: quitting at this panel keeps it.
                gm->PlayerData_.MarkTutorialReached();
                ShowChapterContent(14);
            } else {
                ShowChapterContent(15);
            }
            break;
        case TutorialState::Exit:
            if (skipButton) skipButton->SetActive(false);
            Leave();
            break;
        default:
            ShowChapterContent(currentChapterID);
            break;
    }
}

void TutorialManager::GoBackToCast(int castChapter, const char* why) {
    world().log().Info(std::string("tutorial: ") + why + "; back to casting");
    // Set one below the target because NextChapter adds one: for chapter 2 this stores 1. Going
    // through NextChapter also brings its resets of the hand, the timer and the flags.
    currentChapterID = castChapter - 1;
    NextChapter();
}

void TutorialManager::StartDragPointer() {
    // Called from a timer, so the chapter is checked again before the demonstration starts.
    if (chapter != TutorialState::ChangeBait || !hand_) return;
    world().log().Info("tutorial: drag demonstration");
    startDragLure = true;
    // Shows the drag right away instead of on the next physics step.
    GuideChangeBait();
}

// Names what the hand is pointing out now. The guides run on every step, so the hand is reset only
// when the key changes; resetting it each time would keep restarting it. Returns whether the key
// changed.
bool TutorialManager::Guide(const char* key) {
    if (guide_ == key) return false;
    guide_ = key;
    if (hand_) hand_->ResetDrag();
    return true;
}

float TutorialManager::KeepnetWeight() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->PlayerData_.GetTotalFishVolumeNet() : 0.0f;
}

int TutorialManager::TutorialFishInNet() const {
    GameManager* gm = GameManager::Instance();
    if (!gm || keptFishId_ < 0) return 0;
    int n = 0;
    // Net entries are matched by fish id and by weight to within 0.005, so 1.234 and 1.238 count
    // as the same fish. Two alike are both counted, which is why callers compare the count with
    // keptMatching_ and not with zero.
    for (const NetFish& f : gm->PlayerData_.PlayerNets.Fishes)
        if (f.ID == keptFishId_ && std::fabs(f.weight - keptFishKg_) < 0.005f) ++n;
    return n;
}

// The keepnet row of the fish this tutorial kept (the last one like it).
GameObject* TutorialManager::TutorialFishRow() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    const auto& fishes = gm->PlayerData_.PlayerNets.Fishes;
    int index = -1;
    // Keeps going after a match so that the last one wins.
    for (size_t i = 0; i < fishes.size(); ++i)
        if (fishes[i].ID == keptFishId_ && std::fabs(fishes[i].weight - keptFishKg_) < 0.005f) index = static_cast<int>(i);
    if (index < 0) return nullptr;
    // Rows are tied to fish by their index in the net. The result is the row's release button, or
    // the row itself if it has none; null when no such row is on view, as with the keepnet closed.
    for (NetFishItem* row : world().FindObjectsOfType<NetFishItem>())
        if (row->fishIndex == index && row->gameObject().activeInHierarchy()) {
            Transform* b = row->transform().Find("ReleaseButton");
            return b ? &b->gameObject() : &row->gameObject();
        }
    return nullptr;
}

void TutorialManager::GuideCast(GameObject* throwPoint) {
    // Touch the water where the hand taps; then the cast button.
    if (ShownNow(castButton)) {
        Guide("cast-button");
        if (hand_) hand_->ShowPointerOnceInParent(castButton, PointerHand::kClick);
        return;
    }
    Guide("throw-point");
    if (hand_ && throwPoint) hand_->setToThrowPoint(throwPoint->transform().position(), PointerHand::kClick);
}

// A bite comes before everything else, so the hand leaves the wheel for the joystick as soon as
// isTake is set. With no bite and no wheel to work, the "wait" key only clears the hand.
void TutorialManager::GuideBite(bool retrieve) {
    if (FishManager::isTake) {
        Guide("strike");
        if (hand_ && joystick) hand_->ShowPointerOnceOver(joystick, PointerHand::kMove);
    } else if (retrieve && ShownNow(wheel)) {
        // A lure is taken only while it swims: the wheel works it.
        Guide("retrieve");
        if (hand_) hand_->ShowPointerOnceOver(wheel, PointerHand::kWheel);
    } else {
        Guide("wait");
    }
}

void TutorialManager::GuideFight(bool hideWithoutWheel) {
    // With hideWithoutWheel set, a hidden wheel counts as waiting and clears the hand. Without it
    // the key stays "wheel" while the wheel is out of sight, so the hand is not reset.
    if (FishManager::isCatch && !(hideWithoutWheel && !ShownNow(wheel))) {
        Guide("wheel");
        if (hand_ && ShownNow(wheel)) hand_->ShowPointerOnceOver(wheel, PointerHand::kWheel);
    } else {
        Guide("fight-wait");
    }
}

bool TutorialManager::NetFull() const {
    GameManager* gm = GameManager::Instance();
    // A weight of 0 means there is no fish to judge by, so the net is not called full. A fish that
    // exactly fills the free room still fits: 0.8 free takes 0.8 but not 0.9.
    return gm && fishScript && fishScript->fish_weight > 0.0f && gm->PlayerData_.GetFreeVolumeNet() < fishScript->fish_weight;
}

void TutorialManager::GuideKeep() {
    // The buttons belong to the fish panel, so nothing is pointed at until it is open.
    if (!ShownNow(fishInfoPanel)) {
        Guide("keep-wait");
        return;
    }
    if (NetFull()) {
        // No room in the keepnet: this one goes back instead.
        Guide("release-full");
        Transform* release = fishInfoPanel->transform().Find("ReleaseButton");
        if (hand_ && release) hand_->ShowPointerOnceInParent(&release->gameObject(), PointerHand::kClick);
        return;
    }
    Guide("keep");
    if (hand_ && ShownNow(keepFishButton)) hand_->ShowPointerOnceInParent(keepFishButton, PointerHand::kClick);
}

void TutorialManager::GuideChangeBait() {
    if (!hand_) return;
    // Walks the player through the steps in order: open the list, pick the lure, drag it. Each
    // early return also undoes the later steps and cancels the timer, so closing a panel and
    // opening it again gives the full delay before the drag is shown.
    if (!PlayerEquipment::downPanelView) {
        Guide("bait-button");
        hand_->ShowPointerInParent(baitButton, PointerHand::kClick);
        startDragLure = false;
        dragScheduled_ = false;
        CancelScheduled("drag-pointer");
        return;
    }
    if (!PlayerEquipment::infoPanelView) {
        Guide("lure-in-list");
        hand_->ShowPointerOnceInParentByItemTypeId("Bait", kLureId, PointerHand::kClick);
        startDragLure = false;
        dragScheduled_ = false;
        CancelScheduled("drag-pointer");
        return;
    }
    // The info panel is open but shows another item, so the lure's drag would make no sense and
    // the hand is cleared.
    if (!playerEquipment || playerEquipment->currentItemIdInInfoPanel != kLureId ||
        PlayerEquipment::currentItemTypeInInfoPanel != "Bait") {
        Guide("other-item");
        hand_->ResetDrag();
        startDragLure = false;
        dragScheduled_ = false;
        CancelScheduled("drag-pointer");
        return;
    }
    if (startDragLure) {
        Guide("drag");
        GameObject* icon = nullptr;
        // An icon the player is dragging right now is passed over, so the demonstration uses one
        // that is at rest. Without one, no drag is shown.
        for (DragHandeler* d : world().FindObjectsOfType<DragHandeler>())
            if (d->itemId == kLureId && d->gameObject().activeInHierarchy() && DragHandeler::itemBeginDragged != d) icon = &d->gameObject();
        // Toward the bait drawn up before the eye, where the lure is dropped:
        // the middle of what is drawn of it.
        GameObject* bait = activeEquipment ? activeEquipment->currentBait : nullptr;
        // The bait can be gone while a change is under way, and its container then serves as the
        // target.
        if (!bait || !world().IsAlive(bait)) bait = activeEquipment ? activeEquipment->baitContainer : nullptr;
        if (icon && bait) {
            // The object's own position is the fallback when no active renderer below it has valid
            // bounds.
            Vec3 at = bait->transform().position();
            for (MeshRenderer* r : bait->GetComponentsInChildren<MeshRenderer>())
                if (r->isActiveAndEnabled() && r->worldBounds().valid()) {
                    at = r->worldBounds().center();
                    break;
                }
            hand_->DragPointer(at, icon, PointerHand::kDrag);
        }
        return;
    }
    // Started once, a moment after the lure's panel opens.
    if (!dragScheduled_) {
        // Raised before scheduling and left up after the timer fires, so the repeated checks start
        // one timer and not one per step.
        dragScheduled_ = true;
        Schedule(kDragDelay, [this] { StartDragPointer(); }, "drag-pointer");
    }
}

void TutorialManager::FixedUpdate() { CheckChapterDone(); }

void TutorialManager::CheckChapterDone() {
    if (leaving_) return;
    Find();
    // Nothing is judged until all three are found, so later code can use them without a null
    // check.
    if (!fishingScript || !fishScript || !activeEquipment) return;
    GameManager* gm = GameManager::Instance();
    Camera* cam = Camera::main(world());
    const bool spinning = fishingScript->Method == FishingMethod::Spinning;
    const bool fishing = fishingScript->Mode == FishingMode::Fishing;
    const bool lost = lostFish_;
    // Taken and cleared on each check, so a loss in a chapter that ignores it isn't held against a
    // later one.
    lostFish_ = false;
    if (!tackleSet_) {
        // The lessons begin with the float: a lure fitted on an earlier
        // outing comes off for now.
        tackleSet_ = true;
        // The flag above limits this to once. From ChangeBait on, the lure is what the lesson
        // needs, so it stays.
        if (spinning && chapter < TutorialState::ChangeBait) activeEquipment->ChangeBait(0);
    }
    // The tackle out of the water with no fish on, for a moment (not the
    // frame a landed fish changes hands): the cast is over.
    const float dt = world().time().fixedDeltaTime;
    // Adds up idle time and falls back to 0 as soon as fishing, a bite or a hooked fish is seen.
    // At 0.02 s a step, five idle steps make 0.1 s, and one step of fishing clears it.
    outOfWater_ = !fishing && !FishManager::isTake && !FishManager::isCatch ? outOfWater_ + dt : 0.0f;
    const bool castOver = outOfWater_ > kCastOver;

    switch (chapter) {
        case TutorialState::Start:
        case TutorialState::Done: {
            // The panel's own button.
            GameObject* button = nullptr;
            // Done may be showing panel 15 instead of its own, so both are tried. Only a panel on
            // view gives a button, found by its name and number.
            for (int n : {static_cast<int>(chapter), 15})
                if (static_cast<size_t>(n) < PanelInfoSteps.size() && ShownNow(PanelInfoSteps[static_cast<size_t>(n)]))
                    if (Transform* b = PanelInfoSteps[static_cast<size_t>(n)]->transform().Find("TutorialNext" + std::to_string(n)))
                        button = &b->gameObject();
            Guide("panel-button");
            if (hand_ && button) hand_->ShowPointerOnceInParent(button, PointerHand::kClick);
            break;
        }
        case TutorialState::Walking: {
            // Without a camera the player counts as still standing at the start.
            const Vec3 eye = cam ? cam->transform().position() : StartPosition;
            // The hand shows the stick until the player has gone kWalkedAway; the new key then
            // clears it for the rest of the walk.
            if (GroundDistance(eye, StartPosition) < kWalkedAway) {
                Guide("walk");
                if (hand_ && joystick) hand_->ShowPointerOnceOver(joystick, PointerHand::kMove);
            } else if (hand_) {
                Guide("walking");
            }
            if (walkingTarget && GroundDistance(eye, walkingTarget->transform().position()) < kArrived) NextChapter();
            break;
        }
        case TutorialState::Throwing:
            GuideCast(throwPointFloat);
            if (fishing) NextChapter();
            break;
        case TutorialState::CatchFish:
        case TutorialState::CastFishSpinn: {
            // The casting chapter to go back to: 2 for the float, 10 for the lure.
            const int cast = chapter == TutorialState::CatchFish ? 2 : 10;
            GuideBite(chapter == TutorialState::CastFishSpinn && spinning);
            // Checked before the loss, so a fish that is on wins if both are seen in the same
            // step. In the lure's chapter a fish hooked on other tackle doesn't count.
            if (FishManager::isCatch && (chapter == TutorialState::CatchFish || spinning)) NextChapter();
            else if (lost || castOver) GoBackToCast(cast, "the tackle is out of the water");
            break;
        }
        case TutorialState::GetFish:
        case TutorialState::GetFishSpinn: {
            const bool spinChapter = chapter == TutorialState::GetFishSpinn;
            // Replaces the lure if the player has none left, so there is one to cast if the fight
            // sends the tutorial back to chapter 10.
            if (spinChapter && gm) GiveLure(gm->PlayerData_);
            GuideFight(spinChapter);
            const FishState s = fishScript->fishState;
            // Three signs of a landed fish, tested before the loss. landedHere_ comes from the
            // event and covers states too short for this check to see.
            if (s == FishState::OnHookView || s == FishState::OnHands || landedHere_) NextChapter();
            else if (lost || castOver) GoBackToCast(spinChapter ? 10 : 2, "the fish was lost");
            break;
        }
        case TutorialState::PutToNet:
        case TutorialState::PutToNetSpinn:
            GuideKeep();
            // Set by the events from Start: a fish kept, or one let go because the net had no
            // room.
            if (keptHere_) NextChapter();
            break;
        case TutorialState::ViewNet:
            Guide("net-button");
            if (hand_ && netButton) hand_->ShowPointerOnceInParent(netButton, PointerHand::kClick);
            if (ShownNow(activeEquipment->fishNetPanel)) NextChapter();
            break;
        case TutorialState::RemoveFishNet:
            // Released when fewer alike remain than at the keep: with two alike then, one left
            // gives 1 < 2. A negative id means no fish was kept, so there is nothing to release
            // and the chapter is passed over.
            if (TutorialFishInNet() < keptMatching_ || keptFishId_ < 0) {
                NextChapter();
                break;
            }
            if (GameObject* row = TutorialFishRow()) {
                Guide("release-row");
                if (hand_) hand_->ShowPointerOnceOver(row, PointerHand::kClick);
            } else if (!ShownNow(activeEquipment->fishNetPanel)) {
                // The keepnet closed before the fish went: open it again.
                Guide("net-again");
                if (hand_ && netButton) hand_->ShowPointerOnceInParent(netButton, PointerHand::kClick);
            }
            break;
        case TutorialState::CloseNet:
            Guide("net-close");
            if (hand_ && netButtonClose) hand_->ShowPointerOnceInParent(netButtonClose, PointerHand::kClick);
            // Moves on once the panel is out of sight, however it was closed.
            if (!ShownNow(activeEquipment->fishNetPanel)) NextChapter();
            break;
        case TutorialState::ChangeBait:
            if (gm) GiveLure(gm->PlayerData_);
            GuideChangeBait();
            // The fishing method is the proof that the lure is on; the hand's drag is only a
            // demonstration and completes nothing.
            if (spinning) {
                if (hand_) hand_->ResetDrag();
                NextChapter();
            }
            break;
        case TutorialState::ThrowingSpinn:
            // The bait list is still open after the change, so the player is first shown how to
            // close it and then where to cast.
            if (PlayerEquipment::downPanelView) {
                Guide("list-close");
                if (hand_ && downpanelButtonClose) hand_->ShowPointerOnceInParent(downpanelButtonClose, PointerHand::kClick);
            } else {
                GuideCast(throwPointSpinn);
            }
            // Both are needed: a cast with the float would be fishing too, but wouldn't teach the
            // lure.
            if (spinning && fishing) NextChapter();
            break;
        default:
            break;
    }
}

}  // namespace rw
