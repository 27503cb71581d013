/*
 * Keeps the playback state of one main clip and its one-shots; the sound itself is made elsewhere.
 * Play and PlayOneShot take fresh voice ids from the world's AudioSystem, and Advance moves the
 * times on and retires what has ended. The source registers there on creation and unregisters on
 * destruction.
 */
#include "platform/AudioSource.h"

#include <cmath>

#include "platform/AudioSystem.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

AudioSystem& AudioSource::System() {
    if (!system_) system_ = &AudioSystem::For(world());
    return *system_;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        world().log().Warning("audio source on \"" + gameObject().name + "\" is hidden and cannot play");
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = pitch < 0.0f ? clip->length() : 0.0;
    // A new id on each Play makes the mixer treat a restart as a new voice instead of going on
    // from the old cursor.
    voiceId_ = System().NextVoiceId();
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    oneShots_.push_back({System().NextVoiceId(), std::move(c), volumeScale, 0.0});
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }

void AudioSource::SetTime(float seconds) {
    const double len = clip ? clip->length() : 0.0;
    time_ = std::clamp(static_cast<double>(seconds), 0.0, len);
}

void AudioSource::Advance(float dt) {
    if (playing_ && !paused_) {
        const double len = clip ? clip->length() : 0.0;
        time_ += static_cast<double>(dt) * pitch;
        if (len <= 0.0) {
            playing_ = false;
            time_ = 0.0;
        } else if (loop) {
            // A 2 s loop wraps 2.3 to 0.3; playing backwards, -0.3 becomes 1.7.
            time_ = std::fmod(time_, len);
            if (time_ < 0.0) time_ += len;
        } else if (time_ >= len || time_ < 0.0) {
            // Either end finishes the clip, since a negative pitch runs down past 0.
            playing_ = false;
            time_ = 0.0;
        }
    }
    // One-shots play forwards at the source's rate, whatever its sign.
    for (auto& s : oneShots_) s.time += static_cast<double>(dt) * std::fabs(pitch);
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length(); });
}

void AudioSource::OnCreate() { System().Register(*this); }

void AudioSource::OnShow() {
    if (playOnAwake) Play();
}

// Hiding also drops the one-shots and the position, so showing the source again resumes nothing.
void AudioSource::OnHide() { Stop(); }

void AudioSource::OnDestroy() { System().Unregister(*this); }

}  // namespace rw
