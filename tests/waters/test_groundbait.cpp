// Groundbait aimed with a real touch ray, thrown, flown, landed; zones
// merging and running out.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/PhysicsWorld.h"
#include "platform/World.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"
#include "waters/GroundbaitZone.h"
#include "waters/GroundbaitsController.h"

namespace rw::test {

// Runs the groundbait thrower, its zones and the boat cursor in a small hand-built world: flat
// water, a camera, an angler and templates for whatever gets spawned. SetUp fills the catalogue
// and wires the thrower, and a test then calls Begin before anything else, because that writes the
// player's stock and runs the first frame. Aiming is done by turning the camera while the pointer
// stays on one pixel, so the touch ray goes where the camera looks. Time passes through Frame, in
// steps of 0.02 s unless told otherwise.
class Groundbait : public ::testing::Test {
protected:
    Groundbait() : world(Make()) {}
    Services Make() {
        Services s;
        s.input = &input;
        s.physics = &physics;
        return s;
    }

    void SetUp() override {
        world.AddSystem(physics);
        world.RegisterTemplate("Cursor", [](World& w) -> GameObject& { return w.CreateObject("Cursor"); });
        world.RegisterTemplate("Wave", [](World& w) -> GameObject& { return w.CreateObject("Wave"); });
        world.RegisterTemplate("Ball", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("Ball");
            o.AddComponent<MeshRenderer>(MakeMaterial("ball", Color::White()));
            return o;
        });
        // The 3 m radius is what the merging test measures against: a drop 2 m away falls inside a
        // zone, one 4 m away outside.
        world.RegisterTemplate("Zone", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("Zone");
            o.AddComponent<AudioSource>();
            o.AddComponent<GroundbaitZone>().Radius = 3.0f;
            return o;
        });

        world.BeginBatch();
        gm = &world.CreateObject("GameManager").AddComponent<GameManager>(std::string{});
        GameManager::GameItemGroundbaits bait;
        bait.fishIdGroundbaits = 3;
        bait.fishWeightFactor = 1.3f;
        bait.timeLifie = 30.0f;
        bait.color_groundbait = Color{0.5f, 0.3f, 0.1f, 1.0f};
        gm->game_groundbaits = {bait};
        gm->game_catapult = {GameManager::GameItemCatapult{}};
        gm->game_catapult[0].Range = 40.0f;
        // The bait above names fish 3, so the list needs at least four entries for that index to
        // exist.
        gm->game_fish.resize(4);

        auto& water = world.CreateObject("Water");
        water.tag = "Water";
        water.AddComponent<BoxCollider>().size = {400, 0.2f, 400};
        // The box is 0.2 m thick, so centring it at -0.1 puts its top face at y = 0, and targets
        // given with y = 0 lie exactly on the surface.
        water.transform().SetPosition({0, -0.1f, 0});

        camera = &world.CreateObject("Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<Camera>();
        camera->transform().SetPosition({0, 2, 0});

        angler = &world.CreateObject("Angler");
        angler->AddComponent<ActiveEqupment>();
        thrower = &angler->AddComponent<GroundbaitsController>();
        // Launch points and throw objects are matched by index: 0 is the hand, and catapult n uses
        // n + 1. The throw objects start inactive so that a test can see which one a throw
        // switches on.
        for (int i = 0; i < 4; ++i) {
            auto& launch = world.CreateObject("Launch" + std::to_string(i), &angler->transform());
            launch.transform().localPosition = {0, 1.5f, 0};
            thrower->groundbaitContainer.push_back(&launch);
            auto& anim = world.CreateObject("Throw" + std::to_string(i));
            anim.SetActive(false);
            thrower->fhrowType.push_back(&anim);
        }
        thrower->groundbaitCurrsor = "Cursor";
        thrower->groundbaitPrefab = "Ball";
        thrower->waterWavePrefab = "Wave";
        thrower->groundbaitZonePrefab = "Zone";
        world.EndBatch();
    }

