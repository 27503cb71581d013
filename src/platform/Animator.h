#pragma once
// Animation state machines. An `AnimatorController` is authored data:
// parameters, states (name, length, looping) and transitions with
// conditions. An `Animator` component plays one controller on its object:
// game code sets named parameters and asks which state is playing; the
// animator system moves the machines on after every component's Update, so
// a parameter set in Update takes effect in the same frame.
//
// Without a controller an animator is a plain parameter holder: panels that
// only remember "View" still work, and a state query answers false.
//
// A state may carry a clip: curves that move transforms (local position
// and Euler rotation) of the animator's object or of its descendants. The
// motion is an offset on top of the pose game code gives the object, so a
// script that places a holder keeps its placement and the clip plays
// around it; a clip's zero is the rest pose. While a transition blends,
// the source and target clips are mixed by the blend's progress. Clips are
// plain data, so every host moves the same transforms the same way.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/World.h"

namespace rw {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;  // bools and triggers: 0 or 1; ints: whole numbers
};

struct AnimatorCondition {
    enum class Mode {
        If,        // bool is true, or trigger is set (the trigger is consumed)
        IfNot,     // bool is false
        Equals,    // int == threshold
        NotEqual,  // int != threshold
        Greater,   // int or float > threshold
        Less,      // int or float < threshold
    };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0.0f;
};

// What a curve moves on its target.
enum class AnimatedProperty { PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ };

struct Keyframe {
    float time = 0.0f;   // s into the state's pass
    float value = 0.0f;  // m for positions, degrees for rotations
};

struct AnimationCurve {
    // The moved object: a descendant found by name (depth first, the first
    // of that name); empty for the animator's own object.
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionY;
    std::vector<Keyframe> keys;  // by time; before the first and after the last the end values hold
    // Smooth curves ease through their keys (a bob); linear ones keep a
    // constant rate between keys (a spool spinning at an even speed).
    bool smooth = true;

    float Evaluate(float t) const;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // s of one pass at speed 1; 0 counts as ended at once
    bool loop = false;
    float speed = 1.0f;   // multiplies the animator's speed in this state
    std::vector<AnimationCurve> clip;  // what the state moves; empty: nothing
};

struct AnimatorTransition {
    std::string from;  // state name; empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // With an exit time the transition waits until the source state's
    // normalized time reaches `exitTime` (1 = end of the first pass); a
    // transition with neither conditions nor exit time never fires.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;  // s of blend; the source stays current until it ends
    // Any-state transitions do not restart the state they lead to unless
    // this is set (otherwise a held bool would restart it every frame).
    bool canTransitionToSelf = false;

    // Chained setters for authoring: c.Transition("A", "B").When(If("Go")).Blend(0.1f)
    AnimatorTransition& When(AnimatorCondition c) { conditions.push_back(std::move(c)); return *this; }
    AnimatorTransition& ExitTime(float t) { hasExitTime = true; exitTime = t; return *this; }
    AnimatorTransition& Blend(float seconds) { duration = seconds; return *this; }
    AnimatorTransition& ToSelf(bool on = true) { canTransitionToSelf = on; return *this; }
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorTransition> transitions;  // any-state ones are tried first, then in order

    // Builders for authored content and tests.
    AnimatorController& Bool(std::string name, bool def = false);
    AnimatorController& Int(std::string name, int def = 0);
    AnimatorController& Float(std::string name, float def = 0.0f);
    AnimatorController& Trigger(std::string name);
    AnimatorController& State(std::string name, float length = 1.0f, bool loop = false);
    AnimatorTransition& Transition(std::string from, std::string to);
    AnimatorTransition& AnyState(std::string to);
    // Adds a curve to the clip of the state `state` (declared before).
    AnimatorController& Curve(std::string_view state, std::string path, AnimatedProperty property,
                              std::vector<Keyframe> keys, bool smooth = true);

    const AnimatorState* FindState(std::string_view name) const;
    const AnimatorParameter* FindParameter(std::string_view name) const;

    // The common interface panel: states "Hidden" and "Shown" switched by the
    // bool `parameter` with blends of `seconds`.
    static std::shared_ptr<AnimatorController> ShowHide(std::string parameter = "View", float seconds = 0.25f);
};

