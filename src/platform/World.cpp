/*
 * Owns the game objects and carries them through the frame: engine systems and first starts, fixed
 * steps, updates, timed calls and routines, events, late updates, then removal of what was
 * destroyed. A component enters by waking, which runs OnCreate and OnShow and queues Start; the
 * per-step callbacks skip it until Start has been called. Destruction has two stages: marking only
 * sets flags, and FlushDestroyed later runs the closing callbacks and frees the memory. Timers and
 * routines hold plain pointers to their owner, so they are dropped before it is freed.
 */
#include "platform/World.h"

#include <algorithm>
#include <cassert>

#include "platform/AudioSystem.h"
#include "platform/HttpClient.h"
#include "platform/PhysicsWorld.h"
#include "platform/PublisherServices.h"
#include "platform/SceneManager.h"
#include "platform/UISystem.h"

namespace rw {

// ---- routine glue ---------------------------------------------------------
void Routine::promise_type::unhandled_exception() {
    // Game paths do not throw; a throw inside a routine is a programmer error.
    assert(false && "exception escaped a routine");
    // Still ends the program in builds where NDEBUG removes the assert.
    std::terminate();
}

// The clock hangs on the root promise and is set by StartRoutineFor, so a wait reached before that
// has no time to read.
double WaitAwaiterBase::Now(std::coroutine_handle<Routine::promise_type> h, bool real) {
    const Time* t = h.promise().root->clock;
    assert(t && "routine awaited before it was started on a component");
    return real ? t->unscaledTime : t->time;
}

long long WaitAwaiterBase::Frame(std::coroutine_handle<Routine::promise_type> h) {
    const Time* t = h.promise().root->clock;
    assert(t && "routine awaited before it was started on a component");
    return t->frameCount;
}

// ---- World ----------------------------------------------------------------
World::World(Services services, uint64_t seed)
    : services_(services), random_(seed), scenes_(std::make_unique<SceneManager>(*this)) {}

World::~World() {
    // Tear down in a defined order: routines first (their frames may hold
    // pointers into components), then every object with its callbacks.
    routines_.clear();
    scheduled_.clear();
    for (auto& o : objects_) MarkDestroyed(*o);
    FlushDestroyed();
}

// The array order is the order in which the systems get their callbacks within each phase.
// Services the host left null are skipped.
void World::AddServiceSystems() {
    EngineSystem* ordered[] = {services_.http, services_.ui, services_.physics, services_.publisher, services_.audio};
    for (EngineSystem* s : ordered)
        if (s) AddSystem(*s);
}

void World::RemoveSystem(EngineSystem& s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &s), systems_.end());
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    obj->id_ = nextObjectId_++;
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    if (parent) ref.transform().SetParent(parent, false);
    return ref;
}

GameObject* World::Instantiate(std::string_view templateName, Transform* parent) {
    return Build(templateName, parent, nullptr);
}

GameObject* World::Instantiate(std::string_view templateName, Vec3 position, Quat rotation, Transform* parent) {
    const Placement at{position, rotation};
    return Build(templateName, parent, &at);
}

GameObject* World::Build(std::string_view templateName, Transform* parent, const Placement* at) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        log_.Error("object template \"" + std::string(templateName) + "\" is not registered");
        return nullptr;
    }
    // The batch holds back waking until parent and placement are set, so OnCreate and OnShow
    // already see the object where it belongs.
    BeginBatch();
    GameObject& obj = it->second(*this);
    if (parent) obj.transform().SetParent(parent, false);
    if (at) {
        obj.transform().SetPosition(at->position);
        obj.transform().SetRotation(at->rotation);
    }
    EndBatch();
    return &obj;
}

void World::EndBatch() {
    assert(batchDepth_ > 0);
    // Batches nest when a template builds another one; only the outermost end wakes anything, so a
    // depth going from 2 to 1 returns here.
    if (--batchDepth_ > 0) return;
    // Wake in creation order; waking may create more components, which wake
    // at once because the batch is over.
    auto pending = std::move(pendingWake_);
    pendingWake_.clear();
    for (Component* c : pending)
        if (!c->destroyed_ && c->gameObject().activeInHierarchy()) Wake(*c);
}

