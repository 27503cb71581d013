// The game's online side against the real game server on 127.0.0.1, in
// two deployments: the server in this process (real SQLite file, a clock
// the test moves) and a whole deployment started by scripts/cluster.sh
// (PostgreSQL, Redis, three servers, HAProxy in front; their clocks moved
// through the admin ports). Registration, records, a whole tournament for
// two players, the rankings, and forged or malformed requests. Then the
// game's own server, started as a program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "online/ClusterFixture.h"
#include "online/LeaderboardManager.h"
#include "online/LocalServer.h"
#include "online/OnlineFixture.h"
#include "online/OnlineScenes.h"
#include "online/PrizeLedger.h"
#include "online/RankingItem.h"
#include "online/TournamentCanvasPanel.h"
#include "online/TournamentManager.h"
#include "online/TournamentPanel.h"
#include "online/TournamentTopItem.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "server/ServerHarness.h"
#include "TempDir.h"

namespace rw::test {
namespace {

struct Profile {
    int id = -1;
    std::string token;
    std::string name;
};

enum class Deployment { InProcess, ThroughHaproxy };
void PrintTo(Deployment d, std::ostream* os) { *os << (d == Deployment::InProcess ? "in process" : "through HAProxy"); }

class EndToEnd : public ::testing::TestWithParam<Deployment> {
protected:
    // One tournament at a time, an hour long, most total weight wins, a
    // pool of 800 coins before the fees of 100.
    void SetUp() override {
        if (GetParam() == Deployment::InProcess) {
            server = std::make_unique<server::test::TestServer>();
            server->options.tournamentRule = 1;
            server->options.tournamentLocation = 0;
            server->options.tournamentBasePrize = 800;
            ASSERT_TRUE(server->Start()) << server->openError;
            address = "127.0.0.1:" + std::to_string(server->port);
        } else {
            if (!Cluster::Installed()) GTEST_SKIP() << "PostgreSQL, Redis and HAProxy are needed (scripts/install-deps.sh)";
            cluster = std::make_unique<Cluster>();
            // The in-process server's catalogue and tournament settings.
            ASSERT_TRUE(cluster->Up("--content " RW_SOURCE_DIR "/tests/server/fixture --tournament-rule 1 "
                                    "--tournament-location 0 --tournament-base-prize 800 --tournament-fee 100 "
                                    "--tournament-max-participants 3 --tournament-minutes 60 --tournament-break 10 "
                                    "--test-clock"))
                << cluster->Log("up");
            address = cluster->Address();
        }
    }
    // Rankings and standings read through any of several servers agree only
    // when the servers share them.
    bool RankingsShared() const { return !cluster || cluster->SharesRankings(); }

    // The servers' clocks move on, and what has come due happens.
    void Advance(double seconds) {
        if (server) {
            server->Advance(seconds);
            server->game->Tick();
        } else {
            ASSERT_TRUE(cluster->AdvanceClocks(static_cast<long long>(seconds * 1000))) << cluster->ServerLogs();
        }
    }
    // A request as the game sends it, over HTTP to the deployment.
    std::string Ask(const Profile& p, const std::string& query, const server::test::Fields& fields = {}) {
        server::test::Fields f = {{"QUERY", query}, {"PLAYER_ID", std::to_string(p.id)}};
        f.insert(f.end(), fields.begin(), fields.end());
        f.emplace_back("TOKEN", p.token);
        httplib::Client c("http://" + address);
        auto r = c.Post(protocol::kEndpointPath, server::test::Encode(f), "application/x-www-form-urlencoded");
        if (!r) return "<no reply>";
        if (r->status != 200) return "<status " + std::to_string(r->status) + ">";
        return r->body;
    }
    // The running tournament, as `p` is told of it (0 when none runs).
    int TournamentId(const Profile& p) {
        const auto j = nlohmann::json::parse(Ask(p, "GET_CURRENT_TOURNAMENT"), nullptr, false);
        return j.is_object() && j.value("NOT_AVAILABLE", 1) == 0 ? j.value("ID", 0) : 0;
    }

