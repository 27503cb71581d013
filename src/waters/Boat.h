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
// Its crew, the shore contact and isCollide are BoatBase's (BoatParts.h).

#include "platform/Component.h"
#include "platform/Math.h"
#include "waters/BoatParts.h"

namespace rw {

class Animator;
class AudioSource;

enum class Boat_type { Wiosla = 0, Silnik = 1 };

class Boat : public BoatBase {
public:
    Boat_type boatType = Boat_type::Wiosla;   // oars or outboard (model)
    Transform* sitPoint = nullptr;            // the rowing seat (model)
    Transform* sitPointMotor = nullptr;       // the seat at the motor (model)
    Transform* standPoint = nullptr;          // where the angler stands to fish (model)
    GameObject* Motor = nullptr;              // the outboard, shown only for Silnik (model)
    Vec3 lastPosition{};                      // last place known clear of the shore
    Vec3 lastRotation{};                      // its local rotation angles, deg
    bool isSwim = false;                      // the player rows or drives
    float max_speed = 1.0f;                   // m/s at full stick (model)
    float max_turn_speed = 1.0f;              // deg/s at full stick (model)
    float current_speed = 0.0f;               // m/s along the boat's forward axis, signed
    bool isSwimPositionReady = false;         // the angler sits on the seat

    void Start() override;
    void Update() override;

private:
    void StartSwim();
    void StopSwim();
    void Sound(float dt);
    Transform* Seat() const { return boatType == Boat_type::Silnik ? sitPointMotor : sitPoint; }

    Animator* animator_ = nullptr;
};

}  // namespace rw
