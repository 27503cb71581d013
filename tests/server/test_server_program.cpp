// The reedwater-server program itself: its help, the port it prints, and a
// clean stop on SIGTERM with the store closed properly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <httplib.h>
#include "TempDir.h"

namespace {

// Tests the built server binary from outside, as a child process, rather than linking its code.
// Short runs go through a shell helper that returns the output and wait status. The serving test
// forks and execs the server itself, because it needs the process id to signal and a pipe from
// which to learn the port. The install test drives the installed copies through the shell helper.
// Each test skips itself when the binary has not been built.
const std::string kProgram = std::string(RW_BIN_DIR) + "/reedwater-server";

// Captures standard output only, so a caller that wants error text as well adds 2>&1 to the
// command. The status is the raw wait status, to be read with WEXITSTATUS, or -1 if the shell
// could not be started.
std::string RunToText(const std::string& cmd, int* status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    *status = p ? pclose(p) : -1;
    return out;
}

}  // namespace

TEST(ServerProgram, HelpNamesTheFlags) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "build reedwater-server first";
    int status = 0;
    std::string help = RunToText(kProgram + " --help", &status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (auto flag : {"--port", "--db", "--address", "--content", "--tournament-minutes", "--rate-limit"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    RunToText(kProgram + " --no-such-flag 2>/dev/null", &status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(ServerProgram, PrintsItsPortServesAndStopsOnSigterm) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "build reedwater-server first";
    const rw::test::TempDir folder("rw-server-program");
    const std::filesystem::path dir = folder.path();
    const std::string db = (dir / "s.db").string();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        std::string content = std::string(RW_SOURCE_DIR) + "/tests/server/fixture";
        // Port 0 lets the system pick a free port, so runs side by side do not collide; the real
        // number comes back through the pipe.
        execl(kProgram.c_str(), kProgram.c_str(), "--port", "0", "--db", db.c_str(), "--content", content.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the exit handlers and
        // stdio flushes it inherited from the test process.
        _exit(127);
    }
    // The parent must drop its copy of the write end: otherwise a server that died before printing
    // a line would leave the read below waiting forever instead of meeting end of file.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // line ending in ":40123" then gives port 40123.
    ASSERT_EQ(line.rfind("listening on 127.0.0.1:", 0), 0u) << line;
    const int port = std::stoi(line.substr(line.rfind(':') + 1));

    httplib::Client client("127.0.0.1", port);
    auto reg = client.Post("/Reedwater/connector43.php", "QUERY=REGISTER&PLAYER_ID=-1&NAME=Ann&COUNTRY=",
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->status, 200);
    EXPECT_NE(reg->body.find("\"TOKEN\""), std::string::npos);
    auto other = client.Get("/Reedwater/connector43.php");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 405);  // the endpoint takes POST only

    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Closed cleanly: the write-ahead log was folded into the file.
    EXPECT_FALSE(std::filesystem::exists(db + "-wal") && std::filesystem::file_size(db + "-wal") > 0);
}

// Installed with `cmake --install`, the three programs tell their version
// and the server runs from any folder, finding the installed content.
TEST(ServerProgram, InstalledProgramsRunFromAnyFolder) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "build reedwater-server first";
    const rw::test::TempDir folder("rw-install");
    const std::string prefix = folder.path();
    int status = 0;
    const std::string log = RunToText("cmake --install " + std::string(RW_BIN_DIR) + " --prefix " + prefix + " 2>&1", &status);
    ASSERT_EQ(WEXITSTATUS(status), 0) << log;
    ASSERT_TRUE(std::filesystem::exists(prefix + "/share/reedwater/content/catalogue.json"));
    for (const char* program : {"reedwater-server", "reedwater-headless", "reedwater"}) {
        const std::string path = prefix + "/bin/" + program;
        if (!std::filesystem::exists(path)) continue;  // the desktop game is optional
        EXPECT_EQ(RunToText(path + " --version", &status), std::string(program) + " " + RW_VERSION + "\n");
        EXPECT_EQ(WEXITSTATUS(status), 0) << program;
    }
    // From the root folder, --port and --db only: it must start, name the
    // installed content and stop cleanly.
    const std::string db = prefix + "/data.db";
    // Starting in the root folder shows that content is not found relative to the working folder.
    // timeout sends SIGTERM after one second and then exits with its own code 124, so the clean
    // stop is judged by the printed "stopped", not by the status.
    const std::string run = RunToText("cd / && timeout -s TERM 1 " + prefix + "/bin/reedwater-server --port 0 --db " +
                                          db + " 2>&1",
                                      &status);
    EXPECT_NE(run.find("content " + prefix + "/share/reedwater/content"), std::string::npos) << run;
    EXPECT_NE(run.find("listening on 127.0.0.1:"), std::string::npos) << run;
    EXPECT_NE(run.find("stopped"), std::string::npos) << run;
    EXPECT_TRUE(std::filesystem::exists(db));
}
