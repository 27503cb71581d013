#pragma once
// The shop's and the market's stage: two slots, one in the middle and one
// waiting at the side, slide past each other when the player browses. Both
// screens move their slots the same way, so the motion lives here once.

namespace rw {

class GameObject;
class World;

struct StageMotion {
    float slideSpeed = 4.5f;  // units per second
    float turnSpeed = 40.0f;  // degrees per second: the shown model turns
    float offStage = 2.5f;    // x of a slot waiting at the side
};

// One frame of a slot: it always turns; while `moving` it slides towards the
// middle (`current`) or off to the side named by `leftToward`. On arrival
// `moving` clears, `finished` is set for a leftward browse, and a slot that
// left the stage destroys the model it carried (at frame end, by the world).
void SlideStageSlot(World& world, GameObject* slot, bool current, bool leftToward, bool& moving, bool& finished,
                    GameObject*& model, float dt, const StageMotion& motion = {});

}  // namespace rw
