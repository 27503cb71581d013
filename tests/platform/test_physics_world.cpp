// Physics as game components see it: reports reaching components, the
// kinematic switch, ray casts with the hit object's tag and name, terrain
// and the walking capsule.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

using namespace rw;

namespace {

// Writes down every physics report its object gets.
struct Recorder : Component {
    // One report. The other object is kept by name, not by pointer, so an entry can still be read
    // after that object is gone.
    struct Entry {
        std::string what;
        std::string other;
        std::vector<ContactPoint> contacts;
    };
    // In order of arrival, so the last entry is the newest report.
    std::vector<Entry> log;
    // Kept apart from the log, so a test that expects an empty log is not disturbed by a
    // controller's hits.
    std::vector<ControllerHit> hits;

    // The collision names the other object, not the one this component sits on.
    void OnCollisionEnter(const Collision& c) override { log.push_back({"enter", c.gameObject->name, c.contacts}); }
    void OnCollisionStay(const Collision& c) override { log.push_back({"stay", c.gameObject->name, c.contacts}); }
    void OnCollisionExit(const Collision& c) override { log.push_back({"exit", c.gameObject->name, c.contacts}); }
    void OnTriggerEnter(Collider& c) override { log.push_back({"tenter", c.gameObject().name, {}}); }
    void OnTriggerStay(Collider& c) override { log.push_back({"tstay", c.gameObject().name, {}}); }
    void OnTriggerExit(Collider& c) override { log.push_back({"texit", c.gameObject().name, {}}); }
    void OnControllerHit(const ControllerHit& h) override { hits.push_back(h); }

    // Adds each comparison as 0 or 1.
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& e : log) n += e.what == what;
        return n;
    }
    // Points into the log, so a later report may move the entry and leave the pointer dangling:
    // read it before stepping again. Null when there is no such report.
    const Entry* First(const std::string& what) const {
        for (auto& e : log)
            if (e.what == what) return &e;
        return nullptr;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The world gets the physics twice: as a service its components can find, and as a system that
    // Frame steps.
    PhysicsTest() : world(MakeServices()) { world.AddSystem(physics); }
    // Runs while the world member is being built, and takes the address of physics. That is
    // already constructed, because it is declared first.
    Services MakeServices() {
        Services s;
        s.physics = &physics;
        return s;
    }
    // Each step is 0.02 s, so 50 make a second; the distances and speeds below are worked out from
    // that.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02f);
    }
    // The position is the centre of the box. It has no Rigidbody, so it stays static until the
    // caller adds one.
    GameObject& Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        auto& o = world.CreateObject(name);
        o.transform().SetPosition(pos);
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return o;
    }
    // A 40 m square flat ground with its top at y = 0.
    GameObject& Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

    PhysicsWorld physics;  // outlives the world, whose objects unregister on the way out
    World world;
};

TEST_F(PhysicsTest, CollisionEnterStayExitReachBothObjectsWithContacts) {
    auto& ground = Ground();
    auto& groundLog = ground.AddComponent<Recorder>();
    auto& box = Box("Crate", {0, 1.0f, 0}, {1, 1, 1});
    box.AddComponent<Rigidbody>();
    auto& boxLog = box.AddComponent<Recorder>();

    Steps(60);  // falls 0.5 m and settles
    // Half the crate's height: it rests with its underside at y = 0.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    ASSERT_EQ(boxLog.Count("enter"), 1);
    EXPECT_EQ(groundLog.Count("enter"), 1);
    // The fall takes about 0.32 s, 16 of the 60 steps, which leaves over 40 in which it lies on
    // the ground.
    EXPECT_GT(boxLog.Count("stay"), 10);
    const auto* enter = boxLog.First("enter");
    EXPECT_EQ(enter->other, "Ground");
    EXPECT_EQ(groundLog.First("enter")->other, "Crate");
    ASSERT_FALSE(enter->contacts.empty());
    for (const auto& c : enter->contacts) {
        EXPECT_NEAR(c.point.y, 0.0f, 0.03f);
        EXPECT_NEAR(c.normal.y, 1.0f, 0.01f);  // out of the ground, towards the crate
        // Contacts lie under the crate, whose half width is 0.5, with a centimetre to spare.
        EXPECT_LE(std::fabs(c.point.x), 0.51f);
    }
    // The ground sees the same contact with the normal turned round.
    EXPECT_NEAR(groundLog.First("enter")->contacts.at(0).normal.y, -1.0f, 0.01f);

    // Lifted away by game code: the pair parts.
    box.GetComponent<Rigidbody>()->isKinematic = true;
    box.transform().SetPosition({0, 3, 0});
    Steps(2);
    EXPECT_EQ(boxLog.Count("exit"), 1);
    EXPECT_EQ(groundLog.Count("exit"), 1);
    EXPECT_TRUE(boxLog.log.back().what == "exit");
}

