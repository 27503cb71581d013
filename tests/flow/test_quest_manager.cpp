// Quest runs: the target taken, the counting and progress, the timer's
// text and colour, success written together (level, reached flag, permits,
// the map reward kept until paid), a time-out changing nothing, fish after
// the end not counting except the one on the hook, and a location with
// every target reached.

#include <gtest/gtest.h>

#include "core/GameEvents.h"
#include "core/GameFixture.h"
#include "fishing/FishManager.h"
#include "flow/QuestManager.h"
#include "flow/QuestPanel.h"
#include "flow/QuestPanelDone.h"
#include "flow/QuestScene.h"
#include "flow/scenes/QuestRunPanels.h"
#include "platform/Canvas.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "platform/UIBuild.h"
#include "GameStatics.h"

using namespace rw;
using rw::test::Game;

namespace {

// A launched game ready for one quest run. Launch comes first, then the run's panel templates and
// a canvas, so that AddQuestRun has them when a test calls Start. A test that needs stored
// progress writes it and rereads the player data before Start, since the run picks its target
// there; a test that needs another target overwrites the fields of the returned manager
// afterwards.
struct QuestVisit {
    Game g;
    QuestManager* q = nullptr;
    explicit QuestVisit(PreferenceStore* store = nullptr) : g(store) {
        g.Launch();
        RegisterQuestRunTemplates(*g.world);
        CreateUIObject(*g.world, "Canvas", nullptr).AddComponent<Canvas>();
        // Statics live as long as the process, unlike the Game above, so what an earlier test left
        // in them could carry over into this one.
        rw::test::ResetGameStatics();
    }
    // A quest visit of (country, location) starting now.
    QuestManager& Start(int country = 0, int location = 0) {
        PlayerData& p = g.player();
        // The visit is described before the run is added: a run that finds another location type
        // switches itself off, as OutsideQuestVisitsTheRunIsOff shows.
        p.CurrentLocationType = LocationType::Quest;
        p.CurrentQuestID = country;
        p.CurrentQuestLocationID = location;
        q = &AddQuestRun(*g.world);
        // After this frame the target is taken and the panel exists. It also costs the quest timer
        // 0.02 s, so checks on the starting time need a tolerance.
        g.world->Frame(0.02f);
        return *q;
    }
    // Plays s seconds in frames of 0.1 s. The 0.5 rounds to the nearest count, so a product just
    // under a whole number loses no frame: 0.2 s gives 2 frames, 3 s gives 30.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 10.0f + 0.5f); ++i) g.world->Frame(0.1f);
    }
    // Null when the run has no panel, as when it is switched off, so tests assert on it before
    // reading its texts.
    QuestPanel* panel() const { return q->questPanel ? q->questPanel->GetComponent<QuestPanel>() : nullptr; }
    bool DonePanel(const char* name) const {
        GameObject* o = g.world->Find(name);
        return o != nullptr;
    }
};

}  // namespace

