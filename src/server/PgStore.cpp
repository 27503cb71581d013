/*
 * Keeps players, records, tournaments and prizes in a PostgreSQL database over a single libpq
 * connection. Open connects and brings the schema up to date, and has to succeed before the other
 * calls are of use. Reads check the connection, run one statement through Q and copy the rows into
 * plain structs. Writes bracket their statements between Begin and CommitOrRollback, so a refused
 * write leaves nothing behind, and the batch calls put an outer transaction around several of
 * them. The methods share conn_, depth_ and lastError_ with no locking here, so calls must come
 * one at a time. Advisory and row locks put several servers on one database in order.
 */
#include "server/PgStore.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include <libpq-fe.h>

#include "server/SqliteStore.h"

namespace rw::server {

// Owns one PGresult and frees it exactly once. A failed statement reads as zero rows and zero
// changes, so callers can test Rows() or Changed() alone, without asking ok() first.
class PgStore::Result {
public:
    Result(PGresult* r, bool ok) : r_(r), ok_(ok) {}
    ~Result() { PQclear(r_); }
    // The source is left holding null, which PQclear ignores, so the moved-from object's
    // destructor does nothing.
    Result(Result&& o) noexcept : r_(o.r_), ok_(o.ok_) { o.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    bool ok() const { return ok_; }
    int Rows() const { return ok_ ? PQntuples(r_) : 0; }
    // PQcmdTuples hands back the count as text, empty for commands that have none, which atoll
    // turns into 0.
    std::int64_t Changed() const { return ok_ ? std::atoll(PQcmdTuples(r_)) : 0; }
    // Row and column must exist: check Rows() first, because PQgetvalue has no text to return for
    // a row out of range. An SQL NULL comes back as an empty string and so reads as 0.
    std::int64_t Int(int row, int col) const { return std::atoll(PQgetvalue(r_, row, col)); }
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col), std::size_t(PQgetlength(r_, row, col)));
    }
    bool Null(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
    // A bytea column in the text form ("\x" then hex).
    Digest256 Hash(int row, int col) const {
        // Anything but "\x" and exactly two hex digits per byte leaves the digest all zero instead
        // of half filled.
        Digest256 d{};
        const std::string t = Text(row, col);
        if (t.size() != 2 + 2 * d.size() || t.compare(0, 2, "\\x") != 0) return d;
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 32) - 'a' + 10; };
        // Byte i sits at characters 2 + 2i and 3 + 2i. For text starting "\x0aff", byte 0 takes
        // '0' and 'a', giving 0 << 4 | 10 = 10, and byte 1 takes 'f' and 'f', giving 255. Or-ing
        // with 32 folds upper-case digits to lower case.
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = std::uint8_t(nibble(t[2 + 2 * i]) << 4 | nibble(t[3 + 2 * i]));
        return d;
    }

private:
    PGresult* r_;
    bool ok_;
};

namespace {

// Parameters travel to the server as text, so each number passes through here first.
std::string N(std::int64_t v) { return std::to_string(v); }
// Builds bytea's hex input form, the same shape that Result::Hash reads back.
std::string Bytes(const Digest256& d) { return "\\x" + ToHex(d.data(), d.size()); }

// Connection URIs may carry a password: logs show everything but it.
std::string WithoutPassword(const std::string& url) {
    const auto scheme = url.find("://");
    const auto at = url.find('@');
    if (scheme == std::string::npos || at == std::string::npos) return url;
    const auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon) + ":***" + url.substr(at);
}

