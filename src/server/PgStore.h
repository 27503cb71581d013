#pragma once
// The store several servers share: a PostgreSQL database reached through
// libpq by a connection URI (postgresql://user@host:port/db). Every write
// commits before the server acknowledges it (synchronous commit). Limits
// that must hold over every server (a tournament's cap, one entry and one
// fee per player, prizes paid once, one tournament at a time) are decided
// inside transactions by row locks and unique keys, never by this process.
// A lost connection is opened again on the next operation, so the server
// answers errors while the database is away and recovers by itself.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "server/ServerStore.h"

struct pg_conn;

namespace rw::server {

class SqliteStore;

class PgStore final : public ServerStore {
public:
    PgStore();
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    // Connects and migrates (servers starting together migrate one at a
    // time). False with the reason when the database cannot be used.
    bool Open(const std::string& url, std::string* error);

    // Copies every row of an SQLite store (brought to this schema first)
    // into this database, which must hold no players or tournaments yet;
    // one transaction, so a failure leaves it empty. Counts in *summary.
    bool CopyFrom(SqliteStore& from, std::string* summary, std::string* error);

    int SchemaVersion() override;
    std::string Describe() const override { return shown_; }
    bool Shared() const override { return true; }
    void ForEachPlayer(const std::function<void(const StoredPlayer&)>& fn) override;
    std::optional<StoredPlayer> FindPlayer(std::int64_t id) override;
    std::vector<StoredRecord> SpeciesRecords() override;
    std::vector<StoredRecord> WeeklyRecords(std::int64_t week) override;
    std::vector<StoredTournament> LatestTournaments(int n) override;
    std::vector<StoredParticipant> Participants(std::int64_t tournamentId) override;
    std::optional<Entries> TournamentEntries(std::int64_t tournamentId, std::int64_t playerId) override;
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

private:
    class Result;
    // One statement with text parameters; a failed one is logged to
    // lastError_ and yields a result that is not ok.
    Result Q(const char* sql, std::initializer_list<std::string> params = {});
    Result Q(const char* sql, const std::vector<std::string>& params);
    bool Script(const char* sql);  // several statements, no parameters
    bool Connected();  // opens the connection again when it was lost (outside a transaction)
    bool Migrate(std::string* error);
    bool Begin();
    bool Commit();
    void Rollback();
    bool CommitOrRollback(bool ok);

    std::string url_, shown_;
    pg_conn* conn_ = nullptr;
    int depth_ = 0;  // open transactions and savepoints
    std::string lastError_;
};

}  // namespace rw::server
