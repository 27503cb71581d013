/*
 * Builds the game's sound clips from arithmetic instead of audio files. SynthesizeSound finds a
 * row of kRecipes by name, makes a silent buffer, lets the recipe add tones and filtered noise to
 * it, closes the loop if the row asks for one, and scales the result to the row's peak. The
 * recipes share one Synth, which carries the sample rate, the random generator and the samples.
 * The generator is seeded from the caller's seed mixed with the sound's name. SynthesizeGameSounds
 * runs the whole table into a SoundBank.
 */
#include "platform/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Random.h"

namespace rw {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// A clip under construction, with the little toolkit the recipes share.
struct Synth {
    int rate;
    Random rng;
    std::vector<float> s;

    // The buffer starts at zero because most recipes add to it; 2 s at a rate of 8000 gives 16000
    // samples.
    Synth(int r, uint64_t seed, float seconds) : rate(r), rng(seed), s(static_cast<size_t>(seconds * r), 0.0f) {}

    // Clamped at both ends: a negative time gives index 0 and a late one gives the size. Loops
    // bounded by At therefore stay inside the buffer, and a sound running past the end is cut off.
    size_t At(float t) const { return std::min(s.size(), static_cast<size_t>(std::max(0.0f, t) * rate)); }
    // Maps the 32-bit range to -1..1: 0 gives -1 and 2147483648 gives 0.
    float Noise() { return static_cast<float>(rng.NextU32()) / 2147483648.0f - 1.0f; }
};

// One-pole low-pass: a cheap way to darken noise.
struct LowPass {
    float a = 0.0f, y = 0.0f;
    LowPass(float cutoff, int rate) { Set(cutoff, rate); }
    // Share of the distance to the input covered per sample: 400 Hz at a rate of 8000 gives about
    // 0.27. Set leaves y alone, so the cutoff can move mid-sound without a jump.
    void Set(float cutoff, int rate) { a = 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate)); }
    float operator()(float x) { return y += a * (x - y); }
};

// What the low-pass removes is the high part, so the output is the input minus the filtered input.
struct HighPass {
    LowPass lp;
    HighPass(float cutoff, int rate) : lp(cutoff, rate) {}
    float operator()(float x) { return x - lp(x); }
};

// State-variable band-pass with a movable centre (the rod's swish sweep).
struct BandPass {
    float low = 0.0f, band = 0.0f, q;
    explicit BandPass(float q_) : q(q_) {}
    float operator()(float x, float centre, int rate) {
        // The centre is capped at a fifth of the rate to keep the feedback stable. At a rate of
        // 8000 the swish's 2800 Hz would give f = 1.78, which makes the state grow with q = 2.5;
        // the cap of 1600 Hz gives about 1.18.
        const float f = 2.0f * std::sin(kPi * std::min(centre, rate * 0.2f) / static_cast<float>(rate));
        low += f * band;
        const float high = x - low - band / q;
        band += f * high;
        return band;
    }
};

// Attack then exponential decay; t in seconds since the hit.
float Hit(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    // Falls to about 0.37 of the peak after each further `decay` seconds.
    return std::exp(-(t - attack) / decay);
}

// Adds a damped sine (a knock, a ping) at `start`.
void AddTone(Synth& x, float start, float freq, float amp, float decay, float attack = 0.002f, float glide = 0.0f) {
    // Seven decays after the attack the level is exp(-7), under a thousandth, so stopping there
    // leaves no audible step.
    const size_t from = x.At(start), to = x.At(start + attack + decay * 7.0f);
    float phase = 0.0f;
    for (size_t i = from; i < to; ++i) {
        const float t = static_cast<float>(i - from) / x.rate;
        // The phase is summed step by step, so a gliding pitch bends without breaks in the wave.
        // The 20 Hz floor matters for steep falls: 420 Hz with a glide of -1800 gets there after
        // 0.22 s and would go negative later.
        phase += kTwoPi * std::max(20.0f, freq + glide * t) / x.rate;
        x.s[i] += amp * Hit(t, attack, decay) * std::sin(phase);
    }
}

