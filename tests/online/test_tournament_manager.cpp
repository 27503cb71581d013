// The tournament run of a fishery and the tournament window of the menu,
// against a scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include "online/OnlineFixture.h"
#include "online/OnlineScenes.h"
#include "online/TournamentCanvasPanel.h"
#include "online/TournamentDonePanel.h"
#include "online/TournamentDoneResultItemHandle.h"
#include "online/TournamentManager.h"
#include "online/TournamentPanel.h"
#include "online/TournamentTopItem.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"

namespace rw::test {
namespace {

// A default Place is an empty one as the server writes it, with the name "-1" and the value "0".
struct Place {
    std::string name = "-1", value = "0";
    int fish = 0;
    std::string avatar;
};

// Builds the reply body for GET_TOURNAMENT_STARTED. The own entry goes out under the 4_PLAYER_
// keys, apart from the top three, and PARTICIPANTS_COUNT is sent as quoted text among plain
// numbers.
std::string Standings(float timeLeft, int pool, int rule, std::vector<Place> top, std::string playerValue, int position,
                      Place own = {}, int joined = 1) {
    Json j = {{"NOT_AVAILABLE", 0}, {"TIME_STARTED", timeLeft}, {"PRIZEPOOL", pool}, {"TARGET_ID", rule},
              {"PLAYER_TARGET_VALUE", playerValue}, {"PLAYER_POSITION_COUNT", position},
              {"PARTICIPANTS_COUNT", "14"}, {"IS_JOINED", joined}};
    // The resize must come before the push. It pads or cuts the list to three, so the own entry
    // lands at index 3 whatever the caller passed; with two places given, the third goes out as
    // "-1".
    top.resize(3);
    top.push_back(own);
    for (size_t i = 0; i < 4; ++i) {
        const std::string p = std::to_string(i + 1) + "_PLAYER_";
        j[p + "NAME"] = top[i].name;
        j[p + "VALUE"] = top[i].value;
        j[p + "AVATAR"] = top[i].avatar;
        j[p + "FISH_ID"] = top[i].fish;
    }
    return j.dump();
}

// Each test starts as player "Me" with 50 coins, inside tournament 5. A test scripts its replies
// first, calls StartRun, and then waits with Until, because replies arrive some frames after the
// request.
class Run : public ::testing::Test {
protected:
    void SetUp() override {
        game.Client(server.Address());
        RegisterOnlineScenes(*game.world);
        game.world->CreateObject("Canvas").AddComponent<Canvas>();
        game.Frames(2);
        game.player().Name = "Me";
        game.player().Coins = 50;
        // The balance is set in the player and in the prefs, so both start from the same 50 coins.
        game.prefs->SetInt("COINS", 50);
        game.player().CurrentTournamentId = 5;
        game.player().CurrentLocationType = LocationType::Tournament;
        // The menu scene has an empty builder. It only has to exist by name, so that a run which
        // leaves the fishery has somewhere to go.
        game.world->scenes().Register("MainScene", [](World&) {});
    }
    // Reads its setup from the player when the run starts, so changes to the location type or the
    // tournament id belong before this call. Rows() and Done() follow the run pointer and may be
    // used only after it.
    TournamentManager& StartRun() {
        run = &AddTournamentRun(*game.world);
        game.Frame();
        return *run;
    }
    std::vector<TournamentTopItem*> Rows() {
        std::vector<TournamentTopItem*> out;
        if (!run->canvasPanel) return out;
        for (Transform* t : run->canvasPanel->TopListContainer->transform().children())
            if (!t->gameObject().destroyed()) out.push_back(t->gameObject().GetComponent<TournamentTopItem>());
        return out;
    }
    // Null until the result panel has been built.
    TournamentDonePanel* Done() {
        return run->canvasTournamentDonePanel ? run->canvasTournamentDonePanel->GetComponent<TournamentDonePanel>() : nullptr;
    }