TEST_F(PhysicsTest, KinematicBodyDrivenIntoTheShoreReportsContacts) {
    // Boats are moved by game code and learn of the shore from these reports.
    auto data = TerrainData::Flat(11, 11, 20, 20, {-10, -1, -10});
    for (int r = 0; r < 11; ++r)
        for (int c = 6; c < 11; ++c) data->At(c, r) = 2.0f;  // a bank rising at x = 2
    auto& shore = world.CreateObject("Terrain");
    shore.tag = "Terain";
    shore.AddComponent<TerrainCollider>().terrainData = data;
    auto& boat = Box("Boat", {-3, 0, 0}, {2, 1, 1});
    boat.AddComponent<Rigidbody>().isKinematic = true;
    auto& log = boat.AddComponent<Recorder>();
    // Moves 0.1 m a step and stops at the first report. The bow starts at x = -2, and 40 steps
    // would take it to x = 2, well into the bank.
    for (int i = 0; i < 40 && log.Count("enter") == 0; ++i) {
        boat.transform().SetPosition(boat.transform().position() + Vec3{0.1f, 0, 0});
        Steps(1);
    }
    ASSERT_EQ(log.Count("enter"), 1);
    EXPECT_EQ(log.First("enter")->other, "Terrain");
    ASSERT_FALSE(log.First("enter")->contacts.empty());
    // The boat's underside is at y = -0.5, a height the bank reaches at x = 0.5, so the first
    // touch lies beyond that.
    EXPECT_GT(log.First("enter")->contacts[0].point.x, 0.5f);
    boat.transform().SetPosition({-3, 0, 0});
    Steps(2);
    EXPECT_EQ(log.Count("exit"), 1);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitAndBlocksNothing) {
    auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, /*trigger=*/true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    auto& ball = world.CreateObject("Ball");
    ball.transform().SetPosition({0, 3, 0});
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    ball.AddComponent<Rigidbody>();
    auto& ballLog = ball.AddComponent<Recorder>();

    Steps(100);  // 2 s: falls through the zone and out below
    // An unhindered fall of 2 s ends near 3 - 19.6 = -16.6, so a ball held up by the zone would
    // fail clearly.
    EXPECT_LT(ball.transform().position().y, -5.0f);
    // The zone has no Rigidbody; the ball's is enough for both sides to be told.
    EXPECT_EQ(zoneLog.Count("tenter"), 1);
    EXPECT_EQ(zoneLog.Count("texit"), 1);
    EXPECT_EQ(ballLog.Count("tenter"), 1);
    EXPECT_EQ(ballLog.First("tenter")->other, "Zone");
    EXPECT_EQ(ballLog.Count("texit"), 1);
    // A trigger pair gives trigger reports only, never collision ones.
    EXPECT_EQ(ballLog.Count("enter"), 0);
}

TEST_F(PhysicsTest, TwoStaticCollidersNeverReport) {
    auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& log = zone.AddComponent<Recorder>();
    // Sits right inside the zone, but neither has a body, so the overlap goes unreported.
    Box("Rock", {0, 0, 0}, {1, 1, 1});
    Steps(5);
    EXPECT_TRUE(log.log.empty());
}

