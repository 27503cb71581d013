// A whole built fishery with a boat under way: one frame of the lake with
// the outboard boat driven in a wide circle through the joystick (boat,
// rig with its rolling hull and wake, angler aboard, physics with the
// shore, the interface).

#include <benchmark/benchmark.h>

#include <memory>

#include "GameWorld.h"
#include "core/GameManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/Boat.h"

namespace {

using namespace rw;

struct BoatOuting : test::GameWorld {
    Boat* boat = nullptr;

    BoatOuting() {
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
    void Frame() { Run(1); }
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
