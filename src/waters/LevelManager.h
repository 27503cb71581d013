#pragma once
// Placeholder of the fishery controller with the whole-water fish table
// only; the waters work replaces it with zones, weather and storms.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/World.h"

namespace rw {

struct Fishes {
    int fishID = 0;
    Vec2 weight{};  // kg, y bounds the base weight
};

struct FishTake {
    int fishID = 0;
    float weight = 0.0f;  // kg
};

class LevelManager : public Component {
public:
    std::vector<Fishes> normalFish;
    FishTake fishTake;

    bool RandomFish() {
        if (normalFish.empty()) return false;
        Random& rnd = world().random();
        const Fishes& f = normalFish[rnd.Range(0, static_cast<int>(normalFish.size()))];
        fishTake.fishID = f.fishID;
        float w = rnd.Range(0.2f, f.weight.y);
        w -= rnd.Range(0.0f, w * 0.5f);
        fishTake.weight = w <= 0.0f ? 0.2f : w;
        return true;
    }
};

}  // namespace rw
