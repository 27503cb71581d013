/*
 * Plays keyframed state machines on game objects: the builder methods fill an AnimatorController,
 * and an Animator runs it. AnimatorSystem calls Advance on its enabled animators every frame,
 * which moves the state's time on, fires passed events, then finishes a blend or picks a
 * transition, and last writes the pose. Parameters of every type live as floats in params_, where
 * the setters write them and transition conditions read them. The playing states and the running
 * blend are raw pointers into the controller's vectors, so states and transitions must not be
 * added once an animator uses it.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/GameObject.h"

namespace rw {

// ---- controller -----------------------------------------------------------
AnimatorController& AnimatorController::Bool(std::string name, bool def) {
    parameters.push_back({std::move(name), AnimatorParameterType::Bool, def ? 1.0f : 0.0f});
    return *this;
}
AnimatorController& AnimatorController::Int(std::string name, int def) {
    parameters.push_back({std::move(name), AnimatorParameterType::Int, static_cast<float>(def)});
    return *this;
}
AnimatorController& AnimatorController::Float(std::string name, float def) {
    parameters.push_back({std::move(name), AnimatorParameterType::Float, def});
    return *this;
}
AnimatorController& AnimatorController::Trigger(std::string name) {
    parameters.push_back({std::move(name), AnimatorParameterType::Trigger, 0.0f});
    return *this;
}
AnimatorController& AnimatorController::State(std::string name, float length, bool loop) {
    states.push_back({std::move(name), length, loop, 1.0f});
    return *this;
}
// The reference points into `transitions`, so a later Transition or AnyState call can leave it
// dangling. Chain When, Blend and the other setters at once instead of keeping it.
AnimatorTransition& AnimatorController::Transition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}
// An empty `from` is what marks an any-state transition; Pick tests for exactly that.
AnimatorTransition& AnimatorController::AnyState(std::string to) { return Transition({}, std::move(to)); }

// Adds to the first state of that name. With asserts compiled out, an undeclared state leaves the
// controller unchanged and the curve is dropped.
AnimatorController& AnimatorController::Curve(std::string_view state, std::string path, AnimatedProperty property,
                                              std::vector<Keyframe> keys, bool smooth) {
    for (auto& s : states)
        if (s.name == state) {
            // Evaluate walks the keys in ascending time and reads the ends from front and back, so
            // they have to be sorted before they are stored.
            std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
            s.clip.push_back({std::move(path), property, std::move(keys), smooth});
            return *this;
        }
    assert(!"Curve: declare the state first");
    return *this;
}

// A curve without keys gives 0, which as an offset leaves its target at rest.
float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last key, so the walk stops with i in range and t
    // between keys i - 1 and i.
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float u = (t - a.time) / span;
    // Keys (0 s, 0) and (2 s, 90) at t = 0.5 give u = 0.25 and a value of 22.5.
    if (!smooth) return mathf::LerpUnclamped(a.value, b.value, u);
    // Cubic Hermite with tangents through the neighbours; the ends are flat,
    // so a loop whose first and last keys match joins without a jolt.
    auto slope = [&](size_t k) {
        if (k == 0 || k + 1 >= keys.size()) return 0.0f;
        const float dt = keys[k + 1].time - keys[k - 1].time;
        return dt > 0.0f ? (keys[k + 1].value - keys[k - 1].value) / dt : 0.0f;
    };
    // Slopes are per second while u runs from 0 to 1 over the segment, so each is scaled by the
    // segment's length.
    const float m0 = slope(i - 1) * span, m1 = slope(i) * span;
    const float u2 = u * u, u3 = u2 * u;
    // With keys (0, 0), (1, 1), (3, 3) and t = 0.5, m0 is 0 and m1 is 1, so the result is 0.5 * 1
    // - 0.125 * 1 = 0.375, below the linear 0.5 because the curve starts flat.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

// The first match wins. The pointer is into `states` and holds only until that vector changes.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}
const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// `seconds` becomes the length of both states. The transitions get no blend duration, so the state
// switches in the Advance that sees the parameter changed.
std::shared_ptr<AnimatorController> AnimatorController::ShowHide(std::string parameter, float seconds) {
    auto c = std::make_shared<AnimatorController>();
    c->Bool(parameter).State("Hidden", seconds).State("Shown", seconds);
    c->defaultState = "Hidden";
    c->Transition("Hidden", "Shown").When(If(parameter));
    c->Transition("Shown", "Hidden").When(IfNot(parameter));
    return c;
}

AnimatorCondition If(std::string p) { return {std::move(p), AnimatorCondition::Mode::If, 0.0f}; }
AnimatorCondition IfNot(std::string p) { return {std::move(p), AnimatorCondition::Mode::IfNot, 0.0f}; }
// The int is compared as a float, which is exact for whole numbers up to 16777216 in size.
AnimatorCondition IntEquals(std::string p, int v) { return {std::move(p), AnimatorCondition::Mode::Equals, static_cast<float>(v)}; }
AnimatorCondition IntNotEqual(std::string p, int v) { return {std::move(p), AnimatorCondition::Mode::NotEqual, static_cast<float>(v)}; }
AnimatorCondition Greater(std::string p, float v) { return {std::move(p), AnimatorCondition::Mode::Greater, v}; }
AnimatorCondition Less(std::string p, float v) { return {std::move(p), AnimatorCondition::Mode::Less, v}; }

// ---- animator -------------------------------------------------------------
Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// Bindings and the raw state and blend pointers belong to the old controller, so they are all
// reset here. With a null controller the parameters stay and the animator merely holds them.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    bindings_.clear();
    current_ = {};
    next_ = {};
    blend_ = nullptr;
    if (!controller_) return;
    // Declared names are set back to their defaults, even if game code set them earlier. Names
    // this controller does not declare keep their values.
    for (auto& p : controller_->parameters) params_[p.name] = {p.type, p.defaultValue};
    EnterDefault();
}

void Animator::EnterDefault() {
    current_ = {};
    next_ = {};
    blend_ = nullptr;
    // An empty or unknown default name falls back to the first state; a controller without states
    // leaves current_ empty.
    const AnimatorState* s = controller_->defaultState.empty() ? nullptr : controller_->FindState(controller_->defaultState);
    if (!s && !controller_->states.empty()) s = &controller_->states.front();
    if (s) Enter(s, 0.0f);
}

// An existing entry keeps its type whichever setter is called, and that type decides whether Take
// clears it. The given type only counts when the entry is created here.
Animator::Value* Animator::Param(std::string_view name, AnimatorParameterType type) {
    auto it = params_.find(name);
    if (it != params_.end()) return &it->second;
    if (controller_ && !controller_->parameters.empty() && !warnedUnknown_ && awake_) {
        warnedUnknown_ = true;
        world().log().Warning("animator on \"" + gameObject().name + "\" has no parameter \"" + std::string(name) +
                              "\"; add it to the controller");
    }
    return &params_.emplace(std::string(name), Value{type, 0.0f}).first->second;
}

const Animator::Value* Animator::FindParam(std::string_view name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetBool(std::string_view name, bool value) { Param(name, AnimatorParameterType::Bool)->value = value ? 1.0f : 0.0f; }
bool Animator::GetBool(std::string_view name) const {
    const Value* v = FindParam(name);
    return v && v->value != 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) { Param(name, AnimatorParameterType::Int)->value = static_cast<float>(value); }
// A float parameter read as an int is cut towards zero: 2.7 gives 2.
int Animator::GetInteger(std::string_view name) const {
    const Value* v = FindParam(name);
    return v ? static_cast<int>(v->value) : 0;
}
void Animator::SetFloat(std::string_view name, float value) { Param(name, AnimatorParameterType::Float)->value = value; }
float Animator::GetFloat(std::string_view name) const {
    const Value* v = FindParam(name);
    return v ? v->value : 0.0f;
}
void Animator::SetTrigger(std::string_view name) { Param(name, AnimatorParameterType::Trigger)->value = 1.0f; }
// Leaves a non-trigger of the same name alone and, unlike the setters, does not create a missing
// entry.
void Animator::ResetTrigger(std::string_view name) {
    auto it = params_.find(name);
    if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0.0f;
}
bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

float Animator::Normalized(const Playing& p) const {
    if (!p.state) return 0.0f;
    // A state without length counts as one finished pass, so an exit time of 1 is met at once and
    // nothing divides by zero.
    if (p.state->length <= 0.0f) return 1.0f;
    return p.time / p.state->length;
}
float Animator::normalizedTime() const { return Normalized(current_); }

void Animator::Play(std::string_view state, float normalized) {
    const AnimatorState* s = controller_ ? controller_->FindState(state) : nullptr;
    if (!s) {
        if (awake_)
            world().log().Warning("animator on \"" + gameObject().name + "\" has no state \"" + std::string(state) + "\"");
        return;
    }
    // Dropping the blend first keeps the next Advance from finishing it and replacing the state
    // entered here.
    next_ = {};
    blend_ = nullptr;
    // Turns passes into seconds: 0.5 in a 2 s state starts at 1 s. Negative values start at 0.
    Enter(s, std::max(0.0f, normalized) * s->length);
}

// A missing parameter reads as 0, so IfNot and a comparison with Equals 0 both hold for it.
bool Animator::Holds(const AnimatorCondition& c) const {
    const Value* v = FindParam(c.parameter);
    const float x = v ? v->value : 0.0f;
    switch (c.mode) {
        case AnimatorCondition::Mode::If: return x != 0.0f;
        case AnimatorCondition::Mode::IfNot: return x == 0.0f;
        case AnimatorCondition::Mode::Equals: return x == c.threshold;
        case AnimatorCondition::Mode::NotEqual: return x != c.threshold;
        case AnimatorCondition::Mode::Greater: return x > c.threshold;
        case AnimatorCondition::Mode::Less: return x < c.threshold;
    }
    return false;
}

// Returns the first eligible transition, so order within the controller is priority. Any-state
// entries go first even when declared last.
const AnimatorTransition* Animator::Pick() const {
    if (!controller_ || !current_.state) return nullptr;
    const float norm = Normalized(current_);
    auto eligible = [&](const AnimatorTransition& t) {
        if (t.conditions.empty() && !t.hasExitTime) return false;
        // The time of a looping state is not wrapped, so once the exit time is reached this test
        // stays passed in later passes too.
        if (t.hasExitTime && norm < t.exitTime) return false;
        for (auto& c : t.conditions)
            if (!Holds(c)) return false;
        return true;
    };
    for (auto& t : controller_->transitions)
        if (t.from.empty() && (t.canTransitionToSelf || t.to != current_.name) && eligible(t)) return &t;
    for (auto& t : controller_->transitions)
        if (!t.from.empty() && t.from == current_.name && eligible(t)) return &t;
    return nullptr;
}

void Animator::Take(const AnimatorTransition& t) {
    // Consumes each trigger the conditions name, so one SetTrigger causes one transition. Bools
    // and numbers stay as they are.
    for (auto& c : t.conditions) {
        auto it = params_.find(c.parameter);
        if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0.0f;
    }
    const AnimatorState* to = controller_->FindState(t.to);
    if (!to) {
        if (awake_)
            world().log().Warning("animator transition leads to unknown state \"" + t.to + "\"");
        return;
    }
    if (t.duration <= 0.0f) {
        Enter(to, 0.0f);
        return;
    }
    // The source stays in current_ while the target's time already runs in next_.
    // Entered-listeners for the target wait until the blend ends and Advance calls Enter.
    next_ = {to->name, to, 0.0f};
    blend_ = &t;
    blendTime_ = 0.0f;
}

// Makes the state current before any listener runs, so listeners see the new state. Calls are
// copied out first because a listener may add or remove listeners, which would upset a loop over
// listeners_.
void Animator::Enter(const AnimatorState* s, float time) {
    current_ = {s->name, s, time};
    std::vector<std::function<void()>> calls;
    for (auto& l : listeners_) {
        if (l.point < 0.0f) {
            auto fn = l.entered;
            std::string name = s->name;
            // The name is captured by value, so it stays valid if an earlier listener replaces the
            // controller.
            calls.push_back([fn, name] { fn(name); });
        } else if (l.state == s->name && l.point <= 0.0f) {
            // Point 0 of the first pass is fired here, since FireEvents only takes points strictly
            // after `before`.
            calls.push_back(l.event);
        }
    }
    for (auto& c : calls) c();
}

// Works on the half-open span from `before` (excluded) to `after` (included), in passes, so
// adjoining steps neither repeat nor skip a point.
void Animator::FireEvents(const Playing& p, float before, float after) {
    if (listeners_.empty() || !p.state || after <= before) return;
    std::vector<std::function<void()>> calls;
    for (auto& l : listeners_) {
        if (l.point < 0.0f || l.state != p.name) continue;
        // Point p of pass k sits at k + p; a one-pass state has only pass 0.
        const int lastPass = p.state->loop ? static_cast<int>(std::floor(after)) : 0;
        // A looping state going from 0.9 to 1.3 checks passes 0 and 1; a point at 0.2 sits at 0.2
        // and 1.2, and only 1.2 fires. A long step that covers several passes fires once for each.
        for (int k = std::max(0, static_cast<int>(std::floor(before))); k <= lastPass; ++k) {
            const float at = static_cast<float>(k) + l.point;
            if (at > before && at <= after) calls.push_back(l.event);
        }
    }
    for (auto& c : calls) c();
}

// Takes at most one transition per call and picks none while a blend runs, so parameters changed
// during a blend are looked at in the call after it ends.
void Animator::Advance(float dt) {
    if (!controller_ || !current_.state) return;
    // A negative speed counts as 0. Time then stands still, but transitions that rest on
    // conditions alone are still taken.
    const float step = std::max(0.0f, dt * speed);
    if (step > 0.0f) {
        const float before = Normalized(current_);
        current_.time += step * current_.state->speed;
        FireEvents(current_, before, Normalized(current_));
    }
    if (blend_) {
        next_.time += step * next_.state->speed;
        blendTime_ += step;
        // The small allowance keeps rounding in the summed steps from stretching the blend by
        // another frame.
        if (blendTime_ + 1e-6f >= blend_->duration) {
            // The target goes on from the time it reached during the blend instead of restarting.
            // next_ and blend_ are cleared before Enter, so a listener that calls Play is not
            // overwritten afterwards.
            Playing arrived = next_;
            next_ = {};
            blend_ = nullptr;
            Enter(arrived.state, arrived.time);
        }
        ApplyPose();
        return;
    }
    if (const AnimatorTransition* t = Pick()) Take(*t);
    ApplyPose();
}

// ---- clips ----------------------------------------------------------------
int Animator::BindingOf(const std::string& path) {
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].path == path) return static_cast<int>(i);
    bindings_.push_back({path});
    return static_cast<int>(bindings_.size()) - 1;
}

// Collects every path of every state up front, so BindingOf in Accumulate finds an existing entry
// and its index fits the scratch arrays.
void Animator::Bind() {
    if (!bindings_.empty() || !controller_) return;
    for (auto& s : controller_->states)
        for (auto& c : s.clip) BindingOf(c.path);
    posAcc_.assign(bindings_.size(), Vec3{});
    rotAcc_.assign(bindings_.size(), Vec3{});
}

// Adds the state's offsets scaled by `weight`. At a quarter of a blend, PositionY of 0.4 in the
// source and 0.8 in the target give 0.3 + 0.2 = 0.5. A property only one clip moves fades from or
// to 0.
void Animator::Accumulate(const Playing& p, float weight) {
    if (!p.state || p.state->clip.empty() || weight <= 0.0f) return;
    const float len = p.state->length;
    float t = p.time;
    // Loops wrap to the time within the pass; a one-pass state holds its last pose after its end.
    if (len > 0.0f) t = p.state->loop ? std::fmod(t, len) : std::min(t, len);
    for (const AnimationCurve& c : p.state->clip) {
        const size_t b = static_cast<size_t>(BindingOf(c.path));
        const float v = c.Evaluate(t) * weight;
        switch (c.property) {
            case AnimatedProperty::PositionX: posAcc_[b].x += v; break;
            case AnimatedProperty::PositionY: posAcc_[b].y += v; break;
            case AnimatedProperty::PositionZ: posAcc_[b].z += v; break;
            case AnimatedProperty::RotationX: rotAcc_[b].x += v; break;
            case AnimatedProperty::RotationY: rotAcc_[b].y += v; break;
            case AnimatedProperty::RotationZ: rotAcc_[b].z += v; break;
        }
    }
}

void Animator::ApplyPose() {
    if (!controller_ || !current_.state) return;
    Bind();
    if (bindings_.empty()) return;
    std::fill(posAcc_.begin(), posAcc_.end(), Vec3{});
    std::fill(rotAcc_.begin(), rotAcc_.end(), Vec3{});
    const float w = blend_ && blend_->duration > 0.0f ? mathf::Clamp01(blendTime_ / blend_->duration) : 0.0f;
    Accumulate(current_, 1.0f - w);
    if (blend_) Accumulate(next_, w);
    for (size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        // Resets all but the path, so a target that was destroyed is looked up again by name
        // below.
        if (b.object && !world().IsAlive(b.object)) b = {b.path};
        if (!b.resolved) {
            // Set even when the lookup fails, so a missing path is searched and reported once, not
            // every frame.
            b.resolved = true;
            if (b.path.empty()) b.object = &gameObject();
            else if (Transform* t = transform().Find(b.path)) b.object = &t->gameObject();
            if (!b.object && awake_)
                world().log().Warning("animator on \"" + gameObject().name + "\" moves \"" + b.path +
                                      "\", which is not below it");
        }
        if (!b.object) continue;
        // Taking off the last offset keeps offsets from piling up. A base y of 2 with offset 0.5
        // is written as 2.5; next time 2.5 - 0.5 gives 2 again, and an offset of 0.7 writes 2.7.
        // If game code moved it to 3 in between, 3.7 is written.
        Transform& t = b.object->transform();
        // What game code placed since the last write is the new base.
        const Vec3 basePos = b.written && t.localPosition == b.writtenPos ? b.writtenPos - b.offsetPos : t.localPosition;
        // The offset was multiplied on the right, so its inverse must go on the right too. Both
        // bases have to be worked out before the stored offsets are replaced.
        const Quat baseRot =
            b.written && t.localRotation == b.writtenRot ? (b.writtenRot * b.offsetRot.Inverse()).Normalized() : t.localRotation;
        b.offsetPos = posAcc_[i];
        b.offsetRot = Quat::Euler(rotAcc_[i]);
        t.localPosition = basePos + b.offsetPos;
        t.localRotation = (baseRot * b.offsetRot).Normalized();
        // Read back from the transform because the next call compares for exact equality to tell
        // whether game code moved the object.
        b.writtenPos = t.localPosition;
        b.writtenRot = t.localRotation;
        b.written = true;
    }
}

int Animator::AddStateEnteredListener(std::function<void(const std::string&)> fn) {
    Listener l;
    l.id = nextListener_++;
    l.entered = std::move(fn);
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
}

int Animator::AddStateEvent(std::string state, float point, std::function<void()> fn) {
    Listener l;
    l.id = nextListener_++;
    l.state = std::move(state);
    // The clamp also keeps the point from going negative, which would mark the entry as an
    // entered-listener with an empty function.
    l.point = std::clamp(point, 0.0f, 1.0f);
    l.event = std::move(fn);
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
}

void Animator::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Animator::OnCreate() {
    // The constructor can already run SetController, before there is a world to log to; the
    // warnings check this flag.
    awake_ = true;
    world().GetOrAddSystem<AnimatorSystem>().Register(*this);
}

void Animator::OnShow() {
    // The first show is skipped because the state was already entered when the controller was set.
    if (!hiddenOnce_ || keepStateOnDisable || !controller_) return;
    // Cleared before the default state is entered, so a trigger left from before the hide cannot
    // move the machine on straight away.
    for (auto& [name, v] : params_)
        if (v.type == AnimatorParameterType::Trigger) v.value = 0.0f;
    EnterDefault();
}

void Animator::OnDestroy() { world().GetOrAddSystem<AnimatorSystem>().Unregister(*this); }

// ---- system ---------------------------------------------------------------
void AnimatorSystem::Unregister(Animator& a) {
    // Only blanks the slot: a reaction may destroy an animator while FrameUpdate is looping, and
    // erasing here would shift the entries still to come.
    for (auto*& p : animators_)
        if (p == &a) p = nullptr;
    dirty_ = true;
}

void AnimatorSystem::FrameUpdate(World& world) {
    const float dt = world.time().deltaTime;
    const float real = world.time().unscaledDeltaTime;
    // Index loop: a reaction may create animators, which wait for next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        // Checked for each slot in turn, since an earlier animator's listeners may have destroyed
        // or disabled this one during the same loop.
        if (a && !a->destroyed() && a->isActiveAndEnabled()) a->Advance(a->unscaledTime ? real : dt);
    }
    if (dirty_) {
        // The blanked slots are removed only now, when no index into the vector is in use.
        std::erase(animators_, nullptr);
        dirty_ = false;
    }
}

}  // namespace rw