TEST_F(PhysicsTest, KinematicSwitchAtRunTime) {
    Ground();
    auto& f = Box("FloatPoint", {0, 5, 0}, {0.1f, 0.1f, 0.1f});
    auto& rb = f.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    Steps(25);
    EXPECT_FLOAT_EQ(f.transform().position().y, 5.0f);  // held by its Transform

    // Driven by game code, it reports how fast it moves.
    f.transform().SetPosition({1, 5, 0});
    Steps(1);
    // 1 m in one step of 0.02 s is 50 m/s.
    EXPECT_NEAR(rb.velocity().x, 50.0f, 0.5f);

    rb.isKinematic = false;  // released: falls from rest
    Steps(1);
    EXPECT_LT(f.transform().position().y, 5.0f);
    // The first step of a fall covers about 9.81 * 0.02 * 0.02 = 0.004 m, so it must have moved,
    // but hardly.
    EXPECT_GT(f.transform().position().y, 4.98f);
    Steps(25);
    float y = f.transform().position().y;
    // 26 steps since the release make 0.52 s, a drop of about 1.33 m. The tolerance covers the
    // difference between stepping and the exact formula.
    EXPECT_NEAR(y, 5.0f - 0.5f * 9.81f * 0.52f * 0.52f, 0.1f);

    rb.isKinematic = true;  // taken over again: stops where it is
    Steps(10);
    EXPECT_FLOAT_EQ(f.transform().position().y, y);
    EXPECT_EQ(rb.velocity(), Vec3{});
}

TEST_F(PhysicsTest, VelocityForceAndConstraints) {
    auto& o = Box("Puck", {0, 0, 0}, {1, 1, 1});
    auto& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.SetVelocity({2, 0, 0});
    Steps(50);
    // 50 steps at 2 m/s for 0.02 s each; a body slowed by default drag would fall short.
    EXPECT_NEAR(o.transform().position().x, 2.0f, 0.01f);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);

    rb.constraints = FreezePositionY | FreezeRotation;
    rb.AddForce({0, 0, 10}, ForceMode::Impulse);  // 1 kg: +10 m/s along z
    rb.AddForce({0, 10, 0}, ForceMode::Impulse);  // frozen axis: no effect
    rb.AddTorque({0, 5, 0}, ForceMode::Impulse);
    Steps(5);
    EXPECT_NEAR(rb.velocity().z, 10.0f, 1e-3f);
    EXPECT_NEAR(o.transform().position().y, 0.0f, 1e-5f);
    // The torque above has no effect, because rotation is frozen on all axes.
    EXPECT_NEAR(rb.angularVelocity().y, 0.0f, 1e-5f);

    rb.drag = 5.0f;
    Steps(50);  // 1 s: speed falls by about e^-5
    // 2 m/s along x and 10 along z make a speed of about 10.2. Testing against e^-4.5 instead of
    // e^-5 leaves room for the error of stepping.
    EXPECT_LT(rb.velocity().Magnitude(), 10.2f * std::exp(-4.5f));
}

TEST_F(PhysicsTest, BodyAtRestOnTerrainFallsAsleep) {
    world.CreateObject("Terrain").AddComponent<TerrainCollider>().terrainData =
        TerrainData::Flat(33, 33, 64, 64, {-32, 0, -32});
    // Placed away from the sample lines, which lie 2 m apart, so it settles inside a terrain cell.
    auto& crate = Box("Crate", {0.3f, 1, 6.1f}, {0.5f, 0.5f, 0.5f});
    auto& rb = crate.AddComponent<Rigidbody>();
    Steps(250);
    EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.02f);
    EXPECT_TRUE(rb.IsSleeping());  // its shape is not rebuilt under it as it settles
}

TEST_F(PhysicsTest, ChildColliderMovesWithItsParentsBody) {
    auto& boat = world.CreateObject("Boat");
    boat.transform().SetPosition({0, 0, 0});
    boat.transform().SetEulerAngles({0, 90, 0});  // bow along +x
    auto& rb = boat.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    auto& bow = world.CreateObject("Bow", &boat.transform());
    bow.transform().localPosition = {0, 0, 2};  // 2 m ahead of the boat
    bow.AddComponent<BoxCollider>().size = {1, 1, 1};
    RaycastHit hit;
    // Turned by 90 degrees, the boat's local z points along world x, so the bow sits at (2, 0, 0)
    // and the ray must come down there.
    ASSERT_TRUE(physics.Raycast({2, 5, 0}, Vec3::Down(), 10, hit));
    EXPECT_EQ(hit.gameObject, &bow);
    // The collider belongs to the child object, but the body found is the parent's.
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    boat.transform().SetPosition({0, 0, 10});
    // No step has run since the move: a query must take up the new Transforms by itself, and the
    // old place must be empty.
    EXPECT_TRUE(physics.Raycast({2, 5, 10}, Vec3::Down(), 10, hit));
    EXPECT_FALSE(physics.Raycast({2, 5, 0}, Vec3::Down(), 10, hit));
}

