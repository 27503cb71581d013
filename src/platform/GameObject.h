/*
 * Gives scene objects their component storage and typed lookups over the transform tree.
 * AddComponent builds a component and passes it to Attach, which ties it to the object and the
 * world. The lookups test by dynamic_cast, so T may also be an interface or a base class, and they
 * pass over components marked destroyed. What they return are plain pointers; the object keeps
 * ownership.
 */
#pragma once
// A named, tagged object in a scene: a transform, children and components.
// Objects are owned by the World; game code holds plain pointers and
// checks them against destruction through the World when needed.

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace rw {

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool destroyed() const { return destroyed_; }
    // Kept when another scene loads.
    bool persistent() const;

    // The object is linked only in Attach, so T's constructor must not call transform() or
    // world(). Attach may also wake the component before this returns, which makes fields set
    // through the returned reference too late for that wake unless a batch is open.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Stays valid after the move: ownership changes hands, but the component's address does
        // not.
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts with this object itself and climbs to the root, whether or not the objects on the
        // way are active.
        for (const GameObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Appends to the caller's list, so the whole recursion fills one vector: this object's
        // matches first, then each child's subtree.
        if (includeInactive || activeInHierarchy_)
            for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject().CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);

    World* world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and all the parents' flags. RefreshActive updates it, so
    // activeInHierarchy() needs no climb.
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    // Read on the root only; see persistent().
    bool persistent_ = false;
    uint64_t id_ = 0;
};

}  // namespace rw