// Runs OnCreate once per component, then shows it if it is enabled. The state is tested again
// after OnCreate because that callback may destroy the component, disable it or already have
// caused it to be shown.
void World::Wake(Component& c) {
    if (c.created_ || c.destroyed_) return;
    c.created_ = true;
    c.OnCreate();
    if (!c.destroyed_ && c.isActiveAndEnabled() && !c.shown_) {
        c.shown_ = true;
        c.OnShow();
        QueueStart(c);
    }
}

void World::OnActiveChanged(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        // Only the object's active state counts here, so a disabled component on an active object
        // still gets OnCreate; Wake then holds back OnShow.
        if (c.gameObject().activeInHierarchy()) {
            if (batchDepth_ > 0) {
                if (std::find(pendingWake_.begin(), pendingWake_.end(), &c) == pendingWake_.end())
                    pendingWake_.push_back(&c);
            } else {
                Wake(c);
            }
        }
        return;
    }
    bool should = c.isActiveAndEnabled();
    if (should == c.shown_) return;
    // Stored before the callbacks, so a change of state made inside OnShow or OnHide is compared
    // with the new value.
    c.shown_ = should;
    if (should) {
        c.OnShow();
        QueueStart(c);
    } else {
        StopRoutinesFor(c);
        c.OnHide();
    }
}

// Start is called once per component. One hidden before its turn loses its place in RunStarts but
// keeps started_ false, so the next show queues it again.
void World::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void World::RunStarts() {
    // Start may create or show further components, which queue themselves; the loop repeats until
    // none are left. Moving the list out first keeps those additions from disturbing the batch
    // being walked.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch) {
            c->startQueued_ = false;
            if (c->destroyed_ || c->started_ || !c->shown_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

template <class F>
void World::ForEachLive(F&& f) {
    // Index loop over the count at entry: components added meanwhile wait
    // for the next step, and nothing is removed before the frame ends.
    const size_t n = live_.size();
    // Indexing stays valid when a callback adds components and the vector reallocates, which
    // iterators would not survive.
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c->started_ && c->shown_ && !c->destroyed_) f(*c);
    }
}

