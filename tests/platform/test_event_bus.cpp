// Game events: queued when published, delivered once a frame between the
// routines and LateUpdate, in publish order, to the subscribers that are
// active and enabled, for as long as their handle lives.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/World.h"

using namespace rw;

namespace {

struct Ping {
    int n = 0;
};
struct Pong {
    std::string text;
};

// Points at the running test's trace. Listener's handlers and methods write through it without a
// null check, so a world holding a Listener may only run frames between SetUp and TearDown.
std::vector<std::string>* gTrace = nullptr;

// Publishes in Update, hears in the delivery, notes LateUpdate.
struct Listener : Component {
    // The handles are kept as members because a subscription lasts only as long as its handle;
    // dropping what Subscribe returns would end it at once.
    EventBus::Subscription ping, pong;
    void OnCreate() override {
        // Passing *this as the owner ties delivery to this component: it hears nothing while it is
        // disabled or its object is inactive.
        ping = world().events().Subscribe<Ping>(*this, [](const Ping& p) { gTrace->push_back("ping" + std::to_string(p.n)); });
        pong = world().events().Subscribe<Pong>(*this, [](const Pong& p) { gTrace->push_back("pong " + p.text); });
    }
    void Update() override {
        gTrace->push_back("update");
        // The two event types are interleaved on purpose, so that a bus delivering type by type
        // would give ping1, ping2, pong a and fail the order check.
        world().events().Publish(Ping{1});
        world().events().Publish(Pong{"a"});
        world().events().Publish(Ping{2});
    }
    void LateUpdate() override { gTrace->push_back("late"); }
};

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }
    std::vector<std::string> trace;
    World world;
};

TEST_F(EventBusTest, DeliveredAfterTheUpdatesInPublishOrderBeforeLateUpdate) {
    world.CreateObject("L").AddComponent<Listener>();
    world.Frame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "ping1", "pong a", "ping2", "late"}));
}

TEST_F(EventBusTest, OutsideAFrameAnEventWaitsForTheNextDelivery) {
    int heard = 0;
    // With nullptr for an owner there is no component whose state could silence the handler; only
    // the handle sub keeps it subscribed.
    auto sub = world.events().Subscribe<Ping>(nullptr, [&](const Ping& p) { heard += p.n; });
    world.events().Publish(Ping{5});
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(world.events().pending(), 1u);
    world.Frame(0.02f);
    EXPECT_EQ(heard, 5);
    world.Frame(0.02f);
    EXPECT_EQ(heard, 5);  // once only
}

TEST_F(EventBusTest, HiddenOrDisabledOwnersDoNotHearAndAnEndedHandleStopsDelivery) {
    GameObject& obj = world.CreateObject("L");
    Listener& l = obj.AddComponent<Listener>();
    world.Frame(0.02f);
    // The first frame ran the listener normally, so its lines are dropped before the silent cases
    // begin.
    trace.clear();

    l.SetEnabled(false);
    world.events().Publish(Ping{3});
    world.Frame(0.02f);
    // An empty trace shows two things: the disabled component neither updates nor hears an event
    // that was published from outside it.
    EXPECT_TRUE(trace.empty());

    l.SetEnabled(true);
    obj.SetActive(false);
    world.events().Publish(Ping{4});
    world.Frame(0.02f);
    EXPECT_TRUE(trace.empty());

    obj.SetActive(true);
    // Ends one of the two handles; the other must go on working, which the Pong below checks.
    l.ping.End();
    world.events().Publish(Ping{5});
    world.events().Publish(Pong{"b"});
    world.Frame(0.02f);
    // The listener is active again and publishes its own events in Update, so single entries are
    // counted instead of comparing the whole trace.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "pong b"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "ping5"), 0);

    // Destroying the owner ends its subscriptions with it.
    world.Destroy(obj);
    // A frame passes after Destroy before the trace is cleared, so only what comes after the
    // removal is judged.
    world.Frame(0.02f);
    trace.clear();
    world.events().Publish(Pong{"c"});
    world.Frame(0.02f);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBusTest, EventsPublishedByAHandlerGoOutInTheSamePassAndARunawayChainStops) {
    std::vector<int> got;
    EventBus::Subscription chain = world.events().Subscribe<Ping>(nullptr, [&](const Ping& p) {
        got.push_back(p.n);
        // Each handler call publishes the next number until 3, so one Ping{1} gives 1, 2, 3 within
        // a single Frame.
        if (p.n < 3) world.events().Publish(Ping{p.n + 1});
    });
    EventBus::Subscription late = world.events().Subscribe<Pong>(nullptr, [&](const Pong&) {
        // Subscribing during delivery is safe; the new one hears the next event.
        static EventBus::Subscription extra;
        extra = world.events().Subscribe<Pong>(nullptr, [&](const Pong&) { got.push_back(100); });
    });
    world.events().Publish(Ping{1});
    world.Frame(0.02f);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));

    got.clear();
    // Every delivery publishes another Pong, so the queue never runs dry by itself and Frame can
    // return only if the bus limits a pass.
    EventBus::Subscription forever = world.events().Subscribe<Pong>(nullptr, [&](const Pong&) {
        world.events().Publish(Pong{});
    });
    world.events().Publish(Pong{});
    world.Frame(0.02f);  // returns: the chain is cut, the rest waits
    EXPECT_GT(world.events().pending(), 0u);
    forever.End();
    late.End();
}

TEST_F(EventBusTest, AHandleMayOutliveItsBus) {
    // Declared outside the block so that the handle is still there when the bus is destroyed.
    EventBus::Subscription sub;
    {
        EventBus bus;
        sub = bus.Subscribe<Ping>(nullptr, [](const Ping&) {});
        EXPECT_TRUE(sub.active());
    }
    EXPECT_FALSE(sub.active());
    // End on a handle whose bus is gone must do nothing, since there is no longer a bus to
    // unsubscribe from.
    sub.End();
}

}  // namespace
