// Frame cost of the desktop renderer on the test lake with its interface,
// at 1280x720: run under a display (xvfb-run) with LP_NUM_THREADS=2 for the
// software-rendering figure (scripts/bench_render.sh does both). Each
// iteration advances the world one frame, draws it and waits for the GPU.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/UISystem.h"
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

void FrameOf(benchmark::State& state, int weather, float scale, int quality) {
    Bench& b = Bench::Get();
    if (!b.ok) {
        state.SkipWithError(("no display: " + b.error).c_str());
        return;
    }
    Input input;
    input.SetScreenSize(kW, kH);
    UISystem ui(input);
    RenderSettings render;
    Services s;
    s.input = &input;
    s.render = &render;
    s.ui = &ui;
    World world(s);
    world.AddSystem(ui);
    world.BeginBatch();
    BuildTestLake(world, weather, true);
    world.EndBatch();
    render.qualityLevel = quality;
    b.renderer.renderScale = scale;
    b.renderer.ForgetCaches();
    // Warm up: shaders compile and meshes upload on the first frames.
    for (int i = 0; i < 5; ++i) {
        world.Frame(1.0f / 60.0f);
        b.renderer.Render(world, &render, &ui, kW, kH);
        glFinish();
    }
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
        b.renderer.Render(world, &render, &ui, kW, kH);
        glFinish();
    }
    state.counters["draw_calls"] = b.renderer.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(b.renderer.stats().triangles);
    state.counters["scene_px_w"] = b.renderer.stats().sceneWidth;
}

// The default graphics level (2) of a fresh profile.
void BM_FisheryFrame(benchmark::State& s) { FrameOf(s, 0, 0.0f, 2); }
void BM_FisheryFrameStorm(benchmark::State& s) { FrameOf(s, 4, 0.0f, 2); }
// Every pixel drawn (graphics level 4 and up).
void BM_FisheryFrameFullResolution(benchmark::State& s) { FrameOf(s, 0, 1.0f, 4); }

}  // namespace

BENCHMARK(BM_FisheryFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FisheryFrameStorm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FisheryFrameFullResolution)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