void World::Frame(float realDt) {
    phase_ = Phase::FrameBegin;
    // Limits what a long stall can add: with a maximum of 0.1, a frame of 2 s advances even the
    // unscaled clock by just 0.1 s.
    const float unscaled = std::clamp(realDt, 0.0f, time_.maximumDeltaTime);
    time_.frameCount++;
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    const float scaled = unscaled * std::max(0.0f, time_.timeScale);
    time_.deltaTime = scaled;
    time_.time += scaled;

    for (auto* s : systems_) s->FrameBegin(*this);
    RunStarts();

    phase_ = Phase::Fixed;
    fixedAccumulator_ += scaled;
    const double step = time_.fixedDeltaTime;
    // Pays out whole steps and carries the rest over: with a step of 0.02, an accumulated 0.055
    // runs two steps and leaves 0.015. The small tolerance keeps rounding from delaying a step
    // that is due, and a step of zero skips the loop, which could not end otherwise.
    while (step > 0.0 && fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        time_.inFixedStep = true;
        // Code that reads deltaTime inside a fixed step gets the step length; the frame's own
        // value is put back below, before Update needs it.
        time_.deltaTime = time_.fixedDeltaTime;
        time_.fixedTime += step;
        ForEachLive([](Component& c) { c.FixedUpdate(); });
        for (auto* s : systems_) s->FixedStep(*this, time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = scaled;
        // Components created during this step get their Start before the next step or Update
        // reaches them.
        RunStarts();
    }

    phase_ = Phase::Update;
    ForEachLive([](Component& c) { c.Update(); });
    for (auto* s : systems_) s->FrameUpdate(*this);

    phase_ = Phase::Scheduled;
    RunScheduled();
    RunRoutines();

    phase_ = Phase::Events;
    events_.Deliver();

    phase_ = Phase::Late;
    ForEachLive([](Component& c) { c.LateUpdate(); });
    for (auto* s : systems_) s->FrameEnd(*this);

    phase_ = Phase::Destroy;
    // Due times are on the scaled clock, so a time scale of 0 holds these back. Marking runs no
    // callbacks, so the list cannot grow under this loop.
    for (auto& [due, obj] : delayedDestroy_)
        if (obj && due <= time_.time && IsAlive(obj)) { Destroy(*obj); obj = nullptr; }
    std::erase_if(delayedDestroy_, [](auto& p) { return p.second == nullptr; });
    FlushDestroyed();
    scenes_->ProcessPending();
    phase_ = Phase::Idle;
}

// ---- scheduling -----------------------------------------------------------
void World::ScheduleFor(Component& owner, float seconds, std::function<void()> fn, std::string_view name) {
    if (owner.destroyed_) return;
    // A negative delay counts as zero. The sequence number settles the order of calls due at the
    // same time.
    scheduled_.push_back({&owner, time_.time + std::max(0.0f, seconds), nextSeq_++, std::string(name), std::move(fn)});
}

void World::CancelFor(const Component& owner, std::string_view name) {
    // An empty name matches all of the owner's calls. Entries are only flagged here and erased
    // later, so cancelling from inside a running call moves nothing in the list.
    for (auto& s : scheduled_)
        if (s.owner == &owner && (name.empty() || s.name == name)) s.cancelled = true;
}

bool World::IsScheduledFor(const Component& owner, std::string_view name) const {
    for (auto& s : scheduled_)
        if (!s.cancelled && s.owner == &owner && (name.empty() || s.name == name)) return true;
    return false;
}

void World::RunScheduled() {
    // Operations scheduled while running wait for the next frame even when
    // due at once, so a zero-delay reschedule cannot spin the frame.
    const uint64_t limit = nextSeq_;
    // Searches afresh after each call, since a call may add or cancel others. The earliest due
    // time goes first: at time 1.1, a call due at 0.8 runs before one due at 1.0 even if it was
    // scheduled later.
    for (;;) {
        Scheduled* next = nullptr;
        for (auto& s : scheduled_) {
            if (s.cancelled || s.seq >= limit || s.due > time_.time) continue;
            if (!next || s.due < next->due || (s.due == next->due && s.seq < next->seq)) next = &s;
        }
        if (!next) break;
        // The entry is used up and its function and owner copied out before the call, because
        // scheduling from inside it may reallocate the vector and leave next dangling.
        next->cancelled = true;
        auto fn = std::move(next->fn);
        Component* owner = next->owner;
        if (!owner->destroyed_ && fn) fn();
    }
    std::erase_if(scheduled_, [](const Scheduled& s) { return s.cancelled; });
}

void World::StartRoutineFor(Component& owner, Routine r) {
    if (!r.Valid() || owner.destroyed_) return;
    if (!owner.isActiveAndEnabled()) {
        log_.Warning("routine not started: its component is hidden");
        return;
    }
    auto h = r.handle();
    h.promise().clock = &time_;
    h.promise().root = &h.promise();
    // Stored before the first resume so that StopRoutinesFor can find the routine if its own body
    // hides the owner. The handle is a separate copy and stays usable if the vector grows.
    routines_.push_back({&owner, std::move(r)});
    h.resume();  // runs to its first wait at once
}

void World::StopRoutinesFor(const Component& owner) {
    // Marked only: a routine may be stopping itself from inside its own
    // body, so frames are destroyed later, outside any resume.
    for (auto& r : routines_)
        if (r.owner == &owner) r.owner = nullptr;
}

// Game waits follow the scaled clock and stand still at time scale 0, while real waits go on. A
// NextFrame wait holding frame 10 is ready from frame 11, and an empty predicate counts as met.
bool World::RoutineReady(const Routine::promise_type& root) const {
    switch (root.wait.kind) {
        case RoutineWait::Kind::None: return true;
        case RoutineWait::Kind::GameSeconds: return time_.time >= root.wait.until;
        case RoutineWait::Kind::RealSeconds: return time_.unscaledTime >= root.wait.until;
        case RoutineWait::Kind::NextFrame: return time_.frameCount > root.wait.frame;
        case RoutineWait::Kind::Predicate: return !root.wait.pred || root.wait.pred();
    }
    return true;
}

void World::RunRoutines() {
    // The count is taken at entry, so routines started by a resumed one, which have already run to
    // their first wait, are not looked at until the next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].owner || routines_[i].owner->destroyed_ || routines_[i].routine.Done()) continue;
        auto h = routines_[i].routine.handle();
        auto& root = h.promise();
        if (!root.waiting || !RoutineReady(root)) continue;
        auto leaf = root.waiting;
        // Cleared before resuming, because the resumed code records its next wait in this same
        // root; clearing afterwards would wipe it.
        root.waiting = {};
        root.wait = {};
        leaf.resume();
    }
    std::erase_if(routines_, [](const OwnedRoutine& r) { return !r.owner || r.routine.Done(); });
}

