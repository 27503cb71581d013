#pragma once
// Turns the audio system's voices into samples, for a backend that feeds a
// sound device. The main loop submits the mix once a frame; the device's
// thread asks for blocks of samples whenever it needs them. Each voice
// keeps its own read position between submits (so playback is smooth
// whatever the frame rate), starting from the voice's time when it first
// appears and ending when a submit no longer lists it.
//
//   class SdlAudio : public AudioBackend {          // desktop front end
//       AudioMixer mixer;
//       void Submit(const AudioMix& m) override { mixer.Submit(m); }
//       static void Callback(void* self, Uint8* out, int bytes) {
//           static_cast<SdlAudio*>(self)->mixer.Render(reinterpret_cast<float*>(out), bytes / 8, 2, 44100);
//       }
//   };

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/AudioSystem.h"

namespace rw {

class AudioMixer : public AudioBackend {
public:
    // Main thread: the voices to sound from now on.
    void Submit(const AudioMix& mix) override;
    // Any thread: fills `frames` frames of `channels` interleaved floats at
    // `sampleRate`, mixing every voice at its gain and pitch (clipped to
    // [-1, 1]). Silence while paused; positions then hold.
    void Render(float* out, int frames, int channels, int sampleRate);
    size_t voiceCount() const;

private:
    struct Voice {
        AudioVoice v;
        double cursor;  // s into the clip
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    bool paused_ = false;
    float master_ = 1.0f;
};

}  // namespace rw
