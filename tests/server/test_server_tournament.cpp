// Tournaments end to end, plus what survives a restart and an older file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "ServerHarness.h"
#include "server/SqliteStore.h"

using namespace rw::server;
using namespace rw::server::test;
using nlohmann::json;

namespace {

json Standings(TestServer& s, const Player& p, int id = 1) {
    return json::parse(s.Ask(p, "GET_TOURNAMENT_STARTED", {{"TOURNAMENT_ID", std::to_string(id)}}));
}

std::string AddFish(TestServer& s, const Player& p, const char* fish, const char* weight, int id = 1) {
    return s.Ask(p, "ADD_TOURNAMENT_FISH", {{"TOURNAMENT_ID", std::to_string(id)}, {"FISH_WEIGHT", weight},
                                            {"FISH_ID", fish}});
}

// The standings without the parts that belong to the asking player.
json Shared(json j) {
    for (auto k : {"4_PLAYER_NAME", "4_PLAYER_VALUE", "4_PLAYER_AVATAR", "4_PLAYER_FISH_ID", "PLAYER_TARGET_VALUE",
                   "PLAYER_POSITION_COUNT", "IS_JOINED"})
        j.erase(k);
    return j;
}

}  // namespace

TEST(ServerTournament, JoinSubmitStandingsEndAndPrizesOnce) {
    TestServer s;
    s.options.tournamentRule = 2;  // heaviest single fish
    s.options.tournamentBasePrize = 700;
    ASSERT_TRUE(s.Start());
    Player ann = s.Register("Ann"), bob = s.Register("Bob"), cid = s.Register("Cid"), dot = s.Register("Dot");
    const Player eve = s.Register("Eve");

    for (const Player* p : {&ann, &bob, &cid}) EXPECT_EQ(s.Ask(*p, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
    EXPECT_EQ(s.Ask(ann, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "ERROR\n");  // once only
    EXPECT_EQ(s.Ask(dot, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "ERROR\n");  // full (cap 3)
    EXPECT_EQ(s.Ask(dot, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "2"}}), "ERROR\n");  // not the running one
    auto offer = json::parse(s.Ask(ann, "GET_CURRENT_TOURNAMENT"));
    EXPECT_EQ(offer["PARTICIPANTS_COUNT"], "3");
    EXPECT_EQ(offer["PRIZEPOOL"], 1000);  // base 700 + three fees of 100
    EXPECT_EQ(offer["IS_JOINED"], 1);
    EXPECT_EQ(json::parse(s.Ask(dot, "GET_CURRENT_TOURNAMENT"))["IS_JOINED"], 0);

    // Before any fish: empty places, no result, no place.
    json fresh = Standings(s, ann);
    EXPECT_EQ(fresh["1_PLAYER_NAME"], "-1");
    EXPECT_EQ(fresh["4_PLAYER_NAME"], "-1");
    EXPECT_EQ(fresh["PLAYER_TARGET_VALUE"], "0");
    EXPECT_EQ(fresh["PLAYER_POSITION_COUNT"], 0);

    EXPECT_EQ(AddFish(s, ann, "2", "3.10"), "1\n");
    s.Advance(1);
    EXPECT_EQ(AddFish(s, bob, "1", "1.50"), "1\n");
    s.Advance(1);
    EXPECT_EQ(AddFish(s, bob, "2", "3.10"), "1\n");  // ties Ann's pike, later
    s.Advance(1);
    EXPECT_EQ(AddFish(s, ann, "0", "0.50"), "1\n");  // lighter: Ann's best stays
    EXPECT_EQ(AddFish(s, dot, "2", "5.00"), "ERROR\n");  // not joined
    EXPECT_EQ(AddFish(s, eve, "2", "5.00"), "ERROR\n");

    json a = Standings(s, ann), b = Standings(s, bob), c = Standings(s, cid);
    EXPECT_EQ(Shared(a), Shared(b));
    EXPECT_EQ(Shared(a), Shared(c));
    EXPECT_EQ(a["1_PLAYER_NAME"], "Ann");
    EXPECT_EQ(a["1_PLAYER_VALUE"], "3.10");
    EXPECT_EQ(a["1_PLAYER_FISH_ID"], 2);
    EXPECT_EQ(a["2_PLAYER_NAME"], "Bob");
    EXPECT_EQ(a["3_PLAYER_NAME"], "-1");
    EXPECT_EQ(a["PLAYER_POSITION_COUNT"], 1);
    EXPECT_EQ(b["PLAYER_POSITION_COUNT"], 2);
    EXPECT_EQ(b["4_PLAYER_NAME"], "Bob");
    EXPECT_EQ(b["PLAYER_TARGET_VALUE"], "3.10");
    EXPECT_EQ(c["PLAYER_TARGET_VALUE"], "0");
    EXPECT_EQ(c["IS_JOINED"], 1);
    EXPECT_EQ(Standings(s, dot)["IS_JOINED"], 0);
    EXPECT_EQ(a["PRIZEPOOL"], 1000);
    EXPECT_EQ(a["PARTICIPANTS_COUNT"], "3");
    EXPECT_NEAR(a["TIME_STARTED"].get<double>(), 3597.0, 0.01);

    EXPECT_EQ(AddFish(s, cid, "3", "1.00"), "1\n");
    // The end: submissions stop, the final standings stay readable and the
    // prizes are written once, however often the final request comes.
    s.Advance(3600);
    EXPECT_EQ(AddFish(s, cid, "3", "20.00"), "ERROR\n");
    json end1 = Standings(s, ann);
    EXPECT_EQ(end1["NOT_AVAILABLE"], 0);
    EXPECT_EQ(end1["TIME_STARTED"].get<double>(), 0.0);
    EXPECT_EQ(end1["3_PLAYER_NAME"], "Cid");
    for (int i = 0; i < 3; ++i) {
        s.game->Tick();
        EXPECT_EQ(Standings(s, ann), end1);
    }
    auto closed = json::parse(s.Ask(ann, "GET_CURRENT_TOURNAMENT"));
    EXPECT_EQ(closed["NOT_AVAILABLE"], 1);
    EXPECT_EQ(closed["TIME_NEXT"], "10");  // the break between tournaments

    s.Stop();
    SqliteStore store;
    std::string error;
    ASSERT_TRUE(store.Open(s.options.dbPath, &error)) << error;
    auto prizes = store.Prizes(1);
    ASSERT_EQ(prizes.size(), 3u);
    EXPECT_EQ(prizes[0].playerId, ann.id);
    EXPECT_EQ(prizes[0].coins, 700);
    EXPECT_EQ(prizes[1].playerId, bob.id);
    EXPECT_EQ(prizes[1].coins, 200);
    EXPECT_EQ(prizes[2].playerId, cid.id);
    EXPECT_EQ(prizes[2].coins, 100);
    EXPECT_TRUE(store.FinishTournament(1, {{1, dot.id, 999}}));  // a second end pays nothing more
    EXPECT_EQ(store.Prizes(1).size(), 3u);
    EXPECT_EQ(store.Prizes(1)[0].playerId, ann.id);
}

TEST(ServerTournament, ScheduleRotatesAndRulesScore) {
    TestServer s;
    s.options.tournamentMinutes = 1;
    s.options.tournamentBreakMinutes = 0.5;
    s.options.tournamentMaxParticipants = 10;
    ASSERT_TRUE(s.Start());
    Player ann = s.Register("Ann"), bob = s.Register("Bob");
    struct Expect {
        int rule;
        const char* annValue;
        const char* bobValue;
    };
    // Ann lands three small fish, Bob one big one: most fish, most weight,
    // heaviest fish score them differently.
    const Expect rules[] = {{0, "3", "1"}, {1, "3.00", "5.00"}, {2, "1.00", "5.00"}};
    for (int id = 1; id <= 3; ++id) {
        auto offer = json::parse(s.Ask(ann, "GET_CURRENT_TOURNAMENT"));
        ASSERT_EQ(offer["NOT_AVAILABLE"], 0) << id;
        EXPECT_EQ(offer["ID"], id);
        EXPECT_EQ(offer["TARGET_ID"], rules[id - 1].rule);
        EXPECT_EQ(offer["LOCATION_ID"], (id - 1) % 4);
        for (const Player* p : {&ann, &bob})
            ASSERT_EQ(s.Ask(*p, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", std::to_string(id)}}), "1\n");
        for (int i = 0; i < 3; ++i) ASSERT_EQ(AddFish(s, ann, "1", "1.00", id), "1\n");
        ASSERT_EQ(AddFish(s, bob, "2", "5.00", id), "1\n");
        json st = Standings(s, ann, id);
        const bool annFirst = rules[id - 1].rule == 0;
        EXPECT_EQ(st["1_PLAYER_NAME"], annFirst ? "Ann" : "Bob") << id;
        EXPECT_EQ(st["1_PLAYER_VALUE"], annFirst ? rules[id - 1].annValue : rules[id - 1].bobValue) << id;
        EXPECT_EQ(st["2_PLAYER_VALUE"], annFirst ? rules[id - 1].bobValue : rules[id - 1].annValue) << id;
        s.Advance(60);
        EXPECT_EQ(json::parse(s.Ask(ann, "GET_CURRENT_TOURNAMENT"))["NOT_AVAILABLE"], 1);
        // The last finished tournament answers late final requests.
        EXPECT_EQ(Standings(s, ann, id)["TIME_STARTED"].get<double>(), 0.0);
        s.Advance(30);
    }
    EXPECT_EQ(Standings(s, ann, 99)["NOT_AVAILABLE"], 1);
}

TEST(ServerTournament, RestartKeepsEverythingAndRebuildsBoards) {
    TestServer first;
    ASSERT_TRUE(first.Start());
    Player ann = first.Register("Ann"), bob = first.Register("Bob");
    ASSERT_EQ(first.Ask(ann, "SAVE", SaveFields("Ann", 4, 1, 2, "2.5")), "1\n");
    ASSERT_EQ(first.Ask(bob, "SAVE", SaveFields("Bob", 4, 1, 2, "2.5")), "1\n");  // tie: Ann first
    ASSERT_EQ(first.Ask(bob, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "1.5"}}), "SET_RECORD\n");
    for (const Player* p : {&ann, &bob}) ASSERT_EQ(first.Ask(*p, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
    ASSERT_EQ(AddFish(first, bob, "1", "1.00"), "1\n");
    ASSERT_EQ(AddFish(first, ann, "1", "1.00"), "1\n");  // same count, later
    first.Advance(100);
    std::string before;
    for (auto q : {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT", "GET_FISH_WEEKLY_RECORDS",
                   "GET_TOTAL_RECORDS_RANKING"})
        before += first.Ask(ann, q) + "|";
    const json standings = Standings(first, ann);
    first.Stop();

    TestServer second(first.Dir());
    second.now = first.now.load();
    ASSERT_TRUE(second.Start()) << second.openError;
    std::string after;
    for (auto q : {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT", "GET_FISH_WEEKLY_RECORDS",
                   "GET_TOTAL_RECORDS_RANKING"})
        after += second.Ask(ann, q) + "|";  // the old token still works
    EXPECT_EQ(after, before);
    EXPECT_EQ(Standings(second, ann), standings);
    EXPECT_EQ(standings["1_PLAYER_NAME"], "Bob");
    // The tournament goes on where it was, records too.
    EXPECT_EQ(AddFish(second, ann, "1", "1.00"), "1\n");
    EXPECT_EQ(Standings(second, bob)["1_PLAYER_NAME"], "Ann");
    EXPECT_EQ(second.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "1.5"}}), "NO_RECORD\n");
    EXPECT_GT(second.Register("Cid").id, bob.id);
}

TEST(ServerTournament, MigratesAnOlderFileAndRefusesANewerOne) {
    TestServer s;
    // The digest of the token "bbb…b" (64 letters) as the first server
    // stored it: a login kept across every change of how tokens are hashed.
    const std::string storedHash = "a0fab1377f49a759b57f63318262ebe89fabfc990e8e93ceac2984561482b9d4";
    {
        // A file as the first released server left it: no weekly records,
        // no record counts.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(s.options.dbPath.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, R"(
            CREATE TABLE player (id INTEGER PRIMARY KEY, token_hash BLOB NOT NULL, name TEXT NOT NULL,
              country TEXT NOT NULL DEFAULT '', created_ms INTEGER NOT NULL, saved INTEGER NOT NULL DEFAULT 0,
              level INTEGER NOT NULL DEFAULT 1, awards INTEGER NOT NULL DEFAULT 0,
              total_fish INTEGER NOT NULL DEFAULT 0, total_centikg INTEGER NOT NULL DEFAULT 0,
              world_seq INTEGER NOT NULL DEFAULT 0, fish_seq INTEGER NOT NULL DEFAULT 0,
              weight_seq INTEGER NOT NULL DEFAULT 0, profile TEXT NOT NULL DEFAULT '{}');
            CREATE TABLE species_record (fish_id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL,
              centikg INTEGER NOT NULL, seq INTEGER NOT NULL);
            CREATE TABLE own_best (player_id INTEGER NOT NULL, fish_id INTEGER NOT NULL, centikg INTEGER NOT NULL,
              PRIMARY KEY (player_id, fish_id)) WITHOUT ROWID;
            CREATE TABLE tournament (id INTEGER PRIMARY KEY, location INTEGER NOT NULL, rule INTEGER NOT NULL,
              fee INTEGER NOT NULL, base_prize INTEGER NOT NULL, max_participants INTEGER NOT NULL,
              start_ms INTEGER NOT NULL, end_ms INTEGER NOT NULL, finished INTEGER NOT NULL DEFAULT 0);
            CREATE TABLE participant (tournament_id INTEGER NOT NULL, player_id INTEGER NOT NULL,
              fee_paid INTEGER NOT NULL, fish_count INTEGER NOT NULL DEFAULT 0,
              total_centikg INTEGER NOT NULL DEFAULT 0, best_centikg INTEGER NOT NULL DEFAULT 0,
              best_fish INTEGER NOT NULL DEFAULT 0, seq INTEGER NOT NULL DEFAULT 0,
              PRIMARY KEY (tournament_id, player_id)) WITHOUT ROWID;
            CREATE TABLE tournament_fish (id INTEGER PRIMARY KEY, tournament_id INTEGER NOT NULL,
              player_id INTEGER NOT NULL, fish_id INTEGER NOT NULL, centikg INTEGER NOT NULL, at_ms INTEGER NOT NULL);
            CREATE INDEX tournament_fish_by_tournament ON tournament_fish (tournament_id);
            CREATE TABLE prize (tournament_id INTEGER NOT NULL, place INTEGER NOT NULL, player_id INTEGER NOT NULL,
              coins INTEGER NOT NULL, PRIMARY KEY (tournament_id, place)) WITHOUT ROWID;
            INSERT INTO species_record VALUES (0, 7, 90, 3), (2, 7, 800, 5);
            PRAGMA user_version = 1;)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        const std::string insert = "INSERT INTO player (id, token_hash, name, created_ms, saved, level, world_seq) "
                                   "VALUES (7, X'" + storedHash + "', 'Old', 0, 1, 6, 1)";
        sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_TRUE(s.Start()) << s.openError;
    const Player old{7, std::string(64, 'b')};
    EXPECT_EQ(s.Ask(old, "GET_WORLD_RANKING"), "7*Old*6*");
    EXPECT_EQ(s.Ask(old, "GET_TOTAL_RECORDS_RANKING"), "7*Old*2*");  // credited with the records held
    EXPECT_EQ(s.Ask(old, "CHECK_FISH_RECORD", {{"FISH_ID", "2"}, {"FISH_WEIGHT", "8.5"}}), "REACH_RECORD\n");
    EXPECT_EQ(s.Ask(old, "GET_FISH_WEEKLY_RECORDS"), "-1*0;-1*1;7*2*Old*8.50*;-1*3");
    s.Stop();

    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(s.options.dbPath.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), ServerStore::kSchemaVersion);
        sqlite3_finalize(st);
        sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    TestServer newer(s.Dir());
    EXPECT_FALSE(newer.Start());
    EXPECT_NE(newer.openError.find("newer"), std::string::npos) << newer.openError;
}

