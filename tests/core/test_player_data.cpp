// The player profile: defaults of a fresh install, the play-day counter,
// one-time rewards, and the text forms the store holds.

#include <gtest/gtest.h>

#include "core/CoinsPurchaseOffer.h"

#include "core/GameFixture.h"
#include "core/PlayerPanelView.h"
#include "platform/AudioSystem.h"
#include "platform/RenderSettings.h"

using namespace rw;
using rw::test::Day;
using rw::test::Game;

namespace {

// The one starter entry, id 0 with count -1. The lists are compared whole, so an extra default
// item fails as surely as a missing one.
std::vector<CountedItem> Starter() { return {{0, -1}}; }

// Being a Component lets it sit on an object in the world, and being a PlayerPanelView lets
// profile code reach it. It draws nothing and only counts the refreshes.
struct PlayerPanelStub : Component, PlayerPanelView {
    int refreshed = 0;
    void RefreshPlayer() override { ++refreshed; }
};

}  // namespace

TEST(Profile, FreshInstallLoadsTheDefaults) {
    Game g;
    g.Launch();
    PlayerData& p = g.player();
    EXPECT_EQ(p.PlayerID, -1);
    EXPECT_EQ(p.Coins, 0);
    EXPECT_EQ(p.Level, 1);
    EXPECT_EQ(p.Name, "Angler");
    for (auto* list : {&p.PlayerRods, &p.PlayerReels, &p.PlayerLines, &p.PlayerFloats, &p.PlayerHooks, &p.PlayerBaits})
        EXPECT_EQ(*list, Starter());
    EXPECT_TRUE(p.PlayerBoats.empty());
    EXPECT_TRUE(p.PlayerSonars.empty());
    EXPECT_TRUE(p.PlayerGroundbaits.empty());
    // The net's id starts at 0 but the catapult's at -1, so the two defaults are not
    // interchangeable.
    EXPECT_EQ(p.PlayerNets.ID, 0);
    EXPECT_TRUE(p.PlayerNets.Fishes.empty());
    EXPECT_EQ(p.PlayerCatapult.ID, -1);
    // ASSERT, not EXPECT: the lines below index up to entry 11, and a shorter list would be read
    // past its end.
    ASSERT_EQ(p.PlayerLicence.size(), 12u);
    EXPECT_TRUE(p.PlayerLicence[0].isLicence);
    for (size_t i = 1; i < 12; ++i) EXPECT_FALSE(p.PlayerLicence[i].isLicence) << i;
    EXPECT_EQ(p.graphic_level, 2);
    EXPECT_EQ(p.sound_switch, 1);
    EXPECT_EQ(p.weight_unit, 0);
    EXPECT_EQ(p.vibration_swith, 1);
    EXPECT_EQ(p.joystick_side, 1);
    // Visit fields start empty.
    EXPECT_EQ(p.CurrentSceneId, -1);
    EXPECT_EQ(p.CurrentQuestID, -1);
    EXPECT_EQ(p.CurrentLocationType, LocationType::FreeFishing);
    // Loading writes nothing but the day counter.
    for (auto& e : g.prefs->List())
        EXPECT_TRUE(e.key == "LAST_DAY_GAME" || e.key == "LAST_DATE_GAME" || e.key == "GAME_OLD" ||
                    e.key == "GIFT_PENDING")
            << e.key;
    EXPECT_TRUE(g.device.neverSleep());
}

// No Game and no store here, so these values come from constructing PlayerData alone. Level 1,
// graphic_level 2 and Coins 0 are also what a fresh launch must load, so change both tests
// together.
TEST(Profile, InitialValuesBeforeTheProfileLoads) {
    PlayerData p;
    EXPECT_EQ(p.GameOld, 1);
    EXPECT_EQ(p.LastDayGame, 1);
    EXPECT_EQ(p.Level, 1);
    EXPECT_EQ(p.graphic_level, 2);
    EXPECT_EQ(p.idcurrentCatapult, -1);
    EXPECT_EQ(p.CurrentTournamentId, -1);
    EXPECT_EQ(p.CurrentQuestLocationID, -1);
    EXPECT_EQ(p.Coins, 0);
}