// Adds a filtered noise burst at `start`.
void AddBurst(Synth& x, float start, float amp, float attack, float decay, float lowCut, float highCut) {
    // Each burst gets fresh filters, so nothing rings over from an earlier one. Note the crossing:
    // highCut feeds the low-pass and lowCut the high-pass, and the band between them remains.
    LowPass lp(highCut, x.rate);
    HighPass hp(lowCut, x.rate);
    const size_t from = x.At(start), to = x.At(start + attack + decay * 7.0f);
    for (size_t i = from; i < to; ++i) {
        const float t = static_cast<float>(i - from) / x.rate;
        x.s[i] += amp * Hit(t, attack, decay) * hp(lp(x.Noise()));
    }
}

// Makes a clip of `seconds` loop seamlessly: the recipe ran `fade` longer,
// and that tail is blended into the head.
void CloseLoop(Synth& x, float seconds, float fade) {
    const size_t n = static_cast<size_t>(seconds * x.rate);
    // The buffer must hold at least n samples, or this unsigned subtraction wraps. SynthesizeSound
    // ensures it by rendering seconds + loopFade.
    const size_t f = std::min(static_cast<size_t>(fade * x.rate), x.s.size() - n);
    for (size_t i = 0; i < f; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(f);
        // At i = 0 the head is purely sample n, the natural successor of the last kept sample n -
        // 1, so the wrap is continuous. A quarter into the fade it is 0.25 head and 0.75 tail.
        x.s[i] = x.s[i] * w + x.s[n + i] * (1.0f - w);
    }
    x.s.resize(n);
}

void Normalize(Synth& x, float peak) {
    float m = 0.0f;
    for (float v : x.s) m = std::max(m, std::fabs(v));
    // A silent buffer has no peak to divide by and stays silent.
    if (m <= 0.0f) return;
    // One gain for the whole clip keeps its inner balance: a maximum of 2.0 with peak 0.5 scales
    // everything by 0.25.
    const float k = peak / m;
    for (float& v : x.s) v *= k;
}

// ---- recipes --------------------------------------------------------------
void Footsteps(Synth& x, bool wood) {
    // Four steps over two seconds, each a little different.
    for (int i = 0; i < 4; ++i) {
        // Steps fall near 0.05, 0.55, 1.05 and 1.55 s; the jitter of 0.02 never pushes the first
        // one below zero.
        const float t = 0.05f + 0.5f * i + x.rng.Range(-0.02f, 0.02f);
        const float a = x.rng.Range(0.7f, 1.0f);
        if (wood) {
            AddTone(x, t, x.rng.Range(150.0f, 190.0f), a, 0.025f);
            AddTone(x, t, x.rng.Range(380.0f, 430.0f), a * 0.5f, 0.015f);
            AddBurst(x, t, a * 0.4f, 0.001f, 0.01f, 800.0f, 5000.0f);
        } else {
            // Grass: a soft crunch in two parts, heel then toe.
            AddBurst(x, t, a, 0.01f, 0.035f, 300.0f, 3500.0f);
            AddBurst(x, t + 0.07f, a * 0.6f, 0.008f, 0.03f, 600.0f, 5000.0f);
        }
    }
}

void ReelClick(Synth& x, float clicks, float seconds, bool fading) {
    for (int i = 0; i < static_cast<int>(clicks); ++i) {
        // Evenly spaced from zero: 12 clicks over 0.5 s come about 0.042 s apart.
        const float t = seconds * i / clicks;
        // With fading, the last of 40 clicks over 0.7 s is down to about 0.18 of the first, before
        // the random part.
        const float a = (fading ? std::exp(-t * 2.5f) : 1.0f) * x.rng.Range(0.8f, 1.0f);
        AddBurst(x, t, a * 0.6f, 0.0005f, 0.002f, 2000.0f, 9000.0f);
        AddTone(x, t, 3100.0f, a * 0.5f, 0.004f, 0.0005f);
    }
}