// Each entry brings the schema from version i to i + 1, the same steps as
// the SQLite file's, so both stores carry the same version numbers. Never
// edit an entry once released: add a new one.
const char* const kMigrations[] = {
    // 0 -> 1: players, records, tournaments.
    R"(CREATE TABLE player (
         id BIGSERIAL PRIMARY KEY,
         token_hash BYTEA NOT NULL,
         name TEXT NOT NULL,
         country TEXT NOT NULL DEFAULT '',
         created_ms BIGINT NOT NULL,
         saved INTEGER NOT NULL DEFAULT 0,
         level BIGINT NOT NULL DEFAULT 1,
         awards BIGINT NOT NULL DEFAULT 0,
         total_fish BIGINT NOT NULL DEFAULT 0,
         total_centikg BIGINT NOT NULL DEFAULT 0,
         world_seq BIGINT NOT NULL DEFAULT 0,
         fish_seq BIGINT NOT NULL DEFAULT 0,
         weight_seq BIGINT NOT NULL DEFAULT 0,
         profile TEXT NOT NULL DEFAULT '{}');
       CREATE TABLE species_record (
         fish_id BIGINT PRIMARY KEY,
         player_id BIGINT NOT NULL,
         centikg BIGINT NOT NULL,
         seq BIGINT NOT NULL);
       CREATE TABLE own_best (
         player_id BIGINT NOT NULL,
         fish_id BIGINT NOT NULL,
         centikg BIGINT NOT NULL,
         PRIMARY KEY (player_id, fish_id));
       CREATE TABLE tournament (
         id BIGSERIAL PRIMARY KEY,
         location INTEGER NOT NULL,
         rule INTEGER NOT NULL,
         fee BIGINT NOT NULL,
         base_prize BIGINT NOT NULL,
         max_participants BIGINT NOT NULL,
         start_ms BIGINT NOT NULL,
         end_ms BIGINT NOT NULL,
         finished INTEGER NOT NULL DEFAULT 0);
       CREATE TABLE participant (
         tournament_id BIGINT NOT NULL,
         player_id BIGINT NOT NULL,
         fee_paid BIGINT NOT NULL,
         fish_count BIGINT NOT NULL DEFAULT 0,
         total_centikg BIGINT NOT NULL DEFAULT 0,
         best_centikg BIGINT NOT NULL DEFAULT 0,
         best_fish BIGINT NOT NULL DEFAULT 0,
         seq BIGINT NOT NULL DEFAULT 0,
         PRIMARY KEY (tournament_id, player_id));
       CREATE TABLE tournament_fish (
         id BIGSERIAL PRIMARY KEY,
         tournament_id BIGINT NOT NULL,
         player_id BIGINT NOT NULL,
         fish_id BIGINT NOT NULL,
         centikg BIGINT NOT NULL,
         at_ms BIGINT NOT NULL);
       CREATE INDEX tournament_fish_by_tournament ON tournament_fish (tournament_id);
       CREATE TABLE prize (
         tournament_id BIGINT NOT NULL,
         place INTEGER NOT NULL,
         player_id BIGINT NOT NULL,
         coins BIGINT NOT NULL,
         PRIMARY KEY (tournament_id, place));)",
    // 1 -> 2: weekly records and the most-records ranking.
    R"(CREATE TABLE weekly_record (
         week BIGINT NOT NULL,
         fish_id BIGINT NOT NULL,
         player_id BIGINT NOT NULL,
         centikg BIGINT NOT NULL,
         seq BIGINT NOT NULL,
         PRIMARY KEY (week, fish_id));
       ALTER TABLE player ADD COLUMN records BIGINT NOT NULL DEFAULT 0;
       ALTER TABLE player ADD COLUMN records_seq BIGINT NOT NULL DEFAULT 0;
       UPDATE player SET
         records = (SELECT COUNT(*) FROM species_record r WHERE r.player_id = player.id),
         records_seq = COALESCE((SELECT MAX(seq) FROM species_record r WHERE r.player_id = player.id), 0);)",
    // 2 -> 3: when each player's totals were last accepted.
    R"(ALTER TABLE player ADD COLUMN saved_ms BIGINT NOT NULL DEFAULT 0;
       UPDATE player SET saved_ms = created_ms;)",
    // 3 -> 4: the server never reads a tournament's fish back by tournament
    // (its counts live in the participant rows), and the index cost every
    // fish one more page written.
    R"(DROP INDEX IF EXISTS tournament_fish_by_tournament)",
};
// One entry per version step: adding a migration without raising kSchemaVersion, or the reverse,
// stops the build. Migrate relies on this when it indexes the array by version.
static_assert(std::size(kMigrations) == ServerStore::kSchemaVersion);

// Advisory lock keys: servers starting at once migrate one at a time, and
// only one starts the next tournament.
constexpr const char* kMigrateLock = "SELECT pg_advisory_xact_lock(72616901)";
// Both locks last until the transaction ends, so they must be taken after BEGIN; outside a
// transaction they would be released as soon as the SELECT finished. The keys differ, so migrating
// and scheduling do not block each other.
constexpr const char* kScheduleLock = "SELECT pg_advisory_xact_lock(72616902)";

// ReadPlayer picks these columns by position, so the two must change together. A player who has
// never saved has saved_ms 0, and GREATEST then yields the creation time: created at 1000 with
// saved_ms 0 reads as 1000. The trailing space lets callers append WHERE or ORDER BY.
constexpr const char* kPlayerColumns =
    "SELECT id, token_hash, name, saved, level, awards, total_fish, total_centikg, records, "
    "world_seq, fish_seq, weight_seq, records_seq, GREATEST(saved_ms, created_ms) FROM player ";

// Tables in the order a copy fills them, and the sequences behind their ids.
const char* const kTables[] = {"player", "species_record", "own_best", "tournament", "participant",
                               "tournament_fish", "prize", "weekly_record"};
// BIGSERIAL names its sequence table_column_seq. Inserting explicit ids does not advance it, so
// CopyFrom has to move these by hand; a new table with a serial id needs an entry here too.
const char* const kSequences[][2] = {{"player", "player_id_seq"},
                                     {"tournament", "tournament_id_seq"},
                                     {"tournament_fish", "tournament_fish_id_seq"}};

}  // namespace

PgStore::PgStore() = default;

