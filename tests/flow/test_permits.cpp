// Fishing permits guard every way into a fishery: the menu's free-fishing
// tile, a quest location's start and the tournament window's enter. Without
// the permit each shows the request with its price and no way in; after
// buying it the way in appears and opens the fishery.

#include <gtest/gtest.h>

#include "core/GameFixture.h"
#include "flow/LocationHandle.h"
#include "flow/QuestLocationPanel.h"
#include "online/TournamentPanel.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"

using namespace rw;
using rw::test::Game;

namespace {

struct Permits {
    Game g;
    int loads = 0;
    Permits() {
        g.Launch();
        g.world->scenes().Register("Fishery_Lake_2", [this](World&) { ++loads; });
        g.player().AddSubCoins(5000);
    }
    GameObject& Obj(const char* name) { return g.world->CreateObject(name); }
    Text& Label(const char* name) { return ui::Label(*g.world, name, nullptr, {0.5f, 0.5f}, {0, 0}, {100, 30}, 16); }
    void Frame() { g.world->Frame(0.02f); }
};

}  // namespace

TEST(Permits, MenuTileShowsTheRequestUntilBoughtThenStarts) {
    Permits t;
    LocationHandle& h = t.Obj("Tile").AddComponent<LocationHandle>();
    h.ID = 2;
    h.startBtn = &t.Obj("Start");
    h.requestLicencePanel = &t.Obj("Request");
    h.requestLicenceText = &t.Label("RequestText");
    h.prizeLicenceButtonText = &t.Label("Price");
    // The tile sets its widgets during this frame; they are read only afterwards.
    t.Frame();
    EXPECT_FALSE(h.startBtn->activeSelf());
    EXPECT_TRUE(h.requestLicencePanel->activeSelf());
    EXPECT_NE(h.requestLicenceText->text.find(">12</color>"), std::string::npos);  // 2 x 6
    EXPECT_EQ(h.prizeLicenceButtonText->text, std::to_string(t.g.player().GetLicencePrize(2)));
    // Pressed anyway (a stale button, a script): no fishery.
    h.FreeFishingButton("Fishery_Lake_2");
    // Loads are counted after a frame, so a scene change that was merely requested would show up
    // here too.
    t.Frame();
    EXPECT_EQ(t.loads, 0);
    // Taken just before buying, so the check below proves the price is charged exactly once.
    const int coins = t.g.player().Coins;
    h.BuyLicence();
    EXPECT_EQ(t.g.player().Coins, coins - t.g.player().GetLicencePrize(2));
    // No frame has run since the purchase: BuyLicence itself must swap the request for the start
    // button.
    EXPECT_TRUE(h.startBtn->activeSelf());
    EXPECT_FALSE(h.requestLicencePanel->activeSelf());
    h.FreeFishingButton("Fishery_Lake_2");
    t.Frame();
    EXPECT_EQ(t.loads, 1);
    EXPECT_EQ(t.g.player().CurrentSceneId, 2);
    EXPECT_EQ(t.g.player().CurrentLocationType, LocationType::FreeFishing);
}

TEST(Permits, QuestLocationStartsOnlyWithThePermit) {
    Permits t;
    QuestLocationPanel& p = t.Obj("Panel").AddComponent<QuestLocationPanel>();
    p.targetsContainer = &t.Obj("Targets");
    p.lockedContainer = &t.Obj("Locked");
    p.startButton = &t.Obj("Start");
    p.LicencePriceButtonText = &t.Label("Price");
    p.LockedInfotext = &t.Label("LockedText");
    p.scene_name = "Fishery_Lake_2";
    p.quest_country_id = 1;
    p.quest_country_location_id = 0;
    // The permit price expected below is the one for fishery 2, the location id, not for the
    // country or the place within it.
    p.location_id = 2;
    p.TargetItemPrefab = "";  // no rows needed here
    p.RefreshLocation();
    EXPECT_FALSE(p.startButton->activeSelf());
    EXPECT_TRUE(p.lockedContainer->activeSelf());
    EXPECT_EQ(p.LicencePriceButtonText->text, std::to_string(t.g.player().GetLicencePrize(2)));
    // The first location of a country points at the previous country, never at itself.
    EXPECT_EQ(p.LockedInfotext->text.find("Lake M"), std::string::npos);
    EXPECT_NE(p.LockedInfotext->text.find("Vistula Backwater"), std::string::npos);
    // Called directly although the button is hidden, so the refusal has to come from the method
    // and not from the widget.
    p.StartQuest();
    t.Frame();
    EXPECT_EQ(t.loads, 0);
    p.BuyLicence();
    EXPECT_TRUE(p.startButton->activeSelf());
    EXPECT_FALSE(p.lockedContainer->activeSelf());
    p.StartQuest();
    t.Frame();
    EXPECT_EQ(t.loads, 1);
    EXPECT_EQ(t.g.player().CurrentLocationType, LocationType::Quest);
    EXPECT_EQ(t.g.player().CurrentQuestID, 1);
}

TEST(Permits, TournamentEntersOnlyWithThePermit) {
    Permits t;
    TournamentPanel& p = t.Obj("Tournament").AddComponent<TournamentPanel>();
    // The tournament's scene id is an index into this list: 2 picks Fishery_Lake_2, the one scene
    // whose loads the fixture counts.
    p.LocationsSceneName = {"Fishery_Lake_0", "Fishery_River_1", "Fishery_Lake_2"};
    p.scene_tournament_id = 2;
    p.currentTournamentId = 7;
    p.permitText = &t.Label("Permit");
    p.EnterToTournament();
    t.Frame();
    EXPECT_EQ(t.loads, 0);
    // A refused entry must also tell the player why, with the permit's price in the text.
    EXPECT_TRUE(p.permitText->gameObject().activeSelf());
    EXPECT_NE(p.permitText->text.find(std::to_string(t.g.player().GetLicencePrize(2))), std::string::npos);
    // The permit is bought through the player, not the panel, so the second attempt succeeds only
    // if the panel checks ownership afresh.
    ASSERT_TRUE(t.g.player().BuyLicence(2));
    p.EnterToTournament();
    t.Frame();
    EXPECT_EQ(t.loads, 1);
    EXPECT_EQ(t.g.player().CurrentLocationType, LocationType::Tournament);
}
