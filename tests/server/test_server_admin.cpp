// What operators use: the admin port (health and metrics, apart from the
// game's port), request ids in JSON log lines, settings from the
// environment.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ServerHarness.h"

using namespace rw::server;
using namespace rw::server::test;
using nlohmann::json;

TEST(ServerAdmin, HealthAndMetricsOnTheirOwnPortOnly) {
    TestServer s;
    // Port 0 asks for a free port; the one in use is read back from adminPort.
    s.options.adminPort = 0;
    ASSERT_TRUE(s.Start());
    ASSERT_GT(s.adminPort, 0);
    httplib::Client admin("127.0.0.1", s.adminPort);
    auto health = admin.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");

    const Player ann = s.Register("Ann");
    for (int i = 0; i < 3; ++i) s.Ask(ann, "GET_WORLD_RANKING");
    s.Ask(ann, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "99"}});  // no such tournament: an error reply
    // An operation name the server does not know is counted under "other", so made-up names do not
    // each add a series to the metrics.
    s.Post({{"QUERY", "NOT_AN_OPERATION"}, {"PLAYER_ID", "1"}});
    auto metrics = admin.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    // The line end is part of each expected text, so a count of 3 cannot match 30. Histogram
    // buckets are cumulative, which is why the +Inf bucket equals the request count. The store
    // error counter must be printed even while it is zero.
    for (const char* line : {"reedwater_requests_total{operation=\"GET_WORLD_RANKING\",reply=\"ok\"} 3\n",
                             "reedwater_requests_total{operation=\"REGISTER\",reply=\"ok\"} 1\n",
                             "reedwater_requests_total{operation=\"JOIN_TOURNAMENT\",reply=\"error\"} 1\n",
                             "reedwater_requests_total{operation=\"other\",reply=\"error\"} 1\n",
                             "reedwater_request_seconds_count{operation=\"GET_WORLD_RANKING\"} 3\n",
                             "reedwater_request_seconds_bucket{operation=\"GET_WORLD_RANKING\",le=\"+Inf\"} 3\n",
                             "reedwater_store_errors_total 0\n", "# TYPE reedwater_connections gauge\n"})
        EXPECT_NE(metrics->body.find(line), std::string::npos) << line << metrics->body.substr(0, 400);

    // Each port serves only its own paths.
    EXPECT_EQ(admin.Post(kEndpointPath, "QUERY=GET_WORLD_RANKING", "application/x-www-form-urlencoded")->status, 404);
    // The path exists on this port but not for POST, hence 405 and not 404.
    EXPECT_EQ(admin.Post("/healthz", "", "text/plain")->status, 405);
    httplib::Client game("127.0.0.1", s.port);
    EXPECT_EQ(game.Get("/metrics")->status, 404);
    EXPECT_EQ(game.Get("/healthz")->status, 404);
}

// The test clock moves a real server's time (for tests of a whole
// deployment); without the flag the path is not there.
TEST(ServerAdmin, TheTestClockEndsATournamentOnlyWhenAskedFor) {
    for (const bool testClock : {false, true}) {
        SCOPED_TRACE(testClock ? "--test-clock" : "no test clock");
        TestServer s;
        s.options.adminPort = 0;
        s.options.testClock = testClock;
        ASSERT_TRUE(s.Start());
        const Player ann = s.Register("Ann");
        // A reply without the field falls back to 1 and so counts as not running.
        auto running = [&] {
            return json::parse(s.Ask(ann, "GET_CURRENT_TOURNAMENT"), nullptr, false).value("NOT_AVAILABLE", 1) == 0;
        };
        // Checked before the clock moves, so that a later "not running" can only come from the
        // move.
        ASSERT_TRUE(running());
        httplib::Client admin("127.0.0.1", s.adminPort);
        // 3,600,000 ms is 3,600 s, the full hour of the tournament.
        auto moved = admin.Post("/clock?ms=3600000", "", "text/plain");
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->status, testClock ? 200 : 404);
        // Without the flag this also shows that the refused request left the time alone.
        EXPECT_EQ(running(), !testClock);  // the hour's tournament is over
        if (!testClock) continue;
        // Only plain whole numbers are taken: a minus sign, an exponent or an empty value is an
        // error, so the clock cannot be sent backwards.
        for (const char* bad : {"/clock?ms=-5", "/clock?ms=1e3", "/clock?ms="})
            EXPECT_EQ(admin.Post(bad, "", "text/plain")->status, 400) << bad;
        // Moving time changes state, so a GET is refused even with a good value.
        EXPECT_EQ(admin.Get("/clock?ms=5")->status, 405);
    }
}

