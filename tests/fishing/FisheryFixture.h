/*
 * Builds a complete angling scene in code, so that a test can set up a situation and step it frame
 * by frame without loading a scene. SetUp creates the objects inside one batch, points the
 * fishing, fish and tackle controllers at the same float, lure and net objects, then fills the
 * catalogue and runs one frame. A test usually calls TackleOut before Hook, since a fish hangs
 * below the float, and then lets Frame or Seconds pass the time. The world holds the objects; the
 * fixture's pointers only refer to them.
 */
#pragma once
// A small fishery for the fishing tests: an angler with its three
// controllers, the rod tip and attach points, the float point with the
// lure holder and fish holder, a float holder, water, the landing net, the
// hands view, a joystick, a drag slider, the tension bar and a one-species
// fish table, all driven through World::Frame.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/HandsOfFish.h"
#include "fishing/Joystick.h"
#include "fishing/LineTensonBar.h"
#include "fishing/Podbierak.h"
#include "fishing/RaciczkiScript.h"
#include "platform/Animator.h"
#include "platform/Image.h"
#include "platform/Rigidbody.h"
#include "platform/Rope.h"
#include "platform/Slider.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/LevelManager.h"

namespace rw::test {

class Fishery : public ::testing::Test {
protected:
    // The fixed step of every frame, so results do not depend on the speed of the machine.
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        // The batch stays open until the last reference is wired, so keep new objects and their
        // links before EndBatch.
        world.BeginBatch();
        // Catalogue: fish 0 up to 3 kg takes bait 0; hook 0 is a size 12.
        auto& gmObj = world.CreateObject("GameManager");
        gm = &gmObj.AddComponent<GameManager>(std::string{});

        auto& waterObj = world.CreateObject("Water");
        waterObj.tag = "Water";

        auto& angler = world.CreateObject("Angler");
        // Rod tip and attach point share one place, 3 m up and 0.5 m ahead of the angler.
        // TackleOut repeats these numbers, so change them together.
        auto& linePoint = world.CreateObject("LinePoint", &angler.transform());
        linePoint.transform().localPosition = {0, 3.0f, 0.5f};
        auto& attach = world.CreateObject("Attach", &angler.transform());
        attach.transform().localPosition = {0, 3.0f, 0.5f};

        floatPoint = &world.CreateObject("FloatPoint");
        floatPoint->transform().SetPosition({0, 0, 1.0f});
        floatPoint->AddComponent<Rigidbody>();
        // Float, lure and fish holder are nested in that order, so moving the float carries the
        // other two along.
        lurePoint = &world.CreateObject("LurePoint", &floatPoint->transform());
        lurePoint->AddComponent<Rigidbody>();
        fishContainer = &world.CreateObject("FishContainer", &lurePoint->transform());
        fishContainer->AddComponent<Animator>();
        floatHolder = &world.CreateObject("FloatContainer");
        floatAnim = &floatHolder->AddComponent<Animator>();

        auto& ropeObj = world.CreateObject("LineRope");
        rope = &ropeObj.AddComponent<Rope>();
        rope->startObject = &linePoint;
        // The order follows the line outwards from the rod tip: the float first, then the lure.
        rope->nodes = {{1.22f, 20, floatPoint}, {0.5f, 5, lurePoint}};

        auto& joyObj = world.CreateObject("Joystick");
        joystick = &joyObj.AddComponent<Joystick>();
        joystick->joystickZone = 100;

        auto& sliderObj = world.CreateObject("DragSlider");
        drag = &sliderObj.AddComponent<Slider>();
        // Sets the drag fully on without raising a change event while the scene is still being
        // built.
        drag->SetValueWithoutNotify(1.0f);

        auto& barObj = world.CreateObject("TensionBar");
        barObj.AddComponent<Image>();
        bar = &barObj.AddComponent<LineTensonBar>();
        // Ten named sprites, tension_0 to tension_9, so a test can tell by name which frame the
        // bar shows.
        for (int i = 0; i < 10; ++i) bar->frames.push_back(Sprite::Named("tension_" + std::to_string(i)));

        net = &world.CreateObject("Podbierak");
        net->AddComponent<Animator>();
        netComp = &net->AddComponent<Podbierak>();
        netComp->fishPoint = &world.CreateObject("NetFishPoint", &net->transform());
        // Switched off only after its components are in place; net, hands and landed panel all
        // start hidden, so a test can see them being shown.
        net->SetActive(false);

