#pragma once
// The sonar hand: where the sonar model sits and how far it searches. The
// search itself (aiming on the water, the marks on the device) is the
// sonar screen's work; this is the part the tackle, the cast and the
// fishery's draw rely on.

#include "platform/Component.h"

namespace rw {

class SonarScript : public Component {
public:
    GameObject* sonarContainer = nullptr;  // anchor in the hand for the sonar model (authored)
    float findMaxRange = 0.0f;             // m, longest aiming ray; the chosen sonar's range
    bool blockSonarCurrsor = true;         // aiming is off

    // Puts the sonar away: the hand goes, aiming stops and casting is free again.
    void HideSonar();
};

}  // namespace rw
