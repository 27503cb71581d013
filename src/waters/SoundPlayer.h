#pragma once
// The angler's sounds, kept in step with what he does each physics step:
// footsteps while walking, the reel while the cast flies or the wheel is
// cranked, the strike when a fish is hooked, the rod swish of a cast. Also
// the clip list the splashes, the weather ambience and the thunder use.

#include <vector>

#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/EventBus.h"

namespace rw {

class AudioSource;
class FishManager;
class FishingScript;
class SteeringWheel;
class LineTensonBar;
class Real;

class SoundPlayer : public Component {
public:
    // Clip list indices.
    static constexpr int kCastLanding = 0;  // the float or lure lands (pitch 2)
    static constexpr int kFishSplash = 1;   // a fish hits the water
    static constexpr int kAmbientFair = 2;  // weather 0 and 1
    static constexpr int kAmbientCloud = 3; // weather 2
    static constexpr int kAmbientRain = 4;  // weather 3 and 4
    static constexpr int kThunder = 5;

    AudioSource* walkingSource = nullptr;   // footsteps (authored)
    AudioSource* reelSource = nullptr;      // the reel (authored)
    AudioSource* reelSource2 = nullptr;     // the strike (authored)
    AudioSource* rodSource = nullptr;       // the rod swish (authored)
    std::vector<AudioClipPtr> Clips;        // by the indices above (authored)
    FishManager* fishmanager = nullptr;     // found at start and whenever missing
    FishingScript* fishingScript = nullptr;
    SteeringWheel* steeringWheel = nullptr;
    LineTensonBar* lineBar = nullptr;
    Real* reel = nullptr;
    bool Is_rod_sound = false;              // the swish of this cast is scheduled or played
    bool isTakeSound = false;               // the strike of this hooking is played
    // A take on a spinning lure knocks in the rod tip: heard from the rod
    // (the float's bites sound from the float itself).
    AudioClipPtr lureTapClip;               // authored
    // The drag slider's own source gives the ratchet while a fish takes
    // line; it clicks faster the looser the drag.
    AudioSource* dragSource = nullptr;      // authored

    // On the lure point's audio source: pitch, clip, play.
    void PlaySplashLurePoint(float pitch, int clip_index);
    void AwakeRodThrowSound();
    void CheckAndPlayWalking();
    void CheckAndPlayReel();
    void PlayCastRod();
    void CheckAndPlayRod();
    void CheckAndPlayTake();   // the lure's tap, once per take
    void CheckAndTuneDrag();   // the ratchet's pace from the drag setting

    void OnCreate() override;  // the splash of a landed fish
    void Start() override;
    void FixedUpdate() override;

private:
    EventBus::Subscription landed_;
    void FindPartners();
    bool wasTake_ = false;
};

}  // namespace rw