    // Declared before the game, so it is destroyed after it: members go in reverse order, and the
    // client is gone before the server it talks to.
    ScriptedServer server;
    OnlineGame game;
    TournamentManager* run = nullptr;
};

// The player is twelfth, outside the listed three, so the own entry gets a fourth row. The pool of
// 1000 splits into 700, 200 and 100.
TEST_F(Run, LiveRowsShowPrizeSharesAndTheFourthRowForPlaceTwelve) {
    server.Reply("GET_TOURNAMENT_STARTED",
                 Standings(3725.5f, 1000, 1, {{"Ann", "5.20"}, {"Bob", "4.10"}, {"Cid", "3.00"}}, "1.25", 12, {"Me", "1.25"}));
    StartRun();
    ASSERT_TRUE(game.Until([&] { return run->isTournamentLoaded; }));
    game.Frame();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    const char* coins[3] = {"+700", "+200", "+100"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->numberText->text, std::to_string(i + 1));
        EXPECT_EQ(rows[i]->coinsValueText->text, coins[i]);
        EXPECT_EQ(rows[i]->background->color, run->canvasPanel->bgTopPositions[i]);
    }
    // Under rule 1 the value is a weight and gets its unit; under rule 0 the same text field shows
    // the bare value.
    EXPECT_EQ(rows[0]->valueText->text, "5.20 <i>kg</i>");
    EXPECT_EQ(rows[3]->numberText->text, "12");
    EXPECT_EQ(rows[3]->playerNameText->text, "Me");
    // The fourth row carries no prize, so both its coin text and its coin picture are hidden.
    EXPECT_FALSE(rows[3]->coinsValueText->gameObject().activeSelf());
    EXPECT_FALSE(rows[3]->coinsImage->gameObject().activeSelf());
    EXPECT_TRUE(run->canvasPanel->yourPositionText->gameObject().activeSelf());
    // The 12 comes from PLAYER_POSITION_COUNT and the 14 from PARTICIPANTS_COUNT.
    EXPECT_NE(run->canvasPanel->yourPositionText->text.find("12 / 14"), std::string::npos);
    // The half second in 3725.5 keeps this text steady: the fraction is dropped, so the seconds do
    // not change until more than half a second has run off.
    EXPECT_EQ(run->canvasPanel->timerText->text, "1:02:05");
    EXPECT_EQ(run->canvasPanel->timerText->color, Color::White());
    // The live panel sits behind the rest of the interface.
    EXPECT_EQ(game.world->Find("Canvas")->transform().GetChild(0), &run->canvasTournamentPanel->transform());
}

TEST_F(Run, NoFourthRowWhenThePlayerIsInTheTopOrHasNoResult) {
    server.Reply("GET_TOURNAMENT_STARTED",
                 Standings(600, 15, 0, {{"Ann", "4"}, {"Me", "3"}}, "3", 2, {"Me", "3"}));
    StartRun();
    ASSERT_TRUE(game.Until([&] { return run->isTournamentLoaded; }));
    game.Frame();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);  // empty third place, own entry already listed
    // Second place takes 20 percent of 15, which is 3.
    EXPECT_EQ(rows[1]->coinsValueText->text, "+3");
    EXPECT_EQ(rows[1]->valueText->text, "3");

    // Now "Me" is not among the top places, but position 0 and value "0" mean no result yet, so
    // the own entry must still not make a row.
    server.Reply("GET_TOURNAMENT_STARTED", Standings(600, 15, 0, {{"Ann", "4"}}, "0", 0, {"Me", "0"}));
    // A timer at zero makes the next request due at once, without waiting out the normal interval.
    run->refreshTimerPanelSec = 0.0f;
    // The count of 2 only says the request was sent. The second condition makes sure its reply is
    // back before the rows are counted.
    ASSERT_TRUE(game.Until([&] { return run->standingsRequests() == 2 && game.http.InFlight() == 0; }));
    game.Frames(2);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(run->canvasPanel->yourPositionText->gameObject().activeSelf());
}

