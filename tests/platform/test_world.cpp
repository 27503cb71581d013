// The loop contract every game component relies on: lifecycle order,
// fixed steps, scheduled operations on game time, routines, destruction at
// frame end, lookups and scene loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SceneManager.h"
#include "platform/Singleton.h"
#include "platform/World.h"

using namespace rw;

namespace {

// The world calls components with no argument that could carry the trace, so they reach it through
// this pointer. While it is null, Note records nothing.
std::vector<std::string>* gTrace = nullptr;

struct Tracer : Component {
    std::string id;
    explicit Tracer(std::string i) : id(std::move(i)) {}
    void Note(const char* what) {
        if (gTrace) gTrace->push_back(id + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnShow() override { Note("show"); }
    void Start() override { Note("start"); }
    void FixedUpdate() override { Note("fixed"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void OnHide() override { Note("hide"); }
    void OnDestroy() override { Note("destroy"); }
};

// Finds its sibling on wake: proves a batch wakes only once it is whole.
struct Seeker : Component {
    bool foundSibling = false;
    void OnCreate() override { foundSibling = gameObject().GetComponent<Tracer>() != nullptr; }
};

struct Counter : Component {
    int updates = 0, fixed = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &trace; }
    // Runs before the members are destroyed, so a callback fired while the world is torn down
    // finds a null pointer and leaves no note.
    void TearDown() override { gTrace = nullptr; }
    std::vector<std::string> trace;
    World world;
};

TEST_F(WorldTest, LifecycleRunsInLoopOrder) {
    auto& obj = world.CreateObject("a");
    obj.AddComponent<Tracer>("a");
    EXPECT_EQ(trace, (std::vector<std::string>{"a:create", "a:show"}));
    trace.clear();
    world.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}));
    trace.clear();
    // Hiding and showing call their callbacks at once, and the frame in between adds nothing
    // because a hidden object is not stepped. Destroy adds nothing yet: its hide and destroy come
    // with the next frame.
    obj.SetActive(false);
    world.Frame(0.02f);
    obj.SetActive(true);
    world.Destroy(obj);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:hide", "a:show"}));
    trace.clear();
    world.Frame(0.02f);
    // Destroyed objects no longer step in the frame they were destroyed in.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:hide", "a:destroy"}));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(WorldTest, ObjectsCreatedDuringAFrameStepFromTheNext) {
    struct Spawner : Component {
        int spawned = 0;
        void Update() override {
            // The post-increment lets only the first Update spawn; otherwise the second frame
            // would add another child's create and show to the trace.
            if (spawned++ == 0) world().CreateObject("child").AddComponent<Tracer>("c");
        }
    };
    world.CreateObject("s").AddComponent<Spawner>();
    world.Frame(0.005f);  // short frames: no fixed step yet
    EXPECT_EQ(trace, (std::vector<std::string>{"c:create", "c:show"}));
    trace.clear();
    // Two frames of 0.005 s make 0.01 s, half a fixed step, so "c:fixed" is absent from the
    // expected list.
    world.Frame(0.005f);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:start", "c:update", "c:late"}));
}

TEST_F(WorldTest, BatchWakesWhenWhole) {
    world.RegisterTemplate("pair", [](World& w) -> GameObject& {
        auto& o = w.CreateObject("pair");
        // Seeker is added before the Tracer it looks for. Woken at once, as AddComponent does
        // outside a template, it would find no sibling; Instantiate holds OnCreate back until both
        // are in place.
        o.AddComponent<Seeker>();
        o.AddComponent<Tracer>("t");
        return o;
    });
    GameObject* o = world.Instantiate("pair");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->GetComponent<Seeker>()->foundSibling);
    EXPECT_EQ(world.Instantiate("missing"), nullptr);
    EXPECT_TRUE(world.log().Contains("missing"));
}

TEST_F(WorldTest, FixedStepsFollowGameTimeAndPauseAtScaleZero) {
    auto& c = world.CreateObject("c").AddComponent<Counter>();
    for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_EQ(c.updates, 10);
    EXPECT_EQ(c.fixed, 8);  // 10/60 s holds 8 whole steps of 0.02 s
    world.time().timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_EQ(c.updates, 20);
    EXPECT_EQ(c.fixed, 8);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.0f);
    // A long stall is clipped instead of firing a burst of steps.
    world.time().timeScale = 1.0f;
    // Unclipped, 5 s would be 250 steps of 0.02 s. The bound allows at most 13 more, 0.26 s worth.
    world.Frame(5.0f);
    EXPECT_LE(c.fixed, 8 + 13);
}

