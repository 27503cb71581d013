#pragma once
// The label that flies after a change of balance: "+N" flies from the
// middle of the screen into the counter, "-N" from the counter out. It
// fades in, flies at 1000 units a second while it shrinks, fades out where
// it lands and is gone a second later.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Text;

class FlyCoin : public Component {
public:
    Text* textValue = nullptr;   // (authored)
    std::string value;           // "+" or "-" and the amount
    Vec2 dstPoint{};             // screen point it flies to
    float time_fade = 0.5f;      // s of real time for each fade
    bool bMove = false;          // flying
    bool subtractCoin = false;   // a spending label

    // Starts the flight (1 s after start for a gain, at once for a spend).
    void MoveDelay();
    // Destroys the label (1 s after it lands).
    void DestroyDelay();
    // Sets every picture and text of the label to this alpha at once.
    void SetAlpha(float val);
    void FadeIn();
    void FadeOut();

    void Start() override;
    void Update() override;
};

}  // namespace rw
