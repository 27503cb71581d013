#pragma once
// A motor boat steered at a wheel with a throttle lever; one variant is a
// yacht with a speed display in knots. Driven by the movement joystick
// like the other boats: the stick's vertical axis opens the throttle
// (forward or astern), the horizontal one turns the wheel; the driver's
// hands show on the wheel and the lever while driving. Moved by code along
// its forward axis, put back from the shore like the other boats.
// Its crew, the shore contact and isCollide are BoatBase's (BoatParts.h).

#include "platform/Component.h"
#include "platform/Math.h"
#include "waters/BoatParts.h"

namespace rw {

class Animator;
class AudioSource;
class TextMesh;

class Boat_type_two : public BoatBase {
public:
    Transform* sitPoint = nullptr;             // the driver's seat (model)
    Transform* standPoint = nullptr;           // where the angler stands to fish (model)
    GameObject* Kierownica = nullptr;          // the steering wheel (model)
    GameObject* RaczkaGazu = nullptr;          // the throttle lever (model)
    GameObject* Kierownica_hand = nullptr;     // hands on the wheel and the lever while driving (model)
    GameObject* Kierownica_hand_left = nullptr;
    GameObject* RaczkaGazu_hand = nullptr;
    Vec3 lastPosition{};                       // last place known clear of the shore
    Vec3 lastRotation{};                       // its local rotation angles, deg
    bool isSwim = false;                       // the player drives
    float max_speed = 1.0f;                    // m/s at full throttle (model)
    float max_turn_speed = 1.0f;               // deg/s at full wheel (model)
    float current_speed = 0.0f;                // m/s along the boat's forward axis, signed
    bool isSwimPositionReady = false;          // the angler sits at the wheel
    bool yacht = false;                        // the yacht variant (model)
    TextMesh* yachtVelocityText = nullptr;     // the yacht's speed display (model)
    float speedYacht = 0.0f;                   // knots shown

    void Start() override;
    void Update() override;

private:
    void PoseControls(float v, float h, float dt);
    void Hands(bool shown);
    void Sound(float dt);

    Animator* animator_ = nullptr;
};

}  // namespace rw
