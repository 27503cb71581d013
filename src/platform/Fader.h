#pragma once
// Fades every picture and text below it, each time it is shown: Up from
// transparent to opaque, Down from opaque to transparent, over `fadeTime`
// seconds of real time (it goes on while the game is paused).

#include "platform/Component.h"

namespace rw {

enum class FadeType { Up = 0, Down = 1 };

class Fader : public Component {
public:
    float fadeTime = 1.0f;  // s
    FadeType fadeType = FadeType::Up;

    // Starts the fade now (OnShow does).
    void Play();
    void OnShow() override { Play(); }
};

}  // namespace rw
