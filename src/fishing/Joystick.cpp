/*
 * Turns a finger's drag into a deflection vector and measures how fast that deflection changes.
 * Setup records the knob's place as its rest position, and drags are measured from there, so setup
 * must come before the first drag. A drag moves the knob and virtualAxes together, a release
 * zeroes both, and the fixed step compares virtualAxes with its value one step earlier.
 */
#include "fishing/Joystick.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/RectTransform.h"

namespace rw {

// Interface objects live in screen pixels, so the knob's world position is
// its place on screen.
Vec2 Joystick::KnobPosition() const {
    Vec3 p = transform().position();
    return {p.x, p.y};
}

void Joystick::SetKnobPosition(Vec2 p) {
    Vec3 cur = transform().position();
    transform().SetPosition({p.x, p.y, cur.z});
}

void Joystick::Start() { SetupJoystick(); }

void Joystick::SetupJoystick() {
    velocity = Vec2{};
    startPosition = KnobPosition();
}

void Joystick::SetObjectPosition(std::string_view position_on_screen) {
    if (position_on_screen == "Left" || position_on_screen == "Right") {
        RectTransform& rt = EnsureRectTransform(gameObject());
        const bool left = position_on_screen == "Left";
        const Vec2 corner = left ? Vec2{0.0f, 0.0f} : Vec2{1.0f, 0.0f};
        const float y = rt.anchoredPosition().y;
        rt.SetAnchors(corner, corner);
        rt.SetAnchoredPosition({left ? 150.0f : -150.0f, y});
    }
    // Anchoring may have moved the knob, so its rest position is read again; with a dragged knob
    // that place would become the new rest.
    SetupJoystick();
}

void Joystick::OnPointerDown(Vec2) { isPointer = true; }

void Joystick::OnPointerUp(Vec2) {
    virtualAxes = Vec2{};
    SetKnobPosition(startPosition);
    isPointer = false;
}

// In circle mode with a zone of 100, a drag of (300, 400) is shortened to (60, 80), giving axes
// (0.6, 0.8); in square mode each axis is clamped alone, giving (1, 1).
void Joystick::OnDrag(Vec2 position) {
    const float zone = static_cast<float>(joystickZone > 0 ? joystickZone : 1);
    Vec2 offset = position - startPosition;
    if (JoystickZoneType == JoystickType::circle) {
        if (offset.Magnitude() > zone) offset = offset.Normalized() * zone;
        SetKnobPosition(startPosition + offset);
        virtualAxes = offset / zone;
    } else {
        offset.x = mathf::Clamp(std::trunc(offset.x), -zone, zone);
        offset.y = mathf::Clamp(std::trunc(offset.y), -zone, zone);
        SetKnobPosition(startPosition + offset);
        virtualAxes = (KnobPosition() - startPosition) / zone;
    }
    endPosition = KnobPosition();
}

// The differences are absolute, so velocity tells how quickly the stick moves but not which way.
void Joystick::FixedUpdate() {
    const float dx = mathf::Clamp(std::fabs(virtualAxes.x - previousPosition.x), 0.0f, 3.0f);
    const float dy = mathf::Clamp(std::fabs(virtualAxes.y - previousPosition.y), 0.0f, 3.0f);
    xDegreesPerSecond = dx;
    yDegreesPerSecond = dy;
    velocity = Vec2{dx, dy};
    if (velocity.Magnitude() > 3.0f) velocity = velocity.Normalized() * 3.0f;
    previousPosition = virtualAxes;
}

}  // namespace rw