// libpq wants PQfinish even for a connection that failed, so a store whose Open returned false is
// released here as well.
PgStore::~PgStore() {
    if (conn_) PQfinish(conn_);
}

// Lets callers write the parameters as a braced list; the strings are copied into a vector that
// lives until the statement has run.
PgStore::Result PgStore::Q(const char* sql, std::initializer_list<std::string> params) {
    return Q(sql, std::vector<std::string>(params));
}

// Runs one statement with $1, $2 and so on bound from params, and waits for it. PQexecParams takes
// a single command per call, which is why migrations go through Script instead.
PgStore::Result PgStore::Q(const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    // These pointers borrow from params, which stays alive and unchanged until PQexecParams
    // returns.
    for (const auto& p : params) values.push_back(p.c_str());
    // No parameter types are given, so the server infers them from where each one is used. The
    // final 0 asks for text results, the form that Result's readers parse.
    PGresult* r = PQexecParams(conn_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    // Written on failure only, so it still describes the last failed statement after later ones
    // succeed.
    if (!ok) lastError_ = PQerrorMessage(conn_);
    return Result(r, ok);
}

// PQexec accepts several statements separated by semicolons, as the migrations hold. It stops at
// the first one that fails and returns that error, otherwise the last statement's result, so one
// status covers the whole text.
bool PgStore::Script(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) lastError_ = PQerrorMessage(conn_);
    PQclear(r);
    return ok;
}

// PQstatus reports what the last exchange showed and sends nothing, so a dropped connection is
// noticed only after a call has failed on it. The reconnect is tried only at depth 0: doing it
// inside a batch would let the remaining writes run without the earlier ones.
bool PgStore::Connected() {
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    if (depth_ > 0) return false;  // the transaction is gone with the connection
    PQreset(conn_);
    return PQstatus(conn_) == CONNECTION_OK;
}

bool PgStore::Open(const std::string& url, std::string* error) {
    url_ = url;
    shown_ = WithoutPassword(url);
    conn_ = PQconnectdb(url.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq ends its messages with a newline, which is trimmed so that the hint can follow on
        // the same line.
        std::string why = PQerrorMessage(conn_);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        *error = "cannot connect to " + shown_ + ": " + why +
                 " (is PostgreSQL running there, and may this user connect to that database?)";
        return false;
    }
    // Keeps notices quiet, such as the one PostgreSQL sends each time CREATE TABLE IF NOT EXISTS
    // finds its table.
    Q("SET client_min_messages = warning");
    if (!Migrate(error)) {
        *error = shown_ + ": " + *error;
        return false;
    }
    return true;
}

// Returns -1 when there is no connection, when the query fails, or when the table does not hold
// exactly one row.
int PgStore::SchemaVersion() {
    if (!Connected()) return -1;
    auto r = Q("SELECT version FROM reedwater_schema");
    return r.Rows() == 1 ? int(r.Int(0, 0)) : -1;
}

// Issues BEGIN and COMMIT directly instead of through Begin and Commit, so depth_ stays 0
// throughout.
bool PgStore::Migrate(std::string* error) {
    auto fail = [&](const std::string& what) {
        *error = what + ": " + lastError_;
        // Comes after the message is composed, since a failing ROLLBACK would overwrite
        // lastError_.
        Q("ROLLBACK");
        return false;
    };
    // The lock comes before the version is read: a second server waits here until the first has
    // committed, then finds the new version and has no steps left to run.
    if (!Q("BEGIN").ok() || !Q(kMigrateLock).ok()) return fail("cannot lock the schema");
    if (!Q("CREATE TABLE IF NOT EXISTS reedwater_schema (version INTEGER NOT NULL)").ok() ||
        !Q("INSERT INTO reedwater_schema SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM reedwater_schema)").ok())
        return fail("cannot create the schema's version table");
    int version = SchemaVersion();
    // A newer schema may have changed in ways this code knows nothing of, so it is left untouched.
    if (version > kSchemaVersion) {
        Q("ROLLBACK");
        *error = "the database has schema version " + std::to_string(version) + ", newer than this server's " +
                 std::to_string(kSchemaVersion) + "; run a newer server or use another database";
        return false;
    }
    // All steps and the version commit together: a crash midway leaves the
    // old version, ready to retry.
    for (; version < kSchemaVersion; ++version) {
        // Entry i leads from version i to i + 1. A database at version 2 runs entries 2 and 3 and
        // ends at 4; one already at 4 skips the loop.
        if (!Script(kMigrations[version]))
            return fail("migrating the schema from version " + std::to_string(version) + " failed");
        if (!Q("UPDATE reedwater_schema SET version = $1", {N(version + 1)}).ok())
            return fail("cannot write the schema's version");
    }
    if (!Q("COMMIT").ok()) return fail("cannot commit the schema");
    return true;
}