    // Profile with 5 groundbaits and optionally catapult 0, then the first frame.
    void Begin(bool catapult) {
        gm->PlayerData_.Bind(*gm);
        if (catapult) gm->prefs().SetInt("CATAPULT", 0);
        // The value is an item id and a count: "0;5" gives five of groundbait 0, the number
        // Stock() then reports.
        gm->prefs().SetString("GROUNDBAITS", "0;5");
        Frame(false);
    }
    // The pointer is set before the world runs, so components see this frame's touch and not the
    // last one.
    void Frame(bool held, float dt = 0.02f) {
        input.BeginFrame();
        input.SetPointer({640, 360}, held);
        world.Frame(dt);
    }
    // Points the camera at a spot on the water and holds a finger on it.
    void Aim(Vec3 target) {
        camera->transform().LookAt(target);
        // Set again on every call, because a ray that meets something other than water switches
        // aiming off.
        thrower->showSonarCurrsor = true;
        Frame(true);
    }
    int Stock() const { return gm->PlayerData_.PlayerGroundbaits.empty() ? 0 : gm->PlayerData_.PlayerGroundbaits[0].Ilosc; }
    // Runs with the finger up and returns the time simulated, in whole frames: 1.67 s takes 84
    // frames, 1.68 s. With untilLanded it stops once the thrower is no longer busy, and at once if
    // nothing is being thrown.
    float Seconds(float s, bool untilLanded = false) {
        float t = 0.0f;
        while (t < s && !(untilLanded && !thrower->busy())) {
            Frame(false);
            t += 0.02f;
        }
        return t;
    }

    // Input and physics must stay declared before the world: it is built with pointers to both,
    // and members are destroyed in reverse order, so the world goes first.
    Input input;
    PhysicsWorld physics;
    World world;
    GameManager* gm = nullptr;
    GameObject* camera = nullptr;
    GameObject* angler = nullptr;
    GroundbaitsController* thrower = nullptr;
};

TEST_F(Groundbait, NearTargetsGoByHandFarOnesByCatapultWithTheirReleaseTimes) {
    Begin(true);
    EXPECT_FLOAT_EQ(thrower->catapultRange, 40.0f);
    // One throw by hand and one by catapult. Even the 11 m target needs the catapult's 40 m range
    // to be aimed at, since the ray stops at 10 m without one.
    struct Case {
        Vec3 target;
        int launch;
        float release;
    } cases[] = {{{0, 0, 11}, 0, 4.05f}, {{0, 0, 30}, 1, 1.72f}};
    int stock = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.z);
        Aim(c.target);
        ASSERT_NE(thrower->currentGroundbaitCurrsor, nullptr);
        EXPECT_NEAR(thrower->lastCurrsorPosition.z, c.target.z, 0.05f);
        // The throw has to come before the cursor is destroyed, as without a cursor nothing is
        // thrown.
        thrower->GroundbaitThrow(0);
        thrower->DestroyGroundbaitCurrsor();
        // The bait is paid for at the moment of the throw, not when it lands.
        EXPECT_EQ(Stock(), --stock);
        EXPECT_EQ(thrower->catapultID, c.launch - 1);
        EXPECT_TRUE(thrower->fhrowType[c.launch]->activeSelf());
        ASSERT_NE(thrower->currentGroundbait, nullptr);
        EXPECT_EQ(thrower->currentGroundbait->transform().parent(), &thrower->groundbaitContainer[c.launch]->transform());
        EXPECT_EQ(thrower->currentGroundbait->GetComponent<MeshRenderer>()->material()->GetColor("_Color"),
                  (Color{0.5f, 0.3f, 0.1f, 1.0f}));

        // Brackets the release: still held about 0.05 s before the expected time, flying free of
        // its launch point about 0.05 s after it.
        Seconds(c.release - 0.05f);
        EXPECT_FALSE(thrower->isFlyGroundbait);
        Seconds(0.1f);
        EXPECT_TRUE(thrower->isFlyGroundbait);
        EXPECT_EQ(thrower->currentGroundbait->transform().parent(), nullptr);

        Seconds(10.0f, true);
        ASSERT_FALSE(thrower->busy());
        EXPECT_FALSE(thrower->fhrowType[c.launch]->activeSelf());
        EXPECT_FALSE(thrower->rotatePlayer);
        Frame(false);  // the zone starts
    }
    // The first zone is 19 m from the second: two zones of fish 3.
    auto zones = world.FindObjectsOfType<GroundbaitZone>();
    // The first zone is still alive here: the second throw takes under 12 s in all, and a zone
    // lasts 30 s.
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0]->idFish, 3);
    EXPECT_FLOAT_EQ(zones[0]->weightFactor, 1.3f);
    EXPECT_NEAR(zones[1]->transform().position().z, 30.0f, 0.05f);
    EXPECT_NEAR(zones[1]->groundbaitTimeLife, 30.0f, 0.1f);
    // The angler turned to face the last target.
    EXPECT_GT(angler->transform().forward().z, 0.99f);
}

