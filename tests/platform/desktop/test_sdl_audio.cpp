// The SDL sound backend's mixer, run without a device: voices sound with
// their gain and pitch, loop or end, stop when the game drops them, and the
// global pause silences everything.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/desktop/SdlAudio.h"

using namespace rw;
using rw::desktop::SdlAudio;

namespace {

AudioClipPtr Ramp(float seconds, int rate = 1000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "ramp";
    c->sampleRate = rate;
    int n = static_cast<int>(seconds * rate);
    for (int i = 0; i < n; ++i) c->samples.push_back(0.5f * static_cast<float>(i) / static_cast<float>(n));
    return c;
}

AudioMix OneVoice(AudioClipPtr clip, float pitch = 1.0f, bool loop = false, float gain = 1.0f) {
    AudioMix m;
    AudioVoice v;
    v.id = 7;
    v.clip = std::move(clip);
    v.pitch = pitch;
    v.loop = loop;
    v.gain = gain;
    m.voices.push_back(v);
    return m;
}

std::vector<float> Mix(SdlAudio& a, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    a.Mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(SdlAudioMixer, PitchSpeedsPlaybackAndTheClipEndsUnlessLooping) {
    auto clip = Ramp(1.0f);
    for (float pitch : {1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        SdlAudio a;
        a.Submit(OneVoice(clip, pitch));
        auto out = Mix(a, a.sampleRate() / 4);  // a quarter second
        float last = out[out.size() - 2];
        // Soft-limited ramp value at 0.25 s x pitch.
        float raw = 0.5f * 0.25f * pitch;
        EXPECT_NEAR(last, raw / (1 + raw * 0.35f), 0.01f);
        EXPECT_FLOAT_EQ(out[out.size() - 1], last);  // centred: both channels alike
    }
    SdlAudio once;
    once.Submit(OneVoice(clip, 1.0f, false));
    Mix(once, once.sampleRate());  // the whole clip
    auto after = Mix(once, 100);
    EXPECT_FLOAT_EQ(after[50], 0.0f);
    SdlAudio looped;
    looped.Submit(OneVoice(clip, 1.0f, true));
    Mix(looped, looped.sampleRate() + looped.sampleRate() / 2);
    auto again = Mix(looped, 10);
    EXPECT_GT(again[0], 0.1f);  // half way through its second pass
}

TEST(SdlAudioMixer, PauseGainAndDroppedVoices) {
    auto clip = Ramp(1.0f);
    SdlAudio a;
    AudioMix m = OneVoice(clip, 1.0f, true, 0.5f);
    a.Submit(m);
    Mix(a, 500);
    float half = Mix(a, 1)[0];
    AudioMix full = OneVoice(clip, 1.0f, true, 1.0f);
    SdlAudio b;
    b.Submit(full);
    Mix(b, 500);
    float whole = Mix(b, 1)[0];
    EXPECT_GT(whole, half * 1.8f);

    m.paused = true;
    a.Submit(m);
    for (float s : Mix(a, 64)) EXPECT_EQ(s, 0.0f);
    m.paused = false;
    m.voices.clear();
    a.Submit(m);
    EXPECT_EQ(a.voiceCount(), 0u);
    for (float s : Mix(a, 64)) EXPECT_EQ(s, 0.0f);
}
