#pragma once
// The server's SQLite file: one file, WAL, synchronous=NORMAL, every
// statement prepared once at open. The schema carries its version in
// user_version and brings older files up to date itself. Not thread-safe:
// the game server calls it under its write lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/TokenHash.h"

struct sqlite3;
struct sqlite3_stmt;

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
    static constexpr int kSchemaVersion = 3;

    ServerStore();
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // Opens (creating if needed) and migrates. False with a message when the
    // file cannot be used, e.g. it was written by a newer server.
    // `maxBytes` caps the file (0: no cap); writes past it are refused.
    bool Open(const std::string& path, std::string* error, std::int64_t maxBytes = 0);
    int SchemaVersion();

    // --- start-up reads, to rebuild the in-memory boards ---
    void ForEachPlayer(const std::function<void(const StoredPlayer&)>& fn);
    std::vector<StoredRecord> SpeciesRecords();
    std::vector<StoredRecord> WeeklyRecords(std::int64_t week);
    std::vector<StoredTournament> LatestTournaments(int n);  // newest first
    std::vector<StoredParticipant> Participants(std::int64_t tournamentId);
    std::vector<StoredPrize> Prizes(std::int64_t tournamentId);
    std::int64_t MaxSeq();

    // --- writes; each is one transaction, false when it did not commit ---
    // Registers a player and returns the new id (0 on failure).
    std::int64_t InsertPlayer(const Digest256& tokenHash, const std::string& name, const std::string& country,
                              std::int64_t nowMs);
    // Many players with uploaded totals in one transaction (load tests);
    // ids come back in order, and each player's seq fields are set.
    std::vector<std::int64_t> InsertPlayers(const std::vector<Digest256>& hashes, std::vector<StoredPlayer>* players,
                                            std::int64_t nowMs);
    bool SaveProfile(const StoredPlayer& p, const std::string& profileJson);
    // Tournaments the player won (first places).
    std::int64_t CountWins(std::int64_t playerId);
    // The player's prizes of tournaments after `afterTournament`, the 20
    // most recent, newest first.
    std::vector<StoredPrize> PrizesOf(std::int64_t playerId, std::int64_t afterTournament);

    std::optional<std::int64_t> OwnBest(std::int64_t playerId, std::int64_t fishId);
    // The catch of a record check: own best, and (when set) the species
    // record, the week's record and the holder's record count.
    struct CatchWrite {
        std::int64_t playerId = 0, fishId = 0, centiKg = 0, seq = 0;
        bool ownBest = false, speciesRecord = false, weeklyRecord = false;
        std::int64_t week = 0;
        std::int64_t newRecordCount = 0;  // written when speciesRecord
    };
    bool WriteCatch(const CatchWrite& c);

    std::int64_t InsertTournament(const StoredTournament& t);  // returns id, 0 on failure
    bool InsertParticipant(std::int64_t tournamentId, std::int64_t playerId, std::int64_t fee);
    bool AddTournamentFish(std::int64_t tournamentId, const StoredParticipant& after, std::int64_t fishId,
                           std::int64_t centiKg, std::int64_t nowMs);
    // Marks the tournament finished and writes its prizes, once: a second
    // call for the same tournament changes nothing.
    bool FinishTournament(std::int64_t tournamentId, const std::vector<StoredPrize>& prizes);

    std::int64_t CountTournamentFish(std::int64_t tournamentId);

    // Groups the writes between these into one commit (each write stays
    // atomic on its own). CommitBatch is false when nothing was committed.
    bool BeginBatch();
    bool CommitBatch();
    void RollbackBatch();

    // Copies the write-ahead log into the main file from a connection of its
    // own, so writers never wait for it (the writing connection has its
    // automatic checkpoints off). Safe to call from another thread while
    // the store is written.
    void Checkpoint();
    // Size of the write-ahead log file now (0 when there is none).
    std::int64_t WalBytes() const;

private:
    struct Stmt;
    bool Exec(const char* sql, std::string* error = nullptr);
    bool Migrate(std::string* error);
    Stmt& S(int which);
    static std::vector<StoredRecord> ReadRecords(Stmt& s);
    bool Begin();
    bool Commit();
    void Rollback();
    // Commits when every write went through (`ok`), otherwise rolls back
    // and is false.
    bool CommitOrRollback(bool ok);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3* checkpointDb_ = nullptr;
    int depth_ = 0;  // open transactions and savepoints
    std::vector<std::unique_ptr<Stmt>> stmts_;
};

}  // namespace rw::server
