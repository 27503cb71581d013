#pragma once
// Sound out through SDL2: the audio system's voices, mixed on SDL's audio
// thread with their gain, pitch and loop; the global pause holds them.
// Playback positions run on here between frames and are pulled back to
// the game's when they drift apart (a SetTime, a long frame).

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/AudioSystem.h"

namespace rw::desktop {

class SdlAudio : public AudioBackend {
public:
    SdlAudio() = default;
    ~SdlAudio() override { Close(); }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default output device. False when there is none; the game
    // then runs silent.
    bool Open(int sampleRate = 44100);
    void Close();
    bool open() const { return device_ != 0; }

    void Submit(const AudioMix& mix) override;

    // Mixes `frames` stereo frames into `out` (also used by tests without a
    // device).
    void Mix(float* out, int frames);
    int sampleRate() const { return rate_; }
    size_t voiceCount();

private:
    struct Voice {
        uint64_t id;
        AudioClipPtr clip;
        double pos;   // s into the clip
        float gain;
        float pitch;
        float pan;    // -1 left .. 1 right
        bool loop;
        bool ended;
        bool seen;
    };
    static void Callback(void* self, Uint8* stream, int len);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    bool paused_ = false;
    float master_ = 1.0f;
    int rate_ = 44100;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace rw::desktop
