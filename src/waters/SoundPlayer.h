#pragma once
// Placeholder of the sound cues with the call the cast makes.

#include "platform/Component.h"

namespace rw {

class SoundPlayer : public Component {
public:
    void PlaySplashLurePoint(float /*pitch*/, int /*clip*/) {}
};

}  // namespace rw
