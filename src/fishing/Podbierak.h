#pragma once
// The landing net: carried into the water by its animation, taken out by
// trigger, and hidden 3 s after it left the water.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Animator;

class Podbierak : public Component {
public:
    bool isPodbierakInUse = false;    // the net is in the water
    GameObject* fishPoint = nullptr;  // where a netted fish lies (authored)
    bool fish_geting_trigger = false; // nothing reads it

    void UsePodbierak();
    // Carries the net to a fish at `point` before it goes in: the net's
    // fish point comes to rest under it (same height as before), so a fish
    // the line brought within reach is the fish the net takes.
    void ReachTo(Vec3 point);
    void RemovePodbierak();
    void GettingFish();

    void Update() override;

private:
    Animator* Anim() const;
    void HidePodbierak();
};

}  // namespace rw
