/*
 * Keeps each object's cached activity in step with its own flag and its parents', and tells the
 * world when a component is affected. SetActive starts RefreshActive, which walks down the tree,
 * while SetEnabled reports a single component. Timers and routines are handed to the world with
 * the component as their owner.
 */
#include "platform/GameObject.h"

#include "platform/World.h"

namespace rw {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

// Only the root's flag counts, so a child shares the fate of the tree it hangs in.
bool GameObject::persistent() const {
    const GameObject* root = this;
    while (root->transform_.parent()) root = &root->transform_.parent()->gameObject();
    return root->persistent_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Must come before any wake: the component reaches its transform and world through this
    // pointer.
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_->live_.push_back(raw);
    // During a batch the wake is put off even for an active object.
    if (world_->batchDepth_ > 0) {
        world_->pendingWake_.push_back(raw);
    } else if (activeInHierarchy_) {
        world_->Wake(*raw);
    }
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Stopping here also spares the subtree, whose state can change only through this value.
    // Turning on an object under a hidden parent gives false && true = false, as before, so no
    // component is told yet.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Copy: a callback may add components to this object.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) world_->OnActiveChanged(*c);
    auto kids = transform_.children();
    for (Transform* ch : kids) ch->gameObject().RefreshActive(now);
}

// ---- Component ------------------------------------------------------------
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    object_->world().OnActiveChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && !destroyed_; }

void Component::Schedule(float seconds, std::function<void()> fn, std::string_view name) {
    world().ScheduleFor(*this, seconds, std::move(fn), name);
}
void Component::CancelScheduled(std::string_view name) { world().CancelFor(*this, name); }
bool Component::IsScheduled(std::string_view name) const { return world().IsScheduledFor(*this, name); }
void Component::StartRoutine(Routine routine) { world().StartRoutineFor(*this, std::move(routine)); }
void Component::StopRoutines() { world().StopRoutinesFor(*this); }

}  // namespace rw
