// The PostgreSQL store on a real, throw-away PostgreSQL: the game's rules
// on it, several servers sharing one database, the copy of an SQLite file,
// a database restart under a running server, and no cluster left running
// by a test that dies. Skipped where PostgreSQL is not installed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerHarness.h"
#include "TempPostgres.h"
#include "server/PgStore.h"

using namespace rw::server;
using namespace rw::server::test;
using nlohmann::json;

namespace {

// One cluster per test program; each test makes a database of its own.
TempPostgres* Cluster() {
    static std::unique_ptr<TempPostgres> pg;
    static std::string why;
    static bool tried = false;
    if (!tried) {
        tried = true;
        pg = std::make_unique<TempPostgres>();
        if (!pg->Start(&why)) pg.reset();
    }
    return pg.get();
}

#define NEED_POSTGRES(url, name)                                              \
    TempPostgres* pg = Cluster();                                             \
    if (!pg) GTEST_SKIP() << "no PostgreSQL to test against";                 \
    const std::string url = pg->CreateDatabase(name);                         \
    ASSERT_FALSE(url.empty()) << "createdb " << name << " failed"

std::string AddFish(TestServer& s, const Player& p, const std::string& weight) {
    return s.Ask(p, "ADD_TOURNAMENT_FISH", {{"TOURNAMENT_ID", "1"}, {"FISH_WEIGHT", weight}, {"FISH_ID", "2"}});
}

std::string Join(TestServer& s, const Player& p) { return s.Ask(p, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}); }

void UsePostgres(TestServer& s, const std::string& url) {
    s.options.dbPath = url;
    s.options.tournamentRule = 2;  // heaviest single fish
    s.options.tournamentBasePrize = 700;
    s.options.ratePerSecond = 0;
}

}  // namespace

TEST(PgStore, TheGameRunsOnItAndEverythingSurvivesARestart) {
    NEED_POSTGRES(url, "game");
    TestServer s;
    UsePostgres(s, url);
    ASSERT_TRUE(s.Start()) << s.openError;
    const Player ann = s.Register("Ann"), bob = s.Register("Bob"), cid = s.Register("Cid"), dot = s.Register("Dot");
    ASSERT_GT(ann.id, 0);
    for (const Player* p : {&ann, &bob, &cid}) EXPECT_EQ(Join(s, *p), "1\n");
    EXPECT_EQ(Join(s, ann), "ERROR\n");  // once only
    EXPECT_EQ(Join(s, dot), "ERROR\n");  // full (cap 3)
    EXPECT_EQ(AddFish(s, ann, "3.10"), "1\n");
    s.Advance(1);
    EXPECT_EQ(AddFish(s, bob, "3.10"), "1\n");  // ties, later
    EXPECT_EQ(AddFish(s, cid, "1.00"), "1\n");
    EXPECT_EQ(AddFish(s, dot, "5.00"), "ERROR\n");  // not joined
    EXPECT_EQ(s.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "1.5"}}), "SET_RECORD\n");
    EXPECT_EQ(s.Ask(bob, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "1.2"}}), "NO_RECORD\n");
    EXPECT_EQ(s.Ask(bob, "SAVE", SaveFields("Bob", 4, 0, 5, "4.00")), "1\n");
    s.Advance(3600);
    s.game->Tick();
    EXPECT_EQ(s.Ask(ann, "GET_PRIZES"), "1*1*700");
    const std::string world = s.Ask(ann, "GET_WORLD_RANKING"), records = s.Ask(ann, "GET_TOTAL_RECORDS_RANKING");
    const std::string standings = s.Ask(ann, "GET_TOURNAMENT_STARTED", {{"TOURNAMENT_ID", "1"}});
    EXPECT_NE(world.find("Bob*4*"), std::string::npos) << world;
    EXPECT_EQ(records, std::to_string(ann.id) + "*Ann*1*");
    s.Stop();

    TestServer again;
    UsePostgres(again, url);
    again.now = s.now.load();
    ASSERT_TRUE(again.Start()) << again.openError;
    EXPECT_EQ(again.Ask(ann, "GET_WORLD_RANKING"), world);
    EXPECT_EQ(again.Ask(ann, "GET_TOTAL_RECORDS_RANKING"), records);
    EXPECT_EQ(again.Ask(ann, "GET_TOURNAMENT_STARTED", {{"TOURNAMENT_ID", "1"}}), standings);
    EXPECT_EQ(again.Ask(ann, "GET_PRIZES"), "1*1*700");
    again.game->Tick();  // the end is not paid twice
    EXPECT_EQ(again.Ask(bob, "GET_PRIZES"), "1*2*200");
    PgStore store;
    std::string error;
    ASSERT_TRUE(store.Open(url, &error)) << error;
    EXPECT_EQ(store.SchemaVersion(), ServerStore::kSchemaVersion);
    EXPECT_EQ(store.Prizes(1).size(), 3u);
}