// Writes nest: inside a batch each write is a savepoint, so a refused one
// is undone alone and the batch commits the rest together.
bool PgStore::Begin() {
    if (depth_ == 0) {
        if (!Connected() || !Q("BEGIN").ok()) return false;
    } else {
        // A failed statement outside a savepoint has doomed the transaction.
        if (PQtransactionStatus(conn_) != PQTRANS_INTRANS || !Q("SAVEPOINT w").ok()) return false;
    }
    ++depth_;
    return true;
}
bool PgStore::Commit() {
    if (depth_ == 0) return false;
    // The savepoints all share the name w; PostgreSQL takes the newest one, which is the innermost
    // level. At depth 2 this releases the inner write and leaves the batch open, so that write
    // lasts only if the outer transaction commits.
    if (--depth_ > 0) return Q("RELEASE w").ok();
    if (Q("COMMIT").ok() && PQtransactionStatus(conn_) == PQTRANS_IDLE) return true;
    Q("ROLLBACK");
    return false;
}
void PgStore::Rollback() {
    if (depth_ == 0) return;
    if (--depth_ > 0) {
        // ROLLBACK TO undoes the work but keeps the savepoint itself, so the RELEASE is needed to
        // remove it. Without that, old savepoints would pile up under the same name through a long
        // batch.
        Q("ROLLBACK TO w");
        Q("RELEASE w");
    } else {
        Q("ROLLBACK");
    }
}
// Ends a write either way, so each successful Begin is matched by one call. It returns true only
// when ok was true and the commit went through.
bool PgStore::CommitOrRollback(bool ok) {
    if (ok) return Commit();
    Rollback();
    return false;
}
bool PgStore::BeginBatch() { return Begin(); }
bool PgStore::CommitBatch() { return Commit(); }
void PgStore::RollbackBatch() { Rollback(); }

namespace {

// A template so that it can take PgStore's Result without naming that type. The indexes follow the
// order of kPlayerColumns.
template <class R>
StoredPlayer ReadPlayer(const R& r, int i) {
    StoredPlayer p;
    p.id = r.Int(i, 0);
    p.tokenHash = r.Hash(i, 1);
    p.name = r.Text(i, 2);
    p.saved = r.Int(i, 3) != 0;
    p.level = r.Int(i, 4);
    p.awards = r.Int(i, 5);
    p.totalFish = r.Int(i, 6);
    p.totalCentiKg = r.Int(i, 7);
    p.records = r.Int(i, 8);
    p.worldSeq = r.Int(i, 9);
    p.fishSeq = r.Int(i, 10);
    p.weightSeq = r.Int(i, 11);
    p.recordsSeq = r.Int(i, 12);
    p.savedMs = r.Int(i, 13);
    return p;
}

// Seven columns in the order player, fee, count, total, best weight, best fish, seq. The SELECT in
// Participants and the RETURNING in AddTournamentFish both have to keep to it.
template <class R>
StoredParticipant ReadParticipant(const R& r, int i) {
    return {r.Int(i, 0), r.Int(i, 1), r.Int(i, 2), r.Int(i, 3), r.Int(i, 4), r.Int(i, 5), r.Int(i, 6)};
}

template <class R>
StoredTournament ReadTournament(const R& r, int i) {
    StoredTournament t;
    t.id = r.Int(i, 0);
    t.location = int(r.Int(i, 1));
    t.rule = int(r.Int(i, 2));
    t.fee = r.Int(i, 3);
    t.basePrize = r.Int(i, 4);
    t.maxParticipants = r.Int(i, 5);
    t.startMs = r.Int(i, 6);
    t.endMs = r.Int(i, 7);
    t.finished = r.Int(i, 8) != 0;
    return t;
}

// Read by position in ReadTournament; add a column at the end of both or renumber them together.
constexpr const char* kTournamentColumns =
    "SELECT id, location, rule, fee, base_prize, max_participants, start_ms, end_ms, finished FROM tournament ";

}  // namespace

// The whole result is in memory before the first call to fn. With no connection or a failed query
// fn is not called, which looks the same as an empty table.
void PgStore::ForEachPlayer(const std::function<void(const StoredPlayer&)>& fn) {
    if (!Connected()) return;
    auto r = Q((std::string(kPlayerColumns) + "ORDER BY id").c_str());
    for (int i = 0; i < r.Rows(); ++i) fn(ReadPlayer(r, i));
}

std::optional<StoredPlayer> PgStore::FindPlayer(std::int64_t id) {
    if (!Connected()) return std::nullopt;
    auto r = Q((std::string(kPlayerColumns) + "WHERE id = $1").c_str(), {N(id)});
    if (r.Rows() != 1) return std::nullopt;
    return ReadPlayer(r, 0);
}

// An empty list means either no records or a failed read; lastError_ is the only trace of a failed
// query.
std::vector<StoredRecord> PgStore::SpeciesRecords() {
    std::vector<StoredRecord> out;
    if (!Connected()) return out;
    auto r = Q("SELECT fish_id, player_id, centikg, seq FROM species_record");
    for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Int(i, 0), r.Int(i, 1), r.Int(i, 2), r.Int(i, 3)});
    return out;
}

