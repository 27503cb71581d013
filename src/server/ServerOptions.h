#pragma once
// Everything an operator can set on the command line, with its default.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/Protocol.h"

namespace rw::server {

struct ServerOptions {
    std::string address = "127.0.0.1";  // loopback unless the operator opens it up
    int port = protocol::kDefaultPort;                   // 0 picks a free port (printed at start)
    std::string dbPath = "reedwater-server.db";
    std::string contentDir = "content";  // folder holding catalogue.json
    int threads = 0;                     // request threads; 0 = one per core, at least 8
    std::size_t maxBodyBytes = 8192;     // larger forms are refused ("ERROR")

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

    // Load-test seeding: register this many players straight into the
    // store, write "id token" lines to seedTokensPath (mode 0600) and exit.
    std::int64_t seedPlayers = 0;
    std::string seedTokensPath;
};

// Parses argv; on --help fills *helpText and returns nullopt with an empty
// *error; on a bad flag returns nullopt with the reason in *error.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string* error,
                                                std::string* helpText);
std::string ServerHelpText();

}  // namespace rw::server
