/*
 * Moves a mark toward swimTo at a speed independent of frame rate, then on arrival lowers the
 * display's count, never below zero, and destroys the mark.
 */
#include "waters/SonarFish.h"

#include "platform/World.h"
#include "waters/SonarDisplay.h"

namespace rw {

void SonarFish::Update() {
    Transform& t = transform();
    t.localPosition = Vec3::MoveTowards(t.localPosition, swimTo, velocity * world().time().deltaTime);
    if (t.localPosition != swimTo) return;
    if (display && !display->destroyed() && display->amountFishOnDisplay > 0) --display->amountFishOnDisplay;
    world().Destroy(gameObject());
}

}  // namespace rw