std::vector<StoredRecord> PgStore::WeeklyRecords(std::int64_t week) {
    std::vector<StoredRecord> out;
    if (!Connected()) return out;
    auto r = Q("SELECT fish_id, player_id, centikg, seq FROM weekly_record WHERE week = $1", {N(week)});
    for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Int(i, 0), r.Int(i, 1), r.Int(i, 2), r.Int(i, 3)});
    return out;
}

// Newest first, since ids rise as tournaments are started.
std::vector<StoredTournament> PgStore::LatestTournaments(int n) {
    std::vector<StoredTournament> out;
    if (!Connected()) return out;
    auto r = Q((std::string(kTournamentColumns) + "ORDER BY id DESC LIMIT $1").c_str(), {N(n)});
    for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadTournament(r, i));
    return out;
}

std::vector<StoredParticipant> PgStore::Participants(std::int64_t tournamentId) {
    std::vector<StoredParticipant> out;
    if (!Connected()) return out;
    auto r = Q("SELECT player_id, fee_paid, fish_count, total_centikg, best_centikg, best_fish, seq "
               "FROM participant WHERE tournament_id = $1",
               {N(tournamentId)});
    for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadParticipant(r, i));
    return out;
}

// An aggregate without GROUP BY yields one row even when nothing matches, so an unknown tournament
// gives 0 entries, 0 fees and false, while nullopt means the read failed. With fees 100 and 200,
// the second paid by playerId, the result is 2, 300 and true.
std::optional<ServerStore::Entries> PgStore::TournamentEntries(std::int64_t tournamentId, std::int64_t playerId) {
    if (!Connected()) return std::nullopt;
    auto r = Q("SELECT COUNT(*), COALESCE(SUM(fee_paid), 0), COUNT(*) FILTER (WHERE player_id = $2) "
               "FROM participant WHERE tournament_id = $1",
               {N(tournamentId), N(playerId)});
    if (r.Rows() != 1) return std::nullopt;
    return Entries{r.Int(0, 0), r.Int(0, 1), r.Int(0, 2) > 0};
}

std::vector<StoredPrize> PgStore::Prizes(std::int64_t tournamentId) {
    std::vector<StoredPrize> out;
    if (!Connected()) return out;
    auto r = Q("SELECT place, player_id, coins FROM prize WHERE tournament_id = $1 ORDER BY place", {N(tournamentId)});
    for (int i = 0; i < r.Rows(); ++i) out.push_back({int(r.Int(i, 0)), r.Int(i, 1), r.Int(i, 2), tournamentId});
    return out;
}

// Highest sequence number stored anywhere. PostgreSQL's GREATEST skips NULLs, so the MAX of an
// empty table drops out and a fresh database gives 0. A new table that carries a seq belongs in
// this list.
std::int64_t PgStore::MaxSeq() {
    if (!Connected()) return 0;
    auto r = Q("SELECT GREATEST((SELECT MAX(GREATEST(world_seq, fish_seq, weight_seq, records_seq)) FROM player), "
               "(SELECT MAX(seq) FROM species_record), (SELECT MAX(seq) FROM weekly_record), "
               "(SELECT MAX(seq) FROM participant), 0)");
    return r.Rows() == 1 ? r.Int(0, 0) : 0;
}

// Returns the new id, or 0 when the row was refused or the commit failed; BIGSERIAL ids start at
// 1, so 0 is free to mean failure. The columns not named here take their schema defaults, so saved
// is 0.
std::int64_t PgStore::InsertPlayer(const Digest256& tokenHash, const std::string& name, const std::string& country,
                                   std::int64_t nowMs) {
    if (!Begin()) return 0;
    auto r = Q("INSERT INTO player (token_hash, name, country, created_ms) VALUES ($1, $2, $3, $4) RETURNING id",
               {Bytes(tokenHash), name, country, N(nowMs)});
    const std::int64_t id = r.Rows() == 1 ? r.Int(0, 0) : 0;
    return CommitOrRollback(id != 0) ? id : 0;
}

// All rows go in or none do. players needs at least as many entries as hashes, since both are
// indexed together. Go by the returned list and not by the ids in players: entries filled in
// before a failure keep theirs although the rows were undone.
std::vector<std::int64_t> PgStore::InsertPlayers(const std::vector<Digest256>& hashes,
                                                 std::vector<StoredPlayer>* players, std::int64_t nowMs) {
    std::vector<std::int64_t> ids;
    if (!Begin()) return ids;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        StoredPlayer& p = (*players)[i];
        // $8 is used three times, so all three ranking sequences start at the player's worldSeq,
        // and $3 serves as both the creation and the save time. The struct's sequences are set to
        // match below.
        auto r = Q("INSERT INTO player (token_hash, name, created_ms, saved, level, awards, total_fish, "
                   "total_centikg, world_seq, fish_seq, weight_seq, saved_ms) "
                   "VALUES ($1, $2, $3, 1, $4, $5, $6, $7, $8, $8, $8, $3) RETURNING id",
                   {Bytes(hashes[i]), p.name, N(nowMs), N(p.level), N(p.awards), N(p.totalFish), N(p.totalCentiKg),
                    N(p.worldSeq)});
        if (r.Rows() != 1) {
            Rollback();
            return {};
        }
        p.id = r.Int(0, 0);
        p.tokenHash = hashes[i];
        p.fishSeq = p.weightSeq = p.worldSeq;
        p.saved = true;
        ids.push_back(p.id);
    }
    if (!Commit()) return {};
    return ids;
}

