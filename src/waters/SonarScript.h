#pragma once
// Placeholder of the sonar hand with the call the cast makes.

#include "platform/Component.h"

namespace rw {

class SonarScript : public Component {
public:
    void HideSonar() {}
};

}  // namespace rw
