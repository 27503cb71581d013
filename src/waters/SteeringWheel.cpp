/*
 * Turns a finger's circling round a picture into an accumulated angle and a smoothed turning
 * speed. The pointer handlers only record the touch and the hold; Update does the turning, so
 * several drags in one frame count once, by the last position. Update first measures how far the
 * picture turned since the previous frame and only then applies the new angle, so velocity follows
 * the finger one frame behind. Finger angles are taken from wheelCenter, which must be measured
 * again when the picture moves.
 */
#include "waters/SteeringWheel.h"

#include <cmath>

#include "fishing/FishingScript.h"
#include "fishing/Real.h"
#include "platform/CanvasGroup.h"
#include "platform/EventTrigger.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

namespace rw {

namespace {
constexpr float kSideOffset = 150.0f;    // px in from the screen corner
constexpr float kVelocityRate = 0.5f;    // velocity change per second
constexpr float kDegreesToVelocity = 150.0f;
}  // namespace

void SteeringWheel::Start() {
    if (!steeringWheel) steeringWheel = gameObject().GetComponent<Image>();
    if (steeringWheel) {
        GameObject& pic = steeringWheel->gameObject();
        wheelRect = &EnsureRectTransform(pic);
        canvasGroup = pic.GetComponent<CanvasGroup>();
        if (!canvasGroup) canvasGroup = &pic.AddComponent<CanvasGroup>();
        eventTrigger = pic.GetComponent<EventTrigger>();
        if (!eventTrigger) eventTrigger = &pic.AddComponent<EventTrigger>();
        eventTrigger->AddListener(EventTriggerType::PointerDown, [this](PointerEventData& e) { PressDown(e); });
        eventTrigger->AddListener(EventTriggerType::Drag, [this](PointerEventData& e) { Dragging(e); });
        eventTrigger->AddListener(EventTriggerType::PointerUp, [this](PointerEventData& e) { Released(e); });
        eventTrigger->AddListener(EventTriggerType::EndDrag, [this](PointerEventData& e) { Released(e); });
        previousEuler = pic.transform().localEulerAngles();
    }
    SetupCenter();
    SetAlpha(defaultAlpha);
    FindPartners();
}

void SteeringWheel::SetupCenter() {
    if (wheelRect) wheelCenter = wheelRect->ScreenRect().Center();
}

void SteeringWheel::SetAlpha(float a) {
    if (canvasGroup) canvasGroup->alpha = a;
}

void SteeringWheel::FindPartners() {
    // Found afresh: a swapped reel is destroyed and its pointer cannot be asked.
    reel = world().FindObjectOfType<Real>();
    if (!fishingScript || fishingScript->destroyed()) fishingScript = world().FindObjectOfType<FishingScript>();
}

void SteeringWheel::ShowLeftHand(bool on) {
    if (reel && reel->leftHandObject && reel->leftHandObject->activeSelf() != on) reel->leftHandObject->SetActive(on);
}

// Unsigned, 0 to 180 degrees: a finger at 3 o'clock and one at 9 o'clock both give 90, so Update
// needs the side as well.
float SteeringWheel::FingerAngle() const { return Vec3::Angle(Vec3::Up(), {touchPos.x - wheelCenter.x, touchPos.y - wheelCenter.y, 0.0f}); }

void SteeringWheel::PressDown(PointerEventData& e) {
    e.Use();
    isHold = true;
    touchPos = e.position;
    // Starts from where the finger lands, so grabbing the wheel does not turn it.
    wheelTempAngle = FingerAngle();
}

void SteeringWheel::Dragging(PointerEventData& e) {
    e.Use();
    touchPos = e.position;
}

void SteeringWheel::Released(PointerEventData&) { isHold = false; }

void SteeringWheel::OnHide() {
    isHold = false;
    velocity = 0.0f;
}

void SteeringWheel::Update() {
    FindPartners();
    if (!steeringWheel || !steeringWheel->isActiveAndEnabled()) {
        isHold = false;
        ShowLeftHand(false);
    }
    const float dt = world().time().deltaTime;
    Transform* pic = steeringWheel ? &steeringWheel->gameObject().transform() : nullptr;

    // Degrees the picture turned since the last frame. The shortest
    // difference, so passing 0/360 is not read as a whole turn.
    const Vec3 euler = pic ? pic->localEulerAngles() : Vec3{};
    // Going from 358 to 2 degrees reads as 4. The value is per frame, not divided by dt.
    yDegreesPerSecond = std::fabs(mathf::DeltaAngle(previousEuler.z, euler.z));
    previousEuler = euler;

    bool updatePicture = true;
    if (isHold) {
        if (!(fishingScript && fishingScript->isCast)) ShowLeftHand(true);
        // Eases toward the target: a 3 degree step aims at 0.02, and velocity can change by at
        // most 0.01 in a 0.02 s frame.
        velocity = mathf::MoveTowards(velocity, yDegreesPerSecond / kDegreesToVelocity, kVelocityRate * dt);
    } else {
        if (velocity > 0.0f) velocity = mathf::MoveTowards(velocity, 0.0f, kVelocityRate * dt);
        ShowLeftHand(false);
        SetAlpha(defaultAlpha);
        if (!mathf::Approximately(wheelAngle, 0.0f)) {
            // The last step is a snap to 0, so the angle cannot swing past it: 25 goes to 15, 5,
            // then 0.
            if (wheelFreeSpeed > std::fabs(wheelAngle)) {
                wheelAngle = 0.0f;
                updatePicture = false;
            } else {
                wheelAngle += wheelAngle > 0.0f ? -wheelFreeSpeed : wheelFreeSpeed;
            }
        }
    }

    if (isHold && Interactable) {
        SetAlpha(activeAlpha);
        wheelNewAngle = FingerAngle();
        if (Vec2::Distance(touchPos, wheelCenter) > centerDeadZoneRadius) {
            // Turning clockwise, the angle from up grows on the right half and shrinks on the
            // left, hence the opposite signs: 30 to 40 on the right adds 10, and 150 to 140 on the
            // left adds 10 too.
            if (touchPos.x > wheelCenter.x) wheelAngle += wheelNewAngle - wheelTempAngle;
            else wheelAngle -= wheelNewAngle - wheelTempAngle;
        }
        // Updated inside the dead zone too, so a finger leaving it does not make the wheel jump.
        wheelTempAngle = wheelNewAngle;
    }

    if (pic && updatePicture) pic->SetLocalEulerAngles({0.0f, 0.0f, -wheelAngle});
}

void SteeringWheel::SetObjectPosition(std::string_view position_on_screen) {
    if (wheelRect || steeringWheel) {
        RectTransform& rt = wheelRect ? *wheelRect : EnsureRectTransform(steeringWheel->gameObject());
        const float y = rt.anchoredPosition().y;
        if (position_on_screen == "Left") {
            rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
            rt.SetAnchoredPosition({kSideOffset, y});
        } else if (position_on_screen == "Right") {
            rt.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
            rt.SetAnchoredPosition({-kSideOffset, y});
        }
    }
    SetupCenter();
    SetAlpha(defaultAlpha);
}

float SteeringWheel::GetInput() const {
    if (maxAngle == 0.0f) return 0.0f;
    // Not clamped: 750 degrees against a maxAngle of 500 gives 1.5, and a counter-clockwise turn
    // gives a negative value.
    return mathf::RoundHalfEven(wheelAngle / maxAngle * 100.0f) / 100.0f;
}

int SteeringWheel::GetAngle() const { return mathf::FloorToInt(wheelAngle); }

}  // namespace rw