TEST(QuestRun, CountsTowardTheTargetAsDescribed) {
    struct Case {
        const char* name;
        int id;
        float one, total;
        int count;
        std::vector<std::pair<int, float>> fish;  // species, kg
        std::vector<float> progress;              // after each fish
    };
    // A target of -1 is not asked for. In the second case 3.5 kg is under the 4 kg asked and the 6
    // kg fish is the wrong species, so only the third fish moves progress, from 0 to 1. In the
    // third, 6 of 10 kg gives 0.6 and 13 of 10 is capped at 1. With both a count and a total
    // weight, the figures are added: one fish of 2 kg makes 1 + 2 = 3 of 5 + 10 = 15, the second 6
    // of 15.
    const Case cases[] = {
        {"any three fish", -1, -1, -1, 3, {{4, 1}, {7, 2}, {1, 1}, {2, 1}}, {1 / 3.f, 2 / 3.f, 1, 1}},
        {"one heavy fish of species 3", 3, 4, -1, -1, {{3, 3.5f}, {2, 6}, {3, 5}}, {0, 0, 1}},
        {"10 kg together, capped", -1, -1, 10, -1, {{1, 6}, {2, 7}}, {0.6f, 1}},
        {"5 fish and 10 kg summed as numbers", -1, -1, 10, 5, {{1, 2}, {1, 2}}, {3 / 15.f, 6 / 15.f}},
        {"nothing asked stays at 0", -1, -1, -1, -1, {{1, 9}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuestVisit r;
        QuestManager& q = r.Start();
        // Replaces the target Start took from the location, so each case depends only on its own
        // row.
        q.FishIdTarget = c.id;
        q.FishWeightTarget = c.one;
        q.FishTotalWeightTarget = c.total;
        q.FishTotalTarget = c.count;
        q.questTimerSec = 600;
        for (size_t i = 0; i < c.fish.size(); ++i) {
            q.CheckQuestFishTarget(c.fish[i].first, c.fish[i].second);
            EXPECT_NEAR(q.questprogress, c.progress[i], 1e-4f) << "fish " << i;
        }
        // No frame runs between the last fish and these checks: CheckQuestFishTarget itself
        // settles the success and raises the level.
        EXPECT_EQ(q.isSuccess, c.progress.back() >= 1.0f);
        EXPECT_EQ(r.g.player().Level, c.progress.back() >= 1.0f ? 2 : 1);
    }
}

TEST(QuestRun, SuccessWritesLevelTargetAndPermitsTogether) {
    QuestVisit r;
    PlayerData& p = r.g.player();
    // Five of six targets of Poland's first location reached already.
    r.g.prefs->SetString("COUNTRY_0", "1*1*1*1*1*0;0*0*0*0*0*0");
    // The string went straight into the store, so the player data must be read again before the
    // run looks for an open target.
    p.GetDataFromPrefs();
    ASSERT_FALSE(p.HasLicence(1));
    QuestManager& q = r.Start(0, 0);
    // Targets are numbered from 0, so the single 0 at the end of the first group is target 5.
    EXPECT_EQ(q.QuestCountryLocationTargetId, 5);
    EXPECT_NEAR(q.questTimerSec, 30 * 60.0f, 0.1f);
    ASSERT_NE(r.panel(), nullptr);
    EXPECT_EQ(r.panel()->ProgressText->text, "0 %");
    q.CheckQuestFishTarget(7, 6.0f);  // the 5 kg fish of species 7
    EXPECT_TRUE(q.isDone);
    EXPECT_TRUE(q.isSuccess);
    EXPECT_EQ(r.g.prefs->GetInt("LEVEL", 0), 2);
    EXPECT_EQ(r.g.prefs->GetString("COUNTRY_0", ""), "1*1*1*1*1*1;0*0*0*0*0*0");
    // The location is complete: its second fishery's permit and the map reward.
    EXPECT_TRUE(p.HasLicence(1));
    EXPECT_EQ(r.g.prefs->GetInt(PlayerData::kLocationRewardKey, 0), 1);
    // The stored results are checked before this frame and the end panel only after it, so the
    // writes are shown not to wait for the panel.
    r.g.world->Frame(0.02f);
    GameObject* done = r.g.world->Find("QuestPanelDone");
    ASSERT_NE(done, nullptr);
    // All six targets are now reached, so there is no next one to offer.
    EXPECT_FALSE(done->GetComponent<QuestPanelDone>()->NextTargetButton->activeSelf());
    // The panel says where the run has brought the player and which water it has opened.
    GameObject* level = r.g.world->Find("LevelText");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->activeInHierarchy());
    EXPECT_EQ(level->GetComponent<Text>()->text, "Level <b>2</b>");
    GameObject* permit = r.g.world->Find("PermitText");
    ASSERT_NE(permit, nullptr);
    EXPECT_TRUE(permit->activeInHierarchy());
    EXPECT_EQ(permit->GetComponent<Text>()->text, "Permit granted: Vistula Backwater");
    // rfind with position 0 can match only at the start of the text, so 0 means that it begins
    // with the colour tag.
    EXPECT_EQ(r.panel()->TargetsText->text.rfind("<color=orange>", 0), 0u);
    // A further fish changes nothing.
    q.CheckQuestFishTarget(7, 8.0f);
    EXPECT_EQ(r.g.prefs->GetInt("LEVEL", 0), 2);
}

TEST(QuestRun, CompletingACountryGrantsTheNextCountrysFirstFishery) {
    QuestVisit r;
    PlayerData& p = r.g.player();
    // The group after the semicolon is the country's second location, here with only its last
    // target open. Reaching it completes both locations and with them the country.
    r.g.prefs->SetString("COUNTRY_0", "1*1*1*1*1*1;1*1*1*1*1*0");
    p.GetDataFromPrefs();
    ASSERT_FALSE(p.HasLicence(2));
    QuestManager& q = r.Start(0, 1);
    q.CheckQuestFishTarget(10, 7.0f);  // the 6 kg fish of species 10
    ASSERT_TRUE(q.isSuccess);
    EXPECT_TRUE(p.HasLicence(2));
}

TEST(QuestRun, TimeOutChangesNothingAndLaterFishDoNotCount) {
    QuestVisit r;
    const std::string before = r.g.prefs->GetString("COUNTRY_0", "");
    QuestManager& q = r.Start(0, 0);
    // Two seconds on the timer and three played: the run passes zero with no fish on the hook and
    // ends at once, without overtime.
    q.questTimerSec = 2.0f;
    r.Seconds(3.0f);
    EXPECT_TRUE(q.isDone);
    EXPECT_FALSE(q.isSuccess);
    GameObject* timeOut = r.g.world->Find("QuestPanelDoneTimeOut");
    ASSERT_NE(timeOut, nullptr);
    EXPECT_FALSE(timeOut->GetComponent<QuestPanelDone>()->levelText->gameObject().activeSelf()) << "a time-out brings no level";
    // Five fish of any kind would meet this location's first target, so six would surely finish it
    // if they still counted.
    for (int i = 0; i < 6; ++i) q.CheckQuestFishTarget(1, 1.0f);
    EXPECT_EQ(q.currentFishTotalTarget, 0);
    EXPECT_EQ(r.g.world->Find("QuestPanelDone"), nullptr);
    EXPECT_EQ(r.g.player().Level, 1);
    EXPECT_EQ(r.g.prefs->GetInt("LEVEL", 1), 1);
    EXPECT_EQ(r.g.prefs->GetString("COUNTRY_0", ""), before);
}

TEST(QuestRun, AFishOnTheHookAtTimeOutCountsWhenLanded) {
    for (bool landed : {true, false}) {
        SCOPED_TRACE(landed ? "landed" : "got away");
        QuestVisit r;
        QuestManager& q = r.Start(0, 0);  // five fish of any kind
        // Four of the five fish asked, so the one on the hook at time-out decides the run.
        for (int i = 0; i < 4; ++i) q.CheckQuestFishTarget(1, 1.0f);
        q.questTimerSec = 0.5f;
        // Set before the timer reaches zero: with a fish on the hook the run goes into overtime
        // instead of ending.
        FishManager::isCatch = true;
        r.Seconds(1.0f);
        EXPECT_FALSE(q.isDone);
        EXPECT_TRUE(q.overtime);
        if (landed) {
            q.CheckQuestFishTarget(2, 1.0f);
            FishManager::isCatch = false;
            EXPECT_TRUE(q.isSuccess);
            EXPECT_EQ(r.g.player().Level, 2);
        } else {
            FishManager::isCatch = false;
            // Once the hook is empty, the next frames end the overtime as a plain time-out.
            r.Seconds(0.2f);
            EXPECT_TRUE(q.isDone);
            EXPECT_FALSE(q.isSuccess);
            EXPECT_EQ(r.g.player().Level, 1);
        }
    }
}

TEST(QuestRun, TimerKeepsHoursAndTurnsRedInTheLastMinute) {
    // 5399.5 s loses its fraction and becomes 1 h 29 min 59 s. Below an hour the hours are left
    // out, and a negative time shows as zero.
    EXPECT_EQ(QuestManager::TimerText(90 * 60 - 0.5f), "1:29:59");
    EXPECT_EQ(QuestManager::TimerText(59.5f), "00:59");
    EXPECT_EQ(QuestManager::TimerText(-3), "00:00");
    QuestVisit r;
    QuestManager& q = r.Start();
    // After 0.5 s the timer stands at 60.5, still above a minute; one more second brings it to
    // 59.5 and changes the colour.
    q.questTimerSec = 61.0f;
    r.Seconds(0.5f);
    const Color white = r.panel()->TimeText->color;
    r.Seconds(1.0f);
    EXPECT_NE(r.panel()->TimeText->color, white);
    const Color red = r.panel()->TimeText->color;
    q.questTimerSec = 200;  // stays red
    r.Seconds(0.2f);
    EXPECT_EQ(r.panel()->TimeText->color, red);
}

TEST(QuestRun, ALocationWithEveryTargetReachedIsReportedDone) {
    QuestVisit r;
    r.g.prefs->SetString("COUNTRY_0", "1*1*1*1*1*1;0*0*0*0*0*0");
    r.g.player().GetDataFromPrefs();
    QuestManager& q = r.Start(0, 0);
    EXPECT_TRUE(q.locationDone);
    EXPECT_TRUE(q.isDone);
    // With no open target left there is no index to give, and the run is done from its first
    // frame, so the fish below earns no level.
    EXPECT_EQ(q.QuestCountryLocationTargetId, -1);
    EXPECT_NE(r.panel()->TargetsText->text.find("Every target"), std::string::npos);
    q.CheckQuestFishTarget(1, 1);
    EXPECT_EQ(r.g.player().Level, 1);
}

TEST(QuestRun, OutsideQuestVisitsTheRunIsOff) {
    QuestVisit r;
    r.g.player().CurrentLocationType = LocationType::FreeFishing;
    // Added directly, since Start would set the location type back to Quest.
    QuestManager& q = AddQuestRun(*r.g.world);
    r.g.world->Frame(0.02f);
    EXPECT_FALSE(q.enabled());
    EXPECT_EQ(q.questPanel, nullptr);
}

TEST(QuestMap, LocationRewardIsPaidOnceAndSurvivesAQuit) {
    // For a first argument of 7, a second argument of 2 gives three quarters of the 420 and 5
    // gives a quarter. The amount does not keep growing in proportion to the first: 40 at the same
    // 60 apiece would be 2400, but gives 2000.
    EXPECT_EQ(QuestScene::LocationReward(7, 1), 420);
    EXPECT_EQ(QuestScene::LocationReward(40, 1), 2000);
    EXPECT_EQ(QuestScene::LocationReward(7, 5), 105);
    EXPECT_EQ(QuestScene::LocationReward(7, 2), 315);
    // Earned, then the game quits before the map: the next start still owes it.
    auto store = MakeMemoryPreferenceStore();
    {
        // This game ends with its scope while the store lives on, so the second game can know of
        // the reward only from what was stored.
        Game g(store.get());
        g.Launch();
        g.player().MarkTargetLocationQuestReached();
    }
    Game g(store.get());
    g.Launch();
    EXPECT_TRUE(g.player().isTargetLocationQuestReached);
}

TEST(QuestRun, HearsKeptAndReleasedFishFromTheGameEvents) {
    QuestVisit r;
    QuestManager& q = r.Start();
    q.FishIdTarget = -1;
    q.FishWeightTarget = -1;
    q.FishTotalWeightTarget = -1;
    // Five are asked and two published, so the run stays open and the count shows that a released
    // fish counts as much as a kept one.
    q.FishTotalTarget = 5;
    q.questTimerSec = 600;
    r.g.world->events().Publish(FishKept{1, 1.0f});
    r.g.world->events().Publish(FishReleased{2, 0.5f});
    r.g.world->Frame(0.02f);
    EXPECT_EQ(q.currentFishTotalTarget, 2);
}
