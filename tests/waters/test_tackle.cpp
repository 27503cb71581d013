// Fitting tackle, using it up, the rings and notices, keeping and
// releasing fish, the keepnet, the control sides and the pause.

#include <gtest/gtest.h>

#include "fishing/FishingParts.h"
#include "flow/QuestManager.h"
#include "online/TournamentManager.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "waters/SteeringWheel.h"
#include "waters/TackleFixture.h"

namespace rw::test {

// Starts the angler with a full set of stored tackle and checks that the models, the line's rope,
// the fishing script and the buttons all agree on it.
TEST_F(Tackle, StartFitsTheStoredTackleOnItsAnchors) {
    // The strings hold baits, lines, hooks and floats as id;amount joined by stars, and the four
    // numbers are the fitted ids in the same order. Id 0 is the starter, whose amount of -1 is
    // never used up.
    Own("0;-1*1;5", "0;-1*3;150", "0;-1*1;3", "0;-1*2;2", 1, 3, 1, 2);
    ASSERT_NE(tackle->currentRod, nullptr);
    EXPECT_EQ(tackle->currentRod->transform().parent(), &tackle->rodContainer->transform());
    EXPECT_EQ(tackle->currentRod->transform().localPosition, (Vec3{0.1f, 0.2f, 0.3f}));
    // A rod in the hand must not keep its collider switched on.
    EXPECT_FALSE(parts::BoxColliderEnabled(tackle->currentRod));
    EXPECT_FLOAT_EQ(tackle->currentRodTenson, 0.5f);
    EXPECT_FLOAT_EQ(fishing->throwMaxRange, 25.0f);
    EXPECT_FLOAT_EQ(fishing->startLineLenght, 1.5f);
    // The first rope node takes the rod's starting length, so it must match startLineLenght above.
    EXPECT_FLOAT_EQ(rope->nodes[0].fLength, 1.5f);
    EXPECT_EQ(fishing->linePoint->name, "Tip");
    EXPECT_EQ(rope->startObject->name, "Tip");
    EXPECT_EQ(fishing->lineRodAttach->name, "Attach");

    ASSERT_NE(tackle->currentReel, nullptr);
    EXPECT_EQ(tackle->currentReel->transform().localPosition, Vec3{});
    EXPECT_EQ(tackle->currentLineId, 3);
    EXPECT_FLOAT_EQ(tackle->currentLineTenson, 0.4f);
    EXPECT_EQ(rope->material->name, "line_3");
    // The reel's spool wears the same material as the line, so the two look alike.
    EXPECT_EQ(tackle->currentReel->GetComponent<Real>()->LineSzpula->GetComponent<MeshRenderer>()->material(),
              tackle->currentLine);
    EXPECT_EQ(tackle->currentFloatId, 2);
    EXPECT_EQ(tackle->currentBaitId, 1);
    EXPECT_EQ(tackle->currentHookId, 1);
    EXPECT_EQ(tackle->currentHook->transform().localPosition, (Vec3{0, -0.1f, 0}));
    EXPECT_EQ(tackle->currentFloat->transform().localPosition, Vec3{});
    EXPECT_EQ(fishing->Method, FishingMethod::Float);
    EXPECT_EQ(buttons["Bait"]->itemIcon->sprite.name, "bait_icon_1");
    // The amount at fitting is kept as the full mark that the ring is measured against.
    EXPECT_EQ(tackle->currentLineStartAmount, 150);
    EXPECT_FLOAT_EQ(tackle->baitBtnProgress->value, 1.0f);

    // A record without a model takes the old model away and keeps the id.
    gm->game_floats[3].Model.clear();
    tackle->ChangeFloat(3);
    EXPECT_EQ(tackle->currentFloat, nullptr);
    EXPECT_EQ(tackle->currentFloatId, 2);
    EXPECT_EQ(gm->prefs().GetInt("CurrentFLOAT"), 2);
}

// Uses the single unit of bait 3 and checks that the entry leaves the stored string, the starter
// is fitted and the loss is noted, then takes one of five from bait 1.
TEST_F(Tackle, BaitRunsOutAtItsLastUnitAndTheRingShowsWhatIsLeft) {
    Own("0;-1*3;1*1;5", "0;-1", "0;-1", "0;-1", 3, 0, 0, 0);
    tackle->SubCurrentPlayerItem(ItemCategory::Bait, 1);  // a bite on the float
    EXPECT_EQ(Stock(ItemCategory::Bait, 3), 0);
    EXPECT_EQ(gm->PlayerData_.baits, "0;-1*1;5");
    EXPECT_EQ(tackle->currentBaitId, 0);
    // The default of -9 tells a stored 0 apart from nothing having been stored.
    EXPECT_EQ(gm->prefs().GetInt("CurrentBAIT", -9), 0);
    EXPECT_TRUE(tackle->isLostBaitShow);
    EXPECT_EQ(tackle->lostBaitLastText, "-1");
    // The notice keeps the icon of the bait that was lost, although the starter is already fitted
    // by now.
    EXPECT_EQ(tackle->lostBaitLastIcon.name, "bait_icon_3");

    tackle->ChangeBait(1);
    // Here the category is given by its name, which must work the same as the enum.
    tackle->SubCurrentPlayerItem("Bait", 1);
    EXPECT_EQ(Stock(ItemCategory::Bait, 1), 4);
    EXPECT_EQ(tackle->currentBaitId, 1);
    // Four left of the five present at fitting: 4 / 5 = 0.8.
    EXPECT_FLOAT_EQ(tackle->baitBtnProgress->value, 0.8f);
}

// A line differs from the other tackle: breaking it can empty the stock and still leave it fitted
// until the next use.
TEST_F(Tackle, LineRunsOutOnlyWhenTheStockBeforeWasOneOrLess) {
    Own("0;-1", "0;-1*1;2", "0;-1", "0;-1", 0, 1, 0, 0);
    tackle->SubCurrentPlayerItem(ItemCategory::Line, 2);  // the line breaks
    EXPECT_EQ(tackle->lostLineLastText, "-2");
    EXPECT_EQ(gm->PlayerData_.lines, "0;-1");
    // The stock before was 2, more than one, so the line stays on although its entry is gone from
    // the string.
    EXPECT_EQ(tackle->currentLineId, 1);
    EXPECT_FLOAT_EQ(tackle->lineBtnProgress->value, 1.0f);
    // Now the stock before is nothing, so this use puts the starter line on.
    tackle->SubCurrentPlayerItem(ItemCategory::Line, 1);  // the next cast finds nothing
    EXPECT_EQ(tackle->currentLineId, 0);
    EXPECT_EQ(gm->prefs().GetInt("CurrentLINE", -9), 0);
    EXPECT_FLOAT_EQ(tackle->currentLineTenson, 0.1f);
}

// Hook and float change to the starter in the same call that takes their last unit, unlike the
// line. The second half then spends starters and expects no trace of it.
TEST_F(Tackle, HookAndFloatRunOutAtTheirLastUnitStarterItemsNever) {
    Own("0;-1", "0;-1", "0;-1*2;1", "0;-1*3;2", 0, 0, 2, 3);
    tackle->SubCurrentPlayerItem(ItemCategory::Hook, 1);
    EXPECT_EQ(tackle->currentHookId, 0);
    tackle->SubCurrentPlayerItem(ItemCategory::Float, 1);
    EXPECT_EQ(tackle->currentFloatId, 3);
    // One float left of the two fitted gives half a ring.
    EXPECT_FLOAT_EQ(tackle->floatBtnProgress->value, 0.5f);
    tackle->SubCurrentPlayerItem(ItemCategory::Float, 1);
    EXPECT_EQ(tackle->currentFloatId, 0);

    // The uses above raised notices for the hook and float; they are cleared so that the check
    // below sees new ones alone. No line was used, so its flag needs no clearing.
    tackle->isLostBaitShow = tackle->isLostHookShow = tackle->isLostFloatShow = false;
    for (ItemCategory c : {ItemCategory::Bait, ItemCategory::Line, ItemCategory::Hook, ItemCategory::Float})
        tackle->SubCurrentPlayerItem(c, 2);
    // A name outside the four categories must pass without raising a notice.
    tackle->SubCurrentPlayerItem("Groundbait", 1);
    EXPECT_FALSE(tackle->isLostBaitShow || tackle->isLostLineShow || tackle->isLostHookShow || tackle->isLostFloatShow);
    EXPECT_EQ(gm->PlayerData_.baits, "0;-1");
    EXPECT_FLOAT_EQ(tackle->baitBtnProgress->value, 1.0f);  // the starter shows a full ring
}

// Bait 2 is a spinning lure and bait 1 a float bait; changing between them must switch the method,
// the models and the buttons together.
TEST_F(Tackle, SpinningLureTakesTheHookAwayAndAFloatBaitBringsItBack) {
    Own("0;-1*1;5*2;1", "0;-1", "0;-1*1;3", "0;-1*1;1", 1, 0, 1, 1);
    Frame(40);  // the category buttons set themselves up
    tackle->ChangeBait(2);
    EXPECT_EQ(fishing->Method, FishingMethod::Spinning);
    EXPECT_EQ(tackle->currentHook, nullptr);
    // The id outlives the model, so changing back to a float bait knows which hook to build again.
    EXPECT_EQ(tackle->currentHookId, 1);
    // The float is just hidden while the hook is taken away, so currentFloat may still be followed
    // here but currentHook may not.
    EXPECT_FALSE(tackle->currentFloat->activeSelf());
    EXPECT_FALSE(buttons["Float"]->button->interactable);
    EXPECT_FALSE(buttons["Hook"]->button->interactable);
    EXPECT_TRUE(buttons["Bait"]->button->interactable);

    tackle->ChangeBait(1);
    EXPECT_EQ(fishing->Method, FishingMethod::Float);
    ASSERT_NE(tackle->currentHook, nullptr);
    EXPECT_TRUE(tackle->currentFloat->activeSelf());
    EXPECT_TRUE(buttons["Hook"]->button->interactable);

    tackle->NextBait();
    EXPECT_EQ(tackle->currentBaitId, 2);
    tackle->ChangeBait(3);
    // Bait 3 was fitted directly without being in the stock; from there the next one comes round
    // to the starter.
    tackle->NextBait();
    EXPECT_EQ(tackle->currentBaitId, 0);
}

// Both losses happen while fishing, so they must be remembered and shown later, each with its own
// amount on its own button.
TEST_F(Tackle, LossNoticesWaitForAnIdleAnglerAndSitOnTheirButtons) {
    Own("0;-1*1;5", "0;-1*1;50", "0;-1", "0;-1", 1, 1, 0, 0);
    fishing->Mode = FishingMode::Fishing;
    tackle->SubCurrentPlayerItem(ItemCategory::Bait, 1);
    tackle->SubCurrentPlayerItem(ItemCategory::Line, 2);
    // Five frames pass in the fishing mode, so a notice that did not wait would be found on the
    // button.
    Frame(5);
    EXPECT_EQ(tackle->baitBtnProgress->transform().childCount(), 0);
    fishing->Mode = FishingMode::Idle;
    Frame(2);
    ASSERT_EQ(tackle->baitBtnProgress->transform().childCount(), 1);
    GameObject& notice = tackle->baitBtnProgress->transform().GetChild(0)->gameObject();
    EXPECT_EQ(notice.transform().localPosition, (Vec3{0, 40, 0}));
    auto* panel = notice.GetComponent<ButtonAddSubPanel>();
    EXPECT_EQ(panel->itemCountText->text, "-1");
    EXPECT_EQ(panel->itemImage->sprite.name, "bait_icon_1");
    auto* lineNotice = tackle->lineBtnProgress->transform().GetChild(0)->gameObject().GetComponent<ButtonAddSubPanel>();
    EXPECT_EQ(lineNotice->itemCountText->text, "-2");
    // Showing a notice clears its flag; a flag left up would bring the same notice again.
    EXPECT_FALSE(tackle->isLostBaitShow);

    // It fades in after half a second, then out a second later.
    Image* own = notice.GetComponent<Image>();
    // The notice begins fully clear, is solid by 1.1 s with its fade-out already due, and is clear
    // again after 2.1 s more.
    EXPECT_FLOAT_EQ(own->GetAlpha(), 0.0f);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(own->GetAlpha(), 1.0f);
    EXPECT_TRUE(panel->isFadeOut);
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(own->GetAlpha(), 0.0f);
    // Fading out does not destroy the notice; it stays as a child of the button.
    EXPECT_TRUE(world.IsAlive(&notice));
}

// Follows one kept and one released fish through the net string, the totals and the tournament's
// list. Both are reported to the tournament, but just the kept one is stored and counted.
TEST_F(Tackle, KeepingStoresTheFishAndTotalsReleasingOnlyReportsIt) {
    Own("0;-1", "0;-1", "0;-1", "0;-1", 0, 0, 0, 0);
    QuestManager& quest = world.CreateObject("Quest").AddComponent<QuestManager>();
    quest.FishTotalTarget = 5;
    // The run stays on only in a fishery entered for a tournament.
    gm->PlayerData_.CurrentTournamentId = 1;
    gm->PlayerData_.CurrentLocationType = LocationType::Tournament;
    TournamentManager& tournament = world.CreateObject("Tournament").AddComponent<TournamentManager>();
    fish->random_fish_id = 0;
    fish->fish_weight = 1.5f;
    tackle->KeepFishBtn();
    // The net uses the same layout as the stock strings, here fish id;weight.
    EXPECT_EQ(gm->prefs().GetString("NET_FISHES"), "0;1.5");
    EXPECT_EQ(gm->prefs().GetInt("TOTAL_FISH"), 1);
    EXPECT_FLOAT_EQ(gm->prefs().GetFloat("TOTAL_FISH_WEIGHT"), 1.5f);
    // The weight is what marks a fish as landed, so setting it to zero turns the second press
    // below into nothing.
    EXPECT_FLOAT_EQ(fish->fish_weight, 0.0f);  // reset
    // A full ring stands for 10 of weight: 1.5 / 10 = 0.15.
    EXPECT_FLOAT_EQ(tackle->fishNetButton->GetComponent<BindCircleForImage>()->value, 0.15f);
    EXPECT_TRUE(tackle->isAddFishNetShow);
    Frame(2);  // the runs hear of the fish in the frame's event delivery
    // The quest run is off outside a quest visit, so it hears nothing here.
    EXPECT_EQ(quest.currentFishTotalTarget, 0);
    EXPECT_EQ(tackle->fishNetButton->transform().childCount(), 1);

    tackle->KeepFishBtn();  // a second press finds no fish
    EXPECT_EQ(gm->prefs().GetInt("TOTAL_FISH"), 1);

    fish->fish_weight = 0.8f;
    tackle->ReleaseFishBtn();
    EXPECT_EQ(gm->prefs().GetString("NET_FISHES"), "0;1.5");
    EXPECT_EQ(gm->prefs().GetInt("TOTAL_FISH"), 1);
    Frame();
    // Outside a quest visit the quest run switched itself off at its start.
    EXPECT_FALSE(quest.enabled());
    EXPECT_EQ(quest.currentFishTotalTarget, 0);
    // One entry from keeping and one from releasing; the empty second press added none. The size
    // is asserted before the entries are read.
    ASSERT_EQ(tournament.reported.size(), 2u);
    EXPECT_FLOAT_EQ(tournament.reported[0].fish_weight, 1.5f);
    EXPECT_FLOAT_EQ(tournament.reported[1].fish_weight, 0.8f);
    quest.SetEnabled(false);
    // With the tournament switched off too, the release below must go unreported and leave the
    // list at two.
    tournament.SetEnabled(false);
    fish->fish_weight = 0.8f;
    tackle->ReleaseFishBtn();
    Frame();
    EXPECT_EQ(quest.currentFishTotalTarget, 0);
    EXPECT_EQ(tournament.reported.size(), 2u);
}

// The net holds 4.5 + 5 = 9.5 of 10, so a fish of 0.6 does not fit; after the 5 is let go, one of
// 0.5 does.
TEST_F(Tackle, FullKeepnetOpensThePanelAndLeavesTheFishLanded) {
    // The net is stored before the tackle is set up, so the ring starts from these two fish.
    gm->prefs().SetString("NET_FISHES", "0;4.5*0;5");
    Own("0;-1", "0;-1", "0;-1", "0;-1", 0, 0, 0, 0);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(tackle->fishNetButton->GetComponent<BindCircleForImage>()->value, 0.95f);
    fish->fish_weight = 0.6f;
    tackle->KeepFishBtn();
    EXPECT_TRUE(tackle->fishNetPanel->activeSelf());
    // The refused fish keeps its weight, so it can still be kept once there is room.
    EXPECT_FLOAT_EQ(fish->fish_weight, 0.6f);
    EXPECT_EQ(gm->prefs().GetInt("TOTAL_FISH"), 0);
    ASSERT_EQ(tackle->fishNetItemsContainer->transform().childCount(), 2);
    auto* row = tackle->fishNetItemsContainer->transform().GetChild(1)->gameObject().GetComponent<NetFishItem>();
    // The row carries its place in the stored string, which tells the button which entry to
    // remove.
    EXPECT_EQ(row->fishIndex, 1);
    EXPECT_EQ(row->fishImage->sprite.name, "roach");
    EXPECT_EQ(row->fishWeight->text, gm->ConvertWeight(5.0f));

    // Letting one go from the panel makes room.
    row->RemoveFishBtn();
    // The row leaves the container during this frame, so it must not be used afterwards.
    Frame();
    EXPECT_EQ(gm->prefs().GetString("NET_FISHES"), "0;4.5");
    EXPECT_EQ(tackle->fishNetItemsContainer->transform().childCount(), 1);
    fish->fish_weight = 0.5f;
    tackle->KeepFishBtn();
    // Keeping a fish that fits also closes the panel which the refusal opened.
    EXPECT_FALSE(tackle->fishNetPanel->activeSelf());
    EXPECT_EQ(gm->prefs().GetString("NET_FISHES"), "0;4.5*0;0.5");
}

// Joystick and wheel take opposite lower corners. Side 1 puts the joystick on the right; 0 and 2
// both put it on the left.
TEST_F(Tackle, ControlSidesFollowTheSetting) {
    auto& wheelObj = CreateUIObject(world, "Wheel", nullptr);
    wheelObj.AddComponent<Image>();
    SteeringWheel& wheel = wheelObj.AddComponent<SteeringWheel>();
    // The anchors are read from a RectTransform, which the joystick's object must have before the
    // sides are set.
    EnsureRectTransform(joystick->gameObject());
    Frame();
    struct Case {
        int side;
        Vec2 joystickAnchor, wheelAnchor;
    } cases[] = {{1, {1, 0}, {0, 0}}, {0, {0, 0}, {1, 0}}, {2, {0, 0}, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        gm->PlayerData_.joystick_side = c.side;
        tackle->UpdateGraphicsSetting();
        EXPECT_EQ(joystick->gameObject().GetComponent<RectTransform>()->anchorMin(), c.joystickAnchor);
        EXPECT_EQ(wheel.wheelRect->anchorMin(), c.wheelAnchor);
    }
}

// Presses the key twice: the first opens the panel and stops time, the second must still be heard
// with time stopped.
TEST_F(Tackle, BackKeyPausesAndResumes) {
    Input input;
    // The services hold a bare pointer to this local input, so it has to be taken out again before
    // the test ends.
    world.services().input = &input;
    tackle->pausePanel = &world.CreateObject("Pause");
    tackle->pausePanel->SetActive(false);
    // Press and release get a frame each, so the second call is a new press and not the first one
    // held on.
    auto backKey = [&] {
        input.BeginFrame();
        input.PressKey("escape");
        world.Frame(kFrame);
        input.BeginFrame();
        input.ReleaseKey("escape");
        world.Frame(kFrame);
    };
    backKey();
    EXPECT_TRUE(tackle->pausePanel->activeSelf());
    EXPECT_EQ(world.time().timeScale, 0.0f);
    backKey();
    EXPECT_FALSE(tackle->pausePanel->activeSelf());
    EXPECT_EQ(world.time().timeScale, 1.0f);
    world.services().input = nullptr;
}

// Runs each kind of visit in a world of its own, so no scene change or clock setting carries over
// to the next case.
TEST(TackleEnd, EndingFishingGoesBackWhereTheVisitCameFrom) {
    struct Case {
        LocationType type;
        const char* scene;
    } cases[] = {{LocationType::FreeFishing, "MainScene"}, {LocationType::Quest, "QuestScene"},
                 {LocationType::Tournament, "MainScene"}};
    for (const Case& c : cases) {
        World world;
        // Empty scenes are enough, since the test looks at which one becomes active and not at its
        // contents.
        world.scenes().Register("MainScene", [](World&) {});
        world.scenes().Register("QuestScene", [](World&) {});
        world.BeginBatch();
        auto& gm = world.CreateObject("GameManager").AddComponent<GameManager>(std::string{});
        ActiveEqupment& tackle = world.CreateObject("Angler").AddComponent<ActiveEqupment>();
        world.EndBatch();
        world.Frame(0.02f);
        // The visit's kind is set after the first frame, so it must be read when fishing ends and
        // not at the start.
        gm.PlayerData_.CurrentLocationType = c.type;
        // Leaves from within the pause, so the clock check at the end covers the way out of it as
        // well.
        tackle.GamePauseSet();
        tackle.GamePauseEndFishingBtn();
        // The scene is checked after a further frame, which gives the requested change time to
        // happen.
        world.Frame(0.02f);
        EXPECT_EQ(world.scenes().activeScene(), c.scene);
        EXPECT_EQ(world.time().timeScale, 1.0f);
    }
}

}  // namespace rw::test
