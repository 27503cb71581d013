#pragma once
// A splash as droplets: its children are thrown up and out from the centre
// and fall back under gravity, shrinking as they go. The splash template
// removes the whole object after its life.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class SplashDroplets : public Component {
public:
    float speed = 2.2f;        // local units/s of the fastest droplet at the start
    float gravity = 9.81f;     // m/s², turned into local units by the splash's size
    float seconds = 0.9f;      // s the droplets fly

    void Start() override;
    void Update() override;

private:
    struct Drop {
        Transform* t;
        Vec3 velocity;
        float size;
    };
    std::vector<Drop> drops_;
    float age_ = 0.0f;
};

}  // namespace rw
