#pragma once
// What the game server keeps across restarts, behind one interface: an
// SQLite file (the embedded default) or a PostgreSQL database that several
// servers share. Both carry the schema's version and bring an older one up
// to date themselves. Not thread-safe: the game server calls a store under
// its write lock (the checkpoint excepted).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/TokenHash.h"

namespace rw::server {

struct StoredPlayer {
    std::int64_t id = 0;
    Digest256 tokenHash{};
    std::string name;
    bool saved = false;  // a profile has been uploaded at least once
    std::int64_t level = 1, awards = 0, totalFish = 0, totalCentiKg = 0, records = 0;
    // When each ranking score was last reached (ties go to the earlier).
    std::int64_t worldSeq = 0, fishSeq = 0, weightSeq = 0, recordsSeq = 0;
    std::int64_t savedMs = 0;  // when the totals were last accepted (registration until the first upload)
};

struct StoredRecord {
    std::int64_t fishId = 0, playerId = 0, centiKg = 0, seq = 0;
};

struct StoredTournament {
    std::int64_t id = 0;
    int location = 0;     // fishery id
    int rule = 0;         // 0 most fish, 1 most total weight, 2 heaviest fish
    std::int64_t fee = 0, basePrize = 0, maxParticipants = 0;
    std::int64_t startMs = 0, endMs = 0;
    bool finished = false;
};

struct StoredParticipant {
    std::int64_t playerId = 0;
    std::int64_t feePaid = 0, fishCount = 0, totalCentiKg = 0, bestCentiKg = 0, bestFish = 0, seq = 0;
};

struct StoredPrize {
    int place = 0;
    std::int64_t playerId = 0, coins = 0;
    std::int64_t tournamentId = 0;
};

class ServerStore {
public:
    static constexpr int kSchemaVersion = 4;

    virtual ~ServerStore() = default;

    virtual int SchemaVersion() = 0;
    // Where the data lives, for logs (never a password).
    virtual std::string Describe() const = 0;
    // True when other servers may write the same store at the same time, so
    // what this server holds in memory can be behind the store.
    virtual bool Shared() const { return false; }

    // --- start-up reads, to rebuild the in-memory boards ---
    virtual void ForEachPlayer(const std::function<void(const StoredPlayer&)>& fn) = 0;
    virtual std::optional<StoredPlayer> FindPlayer(std::int64_t id) = 0;
    virtual std::vector<StoredRecord> SpeciesRecords() = 0;
    virtual std::vector<StoredRecord> WeeklyRecords(std::int64_t week) = 0;
    virtual std::vector<StoredTournament> LatestTournaments(int n) = 0;  // newest first
    virtual std::vector<StoredParticipant> Participants(std::int64_t tournamentId) = 0;
    // A tournament's entries as the store holds them, for servers sharing
    // it (each holds in memory only the entries made through it): how many,
    // their fees, whether `playerId` is one. None from a store of its own.
    struct Entries {
        std::int64_t count = 0, fees = 0;
        bool joined = false;
    };
    virtual std::optional<Entries> TournamentEntries(std::int64_t tournamentId, std::int64_t playerId) {
        return std::nullopt;
    }
    virtual std::vector<StoredPrize> Prizes(std::int64_t tournamentId) = 0;
    virtual std::int64_t MaxSeq() = 0;

    // --- writes; each is one transaction, false when it did not commit ---
    // Registers a player and returns the new id (0 on failure).
    virtual std::int64_t InsertPlayer(const Digest256& tokenHash, const std::string& name, const std::string& country,
                                      std::int64_t nowMs) = 0;
    // Many players with uploaded totals in one transaction (load tests);
    // ids come back in order, and each player's seq fields are set.
    virtual std::vector<std::int64_t> InsertPlayers(const std::vector<Digest256>& hashes,
                                                    std::vector<StoredPlayer>* players, std::int64_t nowMs) = 0;
    virtual bool SaveProfile(const StoredPlayer& p, const std::string& profileJson) = 0;
    // Tournaments the player won (first places).
    virtual std::int64_t CountWins(std::int64_t playerId) = 0;
    // The player's prizes of tournaments after `afterTournament`, the 20
    // most recent, newest first.
    virtual std::vector<StoredPrize> PrizesOf(std::int64_t playerId, std::int64_t afterTournament) = 0;

    virtual std::optional<std::int64_t> OwnBest(std::int64_t playerId, std::int64_t fishId) = 0;
    // The catch of a record check: own best, and (when set) the species
    // record, the week's record and the holder's record count. A record is
    // only ever replaced by a heavier fish, whatever the caller believed.
    struct CatchWrite {
        std::int64_t playerId = 0, fishId = 0, centiKg = 0, seq = 0;
        bool ownBest = false, speciesRecord = false, weeklyRecord = false;
        std::int64_t week = 0;
        std::int64_t newRecordCount = 0;  // written when speciesRecord
    };
    virtual bool WriteCatch(const CatchWrite& c) = 0;

    // Starts a tournament unless one newer than `afterId` exists already
    // (another server started it): returns the one that runs now, id 0 on
    // failure.
    virtual StoredTournament StartTournament(const StoredTournament& t, std::int64_t afterId) = 0;
    // Enters a player who is not in yet, while the tournament runs and has
    // room; the store decides, so the cap holds over every server.
    virtual bool InsertParticipant(std::int64_t tournamentId, std::int64_t playerId, std::int64_t fee) = 0;
    // Counts one fish for a participant in the store itself (so fish sent
    // to different servers all count) and returns the participant after
    // it; nothing when the player is not in the tournament or the write
    // failed. `seq` is the participant's new seq when the score changed.
    virtual std::optional<StoredParticipant> AddTournamentFish(std::int64_t tournamentId, std::int64_t playerId,
                                                               int rule, std::int64_t fishId, std::int64_t centiKg,
                                                               std::int64_t seq, std::int64_t nowMs) = 0;
    // Marks the tournament finished and writes its prizes, once: a second
    // call for the same tournament (from any server) changes nothing.
    virtual bool FinishTournament(std::int64_t tournamentId, const std::vector<StoredPrize>& prizes) = 0;

    virtual std::int64_t CountTournamentFish(std::int64_t tournamentId) = 0;

    // Groups the writes between these into one commit (each write stays
    // atomic on its own). CommitBatch is false when nothing was committed.
    virtual bool BeginBatch() = 0;
    virtual bool CommitBatch() = 0;
    virtual void RollbackBatch() = 0;

    // Housekeeping from a thread of its own, safe while the store is
    // written (SQLite: copies the write-ahead log into the main file). True
    // when the log should start over and only a little of it is left to
    // copy: call it once more while no write runs, so the next write can.
    virtual bool Checkpoint() { return false; }
    // Size of the write-ahead log the server itself keeps (0 when none).
    virtual std::int64_t WalBytes() const { return 0; }
};

// True for "postgresql://…" and "postgres://…" (libpq connection URIs).
bool IsPostgresUrl(const std::string& db);

// The store `db` names: a PostgreSQL URI, else an SQLite file. `maxBytes`
// caps an SQLite file (0: no cap). Nothing with the reason in *error.
std::unique_ptr<ServerStore> OpenServerStore(const std::string& db, std::int64_t maxBytes, std::string* error);

}  // namespace rw::server
