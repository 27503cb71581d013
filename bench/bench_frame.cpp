// Engine overhead per frame, and the start-up cost of the sound bank.

#include <benchmark/benchmark.h>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/SoundSynth.h"
#include "platform/World.h"

namespace {

using namespace rw;

struct Idle : Component {};

struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// One frame at 60 frames a second (a fixed step on most frames) of 1,000
// objects with one component that does nothing.
void BM_Frame_1000IdleComponents(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject("o").AddComponent<Idle>();
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_Frame_1000IdleComponents);

void BM_Frame_1000TrivialUpdates(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject("o").AddComponent<Ticker>();
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_Frame_1000TrivialUpdates);

// Animators that mostly sit in a state, as a fishery's panels and models do.
void BM_Frame_100Animators(benchmark::State& state) {
    auto c = AnimatorController::ShowHide("View", 0.25f);
    World world;
    for (int i = 0; i < 100; ++i) world.CreateObject("panel").AddComponent<Animator>(c).SetBool("View", i % 2 == 0);
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_Frame_100Animators);

// Every synthesized clip, as made once at start (budget: 100 ms).
void BM_SynthesizeGameSounds(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SynthesizeGameSounds(1));
}
BENCHMARK(BM_SynthesizeGameSounds)->Unit(benchmark::kMillisecond);

}  // namespace
