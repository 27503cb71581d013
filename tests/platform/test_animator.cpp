// Animation state machines as the game drives them: panels on a bool, the
// float on an integer, fight animations on triggers, the landing net's
// state query, and reels whose speed follows the wheel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/World.h"

using namespace rw;

namespace {

// Fifty of these frames make one second, and the frame counts in the animator and clip tests are
// derived from that: Frames(25) is 0.5 s, Frames(5) is 0.1 s. Changing the step means
// recalculating all of those counts.
constexpr float kFrame = 0.02f;

class AnimatorTest : public ::testing::Test {
protected:
    // Puts the animator on a fresh object in the fixture's world. The caller gets a reference into
    // that object, so it must not be used once the object has been destroyed.
    Animator& Make(std::shared_ptr<AnimatorController> c) {
        return world.CreateObject("anim").AddComponent<Animator>(std::move(c));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    World world;
};

TEST_F(AnimatorTest, BoolAndIntConditionsSwitchStatesInTheSameFrame) {
    auto c = std::make_shared<AnimatorController>();
    // The state added first is the one the animator starts in, which is why Idle is current below
    // before a single frame has run. The number is the state's length in seconds and the flag
    // makes it loop.
    c->Bool("isRowing").Int("FloatBehaviour").State("Idle", 1, true).State("Row", 1, true).State("Bite", 1, true);
    c->Transition("Idle", "Row").When(If("isRowing"));
    c->Transition("Row", "Idle").When(IfNot("isRowing"));
    c->Transition("Idle", "Bite").When(IntEquals("FloatBehaviour", 2));
    // The way out of Bite asks for a value below 1, not merely for something other than 2. Going
    // from 2 to 1 would therefore stay in Bite, while 0 leaves it. In Idle, 1 matches nothing, so
    // the state holds for three frames below.
    c->Transition("Bite", "Idle").When(Less("FloatBehaviour", 1));
    Animator& a = Make(c);

    // A component setting a parameter in Update sees the state change after
    // that same frame, because animators run after every Update.
    struct Setter : Component {
        // Stays null until the test assigns it, which has to happen before the second frame, when
        // Update first uses it.
        Animator* a = nullptr;
        int frame = 0;
        void Update() override {
            if (++frame == 2) a->SetBool("isRowing", true);
        }
    };
    world.CreateObject("setter").AddComponent<Setter>().a = &a;
    EXPECT_TRUE(a.IsState("Idle"));
    Frames(1);
    EXPECT_TRUE(a.IsState("Idle"));
    Frames(1);
    EXPECT_TRUE(a.IsState("Row"));
    EXPECT_EQ(a.currentStateName(), "Row");

    a.SetBool("isRowing", false);
    Frames(1);
    EXPECT_TRUE(a.IsState("Idle"));
    a.SetInteger("FloatBehaviour", 1);
    Frames(3);
    EXPECT_TRUE(a.IsState("Idle"));
    a.SetInteger("FloatBehaviour", 2);
    Frames(1);
    EXPECT_TRUE(a.IsState("Bite"));
    a.SetInteger("FloatBehaviour", 0);
    Frames(1);
    EXPECT_TRUE(a.IsState("Idle"));
    EXPECT_EQ(a.GetInteger("FloatBehaviour"), 0);
}

TEST_F(AnimatorTest, TriggerIsTakenOnceAndStaysPendingUntilTaken) {
    auto c = std::make_shared<AnimatorController>();
    // The parameter "Idle" and the state "Idle" share a name without clashing. If("Idle") looks at
    // the trigger, and AnyState("Idle") names the target state.
    c->Trigger("OnNear").Trigger("Idle").State("Idle", 1, true).State("Near", 1, true);
    c->AnyState("Near").When(If("OnNear"));
    c->AnyState("Idle").When(If("Idle"));
    Animator& a = Make(c);
    std::vector<std::string> entered;
    // Idle is already current when the listener is added, so starting there is not recorded. The
    // list holds later entries only, in order, and a restart of the same state would show up as a
    // duplicate.
    a.AddStateEnteredListener([&](const std::string& s) { entered.push_back(s); });

    a.SetTrigger("OnNear");
    EXPECT_TRUE(a.GetBool("OnNear"));
    Frames(1);
    EXPECT_TRUE(a.IsState("Near"));
    EXPECT_FALSE(a.GetBool("OnNear")) << "the transition consumes its trigger";

    // Any-state to the state already playing does not restart it, and the
    // trigger waits until a transition can take it.
    a.SetTrigger("OnNear");
    // Several frames give the pending trigger repeated chances to restart Near. The list must
    // still hold one entry afterwards.
    Frames(5);
    EXPECT_TRUE(a.GetBool("OnNear"));
    EXPECT_EQ(entered, (std::vector<std::string>{"Near"}));

    // OnNear is still pending here. Left set, it could be taken as soon as Idle is current and
    // lead straight back to Near, which would add a third entry to the list.
    a.ResetTrigger("OnNear");
    a.SetTrigger("Idle");
    Frames(1);
    a.SetTrigger("Idle");  // already idle: stays pending, no restart
    Frames(2);
    EXPECT_EQ(entered, (std::vector<std::string>{"Near", "Idle"}));
    EXPECT_TRUE(a.IsState("Idle"));
}

TEST_F(AnimatorTest, ExitTimeBlendAndSpeed) {
    auto c = std::make_shared<AnimatorController>();
    // A length of 0.49 s falls between two frames, 0.48 s and 0.50 s. The exit frame is therefore
    // clear and does not hang on float rounding, as it could with a length that is a whole number
    // of frames.
    c->Trigger("RemoveFromWater").State("Enter", 0.49f).State("InWater", 1, true).State("Out", 0.4f);
    // Leaves Enter by its clock alone, with no condition. At frame 24 the normalized time is 0.48
    // / 0.49, about 0.98; at frame 25 it is about 1.02, so the blend begins and lasts 0.1 s, or
    // five more frames.
    c->Transition("Enter", "InWater").ExitTime(1.0f).Blend(0.1f);
    c->Transition("InWater", "Out").When(If("RemoveFromWater"));
    Animator& a = Make(c);

    Frames(24);  // 0.48 s: not at the exit time yet
    EXPECT_TRUE(a.IsState("Enter"));
    EXPECT_NEAR(a.normalizedTime(), 0.48f / 0.49f, 1e-4f);
    Frames(1);   // passes 1.0: the blend starts, the source stays current
    EXPECT_TRUE(a.IsState("Enter"));
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.nextStateName(), "InWater");
    Frames(5);   // 0.1 s of blend
    EXPECT_TRUE(a.IsState("InWater"));
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_NEAR(a.normalizedTime(), 0.1f, 1e-4f) << "the target played during the blend";

