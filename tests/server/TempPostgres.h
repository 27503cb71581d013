#pragma once
// A throw-away PostgreSQL cluster for tests: a fresh initdb in a temporary
// folder, served on a free loopback port with its socket in that folder.
// PostgreSQL refuses to run as root, so under root (CI) the cluster runs as
// the unprivileged "postgres" user (or "nobody") and owns its folder.
//
// PostgreSQL runs on as a daemon when the test that started it dies, so
// a crash must not leave it behind: a watcher process (in a session of its
// own, so a test runner's kill of the test's group spares it) waits for the
// test's end however it comes, then stops the cluster and removes the
// folder. Each folder names its test process; a cluster whose test and
// watcher were both killed is stopped and removed by the next start.
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ExitWatcher.h"
#include "FreePort.h"


namespace rw::server::test {

class TempPostgres {
public:
    TempPostgres() = default;
    TempPostgres(const TempPostgres&) = delete;
    ~TempPostgres() {
        Stop();
        EndWatcher();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // False (with the reason) when PostgreSQL is not installed or does not
    // start; tests skip then.
    bool Start(std::string* why) {
        bin_ = FindBin();
        if (bin_.empty()) {
            *why = "PostgreSQL is not installed (scripts/install-deps.sh installs postgresql-15)";
            return false;
        }
        CleanLeftovers();
        std::string tmpl = std::string(kFolder) + kPrefix + "XXXXXX";
        if (!mkdtemp(tmpl.data())) return Fail(why, "no temporary folder");
        dir_ = tmpl;
        {
            std::ofstream owner(dir_ / "owner");
            owner << getpid() << ' ' << StartTime(getpid()) << '\n';
        }
        if (geteuid() == 0) {
            user_ = getpwnam("postgres") ? "postgres" : "nobody";
            const passwd* pw = getpwnam(user_.c_str());
            if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return Fail(why, "cannot hand the folder to " + user_);
        }
        port_ = FreePort();
        if (Run(bin_ + "/initdb -D " + Data() + " -A trust -U rw -E UTF8 --no-sync >" + dir_.string() + "/initdb.log 2>&1") != 0)
            return Fail(why, "initdb failed (see " + dir_.string() + "/initdb.log)");
        if (!Watch()) return Fail(why, "cannot start the watcher that stops the cluster after a crash");
        return Up(why);
    }

    // Clusters of test processes that are gone (both the test and its
    // watcher killed) are stopped and their folders removed. A folder
    // whose owner is not yet written is someone's start in progress,
    // unless it is old.
    static void CleanLeftovers() {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(kFolder, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(kPrefix, 0) != 0 || !e.is_directory(ec)) continue;
            long pid = 0;
            long long started = -1;
            std::ifstream owner(e.path() / "owner");
            if (owner >> pid >> started) {
                if (pid > 0 && StartTime(pid_t(pid)) == started) continue;  // its test still runs
            } else {
                const auto age = std::filesystem::file_time_type::clock::now() - std::filesystem::last_write_time(e.path(), ec);
                if (ec || age < std::chrono::minutes(2)) continue;
            }
            StopPostmaster(e.path());
            std::filesystem::remove_all(e.path(), ec);
        }
    }

    pid_t WatcherPid() const { return watcher_.pid(); }
    const std::filesystem::path& Folder() const { return dir_; }

    // Starts the stopped cluster again on the same port and folder.
    bool Up(std::string* why) {
        const std::string opts = "-p " + std::to_string(port_) + " -k " + dir_.string() +
                                 " -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off";
        if (Run(bin_ + "/pg_ctl -D " + Data() + " -l " + dir_.string() + "/server.log -w -t 30 -o '" + opts +
                "' start >/dev/null 2>&1") != 0)
            return Fail(why, "the PostgreSQL server did not start (see " + dir_.string() + "/server.log)");
        running_ = true;
        return true;
    }
    // Fast shutdown (the server ends its connections).
    void Stop() {
        if (!running_) return;
        Run(bin_ + "/pg_ctl -D " + Data() + " -m fast -w stop >/dev/null 2>&1");
        running_ = false;
    }

    // A database of its own for a test, and its URI.
    std::string CreateDatabase(const std::string& name) {
        if (Run(bin_ + "/createdb -h 127.0.0.1 -p " + std::to_string(port_) + " -U rw " + name + " >/dev/null 2>&1") != 0)
            return {};
        return Url(name);
    }
    std::string Url(const std::string& db) const {
        return "postgresql://rw@127.0.0.1:" + std::to_string(port_) + "/" + db;
    }
    int Port() const { return port_; }

private:
    static constexpr const char* kFolder = "/tmp/";
    static constexpr const char* kPrefix = "rw_pg_test_";

    // After a crash the watcher stops the cluster and removes the folder;
    // after a normal stop it finds nothing left to do.
    bool Watch() { return watcher_.Start(StopCommand() + " >/dev/null 2>&1; rm -rf '" + dir_.string() + "'"); }
    void EndWatcher() { watcher_.End(); }
    std::string StopCommand() const {
        const std::string stop = bin_ + "/pg_ctl -D " + Data() + " -m immediate -w stop";
        return user_.empty() ? stop : "runuser -u " + user_ + " -- " + stop;
    }
    // Start time of a process in clock ticks since boot (-1 when there is
    // no such process): with the id, it tells a reused id apart.
    static long long StartTime(pid_t pid) {
        std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const auto close = stat.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream rest(stat.substr(close + 2));
        std::string field;
        for (int i = 3; i < 22 && rest >> field; ++i) {
        }
        long long ticks = -1;
        rest >> ticks;
        return ticks;
    }
    // Immediate shutdown of the postmaster serving `folder`, by signal (a
    // leftover's user may differ from ours); checked to be that postmaster.
    static void StopPostmaster(const std::filesystem::path& folder) {
        std::ifstream f(folder / "data" / "postmaster.pid");
        long pid = 0;
        if (!(f >> pid) || pid <= 0) return;
        std::ifstream cmd("/proc/" + std::to_string(pid) + "/cmdline");
        std::string line((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
        if (line.find((folder / "data").string()) == std::string::npos) return;
        kill(pid_t(pid), SIGQUIT);
        for (int i = 0; i < 100 && kill(pid_t(pid), 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid_t(pid), SIGKILL);
    }

    static std::string FindBin() {
        std::error_code ec;
        for (const char* v : {"17", "16", "15", "14", "13"}) {
            const std::string dir = std::string("/usr/lib/postgresql/") + v + "/bin";
            if (std::filesystem::exists(dir + "/initdb", ec)) return dir;
        }
        return {};
    }
    static int FreePort() { return rw::test::FreeLoopbackPort(); }
    std::string Data() const { return dir_.string() + "/data"; }
    int Run(const std::string& command) const {
        const std::string full = user_.empty() ? command : "runuser -u " + user_ + " -- sh -c \"" + command + "\"";
        return std::system(full.c_str());
    }
    bool Fail(std::string* why, const std::string& what) {
        *why = what;
        return false;
    }

    std::string bin_, user_;
    std::filesystem::path dir_;
    int port_ = 0;
    bool running_ = false;
    rw::test::ExitWatcher watcher_;
};

}  // namespace rw::server::test