        hands = &world.CreateObject("HandsView");
        auto& h = hands->AddComponent<HandsOfFish>();
        h.FishCube = &world.CreateObject("FishCube", &hands->transform());
        hands->SetActive(false);

        auto& handsDriver = world.CreateObject("Hands");
        handsAnim = &handsDriver.AddComponent<Animator>();
        handsDriver.AddComponent<RaciczkiScript>().Animator_ = handsAnim;

        auto& levelObj = world.CreateObject("LevelManager");
        level = &levelObj.AddComponent<LevelManager>();
        // The water holds fish 0 alone, from 0.2 to 3 kg, which lies within the species' own 0.1
        // to 3 kg below.
        level->normalFish = {{0, {0.2f, 3.0f}}};

        landedPanel = &world.CreateObject("FishInfoUI");
        landedPanel->SetActive(false);

        fishing = &angler.AddComponent<FishingScript>();
        fish = &angler.AddComponent<FishManager>();
        tackle = &angler.AddComponent<ActiveEqupment>();
        // The controllers keep separate pointers to shared objects. Floats or lures that differed
        // between fishing and fish would leave the two working on different tackle.
        fishing->joystic = joystick;
        fishing->floatPointRope = floatPoint;
        fishing->lurePointContainer = lurePoint;
        fishing->floatContainer = floatHolder;
        fishing->podbierak = net;
        fishing->handsFishView = hands;
        fishing->breakSlider = drag;
        fish->floatPointRope = floatPoint;
        fish->lurePointContainer = lurePoint;
        fish->fishContainer = fishContainer;
        fish->FishInfoUI = landedPanel;
        world.EndBatch();

        // Assigned after the batch closes, replacing whatever tables the manager holds by then.
        // Each table has one entry, so 0 is the only valid index for fish, bait and hook.
        GameManager::GameFish species;
        species.Weight = {0.1f, 3.0f};
        gm->game_fish = {species};
        GameManager::GameItemBaits bait;
        bait.fishIdBaits = {{0}};
        gm->game_baits = {bait};
        gm->game_hooks = {GameManager::GameItemHook{}};
        Frame();
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 1 s gives 60 even if the division
    // lands just under it, where plain truncation would give 59.
    void Seconds(float s) { Frame(static_cast<int>(s / kFrame + 0.5f)); }

    // Lays the tackle on the water `metres` in front of the rod tip.
    void TackleOut(float metres) {
        // The rod tip is at z 0.5, so the distance is counted from there and not from the angler.
        floatPoint->transform().SetPosition({0, 0, 0.5f + metres});
        // Kinematic, so gravity and forces do not move the float from where it was laid.
        floatPoint->GetComponent<Rigidbody>()->isKinematic = true;
        fishing->Mode = FishingMode::Fishing;
        fishing->isFishingMode = true;
        // The line is exactly as long as the straight way to the tip, neither slack nor stretched.
        // At 4 m out and 3 m up that is sqrt(16 + 9) = 5 m.
        fishing->virtual_rope_lenght = Vec3::Distance(floatPoint->transform().position(), {0, 3.0f, 0.5f});
    }

    // A fish of `kg` on the line.
    void Hook(float kg) {
        // The weight is set before CreateFish, so it is already there when the fish is made.
        fish->fish_weight = kg;
        fish->CreateFish(0);
        // A static flag: it belongs to the class and not to this fixture's fish.
        FishManager::isCatch = true;
    }

    // Presses at the stick's start and drags 90 up, which stays inside the zone of 100 set in
    // SetUp.
    void StrokeUp() {
        joystick->OnPointerDown(joystick->startPosition);
        joystick->OnDrag(joystick->startPosition + Vec2{0, 90});
    }

    World world;
    GameManager* gm = nullptr;
    GameObject* floatPoint = nullptr;
    GameObject* lurePoint = nullptr;
    GameObject* fishContainer = nullptr;
    GameObject* floatHolder = nullptr;
    Animator* floatAnim = nullptr;
    Rope* rope = nullptr;
    Joystick* joystick = nullptr;
    Slider* drag = nullptr;
    LineTensonBar* bar = nullptr;
    GameObject* net = nullptr;
    Podbierak* netComp = nullptr;
    GameObject* hands = nullptr;
    Animator* handsAnim = nullptr;
    LevelManager* level = nullptr;
    GameObject* landedPanel = nullptr;
    FishingScript* fishing = nullptr;
    FishManager* fish = nullptr;
    ActiveEqupment* tackle = nullptr;
};

}  // namespace rw::test
