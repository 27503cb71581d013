// Frame cost of the desktop renderer at 1280x720: a fishery with the
// fishing screen (the game's own scene, as a fresh profile sees it), the
// renderer's test lake, and the quest map's globe. Run under a display
// (xvfb-run) with LP_NUM_THREADS=2 for the software-rendering figure
// (scripts/bench_render.sh does both). Each iteration advances the world
// one frame, draws it and waits for the GPU; "scene_ms" is the drawing alone,
// "min_ms" / "median_ms" the quickest / middle whole frame of the run.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "flow/GameScenes.h"
#include "platform/HostServices.h"
#include "platform/Render.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/TestLake.h"

using namespace rw;
using namespace rw::desktop;

namespace {

constexpr int kW = 1280, kH = 720;

struct Bench {
    DesktopWindow window;
    GlRenderer renderer;
    std::string error;
    bool ok = false;
    Bench() {
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.vsync = false;
        ok = window.Open(o, &error) && renderer.Init(&error);
    }
    static Bench& Get() {
        static Bench b;
        return b;
    }
};

// A game world on the services every host makes.
struct Game {
    HostServices host{MakeMemoryPreferenceStore()};
    Input& input = host.input;
    UISystem& ui = host.ui;
    RenderSettings& render = host.render;
    std::unique_ptr<World> world;
    Game() {
        input.SetScreenSize(kW, kH);
        world = std::make_unique<World>(host.services(), 3);
        world->AddServiceSystems();
    }
};

double ProcessCpuMs() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3);
}

// To tell apart what each part of the frame costs and what is paid per
// pixel: RW_BENCH_LEAVE_OUT=bits (GlRenderer::Pass) leaves parts out,
// RW_BENCH_SIZE=WxH draws the frame into fewer pixels of the window.
void Measure(benchmark::State& state, Bench& b, Game& g) {
    int w = kW, h = kH;
    if (const char* size = std::getenv("RW_BENCH_SIZE"); size && std::sscanf(size, "%dx%d", &w, &h) != 2) w = kW, h = kH;
    w = std::clamp(w, 1, kW);
    h = std::clamp(h, 1, kH);
    const char* leaveOut = std::getenv("RW_BENCH_LEAVE_OUT");
    b.renderer.leaveOut = leaveOut ? static_cast<uint32_t>(std::strtoul(leaveOut, nullptr, 0)) : 0u;
    b.renderer.ForgetCaches();
    // Warm up: shaders compile and meshes upload on the first frames.
    for (int i = 0; i < 5; ++i) {
        g.world->Frame(1.0f / 60.0f);
        b.renderer.Render(*g.world, &g.render, &g.ui, w, h);
        glFinish();
    }
    double sceneMs = 0;
    std::vector<double> frames;
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.world->Frame(1.0f / 60.0f);
        auto t1 = std::chrono::steady_clock::now();
        b.renderer.Render(*g.world, &g.render, &g.ui, w, h);
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        sceneMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        frames.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    const double n = std::max<double>(1.0, static_cast<double>(state.iterations()));
    state.counters["scene_ms"] = sceneMs / n;
    // The quickest and the middle whole frame: on a shared machine less
    // disturbed than the mean, for comparing two builds run in the same
    // minutes.
    std::sort(frames.begin(), frames.end());
    state.counters["min_ms"] = frames.empty() ? 0.0 : frames.front();
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    // Every thread's time (the driver's rasterizer threads too): the cost
    // of a frame even when other programs share the cores.
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpu0) / n;
    state.counters["draw_calls"] = b.renderer.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(b.renderer.stats().triangles);
    state.counters["scene_px_w"] = b.renderer.stats().sceneWidth;
}

// The first fishery at its start, the fishing screen over it.
void FisheryFrame(benchmark::State& state, float scale) {
    Bench& b = Bench::Get();
    if (!b.ok) {
        state.SkipWithError(("no display: " + b.error).c_str());
        return;
    }
    Game g;
    GameScenes::Start(*g.world);
    if (!g.world->scenes().Has("Fishery_Lake_0")) {
        state.SkipWithError("no fishery Fishery_Lake_0 in content/fisheries");
        return;
    }
    g.world->scenes().LoadNow("Fishery_Lake_0");
    b.renderer.renderScale = scale;
    // Let the angler settle on the bank and the screen lay itself out.
    for (int i = 0; i < 30; ++i) g.world->Frame(1.0f / 60.0f);
    Measure(state, b, g);
}

void LakeFrame(benchmark::State& state, int weather) {
    Bench& b = Bench::Get();
    if (!b.ok) {
        state.SkipWithError(("no display: " + b.error).c_str());
        return;
    }
    Game g;
    g.world->BeginBatch();
    BuildTestLake(*g.world, weather, true);
    g.world->EndBatch();
    g.render.qualityLevel = 2;
    b.renderer.renderScale = 0.0f;
    Measure(state, b, g);
}

// The quest map as it opens: the lit globe turning behind the country list.
void GlobeFrame(benchmark::State& state) {
    Bench& b = Bench::Get();
    if (!b.ok) {
        state.SkipWithError(("no display: " + b.error).c_str());
        return;
    }
    Game g;
    GameScenes::Start(*g.world);
    g.world->scenes().LoadNow("QuestScene");
    b.renderer.renderScale = 0.0f;
    for (int i = 0; i < 30; ++i) g.world->Frame(1.0f / 60.0f);
    Measure(state, b, g);
}

// The graphics level of a fresh profile: every pixel drawn.
void BM_FisheryFrame(benchmark::State& s) { FisheryFrame(s, 0.0f); }
// 1024x576 stretched: graphics level 1.
void BM_FisheryFrameScaled(benchmark::State& s) { FisheryFrame(s, 0.8f); }
void BM_TestLakeFrame(benchmark::State& s) { LakeFrame(s, 0); }
void BM_TestLakeFrameStorm(benchmark::State& s) { LakeFrame(s, 4); }
void BM_GlobeFrame(benchmark::State& s) { GlobeFrame(s); }

}  // namespace

BENCHMARK(BM_FisheryFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_FisheryFrameScaled)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TestLakeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TestLakeFrameStorm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GlobeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
