/*
 * Turns mouse wheel and key input into finger-like holds on the reel wheel and the stick. Frame
 * finds the two widgets again after a scene load, refreshes their screen positions when due, and
 * adds wheel notches and the "r" key to a store of degrees still to turn. Crank then spends that
 * store at a limited rate, and Stick presses, drags or releases the joystick. The flags cranking_
 * and steering_ record which holds were taken here, so that a hold by the mouse is neither
 * overridden nor released.
 */
#include "reedwater/DesktopControls.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "fishing/Joystick.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/UISystem.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"
#include "waters/SteeringWheel.h"

namespace rw::desktop {

void DesktopControls::Frame(World& world, Input& input, UISystem* ui) {
    // Widgets go with their scene: look again after every load.
    if (world.scenes().loadCount() != sceneLoads_) {
        sceneLoads_ = world.scenes().loadCount();
        wheelObject_ = stickObject_ = nullptr;
        // The widgets of the old scene are gone, so the holds are simply forgotten, with no
        // release sent to them.
        cranking_ = steering_ = false;
        pending_ = 0.0f;
    }
    if (!wheelObject_ || !world.IsAlive(wheelObject_)) {
        auto* w = world.FindObjectOfType<SteeringWheel>(true);
        wheelObject_ = w ? &w->gameObject() : nullptr;
        cranking_ = false;
    }
    if (!stickObject_ || !world.IsAlive(stickObject_)) {
        auto* j = world.FindObjectOfType<Joystick>(true);
        stickObject_ = j ? &j->gameObject() : nullptr;
        steering_ = false;
        // Read while the joystick is new, before Relayout scales its zone; reading it later would
        // apply the scale twice.
        authoredZone_ = j ? j->joystickZone : 0;
        if (j) relayoutIn_ = 2;
    }

    if (input.screenSize() != screen_) {
        if (screen_ != Vec2{}) relayoutIn_ = 2;
        screen_ = input.screenSize();
    }
    // A count of 2 drops to 1 in this call and to 0 in the next, so Relayout runs one frame after
    // the change.
    if (relayoutIn_ > 0 && --relayoutIn_ == 0) Relayout(world);

    // The cap keeps a long stall from becoming one big turn: 0.1 s at 600 deg/s is at most 60
    // degrees.
    const float dt = std::clamp(world.time().unscaledDeltaTime, 0.0f, 0.1f);
    const float towards = -input.scrollDelta().y;  // notches rolled towards the player
    if (towards > 0.0f && wheelObject_) {
        bool overList = false;
        if (ui)
            if (GameObject* top = ui->RaycastTop(input.pointerPosition())) overList = top->GetComponentInParent<ScrollRect>() != nullptr;
        if (!overList) pending_ += towards * kDegreesPerNotch;
    }
    // Tops the store up to this frame's share instead of adding to it, so holding the key does not
    // build up a backlog.
    if (input.GetKey("r")) pending_ = std::max(pending_, kCrankRate * dt);
    // A fast roll turns for a second at most, not for as long as it was rolled.
    pending_ = std::min(pending_, kCrankRate);
    Crank(world, dt);
    Stick(world, input);
}

void DesktopControls::Relayout(World& world) {
    if (stickObject_ && world.IsAlive(stickObject_))
        if (auto* j = stickObject_->GetComponent<Joystick>(); j && !j->isPointer) {
            const Canvas* canvas = stickObject_->GetComponentInParent<Canvas>();
            const float k = canvas ? canvas->scaleFactor() : 1.0f;
            // Scaled from the authored travel, not the current one, so repeated resizes do not
            // compound: 80 px at a factor of 1.5 gives 120 each time.
            j->joystickZone = std::max(1, static_cast<int>(std::lround(static_cast<float>(authoredZone_) * k)));
            j->SetupJoystick();
        }
    if (wheelObject_ && world.IsAlive(wheelObject_))
        if (auto* w = wheelObject_->GetComponent<SteeringWheel>(); w && w->wheelRect) w->wheelCenter = w->wheelRect->ScreenRect().Center();
}

void DesktopControls::Crank(World& world, float dt) {
    SteeringWheel* w = wheelObject_ && world.IsAlive(wheelObject_) ? wheelObject_->GetComponent<SteeringWheel>() : nullptr;
    const bool usable = w && w->Interactable && w->steeringWheel && w->steeringWheel->isActiveAndEnabled() && w->wheelRect;
    auto letGo = [&] {
        // Clears the hold only if it was taken here; otherwise it belongs to the mouse.
        if (cranking_ && w) w->isHold = false;
        cranking_ = false;
    };
    if (!usable || (w->isHold && !cranking_)) {  // gone, hidden, or the mouse has it
        // Dropped, so that old notches do not turn the wheel once it becomes usable again.
        pending_ = 0.0f;
        letGo();
        return;
    }
    // One notch of 60 degrees at 60 frames a second is spent as 10 degrees a frame over six
    // frames.
    const float turn = std::min(pending_, kCrankRate * dt);
    pending_ -= turn;
    idle_ = turn > 0.0f ? 0.0f : idle_ + dt;
    // With nothing left to turn, the wheel stays held for kHoldAfter, so slow notches count as one
    // grip.
    if (turn <= 0.0f && (!cranking_ || idle_ > kHoldAfter)) {
        letGo();
        return;
    }
    const Rect r = w->wheelRect->ScreenRect();
    // Keeps the finger at least 2 px outside the dead zone: a wheel 200 px high gives 70, but a
    // dead zone of 80 raises that to 82.
    const float radius = std::max(r.height * 0.35f, w->centerDeadZoneRadius + 2.0f);
    const Vec2 centre = r.Center();
    // Angles run clockwise from the top: 0 is straight above the centre and 90 is to its right.
    auto at = [&](float deg) {
        const float a = deg * kDeg2Rad;
        return centre + Vec2{std::sin(a) * radius, std::cos(a) * radius};
    };
    if (!cranking_) {
        // Take the handle at the top, as a finger would.
        cranking_ = true;
        fingerAngle_ = 0.0f;
        w->wheelCenter = centre;
        w->touchPos = at(0.0f);
        w->wheelTempAngle = 0.0f;
        w->isHold = true;
    }
    // The wheel reads the finger's angle in half turns; small steps keep
    // it from mistaking a pass over the top or bottom for a turn back.
    fingerAngle_ = std::fmod(fingerAngle_ + turn, 360.0f);
    w->wheelCenter = centre;
    w->touchPos = at(fingerAngle_);
}

void DesktopControls::Stick(World& world, Input& input) {
    Joystick* j = stickObject_ && world.IsAlive(stickObject_) ? stickObject_->GetComponent<Joystick>() : nullptr;
    const bool usable = j && j->gameObject().activeInHierarchy() && j->enabled();
    // Opposite keys cancel out, which counts as not pushed and lets go of the stick.
    const Vec2 axes{(input.GetKey("d") || input.GetKey("right") ? 1.0f : 0.0f) - (input.GetKey("a") || input.GetKey("left") ? 1.0f : 0.0f),
                    (input.GetKey("w") || input.GetKey("up") ? 1.0f : 0.0f) - (input.GetKey("s") || input.GetKey("down") ? 1.0f : 0.0f)};
    const bool pushed = axes != Vec2{};
    if (!usable || (j->isPointer && !steering_)) {  // hidden, or the mouse has it
        steering_ = false;
        return;
    }
    const float zone = static_cast<float>(std::max(j->joystickZone, 1));
    if (pushed) {
        // Normalised so that a diagonal reaches no further than a straight push: right and up
        // together give about 0.71 of the zone on each axis.
        const Vec2 to = j->startPosition + axes.Normalized() * zone;
        // The press comes once, before the first drag; later frames only drag.
        if (!steering_) j->OnPointerDown(j->startPosition);
        steering_ = true;
        j->OnDrag(to);
    } else if (steering_) {
        j->OnPointerUp(j->startPosition);
        steering_ = false;
    }
}

void InstallDesktopControls(DesktopHost& host) {
    // The hook owns the controls through the shared pointer, so their state lasts from frame to
    // frame.
    auto controls = std::make_shared<DesktopControls>();
    host.AddFrameHook([controls](DesktopRun& run) { controls->Frame(run.world, run.input, &run.ui); });
}

}  // namespace rw::desktop
