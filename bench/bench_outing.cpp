// A whole built fishery: one frame with a fish fighting (angler, fish,
// tackle and its animation, physics with the walking capsule and the
// terrain, the line rope and its drawn points,
// the interface and the bot cranking the reel), and the bot's headless
// outing against the clock.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <regex>
#include <sstream>

#include "GameWorld.h"
#include "fishing/FishManager.h"
#include "flow/BotHost.h"
#include "flow/Scenario.h"
#include "platform/HeadlessHost.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

namespace {

using namespace rw;

// The tests' game world, with the bot playing the outing.
struct Outing : test::GameWorld {
    std::unique_ptr<BotDriver> bot;

    explicit Outing(uint64_t seed) : GameWorld(seed) {
        world->scenes().LoadNow("Fishery_Lake_0");
        bot = std::make_unique<BotDriver>(HeadlessBots().Make("outing", {}));
    }
    void Frame() {
        input.BeginFrame();
        bot->Step(*world, input);
        world->Frame(kFrame);
    }
    bool Fighting() const {
        const FishManager* f = world->FindObjectOfType<FishManager>();
        return f && FishManager::isCatch && f->fishState == FishState::OnWater;
    }
    // Plays until a fish is on; false if none came in `frames`.
    bool UntilFishOn(int frames) {
        for (int i = 0; i < frames && !Fighting(); ++i) Frame();
        return Fighting();
    }
};

void BM_FisheryFrameFishFighting(benchmark::State& state) {
    uint64_t seed = 1;
    auto outing = std::make_unique<Outing>(seed);
    if (!outing->UntilFishOn(60 * 300)) {
        state.SkipWithError("no fish was hooked");
        return;
    }
    for (auto _ : state) {
        outing->Frame();
        if (!outing->Fighting()) {
            // Landed: start a fresh outing and play to the next fish, untimed.
            state.PauseTiming();
            outing.reset();
            outing = std::make_unique<Outing>(++seed);
            if (!outing->UntilFishOn(60 * 300)) {
                state.SkipWithError("no fish was hooked");
                return;
            }
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FisheryFrameFishFighting)->Unit(benchmark::kMicrosecond);

// How much faster than real time the headless host plays the bot's outing.
void BM_HeadlessOutingSpeed(benchmark::State& state) {
    double gameSeconds = 0.0, wallSeconds = 0.0;
    for (auto _ : state) {
        HeadlessHost host;
        RegisterHeadlessGame(host);
        std::ostringstream out, err;
        const auto t0 = std::chrono::steady_clock::now();
        const int code = host.Run({"--bot", "outing", "--seed", "2", "--quiet"}, out, err);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::smatch m;
        const std::string text = out.str();
        if (code != 0 || !std::regex_search(text, m, std::regex(R"( time ([0-9.]+) )"))) {
            state.SkipWithError("the outing did not finish");
            return;
        }
        gameSeconds += std::stod(m[1]);
    }
    state.counters["game_s"] = benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
    state.counters["x_realtime"] = benchmark::Counter(wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0);
}
BENCHMARK(BM_HeadlessOutingSpeed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
