/*
 * Builds the server's settings from environment variables and command-line flags, and holds the
 * help and version texts. A table maps each flag that takes a value to a setter that checks the
 * text and writes one field of the options. The environment goes through the setters first and the
 * command line second, which is what makes a flag win over a variable. Rules that involve two
 * settings are checked last, when both sources have been read. Nothing is opened or started here.
 */
#include "server/ServerOptions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "server/Protocol.h"
#include "server/ServerStore.h"

namespace rw::server {

// Defaults are written out by hand in this text, so a change to a default, a flag or its meaning
// has to be repeated here. The text is split in two only to insert the endpoint path from the
// protocol.
std::string ServerHelpText() {
    return std::string(R"(reedwater-server: the Reedwater game server (tournaments, rankings, fish records).

Serves POST )") + protocol::kEndpointPath + R"(; every other path answers 404.

Usage: reedwater-server [flags]

  --address A              address to listen on (default 127.0.0.1)
  --port N                 port to listen on (default 8043; 0 picks a free one,
                           printed as "listening on A:PORT")
  --db FILE|URI            the store, created and migrated as needed: an
                           SQLite file (default reedwater-server.db), or a
                           PostgreSQL database several servers share
                           (postgresql://user@host:port/dbname)
  --redis URL              share rankings, tournament standings and rate
                           limits with every server of the same --db through
                           Redis (redis://[[user]:password@]host[:port][/db];
                           default: none, this server's memory)
  --max-db-mb N            refuse writes (as on a full disk) once the store
                           would pass N MiB (default 0: no cap)
  --content DIR            folder with catalogue.json (default: the installed
                           share/reedwater/content beside the program's
                           folder, else the source tree's content/)
  --threads N              request workers (default one per core it may run
                           on, at least 4)
  --io-threads N           network threads (default a quarter of those
                           cores, at least 2)
  --max-body BYTES         largest request body accepted (default 8192)
  --request-seconds S      a request must arrive whole within S seconds of
                           its first byte (default 5)
  --idle-seconds S         close a kept-alive connection silent for S
                           seconds (default 30)
  --max-connections N      open connections over all addresses (default 10000)
  --max-connections-per-address N  (default 256)
  --listen-backlog N       connections queued before accept (default 4096)
  --max-queued N           requests waiting for a worker before new ones
                           are answered 503 (default 4096)
  --constant-reply-path P  load tests: POST P answers "1" without the game
                           (default: none)
  --rate-limit R           requests per second per player (default 10; 0 = off)
  --rate-burst B           requests a player may send at once (default 40)
  --register-rate R        registrations per minute per client address
                           (default 30; 0 = off)
  --tournament-minutes M   length of a tournament (default 60)
  --tournament-break M     minutes between tournaments (default 15)
  --tournament-fee C       entry fee in coins (default 100)
  --tournament-base-prize C  coins in the prize pool before any entry fee
                           (default 0); every fee is added to the pool
  --tournament-max-participants N  player cap (default 50)
  --tournament-location ID fishery of every tournament (default: in turn)
  --tournament-rule R      0 most fish, 1 most weight, 2 heaviest fish
                           (default: in turn)
  --verbose                log every request (tokens are never logged)
  --log-format json|text   one JSON object per log line with its time,
                           level and request id (default json), or the
                           message alone
  --admin-port N           serve GET /healthz and GET /metrics (Prometheus
                           text) on this port (default: none; 0 picks one,
                           printed as "admin on A:PORT")
  --admin-address A        address of the admin port (default 127.0.0.1)
  --trusted-proxy A[,B]    balancers whose X-Forwarded-For names the client
                           (for the per-address registration limit); from
                           any other peer the header is ignored
  --test-clock             end-to-end tests of a deployment: POST
                           /clock?ms=N on the admin port moves this
                           server's clock N ms ahead (never in production)
  --seed-players N         load tests: register N players into --db, write
                           "id token" lines to --seed-tokens FILE, and exit
  --seed-tokens FILE       where --seed-players writes (created mode 0600)
  --copy-from FILE         copy the SQLite store FILE into the PostgreSQL
                           --db (which must hold no players yet) and exit
  --version                print the version and exit
  --help                   this text

Every flag can also be set in the environment: REEDWATER_ and the flag's
name in capitals with "_" for "-" (REEDWATER_DB, REEDWATER_ADMIN_PORT,
REEDWATER_VERBOSE=1); a flag on the command line wins.

Stops cleanly on SIGINT or SIGTERM.
)";
}

std::string ServerVersionText() {
#ifdef RW_VERSION
    // RW_VERSION has to be defined as a quoted string, since it is appended to a std::string; a
    // bare number would not compile.
    return std::string("reedwater-server ") + RW_VERSION;
#else
    return "reedwater-server (unversioned build)";
#endif
}

namespace {

// Accepts a number only if it uses up the whole text, so "30s" fails instead of being read as 30.
// On failure an integer *out may already have been changed: "12x" stores 12 and then returns
// false. Callers should therefore pass a scratch variable and not the setting itself.
template <class T>
bool ParseNumber(const std::string& s, T* out) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            std::size_t used = 0;
            double v = std::stod(s, &used);
            // stod also reads "inf" and "nan", which the finite check turns away. NaN matters
            // most, because it compares false with both bounds and would pass a range check.
            if (used != s.size() || !std::isfinite(v)) return false;
            *out = T(v);
            return true;
        } catch (...) {
            // stod throws when the text holds no number or one too large for a double; both are
            // simply bad values here.
            return false;
        }
    } else {
        // Takes no leading spaces and no "+" sign, and reports a number too big for the field's
        // type as an error instead of wrapping it.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

}  // namespace

// There are two reasons for an empty result. After a bad setting *error holds the message; after
// --help or --version *error is still empty and *helpText holds what to print. The caller can tell
// them apart by *error, which is cleared at the start, while *helpText is left alone unless there
// is something to print.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string* error,
                                                std::string* helpText, const EnvLookup& envIn) {
    // A caller can pass its own lookup, for instance to parse without the process's real
    // environment. It must return null or a C string that stays valid while the value is being
    // read.
    const EnvLookup env = envIn ? envIn : EnvLookup([](const char* name) { return std::getenv(name); });
    // The setters below hold pointers to this object's fields, so they must be used only before it
    // is returned.
    ServerOptions o;
    error->clear();
    using Setter = std::function<bool(const std::string&)>;
    // Makes a setter for a numeric field, with both bounds allowed. The field's own type decides
    // how the text is read: an integer field refuses "1.5", a floating-point one takes it.
    auto num = [](auto* field, double min, double max) {
        return Setter([=](const std::string& v) {
            // Parsed into a copy, so a value that fails or is out of range leaves the field as it
            // was.
            auto value = *field;
            if (!ParseNumber(v, &value) || double(value) < min || double(value) > max) return false;
            *field = value;
            return true;
        });
    };
    auto text = [](std::string* field) {
        return Setter([=](const std::string& v) {
            // An empty path or address is refused, so `--db ""` is an error and does not clear the
            // default.
            if (v.empty()) return false;
            *field = v;
            return true;
        });
    };
    // The limits here are what the server really enforces. Each setter writes a different field,
    // so the map's alphabetical order does not affect the result; it only decides which of several
    // bad variables is reported first.
    const std::map<std::string, Setter> withValue = {
        {"--address", text(&o.address)},
        {"--port", num(&o.port, 0, 65535)},
        {"--db", text(&o.dbPath)},
        {"--redis", text(&o.redisUrl)},
        {"--max-db-mb", Setter([&o](const std::string& v) {
             std::int64_t mb = 0;
             // The upper limit keeps the shift below within range: 2^30 MiB is 2^50 bytes, which
             // fits easily in 64 bits. An ordinary value such as 512 becomes 536870912 bytes.
             if (!ParseNumber(v, &mb) || mb < 0 || mb > (std::int64_t(1) << 30)) return false;
             o.maxDbBytes = mb << 20;
             return true;
         })},
        {"--content", text(&o.contentDir)},
        {"--threads", num(&o.threads, 0, 1024)},
        {"--io-threads", num(&o.ioThreads, 0, 256)},
        {"--max-body", num(&o.maxBodyBytes, 64, 8192)},
        {"--request-seconds", num(&o.requestSeconds, 0.05, 3600)},
        {"--idle-seconds", num(&o.idleSeconds, 0.05, 86400)},
        {"--max-connections", num(&o.maxConnections, 1, 1000000)},
        {"--max-connections-per-address", num(&o.maxConnectionsPerAddress, 1, 1000000)},
        {"--listen-backlog", num(&o.listenBacklog, 1, 65535)},
        {"--max-queued", num(&o.maxQueuedRequests, 1, 1000000)},
        {"--constant-reply-path", text(&o.constantReplyPath)},
        {"--rate-limit", num(&o.ratePerSecond, 0, 1e6)},
        {"--rate-burst", num(&o.rateBurst, 1, 1e6)},
        {"--register-rate", num(&o.registerPerMinute, 0, 1e7)},
        {"--tournament-minutes", num(&o.tournamentMinutes, 0.01, 60 * 24 * 365)},
        {"--tournament-break", num(&o.tournamentBreakMinutes, 0, 60 * 24 * 365)},
        {"--tournament-fee", num(&o.tournamentFee, 0, 1e9)},
        {"--tournament-base-prize", num(&o.tournamentBasePrize, 0, 1e9)},
        {"--tournament-max-participants", num(&o.tournamentMaxParticipants, 1, 1e7)},
        {"--tournament-location", num(&o.tournamentLocation, -1, 1e6)},
        {"--tournament-rule", num(&o.tournamentRule, -1, 2)},
        {"--seed-players", num(&o.seedPlayers, 0, 1e7)},
        {"--seed-tokens", text(&o.seedTokensPath)},
        {"--copy-from", text(&o.copyFrom)},
        {"--admin-address", text(&o.adminAddress)},
        {"--trusted-proxy", text(&o.trustedProxies)},
        {"--admin-port", num(&o.adminPort, -1, 65535)},

        {"--log-format", Setter([&o](const std::string& v) {
             // Only these exact lower-case words are taken; "JSON" is refused.
             if (v != "json" && v != "text") return false;
             o.jsonLog = v == "json";
             return true;
         })},
    };
    // Flags that stand alone on the command line. They are kept apart from the table above because
    // the argument loop must not take the next word as their value.
    const std::map<std::string, bool*> switches = {{"--verbose", &o.verbose}, {"--test-clock", &o.testClock}};
    auto envName = [](const std::string& flag) {
        std::string n = "REEDWATER_";
        // Drops the leading "--", so "--max-db-mb" becomes REEDWATER_MAX_DB_MB. The cast is needed
        // because toupper is undefined for negative char values.
        for (char c : flag.substr(2)) n += c == '-' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
        return n;
    };
    for (const auto& [flag, set] : withValue) {
        const std::string name = envName(flag);
        // A variable set to nothing counts as unset and keeps the default. A bad value stops the
        // parsing at once, even if the command line goes on to set the same flag.
        if (const char* v = env(name.c_str()); v && *v && !set(v)) {
            *error = name + "=" + v + " is not a valid value for " + flag + " (see --help)";
            return std::nullopt;
        }
    }
    for (const auto& [flag, field] : switches) {
        const std::string name = envName(flag);
        if (const char* v = env(name.c_str()); v && *v) {
            // Unlike the bare flag, a variable can also say 0, but words such as "true" are
            // refused so that a typing mistake does not pass unnoticed.
            if (std::string(v) != "0" && std::string(v) != "1") {
                *error = name + " takes 1 or 0";
                return std::nullopt;
            }
            *field = std::string(v) == "1";
        }
    }
    // Arguments are handled from left to right, so the last of several equal flags wins. --help
    // and --version end the loop where they stand: a bad flag before them is reported, and one
    // after them is never looked at.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            *helpText = ServerHelpText();
            return std::nullopt;
        }
        if (a == "--version") {
            *helpText = ServerVersionText() + "\n";
            return std::nullopt;
        }
        // Uses up one argument only, so in `--verbose 1` the "1" is then read as a flag of its own
        // and refused as unknown.
        if (auto sw = switches.find(a); sw != switches.end()) {
            *sw->second = true;
            continue;
        }
        auto it = withValue.find(a);
        if (it == withValue.end()) {
            *error = "unknown flag " + a + " (see --help)";
            return std::nullopt;
        }
        // The length check must come first, or a flag at the very end would read past the list.
        // The next word is taken as the value whatever it looks like, which is what allows
        // `--tournament-rule -1`; it also means that `--db --verbose` names a store called
        // "--verbose".
        if (i + 1 >= args.size() || !it->second(args[i + 1])) {
            *error = a + " needs a valid value (see --help)";
            return std::nullopt;
        }
        // Steps over the value just used; the loop's own increment then moves on to the next flag.
        ++i;
    }
    // Checked only now because --db may come after --copy-from or from the environment.
    if (!o.copyFrom.empty() && !IsPostgresUrl(o.dbPath)) {
        *error = "--copy-from needs a PostgreSQL --db (postgresql://...)";
        return std::nullopt;
    }
    // Without a file the new players' tokens would have nowhere to go. The reverse is allowed:
    // --seed-tokens alone, or with 0 players, passes.
    if (o.seedPlayers > 0 && o.seedTokensPath.empty()) {
        *error = "--seed-players needs --seed-tokens FILE";
        return std::nullopt;
    }
    return o;
}

}  // namespace rw::server