// With half a second left the run goes straight to its end, asks for the final standings, and
// builds the result panel from them.
TEST_F(Run, AShortTimeEndsAtOnceAndTheWinnerIsPaidOnce) {
    server.Reply("GET_TOURNAMENT_STARTED",
                 Standings(0.5f, 1000, 2, {{"Me", "2.50", 3}, {"Bob", "2.00", 1}, {"Cid", "1.00", 0}}, "2.50", 1));
    StartRun();
    ASSERT_TRUE(game.Until([&] { return run->isPanelDone; }));
    EXPECT_TRUE(run->isDone);
    EXPECT_EQ(run->canvasPanel->timerText->text, "");  // no countdown was shown
    EXPECT_FALSE(run->canvasTournamentPanel->activeSelf());
    TournamentDonePanel* done = Done();
    ASSERT_TRUE(done);
    // The result panel is the last child of the canvas, in front of the rest, while the live panel
    // is the first.
    EXPECT_EQ(game.world->Find("Canvas")->transform().GetChild(game.world->Find("Canvas")->transform().childCount() - 1),
              &run->canvasTournamentDonePanel->transform());
    EXPECT_EQ(done->Places[0]->playerNameText->text, "Me");
    // Index 3 of bgTopPositions is the tint for the player's own row, used here in place of the
    // first-place colour.
    EXPECT_EQ(done->Places[0]->background->color, run->canvasPanel->bgTopPositions[3]) << "the player's own row is tinted";
    EXPECT_NE(done->Places[1]->background->color, run->canvasPanel->bgTopPositions[3]);
    // Rule 2 names the fish with its weight.
    const std::string fishName = LanguageManager::Instance()->GetText(game.gm->Fish(3)->Language_key_name);
    EXPECT_EQ(done->Places[0]->playerValueText->text, fishName + " 2.50 <i>kg</i>");
    EXPECT_TRUE(done->playerWinerObject->activeSelf());
    EXPECT_NE(done->playerWinerText->text.find("700"), std::string::npos);
    // The 50 coins from the setup plus the 700 of the first prize. Only first place also adds an
    // award; the run that ends second leaves Awards at 0.
    EXPECT_EQ(game.player().Coins, 750);
    EXPECT_EQ(game.player().Awards, 1);
    game.Seconds(5.0f);  // the 2 s fallback finds the panel built
    EXPECT_EQ(game.player().Coins, 750);
    EXPECT_EQ(run->prizePaid(), 700);
    // One request for the opening standings and one for the final ones.
    EXPECT_EQ(server.Arrived("GET_TOURNAMENT_STARTED"), 2);  // no periodic requests after the end

    // The tap leaves only once its text shows.
    done->ExitDoneTournament();
    EXPECT_TRUE(done->TapToExitText->activeSelf());
}

TEST_F(Run, ALateFinalReplyIsIgnoredAndThePrizeComesFromTheLastStandings) {
    server.Reply("GET_TOURNAMENT_STARTED",
                 Standings(0.5f, 1000, 0, {{"Ann", "5"}, {"Me", "4"}, {"Cid", "1"}}, "4", 2));
    StartRun();
    ASSERT_TRUE(game.Until([&] { return run->isTournamentLoaded; }));
    // Held only after the first reply has loaded, so the run has standings to fall back on and
    // just the final request stays open.
    server.Hold("GET_TOURNAMENT_STARTED");
    // The request must have reached the server before the script changes, or the test would not be
    // about a late answer.
    ASSERT_TRUE(game.Until([&] { return server.Arrived("GET_TOURNAMENT_STARTED") == 2; }));
    // The final reply would say first place; it arrives after the fallback.
    server.Reply("GET_TOURNAMENT_STARTED",
                 Standings(0, 1000, 0, {{"Me", "6"}, {"Ann", "5"}, {"Cid", "1"}}, "6", 1));
    // Just past the 2 s fallback, which builds the panel without the final reply.
    game.Seconds(2.1f);
    ASSERT_TRUE(run->isPanelDone);
    // 50 plus 200 for second place in the last known standings. The held reply would have made it
    // 750.
    EXPECT_EQ(game.player().Coins, 250);
    EXPECT_NE(Done()->playerWinerText->text.find("200"), std::string::npos);
    server.Release("GET_TOURNAMENT_STARTED");
    // Once the late reply has been handled, coins, awards and rows must be unchanged. Taking it
    // would pay a second prize and contradict the panel already on screen.
    game.Settle();
    EXPECT_EQ(game.player().Coins, 250);
    EXPECT_EQ(game.player().Awards, 0);
    EXPECT_EQ(Done()->Places[0]->playerNameText->text, "Ann");
    EXPECT_TRUE(game.world->log().Contains("final standings came after the result panel"));
}

