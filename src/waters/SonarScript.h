#pragma once
// The sonar hand: the device in the angler's other hand and the search
// point on the water. A touch going down on the water within the sonar's
// range sets the search point (the marker) and starts the device sampling;
// a touch on land, on the boat or anything else clears it; a touch on the
// device itself puts the sonar away. While the sonar is out the angler
// cannot cast: the tackle owns that block and frees it once the hand is
// put away.

#include <string>

#include "platform/Component.h"

namespace rw {

class Animator;

class SonarScript : public Component {
public:
    GameObject* sonarContainer = nullptr;       // anchor in the hand for the sonar model (authored)
    std::string sonarCurrsor;                   // template: the search marker on the water
    GameObject* currentSonarCurrsor = nullptr;  // the marker placed, or null
    float findMaxRange = 0.0f;                  // m, longest aiming ray; the chosen sonar's range
    bool blockSonarCurrsor = true;              // aiming is off (the equipment screen turns it on)

    static constexpr float kHideSeconds = 0.7f;  // the hand lowers the device before it goes

    // Puts the sonar away: the hand lowers it ("isViewSonar" false), aiming
    // stops, and 0.7 s later DelayHideSonar finishes. Only while the hand is out.
    void HideSonar();
    // The second half of putting away (scheduled): no marker, casting free, hand gone.
    void DelayHideSonar();
    // Removes the search marker and stops the device sampling.
    void DestroySonarCurrsor();
    // The sonar is taken in hand (again): a put-away still pending is
    // called off and the device is raised.
    void ShowSonar();

    void Update() override;

private:
    Animator* HandAnimator() const;
    void Aim();
};

}  // namespace rw
