/*
 * Compares the angler's state with what each audio source is doing on every physics step, then
 * starts, stops or retunes the source. FixedUpdate refreshes the partner pointers before the
 * checks, because the checks read mode, reel and crank state through them. Flags remembered
 * between steps (wasTake_, isTakeSound, Is_rod_sound) turn lasting states into single sounds. The
 * rod swish is shared: a strike and a cast both schedule it under one name.
 */
#include "waters/SoundPlayer.h"

#include "core/GameEvents.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/LineTensonBar.h"
#include "fishing/Real.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Slider.h"
#include "platform/World.h"
#include "waters/SteeringWheel.h"

namespace rw {

namespace {
// Looks a partner up again only when the pointer is null or its object is destroyed, so a living
// partner costs no search.
template <class T>
void Refind(World& w, T*& p, bool includeInactive = false) {
    if (!p || p->destroyed()) p = w.FindObjectOfType<T>(includeInactive);
}
void PlayIfSilent(AudioSource* s) {
    if (s && !s->isPlaying()) s->Play();
}
void StopIfPlaying(AudioSource* s) {
    if (s && s->isPlaying()) s->Stop();
}
}  // namespace

void SoundPlayer::FindPartners() {
    Refind(world(), fishmanager);
    Refind(world(), fishingScript);
    Refind(world(), steeringWheel);
    Refind(world(), lineBar, true);
    // Found afresh: a reel swapped in the equipment view is destroyed, and a
    // kept pointer to it could not even be asked whether it is.
    reel = world().FindObjectOfType<Real>();
}

void SoundPlayer::OnCreate() {
    landed_ = world().events().Subscribe<FishLanded>(*this, [this](const FishLanded&) { PlaySplashLurePoint(1.0f, 1); });
}

void SoundPlayer::Start() { FindPartners(); }

void SoundPlayer::FixedUpdate() {
    FindPartners();
    CheckAndPlayWalking();
    CheckAndPlayReel();
    PlayCastRod();
    CheckAndPlayRod();
    CheckAndPlayTake();
    CheckAndTuneDrag();
}

void SoundPlayer::CheckAndPlayTake() {
    const bool take = FishManager::isTake;
    const bool spinning = fishingScript && fishingScript->Method == FishingMethod::Spinning;
    // Sounds only on the step where isTake turns true; the flag is stored below even when nothing
    // plays, so a take already under way cannot tap later.
    if (take && !wasTake_ && spinning && rodSource && lureTapClip) rodSource->PlayOneShot(lureTapClip);
    wasTake_ = take;
}

void SoundPlayer::CheckAndTuneDrag() {
    if (!dragSource || !dragSource->isPlaying()) return;
    const float drag = fishingScript && fishingScript->breakSlider ? fishingScript->breakSlider->value() : 0.5f;
    // Pitch falls from 1.4 at drag 0 to 0.8 at drag 1; without a slider the assumed 0.5 gives 1.1.
    dragSource->pitch = 0.8f + 0.6f * (1.0f - mathf::Clamp01(drag));
}

void SoundPlayer::PlaySplashLurePoint(float pitch, int clip_index) {
    Refind(world(), fishingScript);
    if (!fishingScript || !fishingScript->lurePointContainer) return;
    AudioSource* s = fishingScript->lurePointContainer->GetComponent<AudioSource>();
    if (!s || clip_index < 0 || static_cast<size_t>(clip_index) >= Clips.size()) return;
    s->pitch = pitch;
    s->clip = Clips[static_cast<size_t>(clip_index)];
    s->Play();
}

void SoundPlayer::AwakeRodThrowSound() {
    if (rodSource) rodSource->Play();
}

void SoundPlayer::CheckAndPlayWalking() {
    if (fishingScript && fishingScript->Mode == FishingMode::Walking) PlayIfSilent(walkingSource);
    else StopIfPlaying(walkingSource);
}

void SoundPlayer::CheckAndPlayReel() {
    if (!reelSource) return;
    // A flying cast takes precedence over cranking and returns early, so the crank's volume and
    // pitch are not applied during it.
    if (fishingScript && fishingScript->isTrowFly) {
        if (!reelSource->isPlaying()) {
            reelSource->loop = true;
            reelSource->pitch = 2.0f;
            reelSource->Play();
        }
        return;
    }
    Animator* reelAnim = reel ? reel->animator : nullptr;
    if (reelAnim && reelAnim->speed > 0.0f && steeringWheel && steeringWheel->isHold) {
        reelSource->volume = mathf::Clamp(reelAnim->speed, 0.2f, 1.0f);
        const bool strained = FishManager::isCatch || FishingScript::isZaczep;
        // With isCatch or isZaczep set, the line bar lowers the pitch: a bar value of 2 gives 0.9.
        // Otherwise cranking raises it: a velocity of 0.02 gives 1.02.
        const float bend = strained ? (lineBar ? lineBar->value : 0.0f) * -0.05f : steeringWheel->velocity;
        reelSource->pitch = 1.0f + bend;
        if (!reelSource->isPlaying()) {
            reelSource->loop = true;
            reelSource->Play();
        }
        return;
    }
    StopIfPlaying(reelSource);
}

void SoundPlayer::PlayCastRod() {
    if (!FishManager::isCatch) {
        // Clearing the flag once isCatch drops re-arms the strike for the next hooking.
        isTakeSound = false;
        return;
    }
    if (isTakeSound || !reelSource2 || reelSource2->isPlaying()) return;
    reelSource2->pitch = 1.8f;
    reelSource2->Play();
    Schedule(0.5f, [this] { AwakeRodThrowSound(); }, "AwakeRodThrowSound");
    isTakeSound = true;
}

void SoundPlayer::CheckAndPlayRod() {
    const FishingMode m = fishingScript ? fishingScript->Mode : FishingMode::Idle;
    const bool casting = m == FishingMode::Throwing || m == FishingMode::ThrowingLeft || m == FishingMode::ThrowingRight;
    if (!casting) {
        // Only a cast's own swish is cut when the cast ends; the swish that
        // follows a strike plays out.
        if (Is_rod_sound) {
            // A cast that ends before its swish is due stays silent.
            CancelScheduled("AwakeRodThrowSound");
            StopIfPlaying(rodSource);
        }
        Is_rod_sound = false;
        return;
    }
    if (!rodSource || rodSource->isPlaying() || Is_rod_sound) return;
    const bool straight = m == FishingMode::Throwing;
    rodSource->pitch = straight ? 1.0f : 1.5f;
    // The flag below is set on scheduling, not on playing, so the steps before the swish sounds do
    // not schedule it again. A straight throw waits 0.8 s and plays at pitch 1, a side throw 0.5 s
    // at 1.5.
    Schedule(straight ? 0.8f : 0.5f, [this] { AwakeRodThrowSound(); }, "AwakeRodThrowSound");
    Is_rod_sound = true;
}

}  // namespace rw