// Three servers on one database: a player registered on one is known to
// the others, the cap holds while everyone joins at once through different
// servers, every fish counts wherever it was sent, there is one tournament,
// and its prizes are paid once however many servers end it.
TEST(PgStore, ServersSharingOneDatabaseHoldTheCapAndPayOnce) {
    NEED_POSTGRES(url, "shared");
    std::vector<std::unique_ptr<TestServer>> servers;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(std::make_unique<TestServer>());
        UsePostgres(*servers.back(), url);
        servers.back()->options.tournamentRule = 0;  // most fish
        servers.back()->options.tournamentMaxParticipants = 5;
        servers.back()->options.tournamentBasePrize = 0;
        ASSERT_TRUE(servers.back()->Start()) << servers.back()->openError;
    }
    auto on = [&](int i) -> TestServer& { return *servers[std::size_t(i) % servers.size()]; };
    std::vector<Player> players;
    for (int i = 0; i < 12; ++i) players.push_back(on(i).Register("Angler" + std::to_string(i)));
    EXPECT_NE(on(1).Ask(players[0], "GET_WORLD_RANKING"), "<status 401>");  // known beyond its own server
    // A record set through one server is the one to beat on the others.
    auto record = [&](int server, int player, const char* kg) {
        return on(server).Ask(players[std::size_t(player)], "CHECK_FISH_RECORD", {{"FISH_ID", "2"}, {"FISH_WEIGHT", kg}});
    };
    EXPECT_EQ(record(0, 0, "2.0"), "SET_RECORD\n");
    EXPECT_EQ(record(1, 1, "1.5"), "NO_RECORD\n");
    EXPECT_EQ(record(2, 2, "2.5"), "REACH_RECORD\n");
    EXPECT_EQ(record(0, 0, "2.2"), "REACH_OWN_RECORD\n");  // above Ann's own, below the record from server 3

    std::atomic<int> joined{0};
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < 12; ++i)
            threads.emplace_back([&, i] {
                httplib::Client c("127.0.0.1", on(i + 1).port);
                Fields f = {{"QUERY", "JOIN_TOURNAMENT"}, {"PLAYER_ID", players[i].Id()}, {"TOURNAMENT_ID", "1"},
                            {"TOKEN", players[i].token}};
                auto r = c.Post(kEndpointPath, Encode(f), "application/x-www-form-urlencoded");
                if (r && r->body == "1\n") ++joined;
            });
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(joined.load(), 5);
    PgStore store;
    std::string error;
    ASSERT_TRUE(store.Open(url, &error)) << error;
    const auto entered = store.Participants(1);
    ASSERT_EQ(entered.size(), 5u);
    EXPECT_EQ(store.LatestTournaments(5).size(), 1u);  // every server runs the same one
    std::vector<Player> in;
    for (const auto& e : entered)
        for (const auto& p : players)
            if (p.id == e.playerId) in.push_back(p);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Join(on(i), in[0]), "ERROR\n");  // once, on every server

    // Player k sends k + 1 fish, each to the next server in turn.
    std::atomic<int> acknowledged{0};
    {
        std::vector<std::thread> threads;
        for (std::size_t k = 0; k < in.size(); ++k)
            threads.emplace_back([&, k] {
                for (std::size_t f = 0; f <= k; ++f) {
                    httplib::Client c("127.0.0.1", on(int(k + f)).port);
                    Fields q = {{"QUERY", "ADD_TOURNAMENT_FISH"}, {"PLAYER_ID", in[k].Id()}, {"TOURNAMENT_ID", "1"},
                                {"FISH_WEIGHT", "0.50"}, {"FISH_ID", "0"}, {"TOKEN", in[k].token}};
                    auto r = c.Post(kEndpointPath, Encode(q), "application/x-www-form-urlencoded");
                    if (r && r->body == "1\n") ++acknowledged;
                }
            });
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(acknowledged.load(), 15);
    EXPECT_EQ(store.CountTournamentFish(1), 15);
    for (const auto& e : store.Participants(1))
        for (std::size_t k = 0; k < in.size(); ++k)
            if (in[k].id == e.playerId) {
                EXPECT_EQ(e.fishCount, std::int64_t(k + 1));
            }

    auto tickAll = [&] {
        std::vector<std::thread> ticks;
        for (auto& s : servers) ticks.emplace_back([&s] { s->game->Tick(); });
        for (auto& t : ticks) t.join();
    };
    for (auto& s : servers) s->Advance(3600);
    tickAll();
    const auto prizes = store.Prizes(1);
    ASSERT_EQ(prizes.size(), 3u);
    EXPECT_EQ(prizes[0].playerId, in.back().id);  // the most fish
    EXPECT_EQ(prizes[0].coins, PrizeShare(5 * 100, 1));  // five fees, counted once
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(on(i).Ask(in.back(), "GET_PRIZES"), "1*1*" + std::to_string(PrizeShare(500, 1)));
    for (auto& s : servers) s->Advance(600);  // the break
    tickAll();
    EXPECT_EQ(store.LatestTournaments(5).size(), 2u);  // one next tournament, not three
    for (int i = 0; i < 3; ++i) EXPECT_EQ(json::parse(on(i).Ask(in[0], "GET_CURRENT_TOURNAMENT"))["ID"], 2);
}

