// reedwater-server: the game's tournament, ranking and record server.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/ContentDir.h"
#include "server/GameServer.h"
#include "server/HttpFront.h"
#include "server/PgStore.h"
#include "server/ServerCatalogue.h"
#include "server/ServerOptions.h"
#include "server/SqliteStore.h"

using namespace rw::server;

namespace {

int Seed(GameServer& game, const ServerOptions& o) {
    // Opened before any player is created, so a path that cannot be written stops the run early.
    // The mode given here applies only to a new file; the fchmod below covers one that already
    // existed.
    int fd = ::open(o.seedTokensPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "reedwater-server: cannot write %s\n", o.seedTokensPath.c_str());
        return 1;
    }
    ::fchmod(fd, 0600);
    auto players = game.SeedPlayers(o.seedPlayers);
    std::string out;
    for (const auto& [id, token] : players) out += std::to_string(id) + " " + token + "\n";
    // A short write counts as a failure too, since the list of tokens would be cut off.
    bool ok = ::write(fd, out.data(), out.size()) == ssize_t(out.size());
    ::close(fd);
    // Getting fewer players than asked for is also reported as a failure.
    if (!ok || std::int64_t(players.size()) != o.seedPlayers) {
        std::fprintf(stderr, "reedwater-server: seeding failed\n");
        return 1;
    }
    std::printf("seeded %zu players into %s\n", players.size(), o.dbPath.c_str());
    return 0;
}

// Copies an SQLite store into an empty PostgreSQL database.
int CopyStore(const ServerOptions& o) {
    std::string error, summary;
    SqliteStore from;
    if (!from.Open(o.copyFrom, &error)) {
        std::fprintf(stderr, "reedwater-server: %s\n", error.c_str());
        return 1;
    }
    PgStore to;
    // The copy runs only if the target opened; either failure leaves its text in error.
    if (!to.Open(o.dbPath, &error) || !to.CopyFrom(from, &summary, &error)) {
        std::fprintf(stderr, "reedwater-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("copied %s from %s into %s\n", summary.c_str(), o.copyFrom.c_str(), to.Describe().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error, help;
    auto options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &error, &help);
    // No options means either a request for help or a mistake; the help text tells them apart.
    // Help exits with 0, a mistake with 2.
    if (!options) {
        if (!help.empty()) {
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "reedwater-server: %s\n", error.c_str());
        return 2;
    }
    // Copying needs neither catalogue nor game, so it is done before both are set up.
    if (!options->copyFrom.empty()) return CopyStore(*options);
    if (options->contentDir.empty()) options->contentDir = rw::ContentDir();
    std::fprintf(stderr, "reedwater-server: content %s\n", options->contentDir.c_str());
    auto catalogue = ServerCatalogue::Load(options->contentDir + "/catalogue.json", &error);
    if (!catalogue) {
        std::fprintf(stderr, "reedwater-server: %s\n", error.c_str());
        return 1;
    }
    // Signals are taken by one thread with sigwait, so the handler-safety
    // rules do not constrain the shutdown path.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before any thread is started, because new threads inherit the mask. A thread
    // without it could take the signal, and its default action would end the process before
    // sigwait saw it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit (ulimit -f) a write fails like one on a full
    // disk and is refused, instead of the signal ending the server.
    signal(SIGXFSZ, SIG_IGN);

    GameServer game(*options, std::move(*catalogue));
    if (!game.Open(&error)) {
        std::fprintf(stderr, "reedwater-server: %s\n", error.c_str());
        return 1;
    }
    // Seeding needs the opened game but no ports, so it finishes before anything is bound.
    if (options->seedPlayers > 0) return Seed(game, *options);

    HttpFront front(game, *options);
    int port = front.Bind(&error);
    if (port < 0) {
        std::fprintf(stderr, "reedwater-server: %s\n", error.c_str());
        return 1;
    }
    const int adminPort = front.BindAdmin(&error);
    // Only a negative value is a failure; 0 passes, and no admin address is printed for it below.
    if (adminPort < 0) {
        std::fprintf(stderr, "reedwater-server: admin port: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening on %s:%d\n", options->address.c_str(), port);
    if (adminPort > 0) std::printf("admin on %s:%d\n", options->adminAddress.c_str(), adminPort);
    // Standard output is buffered when piped, so without the flush a program waiting for the port
    // might not see it while the server runs.
    std::fflush(stdout);

    std::atomic<bool> signalled{false};
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        // Set before Stop, so that when Run returns because of a signal, main already sees the
        // flag and does not send another.
        signalled = true;
        if (sig != 0) std::fprintf(stderr, "reedwater-server: stopping (signal %d)\n", sig);
        front.Stop();
    });
    front.Run();
    // Run may also end on its own (socket error); wake the waiter then.
    if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
    // The thread uses front, stopSignals and signalled by reference, so it must end before they go
    // out of scope.
    waiter.join();
    std::fprintf(stderr, "reedwater-server: stopped\n");
    return 0;
}