    // Speed 0 freezes the clock; speed 2 doubles it; looping counts passes.
    a.speed = 0.0f;
    const float frozen = a.normalizedTime();
    Frames(50);
    EXPECT_FLOAT_EQ(a.normalizedTime(), frozen);
    a.speed = 2.0f;
    Frames(25);
    // 25 frames of 0.02 s at double speed are 1 s of a 1 s state, so the normalized time grows by
    // exactly one pass, from 0.1 to 1.1. It is not wrapped back into 0 to 1.
    EXPECT_NEAR(a.normalizedTime(), frozen + 1.0f, 1e-4f);

    // Condition-only transitions fire even while frozen.
    a.speed = 0.0f;
    a.SetTrigger("RemoveFromWater");
    Frames(1);
    // This transition has no blend, so Out is current after the one frame that takes the trigger.
    EXPECT_TRUE(a.IsState("Out"));
}

TEST_F(AnimatorTest, FrozenExitTimeNeverFiresAndGamePauseStopsIt) {
    auto c = std::make_shared<AnimatorController>();
    c->State("Cast", 1.0f).State("Idle", 1, true);
    c->Transition("Cast", "Idle").ExitTime(1.0f);
    Animator& a = Make(c);
    a.speed = 0.0f;
    // Two seconds of game time, twice the length of Cast, so a clock that ran at all would have
    // passed the exit time.
    Frames(100);
    EXPECT_TRUE(a.IsState("Cast"));
    // Speed goes back to normal before the time scale drops to 0, so the pause is the one thing
    // holding the clock in the next step.
    a.speed = 1.0f;
    world.time().timeScale = 0.0f;
    Frames(100);
    EXPECT_TRUE(a.IsState("Cast")) << "game-time animators stop with the pause";
    a.unscaledTime = true;
    // The time scale is still 0, so this progress can come only from real time. 60 frames are 1.2
    // s, enough to pass the 1 s exit time.
    Frames(60);
    EXPECT_TRUE(a.IsState("Idle")) << "real-time animators go on";
}

TEST_F(AnimatorTest, StateEventsFireOncePerPassAndOnEntry) {
    auto c = std::make_shared<AnimatorController>();
    c->Trigger("Throw").State("Idle", 1, true).State("Cast", 1.0f).State("Walk", 0.5f, true);
    c->Transition("Idle", "Cast").When(If("Throw"));
    c->Transition("Cast", "Walk").ExitTime(1.0f);
    Animator& a = Make(c);
    int released = 0, castStarts = 0, steps = 0;
    // The counters are captured by reference and raised while the world runs its frames. This
    // event lies halfway through Cast, 0.5 s in, and the next one at its very start, so it fires
    // on entry.
    a.AddStateEvent("Cast", 0.5f, [&] { ++released; });
    a.AddStateEvent("Cast", 0.0f, [&] { ++castStarts; });
    // The returned id is the handle for RemoveListener, which takes state events as well as other
    // listeners.
    const int stepId = a.AddStateEvent("Walk", 0.5f, [&] { ++steps; });

    a.SetTrigger("Throw");
    Frames(1);
    EXPECT_EQ(castStarts, 1);
    Frames(24);
    EXPECT_EQ(released, 0);
    // Cast has played 0.48 s by now. One more frame would land on 0.5 s, where rounding could
    // decide the result, so two are run to reach 0.52 s, clearly past the event.
    Frames(2);
    EXPECT_EQ(released, 1);
    Frames(30);  // Cast ends, Walk loops
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(a.IsState("Walk"));
    // Walk may already be part way through a pass, so the steps are counted from here. A window of
    // two whole passes holds two event points wherever it begins.
    const int before = steps;
    Frames(50);  // one second of a 0.5 s loop: two passes
    EXPECT_EQ(steps - before, 2);
    a.RemoveListener(stepId);
    Frames(50);
    EXPECT_EQ(steps - before, 2);
}

// Set calls create parameters that no controller declared, and a bool that was never set reads as
// false. The current state name is empty, yet IsState("") is false: an empty name means no state
// and matches nothing.
TEST_F(AnimatorTest, WithoutControllerItKeepsParametersOnly) {
    Animator& a = world.CreateObject("panel").AddComponent<Animator>();
    a.SetBool("View", true);
    a.SetInteger("Anim", 3);
    a.SetFloat("Blend", 0.25f);
    Frames(2);
    EXPECT_TRUE(a.GetBool("View"));
    EXPECT_EQ(a.GetInteger("Anim"), 3);
    EXPECT_FLOAT_EQ(a.GetFloat("Blend"), 0.25f);
    EXPECT_FALSE(a.GetBool("Missing"));
    EXPECT_FALSE(a.IsState(""));
    EXPECT_EQ(a.currentStateName(), "");
    a.Play("Anything");  // no states: ignored
    EXPECT_EQ(a.currentStateName(), "");
}

TEST_F(AnimatorTest, ShownAgainRestartsInTheDefaultStateKeepingBools) {
    // The controller starts in Hidden and goes to Shown while the named bool is true. With 0.0f as
    // the second argument, one frame is enough to arrive.
    auto c = AnimatorController::ShowHide("View", 0.0f);
    Animator& a = Make(c);
    a.SetBool("View", true);
    Frames(1);
    EXPECT_TRUE(a.IsState("Shown"));
    a.gameObject().SetActive(false);
    Frames(3);
    EXPECT_TRUE(a.IsState("Shown")) << "a hidden animator does not move";
    a.gameObject().SetActive(true);
    // The restart happens inside SetActive, before any frame runs. View is still true, so the next
    // frame leads from Hidden to Shown again.
    EXPECT_TRUE(a.IsState("Hidden"));
    Frames(1);
    EXPECT_TRUE(a.IsState("Shown")) << "the kept bool shows it again";
    a.Play("Hidden");
    // Play switches at once. No frame runs in between, so View, which is still true, gets no
    // chance to show it again.
    EXPECT_TRUE(a.IsState("Hidden"));
}

TEST_F(AnimatorTest, DestroyedAnimatorsLeaveTheSystem) {
    Animator& a = Make(AnimatorController::ShowHide());
    // A second animator stays alive, so the final count shows that one was removed and not that
    // the system was emptied.
    Make(AnimatorController::ShowHide());
    auto& sys = world.GetOrAddSystem<AnimatorSystem>();
    EXPECT_EQ(sys.count(), 2u);
    world.Destroy(a.gameObject());
    // The count is read after two frames, so the test does not require the animator to be gone as
    // soon as Destroy returns.
    Frames(2);
    EXPECT_EQ(sys.count(), 1u);
}

}  // namespace

