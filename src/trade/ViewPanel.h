#pragma once
// How a panel shows its animator's "View" flag: shown, it rests where it
// was authored; hidden, it slides `hiddenOffset` away and fades out, and
// stops taking touches. Screens only ever set the flag.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Animator;
class CanvasGroup;
class RectTransform;

class ViewPanel : public Component {
public:
    std::string parameter = "View";   // the animator's bool
    Vec2 hiddenOffset{0, -160};       // canvas units the hidden panel moves by
    float seconds = 0.25f;            // s of real time for a full slide

    // Where the panel is on its way: 0 hidden .. 1 shown.
    float shown() const { return t_; }
    // Jumps to the flag's state (a panel built hidden starts out of sight).
    void Snap();

    void OnCreate() override;
    void Update() override;

private:
    void Apply();
    Animator* anim_ = nullptr;
    CanvasGroup* group_ = nullptr;
    RectTransform* rect_ = nullptr;
    Vec2 home_{};
    float t_ = 0.0f;
};

}  // namespace rw
