// Casting, the line, bringing the fish in, the tension bar and snags.

#include "FisheryFixture.h"
#include "fishing/LostFishReason.h"
#include "fishing/Lure.h"
#include "fishing/RodBend.h"
#include "waters/SteeringWheel.h"

namespace rw::test {

TEST_F(Fishery, CastsUnderTenMetresAreShortSideCasts) {
    struct Case { Vec3 point; FishingMode mode; float bend; };
    const Case cases[] = {
        {{9.9f, 0, 0}, FishingMode::ThrowingRight, 20.0f},
        {{-9.9f, 0, 0}, FishingMode::ThrowingLeft, 20.0f},
        {{10.0f, 0, 0}, FishingMode::Throwing, 30.0f},
    };
    for (const Case& c : cases) {
        fishing->Mode = FishingMode::Idle;
        fishing->throwPoint = c.point;
        fishing->ThrowRod();
        EXPECT_EQ(fishing->Mode, c.mode) << c.point.x;
        EXPECT_FLOAT_EQ(fishing->rod_bend_by_throw, c.bend) << c.point.x;
        fishing->CancelScheduled();
    }
}

TEST_F(Fishery, CastFliesAfterOneSecondAndLandsWithTheLineOut) {
    fishing->throwPoint = {0, 0, 12.0f};
    fishing->ThrowRod();
    Seconds(0.9f);
    EXPECT_FALSE(fishing->isTrowFly);
    Seconds(0.2f);
    EXPECT_TRUE(fishing->isTrowFly);
    EXPECT_FLOAT_EQ(fish->next_take_time, 5.0f - 0.0f) ;
    EXPECT_FALSE(joystick->gameObject().activeSelf());
    Seconds(2.0f);
    EXPECT_FALSE(fishing->isTrowFly);
    EXPECT_TRUE(fishing->isFishingMode);
    EXPECT_EQ(fishing->Mode, FishingMode::Fishing);  // the hands' throw ended it
    EXPECT_EQ(floatPoint->transform().position(), (Vec3{0, 0, 12.0f}));
    EXPECT_TRUE(joystick->gameObject().activeSelf());
    const float toTip = Vec3::Distance({0, 3.0f, 0.5f}, {0, 0, 12.0f});
    EXPECT_NEAR(fishing->virtual_rope_lenght, toTip, 0.05f);
}

TEST_F(Fishery, DragAtZeroRetrievesOnlyWithAFish) {
    TackleOut(8.0f);
    drag->SetValueWithoutNotify(0.0f);
    fishing->virtual_rope_lenght -= 1.0f;  // the line is tight
    const float z0 = floatPoint->transform().position().z;
    Seconds(1.0f);
    EXPECT_NEAR(floatPoint->transform().position().z, z0, 1e-4f);

    Hook(0.3f);  // too small to fight: line_strenght stays 1
    const float z1 = floatPoint->transform().position().z;
    float taken = 0.0f;
    for (int i = 0; i < 30; ++i) {
        // Keep the line 1 m tight, as a steady crank would.
        const float tight = Vec3::Distance(floatPoint->transform().position(), {0, 3.0f, 0.5f}) - 1.0f;
        fishing->virtual_rope_lenght = tight;
        Frame();
        taken += fishing->virtual_rope_lenght - tight;
    }
    // 2 x line strength x (drag + 0.5) = 1 m/s towards the rod, while the fish takes line at 5 m/s.
    EXPECT_NEAR(z1 - floatPoint->transform().position().z, 0.5f, 0.03f);
    EXPECT_NEAR(taken, 5.0f * 0.5f, 0.05f);
}

TEST_F(Fishery, UnderOnePointTwoKiloIsLiftedOutHeavierNeedsTheNet) {
    TackleOut(1.1f);
    Hook(1.19f);
    Frame(2);
    EXPECT_TRUE(fish->fishState == FishState::OnHook || fish->fishState == FishState::OnHookView);
    EXPECT_FALSE(fishing->isFishingMode);
    Seconds(4.1f);
    EXPECT_TRUE(landedPanel->activeSelf());
    fish->ResetFish();
    Frame();

    TackleOut(1.1f);
    Hook(1.2f);
    Frame(2);
    EXPECT_EQ(fish->fishState, FishState::OnWater);
    EXPECT_TRUE(net->activeSelf());  // the net goes into the water
}

TEST_F(Fishery, TensionBarLevelsDragCapAndBreak) {
    auto& why = world.CreateObject("LostReason").AddComponent<LostFishReason>();
    TackleOut(15.0f);
    Hook(0.3f);
    tackle->currentLineTenson = 0.1f;
    tackle->currentRodTenson = 0.1f;
    Frame();
    ASSERT_TRUE(bar->gameObject().activeSelf());
    bar->max_value = 20.0f;
    struct Case { float strain; int level; };
    for (Case c : {Case{1.0f, 0}, Case{2.0f, 1}, Case{10.0f, 5}, Case{19.9f, 9}, Case{20.0f, 10}}) {
        bar->value = c.strain;
        EXPECT_EQ(bar->RawLevel(), c.level) << c.strain;
    }

    // Hold the strain at the full bar: the rod-bend step rewrites it each frame.
    auto holdStrain = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            fishing->virtual_rope_lenght = Vec3::Distance(floatPoint->transform().position(), {0, 3.0f, 0.5f}) - 25.0f;
            Frame();
        }
    };
    drag->SetValueWithoutNotify(0.95f);
    fishing->line_strenght = 0.0f;
    holdStrain(3.0f);
    EXPECT_TRUE(FishManager::isCatch);  // capped at level 9: the line holds
    EXPECT_EQ(bar->time_maximum_tenson, 0.0f);

    drag->SetValueWithoutNotify(1.0f);
    holdStrain(1.9f);
    EXPECT_TRUE(FishManager::isCatch);
    EXPECT_EQ(bar->gameObject().GetComponent<Image>()->sprite, bar->frames[9]);
    holdStrain(0.3f);
    EXPECT_FALSE(FishManager::isCatch);  // 2 s at the full bar broke the line
    EXPECT_EQ(fish->currentCastFish, nullptr);
    // The player is told why, with the figures.
    EXPECT_EQ(why.lastReason,
              "The line broke under a 0.30 kg fish: the tension was at the top for 2.0 s with the drag at 100 %. Ease the "
              "drag while a fish runs.");
}

