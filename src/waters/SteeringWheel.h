#pragma once
// Placeholder of the reel wheel with the fields the line and reel read.

#include "platform/Component.h"

namespace rw {

class SteeringWheel : public Component {
public:
    bool isHold = false;    // a finger holds the wheel
    float velocity = 0.0f;  // turning speed handed to the reel
};

}  // namespace rw
