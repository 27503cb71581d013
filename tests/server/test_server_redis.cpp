// Rankings, standings and rate limits shared in Redis by servers of one
// PostgreSQL store: every server answers alike, and Redis flushed, killed
// or restarted is rebuilt from the store with nothing acknowledged lost.
// Real PostgreSQL and a real redis-server; skipped where either is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerHarness.h"
#include "TempPostgres.h"
#include "TempRedis.h"
#include "server/PgStore.h"
#include "server/RankIndex.h"
#include "server/RedisIndex.h"

using namespace rw::server;
using namespace rw::server::test;
using nlohmann::json;

namespace {

// Redis orders members of one score by their bytes, highest first: that
// must be the board's own order, whatever the scores and sequence numbers.
TEST(RedisIndexMember, ByteOrderIsTheBoardsOrderAndReadsBack) {
    struct Case {
        std::int64_t player;
        RankScore score;
        std::int64_t seq;
    };
    const std::vector<Case> cases = {
        {1, {5, 0, 0}, 10},          {2, {5, 0, 0}, 9},      // a tie: the earlier first
        {3, {16, 0, 0}, 50},         {4, {255, 0, 0}, 1},    // hex widths
        {5, {5, 1, 0}, 100},         {6, {5, 0, 7}, 100},    // later scores break ties
        {7, {1, 0, 0}, 0},           {8, {0x7ffffffff, 0, 0}, 3},
        {9, {5, 0, 0}, 0x1fffffffffff}, {10, {5, 0, 0}, 8},
    };
    RankIndex expected;
    std::vector<std::string> members;
    for (const auto& c : cases) {
        expected.Set(c.player, c.score, c.seq);
        members.push_back(RedisIndex::MemberOf(c.player, c.score, c.seq, c.player * 3));
        Ranked back;
        ASSERT_TRUE(RedisIndex::ParseMember(members.back(), &back)) << members.back();
        EXPECT_EQ(back.player, c.player);
        EXPECT_EQ(back.score, c.score);
        EXPECT_EQ(back.seq, c.seq);
        EXPECT_EQ(back.extra, c.player * 3);
    }
    std::sort(members.begin(), members.end(), std::greater<>());
    std::vector<std::int64_t> order, want;
    for (const auto& m : members) {
        Ranked r;
        RedisIndex::ParseMember(m, &r);
        order.push_back(r.player);
    }
    for (const auto& e : expected.Top(cases.size())) want.push_back(e.player);
    EXPECT_EQ(order, want);

    const std::string good = RedisIndex::MemberOf(1, {2, 0, 0}, 3, 4);
    for (const std::string& bad : {std::string(), good.substr(0, 60), "g" + good.substr(1),
                                   good.substr(0, 64) + "-1:4", good.substr(0, 64) + ":1", good + "x"}) {
        Ranked r;
        EXPECT_FALSE(RedisIndex::ParseMember(bad, &r)) << bad;
    }
}

TempPostgres* Cluster() {
    static std::unique_ptr<TempPostgres> pg;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string why;
        pg = std::make_unique<TempPostgres>();
        if (!pg->Start(&why)) pg.reset();
    }
    return pg.get();
}

#define NEED_POSTGRES_AND_REDIS(url, redis, name)                      \
    TempPostgres* pg = Cluster();                                      \
    if (!pg) GTEST_SKIP() << "no PostgreSQL to test against";          \
    TempRedis redis;                                                   \
    std::string redisWhy;                                              \
    if (!redis.Start(&redisWhy)) GTEST_SKIP() << redisWhy;             \
    const std::string url = pg->CreateDatabase(name);                  \
    ASSERT_FALSE(url.empty()) << "createdb " << name << " failed"

// Two servers on one database and one Redis, with one clock.
struct Pair {
    TestServer a, b;
    Pair(const std::string& db, const std::string& redis, std::function<void(ServerOptions&)> more = nullptr) {
        for (TestServer* s : {&a, &b}) {
            s->options.dbPath = db;
            s->options.redisUrl = redis;
            s->options.tournamentRule = 0;  // most fish
            s->options.tournamentMaxParticipants = 50;
            s->options.ratePerSecond = 0;
            s->options.adminPort = 0;
            if (more) more(s->options);
        }
    }
    bool Start() { return a.Start() && b.Start(); }
    TestServer& On(int i) { return i % 2 ? b : a; }
    void Advance(double seconds) {
        a.Advance(seconds);
        b.Advance(seconds);
    }
};