// The result panel gives the player a fourth row when the place is beyond three. That row has the
// tint and the place number but no prize, so the winner text stays hidden and the coins stay at
// 50.
TEST_F(Run, ThePlayersOwnPlaceAfterTheThirdWinsNothing) {
    server.Reply("GET_TOURNAMENT_STARTED",
                 Standings(0.5f, 1000, 1, {{"Ann", "5.00"}, {"Bob", "4.00"}, {"Cid", "3.00"}}, "1.00", 12, {"Me", "1.00"}));
    StartRun();
    ASSERT_TRUE(game.Until([&] { return run->isPanelDone; }));
    TournamentDonePanel* done = Done();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Places[3]->gameObject().activeSelf());
    EXPECT_EQ(done->Places[3]->playerPlaceText->text, LanguageManager::Instance()->GetText("YOUR_TORNAMENT_PLACE") + " 12");
    EXPECT_EQ(done->Places[3]->playerValueText->text, "1.00 <i>kg</i>");
    EXPECT_EQ(done->Places[3]->background->color, run->canvasPanel->bgTopPositions[3]);
    EXPECT_NE(done->Places[0]->background->color, run->canvasPanel->bgTopPositions[3]);
    EXPECT_FALSE(done->playerWinerObject->activeSelf());
    EXPECT_EQ(game.player().Coins, 50);
}

TEST_F(Run, CountedFishBringTheStandingsSoonAndRefusalsAreOnlyLogged) {
    server.Reply("GET_TOURNAMENT_STARTED", Standings(3000, 100, 1, {{"Ann", "5.00"}}, "0", 0));
    server.Reply("ADD_TOURNAMENT_FISH", std::string("1\n"));
    StartRun();
    ASSERT_TRUE(game.Until([&] { return run->isTournamentLoaded; }));
    run->AddFishTournamentTarget(2, 1.5f);
    // The counted flag is set by the server's "1", not by the sending, so the test has to wait for
    // it.
    ASSERT_TRUE(game.Until([&] { return run->reported[0].counted; }));
    // An accepted fish shortens the wait for new standings to 0.2 s, so the player soon sees its
    // effect. The 0.3 s below are enough to pass it.
    EXPECT_FLOAT_EQ(run->refreshTimerPanelSec, 0.2f);
    // The id is the CurrentTournamentId from the setup.
    EXPECT_EQ(ScriptedServer::Value(server.Forms("ADD_TOURNAMENT_FISH")[0], "TOURNAMENT_ID"), "5");
    game.Seconds(0.3f);
    ASSERT_TRUE(game.Until([&] { return server.Arrived("GET_TOURNAMENT_STARTED") == 2; }));

    server.Reply("ADD_TOURNAMENT_FISH", std::string("ERROR\n"));
    run->AddFishTournamentTarget(2, 0.5f);
    game.Settle();
    // A refused fish keeps its entry in reported, at index 1 after the accepted one, but is never
    // marked as counted.
    EXPECT_FALSE(run->reported[1].counted);
    EXPECT_TRUE(game.world->log().Contains("fish add ERROR"));
}

// Four ways to be turned away: a refusal, no tournament, readable standings with IS_JOINED 0, and
// a body that is not JSON. Each must end in the menu.
TEST_F(Run, UnavailableOrNotJoinedLeavesForTheMenu) {
    for (const std::string& reply : {std::string("ERROR"), std::string("{\"NOT_AVAILABLE\":1}"),
                                    Standings(600, 0, 0, {}, "0", 0, {}, 0), std::string("{garbage")}) {
        server.Reply("GET_TOURNAMENT_STARTED", reply);
        game.world->scenes().Register("Lake", [](World&) {});
        // Moves away from MainScene before each pass. Otherwise the wait below would be met by the
        // scene the previous pass ended in.
        game.world->scenes().LoadScene("Lake");
        game.Frame();
        StartRun();
        ASSERT_TRUE(game.Until([&] { return game.world->scenes().activeScene() == "MainScene"; })) << reply;
    }
}