// ---- clips that move transforms --------------------------------------------
namespace clips {

using P = AnimatedProperty;

TEST(AnimationCurveTest, SmoothCurvesPassTheirKeysAndLinearOnesKeepAnEvenRate) {
    AnimationCurve smooth{"", P::PositionY, {{0, 0}, {1, 1}, {2, 0}}, true};
    EXPECT_FLOAT_EQ(smooth.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(smooth.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(5), 0) << "past the last key the end value holds";
    EXPECT_GT(smooth.Evaluate(0.5f), 0.4f);
    // The two bounds accept any reasonable easing between the keys but reject a curve that
    // overshoots the value 1 on the way up.
    EXPECT_LT(smooth.Evaluate(0.5f), 1.0f);
    AnimationCurve spin{"", P::RotationY, {{0, 0}, {1, 360}}, false};
    EXPECT_FLOAT_EQ(spin.Evaluate(0.25f), 90);
    EXPECT_FLOAT_EQ(spin.Evaluate(0.75f), 270);
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.3f), 0) << "no keys, no motion";
}

class ClipTest : public AnimatorTest {
protected:
    void SetUp() override {
        auto c = std::make_shared<AnimatorController>();
        c->Int("Go").State("Rest", 1, true).State("Up", 1.0f).State("Spin", 1.0f, true);
        c->Curve("Up", "Child", P::PositionY, {{0, 0}, {0.5f, 1}, {1, 1}});
        // An empty path moves the animator's own object, while "Child" above names an object below
        // it. Smoothing is off here so that the turn keeps one rate; easing at the keys would make
        // each loop slow down and speed up.
        c->Curve("Spin", "", P::RotationY, {{0, 0}, {1, 360}}, false);
        c->AnyState("Up").When(IntEquals("Go", 1)).Blend(0.2f);
        c->AnyState("Spin").When(IntEquals("Go", 2));
        c->AnyState("Rest").When(IntEquals("Go", 0)).Blend(0.2f);
        holder = &world.CreateObject("holder");
        holder->transform().localPosition = {5, 0, 0};
        child = &world.CreateObject("Child", &holder->transform());
        child->transform().localPosition = {0, 2, 0};
        anim = &holder->AddComponent<Animator>(c);
    }
    // The world owns these objects. The pointers are set again in SetUp for each test and stay
    // valid because no test of this fixture destroys them.
    GameObject* holder = nullptr;
    GameObject* child = nullptr;
    Animator* anim = nullptr;
};