// `--copy-from` copies an SQLite store into an empty database: rankings,
// logins (the stored token digests), records, tournaments and prizes.
TEST(PgStore, CopiesAnSqliteStoreAndEveryLoginStillWorks) {
    NEED_POSTGRES(url, "copied");
    TestServer file;
    file.options.tournamentRule = 2;
    file.options.tournamentBasePrize = 700;
    file.options.ratePerSecond = 0;
    ASSERT_TRUE(file.Start());
    const Player ann = file.Register("Ann"), bob = file.Register("Bob");
    EXPECT_EQ(Join(file, ann), "1\n");
    EXPECT_EQ(AddFish(file, ann, "2.00"), "1\n");
    EXPECT_EQ(file.Ask(bob, "SAVE", SaveFields("Bob", 3, 0, 2, "1.50")), "1\n");
    EXPECT_EQ(file.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "1.5"}}), "SET_RECORD\n");
    file.Advance(3600);
    file.game->Tick();
    const std::string world = file.Ask(ann, "GET_WORLD_RANKING"), weekly = file.Ask(ann, "GET_FISH_WEEKLY_RECORDS");
    const std::string prizes = file.Ask(ann, "GET_PRIZES");
    const auto now = file.now.load();
    file.Stop();

    const std::string program = std::string(RW_BIN_DIR) + "/reedwater-server";
    const std::string copy = program + " --db " + url + " --copy-from " + file.options.dbPath + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    EXPECT_NE(std::system(copy.c_str()), 0);  // not into a database that holds players already

    TestServer moved;
    UsePostgres(moved, url);
    moved.now = now;
    ASSERT_TRUE(moved.Start()) << moved.openError;
    EXPECT_EQ(moved.Ask(ann, "GET_WORLD_RANKING"), world);
    EXPECT_EQ(moved.Ask(bob, "GET_FISH_WEEKLY_RECORDS"), weekly);
    EXPECT_EQ(moved.Ask(ann, "GET_PRIZES"), prizes);
    EXPECT_EQ(moved.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "1.4"}}), "NO_RECORD\n");
    EXPECT_GT(moved.Register("Cid").id, bob.id);  // new ids go on after the copied ones
}

