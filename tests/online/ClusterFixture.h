#pragma once
// A whole deployment on loopback for the online tests, started by
// scripts/cluster.sh: PostgreSQL and Redis, three servers sharing them and
// HAProxy in front. Each test that uses one gets its own, on ports of its
// own. A watcher process stops the cluster and removes its folder when the
// test process dies however it ends, so a killed test leaves nothing running.
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <httplib.h>

#include "ExitWatcher.h"

namespace rw::test {

class Cluster {
public:
    // `serverArgs`: flags added to every server's command line.
    bool Up(const std::string& serverArgs = {}) {
        char tmpl[] = "/tmp/rw_cluster_test_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        parent_ = tmpl;
        std::filesystem::permissions(parent_, std::filesystem::perms(0755));  // the database user must reach its folder
        if (!Watch()) return false;
        // Below the ports the system hands out to outgoing connections, so
        // no other test's client can hold one of ours; another cluster may
        // hold the ones drawn, so a failed start draws again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            base = 12000 + int(std::random_device{}() % 180) * 100;
            env_ = "CLUSTER_DIR=" + (parent_ / "c").string() + " BASE_PORT=" + std::to_string(base) +
                   " BUILD_DIR=" RW_BIN_DIR " SERVER_ARGS='" + serverArgs + "' ";
            if (Run("up") && SharedIndexInUse()) return true;
            Run("down");
        }
        return false;
    }
    ~Cluster() {
        if (!parent_.empty()) Run("down");  // also after a failed start
        if (!parent_.empty()) std::filesystem::remove_all(parent_);
        EndWatcher();
    }
    Cluster() = default;
    Cluster(const Cluster&) = delete;

    bool Run(const std::string& what) const {
        const std::string cmd = env_ + std::string(RW_SOURCE_DIR) + "/scripts/cluster.sh " + what + " > " +
                                (parent_ / (what + ".log")).string() + " 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
    std::string Log(const std::string& what) const {
        std::ifstream in(parent_ / (what + ".log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The servers' logs, for a failure's message.
    std::string ServerLogs() const {
        std::string out;
        for (int n = 1; n <= 3; ++n) {
            std::ifstream in(parent_ / "c" / ("server" + std::to_string(n) + ".log"));
            out += "--- server " + std::to_string(n) + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        return out;
    }
    pid_t ServerPid(int n) const {
        std::ifstream in(parent_ / "c" / ("server" + std::to_string(n) + ".pid"));
        pid_t pid = 0;
        in >> pid;
        return pid;
    }
    // A server takes rankings from Redis only once it has found Redis
    // holding the whole store (a moment after its start): wait for all.
    bool SharedIndexInUse() const {
        if (!SharesRankings()) return true;
        for (int n = 1; n <= 3; ++n) {
            httplib::Client admin("127.0.0.1", base + 20 + n);
            bool inUse = false;
            for (int i = 0; i < 100 && !inUse; ++i) {
                auto r = admin.Get("/metrics");
                inUse = r && r->body.find("reedwater_redis_in_use 1\n") != std::string::npos;
                if (!inUse) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!inUse) return false;
        }
        return true;
    }
    // Whether the servers share their rankings (Redis runs beside them).
    bool SharesRankings() const { return std::filesystem::exists(parent_ / "c" / "redis.pid"); }
    // Moves every server's clock (started with --test-clock) `ms` ahead.
    bool AdvanceClocks(long long ms) const {
        for (int n = 1; n <= 3; ++n) {
            httplib::Client admin("127.0.0.1", base + 20 + n);
            auto r = admin.Post("/clock?ms=" + std::to_string(ms), "", "text/plain");
            if (!r || r->status != 200) return false;
        }
        return true;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(base); }
    std::string Database() const { return "postgresql://rw@127.0.0.1:" + std::to_string(base + 31) + "/reedwater"; }

    // PostgreSQL, Redis, HAProxy and openssl (for the certificate) are there.
    static bool Installed() {
        std::error_code ec;
        bool pg = false;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            pg = pg || std::filesystem::exists(e.path() / "bin" / "initdb", ec);
        return pg && std::system("command -v haproxy >/dev/null 2>&1") == 0 &&
               std::system("command -v redis-server >/dev/null 2>&1") == 0 &&
               std::system("command -v openssl >/dev/null 2>&1") == 0;
    }

    int base = 0;
    pid_t WatcherPid() const { return watcher_.pid(); }
    std::filesystem::path Folder() const { return parent_; }

private:
    // `down` needs only the folder's pid files, so it stops whichever ports
    // the last attempt drew.
    bool Watch() {
        return watcher_.Start("CLUSTER_DIR='" + (parent_ / "c").string() + "' " + std::string(RW_SOURCE_DIR) +
                              "/scripts/cluster.sh down >/dev/null 2>&1; rm -rf '" + parent_.string() + "'");
    }
    void EndWatcher() { watcher_.End(); }

    std::filesystem::path parent_;
    std::string env_;
    ExitWatcher watcher_;
};

}  // namespace rw::test
