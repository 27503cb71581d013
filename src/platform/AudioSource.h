#pragma once
// A sound emitter on an object: one main clip (Play/Stop/Pause, optional
// loop) plus any number of one-shot clips layered on top. Playback runs on
// real time, so the game's pause (time scale 0) does not silence it; the
// global audio pause (`AudioSystem::SetPaused`) holds every source.

#include <cstdint>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Component.h"

namespace rw {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr c) : clip(std::move(c)) {}

    // ---- fields ----------------------------------------------------------
    AudioClipPtr clip;         // the main clip Play() starts
    float volume = 1.0f;       // 0..1, also scales one-shots
    float pitch = 1.0f;        // playback rate: 2 is twice as fast and an octave up;
                               // 0 holds the sound; negative plays backwards
    bool loop = false;         // the main clip starts over at its end
    bool playOnAwake = false;  // Play() each time the source is shown
    bool mute = false;         // plays on, silently
    bool music = false;        // heard at the music volume, not the effects volume
    float spatialBlend = 0.0f; // 0 heard the same everywhere, 1 fades with distance
    float minDistance = 1.0f;  // m within which a 3D sound is at full volume
    float maxDistance = 500.0f;// m beyond which a 3D sound is silent

    // ---- operations ------------------------------------------------------
    // Starts the main clip from the beginning (from the end when the pitch is
    // negative). Without a clip, or on a hidden source, it does nothing.
    void Play();
    // Stops the main clip and every one-shot; the time returns to 0.
    void Stop();
    // Holds the main clip where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    // Plays `c` once on top of whatever plays, at volume × `volumeScale`.
    void PlayOneShot(AudioClipPtr c, float volumeScale = 1.0f);

    // True while the main clip or a one-shot sounds (held by the global
    // pause counts as sounding; paused by Pause does not).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // s into the main clip.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);

    struct OneShot {
        uint64_t id;
        AudioClipPtr clip;
        float volumeScale;
        double time;
    };
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    // Voice id of the main clip's current playback (0 when not playing).
    uint64_t voiceId() const { return playing_ ? voiceId_ : 0; }
    bool mainPlaying() const { return playing_; }

    // Moves playback on by `dt` seconds of real time (the audio system calls
    // this each frame unless audio is paused globally).
    void Advance(float dt);

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    AudioSystem& System();

    AudioSystem* system_ = nullptr;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    uint64_t voiceId_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace rw