    // A game session for `p` (registering when it has no id yet).
    std::unique_ptr<OnlineGame> Session(Profile& p) {
        auto game = std::make_unique<OnlineGame>();
        game->prefs->SetString("NAME", p.name);
        game->prefs->SetInt("COINS", 500);
        if (p.id > 0) {
            game->prefs->SetInt("PLAYER_ID", p.id);
            game->prefs->SetString(ServerManager::kTokenKey, p.token);
            game->prefs->SetString(ServerManager::kTokenServerKey, ServerManager::EndpointFromAddress(address));
        }
        ServerManager& sm = game->Client(address, 0);
        RegisterOnlineScenes(*game->world);
        for (const char* s : {"MainScene", "Lake"}) game->world->scenes().Register(s, [](World&) {});
        EXPECT_TRUE(game->Until([&] { return sm.isPlayerLoged; }));
        p.id = game->prefs->GetInt("PLAYER_ID", -1);
        p.token = game->prefs->GetString(ServerManager::kTokenKey);
        return game;
    }
    std::string Word(OnlineGame& g, HttpRequestPtr req) {
        EXPECT_TRUE(req && g.http.PumpUntil(*req));
        return ServerReply::From(req).Word();
    }
    // Kept fish reach the server's totals through the profile upload.
    void Keep(OnlineGame& g, int fish, float kg, std::string* recordReply) {
        g.player().AddTotalFish(kg);
        if (recordReply) *recordReply = Word(g, g.sm->CheckFishRecord(fish, kg));
        g.sm->SevePlayerData();
        EXPECT_TRUE(g.Settle());
    }

