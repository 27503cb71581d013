#pragma once
// The game's long-lived components (the game manager, the language
// manager, the server client) exist once. Each registers itself when
// created: the first one wins and survives scene loads; a later one in the
// same world destroys its own object at once. `Instance()` never creates
// one.
//
// The slot is one per program, not one per World: a program runs one game
// world at a time (hosts and tests make their worlds one after another).
// A second world claiming while the first world's instance is alive is a
// programmer error and asserts.

#include "platform/Assert.h"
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
            RW_ASSERT(&instance_->world() == &self.world(),
                      "a second world made a game service while another world's is alive; one game world at a time");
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

}  // namespace rw