// The standings part of a GET_TOURNAMENT_STARTED reply (entries and the
// player's own place and value).
std::string Standings(TestServer& s, const Player& p) {
    auto j = json::parse(s.Ask(p, "GET_TOURNAMENT_STARTED", {{"TOURNAMENT_ID", "1"}}), nullptr, false);
    if (j.is_discarded() || j.value("NOT_AVAILABLE", 1) != 0) return "<no standings>";
    std::string out;
    for (const char* k : {"1_PLAYER_NAME", "1_PLAYER_VALUE", "2_PLAYER_NAME", "2_PLAYER_VALUE", "3_PLAYER_NAME",
                          "3_PLAYER_VALUE", "4_PLAYER_NAME", "PLAYER_TARGET_VALUE", "PLAYER_POSITION_COUNT"})
        out += std::string(k) + "=" + j[k].dump() + " ";
    return out;
}

// Polls until `pred` holds (servers deliver to Redis on their own thread);
// the limit is far beyond what it takes, so a slow machine does not fail.
bool Eventually(const std::function<bool()>& pred) {
    for (int i = 0; i < 300; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pred();
}

std::string AddFish(TestServer& s, const Player& p, const std::string& weight = "1.00") {
    return s.Ask(p, "ADD_TOURNAMENT_FISH", {{"TOURNAMENT_ID", "1"}, {"FISH_WEIGHT", weight}, {"FISH_ID", "2"}});
}

// A figure of the server's /metrics, -1 when it is not there.
std::int64_t Metric(TestServer& s, const std::string& name) {
    httplib::Client admin("127.0.0.1", s.adminPort);
    auto r = admin.Get("/metrics");
    if (!r) return -1;
    const std::string key = "\n" + name + " ";
    const auto at = r->body.find(key);
    return at == std::string::npos ? -1 : std::stoll(r->body.substr(at + key.size()));
}
std::int64_t RedisErrors(TestServer& s) { return Metric(s, "reedwater_redis_errors_total"); }
// Both servers take their answers and limits from Redis (not yet right
// after start: each first makes sure Redis holds the whole store).
bool Shared(Pair& pair) {
    return Eventually([&] { return Metric(pair.a, "reedwater_redis_in_use") == 1 && Metric(pair.b, "reedwater_redis_in_use") == 1; });
}

}  // namespace