// Leaves records and records_seq alone, since WriteCatch moves those. An unknown id matches no
// row, so Changed() is 0 and the save is rolled back and reported as failed.
bool PgStore::SaveProfile(const StoredPlayer& p, const std::string& profileJson) {
    if (!Begin()) return false;
    auto r = Q("UPDATE player SET name = $2, saved = 1, level = $3, awards = $4, total_fish = $5, total_centikg = $6, "
               "world_seq = $7, fish_seq = $8, weight_seq = $9, profile = $10, saved_ms = $11 WHERE id = $1",
               {N(p.id), p.name, N(p.level), N(p.awards), N(p.totalFish), N(p.totalCentiKg), N(p.worldSeq),
                N(p.fishSeq), N(p.weightSeq), profileJson, N(p.savedMs)});
    return CommitOrRollback(r.Changed() == 1);
}

std::int64_t PgStore::CountWins(std::int64_t playerId) {
    if (!Connected()) return 0;
    auto r = Q("SELECT COUNT(*) FROM prize WHERE player_id = $1 AND place = 1", {N(playerId)});
    return r.Rows() == 1 ? r.Int(0, 0) : 0;
}

// Newest tournaments first, 20 at most, and strictly after afterTournament: passing 7 starts at
// tournament 8. If more than 20 qualify, the oldest are left out.
std::vector<StoredPrize> PgStore::PrizesOf(std::int64_t playerId, std::int64_t afterTournament) {
    std::vector<StoredPrize> out;
    if (!Connected()) return out;
    auto r = Q("SELECT tournament_id, place, coins FROM prize WHERE player_id = $1 AND tournament_id > $2 "
               "ORDER BY tournament_id DESC LIMIT 20",
               {N(playerId), N(afterTournament)});
    for (int i = 0; i < r.Rows(); ++i) {
        StoredPrize p;
        p.tournamentId = r.Int(i, 0);
        p.place = int(r.Int(i, 1));
        p.playerId = playerId;
        p.coins = r.Int(i, 2);
        out.push_back(p);
    }
    return out;
}

// nullopt covers both no catch on record and a failed read.
std::optional<std::int64_t> PgStore::OwnBest(std::int64_t playerId, std::int64_t fishId) {
    if (!Connected()) return std::nullopt;
    auto r = Q("SELECT centikg FROM own_best WHERE player_id = $1 AND fish_id = $2", {N(playerId), N(fishId)});
    if (r.Rows() != 1) return std::nullopt;
    return r.Int(0, 0);
}

// Each flag asks for one table to be brought up to date, and all of them commit together. The
// comparisons are repeated in SQL, so a flag set from outdated figures cannot lower a stored
// weight. A catch that beats nothing still returns true; false means a statement or the
// transaction failed.
bool PgStore::WriteCatch(const CatchWrite& c) {
    if (!Begin()) return false;
    // After a failed statement PostgreSQL refuses further ones until a rollback, so the later ones
    // are skipped through ok.
    bool ok = true;
    if (c.ownBest)
        ok = ok && Q("INSERT INTO own_best (player_id, fish_id, centikg) VALUES ($1, $2, $3) "
                     "ON CONFLICT (player_id, fish_id) DO UPDATE SET centikg = GREATEST(own_best.centikg, "
                     "excluded.centikg)",
                     {N(c.playerId), N(c.fishId), N(c.centiKg)})
                       .ok();
    // RETURNING yields a row only if the insert or update took place. Against a stored 900, a
    // catch of 900 fails the WHERE, won is empty and no player row changes; 901 replaces the
    // record and adds one to the catcher's count. Ties therefore stay with the earlier holder.
    if (c.speciesRecord) {
        // The holder's count moves only when the record did.
        ok = ok && Q("WITH won AS (INSERT INTO species_record (fish_id, player_id, centikg, seq) "
                     "VALUES ($1, $2, $3, $4) ON CONFLICT (fish_id) DO UPDATE SET player_id = excluded.player_id, "
                     "centikg = excluded.centikg, seq = excluded.seq "
                     "WHERE excluded.centikg > species_record.centikg RETURNING 1) "
                     "UPDATE player SET records = records + 1, records_seq = $4 "
                     "WHERE id = $2 AND EXISTS (SELECT 1 FROM won)",
                     {N(c.fishId), N(c.playerId), N(c.centiKg), N(c.seq)})
                       .ok();
    }
    if (c.weeklyRecord)
        ok = ok && Q("INSERT INTO weekly_record (week, fish_id, player_id, centikg, seq) VALUES ($1, $2, $3, $4, $5) "
                     "ON CONFLICT (week, fish_id) DO UPDATE SET player_id = excluded.player_id, "
                     "centikg = excluded.centikg, seq = excluded.seq WHERE excluded.centikg > weekly_record.centikg",
                     {N(c.week), N(c.fishId), N(c.playerId), N(c.centiKg), N(c.seq)})
                       .ok();
    return CommitOrRollback(ok);
}

