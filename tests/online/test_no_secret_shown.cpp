// The player's server token is a password: it must not appear in anything
// a player may paste into a bug report. A real headless run registers with
// a real server, then its dump and log, the server's log and the support
// tool's output are searched for the token.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "online/ServerManager.h"
#include "platform/SqlitePreferenceStore.h"
#include "server/ServerHarness.h"
#include "TempDir.h"

namespace rw::test {
namespace {

std::string Capture(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

TEST(NoSecretShown, TheTokenIsInNoDumpLogOrSupportOutput) {
    server::test::TestServer server;
    server.options.verbose = true;  // the server logs every request
    ASSERT_TRUE(server.Start());
    const TempDir folder("rw-secret");
    const std::string dir = folder.path();
    const std::string headless = std::string(RW_BIN_DIR) + "/reedwater-headless --prefs-dir " + dir;

    const std::string run =
        Capture(headless + " --scene MainScene --frames 3000 --server 127.0.0.1:" + std::to_string(server.port));
    std::string token;
    {
        SqlitePreferenceStore store(dir + "/" + SqlitePreferenceStore::kFileName);
        token = store.GetString(ServerManager::kTokenKey, "");
    }
    ASSERT_EQ(token.size(), 64u) << run;  // the run did register
    EXPECT_NE(run.find(std::string(ServerManager::kTokenKey) + " = (hidden)"), std::string::npos);

    const std::string list = Capture(headless + " --prefs list");
    const std::string get = Capture(headless + " --prefs get " + ServerManager::kTokenKey);
    EXPECT_NE(list.find("PLAYER_ID"), std::string::npos) << list;  // the tool did run
    server.Stop();
    std::string serverLog;
    for (const auto& l : server.log) serverLog += l + "\n";
    EXPECT_NE(serverLog.find("registered player"), std::string::npos);

    for (const auto& [what, text] : {std::pair{"headless run", run}, {"prefs list", list}, {"prefs get", get},
                                     {"server log", serverLog}})
        EXPECT_EQ(text.find(token), std::string::npos) << what << " shows the token";
}

}  // namespace
}  // namespace rw::test
