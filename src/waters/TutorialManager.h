#pragma once
// Placeholder of the tutorial controller: its presence in a scene is what
// the fishing components look at.

#include "platform/Component.h"

namespace rw {

class TutorialManager : public Component {};

}  // namespace rw
