/*
 * Moves one stage slot by a frame: a turn, then a slide if one is under way. State lives with the
 * caller, through the reference parameters.
 */
#include "trade/StageSlot.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace rw {

void SlideStageSlot(World& world, GameObject* slot, bool current, bool leftToward, bool& moving, bool& finished,
                    GameObject*& model, float dt, const StageMotion& motion) {
    if (!slot) return;
    Transform& t = slot->transform();
    t.localRotation = Quat::Euler(0, motion.turnSpeed * dt, 0) * t.localRotation;
    if (!moving) return;
    Vec3 p = t.localPosition;
    const float target = current ? 0.0f : (leftToward ? motion.offStage : -motion.offStage);
    const float step = motion.slideSpeed * dt;
    // The last step lands exactly on target, which the exact comparison below relies on. At 4.5
    // units/s and 0.02 s a step is 0.09, so 2.5 units take 28 frames.
    p.x = std::fabs(target - p.x) <= step ? target : p.x + (target > p.x ? step : -step);
    t.localPosition = p;
    if (p.x != target) return;
    moving = false;
    if (leftToward) finished = true;
    if (!current && model && world.IsAlive(model)) {
        world.Destroy(*model);
        model = nullptr;
    }
}

}  // namespace rw
