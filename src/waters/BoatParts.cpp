/*
 * Holds what a boat needs besides its own motion: boarding the angler, switching between rowing
 * and fishing, moving the angler to a point, and handling the shore. Board gathers the crew once,
 * and the other functions take it and skip members that are null. BoatBase forwards the physics
 * callbacks: entering contact plays the knock and sets touching_, staying raises isCollide and may
 * open the exit panel, leaving starts the countdown that closes it.
 */
#include "waters/BoatParts.h"

#include "core/GameManager.h"
#include "fishing/FishingScript.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/PhysicsTypes.h"
#include "platform/World.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"

namespace rw::boat {

namespace {
// The tag is spelled "Terain" and must match the scene exactly. Whatever carries it stops the
// boat, but the exit panel also needs the object name "Terrain", so a tagged object with another
// name blocks without offering a way off.
bool IsShore(const Collision& c) { return c.gameObject && c.gameObject->CompareTag("Terain"); }
bool OffersExit(const Collision& c) { return IsShore(c) && c.gameObject->name == "Terrain"; }
}  // namespace

std::shared_ptr<AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>();
    c->Bool("isRowing").Bool("isRowingBack").Bool("MotorSwim");
    c->State("Idle", 1.0f, true).State("Rowing", 1.2f, true).State("RowingBack", 1.2f, true).State("MotorSwim", 0.25f, true);
    c->defaultState = "Idle";
    // The names must match those Boat passes to SetBool. Rowing and RowingBack can each be entered
    // from any state, so Boat clears one flag before setting the other; with both set, the two
    // transitions would compete.
    c->AnyState("Rowing").When(If("isRowing"));
    c->AnyState("RowingBack").When(If("isRowingBack"));
    c->AnyState("MotorSwim").When(If("MotorSwim"));
    c->Transition("Rowing", "Idle").When(IfNot("isRowing"));
    c->Transition("RowingBack", "Idle").When(IfNot("isRowingBack"));
    c->Transition("MotorSwim", "Idle").When(IfNot("MotorSwim"));
    return c;
}

Crew Board(World& w, Transform& boat, Transform* standPoint) {
    Crew crew;
    crew.fishingScript = w.FindObjectOfType<FishingScript>();
    crew.activeEquipment = w.FindObjectOfType<ActiveEqupment>();
    crew.playerEquipment = w.FindObjectOfType<PlayerEquipment>();
    // The height is corrected before the angler is put on standPoint, which is part of the boat
    // and moves with it. Without an object tagged "Water" the boat keeps the height it was placed
    // at.
    Vec3 p = boat.position();
    if (const GameObject* water = w.FindWithTag("Water")) p.y = water->transform().position().y;
    boat.SetPosition(p);
    if (FishingScript* a = crew.fishingScript) {
        if (CharacterController* cc = a->gameObject().GetComponent<CharacterController>()) {
            // A still move first: the angler's last walking speed would
            // otherwise keep counting as walking aboard.
            cc->Move(Vec3{});
            // Left off after boarding, because the boat code moves the angler by writing its
            // transform directly.
            cc->SetEnabled(false);
        }
        // Pushed back from the water on the bank, the angler would now be
        // pulled off the boat.
        a->isPlayerCollide = false;
        if (standPoint) PutOn(a->transform(), *standPoint, true);
    }
    return crew;
}

void SidePanels(PlayerEquipment* equipment, bool view) {
    if (equipment) equipment->SetSidePanels(view);
}

// Called with true when rowing starts and false when it stops, so both directions must stay
// mirrored. The sonar is the exception: it is put away for rowing but not taken out again
// afterwards.
void TakeOars(const Crew& crew, bool rowing) {
    if (FishingScript* a = crew.fishingScript) {
        a->isBlockRotation = rowing;
        a->HideShowRightHand(!rowing);
    }
    if (crew.activeEquipment) {
        crew.activeEquipment->HideShowRod(!rowing);
        if (rowing) crew.activeEquipment->HideSonarIfOut();
    }
    SidePanels(crew.playerEquipment, !rowing);
}