// Starts t unless a tournament newer than afterId already exists, in which case that one is
// returned. With afterId 7, a latest id of 8 is handed back as it stands, while a latest id of 7
// leads to an insert. An id of 0 in the result means failure.
StoredTournament PgStore::StartTournament(const StoredTournament& t, std::int64_t afterId) {
    StoredTournament out = t;
    out.id = 0;
    if (!Begin()) return out;
    // Has to come before the query for the latest tournament: a server that waited here then sees
    // the row the other one committed, instead of starting a second tournament.
    bool ok = Q(kScheduleLock).ok();
    auto latest = Q((std::string(kTournamentColumns) + "ORDER BY id DESC LIMIT 1").c_str());
    ok = ok && latest.ok();
    if (ok && latest.Rows() == 1 && latest.Int(0, 0) > afterId) {
        out = ReadTournament(latest, 0);
        // Nothing was written, so this only ends the transaction and gives up the schedule lock.
        Rollback();
        return out;
    }
    if (ok) {
        auto r = Q("INSERT INTO tournament (location, rule, fee, base_prize, max_participants, start_ms, end_ms) "
                   "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
                   {N(t.location), N(t.rule), N(t.fee), N(t.basePrize), N(t.maxParticipants), N(t.startMs),
                    N(t.endMs)});
        ok = r.Rows() == 1;
        if (ok) out.id = r.Int(0, 0);
    }
    if (!CommitOrRollback(ok)) out.id = 0;
    out.finished = false;
    return out;
}

// Returns false for an unknown or finished tournament, a full one, a player already entered, or a
// failed statement; the caller cannot tell these apart.
bool PgStore::InsertParticipant(std::int64_t tournamentId, std::int64_t playerId, std::int64_t fee) {
    if (!Begin()) return false;
    // The tournament's row lock puts every server's joins in a line, so the
    // count below is the true one; the key refuses a second entry.
    auto lock = Q("SELECT 1 FROM tournament WHERE id = $1 AND finished = 0 FOR UPDATE", {N(tournamentId)});
    bool ok = lock.Rows() == 1;
    // The INSERT takes its row from a SELECT that is empty once the tournament is full. With
    // max_participants 2, one entry lets the second in (1 < 2), while the third finds 2 < 2 false,
    // inserts nothing, and Changed() is 0.
    ok = ok && Q("INSERT INTO participant (tournament_id, player_id, fee_paid) SELECT $1, $2, $3 FROM tournament t "
                 "WHERE t.id = $1 AND (SELECT COUNT(*) FROM participant p WHERE p.tournament_id = $1) < "
                 "t.max_participants",
                 {N(tournamentId), N(playerId), N(fee)})
                   .Changed() == 1;
    return CommitOrRollback(ok);
}

std::optional<StoredParticipant> PgStore::AddTournamentFish(std::int64_t tournamentId, std::int64_t playerId, int rule,
                                                            std::int64_t fishId, std::int64_t centiKg,
                                                            std::int64_t seq, std::int64_t nowMs) {
    if (!Begin()) return std::nullopt;
    // The right-hand sides all see the row as it was before the update, so comparing with
    // best_centikg works although it is also being set. Under rule 2 seq moves only with a new
    // best: at best 500, a fish of 450 or 500 adds to count and total but keeps seq and best_fish,
    // while 600 changes both. Under other rules each fish moves seq.
    auto r = Q("UPDATE participant SET fish_count = fish_count + 1, total_centikg = total_centikg + $3, "
               "seq = CASE WHEN $4 <> 2 OR $3 > best_centikg THEN $5 ELSE seq END, "
               "best_fish = CASE WHEN $3 > best_centikg THEN $6 ELSE best_fish END, "
               "best_centikg = GREATEST(best_centikg, $3) "
               "WHERE tournament_id = $1 AND player_id = $2 "
               "RETURNING player_id, fee_paid, fish_count, total_centikg, best_centikg, best_fish, seq",
               {N(tournamentId), N(playerId), N(centiKg), N(rule), N(seq), N(fishId)});
    // Stays empty when the player has no entry in this tournament; ok is then false and the write
    // is rolled back. When set, it holds the values after the update.
    std::optional<StoredParticipant> after;
    if (r.Rows() == 1) after = ReadParticipant(r, 0);
    const bool ok = after && Q("INSERT INTO tournament_fish (tournament_id, player_id, fish_id, centikg, at_ms) "
                               "VALUES ($1, $2, $3, $4, $5)",
                               {N(tournamentId), N(playerId), N(fishId), N(centiKg), N(nowMs)})
                                 .ok();
    if (!CommitOrRollback(ok)) return std::nullopt;
    return after;
}

