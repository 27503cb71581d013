// The ranking screen ("Leaderboard" scene) against a scripted server.
#include <gtest/gtest.h>

#include "online/LeaderboardManager.h"
#include "online/OnlineFixture.h"
#include "online/OnlineScenes.h"
#include "online/PlayerPanel.h"
#include "online/RankingItem.h"
#include "platform/Image.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/UIAudit.h"

namespace rw::test {
namespace {

// Each test scripts the server's replies, opens the ranking scene and then reads the board's
// flags, panels and rows. The replies must be in place before Open, because loading the scene
// already asks for the world ranking. Waiting goes through game.Until or game.Settle, since a
// reply takes effect only while the game is being run.
class Board : public ::testing::Test {
protected:
    // The client is connected before the online scenes are registered and before any of them
    // loads. Player 7 is the one whose rows the tests expect to be tinted.
    void SetUp() override {
        game.Client(server.Address());
        RegisterOnlineScenes(*game.world);
        game.Frames(2);
        game.player().PlayerID = 7;
    }
    // The first frame lets the requested scene come up so that the board can be found, the second
    // lets the board run once. The pointer is also kept in the fixture, which is what the tests
    // read.
    LeaderboardManager& Open() {
        game.world->scenes().LoadScene(kLeaderboardScene);
        game.Frame();
        board = game.world->FindObjectOfType<LeaderboardManager>();
        game.Frame();
        return *board;
    }
    // Gives the rows in child order, so index 0 is the top row. Destroyed objects can still be
    // listed among the children and are skipped, otherwise cleared rows would be counted.
    std::vector<RankingItem*> Rows(GameObject* container) {
        std::vector<RankingItem*> out;
        for (Transform* t : container->transform().children())
            if (!t->gameObject().destroyed()) out.push_back(t->gameObject().GetComponent<RankingItem>());
        return out;
    }
    // Declared before the game on purpose: members are destroyed in reverse order, so the game and
    // its client are gone before the server they talk to.
    ScriptedServer server;
    OnlineGame game;
    LeaderboardManager* board = nullptr;
};

TEST_F(Board, WorldRankingRowsAreNumberedAndThePlayersOwnIsTinted) {
    // Rows end with ';' and fields with '*': player id, name, score, picture address. "7*Bob*295*"
    // is therefore player 7 with 295 and no picture. The position is not sent; it comes from the
    // order of the rows.
    server.Reply("GET_WORLD_RANKING", std::string("12*Ann*340*;7*Bob*295*"));
    Open();
    EXPECT_EQ(board->url, server.Url());  // the screen's own default host is replaced
    ASSERT_TRUE(game.Until([&] { return board->isWorldRankingLoaded; }));
    auto rows = Rows(board->worldRankingPanelContainer);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->numberPositionText->text, "1");
    EXPECT_EQ(rows[0]->playernameText->text, "Ann");
    EXPECT_EQ(rows[0]->scoresText->text, "340");
    EXPECT_EQ(rows[1]->numberPositionText->text, "2");
    EXPECT_EQ(rows[1]->scoresText->text, "295");
    EXPECT_NE(rows[0]->background->color, board->isPlayerColor);
    EXPECT_EQ(rows[1]->background->color, board->isPlayerColor);
    // Both picture fields are empty, so no download may be started.
    EXPECT_EQ(server.avatarGets.load(), 0);
    EXPECT_FALSE(board->downloadingImage->gameObject().activeSelf());
    EXPECT_EQ(board->RankingNameText->text, LanguageManager::Instance()->GetText("WORLD_LEADERS"));
    EXPECT_EQ(board->scoreHeaderText->text, LanguageManager::Instance()->GetText("UI_LEVEL"));
}

TEST_F(Board, EachRankingIsAskedForOncePerVisitAndTheCycleWraps) {
    for (const char* q : {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT", "GET_TOTAL_RECORDS_RANKING"})
        server.Reply(q, std::string("3*Ann*12.5*;"));
    // Weekly records have their own format. Here -1 stands where the holder's id would be and 4 is
    // the fish, so this is a fish without a record yet.
    server.Reply("GET_FISH_WEEKLY_RECORDS", std::string("-1*4;"));
    Open();
    board->PrweRanking();  // from the world ranking back to the last one
    EXPECT_EQ(board->rankingType, RankingType::FishTotalRecords);
    EXPECT_TRUE(board->FishTotalRecordsPanel->activeSelf());
    // The score column's head says what the shown ranking counts.
    EXPECT_EQ(board->scoreHeaderText->text, LanguageManager::Instance()->GetText("RANKING_COL_RECORDS"));
    EXPECT_FALSE(board->worldRankingPanel->activeSelf());
    board->NextRanking();
    EXPECT_EQ(board->rankingType, RankingType::WorldRanking);
    // Lets the two rankings asked for so far finish before the quick presses begin.
    game.Settle();
    // No frame runs between these presses, so rankings come round again before their first reply
    // has been handled. A request still under way must therefore hold back a second one just as a
    // loaded list does. Full rounds also end on the ranking they started from.
    for (int i = 0; i < 3; ++i) {  // round the whole cycle, three times, quickly
        for (int k = 0; k < kRankingCount; ++k) board->NextRanking();
    }
    game.Settle();
    for (const char* q : {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT", "GET_FISH_WEEKLY_RECORDS",
                          "GET_TOTAL_RECORDS_RANKING"})
        EXPECT_EQ(server.Arrived(q), 1) << q;
    EXPECT_EQ(Rows(board->worldRankingPanelContainer).size(), 1u);  // rows from before stay
}

TEST_F(Board, WeightsFollowTheUnitAndWeeklyRecordsNameTheFish) {
    // The screen asks for the world ranking as it opens, so that request gets an answer although
    // this test looks at other rankings.
    server.Reply("GET_WORLD_RANKING", std::string(";"));
    server.Reply("FISHES_WEIGHT", std::string("3*Ann*12.5*;"));
    // The first entry is fish 4 with no holder. The second reads holder 7, fish 2, name Bob,
    // weight 1.25 and an empty picture field.
    server.Reply("GET_FISH_WEEKLY_RECORDS", std::string("-1*4;7*2*Bob*1.25*;"));
    Open();
    // Setting the type and calling LoadRanking goes straight to one ranking, without asking for
    // those in between.
    board->rankingType = RankingType::MostFishesWeight;
    board->LoadRanking();
    ASSERT_TRUE(game.Until([&] { return board->isFishesWeightRankingLoaded; }));
    EXPECT_EQ(Rows(board->FishesWeightRankingPanelContainer)[0]->scoresText->text, "12.50 <i>kg</i>");

    board->rankingType = RankingType::FishWeeklyrecords;
    board->LoadRanking();
    ASSERT_TRUE(game.Until([&] { return board->isFishWeeklyRecordsLoaded; }));
    auto rows = Rows(board->FishWeeklyRecordsPanelContainer);
    ASSERT_EQ(rows.size(), 2u);
    const std::string fish4 = LanguageManager::Instance()->GetText(game.gm->Fish(4)->Language_key_name);
    // In weekly rows the score text carries the fish's name, followed by the weight only when
    // there is a record. The name column shows the hint when there is no holder.
    EXPECT_EQ(rows[0]->scoresText->text, fish4);
    EXPECT_EQ(rows[0]->playernameText->text, LanguageManager::Instance()->GetText("RECORD_TO_SET"));
    // A muted hint, still large and light enough to read on the row.
    EXPECT_GE(rows[0]->playernameText->fontSize, 16);
    EXPECT_GE(ui::ContrastRatio(rows[0]->playernameText->color, rows[0]->background->color), 4.5f);
    EXPECT_EQ(rows[0]->imageTypeRank->sprite.name, game.gm->Fish(4)->Icon);
    const std::string fish2 = LanguageManager::Instance()->GetText(game.gm->Fish(2)->Language_key_name);
    EXPECT_EQ(rows[1]->scoresText->text, fish2 + " 1.25 <i>kg</i>");
    EXPECT_EQ(rows[1]->background->color, board->isPlayerColor);

    // In pounds the same score reads 27.56 lb.
    game.player().weight_unit = 1;
    // The unit is read from the player at the time of the call: 12.5 kg times 2.20462 is 27.5578,
    // rounded to two decimals.
    EXPECT_EQ(game.gm->ConvertWeight(12.5f), "27.56 <i>lb</i>");
}

TEST_F(Board, ErrorEmptiesAndCountsAsShownButAFailedTransferRetries) {
    server.Reply("GET_WORLD_RANKING", std::string("ERROR"));
    server.Reply("GET_FISHES_RANKING", std::string("<status 503>"));  // a failed transfer
    server.Reply("GET_TOTAL_RECORDS_RANKING", std::string(""));        // an empty list
    Open();
    // A refusal sets the loaded flag too, which is what keeps the board from asking again each
    // time this ranking is shown.
    ASSERT_TRUE(game.Until([&] { return board->isWorldRankingLoaded; }));
    EXPECT_TRUE(board->ErrorConectingText->activeSelf());
    EXPECT_TRUE(Rows(board->worldRankingPanelContainer).empty());
    EXPECT_FALSE(board->emptyText->activeSelf());  // a refusal is not an empty ranking

    // An empty list is a ranking nobody is in yet: shown as such, asked once.
    board->PrweRanking();
    ASSERT_TRUE(game.Until([&] { return board->isFishTotalRecordsLoaded; }));
    EXPECT_TRUE(board->emptyText->activeSelf());
    EXPECT_TRUE(Rows(board->FishTotalRecordsPanelContainer).empty());
    // Wraps from the last ranking to the refused world ranking; the empty notice must not stay
    // behind from the panel just left.
    board->NextRanking();
    EXPECT_FALSE(board->emptyText->activeSelf());

    board->NextRanking();
    ASSERT_TRUE(game.Until([&] { return server.Arrived("GET_FISHES_RANKING") == 1; }));
    // The server counts a request on arrival, before the game has its reply. Settling first makes
    // sure the flag below is still false after the failure was handled, not merely before it.
    game.Settle();
    EXPECT_FALSE(board->isFishesRankingLoaded);
    // The spinner stops where the connection notice shows: never both.
    EXPECT_FALSE(board->downloadingImage->gameObject().activeSelf());
    EXPECT_TRUE(board->ErrorConectingText->activeSelf());
    EXPECT_FALSE(board->emptyText->activeSelf());
    // Replaces the scripted answer for later requests; the failed one is not repeated until the
    // ranking is shown again.
    server.Reply("GET_FISHES_RANKING", std::string("3*Ann*9*;"));
    board->PrweRanking();
    board->NextRanking();  // shown again: asked again, the spinner instead of the notice
    EXPECT_TRUE(board->downloadingImage->gameObject().activeSelf());
    EXPECT_FALSE(board->ErrorConectingText->activeSelf());
    ASSERT_TRUE(game.Until([&] { return board->isFishesRankingLoaded; }));
    EXPECT_EQ(Rows(board->FishesRankingPanelContainer).size(), 1u);
    // The world ranking was passed through once more on the way back, and its refusal still
    // counted as an answer.
    EXPECT_EQ(server.Arrived("GET_WORLD_RANKING"), 1);
    EXPECT_FALSE(board->downloadingImage->gameObject().activeSelf());
    EXPECT_FALSE(board->ErrorConectingText->activeSelf());  // this ranking came
    // The connection notice belongs to a ranking, not to the screen, so it has to change with each
    // step.
    board->PrweRanking();
    EXPECT_TRUE(board->ErrorConectingText->activeSelf());  // the refused one still says so
    board->NextRanking();

    // A list that does not read is treated like "ERROR".
    server.Reply("FISHES_WEIGHT", std::string("3*Ann*lots*;"));
    board->NextRanking();
    ASSERT_TRUE(game.Until([&] { return board->isFishesWeightRankingLoaded; }));
    EXPECT_TRUE(Rows(board->FishesWeightRankingPanelContainer).empty());
    // "lots" is no number, so the list gives no rows at all, not even one with Ann's name. The log
    // entry tells this case from a plain refusal.
    EXPECT_TRUE(game.world->log().Contains("unreadable"));
}

TEST_F(Board, RowPicturesAreDownloadedPerRow) {
    // The same address is used in both rows on purpose: two downloads are expected, one for each
    // row, with no sharing between them.
    const std::string list = "3*Ann*9*" + server.AvatarUrl() + ";4*Bob*8*" + server.AvatarUrl() + ";";
    server.Reply("GET_WORLD_RANKING", list);
    Open();
    // The server's count alone is not enough, as a picture may still be on its way to the client.
    // Both must hold, and the frames after it give the rows time to put the picture up.
    ASSERT_TRUE(game.Until([&] { return server.avatarGets.load() == 2 && game.http.InFlight() == 0; }));
    game.Frames(2);
    auto rows = Rows(board->worldRankingPanelContainer);
    ASSERT_EQ(rows.size(), 2u);
    // The picture and its placeholder exclude each other: once the download is applied, only the
    // first is active.
    EXPECT_TRUE(rows[0]->imageAvatarObject->activeSelf());
    EXPECT_FALSE(rows[0]->imageAvatarNone->activeSelf());
    EXPECT_EQ(rows[0]->imageAvatar->sprite.rect, (Rect{0, 0, 40, 40}));
    EXPECT_EQ(rows[0]->imageAvatar->sprite.pivot, Vec2(0, 0));
    EXPECT_TRUE(game.world->log().Contains("load avatar: " + server.AvatarUrl()));
}

// The profile is filled in before the scene opens, so the panel finds it when it first runs.
TEST_F(Board, PlayerPanelShowsTheProfile) {
    server.Reply("GET_WORLD_RANKING", std::string(";"));
    game.player().Name = "Kasia";
    game.player().Level = 4;
    game.player().Awards = 2;
    Open();
    PlayerPanel* panel = game.world->FindObjectOfType<PlayerPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->playerName_text->text, "Kasia");
    // Each figure says what it counts.
    EXPECT_EQ(panel->playerLevel_text->text, LanguageManager::Instance()->GetText("UI_LEVEL") + " 4");
    EXPECT_EQ(panel->playerAwards_text->text, LanguageManager::Instance()->GetText("UI_AWARDS") + " 2");
    // Without a picture of the player's own, the drawn stand-in shows.
    EXPECT_TRUE(panel->playerAvatar_none->activeSelf());
    EXPECT_FALSE(panel->playerAvatar_image->gameObject().activeSelf());
    // The loading panel is checked without running a frame, so the call itself must show it.
    board->BackToMainScene();
    EXPECT_TRUE(board->LoadingPanel->activeSelf());
}

}  // namespace
}  // namespace rw::test
