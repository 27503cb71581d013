// The tackle's authored motion as a player sees it: the float drawn at rest,
// on a nibble and on a real bite, read from where the float model really is
// in the world; the reel's spool turning with the wheel's speed.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "waters/scenes/TackleMotion.h"

using namespace rw;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FloatMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& point = world.CreateObject("FloatPoint");
        point.transform().localPosition = {3, kWater, 12};
        holder = &world.CreateObject("FloatContainer", &point.transform());
        anim = &holder->AddComponent<Animator>(FloatMotion());
        bob = &world.CreateObject(motion::kFloatBob, &holder->transform());
    }
    // Lowest and highest height of the bob over `seconds`, and where it ends.
    struct Track {
        float low = 1e9f, high = -1e9f, end = 0;
    };
    Track Watch(float seconds) {
        Track t;
        for (float s = 0; s < seconds; s += kFrame) {
            world.Frame(kFrame);
            const float y = bob->transform().position().y - kWater;
            t.low = std::min(t.low, y);
            t.high = std::max(t.high, y);
            t.end = y;
        }
        return t;
    }
    static constexpr float kWater = 1.5f;
    World world;
    GameObject* holder = nullptr;
    GameObject* bob = nullptr;
    Animator* anim = nullptr;
};

TEST_F(FloatMotionTest, ANibbleTwitchesTheFloatAndARealBiteTakesItUnder) {
    const Track rest = Watch(5.0f);
    EXPECT_GT(rest.low, -0.005f) << "the swell alone never looks like a bite";
    EXPECT_GT(rest.high - rest.low, 0.002f) << "but the float is alive at rest";

    anim->SetInteger("FloatBehaviour", 1);
    const Track nibble = Watch(2.0f);
    EXPECT_LT(nibble.low, -0.008f) << "a nibble shows";
    EXPECT_GT(nibble.low, -0.02f) << "but only as a twitch";
    EXPECT_GT(nibble.end, -0.02f) << "and the float comes back up";

    anim->SetInteger("FloatBehaviour", 0);
    Watch(1.0f);
    EXPECT_NEAR(bob->transform().position().y - kWater, 0.0f, 0.005f);

    // The slowest bite playback and the shortest strike window.
    anim->SetInteger("FloatBehaviour", 2);
    anim->speed = 0.7f;
    const Track bite = Watch(1.0f);
    EXPECT_LT(bite.end, -0.1f) << "within the strike window the float is well under";
    EXPECT_LT(bite.low, nibble.low * 5.0f) << "a bite goes many times deeper than a nibble";
    const Track held = Watch(2.0f);
    EXPECT_LT(held.high, -0.08f) << "and stays under while the fish holds it";

    anim->SetInteger("FloatBehaviour", 0);
    Watch(2.0f);
    EXPECT_NEAR(bob->transform().position().y - kWater, 0.0f, 0.005f) << "the float pops back up when the bite ends";
}

TEST_F(FloatMotionTest, TheDipsGrowWithTheFloatHolderSoTheyShowFarOut) {
    holder->transform().localScale = {5, 5, 5};
    anim->SetInteger("FloatBehaviour", 2);
    const Track bite = Watch(1.5f);
    EXPECT_LT(bite.end, -motion::kBiteDip * 5.0f * 0.85f);
}

TEST_F(FloatMotionTest, ATightLineLeansTheFloatTowardsTheRod) {
    anim->SetInteger("FloatBehaviour", 5);
    Watch(1.0f);
    // The float point faces away from the rod: its top leans back along -z.
    const Vec3 top = bob->transform().TransformPoint({0, 0.1f, 0});
    EXPECT_LT(top.z - bob->transform().position().z, -0.04f);
}

TEST(ReelMotionTest, TheSpoolTurnsWithTheWheelAndStaysWhereItStopped) {
    World world;
    GameObject& reel = world.CreateObject("Reel");
    auto& anim = reel.AddComponent<Animator>(ReelMotion());
    GameObject& spool = world.CreateObject(motion::kReelSpool, &reel.transform());
    GameObject& handle = world.CreateObject(motion::kReelHandle, &reel.transform());
    anim.SetBool("isRealRotation", true);
    anim.speed = 0.5f;
    world.Frame(kFrame);
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);  // 0.5 s at half speed: a quarter turn
    EXPECT_NEAR(Quat::Angle(spool.transform().localRotation, Quat::Identity()), 90.0f, 3.0f);
    EXPECT_GT(Quat::Angle(handle.transform().localRotation, Quat::Identity()), 80.0f);
    anim.speed = 0.0f;
    const Quat stopped = spool.transform().localRotation;
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    EXPECT_LT(Quat::Angle(spool.transform().localRotation, stopped), 0.01f);
}

}  // namespace