bool PgStore::FinishTournament(std::int64_t tournamentId, const std::vector<StoredPrize>& prizes) {
    if (!Begin()) return false;
    // The row lock makes a second server wait, then find it finished.
    auto mark = Q("UPDATE tournament SET finished = 1 WHERE id = $1 AND finished = 0", {N(tournamentId)});
    // Zero rows means the tournament is already finished or does not exist: no prizes are written
    // and the call still counts as success. Checking ok() first matters, because Changed() is 0
    // after a failed statement as well.
    if (mark.ok() && mark.Changed() == 0) {
        Rollback();
        return true;
    }
    bool ok = mark.ok();
    // The prizes share the transaction with the finished mark, so a prize that is refused, such as
    // a second one for the same place, leaves the tournament unfinished and open to another try.
    for (const auto& p : prizes)
        ok = ok && Q("INSERT INTO prize (tournament_id, place, player_id, coins) VALUES ($1, $2, $3, $4)",
                     {N(tournamentId), N(p.place), N(p.playerId), N(p.coins)})
                       .ok();
    return CommitOrRollback(ok);
}

std::int64_t PgStore::CountTournamentFish(std::int64_t tournamentId) {
    if (!Connected()) return 0;
    auto r = Q("SELECT COUNT(*) FROM tournament_fish WHERE tournament_id = $1", {N(tournamentId)});
    return r.Rows() == 1 ? r.Int(0, 0) : 0;
}

// Copies the tables in kTables row by row in one transaction, so a failure partway leaves this
// database as empty as it was. On success summary reads like "12 player, 30 species_record", with
// a count for each table.
bool PgStore::CopyFrom(SqliteStore& from, std::string* summary, std::string* error) {
    auto occupied = Q("SELECT (SELECT COUNT(*) FROM player) + (SELECT COUNT(*) FROM tournament)");
    if (occupied.Rows() != 1 || occupied.Int(0, 0) != 0) {
        *error = shown_ + " already holds players or tournaments; copy into an empty database";
        return false;
    }
    if (!Begin()) {
        *error = "cannot begin: " + lastError_;
        return false;
    }
    summary->clear();
    for (const char* table : kTables) {
        std::vector<std::string> columns;
        std::int64_t rows = 0;
        bool ok = true;
        std::string sql;
        const bool read = from.ReadTable(
            table, &columns, [&](const std::vector<std::optional<std::string>>& values, const std::vector<bool>& blob) {
                if (!ok) return;
                // Built on a table's first row, relying on ReadTable having filled columns by
                // then, and reused for the rest. Columns id and name of player give "INSERT INTO
                // player (id, name) VALUES ($1, $2)". Listing the names means the two databases
                // need not order their columns alike.
                if (sql.empty()) {
                    sql = std::string("INSERT INTO ") + table + " (";
                    std::string marks;
                    for (std::size_t c = 0; c < columns.size(); ++c) {
                        sql += (c ? ", " : "") + columns[c];
                        marks += (c ? ", $" : "$") + std::to_string(c + 1);
                    }
                    sql += ") VALUES (" + marks + ")";
                }
                std::vector<std::string> params;
                for (std::size_t c = 0; c < values.size(); ++c)
                    params.push_back(!values[c] ? std::string() : blob[c] ? "\\x" + *values[c] : *values[c]);
                ok = Q(sql.c_str(), params).ok();
                ++rows;
            });
        // read is false when the source could not be read; ok is false when PostgreSQL refused a
        // row, after which the callback ignores the rows that follow. The message is put together
        // before Rollback so it keeps the reason for the refusal.
        if (!read || !ok) {
            *error = std::string("copying ") + table + " failed" + (ok ? " (cannot read it)" : ": " + lastError_);
            Rollback();
            return false;
        }
        *summary += (summary->empty() ? "" : ", ") + std::to_string(rows) + " " + table;
    }
    // New rows continue after the copied ids.
    bool ok = true;
    // With false as its last argument, setval makes the next id exactly the value given. A highest
    // copied id of 41 makes the next one 42, and an empty table starts at 1. Without this, new
    // rows would collide with copied ids.
    for (const auto& [table, sequence] : kSequences)
        ok = ok && Q((std::string("SELECT setval('") + sequence + "', COALESCE((SELECT MAX(id) FROM " + table +
                      "), 0) + 1, false)")
                         .c_str())
                       .ok();
    if (!CommitOrRollback(ok)) {
        *error = "committing the copy failed: " + lastError_;
        return false;
    }
    return true;
}

}  // namespace rw::server
