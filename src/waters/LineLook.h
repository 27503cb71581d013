#pragma once
// How the drawn line hangs: pulled straight while a fish pulls it or a snag
// holds it, the harder the strain the straighter; hanging in its slack
// otherwise. Sits on the line's rope and sets its drawing pull.

#include "platform/Component.h"

namespace rw {

class FishingScript;
class LineTensonBar;
class Rope;

class LineLook : public Component {
public:
    Rope* rope = nullptr;                  // on this object when null
    FishingScript* fishing = nullptr;      // found at start and whenever missing
    LineTensonBar* bar = nullptr;          // the strain shown to the player
    float hookedPull = 0.75f;              // how straight a hooked fish holds the line at no strain
    float ease = 4.0f;                     // 1/s: how fast the look follows

    void Start() override;
    void LateUpdate() override;
};

}  // namespace rw
