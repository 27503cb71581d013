#pragma once
// What the mouse wheel and the keyboard do on the fishing screen, where a
// phone player would use a finger:
//   wheel towards the player   cranks the reel wheel clockwise (reels in),
//                              60 deg a notch at up to 600 deg/s; the other
//                              way does nothing, as a reel's anti-reverse.
//                              Over a scroll view the wheel scrolls it instead.
//   "r" held                   cranks steadily at 600 deg/s
//   WASD / arrows              push the stick (W or up strikes a bite)
// They act as a finger on the widgets would (the reel wheel held and turned,
// the stick pressed and dragged), so the game sees nothing new, and give way
// while the mouse itself holds that widget.
//
// A phone's screen never changes size, so the stick and the wheel learn
// where they sit on screen once, at start; after a window resize (or F11)
// this tells them again, the frame after the layout followed. The stick's
// travel is authored for the 1280 x 720 layout and scales with it too.

#include "platform/Math.h"

namespace rw {
class World;
class Input;
class UISystem;
class GameObject;
}  // namespace rw

namespace rw::desktop {

class DesktopHost;

class DesktopControls {
public:
    static constexpr float kDegreesPerNotch = 60.0f;
    static constexpr float kCrankRate = 600.0f;  // deg/s the wheel turns at most
    static constexpr float kHoldAfter = 0.3f;    // s the wheel stays held between notches

    // Once a frame after the window's events, before World::Frame.
    void Frame(World& world, Input& input, UISystem* ui);

    float pendingDegrees() const { return pending_; }

private:
    void Crank(World& world, float dt);
    void Stick(World& world, Input& input);
    void Relayout(World& world);

    GameObject* wheelObject_ = nullptr;  // holds the SteeringWheel
    GameObject* stickObject_ = nullptr;  // holds the Joystick
    int sceneLoads_ = -1;
    float pending_ = 0.0f;      // deg still to turn
    float idle_ = 0.0f;         // s since the last turn
    bool cranking_ = false;     // we hold the wheel
    float fingerAngle_ = 0.0f;  // deg clockwise from up
    bool steering_ = false;     // we hold the stick
    Vec2 screen_{};             // px, the screen size last frame
    int relayoutIn_ = 0;        // frames until the widgets are told their new place
    int authoredZone_ = 0;      // px of stick travel at the layout's own size
};

// Adds the controls to a host as a frame hook.
void InstallDesktopControls(DesktopHost& host);

}  // namespace rw::desktop