TEST_F(Run, OutsideATournamentTheRunSendsNothing) {
    // Has to come before StartRun, as the setup puts the player in a tournament. The run then
    // switches itself off and builds no panel.
    game.player().CurrentLocationType = LocationType::FreeFishing;
    StartRun();
    game.Seconds(12.0f);
    EXPECT_FALSE(run->enabled());
    EXPECT_FALSE(run->canvasTournamentPanel);
    EXPECT_EQ(server.Forms().size(), 0u);
}

// ---- the window ---------------------------------------------------------------------

const char* kOffer = R"({"NOT_AVAILABLE":0,"ID":5,"LOCATION_ID":3,"PARTICIPANTS_COUNT":"4","MAX_PARTICIPANTS":"50",
    "ENTRY_FEE":100,"PRIZEPOOL":400,"TARGET_ID":1,"TIME_STARTED":3725.5,"IS_JOINED":0})";

// Uses the server, player and canvas of Run, but opens the menu's window instead of starting a
// run.
class Window : public Run {
protected:
    // The window asks for the offer as soon as it shows, so the reply has to be scripted before
    // this call.
    TournamentPanel& Open() {
        GameObject* w = BuildTournamentWindow(*game.world, &game.world->Find("Canvas")->transform());
        panel = w->GetComponent<TournamentPanel>();
        game.Frame();
        return *panel;
    }
    TournamentPanel* panel = nullptr;
};

TEST_F(Window, WithoutAPlayerIdNothingIsAsked) {
    game.prefs->DeleteKey("PLAYER_ID");
    Open();
    game.Settle();
    EXPECT_EQ(panel->state, TournamentState::NoAvailable);
    EXPECT_TRUE(panel->notavailableText->activeSelf());
    EXPECT_EQ(server.Forms().size(), 0u);
    // Nor when the player has an id but is not logged in; each showing asks anew.
    game.prefs->SetInt("PLAYER_ID", 7);
    // The id is back by now, so the missing login alone must stop the request.
    ServerManager::Instance()->isPlayerLoged = false;
    // Hiding and showing the window starts the check over: it is Downloading at once and settles
    // in NoAvailable again.
    panel->gameObject().SetActive(false);
    panel->gameObject().SetActive(true);
    EXPECT_EQ(panel->state, TournamentState::Downloading);
    game.Settle();
    EXPECT_EQ(panel->state, TournamentState::NoAvailable);
    EXPECT_EQ(server.Forms().size(), 0u);
}

