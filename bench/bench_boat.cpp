// A whole built fishery with a boat under way: one frame of the lake with
// the outboard boat driven in a wide circle through the joystick (boat,
// rig with its rolling hull and wake, angler aboard, physics with the
// shore, the interface).

#include <benchmark/benchmark.h>

#include <memory>

#include "core/GameManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "flow/GameScenes.h"
#include "platform/AudioSystem.h"
#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "platform/PreferenceStore.h"
#include "platform/RenderSettings.h"
#include "platform/SceneManager.h"
#include "platform/UISystem.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/Boat.h"

namespace {

using namespace rw;

constexpr float kFrame = 1.0f / 60.0f;

struct BoatOuting {
    Input input;
    AudioSystem audio;
    std::unique_ptr<PreferenceStore> prefs = MakeMemoryPreferenceStore();
    PhysicsWorld physics;
    UISystem ui{input};
    RenderSettings render;
    std::unique_ptr<World> world;
    Boat* boat = nullptr;

    BoatOuting() {
        Services s;
        s.input = &input;
        s.audio = &audio;
        s.prefs = prefs.get();
        s.physics = &physics;
        s.ui = &ui;
        s.render = &render;
        world = std::make_unique<World>(s, 1);
        world->AddServiceSystems();
        GameScenes::Register(*world);
        world->scenes().LoadNow("Fishery_Lake_0");
        for (int i = 0; i < 3; ++i) Frame();
        auto* angler = world->FindObjectOfType<FishingScript>();
        auto* tackle = world->FindObjectOfType<ActiveEqupment>();
        const GameManager* gm = GameManager::Instance();
        Vec3 f = angler->transform().forward();
        f.y = 0.0f;
        Vec3 at = angler->transform().position() + f * 15.0f;
        at.y = world->FindWithTag("Water")->transform().position().y;
        GameObject* obj = world->Instantiate(gm->Boat(1)->Model, at, Quat::LookRotation(f));
        tackle->currentBoat = obj;
        boat = obj->GetComponent<Boat>();
        Frame();
        Joystick* j = angler->joystic;
        j->OnPointerDown(j->startPosition);
        j->OnDrag(j->startPosition + Vec2{0.6f, 0.8f} * static_cast<float>(j->joystickZone));
        for (int i = 0; i < 120; ++i) Frame();
    }
    void Frame() {
        input.BeginFrame();
        world->Frame(kFrame);
    }
};

void BM_FisheryFrameBoatUnderWay(benchmark::State& state) {
    BoatOuting outing;
    if (outing.boat->current_speed == 0.0f) {
        state.SkipWithError("the boat does not move");
        return;
    }
    for (auto _ : state) outing.Frame();
}
BENCHMARK(BM_FisheryFrameBoatUnderWay)->Unit(benchmark::kMicrosecond);

}  // namespace
