#pragma once
// The line tension bar of the fishing screen: ten levels of strain, red and
// vibrating at the top, and the line breaking after 2 s there.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Sprite.h"

namespace rw {

class FishingScript;
class FishManager;
class Image;

class LineTensonBar : public Component {
public:
    std::vector<Sprite> frames;       // [0] empty bar, [k-1] the bar at level k, k = 1..10 (authored)
    float value = 0.0f;               // current strain, written by the angler each frame
    float max_value = 10.0f;          // strain at which the bar is full
    float time_maximum_tenson = 0.0f; // s the bar has stayed at level 10
    FishingScript* fishingScript = nullptr;

    // The level the bar shows for a strain, before the drag cap: 0..10+.
    int RawLevel() const;

    void Start() override;
    void OnShow() override;
    void FixedUpdate() override;

private:
    Image* Bar();
    std::string WeightOfFish() const;  // the hooked fish's weight as the player reads it
    void SampleFight(float dt, float drag, bool last);
    Image* image_ = nullptr;
    int shownLevel_ = -1;
    float fightClock_ = 0.0f;   // s since the hook was set
    float nextSample_ = 0.0f;   // fight time of the next FightSample
    FishManager* fishManager_ = nullptr;
};

}  // namespace rw