// Two launches over one store: the day of each, and the day count and wheel expected after each.
struct DayCase {
    int firstDay;
    int secondDay;
    int gameOldAfterFirst;
    bool wheelFirst;
    int gameOldAfterSecond;
    bool wheelSecond;
};

// Carries no state of its own; it exists to hand each DayCase to the test body.
class DayCounter : public ::testing::TestWithParam<DayCase> {};

// The wheel opens where the balance shows.
struct CoinCounterStub : Component, CoinsPurchaseOffer {
    void PurchaseCoins() override {}
};

// Each launch is its own world over the same store, as two starts of the game are.
TEST_P(DayCounter, CountsEachNewDateOnce) {
    const DayCase c = GetParam();
    auto store = MakeMemoryPreferenceStore();
    // The Game dies when the lambda returns, so the store alone carries state from one launch to
    // the next. That is why the results leave through references and not as pointers into the
    // world.
    auto launch = [&](int day, int& gameOld, bool& wheel) {
        Game g(store.get());
        // The clock has to be set before Launch, because the day is counted while the profile
        // loads.
        g.now = Day(day);
        g.Create();
        // Canvas and template go in between Create and Launch: the wheel is looked for straight
        // after Launch, with no frame run in between.
        g.world->CreateObject("Canvas").AddComponent<CoinCounterStub>();
        g.world->RegisterTemplate("WheelFortune", [](World& w) -> GameObject& { return w.CreateObject("WheelFortune"); });
        g.Launch();
        gameOld = g.player().GameOld;
        wheel = g.world->Find("WheelFortune") != nullptr;
        if (wheel) {
            EXPECT_EQ(g.world->Find("WheelFortune")->transform().parent(), &g.world->Find("Canvas")->transform());
        }
    };
    int gameOld = 0;
    bool wheel = false;
    launch(c.firstDay, gameOld, wheel);
    EXPECT_EQ(gameOld, c.gameOldAfterFirst);
    EXPECT_EQ(wheel, c.wheelFirst);
    EXPECT_EQ(store->GetInt("LAST_DAY_GAME", 1), c.firstDay);
    launch(c.secondDay, gameOld, wheel);
    EXPECT_EQ(gameOld, c.gameOldAfterSecond);
    EXPECT_EQ(wheel, c.wheelSecond);
    // The fallback 0 matches no expected count, so a key that was never written fails here.
    EXPECT_EQ(store->GetInt("GAME_OLD", 0), c.gameOldAfterSecond);
    EXPECT_EQ(store->GetInt("LAST_DAY_GAME", 1), c.secondDay);
}

// Traced for {15, 16}: the first launch counts day 1, opens the wheel and stores 15; the second
// finds 16, raises the count to 2, opens the wheel again and stores 16.
INSTANTIATE_TEST_SUITE_P(Profile, DayCounter,
                         ::testing::Values(
                             // first start on the 15th counts; the same day again does not
                             DayCase{15, 15, 1, true, 1, false},
                             // a first start on the 1st counts too (the stored default day is 1)
                             DayCase{1, 1, 1, true, 1, false},
                             // the next day counts again
                             DayCase{15, 16, 1, true, 2, true}));

// The day of the month alone would see nothing new here.
TEST(Profile, AStartAMonthLaterIsANewDayAndAnOldProfileKeepsItsDay) {
    auto store = MakeMemoryPreferenceStore();
    auto launch = [&](std::chrono::system_clock::time_point when) {
        Game g(store.get());
        g.now = when;
        g.Launch();
        return g.player().GameOld;
    };
    EXPECT_EQ(launch(Day(15)), 1);
    EXPECT_EQ(launch(Day(15 + 31)), 2);  // the 15th of February
    // The date is packed as year * 10000 + month * 100 + day: 20250000 + 200 + 15 = 20250215.
    EXPECT_EQ(store->GetInt("LAST_DATE_GAME", 0), 20250215);
    // The same 15 that the first launch stored, so only the full date could tell the two starts
    // apart.
    EXPECT_EQ(store->GetInt("LAST_DAY_GAME", 0), 15);

    // A profile kept before the date was stored: its day of the month still
    // says today was counted, and from then on it carries the date.
    auto old = MakeMemoryPreferenceStore();
    // LAST_DATE_GAME is left out on purpose: its absence is what marks the older profile. With the
    // clock on the 15th too, the count must stay 4 and not become 5.
    old->SetInt("LAST_DAY_GAME", 15);
    old->SetInt("GAME_OLD", 4);
    Game g(old.get());
    g.now = Day(15);
    g.Launch();
    EXPECT_EQ(g.player().GameOld, 4);
    EXPECT_EQ(old->GetInt("LAST_DATE_GAME", 0), 20250115);
}

