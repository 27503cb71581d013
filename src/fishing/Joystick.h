#pragma once
// The on-screen movement stick. Its deflection drives walking and turning
// on the shore, the rod arm while fishing, and the upward strike stroke.

#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/PointerEvents.h"

namespace rw {

enum class JoystickType { square = 0, circle = 1 };

class Joystick : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    Vec2 virtualAxes{};          // deflection, each axis -1..1
    int joystickZone = 100;      // px, knob travel radius (authored)
    Vec2 startPosition{};        // screen px, knob at rest
    Vec2 endPosition{};          // screen px
    bool isPointer = false;      // a finger is down on the stick
    Vec2 velocity{};             // how fast the deflection changes, per step, length <= 3
    JoystickType JoystickZoneType = JoystickType::circle;  // authored
    Vec2 tempPosition{};         // unused by the game
    Vec2 previousPosition{};     // deflection at the last step
    float xDegreesPerSecond = 0.0f;  // |dx| of the deflection at the last step
    float yDegreesPerSecond = 0.0f;  // |dy| of the deflection at the last step

    void SetupJoystick();
    // "Left" or "Right": anchors the stick 150 px in from that lower corner.
    void SetObjectPosition(std::string_view position_on_screen);

    // Finger on the stick (screen px); the interface's pointer events land here.
    void OnPointerDown(Vec2 position);
    void OnDrag(Vec2 position);
    void OnPointerUp(Vec2 position);
    void OnPointerDown(PointerEventData& e) override { OnPointerDown(e.position); }
    void OnDrag(PointerEventData& e) override { OnDrag(e.position); }
    void OnPointerUp(PointerEventData& e) override { OnPointerUp(e.position); }

    void Start() override;
    void FixedUpdate() override;

private:
    Vec2 KnobPosition() const;
    void SetKnobPosition(Vec2 p);
};

}  // namespace rw
