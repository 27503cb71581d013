/*
 * Gathers the registered sources of a world into one mix per frame. FrameEnd first advances the
 * sources, then finds the listener, builds the voices with their gains and submits the result, so
 * a clip that ends this frame is already gone from the mix. Sources and listeners are held as raw
 * pointers, so each must unregister before it dies.
 */
#include "platform/AudioSystem.h"

#include <algorithm>

#include "platform/AudioListener.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"

namespace rw {

void AudioListener::OnCreate() { AudioSystem::For(world()).Register(*this); }
void AudioListener::OnDestroy() { AudioSystem::For(world()).Unregister(*this); }

AudioSystem& AudioSystem::For(World& world) {
    AudioSystem* a = world.services().audio;
    if (!a) {
        a = &world.GetOrAddSystem<AudioSystem>();
        world.services().audio = a;
    }
    // Tested on each call, since a system supplied through services may not be in the loop yet;
    // testing first keeps it from being added twice.
    if (!world.HasSystem(*a)) world.AddSystem(*a);
    return *a;
}

void AudioSystem::Unregister(AudioSource& s) { std::erase(sources_, &s); }
void AudioSystem::Unregister(AudioListener& l) { std::erase(listeners_, &l); }

float AudioSystem::Gain(const AudioVoice& v, Vec3 listener) {
    // Full volume up to minDistance, then minDistance / d: with 1 m and 4 m that is 0.25, and a
    // blend of 0.5 lifts it to 0.625 of the volume.
    const float d = Vec3::Distance(v.position, listener);
    float faded = 1.0f;
    if (d >= v.maxDistance) faded = 0.0f;
    else if (d > v.minDistance) faded = v.minDistance / d;
    return v.volume * mathf::LerpUnclamped(1.0f, faded, mathf::Clamp01(v.spatialBlend));
}

Vec3 AudioSystem::ListenerPosition(const World& world, Quat* rotation) const {
    for (AudioListener* l : listeners_)
        if (&l->world() == &world && !l->destroyed() && l->isActiveAndEnabled()) {
            if (rotation) *rotation = l->transform().rotation();
            return l->transform().position();
        }
    if (rotation) *rotation = Quat::Identity();
    return {};
}

std::vector<AudioVoice> AudioSystem::Voices(const World& world) const {
    std::vector<AudioVoice> out;
    const Vec3 ear = ListenerPosition(world, nullptr);
    for (AudioSource* s : sources_) {
        if (&s->world() != &world || s->destroyed()) continue;
        AudioVoice base;
        base.objectName = s->gameObject().name;
        base.position = s->transform().position();
        base.pitch = s->pitch;
        base.spatialBlend = s->spatialBlend;
        base.minDistance = s->minDistance;
        base.maxDistance = s->maxDistance;
        const float group = s->music ? musicVolume : effectsVolume;
        // A source held by Pause is left out, so the mixer drops its cursor; after UnPause the
        // same id starts from time() again. A muted one stays listed at volume 0 and keeps its
        // place.
        if (s->mainPlaying() && !s->isPaused()) {
            AudioVoice v = base;
            v.id = s->voiceId();
            v.clip = s->clip;
            v.volume = s->mute ? 0.0f : s->volume * group;
            v.time = s->time();
            v.loop = s->loop;
            v.gain = Gain(v, ear);
            out.push_back(std::move(v));
        }
        for (auto& o : s->oneShots()) {
            AudioVoice v = base;
            v.id = o.id;
            v.clip = o.clip;
            v.volume = s->mute ? 0.0f : s->volume * o.volumeScale * group;
            v.time = o.time;
            v.oneShot = true;
            v.gain = Gain(v, ear);
            out.push_back(std::move(v));
        }
    }
    std::sort(out.begin(), out.end(), [](const AudioVoice& a, const AudioVoice& b) { return a.id < b.id; });
    return out;
}

void AudioSystem::FrameEnd(World& world) {
    if (!paused_) {
        const float dt = world.time().unscaledDeltaTime;
        const size_t n = sources_.size();
        // Bounded by the starting count and the current size, so the index stays valid if the list
        // shrinks, and added sources wait a frame.
        for (size_t i = 0; i < n && i < sources_.size(); ++i) {
            AudioSource* s = sources_[i];
            if (&s->world() == &world && !s->destroyed()) s->Advance(dt);
        }
    }
    mix_.paused = paused_;
    mix_.masterVolume = masterVolume;
    mix_.listenerPosition = ListenerPosition(world, &mix_.listenerRotation);
    mix_.voices = Voices(world);
    if (backend_) backend_->Submit(mix_);
}

}  // namespace rw
