// The fishing line: its layout after a rebuild, sag when slack, a straight
// line when tight, no stretch under a hanging weight, and the first link's
// speed the angler watches for a blown-up line.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/LineRenderer.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/Rope.h"
#include "platform/World.h"

using namespace rw;

namespace {

float SegmentSum(const std::vector<Vec3>& p, int from, int to) {
    float s = 0.0f;
    for (int i = from; i < to; ++i) s += Vec3::Distance(p[static_cast<size_t>(i)], p[static_cast<size_t>(i + 1)]);
    return s;
}

float LongestLink(const Rope& r) {
    float m = 0.0f;
    const auto& p = r.Points();
    for (size_t i = 0; i + 1 < p.size(); ++i) m = std::max(m, Vec3::Distance(p[i], p[i + 1]));
    return m;
}

float Lowest(const Rope& r) {
    float y = 1e9f;
    for (Vec3 p : r.Points()) y = std::min(y, p.y);
    return y;
}

class RopeTest : public ::testing::Test {
protected:
    RopeTest() : world(MakeServices()) {
        world.AddSystem(physics);
        tip = &world.CreateObject("LinePoint");
        end = &world.CreateObject("FloatPoint");
        rope = &world.CreateObject("Line").AddComponent<Rope>();
        rope->startObject = tip;
    }
    Services MakeServices() {
        Services s;
        s.physics = &physics;
        return s;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02f);
    }
    PhysicsWorld physics;
    World world;
    GameObject* tip;
    GameObject* end;
    Rope* rope;
};

TEST_F(RopeTest, RegenerateLaysEachNodeOutAtItsLength) {
    struct Case {
        const char* what;
        Vec3 endAt;
        float length;
        int links;
        float expectSum;  // what the links add up to
    };
    const Case cases[] = {
        {"slack, level", {2, 0, 0}, 3.0f, 10, 3.0f},
        {"slack, odd links", {2, 0, 0}, 3.0f, 7, 3.0f},
        {"slack, end straight below", {0, -1, 0}, 3.0f, 10, 3.0f},
        {"slack, end above", {1, 2, 0}, 4.0f, 12, 4.0f},
        {"end at the tip", {0, 0, 0}, 2.0f, 8, 2.0f},
        {"tight: drawn straight to the end", {4, 0, 0}, 3.0f, 10, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        end->transform().SetPosition(c.endAt);
        rope->nodes = {RopeNode{c.length, c.links, end}};
        rope->Regenerate();
        const auto& p = rope->Points();
        ASSERT_EQ(p.size(), static_cast<size_t>(c.links + 1));
        EXPECT_EQ(p.front(), Vec3{});
        EXPECT_NEAR(Vec3::Distance(p.back(), c.endAt), 0.0f, 1e-4f);
        EXPECT_NEAR(SegmentSum(p, 0, c.links), c.expectSum, 1e-3f);
        if (c.expectSum == c.length) {
            EXPECT_NEAR(LongestLink(*rope), c.length / c.links, 1e-3f);
        }
        EXPECT_EQ(rope->FirstLinkSpeed(), 0.0f);
    }
}

TEST_F(RopeTest, NodesChainAndAFreeEndHangs) {
    end->transform().SetPosition({2, 0, 0});
    rope->nodes = {RopeNode{3.0f, 10, end}, RopeNode{1.0f, 4, nullptr}};
    rope->Regenerate();
    const auto& p = rope->Points();
    ASSERT_EQ(p.size(), 15u);
    ASSERT_EQ(rope->NodeFirstPoint(1), 10);
    EXPECT_NEAR(SegmentSum(p, 0, 10), 3.0f, 1e-3f);
    EXPECT_NEAR(SegmentSum(p, 10, 14), 1.0f, 1e-3f);
    EXPECT_NEAR(p.back().y, -1.0f, 1e-4f);  // the hook length hangs below the float
    EXPECT_FLOAT_EQ(rope->RestLength(), 4.0f);
}

TEST_F(RopeTest, SlackLineSagsAndTightLineIsStraight) {
    end->transform().SetPosition({2, 0, 0});
    end->AddComponent<Rigidbody>().isKinematic = true;  // the float lying on the water
    rope->nodes = {RopeNode{3.0f, 20, end}};
    rope->Regenerate();
    Steps(150);
    // A 3 m line over a 2 m gap hangs in a catenary 1.0 m deep.
    EXPECT_NEAR(Lowest(*rope), -1.0f, 0.05f);
    EXPECT_LT(rope->FirstLinkSpeed(), 0.05f);  // settled
    EXPECT_LE(SegmentSum(rope->Points(), 0, 20), 3.0f * 1.002f);

    // Reeled in to the gap: a straight line, set live without a rebuild.
    rope->nodes[0].fLength = 2.0f;
    Steps(2);
    for (Vec3 p : rope->Points()) EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    // A driven float farther out than the line: still straight, end on the float.
    end->transform().SetPosition({3, 0, 0});
    Steps(1);
    for (Vec3 p : rope->Points()) EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_EQ(rope->Points().back(), (Vec3{3, 0, 0}));
    // A little slack: a shallow sag only.
    end->transform().SetPosition({2, 0, 0});
    rope->nodes[0].fLength = 2.05f;
    Steps(100);
    EXPECT_NEAR(Lowest(*rope), -0.2f, 0.03f);
    EXPECT_LE(SegmentSum(rope->Points(), 0, 20), 2.05f * 1.001f);
}

TEST_F(RopeTest, HangingWeightDoesNotStretchTheLine) {
    tip->transform().SetPosition({0, 5, 0});
    end->transform().SetPosition({1.5f, 5, 0});  // released to the side: it swings
    end->AddComponent<SphereCollider>().radius = 0.05f;
    auto& rb = end->AddComponent<Rigidbody>();
    rb.mass = 2.0f;
    rope->nodes = {RopeNode{2.0f, 15, end}};
    rope->Regenerate();
    float worstBody = 0.0f, worstLine = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        worstBody = std::max(worstBody, Vec3::Distance(tip->transform().position(), end->transform().position()));
        worstLine = std::max(worstLine, SegmentSum(rope->Points(), 0, 15));
        // The rod tip walks off: the weight is dragged along, not left behind.
        if (i >= 100) tip->transform().SetPosition(tip->transform().position() + Vec3{0.03f, 0, 0});
    }
    EXPECT_LE(worstBody, 2.0f + 1e-3f);
    EXPECT_LE(worstLine, 2.0f * 1.005f);
    EXPECT_GT(worstBody, 1.95f);  // it did hang at full length
    EXPECT_EQ(rope->Points().back(), end->transform().position());
    EXPECT_LE(Vec3::Distance(tip->transform().position(), end->transform().position()), 2.0f + 1e-3f);
}