TEST_F(Window, ShowsTheOfferJoinsOnceForTheFeeAndEnters) {
    server.Reply("GET_CURRENT_TOURNAMENT", std::string(kOffer));
    server.Reply("JOIN_TOURNAMENT", [](const Fields&) { return std::string("1\n"); });
    game.player().Coins = 500;
    game.prefs->SetInt("COINS", 500);
    game.player().Addlicence(3);  // the offer's fishery; without its permit the window asks for it
    Open();
    ASSERT_TRUE(game.Until([&] { return panel->state == TournamentState::Available; }));
    game.Frame();
    // Only hours and minutes are compared, because the countdown may have moved on while the test
    // waited for the reply.
    EXPECT_EQ(panel->timerText->text.substr(0, 5), "1:02:");
    EXPECT_EQ(panel->locationNameText->text, LanguageManager::Instance()->GetText("LOC_3"));
    EXPECT_NE(panel->participantsText->text.find("<color=#5fd068>4 / 50</color>"), std::string::npos);
    EXPECT_NE(panel->entryfeeText->text.find(" <b>100</b> "), std::string::npos);
    // The button says what it does and what it costs.
    EXPECT_NE(panel->joinButtonEntryfee->text.find("100"), std::string::npos);
    EXPECT_GT(panel->joinButtonEntryfee->text.size(), 3u);
    EXPECT_TRUE(panel->joinButton->gameObject().activeSelf());
    EXPECT_FALSE(panel->enterButton->gameObject().activeSelf());

    // Joined from now on: the refresh after the join shows the enter button.
    server.Reply("GET_CURRENT_TOURNAMENT", std::string(kOffer).replace(std::string(kOffer).find("\"IS_JOINED\":0"), 13, "\"IS_JOINED\":1"));
    panel->JoinToTournament();
    ASSERT_TRUE(game.Until([&] { return panel->enterButton->gameObject().activeSelf(); }));
    // 500 less the entry fee of 100, taken once.
    EXPECT_EQ(game.player().Coins, 400);
    EXPECT_EQ(server.Arrived("JOIN_TOURNAMENT"), 1);
    EXPECT_FALSE(panel->joinButton->gameObject().activeSelf());

    game.world->scenes().Register("Fishery_3", [](World&) {});
    // The key 3 is the LOCATION_ID of the offer, and it selects the scene that entering loads.
    panel->LocationsSceneName[3] = "Fishery_3";
    panel->EnterToTournament();
    game.Frame();
    EXPECT_EQ(game.world->scenes().activeScene(), "Fishery_3");
    // The tournament id, scene id and location type are left in the player for the fishery scene;
    // the run there works only with the Tournament type.
    EXPECT_EQ(game.player().CurrentTournamentId, 5);
    EXPECT_EQ(game.player().CurrentSceneId, 3);
    EXPECT_EQ(game.player().CurrentLocationType, LocationType::Tournament);
}

// A balance below the fee of 100 and one equal to it are both tried. In neither case may a request
// go out or the coins change.
TEST_F(Window, TooFewCoinsSendsNoJoin) {
    server.Reply("GET_CURRENT_TOURNAMENT", std::string(kOffer));
    Open();
    ASSERT_TRUE(game.Until([&] { return panel->state == TournamentState::Available; }));
    for (int coins : {50, 100}) {  // the fee must leave coins over
        game.player().Coins = coins;
        game.prefs->SetInt("COINS", coins);
        panel->JoinToTournament();
        game.Settle();
        EXPECT_EQ(server.Arrived("JOIN_TOURNAMENT"), 0) << coins;
        EXPECT_EQ(game.player().Coins, coins);
    }
}

TEST_F(Window, NoTournamentShowsWhenTheNextStarts) {
    server.Reply("GET_CURRENT_TOURNAMENT", std::string(R"({"NOT_AVAILABLE":1,"TIME_NEXT":"12"})"));
    Open();
    ASSERT_TRUE(game.Until([&] { return panel->state == TournamentState::NoAvailable; }));
    game.Settle();
    EXPECT_TRUE(panel->notavailableTextNext->gameObject().activeSelf());
    EXPECT_NE(panel->notavailableTextNext->text.find("<color=red>12</color> "), std::string::npos);
    // The part of the window that describes an offer is hidden, and TIME_NEXT is shown in its
    // place.
    EXPECT_FALSE(panel->content->activeSelf());
    EXPECT_EQ(server.Arrived("GET_CURRENT_TOURNAMENT"), 1);  // no refresh in NoAvailable
}

TEST_F(Window, AnOfferForAFisheryTheGameLacksIsNotShown) {
    std::string offer = kOffer;
    // Only the fishery changes, from 3 to 99. The offer still says it is available, so the
    // NoAvailable state below comes from the unknown fishery, which the log names.
    offer.replace(offer.find("\"LOCATION_ID\":3"), 15, "\"LOCATION_ID\":99");
    server.Reply("GET_CURRENT_TOURNAMENT", offer);
    Open();
    ASSERT_TRUE(game.Until([&] { return panel->state == TournamentState::NoAvailable; }));
    EXPECT_TRUE(game.world->log().Contains("fishery 99"));
}

}  // namespace
}  // namespace rw::test