void Swish(Synth& x) {
    BandPass bp(2.5f);
    const float len = static_cast<float>(x.s.size()) / x.rate;
    for (size_t i = 0; i < x.s.size(); ++i) {
        const float t = static_cast<float>(i) / x.rate / len;  // 0..1
        // The squared sine starts and ends at zero with no slope, so the swish has no click at
        // either end.
        const float env = std::sin(kPi * t) * std::sin(kPi * t);
        // The sweep rises from 400 to 2800 Hz at about 0.38 of the length, is back at 400 by 0.77
        // and stays there.
        const float centre = 400.0f + 2400.0f * std::sin(kPi * std::min(1.0f, t * 1.3f));
        x.s[i] = env * bp(x.Noise(), centre, x.rate);
    }
}

void Splash(Synth& x, bool big) {
    const float body = big ? 0.25f : 0.08f;
    AddBurst(x, 0.0f, 1.0f, 0.004f, body, big ? 120.0f : 300.0f, big ? 2500.0f : 4500.0f);
    AddBurst(x, 0.0f, 0.5f, 0.001f, body * 0.4f, 2000.0f, 9000.0f);
    // Bubbles: short rising blips after the hit.
    const int bubbles = big ? 14 : 5;
    for (int i = 0; i < bubbles; ++i) {
        // The latest start leaves room for the blip's 0.086 s: 0.7 s in the 1 s clip, 0.25 s in
        // the 0.4 s one.
        const float t = x.rng.Range(0.03f, big ? 0.7f : 0.25f);
        AddTone(x, t, x.rng.Range(500.0f, 1400.0f), x.rng.Range(0.1f, 0.3f), 0.012f, 0.002f, 4000.0f);
    }
}

void Wind(Synth& x, float amount) {
    LowPass lp(400.0f, x.rate);
    for (size_t i = 0; i < x.s.size(); ++i) {
        // The product of two slow sines keeps g within 0..1 and makes gusts of uneven strength.
        // With amount 1 the cutoff then wanders between 250 and 950 Hz.
        const float g = 0.5f + 0.5f * std::sin(kTwoPi * 0.23f * i / x.rate) * std::sin(kTwoPi * 0.07f * i / x.rate);
        lp.Set(250.0f + 700.0f * g * amount, x.rate);
        // Added, not assigned, because the rainy ambience runs Wind over the rain already in the
        // buffer.
        x.s[i] += (0.3f + g * amount) * lp(x.Noise());
    }
}

void Rain(Synth& x, float density, float loud) {
    HighPass hp(1500.0f, x.rate);
    LowPass lp(7000.0f, x.rate);
    for (size_t i = 0; i < x.s.size(); ++i) x.s[i] += 0.25f * loud * lp(hp(x.Noise()));
    const float len = static_cast<float>(x.s.size()) / x.rate;
    // Counted over the whole buffer, fade included: a density of 40 over 6.5 s gives 260 drops.
    const int drops = static_cast<int>(density * len);
    for (int i = 0; i < drops; ++i)
        AddTone(x, x.rng.Range(0.0f, len), x.rng.Range(2500.0f, 6000.0f), x.rng.Range(0.05f, 0.2f) * loud, 0.003f, 0.0005f);
}

void Calm(Synth& x) {
    // Lapping water under a faint air hiss, and a bird now and then.
    LowPass lp(300.0f, x.rate);
    for (size_t i = 0; i < x.s.size(); ++i) {
        // One lap takes 2 s, so the 6 s loop holds three whole laps and the swell meets itself at
        // the wrap.
        const float lap = 0.6f + 0.4f * std::sin(kTwoPi * 0.5f * i / x.rate);
        x.s[i] += 0.3f * lap * lp(x.Noise());
    }
    const float len = static_cast<float>(x.s.size()) / x.rate;
    for (int b = 0; b < 3; ++b) {
        // Needs a buffer longer than 1.3 s for the range to be in order; the margin at the end
        // leaves room for all three chirps.
        const float t = x.rng.Range(0.3f, len - 1.0f);
        const float f = x.rng.Range(2800.0f, 4200.0f);
        // Each chirp lasts 0.15 s and falls 6000 Hz per second, so it drops about 900 Hz.
        for (int c = 0; c < 3; ++c) AddTone(x, t + c * 0.12f, f, 0.08f, 0.02f, 0.01f, -6000.0f);
    }
}