TEST_F(RopeTest, FirstLinkSpeedFollowsTheTip) {
    rope->nodes = {RopeNode{1.22f, 10, nullptr}};
    rope->Regenerate();
    Steps(20);
    EXPECT_LT(rope->FirstLinkSpeed(), 0.01f);
    tip->transform().SetPosition({1, 0, 0});  // a whip of the rod: 1 m in one step
    Steps(1);
    EXPECT_GT(rope->FirstLinkSpeed(), 30.0f);
    Steps(60);
    EXPECT_LT(rope->FirstLinkSpeed(), 0.5f);
}

TEST_F(RopeTest, LinkCountChangeRebuildsAndLengthChangeIsLive) {
    end->transform().SetPosition({2, 0, 0});
    rope->nodes = {RopeNode{2.5f, 10, end}, RopeNode{0.3f, 2, nullptr}};
    rope->Regenerate();
    rope->nodes[0].nNumLinks = 10;
    rope->nodes[1].nNumLinks = 1;  // the hook view's (10, 1)
    Steps(1);
    EXPECT_EQ(rope->Points().size(), 12u);
    float before = Lowest(*rope);
    rope->nodes[0].fLength = 4.0f;  // line paid out
    Steps(100);
    EXPECT_LT(Lowest(*rope), before - 0.3f);
    EXPECT_LE(SegmentSum(rope->Points(), 0, 10), 4.0f * 1.002f);
}

TEST(RopeAlone, StepsItselfWithoutAPhysicsWorld) {
    World world;
    auto& tip = world.CreateObject("LinePoint");
    auto& rope = world.CreateObject("Line").AddComponent<Rope>();
    rope.startObject = &tip;
    rope.nodes = {RopeNode{1.0f, 5, nullptr}};
    rope.Regenerate();
    tip.transform().SetPosition({0.5f, 0, 0});
    world.Frame(0.02f);
    EXPECT_EQ(rope.Points().front(), (Vec3{0.5f, 0, 0}));
    EXPECT_GT(rope.FirstLinkSpeed(), 1.0f);
    EXPECT_EQ(world.services().physics, nullptr);
}

}  // namespace

// What is drawn: the guides before the rope, the rope with its held points
// where their objects are this frame, the end after it; a pulled line is
// drawn straight; the points reach the line renderer on the object.
TEST(RopeDrawing, TheDrawnLineRunsThroughTheGuidesAndStraightensWhenPulled) {
    World world;
    GameObject& guide = world.CreateObject("Ring");
    guide.transform().localPosition = {0, 1, -1};
    GameObject& tip = world.CreateObject("Tip");
    tip.transform().localPosition = {0, 2, 0};
    GameObject& end = world.CreateObject("Float");
    end.transform().localPosition = {6, 2, 0};
    GameObject& hook = world.CreateObject("Hook");
    hook.transform().localPosition = {6, 1.5f, 0};
    GameObject& obj = world.CreateObject("Line");
    Rope& rope = obj.AddComponent<Rope>();
    auto& drawn = obj.AddComponent<LineRenderer>();
    rope.startObject = &tip;
    rope.nodes = {{8.0f, 16, &end}};
    rope.guides = {&guide};
    rope.drawnEnd = &hook;
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);

    const auto& p = rope.DrawnPoints();
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p.front(), guide.transform().position());
    EXPECT_EQ(p[1], tip.transform().position());
    EXPECT_EQ(p.back(), hook.transform().position());
    EXPECT_EQ(drawn.positions, p);
    EXPECT_TRUE(drawn.enabled());
    float sag = 2.0f;
    for (Vec3 q : p) sag = std::min(sag, q.y);
    EXPECT_LT(sag, 1.0f) << "a slack line hangs";

    rope.pull = 1.0f;
    world.Frame(1.0f / 60.0f);
    for (size_t i = 1; i + 1 < rope.DrawnPoints().size(); ++i) EXPECT_NEAR(rope.DrawnPoints()[i].y, 2.0f, 1e-4f) << i;

    rope.visible = false;
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(drawn.enabled()) << "tackle put away, no line";
}
