#pragma once
// The world's audio as data. Sources register here; each frame (after
// LateUpdate, when positions are final) the system advances every playing
// source on real time, collects the voices that sound with their positions
// and gains, and hands them to a backend. The desktop front end's backend
// turns them into sound; the headless host has none and keeps the data.
// Reached through world.services().audio; a world without one gets its own
// on the first audio source.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Math.h"
#include "platform/World.h"

namespace rw {

class AudioSource;
class AudioListener;

// One sounding clip: a source's main clip or one of its one-shots.
struct AudioVoice {
    uint64_t id = 0;            // stable for the life of this playback
    AudioClipPtr clip;
    std::string objectName;     // the emitting object's name
    Vec3 position{};            // world position of the emitter
    float volume = 1.0f;        // source volume × one-shot scale (0 when muted)
    float pitch = 1.0f;
    double time = 0.0;          // s into the clip
    bool loop = false;
    bool oneShot = false;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float gain = 1.0f;          // volume after distance fading, for the mixer
};

struct AudioMix {
    bool paused = false;
    float masterVolume = 1.0f;
    Vec3 listenerPosition{};
    Quat listenerRotation{};
    std::vector<AudioVoice> voices;  // ordered by id
};

// Implemented by the desktop front end. Called once a frame on the main
// thread; a backend that mixes on another thread copies what it needs.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Submit(const AudioMix& mix) = 0;
};

class AudioSystem : public EngineSystem {
public:
    // ---- fields ----------------------------------------------------------
    float masterVolume = 1.0f;  // 0..1 over everything
    float musicVolume = 1.0f;   // 0..1 over sources marked as music
    float effectsVolume = 1.0f; // 0..1 over every other source

    // ---- operations ------------------------------------------------------
    // The global pause: every source holds where it is (the sound switch of
    // the settings). Sources keep reporting that they play.
    void SetPaused(bool on) { paused_ = on; }
    bool paused() const { return paused_; }
    void SetBackend(AudioBackend* backend) { backend_ = backend; }

    // What was handed to the backend at the last frame end.
    const AudioMix& mix() const { return mix_; }
    // The voices of `world` sounding now, ordered by id.
    std::vector<AudioVoice> Voices(const World& world) const;

    // The audio system of `world`: services().audio, hooked into the loop if
    // the host did not, or a world-owned one put there.
    static AudioSystem& For(World& world);

    // Distance fading of a voice heard at `listener`.
    static float Gain(const AudioVoice& v, Vec3 listener);

    uint64_t NextVoiceId() { return nextVoice_++; }
    void Register(AudioSource& s) { sources_.push_back(&s); }
    void Unregister(AudioSource& s);
    void Register(AudioListener& l) { listeners_.push_back(&l); }
    void Unregister(AudioListener& l);

    void FrameEnd(World& world) override;

private:
    Vec3 ListenerPosition(const World& world, Quat* rotation) const;

    bool paused_ = false;
    AudioBackend* backend_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    uint64_t nextVoice_ = 1;
    AudioMix mix_;
};

}  // namespace rw
