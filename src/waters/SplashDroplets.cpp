#include "waters/SplashDroplets.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace rw {

void SplashDroplets::Start() {
    // Its own draws, seeded by where it lands: a splash's look never moves
    // the game's own random sequence.
    const Vec3 at = transform().position();
    Random rnd(static_cast<uint64_t>(std::fabs(at.x * 7919.0f + at.z * 104729.0f + at.y * 31.0f)) + 1);
    for (Transform* c : transform().children()) {
        // Mostly up, spread all round, the outer ones lower and slower.
        const float a = rnd.Range(0.0f, 2.0f * kPi);
        const float out = rnd.Range(0.2f, 0.7f);
        const float up = rnd.Range(0.6f, 1.0f);
        drops_.push_back({c, Vec3{std::cos(a) * out, up, std::sin(a) * out} * speed, c->localScale.x});
        c->localPosition = {};
    }
}

void SplashDroplets::Update() {
    age_ += world().time().deltaTime;
    const float scale = std::max(1e-3f, transform().lossyScale().y);
    const float g = gravity / scale;
    const float t = std::min(age_, seconds);
    const float shrink = std::max(0.0f, 1.0f - age_ / seconds);
    for (const Drop& d : drops_) {
        Vec3 p = d.velocity * t;
        p.y -= 0.5f * g * t * t;
        d.t->localPosition = p;
        d.t->gameObject().SetActive(p.y > -0.05f && shrink > 0.0f);
        const float s = d.size * (0.4f + 0.6f * shrink);
        d.t->localScale = {s, s, s};
    }
}

}  // namespace rw
