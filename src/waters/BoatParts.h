#pragma once
// What both boat controllers share: boarding, the side panels, moving
// the angler between the seat and the fishing place, the shore (knock,
// landing point, exit panel), the sound, and the animator they drive.

#include <memory>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class World;
class Transform;
class GameObject;
class FishingScript;
class ActiveEqupment;
class PlayerEquipment;
class AudioSource;
struct Collision;
struct AnimatorController;

namespace boat {

// The state both controllers keep about the shore and their helpers.
struct Crew {
    FishingScript* fishingScript = nullptr;
    ActiveEqupment* activeEquipment = nullptr;
    PlayerEquipment* playerEquipment = nullptr;
};

// The boat's animator: bools "isRowing", "isRowingBack", "MotorSwim" and
// the looping states "Idle", "Rowing", "RowingBack", "MotorSwim".
std::shared_ptr<AnimatorController> Controller();

// Boards: the boat sits on the water (the hull's waterline at the surface
// of the object tagged "Water"), the angler stands at `standPoint` facing
// where it faces, off the character controller. Returns the crew found.
Crew Board(World& world, Transform& boat, Transform* standPoint);

// Shows or hides both side panels of the equipment screen.
void SidePanels(PlayerEquipment* equipment, bool view);
// The rod, the right hand and the panels while the player rows or drives (hide) or stops (show).
void TakeOars(const Crew& crew, bool rowing);

// Moves the angler toward a point at `speed` m/s and turns it toward the
// point's rotation by `blend` × dt; true once it stands exactly there.
bool WalkTo(Transform& angler, const Transform& point, float speed, float blend, float dt);
// Puts the angler exactly on a point.
void PutOn(Transform& angler, const Transform& point, bool withRotation);

// The shore, from the physics reports. Returns true when the other side is shore.
bool ShoreEnter(World& world, const Collision& c, AudioSource* source);
bool ShoreStay(const Collision& c, const Crew& crew, bool* isCollide);
// Schedules the exit panel's hide on `owner`; a new contact calls it off.
bool ShoreExit(const Collision& c, const Crew& crew, Component& owner);
// A contact going on calls off the pending hide of the exit panel.
void KeepExitPanel(Component& owner);
void HideExitPanel(const Crew& crew);
inline constexpr const char* kHideExitPanel = "HideExitPanel";
inline constexpr float kExitPanelSeconds = 2.0f;

}  // namespace boat

// What both boat controllers are besides their driving: the crew they
// find at start and the contact with the shore, from the physics reports.
class BoatBase : public Component {
public:
    bool isCollide = false;                   // touched the shore in the last physics step
    FishingScript* fishingScript = nullptr;   // found at start
    ActiveEqupment* activeEquipment = nullptr;
    PlayerEquipment* playerEquipment = nullptr;

    // Called off by a new shore contact; run 2 s after the contact ends.
    void HideExitPanel();

    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;

protected:
    boat::Crew Crew() const { return {fishingScript, activeEquipment, playerEquipment}; }

    AudioSource* audio_ = nullptr;  // the engine's or the oars' sound; a knock on the shore plays too
    bool touching_ = false;         // in contact with the shore (between enter and exit)
};

}  // namespace rw
