#pragma once
// Everything an operator can set on the command line, with its default.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/Protocol.h"

namespace rw::server {

struct ServerOptions {
    std::string address = "127.0.0.1";  // loopback unless the operator opens it up
    int port = protocol::kDefaultPort;                   // 0 picks a free port (printed at start)
    std::string dbPath = "reedwater-server.db";
    // The most the store file may grow to; past it writes are refused as on
    // a full disk (nothing acknowledged is lost). 0: as far as the disk goes.
    std::int64_t maxDbBytes = 0;
    std::string contentDir;              // folder holding catalogue.json; empty: ContentDir() (base/ContentDir.h)
    int threads = 0;                     // request workers; 0 = one per core, at least 4
    int ioThreads = 0;                   // network threads; 0 = a quarter of the cores, at least 2
    std::size_t maxBodyBytes = 8192;     // larger forms are refused ("ERROR")

    // The front end's guards against clients that hold resources without
    // asking anything. A request (headers and body) must arrive whole
    // within `requestSeconds` of its first byte; a kept-alive connection
    // that sends nothing for `idleSeconds` is closed.
    double requestSeconds = 5;
    double idleSeconds = 30;
    std::size_t maxHeaderBytes = 8192;   // all header lines together
    int maxHeaderFields = 32;            // the game sends five
    int maxConnections = 10000;          // open at once, over all addresses
    int maxConnectionsPerAddress = 256;  // open at once from one address
    int listenBacklog = 4096;            // connections the kernel queues before accept
    int maxQueuedRequests = 4096;        // read requests waiting for a worker; more get 503
    // Load tests: a path (e.g. "/constant") answered "1" through the same
    // workers without touching the game, to measure the HTTP ceiling.
    std::string constantReplyPath;

    // Rankings, standings and rate limits shared by every server of one
    // store, in Redis (redis://[[user]:password@]host[:port][/db]); empty:
    // this server's memory, right for one server alone.
    std::string redisUrl;

    // Per-player rate limit: a bucket of `rateBurst` requests refilled at
    // `ratePerSecond`. 0 switches it off.
    double ratePerSecond = 10;
    double rateBurst = 40;
    // Registrations per client address and minute (burst of twice that).
    double registerPerMinute = 30;

    // Tournament schedule: one runs for `tournamentMinutes`, then none for
    // `tournamentBreakMinutes`, then the next starts. Fishery and rule go
    // round in turn unless fixed (-1 = rotate).
    double tournamentMinutes = 60;
    double tournamentBreakMinutes = 15;
    std::int64_t tournamentFee = 100;          // coins to enter
    std::int64_t tournamentBasePrize = 0;      // coins in the pool before any fee
    std::int64_t tournamentMaxParticipants = 50;
    int tournamentLocation = -1;
    int tournamentRule = -1;

    bool verbose = false;  // log every request (never its token)
    // Log lines as one JSON object each (time, level, request id, message),
    // for log collectors; false: the message alone.
    bool jsonLog = true;

    // The operators' port: GET /healthz (200 while the store answers, else
    // 503) and GET /metrics (Prometheus text). Loopback unless opened up;
    // -1 = no admin port, 0 = any free port.
    // Balancers whose X-Forwarded-For names the client (comma-separated
    // addresses); from anyone else the header is ignored, so a client
    // cannot pick the address its registrations are counted against.
    std::string trustedProxies;
    std::string adminAddress = "127.0.0.1";
    int adminPort = -1;
    // End-to-end tests of a whole deployment: POST /clock?ms=N on the
    // admin port moves this server's clock N ms ahead (tournaments end
    // without waiting for them). Never in production.
    bool testClock = false;

    // Load-test seeding: register this many players straight into the
    // store, write "id token" lines to seedTokensPath (mode 0600) and exit.
    std::int64_t seedPlayers = 0;
    std::string seedTokensPath;

    // Moving to PostgreSQL: copy this SQLite file into the --db database
    // (which must be empty) and exit.
    std::string copyFrom;
};

// Parses argv; on --help fills *helpText and returns nullopt with an empty
// *error; on a bad flag returns nullopt with the reason in *error. Every
// flag can also come from the environment, REEDWATER_ and the flag's name
// in capitals with "_" for "-" (--max-connections: REEDWATER_MAX_CONNECTIONS;
// a switch such as --verbose takes 1 or 0); a flag given wins. `env` looks
// a variable up (tests hand one in).
using EnvLookup = std::function<const char*(const char*)>;
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string* error,
                                                std::string* helpText, const EnvLookup& env = nullptr);
std::string ServerHelpText();

// "reedwater-server 0.1" (the project's version).
std::string ServerVersionText();

}  // namespace rw::server
