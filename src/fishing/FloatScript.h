#pragma once
// Keeps the float readable at any distance by growing it with the camera
// distance, and gives its bites a sound: a faint tick on each twitch of a
// nibble, a deep plop when a real bite pulls it under. The motion itself is
// the float holder's animator; the sounds follow that animator's states, so
// what is heard always matches what is seen.

#include "platform/AudioClip.h"
#include "platform/Component.h"

namespace rw {

class Animator;
class AudioSource;
class FishingScript;

class FloatScript : public Component {
public:
    GameObject* floatChild = nullptr;   // authored; nothing reads it
    FishingScript* fishing = nullptr;   // looked up at start

    // The bite cues (authored; without them the float is silent).
    AudioSource* cueSource = nullptr;   // on the float holder
    AudioClipPtr nibbleClip;            // each twitch of a nibble
    AudioClipPtr biteClip;              // a real bite taking the float under

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Animator* animator_ = nullptr;
    int nibbleEvent_ = 0;
    int biteEvent_ = 0;
};

}  // namespace rw