TEST(Profile, TutorialAndSharePayOnce) {
    Game g;
    g.Launch();
    PlayerData& p = g.player();
    p.SetTutorialDone();
    p.SetTutorialDone();
    // Paid once: a second payment would make it 1000. The share then adds 1000 to these 500,
    // giving the 1500 below.
    EXPECT_EQ(p.Coins, 500);
    EXPECT_EQ(g.prefs->GetInt("TUTORIAL", 0), 1);
    p.SetShare(1);
    p.SetShare(1);
    EXPECT_EQ(p.Coins, 1500);
    // Read from the store and not from p, to show the reward was saved as well as held in memory.
    EXPECT_EQ(g.prefs->GetInt("COINS", 0), 1500);
    EXPECT_EQ(g.prefs->GetInt("SHARE", 0), 1);
}

TEST(Profile, SettingsAndRegistrationAreWrittenThrough) {
    auto store = MakeMemoryPreferenceStore();
    // Held by pointer so that the first game can be destroyed while the store lives on for the
    // second.
    auto g = std::make_unique<Game>(store.get());
    g->Launch();
    PlayerData& p = g->player();
    p.RegisterToServer(42, "Marta", "PL");
    p.IncLevel();
    p.SetNoAds();
    p.SetRate(2);
    p.SetCurrentItemUsePrefs("CurrentROD", 3);
    // Added only now, so the count of 1 belongs to RegisterFromFB alone and not to the calls
    // above.
    auto& panel = g->world->CreateObject("PlayerPanel").AddComponent<PlayerPanelStub>();
    p.RegisterFromFB("fb-1", "m@example.org", "Marta K.", "https://example.org/a.png");
    EXPECT_EQ(panel.refreshed, 1);
    EXPECT_EQ(store->GetInt("PLAYER_ID", -1), 42);
    // The second registration replaces the name, while the id and country given by the first one
    // stay.
    EXPECT_EQ(store->GetString("NAME"), "Marta K.");
    EXPECT_EQ(store->GetString("COUNTRY"), "PL");
    EXPECT_EQ(store->GetString("AVATAR_URL"), "https://example.org/a.png");
    EXPECT_EQ(store->GetInt("LEVEL", 1), 2);
    EXPECT_EQ(store->GetInt("NO_ADS", 0), 1);
    EXPECT_EQ(store->GetInt("RATE", 0), 2);
    EXPECT_EQ(store->GetInt("CurrentROD", 0), 3);
    EXPECT_FALSE(store->HasKey("fb-1"));
    // The stored values come back on the next launch.
    g.reset();
    Game again(store.get());
    again.Launch();
    EXPECT_EQ(again.player().PlayerID, 42);
    EXPECT_EQ(again.player().Level, 2);
    // Written under the key "CurrentROD", it comes back in the field idCurrentRod; this line ties
    // the two names together.
    EXPECT_EQ(again.player().idCurrentRod, 3);
}

TEST(Profile, GraphicsQualityReachesRenderSettings) {
    Game g;
    g.Launch();
    RenderSettings render;
    g.world->services().render = &render;
    g.player().graphic_level = 3;
    g.player().SetGraphicsQuality();
    EXPECT_EQ(render.qualityLevel, 3);
    EXPECT_TRUE(render.fog);
    g.player().graphic_level = 0;
    g.player().SetGraphicsQuality();
    EXPECT_EQ(render.qualityLevel, 0);
    EXPECT_FALSE(render.fog);
    // Locals die in reverse order, so render goes before g. Without this line the world would hold
    // a dangling pointer while it is torn down.
    g.world->services().render = nullptr;
}

