#pragma once
// The reel crank on the fishing screen. The player turns it with a finger;
// how fast it turns (`velocity`) shortens the line, spins the reel, lifts
// the lure and pitches the reel sound. It works on its own: without the
// angler and the reel it only turns and reports its speed.

#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Image;
class RectTransform;
class CanvasGroup;
class EventTrigger;
class PointerEventData;
class Real;
class FishingScript;

class SteeringWheel : public Component {
public:
    Image* steeringWheel = nullptr;      // the wheel picture (authored); this object's Image when null
    float maxAngle = 500.0f;             // deg that count as full input
    float wheelFreeSpeed = 10.0f;        // deg per frame a released wheel turns back toward 0
    float centerDeadZoneRadius = 5.0f;   // px: touches this near the centre do not turn it
    float defaultAlpha = 0.5f;           // opacity while not held
    float activeAlpha = 1.0f;            // opacity while held
    bool Interactable = true;            // a held wheel follows the finger
    RectTransform* wheelRect = nullptr;  // taken from the picture
    CanvasGroup* canvasGroup = nullptr;  // taken from the picture (added when it has none)
    float wheelAngle = 0.0f;             // deg turned, clockwise positive
    float wheelTempAngle = 0.0f;         // deg, finger angle from up at the last frame
    float wheelNewAngle = 0.0f;          // deg, finger angle from up now
    bool isHold = false;                 // a finger holds the wheel
    Vec2 wheelCenter{};                  // screen px of the picture's centre
    Vec2 touchPos{};                     // screen px of the finger
    EventTrigger* eventTrigger = nullptr;  // receives the picture's pointer events
    float velocity = 0.0f;               // turning speed handed to the reel (3 deg a frame -> 0.02)
    Real* reel = nullptr;                // found at start and whenever missing
    FishingScript* fishingScript = nullptr;  // found at start and whenever missing
    Vec3 previousEuler{};                // picture rotation at the last frame, deg
    float yDegreesPerSecond = 0.0f;      // deg the picture turned in the last frame

    // "Left": anchored in the lower left corner 150 px in; "Right": lower
    // right, 150 px in. Any other word leaves the anchors.
    void SetObjectPosition(std::string_view position_on_screen);
    // wheelAngle / maxAngle to two decimals (halves to even).
    float GetInput() const;
    // wheelAngle rounded down.
    int GetAngle() const;
    bool isPressed() const { return isHold; }

    // Pointer handlers registered on the picture.
    void PressDown(PointerEventData& e);
    void Dragging(PointerEventData& e);
    void Released(PointerEventData& e);

    void Start() override;
    void Update() override;
    // A wheel put away stops: the crank of the last fight must not reel in
    // the next cast when the wheel shows again.
    void OnHide() override;

private:
    void SetupCenter();
    void SetAlpha(float a);
    void FindPartners();
    void ShowLeftHand(bool on);
    float FingerAngle() const;
};

}  // namespace rw
