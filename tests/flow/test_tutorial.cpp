// The tutorial scene as the game builds it: panel buttons that act only in
// their own chapter, the reward owed from the last panel and paid once,
// fish kept before the tutorial neither counted nor let go by it, the drag
// demonstration started once per showing of the lure, a full keepnet
// pointing at release, a lost fish taking
// the tutorial back to casting, a fish held up ending the fight's chapter, the walk's ground distance, and the lure
// given once and lent after that.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameEvents.h"
#include "flow/PointerHand.h"
#include "flow/TutorialManager.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "trade/NetFishItem.h"
#include "trade/PlayerEquipment.h"
#include "waters/RealFishery.h"

namespace rw {
namespace {

class Tutorial : public test::RealFishery {
protected:
    TutorialManager* tm = nullptr;
    int logged = 0;
    std::string counting;

    void SetUp() override { OpenTutorial(); }
    void OpenTutorial() {
        FishManager::isCatch = FishManager::isTake = false;
        Open("Tutorial", 3);
        tm = world->FindObjectOfType<TutorialManager>();
        ASSERT_NE(tm, nullptr);
        // Counts the log lines that hold `counting`.
        world->log().sink = [this](DevLog::Level, std::string_view line) {
            if (!counting.empty() && line.find(counting) != std::string_view::npos) ++logged;
        };
    }
    void TearDown() override {
        if (world) world->log().sink = nullptr;
        FishManager::isCatch = FishManager::isTake = false;
    }
    void GoTo(int chapter) {
        tm->currentChapterID = chapter - 1;
        tm->NextChapter();
        Frame();
    }
    int chapter() const { return tm->currentChapterID; }
    Button* PanelButton(int n) {
        Transform* b = tm->PanelInfoSteps[static_cast<size_t>(n)]->transform().Find("TutorialNext" + std::to_string(n));
        return b ? b->gameObject().GetComponent<Button>() : nullptr;
    }
    int Pref(const char* key) { return prefs->GetInt(key, 0); }
};

TEST_F(Tutorial, PanelButtonsActOnlyInTheirOwnChapterAndTheMenuLoadsOnce) {
    Button* start = PanelButton(0);
    Button* done = PanelButton(14);
    ASSERT_TRUE(start && done);
    // A double tap on the welcome panel moves one chapter on.
    start->onClick.Invoke();
    start->onClick.Invoke();
    EXPECT_EQ(chapter(), 1);
    // The closing panel's button in another chapter does nothing.
    done->onClick.Invoke();
    EXPECT_EQ(chapter(), 1);
    EXPECT_EQ(world->scenes().activeScene(), "Tutorial");

    GoTo(14);
    counting = "tutorial: chapter 15";
    done->onClick.Invoke();
    done->onClick.Invoke();
    start->onClick.Invoke();
    EXPECT_EQ(logged, 1);
    Frame(2);
    EXPECT_EQ(world->scenes().activeScene(), "MainScene");
}

TEST_F(Tutorial, TheRewardIsOwedFromTheLastPanelAndPaidOnceAndAReplayOwesNothing) {
    GoTo(14);
    EXPECT_TRUE(tm->PanelInfoSteps[14]->activeSelf());
    // Stored at once: a player who quits here is still owed it.
    EXPECT_EQ(Pref("TUTORIAL_REWARD_DUE"), 1);
    EXPECT_EQ(Pref("TUTORIAL"), 0);
    for (int visit = 0; visit < 2; ++visit) {
        world->scenes().LoadNow("MainScene");
        Seconds(1.5f);
        EXPECT_EQ(Pref("COINS"), 500) << "menu visit " << visit;
        EXPECT_EQ(Pref("TUTORIAL"), 1);
        EXPECT_EQ(Pref("TUTORIAL_REWARD_DUE"), 0);
    }
    world->scenes().LoadNow("Tutorial");
    Frame(2);
    tm = world->FindObjectOfType<TutorialManager>();
    GoTo(14);
    EXPECT_FALSE(tm->PanelInfoSteps[14]->activeSelf());
    EXPECT_TRUE(tm->PanelInfoSteps[15]->activeSelf());
    EXPECT_EQ(Pref("TUTORIAL_REWARD_DUE"), 0);
    world->scenes().LoadNow("MainScene");
    Seconds(1.5f);
    EXPECT_EQ(Pref("COINS"), 500);
}

TEST_F(Tutorial, FishKeptBeforeAreNotCountedAndOnlyTheTutorialsFishIsLetGo) {
    ASSERT_TRUE(gm->PlayerData_.KeepFish(0, 0.5f));
    GoTo(5);
    Seconds(0.5f);
    EXPECT_EQ(chapter(), 5) << "a keepnet with an older fish is not this chapter's catch";

    FishManager* fish = world->FindObjectOfType<FishManager>();
    fish->random_fish_id = 2;
    fish->fish_weight = 0.8f;
    tackle->KeepFishBtn();
    Frame(3);
    EXPECT_EQ(chapter(), 6);
    tackle->ShowFishNet();
    Frame(3);
    ASSERT_EQ(chapter(), 7);

    // The hand is on the release button of the tutorial's fish, the second row.
    PointerHand* hand = tm->hand();
    ASSERT_TRUE(hand && hand->shown());
    GameObject* row = nullptr;
    for (NetFishItem* r : world->FindObjectsOfType<NetFishItem>())
        if (r->fishIndex == 1) row = &r->gameObject();
    ASSERT_NE(row, nullptr);
    GameObject& release = row->transform().Find("ReleaseButton")->gameObject();
    const Vec3 tip = hand->transform().position();
    const Vec2 button = ScreenOf(release);
    EXPECT_LT(std::hypot(tip.x - button.x, tip.y - button.y), 4.0f);

    Tap({tip.x, tip.y});
    Frame(3);
    EXPECT_EQ(chapter(), 8);
    ASSERT_EQ(gm->PlayerData_.PlayerNets.Fishes.size(), 1u);
    EXPECT_EQ(gm->PlayerData_.PlayerNets.Fishes[0].ID, 0);
}

TEST_F(Tutorial, AFullKeepnetPointsAtReleaseAndTheTutorialGoesOn) {
    PlayerData& p = gm->PlayerData_;
    const GameManager::GameItemNets* net = gm->Net(p.PlayerNets.ID);
    ASSERT_NE(net, nullptr);
    ASSERT_TRUE(p.KeepFish(0, net->Volume));
    GoTo(5);
    FishManager* fish = world->FindObjectOfType<FishManager>();
    fish->random_fish_id = 2;
    fish->fish_weight = 0.8f;
    tm->fishInfoPanel->SetActive(true);
    Frame(2);
    ASSERT_TRUE(tm->hand()->shown());
    EXPECT_EQ(tm->hand()->transform().parent()->gameObject().name, "ReleaseButton");
    tackle->ReleaseFishBtn();
    Frame(3);
    EXPECT_EQ(chapter(), 6);
    tackle->ShowFishNet();
    Frame(3);
    // No fish of the tutorial's to let go: on to closing the keepnet, the old fish kept.
    EXPECT_EQ(chapter(), 8);
    EXPECT_EQ(p.PlayerNets.Fishes.size(), 1u);
}

TEST_F(Tutorial, TheDragDemonstrationStartsOncePerShowingOfTheLure) {
    GoTo(9);
    Frame(2);
    ASSERT_TRUE(gm->PlayerData_.CheckIsOwnedItem(TutorialManager::kLureId, "Bait"));
    PlayerEquipment* eq = world->FindObjectOfType<PlayerEquipment>();
    counting = "tutorial: drag demonstration";
    eq->ViewItems("Bait");
    Seconds(0.7f);
    eq->SetItemDrag("Bait", TutorialManager::kLureId);
    Seconds(0.3f);
    EXPECT_FALSE(tm->hand()->isDraging) << "not before its delay";
    Seconds(3.0f);
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(tm->hand()->gesture(), "Drag");
    EXPECT_TRUE(tm->hand()->shown());
    // Shown again after another pick: once more.
    eq->HideInfoPanel();
    Seconds(0.7f);
    eq->SetItemDrag("Bait", TutorialManager::kLureId);
    Seconds(2.0f);
    EXPECT_EQ(logged, 2);
}

TEST_F(Tutorial, ALostFishTakesTheTutorialBackToCasting) {
    struct Case {
        int chapter, castChapter;
    };
    for (const Case c : {Case{3, 2}, Case{4, 2}, Case{11, 10}, Case{12, 10}}) {
        SCOPED_TRACE(c.chapter);
        GoTo(c.chapter);
        world->events().Publish(FishLost{2, 0.5f, LossReason::LineBroke});
        Frame(4);
        EXPECT_EQ(chapter(), c.castChapter);
    }
    // A fish hooked on the float does not end the lure's chapter.
    GoTo(11);
    FishManager::isCatch = true;
    Frame(3);
    EXPECT_EQ(chapter(), 11);
}

TEST_F(Tutorial, AFishHeldUpEndsTheFightChapterEvenWhenItsInHandStateIsNeverSampled) {
    // The in-hand state can pass between two physics steps; the landed fish
    // shown to the player still ends the chapter.
    for (const int c : {4, 12}) {
        SCOPED_TRACE(c);
        GoTo(c);
        ASSERT_NE(world->FindObjectOfType<FishManager>()->fishState, FishState::OnHands);
        Frame(3);
        EXPECT_EQ(chapter(), c);
        world->events().Publish(FishShown{2, 0.5f});
        Frame(3);
        EXPECT_EQ(chapter(), c + 1);
    }
}

TEST_F(Tutorial, TheWalkEndsWithinOneMetreOnTheGroundWhateverTheHeight) {
    struct Case {
        float away, higher;
        bool ends;
    };
    for (const Case c : {Case{0.9f, 3.0f, true}, Case{1.5f, 0.0f, false}}) {
        SCOPED_TRACE(c.away);
        const Vec3 eye = Camera::main(*world)->transform().position();
        tm->walkingTarget->transform().SetPosition(eye + Vec3{c.away, c.higher, 0});
        GoTo(1);
        Frame(3);
        EXPECT_EQ(chapter(), c.ends ? 2 : 1);
    }
}

TEST_F(Tutorial, TheLureIsAGiftOnceAndLentAfterThat) {
    PlayerData& p = gm->PlayerData_;
    const int lure = TutorialManager::kLureId;
    auto owned = [&] { return p.CheckIsOwnedItem(lure, "Bait"); };
    // A new player: the gift, kept.
    TutorialManager::GiveLure(p);
    EXPECT_TRUE(owned());
    TutorialManager::GiveLure(p);
    TutorialManager::ReturnLentLures(p);
    EXPECT_TRUE(owned());
    EXPECT_EQ(Pref("TUTORIAL_LURE"), 1);
    EXPECT_EQ(Pref("TUTORIAL_LURES_LENT"), 0);
    // Sold, then the tutorial again: lent and taken back, the starter bait fitted.
    p.AddSubItem(lure, "Bait", -1);
    TutorialManager::GiveLure(p);
    EXPECT_TRUE(owned());
    EXPECT_EQ(Pref("TUTORIAL_LURES_LENT"), 1);
    p.SetCurrentItemUsePrefs("CurrentBAIT", lure);
    TutorialManager::ReturnLentLures(p);
    EXPECT_FALSE(owned());
    EXPECT_EQ(Pref("TUTORIAL_LURES_LENT"), 0);
    EXPECT_EQ(Pref("CurrentBAIT"), 0);
    // Lent and lost on the water: nothing to take back, nothing owed.
    TutorialManager::GiveLure(p);
    p.AddSubItem(lure, "Bait", -1);
    TutorialManager::ReturnLentLures(p);
    EXPECT_FALSE(owned());
    EXPECT_EQ(Pref("TUTORIAL_LURES_LENT"), 0);
}

}  // namespace
}  // namespace rw
