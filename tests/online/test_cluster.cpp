// The game against a whole deployment on loopback, started by
// scripts/cluster.sh: PostgreSQL, three servers and HAProxy. The game's own
// client registers, uploads, checks a record and plays a tournament through
// HAProxy (plain HTTP; one request over TLS), one server is killed (-9)
// while fish stream in, and every acknowledged fish is in PostgreSQL.
// Skipped where PostgreSQL, Redis or HAProxy is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "online/ClusterFixture.h"
#include "online/OnlineFixture.h"
#include "server/PgStore.h"

namespace rw::test {

TEST(ClusterEndToEnd, TheGamePlaysThroughHaproxyAndAKilledServerLosesNothingAcknowledged) {
    if (!Cluster::Installed()) GTEST_SKIP() << "PostgreSQL, Redis and HAProxy are needed (scripts/install-deps.sh)";
    Cluster cluster;
    ASSERT_TRUE(cluster.Up()) << cluster.Log("up");
    const std::string address = cluster.Address();

    // Three players through the game's own client (one at a time: the game
    // holds one server client): register, a record for the first, join.
    struct Login {
        int id = 0;
        std::string token;
    };
    std::vector<Login> logins;
    int tournament = 0;
    for (const char* name : {"Ann", "Bob", "Cid"}) {
        OnlineGame g;
        g.prefs->SetString("NAME", name);
        ServerManager& sm = g.Client(address, 0);
        ASSERT_TRUE(g.Until([&] { return sm.isPlayerLoged; }, 10)) << name << "\n" << cluster.ServerLogs();
        if (logins.empty()) {
            g.player().AddTotalFish(1.5f);
            auto record = sm.CheckFishRecord(1, 1.5f);
            ASSERT_TRUE(g.http.PumpUntil(*record));
            EXPECT_EQ(ServerReply::From(record).Word(), "SET_RECORD");
            auto offer = sm.GetCurrentTournament();
            ASSERT_TRUE(g.http.PumpUntil(*offer));
            const auto current = nlohmann::json::parse(offer->Text(), nullptr, false);
            ASSERT_TRUE(current.is_object() && current.value("NOT_AVAILABLE", 1) == 0) << offer->Text();
            tournament = current["ID"].get<int>();
        }
        auto join = sm.JoinTournament(tournament);
        ASSERT_TRUE(g.http.PumpUntil(*join));
        EXPECT_EQ(ServerReply::From(join).Word(), "1") << name;
        logins.push_back({g.prefs->GetInt("PLAYER_ID", -1), g.prefs->GetString(ServerManager::kTokenKey)});
    }
    // TLS ends at HAProxy: the same endpoint over https answers too.
    httplib::SSLClient tls("127.0.0.1", cluster.base + 1);
    tls.enable_server_certificate_verification(false);
    auto overTls = tls.Post(protocol::kEndpointPath,
                            "QUERY=GET_WORLD_RANKING&PLAYER_ID=" + std::to_string(logins[0].id) + "&TOKEN=" +
                                logins[0].token,
                            "application/x-www-form-urlencoded");
    ASSERT_TRUE(overTls);
    EXPECT_EQ(overTls->status, 200);
    EXPECT_NE(overTls->body, "ERROR");

    // Fish stream in from every player while server 2 is killed.
    std::atomic<bool> stop{false}, killed{false};
    std::atomic<int> acknowledged{0}, afterKill{0};
    std::vector<std::thread> senders;
    for (const Login& l : logins)
        senders.emplace_back([&, l] {
            httplib::Client c("127.0.0.1", cluster.base);
            const std::string body = "QUERY=ADD_TOURNAMENT_FISH&PLAYER_ID=" + std::to_string(l.id) + "&TOURNAMENT_ID=" +
                                     std::to_string(tournament) + "&FISH_WEIGHT=0.5&FISH_ID=0&TOKEN=" + l.token;
            while (!stop) {
                auto r = c.Post(protocol::kEndpointPath, body, "application/x-www-form-urlencoded");
                if (r && r->status == 200 && r->body == "1\n") {
                    ++acknowledged;
                    if (killed) ++afterKill;
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(kill(cluster.ServerPid(2), SIGKILL), 0);
    killed = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    stop = true;
    for (auto& t : senders) t.join();
    EXPECT_GT(afterKill.load(), 30) << "HAProxy did not route around the killed server";

    server::PgStore store;
    std::string error;
    ASSERT_TRUE(store.Open(cluster.Database(), &error)) << error;
    const auto stored = store.CountTournamentFish(tournament);
    // A fish the killed server committed but could not answer is stored
    // and unacknowledged (at most one per player); never the other way.
    EXPECT_GE(stored, acknowledged.load());
    EXPECT_LE(stored, acknowledged.load() + 3);
}

// A test killed mid-run (a time-out, a crash) must not leave its database
// and balancer running for hours beside the next runs.
TEST(ClusterEndToEnd, AKilledTestLeavesNothingRunning) {
    if (!Cluster::Installed()) GTEST_SKIP() << "PostgreSQL, Redis and HAProxy are needed (scripts/install-deps.sh)";
    struct Started {
        pid_t postmaster = 0, balancer = 0;
        char folder[200] = {};
    };
    Started s;
    ASSERT_TRUE(TellThenDie(s, [](const auto& tell) {
        Cluster cluster;
        if (!cluster.Up()) return;
        Started mine;
        const auto c = cluster.Folder() / "c";
        long pid = 0;
        std::ifstream(c / "pg" / "data" / "postmaster.pid") >> pid;
        mine.postmaster = pid_t(pid);
        pid = 0;
        std::ifstream(c / "haproxy.pid") >> pid;
        mine.balancer = pid_t(pid);
        std::snprintf(mine.folder, sizeof mine.folder, "%s", cluster.Folder().c_str());
        tell(mine);  // the cluster still up
    }));
    ASSERT_GT(s.postmaster, 0) << "the cluster did not start";
    ASSERT_GT(s.balancer, 0);
    const std::filesystem::path folder = s.folder;
    const auto running = [&] { return kill(s.postmaster, 0) == 0 || kill(s.balancer, 0) == 0; };
    for (int i = 0; i < 600 && (running() || std::filesystem::exists(folder)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(kill(s.postmaster, 0), 0) << "PostgreSQL still runs";
    EXPECT_NE(kill(s.balancer, 0), 0) << "HAProxy still runs";
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace rw::test
