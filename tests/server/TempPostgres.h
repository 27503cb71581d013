#pragma once
// A throw-away PostgreSQL cluster for tests: a fresh initdb in a temporary
// folder, served on a free loopback port with its socket in that folder.
// PostgreSQL refuses to run as root, so under root (CI) the cluster runs as
// the unprivileged "postgres" user (or "nobody") and owns its folder.
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace rw::server::test {

class TempPostgres {
public:
    TempPostgres() = default;
    TempPostgres(const TempPostgres&) = delete;
    ~TempPostgres() {
        Stop();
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
        char tmpl[] = "/tmp/rw_pg_test_XXXXXX";
        if (!mkdtemp(tmpl)) return Fail(why, "no temporary folder");
        dir_ = tmpl;
        if (geteuid() == 0) {
            user_ = getpwnam("postgres") ? "postgres" : "nobody";
            const passwd* pw = getpwnam(user_.c_str());
            if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return Fail(why, "cannot hand the folder to " + user_);
        }
        port_ = FreePort();
        if (Run(bin_ + "/initdb -D " + Data() + " -A trust -U rw -E UTF8 --no-sync >" + dir_.string() + "/initdb.log 2>&1") != 0)
            return Fail(why, "initdb failed (see " + dir_.string() + "/initdb.log)");
        return Up(why);
    }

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
    static std::string FindBin() {
        std::error_code ec;
        for (const char* v : {"17", "16", "15", "14", "13"}) {
            const std::string dir = std::string("/usr/lib/postgresql/") + v + "/bin";
            if (std::filesystem::exists(dir + "/initdb", ec)) return dir;
        }
        return {};
    }
    static int FreePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        const int port = ntohs(a.sin_port);
        close(fd);
        return port;
    }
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
};

}  // namespace rw::server::test