TEST_F(ClipTest, AClipMovesItsTargetAroundThePoseGameCodeGaveIt) {
    Frames(1);
    EXPECT_FLOAT_EQ(child->transform().localPosition.y, 2) << "the rest state moves nothing";
    anim->SetInteger("Go", 1);
    Frames(5);  // 0.1 s: half way through the blend, early in the clip
    const float blending = child->transform().localPosition.y;
    EXPECT_GT(blending, 2.0f);
    // A straight rise to 1 over 0.5 s would add 0.2 after 0.1 s at full weight. With the blend
    // only half done, the child must still be below 2 + 0.2.
    EXPECT_LT(blending, 2.2f) << "a blend eases in";
    Frames(50);
    EXPECT_NEAR(child->transform().localPosition.y, 3.0f, 1e-4f) << "the clip's end pose holds";
    EXPECT_NEAR(child->transform().position().x, 5.0f, 1e-5f);

    // Game code places the object mid-clip: the clip plays on around the new place.
    child->transform().localPosition = {1, 10, 0};
    Frames(1);
    // Curve values are offsets on the pose set by game code: 10 + 1 gives 11. Working from the old
    // pose would give 2 + 1 = 3 and undo the placement.
    EXPECT_NEAR(child->transform().localPosition.y, 11.0f, 1e-4f);
    EXPECT_NEAR(child->transform().localPosition.x, 1.0f, 1e-5f);

    // Back to rest: the offset blends out and leaves the placement.
    anim->SetInteger("Go", 0);
    Frames(20);
    EXPECT_NEAR(child->transform().localPosition.y, 10.0f, 1e-4f);
}

TEST_F(ClipTest, RotationsFollowTheClockAndStopWhereTheyAreAtSpeedZero) {
    anim->SetInteger("Go", 2);
    Frames(1);   // enters Spin
    Frames(12);  // 0.24 s
    const float a = holder->transform().localEulerAngles().y;
    EXPECT_NEAR(a, 0.24f * 360.0f, 1.0f);
    anim->speed = 0.0f;
    Frames(10);
    // The frozen pose is applied for ten more frames without adding up. An offset put on top of
    // the previous frame's result would keep turning the holder.
    EXPECT_NEAR(holder->transform().localEulerAngles().y, a, 1e-3f) << "frozen where it was";
    anim->speed = 2.0f;
    Frames(5);  // 0.1 s at double speed: 72 degrees on
    EXPECT_NEAR(holder->transform().localEulerAngles().y, a + 72.0f, 1.0f);
}

TEST_F(ClipTest, AMissingTargetIsReportedOnceAndNothingElseMoves) {
    auto c = std::make_shared<AnimatorController>();
    c->State("Go", 1, true);
    c->Curve("Go", "NoSuchChild", P::PositionY, {{0, 0}, {1, 1}});
    GameObject& o = world.CreateObject("lonely");
    o.AddComponent<Animator>(c);
    // Twenty frames give the failed lookup many chances to repeat its warning. Lines are matched
    // by the missing name, so other log output does not affect the count.
    Frames(20);
    EXPECT_FLOAT_EQ(o.transform().localPosition.y, 0);
    int warnings = 0;
    for (const auto& line : world.log().Lines())
        if (line.find("NoSuchChild") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

}  // namespace clips