// Whatever went through which server, both answer every ranking, the
// standings and each player's place alike; and a player, or an address
// registering, meets one limit across both servers.
TEST(RedisRankings, ServersSharingOneStoreAnswerAlikeAndShareRateLimits) {
    NEED_POSTGRES_AND_REDIS(url, redis, "redis_alike");
    Pair pair(url, redis.Url(), [](ServerOptions& o) {
        o.registerPerMinute = 3;  // a burst of 6 per address
        o.ratePerSecond = 0.001;
        o.rateBurst = 30;
    });
    ASSERT_TRUE(pair.Start()) << pair.a.openError << pair.b.openError;
    ASSERT_TRUE(Shared(pair));
    std::vector<Player> players;
    for (const char* name : {"Ann", "Bob", "Cid", "Dot"}) {
        players.push_back(pair.On(int(players.size())).Register(name));
        ASSERT_GT(players.back().id, 0) << name;
    }
    const Player &ann = players[0], &bob = players[1], &cid = players[2], &dot = players[3];
    // Two more registrations from this address fill its burst of 6; then
    // neither server takes one.
    EXPECT_GT(pair.a.Register("Eve").id, 0);
    const Player fay = pair.b.Register("Fay");
    EXPECT_GT(fay.id, 0);
    EXPECT_EQ(pair.a.Register("Gus").id, 0);
    EXPECT_EQ(pair.b.Register("Gus").id, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pair.On(i + 1).Ask(players[i], "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
    // Ann 3 fish, Cid 2, Bob 1, each sent round both servers; Dot none.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AddFish(pair.On(i), ann), "1\n");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(AddFish(pair.On(i + 1), cid), "1\n");
    EXPECT_EQ(AddFish(pair.a, bob), "1\n");
    pair.Advance(60);
    EXPECT_EQ(pair.b.Ask(ann, "SAVE", SaveFields("Ann", 3, 0, 5, "6.50")), "1\n");
    EXPECT_EQ(pair.a.Ask(bob, "SAVE", SaveFields("Bobby", 4, 0, 2, "1.25")), "1\n");
    EXPECT_EQ(pair.b.Ask(cid, "SAVE", SaveFields("Cid", 2, 0, 7, "3.00")), "1\n");
    EXPECT_EQ(pair.a.Ask(cid, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "1.5"}}), "SET_RECORD\n");

    // The week's record of species 1 is Cid's (through A), of species 3
    // Dot's then Ann's heavier one (through B, then A).
    EXPECT_EQ(pair.b.Ask(dot, "CHECK_FISH_RECORD", {{"FISH_ID", "3"}, {"FISH_WEIGHT", "0.8"}}), "SET_RECORD\n");
    EXPECT_NE(pair.a.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "3"}, {"FISH_WEIGHT", "0.9"}}), "ERROR\n");
    const std::vector<std::string> lists = {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT",
                                            "GET_TOTAL_RECORDS_RANKING", "GET_FISH_WEEKLY_RECORDS"};
    auto alike = [&] {
        for (const auto& q : lists)
            if (pair.a.Ask(dot, q) != pair.b.Ask(dot, q)) return false;
        for (const Player& p : players)
            if (Standings(pair.a, p) != Standings(pair.b, p)) return false;
        return true;
    };
    EXPECT_TRUE(Eventually(alike));
    for (const auto& q : lists) EXPECT_EQ(pair.a.Ask(dot, q), pair.b.Ask(dot, q)) << q;
    const auto id = [](const Player& p) { return std::to_string(p.id); };
    EXPECT_EQ(pair.a.Ask(dot, "GET_WORLD_RANKING"), id(bob) + "*Bobby*4*;" + id(ann) + "*Ann*3*;" + id(cid) + "*Cid*2*");
    EXPECT_EQ(pair.b.Ask(dot, "GET_FISHES_RANKING"), id(cid) + "*Cid*7*;" + id(ann) + "*Ann*5*;" + id(bob) + "*Bobby*2*");
    const std::string weekly = pair.b.Ask(dot, "GET_FISH_WEEKLY_RECORDS");
    EXPECT_NE(weekly.find(id(cid) + "*1*Cid*1.50*"), std::string::npos) << weekly;
    EXPECT_NE(weekly.find(id(ann) + "*3*Ann*0.90*"), std::string::npos) << weekly;
    for (TestServer* s : {&pair.a, &pair.b}) {
        EXPECT_EQ(Standings(*s, cid),
                  "1_PLAYER_NAME=\"Ann\" 1_PLAYER_VALUE=\"3\" 2_PLAYER_NAME=\"Cid\" 2_PLAYER_VALUE=\"2\" "
                  "3_PLAYER_NAME=\"Bobby\" 3_PLAYER_VALUE=\"1\" 4_PLAYER_NAME=\"Cid\" PLAYER_TARGET_VALUE=\"2\" "
                  "PLAYER_POSITION_COUNT=2 ");
        EXPECT_NE(Standings(*s, dot).find("PLAYER_POSITION_COUNT=0"), std::string::npos);  // no result, no place
    }

    // Fay's 30 requests go half to each server; the 31st is refused by both.
    for (int i = 0; i < 30; ++i) ASSERT_NE(pair.On(i).Ask(fay, "GET_PRIZES"), "<status 429>") << i;
    EXPECT_EQ(pair.a.Ask(fay, "GET_PRIZES"), "<status 429>");
    EXPECT_EQ(pair.b.Ask(fay, "GET_PRIZES"), "<status 429>");
    EXPECT_NE(pair.a.Ask(dot, "GET_PRIZES"), "<status 429>");  // one player's limit is not another's
    EXPECT_EQ(RedisErrors(pair.a), 0);
}