void Thunder(Synth& x) {
    LowPass lp(90.0f, x.rate), lp2(40.0f, x.rate);
    const float len = static_cast<float>(x.s.size()) / x.rate;
    for (size_t i = 0; i < x.s.size(); ++i) {
        const float t = static_cast<float>(i) / x.rate;
        const float roll = 0.6f + 0.4f * std::sin(kTwoPi * 1.3f * t) * std::sin(kTwoPi * 0.4f * t);
        const float env = Hit(t, 0.05f, len * 0.3f) * roll;
        // Such low cutoffs remove most of the noise's level; the factors 3 and 4 bring it back.
        // Each filter draws its own noise, so the two layers do not move together.
        x.s[i] += env * (lp(x.Noise()) * 3.0f + lp2(x.Noise()) * 4.0f);
    }
    AddBurst(x, 0.0f, 0.5f, 0.002f, 0.08f, 200.0f, 3000.0f);  // the crack
}

void Coins(Synth& x, bool spend) {
    const float base = spend ? 2600.0f : 2000.0f;
    for (int i = 0; i < 3; ++i) {
        const float t = 0.07f * i;
        // Earning climbs 2000, 2350, 2700 Hz and spending falls 2600, 2300, 2000 Hz, each shifted
        // by up to 25 Hz.
        const float f = (spend ? base - 300.0f * i : base + 350.0f * i) + x.rng.Range(-25.0f, 25.0f);
        AddTone(x, t, f, 0.6f, 0.06f);
        AddTone(x, t, f * 1.5f, 0.3f, 0.04f);
        // An overtone at a ratio that is not whole gives the metallic ring.
        AddTone(x, t, f * 2.76f, 0.15f, 0.02f);
    }
}

void Knock(Synth& x) {
    AddTone(x, 0.0f, 105.0f, 1.0f, 0.06f, 0.002f, -60.0f);
    AddTone(x, 0.0f, 260.0f, 0.6f, 0.035f);
    AddBurst(x, 0.0f, 0.4f, 0.001f, 0.02f, 300.0f, 3000.0f);
}

void Motor(Synth& x) {
    // 40 firings a second: a whole number of periods in the loop.
    LowPass lp(900.0f, x.rate);
    for (size_t i = 0; i < x.s.size(); ++i) {
        const float t = static_cast<float>(i) / x.rate;
        // Position within the current firing, 0..1. The 1 s clip ends on a whole period, which is
        // why its row needs no loop fade; a new length or rate must keep that.
        const float ph = std::fmod(40.0f * t, 1.0f);
        const float pulse = std::exp(-ph * 6.0f) - 0.3f;
        x.s[i] += lp(pulse + 0.15f * x.Noise());
    }
}

void Rowing(Synth& x) {
    // Two strokes: the blade dipping, then water running off.
    for (int i = 0; i < 2; ++i) {
        const float t = 0.1f + 1.0f * i;
        AddBurst(x, t, 0.9f, 0.02f, 0.09f, 200.0f, 2500.0f);
        // The run-off starts 0.35 s after each dip and is higher and softer, with a slower attack.
        AddBurst(x, t + 0.35f, 0.35f, 0.05f, 0.12f, 1500.0f, 6000.0f);
        AddTone(x, t + 0.02f, 180.0f, 0.2f, 0.03f);  // oar in the rowlock
    }
}

void UiClick(Synth& x) {
    // The tone is over after about 0.029 s, inside the 0.04 s clip.
    AddTone(x, 0.0f, 1500.0f, 0.8f, 0.004f, 0.0005f);
    AddBurst(x, 0.0f, 0.3f, 0.0003f, 0.002f, 3000.0f, 9000.0f);
}

