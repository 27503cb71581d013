#pragma once
// The running game: every loaded object, the clock, the loop and the
// services the host hands in. One frame (`Frame`) runs, in order:
//   1. systems' frame-begin (input, interface events, HTTP polling)
//   2. pending Start calls
//   3. as many fixed steps as game time allows: FixedUpdate, then systems'
//      fixed step (physics and its collision/trigger reports)
//   4. Update, then systems' frame update (animators, fades, rope)
//   5. scheduled operations that are due, then waiting routines
//   6. game events published since the last delivery (EventBus)
//   7. LateUpdate, then systems' frame-end (camera follow, drawing data)
//   8. destruction of everything destroyed this frame, then a pending scene
//      load
// Objects and components created during a step join from the next step on,
// so no loop sees its own list change under it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Time.h"

namespace rw {

class Input;
class PhysicsWorld;
class AudioSystem;
class HttpClient;
class PreferenceStore;
class Device;
class PublisherServices;
class RenderSettings;
class UISystem;
class SceneManager;

// An engine subsystem driven by the loop.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FrameBegin(World&) {}
    virtual void FixedStep(World&, float /*dt*/) {}
    virtual void FrameUpdate(World&) {}
    virtual void FrameEnd(World&) {}
};

// Services handed in by the host (desktop, headless or a test). Any may be
// null where a host has no use for it; game code that needs one asserts.
struct Services {
    Input* input = nullptr;
    PhysicsWorld* physics = nullptr;
    AudioSystem* audio = nullptr;
    HttpClient* http = nullptr;
    PreferenceStore* prefs = nullptr;
    Device* device = nullptr;
    PublisherServices* publisher = nullptr;
    RenderSettings* render = nullptr;
    UISystem* ui = nullptr;
};

// A template builds an object (with children and components) in a world.
using ObjectTemplate = std::function<GameObject&(World&)>;

class World {
public:
    explicit World(Services services = {}, uint64_t seed = 1);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // ---- services -------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    DevLog& log() { return log_; }
    Services& services() { return services_; }
    SceneManager& scenes() { return *scenes_; }
    // Game events, delivered once a frame before LateUpdate (see EventBus.h).
    EventBus& events() { return events_; }
    void AddSystem(EngineSystem& s) { systems_.push_back(&s); }
    // Adds the handed-in services that are systems, in the order the loop
    // needs: transfers and interface events at frame begin, physics in the
    // fixed steps, sound once positions are final.
    void AddServiceSystems();
    void RemoveSystem(EngineSystem& s);
    bool HasSystem(const EngineSystem& s) const {
        for (auto* x : systems_)
            if (x == &s) return true;
        return false;
    }
    // A system the world itself owns, created on first use, so components
    // such as animators work in any world without the host wiring them.
    template <class T>
    T& GetOrAddSystem() {
        for (auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        ownedSystems_.push_back(std::move(owned));
        AddSystem(ref);
        return ref;
    }

    // ---- objects --------------------------------------------------------
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Builds a registered template; its components wake only once it is whole.
    GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
    GameObject* Instantiate(std::string_view templateName, Vec3 position, Quat rotation, Transform* parent = nullptr);
    void RegisterTemplate(std::string name, ObjectTemplate t) { templates_[std::move(name)] = std::move(t); }
    bool HasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

    // Destroyed at the end of this frame (or `delay` seconds of game time
    // later); the object and its children stop being found at once.
    void Destroy(GameObject& obj, float delay = 0.0f);
    void Destroy(Component& c);
    void DontDestroyOnLoad(GameObject& obj);
    // True while `obj` (by identity) is alive; safe with dangling pointers
    // because it compares against live objects only.
    bool IsAlive(const GameObject* obj) const;

    // Lookups skip objects already destroyed.
    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            for (auto* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // ---- loop -----------------------------------------------------------
    // Advances one frame by `realDt` seconds of real time.
    void Frame(float realDt);
    // Runs scene building or template instantiation as one batch: components
    // created inside wake together at the end.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    // Destroys every non-persistent object now (used by scene loads).
    void ClearScene();

    // ---- scheduling (used by Component) ---------------------------------
    void ScheduleFor(Component& owner, float seconds, std::function<void()> fn, std::string_view name);
    void CancelFor(const Component& owner, std::string_view name);
    bool IsScheduledFor(const Component& owner, std::string_view name) const;
    void StartRoutineFor(Component& owner, Routine r);
    void StopRoutinesFor(const Component& owner);

    // Frame-phase the loop is in (for asserts and tests).
    enum class Phase { Idle, FrameBegin, Fixed, Update, Scheduled, Events, Late, Destroy };
    Phase phase() const { return phase_; }

private:
    friend class GameObject;
    friend class Component;

    struct Scheduled {
        Component* owner;
        double due;
        uint64_t seq;
        std::string name;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct OwnedRoutine {
        Component* owner;
        Routine routine;
    };

    struct Placement {
        Vec3 position;
        Quat rotation;
    };
    GameObject* Build(std::string_view templateName, Transform* parent, const Placement* at);
    void Wake(Component& c);
    void OnActiveChanged(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void RunScheduled();
    void RunRoutines();
    bool RoutineReady(const Routine::promise_type& root) const;
    void FlushDestroyed();
    void MarkDestroyed(GameObject& obj);
    void Unlink(GameObject& obj);
    template <class F>
    void ForEachLive(F&& f);

    Services services_;
    Time time_;
    Random random_;
    DevLog log_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;  // outlive the objects (see ~World)
    EventBus events_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> live_;          // components in update order
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingWake_;   // created inside a batch
    std::vector<Scheduled> scheduled_;
    std::vector<OwnedRoutine> routines_;
    std::vector<std::pair<double, GameObject*>> delayedDestroy_;
    std::map<std::string, ObjectTemplate, std::less<>> templates_;
    bool anyDestroyed_ = false;
    int batchDepth_ = 0;
    double fixedAccumulator_ = 0.0;
    uint64_t nextSeq_ = 1;
    uint64_t nextObjectId_ = 1;
    Phase phase_ = Phase::Idle;
};

}  // namespace rw
