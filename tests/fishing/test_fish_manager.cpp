// Bites, weights, strikes and the fight, played frame by frame.

#include "FisheryFixture.h"
#include "flow/TutorialManager.h"

namespace rw::test {

// Checks the fish weight formula on its own, then drives a bite through the shared fixture: the
// tackle goes out to a distance, the bite delay is cut short, and frames are stepped until the
// static isTake flag and random_cast show what came. From there the tests either strike with an
// upward stroke or hook a fish of a set weight, and watch its strength, its runs and the reset.
// Bites are drawn at random, so tests that need a certain kind either retry or add a
// TutorialManager.
TEST(FishWeight, BaitHookAndSpeciesCap) {
    // Bait factor draw 1, hook size 12, base 2 kg: 2 + 2/24 = 2.0833.. kept as 2.08.
    EXPECT_FLOAT_EQ(FishManager::FishWeight(2.0f, 1.0f, 12.0f, 10.0f, 0.0f), 2.08f);
    // Above the species' largest weight the fish is cut back to it plus the extra draw.
    EXPECT_FLOAT_EQ(FishManager::FishWeight(4.8f, 1.0f, 12.0f, 3.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(FishManager::FishWeight(4.8f, 1.0f, 12.0f, 3.0f, 0.35f), 3.35f);
    // Halves round to the even neighbour: 1.125 -> 1.12.
    EXPECT_FLOAT_EQ(FishManager::FishWeight(1.125f, 1.0f, 1e9f, 10.0f, 0.0f), 1.12f);
}

TEST_F(Fishery, NoBiteWithinTwoMetresOfTheRod) {
    TackleOut(1.9f);
    Seconds(20.0f);
    EXPECT_EQ(fish->random_cast, 0);
    EXPECT_FALSE(FishManager::isTake);

    TackleOut(2.1f);
    fish->DelayFishTake(0.1f);
    bool bit = false;
    // Up to four seconds of frames, stopping at the first bite so that the checks below see it
    // while it is still open.
    for (int i = 0; i < 60 * 4 && !bit; ++i) {
        Frame();
        bit = FishManager::isTake;
    }
    EXPECT_TRUE(bit);
    EXPECT_TRUE(fish->random_cast == 1 || fish->random_cast == 2);
    EXPECT_EQ(floatAnim->GetInteger("FloatBehaviour"), fish->random_cast);
}

TEST_F(Fishery, DrawnWeightsStayUnderTheSpeciesCap) {
    // A big bait factor pushes most draws past the 3 kg species limit.
    gm->game_baits[0].weight_factor = 6.0f;
    TackleOut(8.0f);
    for (int i = 0; i < 40; ++i) {
        fish->DelayFishTake(0.0f);
        fish->time_to_cast = 0.0f;
        Frame(2);
        // A round that drew no weight has nothing to check.
        if (fish->fish_weight == 0.0f) continue;
        // 3 kg cap plus an extra draw of up to 0.35, with a little room for float error.
        EXPECT_LE(fish->fish_weight, 3.35f + 1e-4f);
        EXPECT_FLOAT_EQ(fish->fish_weight * 100.0f, std::round(fish->fish_weight * 100.0f));
    }
}

TEST_F(Fishery, BaitNoFishTakesLeavesTheFloatCalm) {
    gm->game_baits[0].fishIdBaits.clear();
    TackleOut(8.0f);
    fish->DelayFishTake(0.0f);
    Seconds(10.0f);
    EXPECT_FALSE(FishManager::isTake);
    EXPECT_EQ(floatAnim->GetInteger("FloatBehaviour"), 0);
}

TEST_F(Fishery, TutorialBitesAreRealWithThreeSecondsAndComeBackAtOnce) {
    world.CreateObject("Tutorial").AddComponent<TutorialManager>();
    TackleOut(8.0f);
    fish->DelayFishTake(0.0f);
    Frame(2);
    EXPECT_EQ(fish->random_cast, 2);
    EXPECT_TRUE(FishManager::isTake);
    // The three-second window is already running after two frames, hence the tolerance of two
    // frames.
    EXPECT_NEAR(fish->time_to_cast, 3.0f - kFrame, 2 * kFrame);
    // Missed: the window closes after 3 s and the next bite starts at once.
    Seconds(3.0f);
    Frame(3);
    EXPECT_TRUE(FishManager::isTake);
    // More than 2.8 s left can only be a fresh window, not the end of the missed one.
    EXPECT_GT(fish->time_to_cast, 2.8f);
}

TEST_F(Fishery, StrikeOnANibbleHooksNothingAndKeepsTheBait) {
    TackleOut(8.0f);
    // Wait for a nibble.
    for (int tries = 0; tries < 200; ++tries) {
        fish->DelayFishTake(0.0f);
        fish->time_to_cast = 0.0f;
        Frame(2);
        if (FishManager::isTake && fish->random_cast == 1) break;
    }
    // Also stops the test if all 200 tries passed without a nibble.
    ASSERT_EQ(fish->random_cast, 1);
    ASSERT_TRUE(FishManager::isTake);
    StrokeUp();
    Frame();
    EXPECT_FALSE(FishManager::isTake);
    EXPECT_FALSE(FishManager::isCatch);
    EXPECT_EQ(fish->currentCastFish, nullptr);
    EXPECT_TRUE(fishing->isCast);
    EXPECT_TRUE(handsAnim->GetBool("isBlockFish"));
    // The hands unblock within 0.6 s, while the cast itself ends only by 1.6 s after the strike.
    Seconds(0.6f);
    EXPECT_FALSE(handsAnim->GetBool("isBlockFish"));
    Seconds(1.0f);
    EXPECT_FALSE(fishing->isCast);
}

TEST_F(Fishery, StrikeOnARealBiteHooksTheFish) {
    // With the tutorial present the first bite is a real one, so no retry loop is needed here.
    world.CreateObject("Tutorial").AddComponent<TutorialManager>();
    TackleOut(8.0f);
    fish->DelayFishTake(0.0f);
    Frame(2);
    ASSERT_TRUE(FishManager::isTake);
    StrokeUp();
    Frame();
    EXPECT_TRUE(FishManager::isCatch);
    ASSERT_NE(fish->currentCastFish, nullptr);
    EXPECT_EQ(fish->fishState, FishState::OnWater);
    EXPECT_FLOAT_EQ(fish->max_fish_stenght, fish->fish_weight * 4.0f + 1.0f);
}

TEST_F(Fishery, SmallFishDoNotFightAndFishUnderAKiloNeverRun) {
    TackleOut(15.0f);
    Hook(0.39f);
    Seconds(5.0f);
    EXPECT_EQ(fish->fish_stenght, 0.0f);
    EXPECT_FALSE(fish->isFishForce);
    fish->ResetFish();

    TackleOut(15.0f);
    // By weight * 4 + 1, a 0.99 kg fish has a top strength of 4.96, just under the 5.0 checked
    // below.
    Hook(0.99f);
    bool ran = false;
    float strongest = 0.0f;
    for (int i = 0; i < 60 * 20; ++i) {
        Frame();
        ran = ran || fish->isFishForce;
        strongest = std::max(strongest, fish->fish_stenght);
    }
    EXPECT_FALSE(ran);
    EXPECT_GT(strongest, 1.5f);  // it pulls
    EXPECT_LE(fish->max_fish_stenght, 5.0f);
}

TEST_F(Fishery, HeavyFishRunsUntilTired) {
    TackleOut(15.0f);
    Hook(8.0f);
    tackle->currentRodTenson = 0.5f;
    bool ran = false;
    // An 8 kg fish starts at 8 * 4 + 1 = 33 and must tire to 5 within two minutes of frames.
    for (int i = 0; i < 60 * 120 && fish->max_fish_stenght > 5.0f; ++i) {
        Frame();
        ran = ran || fish->isFishForce;
    }
    EXPECT_TRUE(ran);
    EXPECT_LE(fish->max_fish_stenght, 5.0f);
}

TEST_F(Fishery, ResetFishEndsTheCatch) {
    TackleOut(8.0f);
    Hook(2.0f);
    Frame();
    // Kept before the reset so that the object can still be looked up afterwards; it is only
    // passed to IsAlive, never dereferenced.
    GameObject* f = fish->currentCastFish;
    fish->ResetFish();
    Frame();
    EXPECT_FALSE(world.IsAlive(f));
    EXPECT_FALSE(FishManager::isCatch);
    EXPECT_EQ(fish->fishState, FishState::OnIdle);
    EXPECT_EQ(fishing->Mode, FishingMode::Idle);
    EXPECT_FALSE(fishing->isFishingMode);
    EXPECT_FALSE(landedPanel->activeSelf());
}

}  // namespace rw::test
