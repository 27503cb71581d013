#pragma once
// "Fish on!": the moment a strike hooks a fish, a bright call sounds and a
// short text springs up in the middle of the screen, so a player knows the
// strike worked and the fight has begun. A strike on a nibble says nothing.

#include "platform/AudioClip.h"
#include "platform/Component.h"

namespace rw {

class AudioSource;
class GameObject;

class FishOnCue : public Component {
public:
    GameObject* label = nullptr;     // the text, hidden between catches (authored)
    AudioSource* source = nullptr;   // plays `clip` (authored)
    AudioClipPtr clip;
    float showSeconds = 1.6f;        // s the text stays
    float popSeconds = 0.2f;         // s it takes to spring to full size

    void Start() override;
    void Update() override;

private:
    bool wasHooked_ = false;
    float shown_ = -1.0f;            // s since the text appeared; < 0 hidden
};

}  // namespace rw
