#pragma once
// A throw-away Redis for tests: redis-server on a free loopback port with
// its folder in a temporary folder, nothing saved to disk. It is the test
// process's child and is told to die with it (PR_SET_PDEATHSIG), so a
// test that crashes leaves no Redis running.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FreePort.h"
#include "TempDir.h"
#include "server/RedisClient.h"

namespace rw::server::test {

class TempRedis {
public:
    TempRedis() = default;
    TempRedis(const TempRedis&) = delete;
    ~TempRedis() { Kill(); }

    // False (with the reason) when redis-server is not installed or does
    // not answer; tests skip then.
    bool Start(std::string* why) {
        if (access("/usr/bin/redis-server", X_OK) != 0) {
            *why = "redis-server is not installed (scripts/install-deps.sh installs it)";
            return false;
        }
        if (dir_.path().empty()) {
            *why = "no temporary folder";
            return false;
        }
        if (port_ == 0) port_ = FreePort();
        return Up(why);
    }

    // As a crash would: no shutdown, nothing kept.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Starts it again, empty, on the same port.
    bool Restart(std::string* why) {
        Kill();
        return Up(why);
    }

    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

    // A command to the server; an empty reply when it does not answer.
    RedisReply Run(const RedisCommand& command) {
        std::string error;
        auto url = ParseRedisUrl(Url(), &error);
        auto c = url ? RedisConnection::Open(*url, 2, &error) : nullptr;
        auto r = c ? c->Run(command) : std::nullopt;
        return r ? *r : RedisReply{};
    }

private:
    bool Up(std::string* why) {
        const std::string port = std::to_string(port_), folder = dir_.path();
        std::vector<std::string> args = {"/usr/bin/redis-server", "--port", port, "--bind", "127.0.0.1",
                                         "--dir", folder, "--save", "", "--appendonly", "no",
                                         "--logfile", folder + "/redis.log", "--daemonize", "no"};
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid_ < 0) {
            *why = "fork failed";
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            if (Run({"PING"}).text == "PONG") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        *why = "redis-server did not answer (see " + folder + "/redis.log)";
        Kill();
        return false;
    }
    static int FreePort() { return rw::test::FreeLoopbackPort(); }

    rw::test::TempDir dir_{"rw-redis-test"};
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace rw::server::test
