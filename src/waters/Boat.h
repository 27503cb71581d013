#pragma once
// A rowing boat, or a boat with an outboard motor. Placed on the water
// from the equipment screen, it takes the angler aboard; the movement
// joystick then rows or drives it (forward and back on the stick's
// vertical axis, turns on the horizontal one), and when the stick is let
// go the angler stands up at the fishing place and can cast. The boat is
// moved by code, never by forces: along its own forward axis by its
// speed, turned about its own vertical axis; running into the shore puts
// it back to its last free place and stops it, and where the shore is the
// terrain the panel to leave the boat appears.

#include "platform/Component.h"
#include "platform/Math.h"
#include "waters/BoatParts.h"

namespace rw {

class Animator;
class AudioSource;

enum class Boat_type { Wiosla = 0, Silnik = 1 };

class Boat : public Component {
public:
    Boat_type boatType = Boat_type::Wiosla;   // oars or outboard (model)
    Transform* sitPoint = nullptr;            // the rowing seat (model)
    Transform* sitPointMotor = nullptr;       // the seat at the motor (model)
    Transform* standPoint = nullptr;          // where the angler stands to fish (model)
    GameObject* Motor = nullptr;              // the outboard, shown only for Silnik (model)
    Vec3 lastPosition{};                      // last place known clear of the shore
    Vec3 lastRotation{};                      // its local rotation angles, deg
    bool isCollide = false;                   // touched the shore in the last physics step
    bool isSwim = false;                      // the player rows or drives
    float max_speed = 1.0f;                   // m/s at full stick (model)
    float max_turn_speed = 1.0f;              // deg/s at full stick (model)
    float current_speed = 0.0f;               // m/s along the boat's forward axis, signed
    FishingScript* fishingScript = nullptr;   // found at start
    ActiveEqupment* activeEquipment = nullptr;
    PlayerEquipment* playerEquipment = nullptr;
    bool isSwimPositionReady = false;         // the angler sits on the seat

    // Called off by a new shore contact; run 2 s after the contact ends.
    void HideExitPanel();

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;

private:
    void StartSwim();
    void StopSwim();
    void Sound(float dt);
    Transform* Seat() const { return boatType == Boat_type::Silnik ? sitPointMotor : sitPoint; }
    boat::Crew Crew() const { return {fishingScript, activeEquipment, playerEquipment}; }

    Animator* animator_ = nullptr;
    AudioSource* audio_ = nullptr;
    bool touching_ = false;  // in contact with the shore (between enter and exit)
};

}  // namespace rw
