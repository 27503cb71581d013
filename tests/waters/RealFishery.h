#pragma once
// A real fishery scene ("Fishery_Lake_0", as the game builds it) in the
// tests' game world (GameWorld.h: the host's services, a profile in
// memory). Tests press, drag and stroke through the Input service, one
// pointer frame per game frame, as a finger would.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameWorld.h"
#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"

namespace rw::test {

class RealFishery : public ::testing::Test, protected GameWorld {
protected:
    GameManager* gm = nullptr;
    FishingScript* fishing = nullptr;
    ActiveEqupment* tackle = nullptr;
    Vec2 pointer{640, 360};
    bool held = false;

    void SetUp() override { Open("Fishery_Lake_0", 3); }

    void Open(const std::string& scene, uint64_t seed) {
        NewWorld(seed);
        world->scenes().LoadNow(scene);
        Frame(2);
        // The day's reward wheel greets a first outing; these tests are about the water.
        if (GameObject* wheel = world->Find("WheelFortune")) world->Destroy(*wheel);
        Frame(1);
        Find();
    }
    void Find() {
        gm = GameManager::Instance();
        fishing = world->FindObjectOfType<FishingScript>();
        tackle = world->FindObjectOfType<ActiveEqupment>();
        ASSERT_TRUE(gm && fishing && tackle);
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            input.BeginFrame();
            input.SetPointer(pointer, held);
            world->Frame(kFrame);
        }
    }
    void Seconds(float s) { Frame(static_cast<int>(s / kFrame + 0.5f)); }

    // A finger down at a screen point for a frame, then lifted.
    void Tap(Vec2 p) {
        pointer = p;
        held = true;
        Frame();
        held = false;
        Frame();
    }
    Vec2 ScreenOf(Vec3 p) { return parts::WorldToScreen(*world, p); }
    Vec2 ScreenOf(GameObject& widget) {
        auto* rt = widget.GetComponent<RectTransform>();
        const Rect r = rt ? rt->ScreenRect() : Rect{};
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // A point on the water `metres` ahead of the angler.
    Vec3 WaterAhead(float metres, float sideways = 0.0f) {
        const Transform& a = fishing->transform();
        Vec3 p = a.position() + a.forward() * metres + a.right() * sideways;
        const GameObject* water = world->FindWithTag("Water");
        p.y = water ? water->transform().position().y : 0.0f;
        return p;
    }
    // The movement stick held at a deflection (x right, y forward), through its pointer events.
    void Stick(Vec2 axes) {
        Joystick* j = fishing->joystic;
        if (!j->isPointer) j->OnPointerDown(j->startPosition);
        j->OnDrag(j->startPosition + axes * static_cast<float>(j->joystickZone));
    }
    void StickFree() {
        Joystick* j = fishing->joystic;
        j->OnPointerUp(j->startPosition);
    }
    void Give(const char* category, int id, int amount = 1) { gm->PlayerData_.AddSubItem(id, category, amount); }
};

}  // namespace rw::test