// Redis flushed, then killed: the servers go on answering from memory and
// acknowledging fish (all stored), count the errors, and once Redis is back
// (empty) they rebuild it from the store, fish sent meanwhile included.
TEST(RedisRankings, RebuiltFromTheStoreAfterAFlushAndAKillAndNothingAcknowledgedIsLost) {
    NEED_POSTGRES_AND_REDIS(url, redis, "redis_rebuild");
    Pair pair(url, redis.Url());
    ASSERT_TRUE(pair.Start()) << pair.a.openError << pair.b.openError;
    ASSERT_TRUE(Shared(pair));
    const Player ann = pair.a.Register("Ann"), bob = pair.b.Register("Bob");
    EXPECT_EQ(pair.a.Ask(ann, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
    EXPECT_EQ(pair.b.Ask(bob, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
    EXPECT_EQ(AddFish(pair.a, ann), "1\n");
    EXPECT_EQ(AddFish(pair.b, bob), "1\n");
    EXPECT_EQ(AddFish(pair.b, bob), "1\n");
    EXPECT_EQ(pair.a.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "2"}, {"FISH_WEIGHT", "3.0"}}), "SET_RECORD\n");
    const std::string annsRecord = std::to_string(ann.id) + "*2*Ann*3.00*";
    auto bobFirst = [&](TestServer& s, int bobs, int anns) {
        const std::string st = Standings(s, ann);
        return st.find("1_PLAYER_NAME=\"Bob\" 1_PLAYER_VALUE=\"" + std::to_string(bobs) + "\"") != std::string::npos &&
               st.find("PLAYER_TARGET_VALUE=\"" + std::to_string(anns) + "\"") != std::string::npos;
    };
    ASSERT_TRUE(Eventually([&] { return bobFirst(pair.a, 2, 1) && bobFirst(pair.b, 2, 1); })) << Standings(pair.a, ann);

    EXPECT_EQ(redis.Run({"FLUSHALL"}).text, "OK");
    EXPECT_TRUE(Eventually([&] { return redis.Run({"EXISTS", "rw:epoch"}).integer == 1; }));
    EXPECT_EQ(redis.Run({"ZCARD", "rw:board:t1"}).integer, 2);
    EXPECT_TRUE(Eventually([&] { return bobFirst(pair.a, 2, 1) && bobFirst(pair.b, 2, 1); })) << Standings(pair.b, ann);

    redis.Kill();
    int acknowledged = 1;
    for (int i = 0; i < 4; ++i) {
        const std::string r = AddFish(pair.On(i + 1), ann);  // the last through a
        EXPECT_EQ(r, "1\n") << "fish " << i << " while Redis is away";
        acknowledged += r == "1\n";
    }
    // Answers go on, from each server's memory (b saw Ann at 4 fish last).
    EXPECT_NE(Standings(pair.b, bob), "<no standings>");
    EXPECT_NE(pair.b.Ask(bob, "GET_WORLD_RANKING"), "<no reply>");
    EXPECT_TRUE(Eventually([&] { return RedisErrors(pair.a) > 0 && Metric(pair.a, "reedwater_redis_in_use") == 0; }));

    ASSERT_TRUE(redis.Restart(&redisWhy)) << redisWhy;
    EXPECT_TRUE(Eventually([&] {
        const std::string st = Standings(pair.b, bob);
        return st.find("1_PLAYER_NAME=\"Ann\" 1_PLAYER_VALUE=\"5\"") != std::string::npos &&
               st.find("PLAYER_POSITION_COUNT=2") != std::string::npos && Standings(pair.a, bob) == st;
    })) << Standings(pair.b, bob);
    // b never saw Ann's record but shows it: the rebuild brought it.
    EXPECT_TRUE(Eventually([&] { return pair.b.Ask(bob, "GET_FISH_WEEKLY_RECORDS").find(annsRecord) != std::string::npos; }))
        << pair.b.Ask(bob, "GET_FISH_WEEKLY_RECORDS");
    PgStore store;
    std::string error;
    ASSERT_TRUE(store.Open(url, &error)) << error;
    for (const auto& p : store.Participants(1))
        if (p.playerId == ann.id) {
            EXPECT_EQ(p.fishCount, acknowledged);
        }
}
