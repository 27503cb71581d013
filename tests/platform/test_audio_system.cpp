// Audio as the game's sound cues use it: sources started when silent,
// looped, re-pitched every step, one-shots layered on top, and the sound
// switch pausing everything; plus the synthesized clip bank.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/AudioListener.h"
#include "platform/AudioMixer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/GameObject.h"
#include "platform/SoundSynth.h"
#include "platform/World.h"

using namespace rw;

namespace {

// At 1000 samples a second, one sample is one millisecond, so Tone(0.25f) has 250 samples. The
// sine starts at 0 and is nonzero at every later sample, which lets the mixer test find the end of
// the sound by looking for the last nonzero output.
AudioClipPtr Tone(float seconds, std::string name = "tone") {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = 1000;
    c->samples.resize(static_cast<size_t>(seconds * 1000));
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = std::sin(0.1f * static_cast<float>(i));
    return c;
}

class AudioTest : public ::testing::Test {
protected:
    AudioSource& Source(AudioClipPtr clip, Vec3 at = {}) {
        auto& o = world.CreateObject("speaker");
        o.transform().localPosition = at;
        return o.AddComponent<AudioSource>(std::move(clip));
    }
    void Seconds(float s) {
        // The quotient is rounded, not cut off, because a float result just under 3 would
        // otherwise lose a whole frame. Pass multiples of 0.1 s to get the exact duration.
        for (int i = 0, n = static_cast<int>(std::lround(s / 0.1f)); i < n; ++i) world.Frame(0.1f);
    }
    World world;
};

TEST_F(AudioTest, PlayAdvancesWithPitchAndEndsOrLoops) {
    AudioSource& once = Source(Tone(1.0f));
    AudioSource& looped = Source(Tone(1.0f));
    looped.loop = true;
    looped.pitch = 2.0f;
    once.Play();
    looped.Play();
    EXPECT_TRUE(once.isPlaying());
    Seconds(0.3f);
    EXPECT_NEAR(once.time(), 0.3f, 1e-4f);
    // Clip time runs at pitch times real time: 0.3 s at pitch 2 is 0.6 s of clip. After 0.6 s it
    // is 1.2 s, which wraps to 0.2 s in a 1 s clip.
    EXPECT_NEAR(looped.time(), 0.6f, 1e-4f);
    Seconds(0.3f);
    EXPECT_NEAR(looped.time(), 0.2f, 1e-4f) << "wrapped after 1.2 s of clip";
    Seconds(0.5f);
    // 0.3 + 0.3 + 0.5 = 1.1 s have passed, more than the 1 s clip. Ending also rewinds, so the
    // time reads 0 and not 1.
    EXPECT_FALSE(once.isPlaying()) << "a one-pass clip stops at its end";
    EXPECT_FLOAT_EQ(once.time(), 0.0f);
    EXPECT_TRUE(looped.isPlaying());

    // Pitch 0 holds; Play restarts; Stop rewinds.
    looped.pitch = 0.0f;
    const float held = looped.time();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(looped.time(), held);
    EXPECT_TRUE(looped.isPlaying());
    looped.pitch = 1.0f;
    looped.Play();
    // Play on a source that is already playing starts it over. Code that wants a running sound to
    // continue has to check isPlaying first.
    EXPECT_FLOAT_EQ(looped.time(), 0.0f);
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(AudioTest, PauseAndTheGlobalPauseHoldPlayback) {
    AudioSource& s = Source(Tone(2.0f));
    s.Play();
    Seconds(0.2f);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    Seconds(0.5f);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    Seconds(0.2f);
    // 0.2 s before the pause and 0.2 s after it; the 0.5 s in between do not count. UnPause
    // resumes at the held position, where Play would have started from 0.
    EXPECT_NEAR(s.time(), 0.4f, 1e-4f);

    AudioSystem& audio = AudioSystem::For(world);
    EXPECT_EQ(world.services().audio, &audio) << "the world got an audio system with its first source";
    audio.SetPaused(true);
    Seconds(1.0f);
    EXPECT_NEAR(s.time(), 0.4f, 1e-4f);
    EXPECT_TRUE(s.isPlaying()) << "globally paused sources still count as playing, so cues do not restart them";
    EXPECT_TRUE(audio.mix().paused);
    // Has to be lifted before the next step, or the clock would stand still whatever the time
    // scale is.
    audio.SetPaused(false);
    // The game's own pause (time scale 0) does not hold audio.
    world.time().timeScale = 0.0f;
    Seconds(0.3f);
    EXPECT_NEAR(s.time(), 0.7f, 1e-4f);
}

TEST_F(AudioTest, OneShotsLayerAndTheVoicesCarryPositionAndGain) {
    AudioSource& near = Source(Tone(1.0f, "main"), {0, 0, 0});
    AudioSource& far = Source(Tone(1.0f, "far"), {0, 0, 20});
    // Makes this voice fully positional, so its gain falls with distance from the listener, which
    // stands at the origin. Within minDistance it has full volume; beyond, the gain is 2 / 20 =
    // 0.1.
    far.spatialBlend = 1.0f;
    far.minDistance = 2.0f;
    auto& ear = world.CreateObject("camera");
    ear.AddComponent<AudioListener>();
    near.volume = 0.5f;
    near.Play();
    near.PlayOneShot(Tone(0.25f, "plop"), 0.5f);
    far.loop = true;
    far.Play();
    world.Frame(0.1f);

    auto voices = AudioSystem::For(world).Voices(world);
    ASSERT_EQ(voices.size(), 3u);
    // Voices come in the order of their sources, with a source's main clip ahead of its one-shots.
    // The one-shot's volume is its own scale times the source's: 0.5 × 0.5 = 0.25.
    EXPECT_EQ(voices[0].clip->name, "main");
    EXPECT_EQ(voices[1].clip->name, "plop");
    EXPECT_TRUE(voices[1].oneShot);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.25f);
    EXPECT_EQ(voices[2].position, (Vec3{0, 0, 20}));
    EXPECT_NEAR(voices[2].gain, 0.1f, 1e-5f) << "3D voice at 10 × its full-volume distance";
    EXPECT_FLOAT_EQ(voices[0].gain, 0.5f);

    // The one-shot ends on its own; a source with only a one-shot plays.
    near.Stop();
    near.PlayOneShot(Tone(0.25f, "plop"));
    EXPECT_TRUE(near.isPlaying());
    // Longer than the 0.25 s one-shot, so nothing is left sounding on this source.
    Seconds(0.3f);
    EXPECT_FALSE(near.isPlaying());

    // Hidden sources fall silent; play-on-awake ones start again when shown.
    far.playOnAwake = true;
    far.gameObject().SetActive(false);
    EXPECT_FALSE(far.isPlaying());
    far.Play();  // hidden: refused
    EXPECT_FALSE(far.isPlaying());
    far.gameObject().SetActive(true);
    // The Play call made while hidden was refused and is not remembered. This start comes from
    // playOnAwake, and it begins at 0 instead of resuming the earlier position.
    EXPECT_TRUE(far.isPlaying());
    EXPECT_FLOAT_EQ(far.time(), 0.0f);
}

TEST_F(AudioTest, NoClipOrEmptyClipPlaysNothing) {
    AudioSource& none = Source(nullptr);
    none.Play();
    none.PlayOneShot(nullptr);
    EXPECT_FALSE(none.isPlaying());
    AudioSource& empty = Source(std::make_shared<AudioClip>());
    empty.Play();
    world.Frame(0.1f);
    // Checked after a frame, so the test leaves open whether Play refuses a clip without samples
    // or the first update ends it.
    EXPECT_FALSE(empty.isPlaying());
}

TEST_F(AudioTest, TheMixerSoundsWhatTheSystemSubmits) {
    AudioMixer mixer;
    AudioSystem::For(world).SetBackend(&mixer);
    AudioSource& s = Source(Tone(0.1f));
    s.Play();
    // Voices reach the mixer when the world runs a frame, and Render then sounds what was last
    // submitted. A change to a source is not heard until another frame has run.
    world.Frame(0.01f);
    ASSERT_EQ(mixer.voiceCount(), 1u);

    // 0.1 s of clip at pitch 1 lasts 100 output frames at 1 kHz; at pitch 2, 50.
    auto lastSounding = [&](float pitch) {
        s.pitch = pitch;
        s.Play();
        // A frame of zero length submits the new pitch and restart without moving the clip on, so
        // rendering begins at its first sample.
        world.Frame(0.0f);
        std::vector<float> out(2 * 200);
        // Renders 200 frames of two interleaved channels at the clip's own rate. At pitch 1 each
        // output frame uses one sample, so the last sounding index is 99; at pitch 2 the clip is
        // used up in half as many, giving 49.
        mixer.Render(out.data(), 200, 2, 1000);
        int last = -1;
        for (int f = 0; f < 200; ++f) {
            EXPECT_EQ(out[2 * f], out[2 * f + 1]) << "both channels";
            if (out[2 * f] != 0.0f) last = f;
        }
        return last;
    };
    EXPECT_NEAR(lastSounding(1.0f), 99, 1);
    EXPECT_NEAR(lastSounding(2.0f), 49, 1);

    AudioSystem::For(world).SetPaused(true);
    s.Play();
    world.Frame(0.0f);
    // Filled with 1 beforehand, so the check passes only if the paused mixer writes zeros, not if
    // it leaves the buffer untouched.
    std::vector<float> out(64, 1.0f);
    mixer.Render(out.data(), 32, 2, 1000);
    EXPECT_EQ(out, std::vector<float>(64, 0.0f)) << "the sound switch silences the device";
    // Unpaused before the stop, so that the voice count of 0 below comes from Stop and not from
    // the pause.
    AudioSystem::For(world).SetPaused(false);
    s.Stop();
    world.Frame(0.0f);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(SoundSynthTest, EveryClipSoundsAndIsDeterministic) {
    // Two banks from one seed must match sample for sample, and a bank from another seed must
    // differ in every clip.
    const SoundBank a = SynthesizeGameSounds(7);
    const SoundBank b = SynthesizeGameSounds(7);
    const SoundBank other = SynthesizeGameSounds(8);
    ASSERT_EQ(a.clips().size(), SynthesizedSoundNames().size());
    for (auto name : SynthesizedSoundNames()) {
        SCOPED_TRACE(std::string(name));
        AudioClipPtr c = a.Get(name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->name, name);
        EXPECT_GT(c->length(), 0.03f);
        EXPECT_GT(c->Rms(), 0.01f) << "audible";
        EXPECT_LE(c->Peak(), 1.0f) << "no clipping";
        for (float s : c->samples) ASSERT_TRUE(std::isfinite(s));
        EXPECT_EQ(c->samples, b.Get(name)->samples);
        EXPECT_NE(c->samples, other.Get(name)->samples) << "the seed drives the noise";
    }
    // A clip does not depend on which others were made.
    EXPECT_EQ(SynthesizeSound(sound::Thunder, 7)->samples, a.Get(sound::Thunder)->samples);
    EXPECT_EQ(SynthesizeSound("no_such_sound"), nullptr);
    EXPECT_EQ(a.Get("no_such_sound"), nullptr);
}

TEST(SoundSynthTest, AmbienceLoopsJoinWithoutAClick) {
    for (auto name : {sound::AmbienceCalm, sound::AmbienceWind, sound::AmbienceRain, sound::RainLoop}) {
        SCOPED_TRACE(std::string(name));
        AudioClipPtr c = SynthesizeSound(name, 3);
        // The jump across the seam is no larger than the clip's usual jumps.
        float typical = 0.0f;
        // Ends up as the largest step between neighbouring samples. When the loop wraps, the last
        // sample is followed by the first, so that step must not stand out from those inside the
        // clip.
        for (size_t i = 1; i < c->samples.size(); ++i) typical = std::max(typical, std::fabs(c->samples[i] - c->samples[i - 1]));
        EXPECT_LE(std::fabs(c->samples.front() - c->samples.back()), typical);
    }
}

}  // namespace