TEST(ServerAdmin, LogLinesAreJsonWithTheRequestId) {
    TestServer s;
    s.options.jsonLog = true;
    s.options.verbose = true;
    ASSERT_TRUE(s.Start());
    const Player ann = s.Register("Ann");
    httplib::Client c("127.0.0.1", s.port);
    Fields f = {{"QUERY", "GET_WORLD_RANKING"}, {"PLAYER_ID", ann.Id()}, {"TOKEN", ann.token}};
    // An id the client sends, as a load balancer would, is kept and echoed, so one id follows the
    // request through both logs.
    auto named = c.Post(kEndpointPath, {{"X-Request-Id", "lb-42"}}, Encode(f), "application/x-www-form-urlencoded");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->get_header_value("X-Request-Id"), "lb-42");
    // The same request without an id gets one made by the server, which the client can read from
    // the reply header.
    auto unnamed = c.Post(kEndpointPath, Encode(f), "application/x-www-form-urlencoded");
    const std::string made = unnamed->get_header_value("X-Request-Id");
    EXPECT_FALSE(made.empty());
    // The log is read only after the server has stopped, so no request can still be adding lines
    // while the loop walks it.
    s.Stop();
    std::map<std::string, std::string> messageOf;
    for (const auto& line : s.log) {
        auto j = json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        EXPECT_TRUE(j.contains("time") && j.contains("level") && j.contains("message")) << line;
        // A later line with the same id replaces the earlier one. Lines without an id, not tied to
        // a request, are still checked for their shape.
        if (j.contains("request")) messageOf[j["request"]] = j["message"];
        // Both requests carried the token in their form, so this would show a log line that copies
        // the body.
        EXPECT_EQ(line.find(ann.token), std::string::npos) << line;
    }
    // An id that was never logged gives an empty message through operator[], and the search then
    // fails the test.
    EXPECT_NE(messageOf["lb-42"].find("GET_WORLD_RANKING"), std::string::npos);
    EXPECT_NE(messageOf[made].find("GET_WORLD_RANKING"), std::string::npos);
}

TEST(ServerAdmin, EverySettingComesFromTheEnvironmentTooAndAFlagWins) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string expectError;  // part of the message; empty: parses
        int port;
        bool verbose;
        std::string db;
    };
    // The second row sets the port both ways and expects the flag's 9002. Rows that leave a
    // setting out show its default: port 8043, quiet, and the SQLite file. In the error rows the
    // last three values are not looked at; the message must name the variable at fault.
    const Case cases[] = {
        {{{"REEDWATER_PORT", "9001"}, {"REEDWATER_DB", "postgresql://a@b/c"}}, {}, "", 9001, false, "postgresql://a@b/c"},
        {{{"REEDWATER_PORT", "9001"}}, {"--port", "9002"}, "", 9002, false, "reedwater-server.db"},
        {{{"REEDWATER_VERBOSE", "1"}, {"REEDWATER_ADMIN_PORT", "0"}}, {}, "", 8043, true, "reedwater-server.db"},
        {{{"REEDWATER_PORT", "http"}}, {}, "REEDWATER_PORT", 0, false, ""},
        {{{"REEDWATER_VERBOSE", "yes"}}, {}, "REEDWATER_VERBOSE", 0, false, ""},
    };
    for (const auto& c : cases) {
        std::string error, help;
        // The lookup is passed in, so variables set on the machine running the test do not matter.
        // Null means unset, as with getenv. The returned pointer stays valid because the case's
        // map outlives the call.
        auto o = ParseServerOptions(c.args, &error, &help, [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        if (!c.expectError.empty()) {
            EXPECT_FALSE(o);
            EXPECT_NE(error.find(c.expectError), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->port, c.port);
        EXPECT_EQ(o->verbose, c.verbose);
        EXPECT_EQ(o->dbPath, c.db);
    }
}
