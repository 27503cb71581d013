// One frame of a fishery with a fish fighting on the line: the angler, the
// fish, the tension bar, the rope and the hands driver.

#include <benchmark/benchmark.h>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "fishing/LineTensonBar.h"
#include "fishing/RaciczkiScript.h"
#include "platform/Animator.h"
#include "platform/Image.h"
#include "platform/Rigidbody.h"
#include "platform/Rope.h"
#include "platform/Slider.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/LevelManager.h"

namespace {

using namespace rw;

// Builds a small fishery by hand instead of loading a scene, puts it straight into a fight, and
// times single frames. Everything before the loop is set-up and is not measured.
void BM_FisheryFrameWithFishFighting(benchmark::State& state) {
    World world;
    world.BeginBatch();
    auto& gmObj = world.CreateObject("GameManager");
    GameManager& gm = gmObj.AddComponent<GameManager>(std::string{});
    world.CreateObject("Water").tag = "Water";
    auto& angler = world.CreateObject("Angler");
    auto& tip = world.CreateObject("LinePoint", &angler.transform());
    tip.transform().localPosition = {0, 3, 0.5f};
    world.CreateObject("Attach", &angler.transform()).transform().localPosition = {0, 3, 0.5f};
    auto& fp = world.CreateObject("FloatPoint");
    fp.transform().SetPosition({0, 0, 15});
    // Kinematic, so forces do not move it and the loop below can place it where it wants.
    fp.AddComponent<Rigidbody>().isKinematic = true;
    auto& lp = world.CreateObject("LurePoint", &fp.transform());
    lp.AddComponent<Rigidbody>();
    auto& holder = world.CreateObject("FishContainer", &lp.transform());
    holder.AddComponent<Animator>();
    world.CreateObject("FloatContainer").AddComponent<Animator>();
    auto& ropeObj = world.CreateObject("LineRope");
    Rope& rope = ropeObj.AddComponent<Rope>();
    rope.startObject = &tip;
    // The rope runs from the rod tip through the float point to the lure point.
    rope.nodes = {{15.0f, 30, &fp}, {0.5f, 5, &lp}};
    auto& joy = world.CreateObject("Joystick").AddComponent<Joystick>();
    auto& drag = world.CreateObject("Drag").AddComponent<Slider>();
    drag.SetValueWithoutNotify(0.8f);
    auto& barObj = world.CreateObject("Bar");
    barObj.AddComponent<Image>();
    barObj.AddComponent<LineTensonBar>();
    auto& hands = world.CreateObject("Hands");
    hands.AddComponent<RaciczkiScript>().Animator_ = &hands.AddComponent<Animator>();
    // The level's one fish entry refers to 0, the same number passed to CreateFish below.
    world.CreateObject("Level").AddComponent<LevelManager>().normalFish = {{0, {0.2f, 12.0f}}};
    FishingScript& fishing = angler.AddComponent<FishingScript>();
    FishManager& fish = angler.AddComponent<FishManager>();
    angler.AddComponent<ActiveEqupment>();
    // The references between components are all filled in before EndBatch and the first frame, so
    // no frame runs on a half-wired angler.
    fishing.joystic = &joy;
    fishing.floatPointRope = &fp;
    fishing.lurePointContainer = &lp;
    fishing.breakSlider = &drag;
    fish.floatPointRope = &fp;
    fish.lurePointContainer = &lp;
    fish.fishContainer = &holder;
    world.EndBatch();
    GameManager::GameFish species;
    species.Weight = {0.1f, 12.0f};
    // The catalogue is replaced by a single species, so 0 is the only valid index.
    gm.game_fish = {species};
    // One untimed frame lets the new objects start up before the fight is set.
    world.Frame(1.0f / 60.0f);

    // The fight is set directly through the state fields, with no cast or bite played out. Because
    // isCatch is static, it belongs to the class and not to this fish.
    fishing.Mode = FishingMode::Fishing;
    fishing.isFishingMode = true;
    fishing.virtual_rope_lenght = 14.0f;
    fish.fish_weight = 6.0f;
    fish.CreateFish(0);
    FishManager::isCatch = true;
    for (auto _ : state) {
        // Keep the fish out and fighting: far from the rod, fresh strength.
        fp.transform().SetPosition({0, 0, 15});
        // Strength, position and line length are reset on every pass so that each frame measures
        // the same fight. The rod tip at (0, 3, 0.5) is about 14.8 from the float point at (0, 0,
        // 15), so a line of 14 is shorter than the distance.
        fish.max_fish_stenght = 25.0f;
        fishing.virtual_rope_lenght = 14.0f;
        // A fixed step keeps the simulated time per frame independent of how fast the machine
        // runs.
        world.Frame(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(fish.fish_stenght);
}
BENCHMARK(BM_FisheryFrameWithFishFighting);

}  // namespace