// The float dragged under: a deep gulp of water closing over it, then the
// bubbles it leaves. Low and long, unlike anything a nibble makes.
void Plop(Synth& x) {
    AddTone(x, 0.0f, 420.0f, 1.0f, 0.06f, 0.004f, -1800.0f);
    AddTone(x, 0.02f, 190.0f, 0.7f, 0.08f, 0.006f, -300.0f);
    AddBurst(x, 0.0f, 0.35f, 0.003f, 0.04f, 200.0f, 2500.0f);
    // The rising glide and the random pitch tell these bubbles from the falling gulp above.
    for (int i = 0; i < 4; ++i) AddTone(x, 0.12f + 0.05f * i, x.rng.Range(600.0f, 900.0f), 0.15f, 0.01f, 0.002f, 3000.0f);
}

// A nibble: the float's tip ticking the surface, faint and high.
void NibbleTick(Synth& x) {
    AddTone(x, 0.0f, 1700.0f, 0.6f, 0.008f, 0.001f, 2500.0f);
    AddBurst(x, 0.0f, 0.3f, 0.0005f, 0.006f, 2500.0f, 8000.0f);
}

// A lure taken: the knock of the strike running up the line into the rod.
void LureTap(Synth& x) {
    AddTone(x, 0.0f, 620.0f, 1.0f, 0.02f, 0.0008f, -900.0f);
    AddTone(x, 0.0f, 1450.0f, 0.4f, 0.01f, 0.0005f);
    AddBurst(x, 0.0f, 0.5f, 0.0003f, 0.004f, 1500.0f, 7000.0f);
    AddTone(x, 0.09f, 600.0f, 0.5f, 0.015f, 0.0008f, -900.0f);  // the second knock
}

// The drag giving line: the pawl snapping over the teeth, fast and even,
// a whole number of clicks in the loop.
void DragRatchet(Synth& x) {
    const int clicks = 18;
    const float len = static_cast<float>(x.s.size()) / x.rate;
    for (int i = 0; i < clicks; ++i) {
        // The last click starts at 17/18 of the length, so the gap across the wrap equals the
        // others, about 0.028 s in a 0.5 s clip. Each click dies within 0.022 s and is not cut at
        // the end.
        const float t = len * static_cast<float>(i) / clicks;
        const float a = x.rng.Range(0.85f, 1.0f);
        AddTone(x, t, 2300.0f, a * 0.7f, 0.003f, 0.0003f);
        AddBurst(x, t, a * 0.5f, 0.0002f, 0.0015f, 3000.0f, 10000.0f);
    }
}

// Fish on: the rod loads and a bright call that something is hooked.
void FishOn(Synth& x) {
    const float f = 660.0f * x.rng.Range(0.99f, 1.01f);
    AddBurst(x, 0.0f, 0.25f, 0.002f, 0.03f, 400.0f, 3000.0f);  // the rod loading
    AddTone(x, 0.02f, f, 0.8f, 0.08f, 0.005f);
    // The second note is one and a half times the first, 990 Hz over 660. Both derive from f, so
    // the random detune keeps the interval.
    AddTone(x, 0.13f, f * 1.5f, 0.8f, 0.12f, 0.005f);
    AddTone(x, 0.13f, f * 3.0f, 0.2f, 0.06f, 0.005f);
}

struct Recipe {
    std::string_view name;
    // Length of the finished clip; a loop is rendered longer by loopFade and cut back.
    float seconds;
    float loopFade;  // > 0: a loop, cross-faded over this many seconds
    float peak;
    // A plain function pointer, so the table's lambdas cannot capture.
    void (*make)(Synth&);
};

