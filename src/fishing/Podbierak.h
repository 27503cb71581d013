#pragma once
// The landing net: carried into the water by its animation, taken out by
// trigger, and hidden 3 s after it left the water.

#include "platform/Component.h"

namespace rw {

class Animator;

class Podbierak : public Component {
public:
    bool isPodbierakInUse = false;    // the net is in the water
    GameObject* fishPoint = nullptr;  // where a netted fish lies (authored)
    bool fish_geting_trigger = false; // nothing reads it

    void UsePodbierak();
    void RemovePodbierak();
    void GettingFish();

    void Update() override;

private:
    Animator* Anim() const;
    void HidePodbierak();
};

}  // namespace rw
