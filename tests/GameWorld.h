#pragma once
// A game world in this process with the engine services the hosts give it
// (input, interface events, physics, sound, render settings, a profile in
// memory; no window, device or network) and every scene of the game
// registered. The one set-up of the tests and benchmarks that play a real
// fishery:
//
//   test::GameWorld g(seed);
//   g.world->scenes().LoadNow("Fishery_Lake_0");
//   g.Run(120);

#include <cstdint>
#include <memory>

#include "flow/GameScenes.h"
#include "platform/AudioSystem.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/PhysicsWorld.h"
#include "platform/PreferenceStore.h"
#include "platform/RenderSettings.h"
#include "platform/SceneManager.h"
#include "platform/UISystem.h"
#include "platform/World.h"

namespace rw::test {

struct GameWorld {
    static constexpr float kFrame = 1.0f / 60.0f;

    Input input;
    AudioSystem audio;
    std::unique_ptr<PreferenceStore> prefs = MakeMemoryPreferenceStore();
    PhysicsWorld physics;
    UISystem ui{input};
    RenderSettings render;
    std::unique_ptr<World> world;

    explicit GameWorld(uint64_t seed = 1) { NewWorld(seed); }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // A fresh world on the same services (and profile). The old one goes
    // first: the game's managers are one per program.
    void NewWorld(uint64_t seed) {
        world.reset();
        Services s;
        s.input = &input;
        s.audio = &audio;
        s.prefs = prefs.get();
        s.physics = &physics;
        s.ui = &ui;
        s.render = &render;
        world = std::make_unique<World>(s, seed);
        world->AddServiceSystems();
        GameScenes::Register(*world);
    }
    // One frame with the finger down (or up) at `at`, fed as the hosts do.
    void Touch(Vec2 at, bool held) {
        input.BeginFrame();
        input.SetPointer(at, held);
        world->Frame(kFrame);
    }
    // Frames with no touch.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            input.BeginFrame();
            world->Frame(kFrame);
        }
    }
};

}  // namespace rw::test