TEST_F(PhysicsTest, DynamicBodyTeleportedByItsTransformGoesThere) {
    auto& o = Box("Lure", {0, 10, 0}, {0.2f, 0.2f, 0.2f});
    o.AddComponent<Rigidbody>();
    Steps(10);
    o.transform().SetPosition({5, 20, 0});
    // After ten steps it falls at about 2 m/s, so this step costs some 0.04 m of height, inside
    // the tolerance below. The fall must not drag it back to where it was.
    Steps(1);
    EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, 20.0f, 0.1f);
}

TEST_F(PhysicsTest, RaycastReturnsTagNameAndPointAndSkipsTriggers) {
    auto& water = Box("Lake", {0, -0.5f, 10}, {10, 1, 10});
    water.tag = "Water";
    Box("Fog", {0, 0, 3}, {4, 10, 1}, /*trigger=*/true);  // a zone in front of the camera
    auto& angler = Box("Angler", {0, 0, 1}, {1, 2, 1});
    angler.layer = kIgnoreRaycastLayer;

    Vec3 from{0, 5, 0};
    // Aims from 5 m up at the middle of the lake's top face, some 11.2 m away, which is why a
    // reach of 5 finds nothing further down.
    Vec3 dir = (Vec3{0, 0, 10} - from).Normalized();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(from, dir, 50.0f, hit));
    EXPECT_EQ(hit.gameObject->tag, "Water");
    EXPECT_EQ(hit.gameObject->name, "Lake");
    EXPECT_EQ(hit.collider, water.GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 10.0f, 1e-2f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, Vec3::Distance(from, {0, 0, 10}), 1e-2f);

    EXPECT_FALSE(physics.Raycast(from, dir, 5.0f, hit));  // out of reach

    ASSERT_TRUE(physics.Raycast(from, dir, 50.0f, hit, kDefaultRaycastLayers, QueryTriggers::Collide));
    // The ray enters the fog's near face at z = 2.5, at a height of 3.75, long before it reaches
    // the water.
    EXPECT_EQ(hit.gameObject->name, "Fog");

    // With all layers asked for, the angler's near face at z = 0.5 comes first.
    ASSERT_TRUE(physics.Raycast({0, -0.5f, -5}, {0, 0, 1}, 50.0f, hit, kAllLayers));
    EXPECT_EQ(hit.gameObject->name, "Angler");
    ASSERT_TRUE(physics.Raycast({0, -0.5f, -5}, {0, 0, 1}, 50.0f, hit));  // the angler's layer is skipped
    EXPECT_EQ(hit.gameObject->name, "Lake");

    // Sorted by distance: from z = -5 the near faces lie 5.5, 7.5 and 10 m away. Both the ignored
    // layer and the trigger have to be asked for.
    auto all = physics.RaycastAll({0, -0.5f, -5}, {0, 0, 1}, 50.0f, kAllLayers, QueryTriggers::Collide);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject->name, "Angler");
    EXPECT_EQ(all[1].gameObject->name, "Fog");
    EXPECT_EQ(all[2].gameObject->name, "Lake");
    EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(PhysicsTest, CollidersSwitchOnAndOffAtRunTime) {
    auto& wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
    auto* box = wall.GetComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    box->SetEnabled(false);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    // The wall's box is the only collider in this world, so switching it off leaves none
    // registered.
    EXPECT_EQ(physics.colliderCount(), 0);
    box->SetEnabled(true);
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    // Resized by game code: seen by the next query.
    box->size = {4, 4, 3};
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    // 3 m thick and centred on z = 5, the wall now begins at 3.5 instead of 4.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    // Switching off the whole object hides its collider just as switching off the collider did.
    wall.SetActive(false);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    wall.SetActive(true);
    world.Destroy(wall);
    // Gives the destruction a frame to take effect before the query.
    Steps(1);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
}