// The camera is 2 m up, so reach is measured along the slope: a target at 9 m is 9.2 m away and
// within the limit.
TEST_F(Groundbait, WithoutCatapultTheRayReachesTenMetres) {
    Begin(false);
    EXPECT_FLOAT_EQ(thrower->catapultRange, 10.0f);
    Aim({0, 0, 12});  // 12.2 m from the camera
    EXPECT_EQ(thrower->currentGroundbaitCurrsor, nullptr);
    thrower->GroundbaitThrow(0);  // no cursor: nothing thrown
    EXPECT_FALSE(thrower->busy());
    EXPECT_EQ(Stock(), 5);
    Aim({0, 0, 9});
    ASSERT_NE(thrower->currentGroundbaitCurrsor, nullptr);
    thrower->GroundbaitThrow(0);
    EXPECT_EQ(thrower->catapultID, -1);
    thrower->GroundbaitThrow(0);  // a second drop while the first is thrown
    // One bait gone, not two: a throw asked for while the thrower is busy costs nothing.
    EXPECT_EQ(Stock(), 4);
}

TEST_F(Groundbait, AimingAtAnythingButWaterEndsAiming) {
    Begin(false);
    auto& rock = world.CreateObject("Rock");
    rock.AddComponent<BoxCollider>().size = {2, 2, 2};
    // The cube spans z 5 to 7 and rises 1 m above the water. The ray drops 1 m in every 3, so it
    // meets the front face at a height of about 0.33 m before it can reach the water.
    rock.transform().SetPosition({0, 0, 6});
    Aim({0, 0, 6});
    EXPECT_FALSE(thrower->showSonarCurrsor);
    EXPECT_EQ(thrower->currentGroundbaitCurrsor, nullptr);
}

TEST_F(Groundbait, SameFishLandingInsideALiveZoneLengthensItOtherFishGetTheirOwn) {
    Begin(false);
    // Position, fish and life are set before the frame runs, because merging is decided in the
    // zone's first frame. The pointer is worth keeping only for a zone that survives that frame.
    auto drop = [&](Vec3 at, int fish, float life) {
        GameObject* o = world.Instantiate("Zone");
        o->transform().SetPosition(at);
        auto* z = o->GetComponent<GroundbaitZone>();
        z->idFish = fish;
        z->groundbaitTimeLife = life;
        Frame(false);
        return z;
    };
    GroundbaitZone* first = drop({0, 0, 10}, 3, 30.0f);
    drop({0, 0, 12}, 3, 30.0f);  // 2 m away, inside the 3 m zone
    EXPECT_EQ(world.FindObjectsOfType<GroundbaitZone>().size(), 1u);
    // Both lives added up, less the two frames run so far: 30 + 30 - 2 * 0.02 = 59.96 s.
    EXPECT_NEAR(first->groundbaitTimeLife, 60.0f - 0.04f, 1e-3f);
    drop({0, 0, 11}, 5, 1.0f);  // another fish
    // Also shows that merging did not move the first zone: had it shifted to the second drop at z
    // = 12, this one would be 2 m away and be swallowed.
    drop({0, 0, 14}, 3, 1.0f);  // same fish, 4 m away
    EXPECT_EQ(world.FindObjectsOfType<GroundbaitZone>().size(), 3u);

    Seconds(1.1f);  // the two short ones run out
    auto left = world.FindObjectsOfType<GroundbaitZone>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], first);
}

// The same 10 m limit seen from 2 m up: z = 12 is 12.2 m away and gives no cursor, z = 8 is 8.2 m
// away and does. Closing the list removes the cursor even with the finger still down on the water.
// The list flag is static, so it outlives this world, and the test ends with it off.
TEST_F(Groundbait, BoatCursorFollowsTouchesOnWaterWithinTenMetres) {
    Begin(false);
    ActiveEqupment* tackle = angler->GetComponent<ActiveEqupment>();
    tackle->BoatSetPointer = "Cursor";
    tackle->isSetingBoatPosition = true;
    PlayerEquipment::downPanelView = true;
    camera->transform().LookAt({0, 0, 12});
    Frame(true);
    EXPECT_EQ(tackle->current_boat_cursor, nullptr);
    camera->transform().LookAt({0, 0, 8});
    Frame(true);
    ASSERT_NE(tackle->current_boat_cursor, nullptr);
    EXPECT_NEAR(tackle->current_boat_cursor->transform().position().z, 8.0f, 0.05f);
    PlayerEquipment::downPanelView = false;  // the list closed
    Frame(true);
    EXPECT_EQ(tackle->current_boat_cursor, nullptr);
}

}  // namespace rw::test
