#include "waters/WaterFxWave.h"

#include "platform/World.h"

namespace rw {

// Start, not creation: the angler sets max_size right after creating the ring.
void WaterFxWave::Start() {
    transform().localScale = {max_size, max_size, max_size};
    if (lifeTime > 0.0f) world().Destroy(gameObject(), lifeTime);
}

}  // namespace rw
