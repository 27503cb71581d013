#pragma once
// A fade over everything drawn below this object, each time it starts or
// is shown: Up from transparent to opaque, Down from opaque to clear, over
// `time_fade` seconds of real time (it runs on while the game is paused).

#include "platform/Component.h"

namespace rw {

enum class fade_type { Up = 0, Down = 1 };

class Fading : public Component {
public:
    float time_fade = 1.0f;            // s
    fade_type fade_Type = fade_type::Up;

    void OnShow() override;
};

}  // namespace rw