// The database goes away under a server that is taking fish: it answers
// errors meanwhile, takes fish again by itself once the database is back,
// and every acknowledged fish is stored.
TEST(PgStore, ADatabaseRestartLosesNothingAcknowledged) {
    NEED_POSTGRES(url, "restarted");
    TestServer s;
    UsePostgres(s, url);
    s.options.tournamentRule = 0;
    ASSERT_TRUE(s.Start()) << s.openError;
    const Player ann = s.Register("Ann");
    ASSERT_EQ(Join(s, ann), "1\n");
    std::atomic<bool> stop{false};
    std::atomic<int> acknowledged{0}, refused{0};
    std::thread sender([&] {
        httplib::Client c("127.0.0.1", s.port);
        while (!stop) {
            Fields q = {{"QUERY", "ADD_TOURNAMENT_FISH"}, {"PLAYER_ID", ann.Id()}, {"TOURNAMENT_ID", "1"},
                        {"FISH_WEIGHT", "0.50"}, {"FISH_ID", "0"}, {"TOKEN", ann.token}};
            auto r = c.Post(kEndpointPath, Encode(q), "application/x-www-form-urlencoded");
            if (r && r->body == "1\n") ++acknowledged;
            else ++refused;
        }
    });
    auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    waitFor([&] { return acknowledged > 20; });
    pg->Stop();
    const int beforeDown = acknowledged;
    waitFor([&] { return refused > 5; });
    EXPECT_GT(refused.load(), 5) << "no errors while the database was away";
    EXPECT_FALSE(s.game->Healthy());
    std::string why;
    ASSERT_TRUE(pg->Up(&why)) << why;
    const int whileDown = acknowledged - beforeDown;
    waitFor([&] { return acknowledged > beforeDown + whileDown + 20; });
    stop = true;
    sender.join();
    EXPECT_GT(acknowledged.load(), beforeDown + whileDown + 20) << "the server did not recover by itself";
    EXPECT_TRUE(s.game->Healthy());
    PgStore store;
    std::string error;
    ASSERT_TRUE(store.Open(url, &error)) << error;
    // A commit cut off by the shutdown may be stored yet refused; never the other way.
    EXPECT_GE(store.CountTournamentFish(1), acknowledged.load());
    EXPECT_LE(store.CountTournamentFish(1), acknowledged.load() + 1);
}

// A test that dies leaves no PostgreSQL running: its watcher stops the
// cluster and removes the folder; had the watcher been killed with it, the
// next start does. The test process is a child here, killed outright.
TEST(TempPostgresGuard, AKilledTestLeavesNoClusterBehind) {
    struct Started {
        pid_t postmaster = 0;
        char folder[200] = {};
    };
    for (const bool watcherKilledToo : {false, true}) {
        SCOPED_TRACE(watcherKilledToo ? "watcher killed too: the next start cleans up" : "the watcher cleans up");
        Started s;
        ASSERT_TRUE(::rw::test::TellThenDie(s, [&](const auto& tell) {
            TempPostgres pg;
            std::string why;
            if (!pg.Start(&why)) return;
            Started mine;
            std::ifstream pidFile(pg.Folder() / "data" / "postmaster.pid");
            long pid = 0;
            pidFile >> pid;
            mine.postmaster = pid_t(pid);
            std::snprintf(mine.folder, sizeof mine.folder, "%s", pg.Folder().c_str());
            if (watcherKilledToo) {
                kill(pg.WatcherPid(), SIGKILL);
                waitpid(pg.WatcherPid(), nullptr, 0);
            }
            tell(mine);  // PostgreSQL still up
        }));
        if (s.postmaster <= 0) GTEST_SKIP() << "no PostgreSQL to test against";
        const std::filesystem::path folder = s.folder;
        if (watcherKilledToo) {
            EXPECT_EQ(kill(s.postmaster, 0), 0) << "nothing was left to clean up";
            TempPostgres::CleanLeftovers();
        }
        for (int i = 0; i < 300 && (kill(s.postmaster, 0) == 0 || std::filesystem::exists(folder)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_NE(kill(s.postmaster, 0), 0) << "PostgreSQL still runs";
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}
