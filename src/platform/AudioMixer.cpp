/*
 * Mixes a list of voices into blocks of interleaved floats. Submit rebuilds the list from the
 * latest mix, and Render walks it, adding each voice to the output and moving its cursor on. The
 * two may run on different threads, so one mutex covers the list, the pause flag and the master
 * volume.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace rw {

void AudioMixer::Submit(const AudioMix& mix) {
    std::lock_guard lock(mutex_);
    std::vector<Voice> next;
    next.reserve(mix.voices.size());
    for (const AudioVoice& v : mix.voices) {
        if (!v.clip || v.clip->samples.empty()) continue;
        // Matching by id keeps the cursor Render has reached; v.time only seeds a voice that was
        // not in the last submit.
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& o) { return o.v.id == v.id; });
        next.push_back({v, it != voices_.end() ? it->cursor : v.time});
    }
    voices_ = std::move(next);
    paused_ = mix.paused;
    master_ = mix.masterVolume;
}

void AudioMixer::Render(float* out, int frames, int channels, int sampleRate) {
    const size_t n = static_cast<size_t>(std::max(0, frames)) * static_cast<size_t>(std::max(1, channels));
    std::fill(out, out + n, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_ || sampleRate <= 0 || channels <= 0) return;
    const double step = 1.0 / sampleRate;
    for (Voice& voice : voices_) {
        const AudioClip& clip = *voice.v.clip;
        const double len = clip.length();
        const float gain = voice.v.gain * master_;
        const double rate = voice.v.oneShot ? std::fabs(voice.v.pitch) : voice.v.pitch;
        for (int f = 0; f < frames; ++f) {
            if (voice.cursor < 0.0 || voice.cursor >= len) {
                if (!voice.v.loop || len <= 0.0) break;
                // fmod keeps the sign: in a 2 s loop 2.5 becomes 0.5, while -0.5 needs the added
                // length to become 1.5.
                voice.cursor = std::fmod(voice.cursor, len);
                if (voice.cursor < 0.0) voice.cursor += len;
            }
            const float s = clip.SampleAt(voice.cursor) * gain;
            for (int c = 0; c < channels; ++c) out[static_cast<size_t>(f) * channels + c] += s;
            voice.cursor += step * rate;
        }
    }
    // Clamped once all voices are summed: two at 0.8 make 1.6, cut to 1.
    for (size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

}  // namespace rw