TEST_F(WorldTest, ScheduledOperationsRunOnGameTimeAndDieWithTheirComponent) {
    auto& obj = world.CreateObject("c");
    auto& c = obj.AddComponent<Counter>();
    int fired = 0, other = 0;
    c.Schedule(0.5f, [&] { ++fired; }, "fire");
    c.Schedule(0.5f, [&] { ++other; });
    EXPECT_TRUE(c.IsScheduled("fire"));
    world.time().timeScale = 0.0f;
    for (int i = 0; i < 100; ++i) world.Frame(0.1f);
    EXPECT_EQ(fired, 0);  // frozen while paused
    world.time().timeScale = 1.0f;
    for (int i = 0; i < 4; ++i) world.Frame(0.1f);
    EXPECT_EQ(fired, 0);
    // Four frames reached 0.4 s, and the fifth makes both operations due at 0.5 s. The cancel
    // comes just before it and goes by name, so the unnamed one still fires.
    c.CancelScheduled("fire");
    world.Frame(0.1f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(other, 1);
    c.Schedule(0.1f, [&] { ++fired; });
    // The operation is due in 0.1 s and the next frame covers 0.2 s, so only the destruction of
    // its component keeps it from firing.
    world.Destroy(obj);
    world.Frame(0.2f);
    world.Frame(0.2f);
    EXPECT_EQ(fired, 0);
}

TEST_F(WorldTest, ZeroDelayRescheduleWaitsForTheNextFrame) {
    auto& c = world.CreateObject("c").AddComponent<Counter>();
    int runs = 0;
    // Captures itself by reference to queue itself again, so it must outlive the frames. Were a
    // zero delay served within the same pass, the first frame would never end.
    std::function<void()> again = [&] { ++runs; c.Schedule(0.0f, again); };
    c.Schedule(0.0f, again);
    world.Frame(0.01f);
    world.Frame(0.01f);
    EXPECT_EQ(runs, 2);
}

Routine Steps(std::vector<std::string>& log, World& w) {
    log.push_back("begin");
    co_await NextFrame{};
    log.push_back("frame");
    co_await WaitSeconds{1.0f};
    // Game time in tenths of a second, rounded by the added 0.5, so 1.1 s reads "second@11"
    // despite float error.
    log.push_back("second@" + std::to_string(static_cast<int>(w.time().time * 10 + 0.5)));
    co_await WaitRealSeconds{0.3f};
    log.push_back("real");
}

Routine Outer(std::vector<std::string>& log, World& w, bool& flag) {
    // Awaiting a routine runs it to its end before the outer one goes on, so "flag" can only
    // follow "real".
    co_await Steps(log, w);
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("flag");
}

TEST_F(WorldTest, RoutinesWaitForFramesSecondsAndConditions) {
    auto& c = world.CreateObject("c").AddComponent<Counter>();
    std::vector<std::string> log;
    bool flag = false;
    // Starting runs the routine up to its first wait, even through the nested Steps, so "begin" is
    // logged before any frame.
    c.StartRoutine(Outer(log, world, flag));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    world.Frame(0.1f);
    EXPECT_EQ(log.back(), "frame");
    // The 1 s wait begins in the first frame, at 0.1 s, and ends at 1.1 s. These nine frames reach
    // 1.0 s, one short.
    for (int i = 0; i < 9; ++i) world.Frame(0.1f);
    EXPECT_EQ(log.back(), "frame");
    world.Frame(0.1f);
    EXPECT_EQ(log.back(), "second@11");
    world.time().timeScale = 0.0f;  // real-time waits go on during a pause
    for (int i = 0; i < 2; ++i) world.Frame(0.1f);
    EXPECT_EQ(log.back(), "second@11");
    // 0.1 + 0.1 + 0.11 = 0.31 s of real time passes the 0.3 s wait without relying on an exact
    // float sum.
    world.Frame(0.11f);
    EXPECT_EQ(log.back(), "real");
    world.Frame(0.1f);
    flag = true;
    world.Frame(0.1f);
    EXPECT_EQ(log.back(), "flag");
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(WorldTest, RoutinesStopWhenHiddenOrDestroyed) {
    auto& obj = world.CreateObject("c");
    auto& c = obj.AddComponent<Counter>();
    int ticks = 0;
    c.StartRoutine(Forever(ticks));
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_EQ(ticks, 3);
    obj.SetActive(false);
    world.Frame(0.1f);
    EXPECT_EQ(ticks, 3);
    obj.SetActive(true);
    // Forever counts before it waits, so the start alone brings ticks from 3 to 4. Destroy then
    // ends the routine, and two more frames add nothing.
    c.StartRoutine(Forever(ticks));
    world.Destroy(obj);
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_EQ(ticks, 4);
}

TEST_F(WorldTest, LookupsByNameTagAndTypeSkipDestroyedAndHidden) {
    auto& water = world.CreateObject("Lake");
    water.tag = "Water";
    auto& angler = world.CreateObject("Angler");
    angler.AddComponent<Counter>();
    auto& child = world.CreateObject("LinePoint", &angler.transform());
    child.tag = "LinePoint";
    EXPECT_EQ(world.Find("Lake"), &water);
    EXPECT_EQ(world.FindWithTag("Water"), &water);
    EXPECT_EQ(world.FindObjectOfType<Counter>(), angler.GetComponent<Counter>());
    EXPECT_EQ(angler.transform().Find("LinePoint"), &child.transform());
    angler.SetActive(false);
    EXPECT_EQ(world.FindWithTag("LinePoint"), nullptr);  // hidden with its parent
    EXPECT_EQ(world.FindObjectOfType<Counter>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Counter>(true), nullptr);
    world.Destroy(water);
    EXPECT_EQ(world.Find("Lake"), nullptr);  // gone from lookups at once
    EXPECT_TRUE(world.IsAlive(&angler));
    EXPECT_FALSE(world.IsAlive(&water));
}

TEST_F(WorldTest, TransformsComposeThroughParents) {
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c", &p.transform());
    p.transform().localPosition = {1, 0, 0};
    p.transform().SetLocalEulerAngles({0, 90, 0});
    c.transform().localPosition = {0, 0, 1};
    // Parent position plus the turned local offset: (1,0,0) + (1,0,0) = (2,0,0). With the parent's
    // rotation ignored it would be (1,0,1).
    Vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 2.0f, 1e-5f);  // forward of a 90 degree turn points along +x
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    // The true argument keeps the world position. If the local (0,0,1) were kept instead, x would
    // become 0.
    c.transform().SetParent(nullptr, true);
    EXPECT_NEAR(c.transform().position().x, 2.0f, 1e-5f);
    Vec3 e = Quat::Euler(10, 20, 30).EulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1e-3f);
    EXPECT_NEAR(e.z, 30, 1e-3f);
}