TEST_F(PhysicsTest, TriggerOnABodySnagsOnTheShoreAndStopsWhenSwitchedOff) {
    auto& shore = Box("Terrain", {0, -0.5f, 0}, {10, 1, 10});
    shore.tag = "Terain";
    auto& fp = world.CreateObject("FloatPoint");
    fp.transform().SetPosition({0, 2, 0});
    auto& rb = fp.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    fp.AddComponent<BoxCollider>().size = {0.1f, 0.1f, 0.1f};  // the float point's own box
    auto& snag = fp.AddComponent<SphereCollider>();
    snag.radius = 0.2f;
    snag.isTrigger = true;
    auto& log = fp.AddComponent<Recorder>();
    Steps(2);
    EXPECT_TRUE(log.log.empty());  // the trigger never reports its own body
    // The sphere now reaches 0.1 m into the shore, while the small box ends 0.05 m above it, so
    // the trigger alone makes contact.
    fp.transform().SetPosition({0, 0.1f, 0});
    Steps(2);
    ASSERT_EQ(log.Count("tenter"), 1);
    EXPECT_EQ(log.First("tenter")->other, "Terrain");
    snag.SetEnabled(false);
    Steps(3);
    EXPECT_EQ(log.Count("texit"), 0);  // switched off: its pairs lapse without reports
    // The number so far is kept, because the point is that no further reports are added while the
    // trigger is off.
    int stays = log.Count("tstay");
    Steps(3);
    EXPECT_EQ(log.Count("tstay"), stays);
    snag.SetEnabled(true);
    Steps(1);
    // Still overlapping when it comes back on, the trigger starts the pair afresh with a second
    // enter.
    EXPECT_EQ(log.Count("tenter"), 2);
}

// ---- terrain ------------------------------------------------------------------

std::shared_ptr<TerrainData> Slope() {
    // 20 x 30 m, 21 x 31 samples; rises 0.2 m per metre along x and has a
    // bump along z so a swapped axis or a missing centring offset shows.
    auto t = TerrainData::Flat(21, 31, 20.0f, 30.0f, {-10.0f, 1.0f, -15.0f});
    for (int r = 0; r < 31; ++r)
        for (int c = 0; c < 21; ++c) t->At(c, r) = 0.2f * static_cast<float>(c) + (r > 15 ? 0.5f : 0.0f);
    return t;
}

TEST_F(PhysicsTest, TerrainColliderMatchesTheHeightfield) {
    auto data = Slope();
    auto& terrain = world.CreateObject("Terrain");
    terrain.AddComponent<TerrainCollider>().terrainData = data;
    // The points lie on both sides of the bump, and the second is halfway up it, between the rows
    // at z = 0 and z = 1.
    for (Vec3 p : {Vec3{-9.5f, 0, -14}, Vec3{0.25f, 0, 0.5f}, Vec3{7.5f, 0, 12.0f}, Vec3{3, 0, -6}}) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({p.x, 50, p.z}, Vec3::Down(), 100, hit)) << p.x << "," << p.z;
        EXPECT_NEAR(hit.point.y, data->HeightAt(p.x, p.z), 0.02f) << p.x << "," << p.z;
        EXPECT_EQ(hit.gameObject->name, "Terrain");
    }
    RaycastHit hit;
    // The field begins at x = -10, so this ray passes half a metre outside it.
    EXPECT_FALSE(physics.Raycast({-10.5f, 50, 0}, Vec3::Down(), 100, hit));  // off the field
}

TEST_F(PhysicsTest, BadTerrainDataBlocksNothingAndSaysWhy) {
    auto data = Slope();
    // 21 x 31 samples need 651 heights; with one missing, the data no longer fits its own
    // dimensions.
    data->heights.pop_back();
    world.CreateObject("Terrain").AddComponent<TerrainCollider>().terrainData = data;
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 50, 0}, Vec3::Down(), 100, hit));
    EXPECT_TRUE(world.log().Contains("TerrainCollider"));
}

// ---- character controller -------------------------------------------------------

