#pragma once
// The embedded store: one SQLite file, WAL, synchronous=NORMAL, every
// statement prepared once at open; the schema's version lives in
// user_version.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/ServerStore.h"

struct sqlite3;

namespace rw::server {

class SqliteStore final : public ServerStore {
public:
    SqliteStore();
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Opens (creating if needed) and migrates. False with a message when the
    // file cannot be used, e.g. it was written by a newer server. `maxBytes`
    // caps the file (0: no cap); writes past it are refused.
    bool Open(const std::string& path, std::string* error, std::int64_t maxBytes = 0);

    int SchemaVersion() override;
    std::string Describe() const override { return path_; }
    void ForEachPlayer(const std::function<void(const StoredPlayer&)>& fn) override;
    std::optional<StoredPlayer> FindPlayer(std::int64_t id) override;
    std::vector<StoredRecord> SpeciesRecords() override;
    std::vector<StoredRecord> WeeklyRecords(std::int64_t week) override;
    std::vector<StoredTournament> LatestTournaments(int n) override;
    std::vector<StoredParticipant> Participants(std::int64_t tournamentId) override;
    std::vector<StoredPrize> Prizes(std::int64_t tournamentId) override;
    std::int64_t MaxSeq() override;
    std::int64_t InsertPlayer(const Digest256& tokenHash, const std::string& name, const std::string& country,
                              std::int64_t nowMs) override;
    std::vector<std::int64_t> InsertPlayers(const std::vector<Digest256>& hashes, std::vector<StoredPlayer>* players,
                                            std::int64_t nowMs) override;
    bool SaveProfile(const StoredPlayer& p, const std::string& profileJson) override;
    std::int64_t CountWins(std::int64_t playerId) override;
    std::vector<StoredPrize> PrizesOf(std::int64_t playerId, std::int64_t afterTournament) override;
    std::optional<std::int64_t> OwnBest(std::int64_t playerId, std::int64_t fishId) override;
    bool WriteCatch(const CatchWrite& c) override;
    StoredTournament StartTournament(const StoredTournament& t, std::int64_t afterId) override;
    bool InsertParticipant(std::int64_t tournamentId, std::int64_t playerId, std::int64_t fee) override;
    std::optional<StoredParticipant> AddTournamentFish(std::int64_t tournamentId, std::int64_t playerId, int rule,
                                                       std::int64_t fishId, std::int64_t centiKg, std::int64_t seq,
                                                       std::int64_t nowMs) override;
    bool FinishTournament(std::int64_t tournamentId, const std::vector<StoredPrize>& prizes) override;
    std::int64_t CountTournamentFish(std::int64_t tournamentId) override;
    bool BeginBatch() override;
    bool CommitBatch() override;
    void RollbackBatch() override;

    // Copies the write-ahead log into the main file from a connection of its
    // own, so writers never wait for it (the writing connection has its
    // automatic checkpoints off). Safe to call from another thread while
    // the store is written.
    bool Checkpoint() override;
    std::int64_t WalBytes() const override;

    // Every row of `table` (for copying a file into another store): column
    // names, then each row's values as text (NULL as nullopt; blobs as
    // lower-case hex). False when the table cannot be read.
    bool ReadTable(const std::string& table, std::vector<std::string>* columns,
                   const std::function<void(const std::vector<std::optional<std::string>>&, const std::vector<bool>&)>& row);

private:
    struct Stmt;
    bool Exec(const char* sql, std::string* error = nullptr);
    bool Migrate(std::string* error);
    Stmt& S(int which);
    static std::vector<StoredRecord> ReadRecords(Stmt& s);
    static StoredPlayer ReadPlayer(Stmt& s);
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