TEST_F(Fishery, CuttingTheLineWithAFishOnSaysSoAndTheReasonGoes) {
    auto& label = world.CreateObject("LostReason");
    auto& why = label.AddComponent<LostFishReason>();
    why.panel = &label;
    why.showSeconds = 1.0f;
    TackleOut(8.0f);
    Hook(1.5f);
    Frame();
    fishing->CutLineManual();
    EXPECT_EQ(why.lastReason, "You cut the line with a 1.50 kg fish on.");
    EXPECT_TRUE(label.activeSelf());
    Seconds(1.2f);
    EXPECT_FALSE(label.activeSelf());
    EXPECT_EQ(LostFishReason::Fill("{1} of {0}, {1}", "a", "b"), "b of a, b");
}

TEST_F(Fishery, SnagOutcomes) {
    EXPECT_FALSE(fishing->ZaczepControler());  // not snagged: nothing
    int freed = 0, lost = 0;
    for (int i = 0; i < 90; ++i) {
        TackleOut(12.0f);
        FishingScript::isZaczep = true;
        if (fishing->ZaczepControler()) ++lost;
        else ++freed;
        EXPECT_FALSE(FishingScript::isZaczep);
        EXPECT_FALSE(fishing->isFishingMode);
    }
    // One outcome in three frees the line, two in three cost tackle.
    EXPECT_GT(freed, 15);
    EXPECT_GT(lost, 40);

    // With the net in the water a snag is not resolved.
    FishingScript::isZaczep = true;
    netComp->isPodbierakInUse = true;
    EXPECT_FALSE(fishing->ZaczepControler());
    EXPECT_TRUE(FishingScript::isZaczep);
}

TEST_F(Fishery, LureSinksOutOfItsBandAndRisesWhileReeling) {
    auto& lureObj = world.CreateObject("Lure");
    auto& body = world.CreateObject("LureBody", &lureObj.transform());
    Lure& lure = lureObj.AddComponent<Lure>();
    lure.lureChild = &body;
    lure.lureTakeRegion = {-0.02f, 0.02f};
    auto& wheelObj = world.CreateObject("Wheel");
    SteeringWheel& wheel = wheelObj.AddComponent<SteeringWheel>();
    TackleOut(10.0f);
    fishing->Method = FishingMethod::Spinning;
    Seconds(0.3f);
    EXPECT_TRUE(lure.isTakeRegion);  // sinking from 0.033 through the band
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(lure.y_pos_dst, -0.033f);
    EXPECT_FLOAT_EQ(body.transform().localPosition.y, -0.033f);
    EXPECT_FALSE(lure.isTakeRegion);

    // Rod tip 3 m above the lure: reeling lifts it, never above 0.033.
    wheel.SetEnabled(false);  // a released wheel would drain the speed; hold it as a cranking hand does
    wheel.velocity = 1.0f;
    fishing->virtual_rope_lenght = 100.0f;  // keep the float where it is
    Seconds(20.0f);
    EXPECT_FLOAT_EQ(lure.y_pos_dst, 0.033f);
}

TEST(RodBendBones, OnlyInnerBonesBendAndAnglesAreClamped) {
    World world;
    auto& rod = world.CreateObject("Rod");
    RodBend& bend = rod.AddComponent<RodBend>();
    bend.bend_factor = 0.5f;
    Transform* parent = &rod.transform();
    for (int i = 0; i < 3; ++i) {
        auto& bone = world.CreateObject("Bone", parent);
        bend.Bones.push_back(&bone.transform());
        parent = &bone.transform();
    }
    bend.angle_y = 100.0f;
    bend.angle_x = -10.0f;
    world.Frame(0.02f);
    EXPECT_FLOAT_EQ(bend.angle_y, 70.0f);
    EXPECT_EQ(bend.Bones[0]->localRotation, Quat::Identity());
    EXPECT_EQ(bend.Bones[2]->localRotation, Quat::Identity());
    const Quat want = Quat::Euler(0.0f, -5.0f, -35.0f);
    EXPECT_NEAR(Quat::Angle(bend.Bones[1]->localRotation, want), 0.0f, 0.05f);
}

}  // namespace rw::test