// Names must be unique, since the first match is used. The reel rows pass their length to
// ReelClick a second time, so both numbers have to change together.
const Recipe kRecipes[] = {
    {sound::FootstepsGrass, 2.0f, 0.0f, 0.5f, [](Synth& x) { Footsteps(x, false); }},
    {sound::FootstepsWood, 2.0f, 0.0f, 0.6f, [](Synth& x) { Footsteps(x, true); }},
    {sound::ReelClick, 0.5f, 0.0f, 0.5f, [](Synth& x) { ReelClick(x, 12.0f, 0.5f, false); }},
    {sound::LineZip, 0.7f, 0.0f, 0.7f, [](Synth& x) { ReelClick(x, 40.0f, 0.7f, true); }},
    {sound::RodSwish, 0.45f, 0.0f, 0.7f, Swish},
    {sound::SplashSmall, 0.4f, 0.0f, 0.7f, [](Synth& x) { Splash(x, false); }},
    {sound::SplashBig, 1.0f, 0.0f, 0.9f, [](Synth& x) { Splash(x, true); }},
    {sound::AmbienceCalm, 6.0f, 0.5f, 0.3f, Calm},
    {sound::AmbienceWind, 6.0f, 0.5f, 0.4f, [](Synth& x) { Wind(x, 1.0f); }},
    {sound::AmbienceRain, 6.0f, 0.5f, 0.4f, [](Synth& x) { Rain(x, 40.0f, 0.8f); Wind(x, 0.3f); }},
    {sound::RainLoop, 3.0f, 0.3f, 0.5f, [](Synth& x) { Rain(x, 120.0f, 1.0f); }},
    {sound::Thunder, 3.5f, 0.0f, 0.9f, Thunder},
    {sound::Coins, 0.45f, 0.0f, 0.6f, [](Synth& x) { Coins(x, false); }},
    {sound::CoinsSpend, 0.45f, 0.0f, 0.6f, [](Synth& x) { Coins(x, true); }},
    {sound::BoatKnock, 0.4f, 0.0f, 0.8f, Knock},
    {sound::Motor, 1.0f, 0.0f, 0.5f, Motor},
    {sound::Rowing, 2.0f, 0.0f, 0.5f, Rowing},
    {sound::UiClick, 0.04f, 0.0f, 0.5f, UiClick},
    {sound::BitePlop, 0.45f, 0.0f, 0.9f, Plop},
    {sound::NibbleTick, 0.08f, 0.0f, 0.5f, NibbleTick},
    {sound::LureTap, 0.2f, 0.0f, 0.8f, LureTap},
    {sound::DragRatchet, 0.5f, 0.0f, 0.6f, DragRatchet},
    {sound::FishOn, 0.6f, 0.0f, 0.7f, FishOn},
};

uint64_t NameHash(std::string_view name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

AudioClipPtr SoundBank::Get(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void SoundBank::Add(AudioClipPtr clip) {
    // A null clip is ignored, and a clip under a name already present replaces the earlier one.
    if (clip) clips_[clip->name] = std::move(clip);
}

const std::vector<std::string_view>& SynthesizedSoundNames() {
    // Built on the first call and kept, so the returned reference stays valid; the order is that
    // of kRecipes.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (auto& r : kRecipes) n.push_back(r.name);
        return n;
    }();
    return names;
}

AudioClipPtr SynthesizeSound(std::string_view name, uint64_t seed, int sampleRate) {
    // Lower rates are raised to 8000, and the clip records the raised rate.
    if (sampleRate < 8000) sampleRate = 8000;
    for (auto& r : kRecipes) {
        if (r.name != name) continue;
        // Mixing in the name gives sounds made from the same seed different random streams.
        Synth x(sampleRate, seed ^ NameHash(name), r.seconds + r.loopFade);
        r.make(x);
        if (r.loopFade > 0.0f) CloseLoop(x, r.seconds, r.loopFade);
        // Runs after CloseLoop because blending changes the levels, and the cut-off tail must not
        // count towards the peak.
        Normalize(x, r.peak);
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::string(name);
        clip->sampleRate = sampleRate;
        clip->samples = std::move(x.s);
        return clip;
    }
    // An unknown name gives null, without logging.
    return nullptr;
}

SoundBank SynthesizeGameSounds(uint64_t seed, int sampleRate) {
    SoundBank bank;
    for (auto& r : kRecipes) bank.Add(SynthesizeSound(r.name, seed, sampleRate));
    return bank;
}

}  // namespace rw
