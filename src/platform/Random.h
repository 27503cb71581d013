#pragma once
// The game's random source. Seeded so a headless outing replays exactly;
// the generator is our own (xoshiro128**) so results do not depend on the
// standard library's distributions, which differ between vendors.

#include <cstdint>

#include "platform/Math.h"

namespace rw {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);

    // Uniform real draw with both bounds included; bounds may come in either order.
    float Range(float min, float max);
    // Uniform integer draw in [min, max): the upper bound is excluded.
    // Returns min when the range is empty.
    int Range(int min, int max);
    // Uniform in [0, 1], both included.
    float Value();
    // A point inside the unit circle.
    Vec2 InsideUnitCircle();

    uint32_t NextU32();

private:
    uint32_t s_[4]{};
};

}  // namespace rw