class ControllerTest : public PhysicsTest {
protected:
    // The angler is a reference, so it has to be created in the initialiser list; the base fixture
    // has built the world by then. Height 2 about a centre 1 m up puts the capsule's foot at the
    // object's origin.
    ControllerTest() : angler(world.CreateObject("Angler")) {
        angler.transform().SetPosition({0, 0, 0});  // feet; capsule centre 1 m up
        cc = &angler.AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        cc->height = 2.0f;
        cc->radius = 0.4f;
        log = &angler.AddComponent<Recorder>();
    }
    GameObject& angler;
    CharacterController* cc;
    Recorder* log;
};

TEST_F(ControllerTest, WalksOnFlatGroundAndReportsIt) {
    Ground().tag = "Shore";
    angler.transform().SetPosition({0, 0.01f, 0});
    world.Frame(0.02f);
    // Asks for ten times the 1 cm gap, so the move must be cut short by the ground and say so in
    // its flags.
    uint32_t f = cc->Move({0, -0.1f, 0});
    EXPECT_TRUE(f & CollisionBelow);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(angler.transform().position().y, 0.0f, 0.03f);
    // Dropped here so that the hits checked below come from walking, not from landing.
    log->hits.clear();

    for (int i = 0; i < 10; ++i) cc->Move({0, 0, 0.1f});
    EXPECT_NEAR(angler.transform().position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(angler.transform().position().y, 0.0f, 0.03f);
    // The walk had no downward part, yet it must still count as standing on the ground.
    EXPECT_TRUE(cc->isGrounded());
    ASSERT_FALSE(log->hits.empty());
    EXPECT_EQ(log->hits.back().gameObject->name, "Ground");
    EXPECT_EQ(log->hits.back().gameObject->tag, "Shore");
    EXPECT_NEAR(log->hits.back().normal.y, 1.0f, 1e-3f);
}

TEST_F(ControllerTest, BlockedByABoxAndSlidesAlongIt) {
    Ground();
    auto& wall = Box("Wall", {0, 1.5f, 3}, {6, 3, 1});  // near face at z = 2.5
    world.Frame(0.02f);
    uint32_t flags = 0;
    // 4 m are asked for and only 2.1 are free, so the last move, whose flags are kept, presses
    // against the wall.
    for (int i = 0; i < 40; ++i) flags = cc->Move({0, 0, 0.1f});
    EXPECT_TRUE(flags & CollisionSides);
    float z = angler.transform().position().z;
    EXPECT_LT(z, 2.5f - 0.4f + 1e-3f);
    // The capsule may stop a little short of the face, but by no more than 5 cm.
    EXPECT_GT(z, 2.5f - 0.4f - 0.05f);
    bool sawWall = false;
    for (auto& h : log->hits)
        if (h.gameObject == &wall) {
            sawWall = true;
            EXPECT_NEAR(h.normal.z, -1.0f, 1e-2f);
            EXPECT_NEAR(h.point.z, 2.5f, 1e-2f);
        }
    EXPECT_TRUE(sawWall);

    // Pushing diagonally into it slides sideways along the face.
    cc->Move({0.5f, 0, 0.5f});
    // The sideways half of the move goes through in full; only the half pointing into the wall is
    // lost.
    EXPECT_NEAR(angler.transform().position().x, 0.5f, 0.02f);
    EXPECT_LT(angler.transform().position().z, 2.5f - 0.4f + 1e-3f);

    // A disabled controller does not move.
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionNone);
    EXPECT_NEAR(angler.transform().position().x, 0.5f, 0.02f);
}

TEST_F(ControllerTest, ClimbsAStepButNotAWall) {
    Ground();
    Box("Step", {0, 0.1f, 3}, {6, 0.2f, 2});   // 0.2 m high, under the 0.3 m step offset
    Box("Ledge", {0, 0.5f, 8}, {6, 1.0f, 2});  // 1 m high: a wall
    angler.transform().SetPosition({0, 0.01f, 0});
    world.Frame(0.02f);
    cc->Move({0, -0.1f, 0});
    // 35 moves end at z = 3.5, on top of the step, which spans z = 2 to 4. The small downward part
    // keeps the feet pressed to whatever is below.
    for (int i = 0; i < 35; ++i) cc->Move({0, -0.01f, 0.1f});
    EXPECT_NEAR(angler.transform().position().z, 3.5f, 0.05f);
    EXPECT_NEAR(angler.transform().position().y, 0.2f, 0.03f);
    // Unhindered this would reach z = 9.5. The ledge begins at z = 7, so the capsule stops a
    // radius short of it, at 6.6.
    for (int i = 0; i < 60; ++i) cc->Move({0, -0.01f, 0.1f});
    EXPECT_LT(angler.transform().position().z, 7.0f - 0.4f + 1e-3f);
    EXPECT_NEAR(angler.transform().position().y, 0.0f, 0.03f);  // stepped down again
}

