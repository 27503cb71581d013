#pragma once
// An expanding ring on the water (a rising fish, a splash, a cast). The
// angler creates it from its ring template and sets the size.

#include "platform/Component.h"

namespace rw {

class WaterFxWave : public Component {
public:
    float max_size = 2.0f;   // uniform scale the ring takes
    // s until the ring removes itself; 0 leaves removal to the template.
    // Only one ring may be asked for while another exists, so a ring that
    // never went would silence every later one.
    float lifeTime = 2.0f;

    void Start() override;
};

}  // namespace rw