// Condition builders: If("View"), IfNot("View"), IntEquals("Anim", 1) ...
AnimatorCondition If(std::string parameter);
AnimatorCondition IfNot(std::string parameter);
AnimatorCondition IntEquals(std::string parameter, int value);
AnimatorCondition IntNotEqual(std::string parameter, int value);
AnimatorCondition Greater(std::string parameter, float value);
AnimatorCondition Less(std::string parameter, float value);

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // ---- fields ----------------------------------------------------------
    float speed = 1.0f;          // playback speed; 0 freezes time and exit-time transitions
    bool unscaledTime = false;   // run on real time (interface panels shown during a pause)
    // Shown again after being hidden, the machine restarts in its default
    // state with triggers cleared (bool, int and float values are kept), so
    // an object taken out again plays its entry again. Set to keep the state.
    bool keepStateOnDisable = false;

    // ---- parameters ------------------------------------------------------
    // Setting a name the controller does not declare creates it (and logs a
    // warning once when the controller declares others), so panels without
    // a controller still keep their "View" bool.
    void SetBool(std::string_view name, bool value);
    // True for a set bool or a pending trigger.
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // A trigger stays set until a transition takes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // ---- states ----------------------------------------------------------
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }
    // The state playing (the source while a blend runs); empty without states.
    const std::string& currentStateName() const { return current_.name; }
    bool IsState(std::string_view name) const { return !current_.name.empty() && current_.name == name; }
    // Passes through the current state: 0.5 is halfway through the first,
    // 1.25 a quarter into the second pass of a looping state.
    float normalizedTime() const;
    bool IsInTransition() const { return !next_.name.empty(); }
    const std::string& nextStateName() const { return next_.name; }
    // Jumps to a state at once (no blend); unknown names log and do nothing.
    void Play(std::string_view state, float normalizedTime = 0.0f);

    // ---- reactions -------------------------------------------------------
    // Called with the state's name each time a state becomes current. The
    // returned id removes the listener; listeners must not outlive what they
    // capture, so components remove theirs in OnDestroy.
    int AddStateEnteredListener(std::function<void(const std::string&)> fn);
    // Called when `state` passes `normalizedPoint` (within a pass: 0..1),
    // once per pass.
    int AddStateEvent(std::string state, float normalizedPoint, std::function<void()> fn);
    void RemoveListener(int id);

    // Moves the machine on by `dt` seconds of the animator's clock (the
    // animator system calls this; tests may too).
    void Advance(float dt);

    // Writes the clips' pose for the current time to the moved transforms
    // (Advance does it; tests that set parameters and advance see it).
    void ApplyPose();

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override { hiddenOnce_ = true; }
    void OnDestroy() override;

private:
    struct Value {
        AnimatorParameterType type;
        float value;
    };
    struct Playing {
        std::string name;
        const AnimatorState* state = nullptr;
        float time = 0.0f;  // s into the state at speed 1
    };
    struct Listener {
        int id;
        std::string state;   // empty: entered-listener for every state
        float point = -1.0f; // < 0: entered-listener
        std::function<void(const std::string&)> entered;
        std::function<void()> event;
    };

    Value* Param(std::string_view name, AnimatorParameterType type);
    const Value* FindParam(std::string_view name) const;
    bool Holds(const AnimatorCondition& c) const;
    const AnimatorTransition* Pick() const;
    void Take(const AnimatorTransition& t);
    void Enter(const AnimatorState* s, float time);
    void EnterDefault();
    void FireEvents(const Playing& p, float before, float after);
    float Normalized(const Playing& p) const;

    // One moved transform: the offset written last and what it was written
    // on, so a placement made by game code in between becomes the new base.
    struct Binding {
        std::string path;
        GameObject* object = nullptr;
        bool resolved = false;
        Vec3 offsetPos{}, writtenPos{};
        Quat offsetRot{}, writtenRot{};
        bool written = false;
    };
    void Bind();
    int BindingOf(const std::string& path);
    void Accumulate(const Playing& p, float weight);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Binding> bindings_;
    std::vector<Vec3> posAcc_, rotAcc_;  // per binding, scratch for ApplyPose
    std::map<std::string, Value, std::less<>> params_;
    Playing current_;
    Playing next_;
    const AnimatorTransition* blend_ = nullptr;
    float blendTime_ = 0.0f;
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
    bool warnedUnknown_ = false;
    bool hiddenOnce_ = false;
    bool awake_ = false;  // attached and created: may log
};

// Runs every animator in a world after the components' Update. Created by
// the world on the first animator.
class AnimatorSystem : public EngineSystem {
public:
    void FrameUpdate(World& world) override;
    void Register(Animator& a) { animators_.push_back(&a); }
    void Unregister(Animator& a);
    size_t count() const { return animators_.size(); }

private:
    std::vector<Animator*> animators_;
    bool dirty_ = false;
};

}  // namespace rw
