// The physics cost of one fixed step of a fishery: a few bodies on the
// shore, the float's snag trigger, the angler's capsule walking, and the
// 30-point line rope hanging a float from the rod tip.

#include <benchmark/benchmark.h>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/Rope.h"
#include "platform/World.h"

namespace {

using namespace rw;

// Times a whole fixed step, the rope alone, a ray and a walking capsule. Three benchmarks build
// this scene and let it settle before their timed loop; the rope benchmark makes a small world of
// its own. The loops call the physics, rope or controller directly instead of World::Frame, which
// keeps the rest of a frame out of the figures. The world holds a pointer to physics, so physics
// is declared first and destroyed last.
struct Fishery {
    PhysicsWorld physics;
    World world;
    CharacterController* cc = nullptr;
    Rope* rope = nullptr;

    // Static because it runs in the initializer list, before world exists.
    static Services With(PhysicsWorld& p) {
        Services s;
        s.physics = &p;
        return s;
    }
    explicit Fishery(bool withBodies = true) : world(With(physics)) {
        world.AddSystem(physics);
        auto terrain = TerrainData::Flat(65, 65, 128, 128, {-64, 0, -64});
        // Low bumps keep the ground from being one flat plane: the highest sample, at c = 6 and r
        // = 4, is 0.30 + 0.08 = 0.38.
        for (int r = 0; r < 65; ++r)
            for (int c = 0; c < 65; ++c) terrain->At(c, r) = 0.05f * static_cast<float>(c % 7) + 0.02f * static_cast<float>(r % 5);
        world.CreateObject("Terrain").AddComponent<TerrainCollider>().terrainData = terrain;

        if (withBodies)
            for (int i = 0; i < 5; ++i) {
                auto& b = world.CreateObject("Crate");
                b.transform().SetPosition({static_cast<float>(i) * 2.0f - 4.0f, 2.0f, 6.0f});
                b.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
                b.AddComponent<Rigidbody>();
            }

        auto& zone = world.CreateObject("Reeds");
        zone.transform().SetPosition({0, 0.5f, 12});
        auto& z = zone.AddComponent<BoxCollider>();
        z.size = {6, 1, 6};
        z.isTrigger = true;

        auto& angler = world.CreateObject("Angler");
        angler.layer = kIgnoreRaycastLayer;
        angler.transform().SetPosition({0, 0.6f, 0});
        cc = &angler.AddComponent<CharacterController>();
        cc->center = {0, 1, 0};

        auto& tip = world.CreateObject("LinePoint");
        tip.transform().SetPosition({0, 3, 1});
        auto& fp = world.CreateObject("FloatPoint");
        fp.transform().SetPosition({1.0f, 2.0f, 1.5f});
        fp.AddComponent<BoxCollider>().size = {0.05f, 0.05f, 0.05f};
        auto& snag = fp.AddComponent<SphereCollider>();
        snag.radius = 0.1f;
        snag.isTrigger = true;
        fp.AddComponent<Rigidbody>().mass = 0.05f;
        rope = &world.CreateObject("Line").AddComponent<Rope>();
        rope->startObject = &tip;
        rope->nodes = {RopeNode{1.22f, 29, &fp}};
        rope->Regenerate();
        for (int i = 0; i < 100; ++i) world.Frame(0.02f);  // everything settles
    }
};

void BM_PhysicsFixedStep(benchmark::State& state) {
    Fishery f;
    float dir = 1.0f;
    int n = 0;
    for (auto _ : state) {
        // Turning every 200 steps (4 s of game time) keeps the angler pacing one short stretch,
        // however many iterations the library asks for.
        if (++n % 200 == 0) dir = -dir;
        f.cc->SimpleMove({0, 0, dir});
        f.physics.FixedStep(f.world, 0.02f);
    }
    benchmark::DoNotOptimize(f.rope->Points().data());
}
BENCHMARK(BM_PhysicsFixedStep);

void BM_RopeStep30Points(benchmark::State& state) {
    World world;
    auto& tip = world.CreateObject("LinePoint");
    auto& end = world.CreateObject("FloatPoint");
    end.transform().SetPosition({2, 0, 0});
    auto& rope = world.CreateObject("Line").AddComponent<Rope>();
    rope.startObject = &tip;
    rope.nodes = {RopeNode{3.0f, 29, &end}};
    rope.Regenerate();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        // Only the fraction of t counts: the tip climbs from 0 to 0.1 in a second, then drops
        // back, so t = 1.3 gives 0.03. The steady movement keeps the rope from coming to rest.
        tip.transform().localPosition = {0, 0.1f * static_cast<float>(t - static_cast<int>(t)), 0};
        rope.Step(0.02f);
    }
    benchmark::DoNotOptimize(rope.Points().data());
}
BENCHMARK(BM_RopeStep30Points);

void BM_TouchRaycast(benchmark::State& state) {
    Fishery f;
    RaycastHit hit;
    // The ray drops 0.3 for each unit forward, so from 2.5 it would reach height 0 near z = 8.3,
    // well within the range of 40.
    for (auto _ : state) benchmark::DoNotOptimize(f.physics.Raycast({0, 2.5f, 0}, {0, -0.3f, 1}, 40.0f, hit));
}
BENCHMARK(BM_TouchRaycast);

void BM_ControllerMove(benchmark::State& state) {
    Fishery f(false);
    float dir = 1.0f;
    int n = 0;
    for (auto _ : state) {
        if (++n % 200 == 0) dir = -dir;
        // The small downward part keeps pushing the capsule towards the ground; one leg of 200
        // moves asks for 4 units along z.
        benchmark::DoNotOptimize(f.cc->Move({0, -0.01f, 0.02f * dir}));
    }
}
BENCHMARK(BM_ControllerMove);

}  // namespace
