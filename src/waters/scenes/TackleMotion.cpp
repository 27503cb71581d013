#include "waters/scenes/TackleMotion.h"

#include "platform/Animator.h"

namespace rw {

using P = AnimatedProperty;

std::shared_ptr<AnimatorController> FloatMotion() {
    using namespace motion;
    auto c = std::make_shared<AnimatorController>();
    c->Int("FloatBehaviour", 0);
    c->State("Calm", 2.4f, true).State("Nibble", 0.9f, true).State("Bite", 1.4f).State("Landed", 0.8f).State("Dragged", 1.0f, true);
    c->defaultState = "Calm";

    // At rest the float rides the swell: a slow rise and fall and a slight
    // rock, small enough that nothing in it looks like a bite.
    c->Curve("Calm", kFloatBob, P::PositionY, {{0, 0}, {0.6f, 0.003f}, {1.2f, 0}, {1.8f, -0.003f}, {2.4f, 0}});
    c->Curve("Calm", kFloatBob, P::RotationZ, {{0, 0}, {0.8f, 1.5f}, {2.0f, -1.5f}, {2.4f, 0}});

    // A nibble: the fish mouths the bait. Quick shallow twitches, the float
    // shivers but its tip never leaves the surface.
    c->Curve("Nibble", kFloatBob, P::PositionY,
             {{0, 0}, {0.06f, -kNibbleDip}, {0.14f, 0.002f}, {0.22f, -kNibbleDip * 0.6f}, {0.32f, 0}, {0.9f, 0}});
    c->Curve("Nibble", kFloatBob, P::RotationZ, {{0, 0}, {0.06f, 4}, {0.14f, -3}, {0.24f, 2}, {0.34f, 0}, {0.9f, 0}});

    // A real bite: a short warning dip, a bob back, then the fish takes it
    // down and holds it under (the clip ends on the lowest pose and stays
    // there until the bite ends). Reached by 0.5 s of clip time, inside the
    // shortest strike window at the slowest playback.
    c->Curve("Bite", kFloatBob, P::PositionY,
             {{0, 0}, {0.08f, -0.03f}, {0.2f, -0.008f}, {0.5f, -kBiteDip}, {0.9f, -kBiteDip * 0.92f}, {1.4f, -kBiteDip}});
    c->Curve("Bite", kFloatBob, P::RotationX, {{0, 0}, {0.2f, 0}, {0.5f, 18}, {1.4f, 12}});

    // Just landed: it plunges, pops up and settles upright.
    c->Curve("Landed", kFloatBob, P::PositionY, {{0, -0.05f}, {0.18f, 0.02f}, {0.4f, -0.008f}, {0.8f, 0}});
    c->Curve("Landed", kFloatBob, P::RotationX, {{0, 25}, {0.25f, -10}, {0.5f, 4}, {0.8f, 0}});

    // Dragged by a tight line: it leans towards the rod and rides low,
    // shuddering as the line saws.
    c->Curve("Dragged", kFloatBob, P::RotationX, {{0, -38}, {0.5f, -32}, {1.0f, -38}});
    c->Curve("Dragged", kFloatBob, P::PositionY, {{0, -0.02f}, {0.5f, -0.025f}, {1.0f, -0.02f}});

    c->AnyState("Nibble").When(IntEquals("FloatBehaviour", 1)).Blend(0.05f);
    c->AnyState("Bite").When(IntEquals("FloatBehaviour", 2)).Blend(0.05f);
    c->AnyState("Landed").When(IntEquals("FloatBehaviour", 4));
    c->AnyState("Dragged").When(IntEquals("FloatBehaviour", 5)).Blend(0.2f);
    for (const char* s : {"Nibble", "Bite", "Dragged"}) c->Transition(s, "Calm").When(IntEquals("FloatBehaviour", 0)).Blend(0.35f);
    c->Transition("Landed", "Calm").ExitTime(1.0f).When(IntNotEqual("FloatBehaviour", 4)).Blend(0.2f);
    return c;
}

std::shared_ptr<AnimatorController> FishFightMotion() {
    auto c = std::make_shared<AnimatorController>();
    c->Trigger("Idle").Trigger("OnNear").Trigger("OnWater").Trigger("Jumping");
    c->State("Idle", 1.6f, true).State("OnNear", 1.2f, true).State("OnWater", 0.6f, true).State("Jumping", 0.9f);
    c->defaultState = "Idle";
    // The holder hangs under the float point, which faces away from the rod:
    // x is sideways, z away from the angler, y up to the surface 0.5 above.
    // Seen from the bank a fish nose-on is a sliver, so the fish turns
    // broadside (about 90 degrees) and is seen along its length.

    // Tired: a slow sway of the tail, lying across the line.
    c->Curve("Idle", "", P::RotationY, {{0, 80}, {0.4f, 88}, {1.2f, 72}, {1.6f, 80}});
    c->Curve("Idle", "", P::PositionX, {{0, 0}, {0.8f, 0.04f}, {1.6f, 0}});

    // A run to the side: the fish swims across close under the surface,
    // turning its head one way and then the other.
    c->Curve("OnNear", "", P::PositionX, {{0, 0}, {0.3f, 0.35f}, {0.9f, -0.35f}, {1.2f, 0}});
    c->Curve("OnNear", "", P::PositionY, {{0, 0.3f}, {0.6f, 0.36f}, {1.2f, 0.3f}});
    c->Curve("OnNear", "", P::RotationY, {{0, 90}, {0.3f, 130}, {0.9f, 50}, {1.2f, 90}});

    // Thrashing at the surface: its back breaks the water, it rolls and
    // slaps side to side.
    c->Curve("OnWater", "", P::PositionY, {{0, 0.5f}, {0.15f, 0.58f}, {0.3f, 0.5f}, {0.45f, 0.58f}, {0.6f, 0.5f}});
    c->Curve("OnWater", "", P::RotationZ, {{0, 0}, {0.15f, 40}, {0.45f, -40}, {0.6f, 0}});
    c->Curve("OnWater", "", P::RotationY, {{0, 90}, {0.15f, 65}, {0.45f, 115}, {0.6f, 90}});

    // A leap: out of the water head first, over and back in.
    c->Curve("Jumping", "", P::PositionY, {{0, 0.45f}, {0.15f, 0.9f}, {0.35f, 1.3f}, {0.6f, 0.85f}, {0.9f, 0.5f}});
    c->Curve("Jumping", "", P::RotationX, {{0, -60}, {0.35f, 0}, {0.7f, 60}, {0.9f, 10}});
    c->Curve("Jumping", "", P::RotationY, {{0, 90}, {0.9f, 100}});
    c->Curve("Jumping", "", P::RotationZ, {{0, 0}, {0.35f, 30}, {0.9f, 0}});

    // A fight choice repeated while its state plays starts it afresh, so no
    // trigger is left waiting to fire out of turn later.
    c->AnyState("Jumping").When(If("Jumping")).Blend(0.1f).ToSelf();
    for (const char* t : {"Idle", "OnNear", "OnWater"}) c->AnyState(t).When(If(t)).Blend(0.25f).ToSelf();
    c->Transition("Jumping", "OnWater").ExitTime(1.0f).Blend(0.15f);
    return c;
}

std::shared_ptr<AnimatorController> ReelMotion() {
    using namespace motion;
    auto c = std::make_shared<AnimatorController>();
    c->Bool("isRealRotation");
    c->State("Still", 1.0f, true).State("Rotate", 1.0f, true);
    c->defaultState = "Still";
    // The rotor's axis runs along the rod (x); the crank turns about the
    // side axis of the body (z). Even speed through the whole turn.
    c->Curve("Rotate", kReelSpool, P::RotationX, {{0, 0}, {0.5f, 180}, {1.0f, 360}}, false);
    c->Curve("Rotate", kReelHandle, P::RotationZ, {{0, 0}, {0.5f, 180}, {1.0f, 360}}, false);
    c->Transition("Still", "Rotate").When(If("isRealRotation"));
    c->Transition("Rotate", "Still").When(IfNot("isRealRotation"));
    return c;
}

std::shared_ptr<AnimatorController> LureMotion() {
    using namespace motion;
    auto c = std::make_shared<AnimatorController>();
    c->Int("Anim", 0);
    c->State("Still", 1.0f, true).State("Swim", 0.4f, true);
    c->defaultState = "Still";
    c->Curve("Swim", kLureBody, P::RotationY, {{0, 0}, {0.1f, 12}, {0.3f, -12}, {0.4f, 0}});
    c->Curve("Swim", kLureBody, P::RotationZ, {{0, 0}, {0.1f, -15}, {0.3f, 15}, {0.4f, 0}});
    c->Transition("Still", "Swim").When(IntEquals("Anim", 1)).Blend(0.1f);
    c->Transition("Swim", "Still").When(IntEquals("Anim", 0)).Blend(0.2f);
    return c;
}

}  // namespace rw