// At speed 5 and a frame of 0.02 s the angler moves 0.1 m and turns a tenth of the remaining
// angle. MoveTowards ends exactly on the target, so the equality test does come true. The rotation
// only draws nearer and is not part of the result; PutOn makes it exact.
bool WalkTo(Transform& angler, const Transform& point, float speed, float blend, float dt) {
    angler.SetPosition(Vec3::MoveTowards(angler.position(), point.position(), speed * dt));
    angler.SetRotation(Quat::Slerp(angler.rotation(), point.rotation(), blend * dt));
    return angler.position() == point.position();
}

void PutOn(Transform& angler, const Transform& point, bool withRotation) {
    angler.SetPosition(point.position());
    if (withRotation) angler.SetRotation(point.rotation());
}

// True means shore contact, whether or not a knock was played; BoatBase sets touching_ from it. A
// missing sound source is silent, a missing game manager is logged.
bool ShoreEnter(World& w, const Collision& c, AudioSource* source) {
    if (!IsShore(c)) return false;
    const GameManager* gm = GameManager::Instance();
    if (source && gm) {
        if (AudioClipPtr knock = gm->GameSoundClip(1)) source->PlayOneShot(knock);
    } else if (!gm) {
        w.log().Warning("boat: no game manager, so no knock sound");
    }
    return true;
}

bool ShoreStay(const Collision& c, const Crew& crew, bool* isCollide) {
    if (!IsShore(c)) return false;
    *isCollide = true;
    GameObject* panel = crew.activeEquipment ? crew.activeEquipment->ExitFromBoatPanel : nullptr;
    // isCollide is already raised by now, so the boat is stopped even when no panel can open. With
    // the panel open the landing point is left alone: it is taken once per opening, and of several
    // matching contacts the last one wins.
    if (!OffersExit(c) || !panel || panel->activeSelf()) return true;
    panel->SetActive(true);
    if (crew.fishingScript)
        for (const ContactPoint& p : c.contacts)
            if (p.otherCollider && &p.otherCollider->gameObject() == c.gameObject)
                crew.fishingScript->colideBoatPointTerrain = p.point;
    return true;
}

bool ShoreExit(const Collision& c, const Crew& crew, Component& owner) {
    if (!IsShore(c)) return false;
    GameObject* panel = crew.activeEquipment ? crew.activeEquipment->ExitFromBoatPanel : nullptr;
    if (panel && panel->activeSelf()) {
        // Dropping the earlier countdown first leaves a single one running, so the panel stays its
        // full time after the latest contact. The crew is captured by value because the reference
        // would not outlive this call.
        owner.CancelScheduled(kHideExitPanel);
        owner.Schedule(kExitPanelSeconds, [crew] { HideExitPanel(crew); }, kHideExitPanel);
    }
    return true;
}

// Called on renewed shore contact, so that a countdown from the previous contact does not close
// the panel while the boat touches again.
void KeepExitPanel(Component& owner) { owner.CancelScheduled(kHideExitPanel); }

void HideExitPanel(const Crew& crew) {
    if (crew.activeEquipment && crew.activeEquipment->ExitFromBoatPanel)
        crew.activeEquipment->ExitFromBoatPanel->SetActive(false);
}

}  // namespace rw::boat

namespace rw {

void BoatBase::HideExitPanel() { boat::HideExitPanel(Crew()); }

void BoatBase::OnCollisionEnter(const Collision& c) {
    if (!boat::ShoreEnter(world(), c, audio_)) return;
    touching_ = true;
    boat::KeepExitPanel(*this);
}

void BoatBase::OnCollisionStay(const Collision& c) { boat::ShoreStay(c, Crew(), &isCollide); }

void BoatBase::OnCollisionExit(const Collision& c) {
    // Clearing touching_ lets Boat::Update record free places and turn the boat again; contacts
    // with anything but shore leave it unchanged.
    if (boat::ShoreExit(c, Crew(), *this)) touching_ = false;
}

}  // namespace rw
