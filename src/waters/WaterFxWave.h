#pragma once
// Placeholder of the expanding water ring with the size the angler sets.

#include "platform/Component.h"

namespace rw {

class WaterFxWave : public Component {
public:
    float max_size = 2.0f;  // largest size of the ring
};

}  // namespace rw
