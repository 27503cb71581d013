#pragma once
// The game's long-lived components exist once. Two forms:
//
// * `SingletonSlot<T>` for components that register themselves when created
//   (the game manager, the language manager, the server client): the first
//   one created wins and survives scene loads; later ones destroy their own
//   object at once. `Instance()` never creates one.
//
// * `ASingleton<T>`: `Instance(world)` adopts the first existing T among the
//   loaded objects (destroying the objects of all others), or builds one
//   from the object template named after the type. Derived classes call
//   `ASingleton<T>::OnCreateSingleton()` from their Start to drop duplicates.
//
// The instance is held per World: tests and hosts run several worlds.

#include <string>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

template <class T>
class SingletonSlot {
public:
    static T* Instance() { return instance_; }
    // Call from OnCreate. Returns false when `self` is a duplicate (its
    // object has been destroyed).
    static bool Claim(T& self) {
        if (instance_ && instance_ != &self && !instance_->destroyed()) {
            self.world().Destroy(self.gameObject());
            return false;
        }
        instance_ = &self;
        self.world().DontDestroyOnLoad(self.gameObject());
        return true;
    }
    // Call from OnDestroy.
    static void Release(T& self) {
        if (instance_ == &self) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

template <class T>
class ASingleton : public Component {
public:
    // `templateName` defaults to the type's name as registered by the game.
    static T* Instance(World& world, const std::string& templateName) {
        if (instance_ && !instance_->destroyed()) return instance_;
        auto all = world.FindObjectsOfType<T>(true);
        if (!all.empty()) {
            instance_ = all.front();
            world.DontDestroyOnLoad(instance_->gameObject());
            for (size_t i = 1; i < all.size(); ++i) world.Destroy(all[i]->gameObject());
            return instance_;
        }
        GameObject* obj = world.Instantiate(templateName);
        if (!obj) return nullptr;
        instance_ = obj->GetComponent<T>();
        if (instance_) world.DontDestroyOnLoad(*obj);
        return instance_;
    }
    static T* Current() { return instance_; }

protected:
    // From the derived Start: a component that is not the instance goes.
    bool OnCreateSingleton() {
        if (instance_ && instance_ != static_cast<T*>(this) && !instance_->destroyed()) {
            world().Destroy(gameObject());
            return false;
        }
        instance_ = static_cast<T*>(this);
        world().DontDestroyOnLoad(gameObject());
        return true;
    }
    void OnDestroy() override {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace rw