// ---- lookups --------------------------------------------------------------
GameObject* World::Find(std::string_view name) const {
    // Goes through objects in creation order and returns the oldest match; inactive objects are
    // not found.
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

// ---- destruction ----------------------------------------------------------
void World::Destroy(GameObject& obj, float delay) {
    if (delay > 0.0f) {
        delayedDestroy_.push_back({time_.time + delay, &obj});
        return;
    }
    MarkDestroyed(obj);
}

// Only raises flags: the component stays in memory until the next flush, so pointers to it hold
// for the rest of the current callback pass.
void World::Destroy(Component& c) {
    c.destroyed_ = true;
    anyDestroyed_ = true;
}

void World::MarkDestroyed(GameObject& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    anyDestroyed_ = true;
    // Flags the whole subtree at once, so its components stop receiving step callbacks
    // immediately. The early return above makes a repeated call harmless to the flags.
    for (auto& c : obj.components_) c->destroyed_ = true;
    for (Transform* ch : obj.transform_.children()) MarkDestroyed(ch->gameObject());
}

void World::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->transform_.parent()) root = &root->transform_.parent()->gameObject();
    // The mark goes on the topmost ancestor, whichever object of the tree was passed in.
    root->persistent_ = true;
}

bool World::IsAlive(const GameObject* obj) const {
    if (!obj) return false;
    // Compares addresses without reading through the argument, so the pointer may belong to an
    // object that is already freed.
    for (auto& o : objects_)
        if (o.get() == obj) return !o->destroyed_;
    return false;
}

void World::ClearScene() {
    for (auto& o : objects_)
        if (!o->persistent()) MarkDestroyed(*o);
    // Flushes at once rather than at the end of the frame, so the closing callbacks have run when
    // this returns.
    FlushDestroyed();
}

// Cuts the links both ways, so neither a surviving parent nor a child keeps a pointer to a
// Transform about to be freed.
void World::Unlink(GameObject& obj) {
    Transform& t = obj.transform_;
    if (t.parent_) {
        auto& sib = t.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
        t.parent_ = nullptr;
    }
    for (Transform* ch : t.children_) ch->parent_ = nullptr;
    t.children_.clear();
}

void World::FlushDestroyed() {
    // Callbacks may destroy more; repeat until quiet (bounded so a component
    // that keeps creating and destroying cannot hang the frame).
    for (int round = 0; anyDestroyed_ && round < 16; ++round) {
        anyDestroyed_ = false;
        std::vector<Component*> dying;
        for (Component* c : live_)
            if (c->destroyed_) dying.push_back(c);
        // OnHide runs for the whole group before the first OnDestroy, while all of these
        // components are still in memory.
        for (Component* c : dying) {
            CancelFor(*c, {});
            StopRoutinesFor(*c);
            if (c->shown_) { c->shown_ = false; c->OnHide(); }
        }
        for (Component* c : dying)
            if (c->created_) { c->created_ = false; c->OnDestroy(); }
        // Frames of stopped routines go before their components do.
        std::erase_if(routines_, [](const OwnedRoutine& r) { return !r.owner; });
        std::erase_if(scheduled_, [](const Scheduled& s) { return s.cancelled; });
        // The lists of plain pointers are purged before the owning lists below free the
        // components; the other order would test flags in freed memory.
        std::erase_if(live_, [](Component* c) { return c->destroyed_; });
        std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
        std::erase_if(pendingWake_, [](Component* c) { return c->destroyed_; });
        for (auto& o : objects_)
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
        for (auto& o : objects_)
            if (o->destroyed_) Unlink(*o);
        // Delayed entries for objects that died early are emptied while the objects can still be
        // read.
        for (auto& [due, obj] : delayedDestroy_)
            if (obj && obj->destroyed_) obj = nullptr;
        std::erase_if(delayedDestroy_, [](auto& p) { return p.second == nullptr; });
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
    }
}

}  // namespace rw