TEST(ServerTournament, ConcurrentSubmissionsAreAllCounted) {
    TestServer s;
    s.options.tournamentRule = 0;
    s.options.tournamentMaxParticipants = 100;
    ASSERT_TRUE(s.Start());
    constexpr int kPlayers = 8, kFish = 100;
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(s.Register("Pl" + std::to_string(i)));
        ASSERT_EQ(s.Ask(players.back(), "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
    }
    std::atomic<int> acknowledged{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", s.port);
            c.set_tcp_nodelay(true);
            const Player& p = players[i];
            for (int k = 0; k < kFish; ++k) {
                Fields f = {{"QUERY", "ADD_TOURNAMENT_FISH"}, {"PLAYER_ID", p.Id()},   {"TOURNAMENT_ID", "1"},
                            {"FISH_WEIGHT", "0.50"},          {"FISH_ID", "0"},       {"TOKEN", p.token}};
                auto r = c.Post(kEndpointPath, Encode(f), "application/x-www-form-urlencoded");
                if (r && r->body == "1\n") ++acknowledged;
                Fields q = {{"QUERY", k % 2 ? "GET_WORLD_RANKING" : "GET_TOURNAMENT_STARTED"},
                            {"PLAYER_ID", p.Id()}};
                if (k % 2 == 0) q.emplace_back("TOURNAMENT_ID", "1");
                q.emplace_back("TOKEN", p.token);
                c.Post(kEndpointPath, Encode(q), "application/x-www-form-urlencoded");
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(acknowledged, kPlayers * kFish);
    for (const auto& p : players) EXPECT_EQ(Standings(s, p)["PLAYER_TARGET_VALUE"], std::to_string(kFish));
    EXPECT_EQ(s.game->Snapshot().tournamentFish, kPlayers * kFish);
    s.Stop();
    SqliteStore store;
    std::string error;
    ASSERT_TRUE(store.Open(s.options.dbPath, &error)) << error;
    EXPECT_EQ(store.CountTournamentFish(1), kPlayers * kFish);
}

// Under a steady stream of commits from many threads the log must still
// start over now and then; a checkpoint from the side alone never catches
// the last frame, and the log grew by the whole load (1.6 GB in a minute).
TEST(ServerTournament, TheLogStaysSmallUnderASteadyStreamOfFish) {
    const rw::test::TempDir folder("rw_wal_stream");
    ASSERT_TRUE(folder.ok());
    const std::filesystem::path dir = folder.path();
    ServerOptions o;
    o.dbPath = (dir / "s.db").string();
    o.ratePerSecond = 0;
    o.tournamentRule = 1;
    o.tournamentMaxParticipants = 1000;
    o.jsonLog = false;
    std::string error;
    auto cat = ServerCatalogue::Load(std::string(RW_SOURCE_DIR) + "/tests/server/fixture/catalogue.json", &error);
    ASSERT_TRUE(cat) << error;
    GameServer game(o, *cat, SystemClockMs, [](const std::string&) {});
    ASSERT_TRUE(game.Open(&error)) << error;
    const auto players = game.SeedPlayers(400);
    game.Tick();
    auto form = [&](std::size_t i, const std::string& query, const std::string& more) {
        return "QUERY=" + query + "&PLAYER_ID=" + std::to_string(players[i].first) + more + "&TOKEN=" + players[i].second;
    };
    for (std::size_t i = 0; i < players.size(); ++i)
        ASSERT_EQ(game.Handle(form(i, "JOIN_TOURNAMENT", "&TOURNAMENT_ID=1"), "t"), "1\n");
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> largest{0};
    std::thread ticker([&] {
        while (!done) {
            game.Checkpoint();
            std::error_code ec;
            const auto wal = std::int64_t(std::filesystem::file_size(o.dbPath + "-wal", ec));
            if (!ec && wal > largest) largest = wal;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // Players spread over many pages: each commit writes several whole
    // pages, about 100 MB of log over the run without restarts.
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w)
        writers.emplace_back([&, w] {
            for (int k = 0; k < 3000; ++k) {
                const std::size_t i = std::size_t(w * 50 + (k * 7) % 50);
                game.Handle(form(i, "ADD_TOURNAMENT_FISH", "&TOURNAMENT_ID=1&FISH_WEIGHT=0.50&FISH_ID=0"), "t");
            }
        });
    for (auto& t : writers) t.join();
    done = true;
    ticker.join();
    // Without restarts the log ends near 100 MB; the bound is the one the
    // server promises, with room for a slow pass on a busy machine.
    EXPECT_LT(largest.load(), 64 << 20) << "the log reached " << (largest.load() >> 20) << " MB";
    EXPECT_EQ(game.Snapshot().tournamentFish, 8 * 3000);
}

// Two stand-ins for a full disk: a store capped far below the disk (its
// writes fail as they are made), and a file-size limit on this process (the
// log cannot grow, so whole batches fail at their commit and are undone in
// memory). Either way each refusal gives back what it took, the server goes
// on reading, and memory and file agree on every acknowledged fish, also
// after the space returns.
TEST(ServerTournament, AFullDiskRefusesWritesAndLosesNothingAcknowledged) {
    for (const bool fileLimit : {false, true}) {
        SCOPED_TRACE(fileLimit ? "file-size limit" : "capped store");
        TestServer s;
        s.options.tournamentRule = 0;
        s.options.tournamentMaxParticipants = 100;
        s.options.ratePerSecond = 0;
        if (!fileLimit) s.options.maxDbBytes = 160 * 1024;
        ASSERT_TRUE(s.Start());
        constexpr int kPlayers = 6;
        std::vector<Player> players;
        for (int i = 0; i < kPlayers; ++i) {
            players.push_back(s.Register("Pl" + std::to_string(i)));
            ASSERT_EQ(s.Ask(players.back(), "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
        }
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        if (fileLimit) {
            std::error_code ec;
            const auto db = std::filesystem::file_size(s.options.dbPath, ec);
            const auto wal = std::filesystem::file_size(s.options.dbPath + "-wal", ec);
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
            rlimit limited = unlimited;
            limited.rlim_cur = std::max(db, ec ? 0 : wal) + 256 * 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        // Each thread writes until the store has refused it `refusals`
        // times; record checks in between put writes of another kind into
        // the same batches.
        std::vector<int> acknowledged(kPlayers, 0);
        auto fill = [&](int refusals) {
            std::vector<std::thread> threads;
            for (int i = 0; i < kPlayers; ++i) {
                threads.emplace_back([&, i] {
                    httplib::Client c("127.0.0.1", s.port);
                    c.set_tcp_nodelay(true);
                    const Player& p = players[i];
                    int refused = 0;
                    for (int k = 0; refused < refusals && k < 20000; ++k) {
                        Fields f = {{"QUERY", "ADD_TOURNAMENT_FISH"}, {"PLAYER_ID", p.Id()}, {"TOURNAMENT_ID", "1"},
                                    {"FISH_WEIGHT", "0.50"}, {"FISH_ID", std::to_string(k % 4)}, {"TOKEN", p.token}};
                        auto r = c.Post(kEndpointPath, Encode(f), "application/x-www-form-urlencoded");
                        ASSERT_TRUE(r);
                        if (r->body == "1\n") ++acknowledged[i];
                        else ++refused;
                        Fields q = {{"QUERY", "CHECK_FISH_RECORD"}, {"PLAYER_ID", p.Id()},
                                    {"FISH_ID", std::to_string(k % 4)},
                                    {"FISH_WEIGHT", std::to_string(1 + k % 9) + "." + std::to_string(i)},
                                    {"TOKEN", p.token}};
                        c.Post(kEndpointPath, Encode(q), "application/x-www-form-urlencoded");
                    }
                });
            }
            for (auto& t : threads) t.join();
        };
        fill(20);
        const int beforeMore = std::accumulate(acknowledged.begin(), acknowledged.end(), 0);
        EXPECT_GT(beforeMore, 0) << "the stand-in left no room to write at all";
        const std::int64_t heldAfterFirst = sqlite3_memory_used();
        fill(150);  // 900 more refusals: none may keep memory
        EXPECT_LT(sqlite3_memory_used(), heldAfterFirst + 256 * 1024);
        const int total = std::accumulate(acknowledged.begin(), acknowledged.end(), 0);
        // (Under the file limit a checkpoint now and then empties the log and
        // makes room again, so only the cap is a wall.)
        if (!fileLimit) {
            EXPECT_LT(total - beforeMore, 60) << "the store kept taking writes past its cap";
        }
        if (fileLimit) {
            bool undone = false;
            for (const auto& l : s.log) undone = undone || l.find("could not be committed") != std::string::npos;
            EXPECT_TRUE(undone) << "no batch failed at its commit: the undo path was not taken";
        }

        // Reads go on, and memory holds exactly what was acknowledged.
        EXPECT_EQ(s.game->Snapshot().tournamentFish, total);
        for (int i = 0; i < kPlayers; ++i)
            EXPECT_EQ(Standings(s, players[i])["PLAYER_TARGET_VALUE"], std::to_string(acknowledged[i])) << i;
        EXPECT_NE(s.Ask(players[0], "GET_WORLD_RANKING"), "ERROR");
        if (fileLimit) {
            // The space comes back: the same server writes again.
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
            EXPECT_EQ(AddFish(s, players[0], "0", "0.50"), "1\n");
            ++acknowledged[0];
        }
        s.Stop();
        {
            SqliteStore store;
            std::string error;
            ASSERT_TRUE(store.Open(s.options.dbPath, &error)) << error;
            EXPECT_EQ(store.CountTournamentFish(1), std::accumulate(acknowledged.begin(), acknowledged.end(), 0));
        }
        // Restarted with room, the server goes on from the same counts.
        TestServer again(s.Dir());
        again.options.tournamentRule = 0;
        again.options.ratePerSecond = 0;
        ASSERT_TRUE(again.Start()) << again.openError;
        EXPECT_EQ(AddFish(again, players[0], "0", "0.50"), "1\n");
        EXPECT_EQ(Standings(again, players[0])["PLAYER_TARGET_VALUE"], std::to_string(acknowledged[0] + 1));
    }
}
