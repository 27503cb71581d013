#pragma once
// Where the player hears from (usually on the main camera). The first
// active listener in a world is used; without one, sounds are heard from
// the origin.

#include "platform/Component.h"

namespace rw {

class AudioListener : public Component {
public:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace rw
