#pragma once
// The main menu's backdrop follows the graphics level: the six underwater
// scenery objects shown (none at 0, object 5 at 1, 3..5 at 2, all at 3),
// and short terrain draw distances wherever any are shown.

#include <array>

#include "platform/Component.h"

namespace rw {

class OptimizeMainScene : public Component {
public:
    std::array<GameObject*, 6> mainObjectUnderwater{};  // set by the scene, index 0..5

    // Applies the graphics level to the engine, then to the backdrop.
    void setUnderwaterQuality();
    void Start() override { setUnderwaterQuality(); }
};

}  // namespace rw
