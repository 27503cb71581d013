/*
 * Turns dragging an icon, or one press of a button, into a change of the angler's tackle. The drag
 * start remembers the icon's place and marks possible targets, each move casts a ray from the
 * pointer and stores the result in `hit`, and the end of the drag acts on the hit stored last.
 * Both routes to a fitted item meet in Fitted, which changes the tackle, hides the information
 * panel and destroys the icon. Boats and groundbaits take their own branches and work through the
 * tackle and the groundbait controller.
 */
#include "trade/DragHandeler.h"

#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/OutlineGlow.h"
#include "platform/PhysicsWorld.h"
#include "platform/World.h"
#include "trade/BTconfig.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"
#include "waters/GroundbaitsController.h"

namespace rw {

namespace {
OutlineGlow* Glow(World& w) {
    Camera* cam = Camera::main(w);
    return cam ? cam->gameObject().GetComponent<OutlineGlow>() : nullptr;
}
constexpr Vec2 kIconOffset{-60.0f, 60.0f};  // px from the finger
constexpr float kGlowWidth = 6.0f;          // px: the small tackle must show its glow
constexpr float kAhead = 7.0f;  // m: where "Fit" puts a boat or throws a groundbait

// A point on the water in front of the angler, or false when the bank is there.
bool WaterAhead(World& w, Vec3* out) {
    const FishingScript* a = w.FindObjectOfType<FishingScript>();
    PhysicsWorld* physics = w.services().physics;
    if (!a || !physics) return false;
    const Vec3 p = a->transform().position() + a->transform().forward() * kAhead;
    RaycastHit hit;
    // Casts down from 20 m above the point to 20 m below it. The first thing struck must be the
    // water, so a bank or another object above the surface makes it fail.
    if (!physics->Raycast(p + Vec3{0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 40.0f, hit) || !hit.gameObject ||
        !hit.gameObject->CompareTag("Water"))
        return false;
    *out = hit.point;
    return true;
}
}  // namespace

int DragHandeler::FittedId(World& w, const std::string& t) {
    const ActiveEqupment* tackle = w.FindObjectOfType<ActiveEqupment>();
    if (!tackle) return -1;
    if (t == "Rod") return tackle->currentRodId;
    if (t == "Reel") return tackle->currentReelId;
    if (t == "Line") return tackle->currentLineId;
    if (t == "Float") return tackle->currentFloatId;
    if (t == "Hook") return tackle->currentHookId;
    if (t == "Bait") return tackle->currentBaitId;
    return -1;
}

// ---- the glow ---------------------------------------------------------------------
void DragHandeler::SetColor(Color c) {
    if (OutlineGlow* g = Glow(world())) {
        g->color = c;
        g->width = kGlowWidth;
        g->SetEnabled(true);
    }
}
void DragHandeler::SetOnLightGreen() {
    if (OutlineGlow* g = Glow(world()); g && !(g->color == Color::Green())) g->color = Color::Green();
}
void DragHandeler::SetOffLightYellow() {
    if (OutlineGlow* g = Glow(world()); g && !(g->color == Color::Yellow())) g->color = Color::Yellow();
}
void DragHandeler::SetOffLight() {
    if (OutlineGlow* g = Glow(world())) {
        g->SetEnabled(false);
        g->Clear();
    }
}

bool DragHandeler::Accepts(const GameObject* o) const { return o && AcceptsItem(itemType, o->tag); }

// The fitted tackle that takes this item glows, so the player sees where to drop it.
void DragHandeler::GlowTargets() {
    OutlineGlow* g = Glow(world());
    const ActiveEqupment* t = world().FindObjectOfType<ActiveEqupment>();
    if (!g || !t) return;
    g->Clear();
    // The line has no entry here; a dragged line lights whichever of these pieces accepts it.
    for (GameObject* o : {t->currentRod, t->currentReel, t->currentFloat, t->currentHook, t->currentBait})
        if (o && world().IsAlive(o) && o->activeInHierarchy() && Accepts(o)) g->Add(*o);
}

// ---- dragging ------------------------------------------------------------------------
void DragHandeler::OnBeginDrag(PointerEventData&) {
    startPosition = transform().position();
    // Decided once for the whole drag, so the move and end handlers leave an item alone that was
    // fitted when it began.
    fittedAtStart_ = CurrentItemId() == itemId;
    if (fittedAtStart_) {
        GlowTargets();
        SetColor(Color::Green());
        return;
    }
    itemBeginDragged = this;
    GlowTargets();
    SetColor(Color::Yellow());
}

void DragHandeler::OnDrag(PointerEventData& e) {
    if (fittedAtStart_) return;
    if (itemType == "Groundbait")
        if (GroundbaitsController* g = world().FindObjectOfType<GroundbaitsController>()) g->showSonarCurrsor = true;
    // Held up and left of the finger, so the tackle under it stays in sight.
    transform().SetPosition({e.position.x + kIconOffset.x, e.position.y + kIconOffset.y, 0.0f});
    // Cleared before the early return, so that a move without a ray cannot leave an old target to
    // drop on.
    hit = {};
    PhysicsWorld* physics = world().services().physics;
    if (!physics || !parts::ScreenRay(world(), e.position, &rayOrigin, &rayDirection)) return;
    if (physics->Raycast(rayOrigin, rayDirection, kRayLength, hit) && hit.gameObject) {
        if (Accepts(hit.gameObject)) SetOnLightGreen();
        else SetOffLightYellow();
        if (hit.gameObject->name != lastHitName_) {
            lastHitName_ = hit.gameObject->name;
            world().log().Info("drag over " + lastHitName_);
        }
    } else {
        hit = {};
        SetOffLightYellow();
    }
}

void DragHandeler::OnEndDrag(PointerEventData&) {
    if (itemBeginDragged == this) itemBeginDragged = nullptr;
    if (fittedAtStart_) {
        SetOffLight();
        return;
    }
    if (!hit.gameObject) {
        Back();
        return;
    }
    ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    // For a boat or a groundbait it is enough that the last ray struck something: Accepts is not
    // asked, and no position is passed on from `hit`.
    if (itemType == "Boat") {
        SetOffLight();
        if (tackle) tackle->SetBoatOnWater();
        // The icon is moved back only while it still exists, in case the call above led to its
        // removal.
        if (!destroyed()) Back();
        return;
    }
    if (itemType == "Groundbait") {
        SetOffLight();
        if (GroundbaitsController* g = world().FindObjectOfType<GroundbaitsController>()) {
            g->GroundbaitThrow(itemId);
            g->DestroyGroundbaitCurrsor();
        }
        if (!destroyed()) Back();
        return;
    }
    if (Accepts(hit.gameObject)) {
        Fitted();
        return;
    }
    Back();
}

void DragHandeler::Back() {
    transform().SetPosition(startPosition);
    SetOffLight();
}

void DragHandeler::Fitted() {
    // The glow is switched off first, while the pieces it holds have not yet been exchanged.
    SetOffLight();
    LoadItem();
    if (PlayerEquipment* eq = world().FindObjectOfType<PlayerEquipment>()) eq->HideInfoPanel();
    // Checked because the icon may already be gone once the panel has been hidden.
    if (world().IsAlive(&gameObject())) world().Destroy(gameObject());
}

void DragHandeler::LoadItem() {
    ActiveEqupment* t = world().FindObjectOfType<ActiveEqupment>();
    if (!t) return;
    if (itemType == "Rod") {
        t->ChangeRod(itemId);
        // Done after ChangeRod, so that currentRod is already the new rod when its collider is
        // switched on.
        parts::SetBoxColliderEnabled(t->currentRod, true);
    } else if (itemType == "Reel") {
        t->ChangeReel(itemId);
    } else if (itemType == "Line") {
        t->ChangeLine(itemId);
    } else if (itemType == "Float") {
        t->ChangeFloat(itemId);
    } else if (itemType == "Hook") {
        t->ChangeHook(itemId);
    } else if (itemType == "Bait") {
        t->ChangeBait(itemId);
    }
    // Fitting an item changes which button counts as fitted, so each one is asked to look again.
    for (BTconfig* b : world().FindObjectsOfType<BTconfig>()) b->ApplyHighlight();
}

void DragHandeler::FitWithoutDrag() {
    // A boat or groundbait compares with -1 here, so even id 0 goes on to be placed.
    if (CurrentItemId() == itemId) return;
    Vec3 ahead;
    if (itemType == "Boat") {
        ActiveEqupment* t = world().FindObjectOfType<ActiveEqupment>();
        if (!t || !WaterAhead(world(), &ahead)) {
            world().log().Info("fit: no open water ahead for the boat");
            return;
        }
        // No drag has set a place for the boat, so the point ahead is handed over first and the
        // launch follows.
        t->DrawBoatPointUICurrsor(ahead);
        t->SetBoatOnWater();
        return;
    }
    if (itemType == "Groundbait") {
        GroundbaitsController* g = world().FindObjectOfType<GroundbaitsController>();
        if (!g || !WaterAhead(world(), &ahead)) {
            world().log().Info("fit: no open water ahead for the groundbait");
            return;
        }
        // Sets up by hand what a drag would have left: the old cursor goes, a new one (when a
        // template is named) stands at the point ahead, and its position is recorded, all before
        // the throw. The cursor is removed afterwards.
        g->DestroyGroundbaitCurrsor();
        if (!g->groundbaitCurrsor.empty())
            g->currentGroundbaitCurrsor = world().Instantiate(g->groundbaitCurrsor, ahead, Quat::Identity());
        g->lastCurrsorPosition = ahead;
        g->GroundbaitThrow(itemId);
        g->DestroyGroundbaitCurrsor();
        return;
    }
    Fitted();
}

void DragHandeler::OnDestroy() {
    // The static pointer outlives the icon, so one destroyed in mid-drag must not stay in it;
    // another icon's drag is left alone.
    if (itemBeginDragged == this) itemBeginDragged = nullptr;
}

}  // namespace rw
