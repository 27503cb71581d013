/*
 * Runs the whole server inside the test process, so that tests talk to it over HTTP and can still
 * reach its objects. A test constructs the harness, changes options if it needs to, and then calls
 * Start, which opens the game, binds the front and runs it on a thread of its own. Requests need a
 * successful Start, because the client is made in its last steps; the higher-level helpers all end
 * in PostRaw. The server threads and the test share the clock, which is atomic, and the log, which
 * is not.
 */
#pragma once
// A real game server on 127.0.0.1 (ephemeral port) over a real SQLite file
// in a fresh temporary folder, with a clock the test moves by hand.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/GameServer.h"
#include "server/HttpFront.h"
#include "server/Protocol.h"
#include "server/ServerCatalogue.h"
#include "server/ServerOptions.h"

#include "TempDir.h"

namespace rw::server::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string Encode(const Fields& fields) {
    protocol::Form form;
    form.fields = fields;
    return form.Encode();
}

struct Player {
    std::int64_t id = 0;
    std::string token;
    std::string Id() const { return std::to_string(id); }
};

class TestServer {
public:
    static constexpr std::int64_t kStartMs = 1700000000000;  // a Tuesday, 22:13 UTC

    // A folder passed in stays the caller's and is not removed here, so a second harness on the
    // same folder opens the same server.db, as after a restart. With none given, the harness makes
    // and owns one.
    explicit TestServer(std::filesystem::path dir = {}) : dir_(std::move(dir)) {
        if (dir_.empty()) {
            ownDir_ = std::make_unique<rw::test::TempDir>("rw-server-test");
            dir_ = ownDir_->path();
        }
        options.dbPath = (dir_ / "server.db").string();
        options.port = 0;
        options.threads = 4;
        options.rateBurst = 1000;
        options.registerPerMinute = 100000;
        options.tournamentMinutes = 60;
        options.tournamentBreakMinutes = 10;
        options.tournamentFee = 100;
        options.tournamentMaxParticipants = 3;
        options.jsonLog = false;  // tests read the messages themselves
    }
    ~TestServer() {
        // Must come before the members go: destroying a thread that is still joinable ends the
        // process, and ownDir_, declared after game, would remove the folder while the database is
        // still open.
        Stop();
    }
    // The clock and log callbacks given to the game hold this object's address, so it must neither
    // be copied nor moved.
    TestServer(const TestServer&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }

    bool Start() {
        std::string error;
        auto cat = ServerCatalogue::Load(std::string(RW_SOURCE_DIR) + "/tests/server/fixture/catalogue.json", &error);
        if (!cat) return false;
        game = std::make_unique<GameServer>(options, *cat, [this] { return now.load(); },
                                             [this](const std::string& l) { log.push_back(l); });
        if (!game->Open(&error)) {
            openError = error;
            game.reset();
            return false;
        }
        front = std::make_unique<HttpFront>(*game, options);
        port = front->Bind(&error);
        if (port <= 0) return false;
        adminPort = front->BindAdmin(&error);
        // Unlike the main port, 0 is accepted here: it means there is no admin port, and only a
        // negative number is a failure.
        if (adminPort < 0) return false;
        thread_ = std::thread([this] { front->Run(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);
        return true;
    }
    // The order matters: front->Stop lets Run return, the join waits for that, and the front goes
    // before the game it refers to. A second call finds nothing left and does nothing.
    void Stop() {
        client_.reset();
        if (front) front->Stop();
        if (thread_.joinable()) thread_.join();
        front.reset();
        game.reset();
    }

    // Whole milliseconds, the fraction cut off: 1.5 adds 1500. Server threads see the new time at
    // their next reading.
    void Advance(double seconds) { now += std::int64_t(seconds * 1000); }

    // Body of the reply, or "<status N>" for a non-200 answer.
    std::string PostRaw(const std::string& body, const std::string& path = kEndpointPath,
                        const std::string& type = "application/x-www-form-urlencoded") {
        auto res = client_->Post(path.c_str(), body, type.c_str());
        if (!res) return "<no reply>";
        if (res->status != 200) return "<status " + std::to_string(res->status) + ">";
        return res->body;
    }
    std::string Post(const Fields& f) { return PostRaw(Encode(f)); }

    // A request of the game: QUERY, PLAYER_ID, the fields, TOKEN.
    std::string Ask(const Player& p, const std::string& query, const Fields& fields = {}) {
        Fields f = {{"QUERY", query}, {"PLAYER_ID", p.Id()}};
        f.insert(f.end(), fields.begin(), fields.end());
        f.emplace_back("TOKEN", p.token);
        return Post(f);
    }

    Player Register(const std::string& name) {
        auto body = Post({{"QUERY", "REGISTER"}, {"PLAYER_ID", "-1"}, {"NAME", name}, {"COUNTRY", "PL"}});
        // Parses without exceptions, since PostRaw may return a marker such as "<no reply>", which
        // is not JSON. The caller then gets a default Player with id 0 and an empty token.
        auto j = nlohmann::json::parse(body, nullptr, false);
        if (j.is_discarded() || !j.contains("PLAYER_ID")) return {};
        return {j["PLAYER_ID"].get<std::int64_t>(), j["TOKEN"].get<std::string>()};
    }

    ServerOptions options;
    std::atomic<std::int64_t> now{kStartMs};
    std::unique_ptr<GameServer> game;
    std::unique_ptr<HttpFront> front;
    int port = 0;
    int adminPort = 0;  // 0: none (options.adminPort -1)
    std::string openError;
    std::vector<std::string> log;  // written by the server's threads; read only after Stop

private:
    std::filesystem::path dir_;
    std::unique_ptr<rw::test::TempDir> ownDir_;  // removed after the server stops
    std::thread thread_;
    std::unique_ptr<httplib::Client> client_;
};

// The SAVE form of a profile with these totals, every other key at the
// game's defaults.
inline Fields SaveFields(const std::string& name, int level, int awards, int totalFish, const std::string& weight) {
    // QUERY, PLAYER_ID and TOKEN are left out because Ask puts them around these fields. The
    // weight is passed as text, so the test decides its exact digits.
    Fields f = {{"NAME", name},      {"COINS", "250"},      {"LEVEL", std::to_string(level)},
                {"AWARDS", std::to_string(awards)},          {"TUTORIAL", "-1"}, {"GAME_OLD", "1"}};
    for (int c = 0; c < 6; ++c) f.emplace_back("QUEST_COUNTRY_" + std::to_string(c), "0*0*0*0*0*0;0*0*0*0*0*0");
    f.emplace_back("LICENCE", "1;0;0;0");
    for (auto k : {"FLOATS", "BAITS", "REELS", "HOOKS", "LINES", "RODS"}) f.emplace_back(k, "0;-1");
    for (auto k : {"BOATS", "GROUNDBAITS", "SONARS"}) f.emplace_back(k, "");
    f.emplace_back("NET", "0");
    f.emplace_back("NET_FISHES", "");
    f.emplace_back("CATAPULT", "-1");
    f.emplace_back("TOTAL_FISH", std::to_string(totalFish));
    f.emplace_back("TOTAL_FISH_WEIGHT", weight);
    f.emplace_back("SHARE", "0");
    f.emplace_back("NO_ADS", "0");
    f.emplace_back("RATE", "0");
    return f;
}

}  // namespace rw::server::test
