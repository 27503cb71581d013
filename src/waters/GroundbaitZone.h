#pragma once
// Where a groundbait ball landed: a patch that draws its fish (see the
// fishery's draw) for its lifetime. Groundbait of the same fish thrown
// into a live patch lengthens that patch instead of making a second one.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class GroundbaitZone : public Component {
public:
    float Radius = 3.0f;               // m (template value)
    int idFish = -1;                   // fish it attracts; -1 none
    float weightFactor = 1.1f;         // multiplies the base weight of that fish drawn inside
    float groundbaitTimeLife = 60.0f;  // s left

    // Inside the zone and still alive.
    bool Contains(Vec3 point) const;

    // Fields are set by the thrower after the zone is created, so merging
    // waits for the start.
    void Start() override;
    void Update() override;
};

}  // namespace rw
