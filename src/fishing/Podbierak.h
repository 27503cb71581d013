#pragma once
// The landing net: carried into the water by its animation, taken out by
// trigger, and hidden 3 s after it left the water. The animation swings a
// child resting at the net object's origin (the net as drawn, with the fish
// point directly under it), so the object itself is placed by the game alone
// and keeps no lift or tilt from the last fish.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Animator;

class Podbierak : public Component {
public:
    bool isPodbierakInUse = false;    // the net is in the water
    GameObject* fishPoint = nullptr;  // where a netted fish lies (authored; a child of the swing or of the net)
    bool fish_geting_trigger = false; // nothing reads it

    void UsePodbierak();
    // Carries the net to a fish at `point` before it goes in: the net's
    // fish point comes to rest over it at `surfaceY` (the water's height
    // where the angler stands now, not where he stood when the scene was
    // built), so a fish the line brought within reach is the fish the net
    // takes.
    void ReachTo(Vec3 point, float surfaceY);
    void RemovePodbierak();
    void GettingFish();

    void Update() override;

private:
    Animator* Anim() const;
    void HidePodbierak();
};

}  // namespace rw