TEST_F(ControllerTest, GroundedOnTerrainAndFollowsItsSlope) {
    auto data = Slope();
    auto& terrain = world.CreateObject("Terrain");
    terrain.AddComponent<TerrainCollider>().terrainData = data;
    angler.transform().SetPosition({-5, data->HeightAt(-5, -5) + 0.5f, -5});
    world.Frame(0.02f);
    // SimpleMove brings it down to the ground under gravity.
    for (int i = 0; i < 50; ++i) world.Frame(0.02f), cc->SimpleMove({0, 0, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(angler.transform().position().y, data->HeightAt(-5, -5), 0.05f);

    // Up the slope (about 11 degrees), then down it: the feet stay on it.
    for (int i = 0; i < 50; ++i) cc->Move({0.1f, 0, 0});
    Vec3 p = angler.transform().position();
    // 50 moves of 0.1 m cover the 5 m from x = -5 in full: climbing must not shorten the way
    // across.
    EXPECT_NEAR(p.x, 0.0f, 0.02f);
    EXPECT_NEAR(p.y, data->HeightAt(p.x, p.z), 0.1f);
    // These moves have no downward part either, so it is the controller that has to keep the feet
    // on the falling ground.
    for (int i = 0; i < 50; ++i) cc->Move({-0.1f, 0, 0});
    p = angler.transform().position();
    EXPECT_NEAR(p.x, -5.0f, 0.02f);
    EXPECT_NEAR(p.y, data->HeightAt(p.x, p.z), 0.1f);
    EXPECT_TRUE(cc->isGrounded());
    ASSERT_FALSE(log->hits.empty());
    EXPECT_EQ(log->hits.back().gameObject->name, "Terrain");

    // Velocity is the last move over the frame time.
    world.Frame(0.02f);
    cc->Move({0, 0, 0.1f});
    // 0.1 m in a frame of 0.02 s.
    EXPECT_NEAR(cc->velocity().z, 5.0f, 0.01f);
}

TEST_F(ControllerTest, TriggersSeeTheController) {
    Ground();
    auto& zone = Box("Water", {0, 1, 3}, {4, 2, 2}, true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    world.Frame(0.02f);
    for (int i = 0; i < 30; ++i) {
        // Trigger reports come out of the physics step, so each move is followed by a frame that
        // can notice it.
        cc->Move({0, 0, 0.1f});
        world.Frame(0.02f);
    }
    // The walk ends at z = 3, inside the zone that spans z = 2 to 4, so it is entered once and not
    // left.
    EXPECT_EQ(zoneLog.Count("tenter"), 1);
    EXPECT_EQ(zoneLog.First("tenter")->other, "Angler");
    // The walker has no Rigidbody; its controller alone is enough for both sides to be told.
    EXPECT_EQ(log->Count("tenter"), 1);
    EXPECT_TRUE(log->hits.empty() || log->hits.back().gameObject->name == "Ground");  // the zone blocks nothing
}

}  // namespace

namespace {

// The service is null until a physics component needs it. The world then makes its own and steps
// it in Frame, without the AddSystem call the fixture makes.
TEST(PhysicsWithoutHost, AWorldMakesItsOwnPhysicsOnFirstUse) {
    World world;
    EXPECT_EQ(world.services().physics, nullptr);
    auto& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {10, 1, 10};
    auto& ball = world.CreateObject("Ball");
    ball.transform().SetPosition({0, 2, 0});
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    ASSERT_NE(world.services().physics, nullptr);
    for (int i = 0; i < 100; ++i) world.Frame(0.02f);
    // The sphere keeps its default radius, so this resting height shows it to be 0.5.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    RaycastHit hit;
    EXPECT_TRUE(world.services().physics->Raycast({0, 5, 0}, Vec3::Down(), 10, hit));
    EXPECT_EQ(hit.gameObject, &ball);
}

}  // namespace
