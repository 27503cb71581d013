/*
 * Keeps a list of playing voices that two threads share under one mutex. Submit reconciles it by
 * voice id with the game's latest mix, while SDL's audio thread reads it through Callback and Mix,
 * which moves the positions on by itself between submits. Open starts the device; Mix can also be
 * called without one.
 */
#include "platform/desktop/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rw::desktop {

bool SdlAudio::Open(int sampleRate) {
    if (device_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "reedwater: no audio (%s); playing silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        std::fprintf(stderr, "reedwater: no audio device (%s); playing silent\n", SDL_GetError());
        return false;
    }
    // The device may run at another rate than asked, and Mix takes its time step from rate_. SDL
    // opens devices paused, so the rate is set before the first callback.
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

size_t SdlAudio::voiceCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

void SdlAudio::Submit(const AudioMix& mix) {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = mix.paused;
    master_ = mix.masterVolume;
    for (auto& v : voices_) v.seen = false;
    Quat inv = mix.listenerRotation.Inverse();
    for (const AudioVoice& in : mix.voices) {
        // A voice skipped here stays unseen, so one already playing under its id is removed at the
        // end.
        if (!in.clip || in.clip->samples.empty() || in.clip->sampleRate <= 0) continue;
        float pan = 0.0f;
        if (in.spatialBlend > 0.0f) {
            Vec3 local = inv * (in.position - mix.listenerPosition);
            float d = local.Magnitude();
            // A source straight to the right with a blend of 1 gives 0.7, which Mix turns into 0.3
            // of the gain on the left and all of it on the right.
            if (d > 1e-3f) pan = mathf::Clamp(local.x / d, -1.0f, 1.0f) * 0.7f * in.spatialBlend;
        }
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == in.id; });
        if (it == voices_.end()) {
            voices_.push_back({in.id, in.clip, in.time, in.gain, in.pitch, pan, in.loop, false, true});
            continue;
        }
        it->seen = true;
        it->gain = in.gain;
        it->pitch = in.pitch;
        it->pan = pan;
        it->loop = in.loop;
        it->clip = in.clip;
        double len = in.clip->length();
        double diff = std::fabs(it->pos - in.time);
        // Measured around the loop: in a 10 s clip, 9.95 against 0.05 is 0.1 s apart, not 9.9, and
        // causes no jump.
        if (it->loop && len > 0) diff = std::min(diff, len - diff);
        if (diff > 0.2) it->pos = in.time;
        // A finished voice plays again once the game's time is back before the end.
        if (!it->loop) it->ended = it->ended && in.time >= len;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.seen; }), voices_.end());
}

void SdlAudio::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused_) return;
    const double dt = 1.0 / rate_;
    for (Voice& v : voices_) {
        if (v.ended || v.gain <= 0.0f) continue;
        const AudioClip& c = *v.clip;
        double len = c.length();
        float g = v.gain * master_;
        float gl = g * std::min(1.0f, 1.0f - v.pan), gr = g * std::min(1.0f, 1.0f + v.pan);
        for (int i = 0; i < frames; ++i) {
            if (v.pos >= len || v.pos < 0) {
                if (!v.loop || len <= 0) {
                    v.ended = true;
                    break;
                }
                // Wraps by remainder, which also covers a negative pitch that ran below zero.
                v.pos = v.pos >= len ? std::fmod(v.pos, len) : len + std::fmod(v.pos, len);
            }
            float s = c.SampleAt(v.pos);
            out[2 * i] += s * gl;
            out[2 * i + 1] += s * gr;
            v.pos += dt * v.pitch;
        }
    }
    // Soft limit: many voices at once bend instead of clipping hard.
    for (int i = 0; i < frames * 2; ++i) {
        float x = out[i];
        out[i] = x / (1.0f + std::fabs(x) * 0.35f);
    }
}

void SdlAudio::Callback(void* self, Uint8* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    a->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
}

}  // namespace rw::desktop
