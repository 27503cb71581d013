#pragma once
// Turns the angler's activity into the hands animation and ends a throw
// animation by putting the angler into fishing.

#include "platform/Component.h"

namespace rw {

class Animator;
class FishingScript;

class RaciczkiScript : public Component {
public:
    Animator* Animator_ = nullptr;    // bools "isThrow", "isSmallThrowLeft", "isSmallThrowRight",
                                      // "isLookOnFish", "isIdle", "isWalking", "isBlockFish"
    FishingScript* fishingScript = nullptr;

    void SetToFishing();

    void Start() override;
    void Update() override;
};

}  // namespace rw
