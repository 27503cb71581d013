#pragma once
// A ring indicator over a button: a radial fill that shows `value` and
// blends its colour from `start` (empty) to `end` (full).

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Image;

class BindCircleForImage : public Component {
public:
    Image* CircleImage = nullptr;   // the ring picture; this object's Image when null
    Color start = Color::Red();     // colour at value 0 (authored)
    Color end = Color::Green();     // colour at value 1 (authored)
    Color current{};                // blended colour of the last frame
    float value = 0.0f;             // 0..1

    void Start() override;
    void Update() override;
};

}  // namespace rw