TEST(Math, EngineSemantics) {
    struct Case { float v; int rounded; };
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Rounding them away from zero
    // would fail here.
    for (Case k : {Case{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.49f, 0}, {1.51f, 2}})
        EXPECT_EQ(mathf::RoundToInt(k.v), k.rounded) << k.v;
    // The value climbs from 0 to 2 and falls back, with a period of 4: 3 gives 4 - 3 = 1, and 5 is
    // 1 into the next climb.
    EXPECT_FLOAT_EQ(mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathf::PingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    Random r(7);
    for (int i = 0; i < 200000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // upper bound excluded
        float f = r.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_FLOAT_EQ(r.Range(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(r.Range(5, 5), 5);  // empty range gives its lower bound
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
}

// Claims the slot on waking and gives it up on destruction. The scene test expects a Keeper that
// finds the slot taken to vanish and leave the first one in place.
struct Keeper : Component {
    int value = 0;
    void OnCreate() override { SingletonSlot<Keeper>::Claim(*this); }
    void OnDestroy() override { SingletonSlot<Keeper>::Release(*this); }
};

TEST_F(WorldTest, ScenesReplaceAllButKeptObjectsAndTheFirstSingletonWins) {
    world.scenes().Register("A", [](World& w) {
        w.CreateObject("managers").AddComponent<Keeper>().value = 1;
        w.CreateObject("a-only");
    });
    world.scenes().Register("B", [](World& w) {
        w.CreateObject("managers").AddComponent<Keeper>().value = 2;
        w.CreateObject("b-only");
    });
    ASSERT_TRUE(world.scenes().LoadNow("A"));
    world.Frame(0.02f);
    // True means only that the load was accepted; the swap comes at the end of the next frame.
    EXPECT_TRUE(world.scenes().LoadScene("B"));
    EXPECT_NE(world.Find("a-only"), nullptr);  // load waits for the frame end
    world.Frame(0.02f);
    EXPECT_EQ(world.Find("a-only"), nullptr);
    EXPECT_NE(world.Find("b-only"), nullptr);
    // One more frame before the count, so that B's surplus Keeper is gone by then; the survivor
    // has A's value, 1.
    world.Frame(0.02f);
    ASSERT_NE(SingletonSlot<Keeper>::Instance(), nullptr);
    EXPECT_EQ(SingletonSlot<Keeper>::Instance()->value, 1);
    EXPECT_EQ(world.FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_FALSE(world.scenes().LoadScene("nowhere"));

    auto load = world.scenes().LoadSceneAsync("A");
    // While activation is held back, the load stays at progress 0.9 over all five frames. Allowing
    // it lets the next frame finish.
    load->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_FALSE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    load->allowSceneActivation = true;
    world.Frame(0.02f);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.scenes().activeScene(), "A");
}

}  // namespace