TEST(GameManagerTest, ConvertWeightInBothUnits) {
    Game g;
    g.Launch();
    EXPECT_EQ(g.gm->ConvertWeight(1.0f), "1.00 <i>kg</i>");
    EXPECT_EQ(g.gm->ConvertWeight(12.5f), "12.50 <i>kg</i>");
    g.player().weight_unit = 1;
    EXPECT_EQ(g.gm->ConvertWeight(1.0f), "2.20 <i>lb</i>");
    // Pins the factor more tightly than the line above: 12.5 * 2.2 would give 27.50, while 12.5 *
    // 2.2046 gives 27.56.
    EXPECT_EQ(g.gm->ConvertWeight(12.5f), "27.56 <i>lb</i>");
}

TEST(GameManagerTest, TournamentRuleNames) {
    Game g;
    g.Launch();
    EXPECT_EQ(g.gm->GetTournamentTargetTextByID(0), "Most fish caught");
    EXPECT_EQ(g.gm->GetTournamentTargetTextByID(1), "Heaviest total catch");
    EXPECT_EQ(g.gm->GetTournamentTargetTextByID(2), "Biggest single fish");
    // Ids just past either end give an empty text, not a neighbouring rule's name.
    EXPECT_EQ(g.gm->GetTournamentTargetTextByID(3), "");
    EXPECT_EQ(g.gm->GetTournamentTargetTextByID(-1), "");
}

TEST(GameManagerTest, VibratesOnlyWhenSwitchedOn) {
    Game g;
    g.Launch();
    g.gm->Vibrate();
    g.player().vibration_swith = 0;
    g.gm->Vibrate();
    EXPECT_EQ(g.device.vibrateCount(), 1);
}

TEST(GameManagerTest, VibrationAskedEveryFrameComesAsPulses) {
    Game g;
    g.Launch();
    // 50 frames of 0.02 s make 50 requests but only 3 pulses. World time has to advance between
    // requests, hence the Frame call inside the loop.
    for (int i = 0; i < 50; ++i) {  // 1 s at full tension
        g.gm->Vibrate();
        g.world->Frame(0.02f);
    }
    EXPECT_EQ(g.device.vibrateCount(), 3);
}

TEST(GameManagerTest, ASecondManagerDoesNotReplaceTheFirst) {
    Game g;
    g.Launch();
    g.player().Coins = 77;  // in memory only: must survive
    GameObject& dupObj = g.world->CreateObject("GameManager2");
    dupObj.AddComponent<GameManager>();
    // The duplicate is given one frame to be removed before the checks.
    g.world->Frame(0.02f);
    EXPECT_EQ(GameManager::Instance(), g.gm);
    // The store still has no such balance, so a profile loaded afresh would show 0 here.
    EXPECT_EQ(GameManager::Instance()->PlayerData_.Coins, 77);
    // Only the address is passed on; dupObj itself must not be used once the frame has run.
    EXPECT_FALSE(g.world->IsAlive(&dupObj));
}

TEST(GameManagerTest, SoundSwitchPausesAndResumesAudio) {
    Game g;
    // Stored before Launch so that the profile loads with the sound already off.
    g.prefs->SetInt("SOUND", 0);
    g.Launch();
    AudioSystem& audio = AudioSystem::For(*g.world);
    g.world->Frame(0.02f);
    EXPECT_TRUE(audio.paused());
    // A second frame with the switch unchanged: the pause must hold, not toggle.
    g.world->Frame(0.02f);
    EXPECT_TRUE(audio.paused());
    g.player().sound_switch = 1;
    g.world->Frame(0.02f);
    EXPECT_FALSE(audio.paused());
    g.player().sound_switch = 7;  // neither on nor off: left alone
    // Paused by hand while the switch reads 7. Code that took every value but 0 as "on" would
    // resume the audio in the next frame.
    audio.SetPaused(true);
    g.world->Frame(0.02f);
    EXPECT_TRUE(audio.paused());
}