    std::unique_ptr<server::test::TestServer> server;  // in this process, or
    std::unique_ptr<Cluster> cluster;                 // a whole deployment
    std::string address;
    Profile ann{-1, "", "Ann"}, bob{-1, "", "Bob"};
};

INSTANTIATE_TEST_SUITE_P(Deployments, EndToEnd, ::testing::Values(Deployment::InProcess, Deployment::ThroughHaproxy),
                         [](const ::testing::TestParamInfo<Deployment>& info) {
                             return info.param == Deployment::InProcess ? "InProcess" : "ThroughHaproxy";
                         });

TEST_P(EndToEnd, TwoPlayersRegisterKeepFishPlayATournamentAndAreRanked) {
    if (!RankingsShared()) GTEST_SKIP() << "rankings are shared across servers only with Redis";
    std::string reply;
    {
        auto g = Session(ann);
        ASSERT_GT(ann.id, 0);
        g->prefs->SetInt("LEVEL", 3);
        Keep(*g, 2, 3.4f, &reply);
        EXPECT_EQ(reply, "SET_RECORD");  // first of its species
    }
    {
        auto g = Session(bob);
        ASSERT_GT(bob.id, 0);
        ASSERT_NE(bob.id, ann.id);
        g->prefs->SetInt("LEVEL", 2);
        Keep(*g, 2, 5.2f, &reply);
        EXPECT_EQ(reply, "REACH_RECORD");  // beats Ann's record
        Keep(*g, 2, 4.0f, &reply);
        EXPECT_NE(reply, "REACH_RECORD");
    }

    // Both join from the window and fish in the tournament's fishery.
    for (Profile* p : {&ann, &bob}) {
        auto g = Session(*p);
        g->world->CreateObject("Canvas").AddComponent<Canvas>();
        TournamentPanel* window =
            BuildTournamentWindow(*g->world, &g->world->Find("Canvas")->transform())->GetComponent<TournamentPanel>();
        ASSERT_TRUE(g->Until([&] { return window->state == TournamentState::Available; }));
        g->Frame();
        window->JoinToTournament();
        ASSERT_TRUE(g->Until([&] { return window->enterButton->gameObject().activeSelf(); }));
        EXPECT_EQ(g->player().Coins, 400);
        window->LocationsSceneName[0] = "Lake";
        window->EnterToTournament();
        g->Frames(2);
        ASSERT_EQ(g->player().CurrentLocationType, LocationType::Tournament);
        g->world->CreateObject("Canvas").AddComponent<Canvas>();
        TournamentManager& run = AddTournamentRun(*g->world);
        ASSERT_TRUE(g->Until([&] { return run.isTournamentLoaded; }));
        run.AddFishTournamentTarget(2, p == &ann ? 2.5f : 1.0f);
        run.AddFishTournamentTarget(1, 0.75f);
        ASSERT_TRUE(g->Until([&] { return run.reported.size() == 2 && run.reported[0].counted && run.reported[1].counted; }));
    }

    // Both see the same standings: Ann 3.25 kg first, Bob 1.75 kg second.
    const int tournament = TournamentId(ann);
    std::vector<std::vector<std::string>> seen;
    for (Profile* p : {&ann, &bob}) {
        auto g = Session(*p);
        g->player().CurrentTournamentId = tournament;
        g->player().CurrentLocationType = LocationType::Tournament;
        g->world->CreateObject("Canvas").AddComponent<Canvas>();
        TournamentManager& run = AddTournamentRun(*g->world);
        ASSERT_TRUE(g->Until([&] { return run.isTournamentLoaded; }));
        g->Frame();
        std::vector<std::string> rows;
        for (Transform* t : run.canvasPanel->TopListContainer->transform().children()) {
            if (t->gameObject().destroyed()) continue;
            auto* item = t->gameObject().GetComponent<TournamentTopItem>();
            rows.push_back(item->numberText->text + " " + item->playerNameText->text + " " + item->valueText->text + " " +
                           item->coinsValueText->text);
        }
        seen.push_back(rows);
    }
    EXPECT_EQ(seen[0], (std::vector<std::string>{"1 Ann 3.25 <i>kg</i> +700", "2 Bob 1.75 <i>kg</i> +200"}));
    EXPECT_EQ(seen[0], seen[1]);

    // The end: the winner is paid once, the second once, from the server's final word.
    Advance(3600.0 - 0.5);
    for (Profile* p : {&ann, &bob}) {
        auto g = Session(*p);
        g->prefs->SetInt("COINS", 400);
        g->player().Coins = 400;
        g->player().CurrentTournamentId = tournament;
        g->player().CurrentLocationType = LocationType::Tournament;
        g->world->CreateObject("Canvas").AddComponent<Canvas>();
        TournamentManager& run = AddTournamentRun(*g->world);
        ASSERT_TRUE(g->Until([&] { return run.isPanelDone; }));
        g->Seconds(3.0f);
        g->Settle();
        EXPECT_EQ(g->player().Coins, p == &ann ? 1100 : 600);
        EXPECT_EQ(g->player().Awards, p == &ann ? 1 : 0);
    }

    // The rankings list both, in order.
    {
        auto g = Session(bob);
        g->world->scenes().LoadScene(kLeaderboardScene);
        g->Frames(2);
        LeaderboardManager* board = g->world->FindObjectOfType<LeaderboardManager>();
        ASSERT_TRUE(board);
        ASSERT_TRUE(g->Until([&] { return board->isWorldRankingLoaded; }));
        std::vector<std::string> names;
        for (Transform* t : board->worldRankingPanelContainer->transform().children())
            names.push_back(t->gameObject().GetComponent<RankingItem>()->playernameText->text);
        EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob"}));
        board->NextRanking();
        board->NextRanking();  // total weight: Bob 9.2 kg, Ann 3.4 kg
        ASSERT_TRUE(g->Until([&] { return board->isFishesWeightRankingLoaded; }));
        auto* first = board->FishesWeightRankingPanelContainer->transform().GetChild(0)->gameObject().GetComponent<RankingItem>();
        EXPECT_EQ(first->playernameText->text, "Bob");
        EXPECT_EQ(first->scoresText->text, "9.20 <i>kg</i>");
        EXPECT_EQ(first->background->color, board->isPlayerColor);
    }
}

// A login the server no longer knows (its store was reset): the first
// request is answered 401, the game registers again under a new id, keeps
// its profile and uploads it.
TEST_P(EndToEnd, ALoginTheServerNoLongerKnowsRegistersAgainAndUploadsTheProfile) {
    Profile lost{777, std::string(64, 'c'), "Ann"};
    auto g = std::make_unique<OnlineGame>();
    g->prefs->SetInt("PLAYER_ID", lost.id);
    g->prefs->SetString(ServerManager::kTokenKey, lost.token);
    g->prefs->SetString(ServerManager::kTokenServerKey, ServerManager::EndpointFromAddress(address));
    g->prefs->SetString("NAME", "Annika");
    g->prefs->SetInt("LEVEL", 4);
    g->prefs->SetInt("TOTAL_FISH", 3);
    g->prefs->SetFloat("TOTAL_FISH_WEIGHT", 2.5f);
    Advance(3600);
    ServerManager& sm = g->Client(address, 0);
    sm.uploadProfile = true;  // as in the game: the upload follows every login
    ASSERT_TRUE(g->Until([&] { return sm.isPlayerLoged; }));
    auto first = sm.GetRanking(RankingType::WorldRanking);
    ASSERT_TRUE(g->http.PumpUntil(*first));
    EXPECT_EQ(first->Status(), 401);
    ASSERT_TRUE(g->Until([&] { return sm.isPlayerLoged && sm.StoredPlayerId() != lost.id; }));
    const int fresh = sm.StoredPlayerId();
    EXPECT_GT(fresh, 0);
    EXPECT_EQ(g->prefs->GetInt("LEVEL", 0), 4);  // the profile stayed
    g->Frames(5);
    EXPECT_TRUE(g->Settle());  // the upload
    if (!RankingsShared()) GTEST_SKIP() << "rankings are shared across servers only with Redis";
    const std::string world =
        Ask({fresh, g->prefs->GetString(ServerManager::kTokenKey), "Annika"}, "GET_WORLD_RANKING");
    EXPECT_EQ(world, std::to_string(fresh) + "*Annika*4*");
}

// A name chosen in the game is trimmed, checked the same way the server
// checks it, kept in the profile and shown in the rankings.
TEST_P(EndToEnd, AChosenNameReachesTheRankingsAndABadOneChangesNothing) {
    if (!RankingsShared()) GTEST_SKIP() << "rankings are shared across servers only with Redis";
    auto g = Session(ann);
    g->sm->uploadProfile = true;
    EXPECT_FALSE(g->sm->ChangeName("A\xE2\x80\xAEnn"));  // a right-to-left override
    EXPECT_FALSE(g->sm->ChangeName("  Al "));               // two characters once trimmed
    EXPECT_FALSE(g->sm->ChangeName("Ann*1"));
    EXPECT_EQ(g->prefs->GetString("NAME"), "Ann");
    EXPECT_TRUE(g->sm->ChangeName("  Żaneta  "));
    EXPECT_EQ(g->prefs->GetString("NAME"), "Żaneta");
    EXPECT_EQ(g->prefs->GetInt(ServerManager::kNameChosenKey, 0), 1);
    g->Frames(5);
    EXPECT_TRUE(g->Settle());
    const std::string world = Word(*g, g->sm->GetRanking(RankingType::WorldRanking));
    EXPECT_EQ(world, std::to_string(ann.id) + "*Żaneta*1*");
}

// Ann wins a tournament but leaves before its end: the server holds her
// prize, and the game pays it at the next start, once.
TEST_P(EndToEnd, APrizeWonAfterLeavingEarlyIsPaidOnceAtTheNextStart) {
    { auto g = Session(ann); }
    { auto g = Session(bob); }
    const std::string tid = std::to_string(TournamentId(ann));
    ASSERT_EQ(Ask(ann, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", tid}}), "1\n");
    ASSERT_EQ(Ask(bob, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", tid}}), "1\n");
    ASSERT_EQ(Ask(ann, "ADD_TOURNAMENT_FISH", {{"TOURNAMENT_ID", tid}, {"FISH_WEIGHT", "2.50"}, {"FISH_ID", "2"}}), "1\n");
    ASSERT_EQ(Ask(bob, "ADD_TOURNAMENT_FISH", {{"TOURNAMENT_ID", tid}, {"FISH_WEIGHT", "1.00"}, {"FISH_ID", "2"}}), "1\n");
    Advance(3 * 3600);  // the end: pool 800 + 2 fees = 1000, Ann first

    auto start = [&] {
        auto g = std::make_unique<OnlineGame>();
        g->prefs->SetInt("PLAYER_ID", ann.id);
        g->prefs->SetString(ServerManager::kTokenKey, ann.token);
        g->prefs->SetString(ServerManager::kTokenServerKey, ServerManager::EndpointFromAddress(address));
        g->prefs->SetInt("COINS", 500);
        g->prefs->SetInt("AWARDS", 0);
        return g;
    };
    auto g = start();
    ServerManager& sm = g->Client(address, 0);
    sm.collectPrizes = true;
    ASSERT_TRUE(g->Until([&] { return sm.isPlayerLoged; }));
    g->Frames(5);
    ASSERT_TRUE(g->Settle());
    g->Frames(2);
    EXPECT_EQ(g->player().Coins, 500 + 700);
    EXPECT_EQ(g->player().Awards, 1);
    // The next start finds it paid.
    const std::string paid = g->prefs->GetString(PrizeLedger::kPaidKey);
    EXPECT_EQ(paid, tid);
    g.reset();
    auto again = start();
    again->prefs->SetInt("COINS", 1200);
    again->prefs->SetInt("AWARDS", 1);
    again->prefs->SetString(PrizeLedger::kPaidKey, paid);
    ServerManager& sm2 = again->Client(address, 0);
    sm2.collectPrizes = true;
    ASSERT_TRUE(again->Until([&] { return sm2.isPlayerLoged; }));
    again->Frames(5);
    ASSERT_TRUE(again->Settle());
    EXPECT_EQ(again->player().Coins, 1200);
    EXPECT_EQ(again->player().Awards, 1);
}

TEST_P(EndToEnd, ForgedTokensOverweightFishAndBrokenFormsGetErrorAndChangeNothing) {
    { auto g = Session(ann); }
    Profile forger{ann.id, std::string(64, 'f'), "Ann"};
    auto g = std::make_unique<OnlineGame>();
    g->prefs->SetInt("PLAYER_ID", forger.id);
    g->prefs->SetString(ServerManager::kTokenKey, forger.token);
    g->prefs->SetString(ServerManager::kTokenServerKey, ServerManager::EndpointFromAddress(address));
    ServerManager& sm = g->Client(address, 0);
    ASSERT_TRUE(g->Until([&] { return sm.isPlayerLoged; }));
    g->Frames(2);
    EXPECT_EQ(Word(*g, sm.CheckFishRecord(2, 3.0f)), "ERROR");
    EXPECT_EQ(Word(*g, sm.JoinTournament(TournamentId(ann))), "ERROR");
    g->prefs->SetInt("LEVEL", 99);
    EXPECT_EQ(Word(*g, sm.Send(sm.SaveForm())), "ERROR");
    EXPECT_EQ(Word(*g, sm.GetRanking(RankingType::WorldRanking)), "ERROR");
    g.reset();

    auto real = Session(ann);
    EXPECT_EQ(Word(*real, real->sm->CheckFishRecord(2, 999.0f)), "ERROR");  // heavier than the species
    protocol::Form junk;
    junk.Add("QUERY", "CHECK_FISH_RECORD");
    junk.Add("PLAYER_ID", ann.id);
    junk.Add("FISH_ID", "two");
    junk.Add("FISH_WEIGHT", "1.0");
    EXPECT_EQ(Word(*real, real->sm->Send(junk)), "ERROR");
    // Nothing of that reached the records or the ranking.
    EXPECT_EQ(Word(*real, real->sm->CheckFishRecord(2, 1.0f)), "SET_RECORD");
    std::string body;
    auto req = real->sm->GetRanking(RankingType::WorldRanking);
    ASSERT_TRUE(real->http.PumpUntil(*req));
    EXPECT_EQ(req->Text(), "");  // no profile was ever taken: an empty list
}

// ---- the game's own server ------------------------------------------------------------

TEST(LocalServerTest, TheGameStartsItsOwnServerRegistersAndStopsIt) {
    const TempDir folder("rw-online-local");
    const std::string dir = folder.path();
    pid_t pid = -1;
    {
        OnlineGame game;
        GameObject& o = game.world->CreateObject("ServerManager");
        ServerManager& sm = o.AddComponent<ServerManager>();
        sm.dataDirOverride = dir;
        sm.uploadProfile = false;
        sm.serverBinary = std::string(RW_BIN_DIR) + "/" + LocalServer::kProgram;
        ASSERT_TRUE(game.Until([&] { return sm.isPlayerLoged; }, 20.0)) << sm.problem();
        ASSERT_TRUE(sm.localServer());
        pid = sm.localServer()->pid();
        EXPECT_EQ(sm.url, sm.localServer()->Endpoint());
        EXPECT_EQ(sm.url.rfind("http://127.0.0.1:", 0), 0u);
        EXPECT_GT(game.player().PlayerID, 0);
        EXPECT_EQ(game.prefs->GetString(ServerManager::kTokenServerKey), ServerManager::kLocalServerName);
        struct stat st {};
        ASSERT_EQ(::stat((dir + "/" + LocalServer::kStoreName).c_str(), &st), 0);
        EXPECT_EQ(::kill(pid, 0), 0);
    }
    // The game is gone, and so is its server.
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST(LocalServerTest, AMissingProgramOrABadOneIsReportedNotFatal) {
    LocalServer s;
    std::string why;
    EXPECT_FALSE(s.Start({"/nonexistent/reedwater-server", "/tmp", "", {}}, &why));
    EXPECT_NE(why.find("no game server program"), std::string::npos);
    // A program that exits at once, without printing its port.
    ASSERT_TRUE(s.Start({"/bin/false", "/tmp", "", {}}, &why)) << why;
    for (int i = 0; i < 200 && !s.failed(); ++i) {
        s.Poll();
        ::usleep(10000);
    }
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.port(), 0);
    // The program is found next to the running one (the tests sit beside it).
    EXPECT_EQ(LocalServer::FindBinary(), std::string(RW_BIN_DIR) + "/" + LocalServer::kProgram);
}


TEST_P(EndToEnd, DamagedProfileEntriesStayHomeAndTheUploadIsStillTaken) {
    auto g = Session(ann);
    // What a damaged profile can hold: the game skips these entries and
    // keeps the text; the upload must not carry them to the server.
    g->prefs->SetString("BAITS", "0;-1* 3;5*4;-7*2;2");
    g->prefs->SetString("NET_FISHES", "2;0*2;1.25*2;9999");
    g->prefs->SetString("LICENCE", "1;x;0;0;0;0;0;0;0;0;0;1");
    g->prefs->SetString("COUNTRY_0", "0*1*y*0*0*0;0*0*0*0*0*0");
    protocol::Form f = g->sm->SaveForm();
    Fields fields(f.fields.begin(), f.fields.end());
    EXPECT_EQ(ScriptedServer::Value(fields, "BAITS"), "0;-1*2;2");
    EXPECT_EQ(ScriptedServer::Value(fields, "NET_FISHES"), "2;1.25");
    EXPECT_EQ(ScriptedServer::Value(fields, "LICENCE"), "1;0;0;0;0;0;0;0;0;0;0;1");
    EXPECT_EQ(ScriptedServer::Value(fields, "QUEST_COUNTRY_0"), "0*1*0*0*0*0;0*0*0*0*0*0");
    EXPECT_EQ(Word(*g, g->sm->Send(std::move(f))), "1");
    EXPECT_EQ(g->prefs->GetString("BAITS"), "0;-1* 3;5*4;-7*2;2");  // the profile itself is untouched
}

}  // namespace
}  // namespace rw::test
