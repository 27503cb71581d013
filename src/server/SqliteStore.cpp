/*
 * Keeps players, records, tournaments and prizes in one SQLite file that runs in write-ahead-log
 * mode. Open checks the folder, brings the schema up to date and prepares the statements of kSql
 * once; after that a method fetches its statement through S(), binds it, steps it and resets it.
 * Writes made of several statements run between Begin and Commit or Rollback, which nest through
 * the shared depth_ counter, so the same method works alone or inside a batch. A second connection
 * copies the log into the main file beside the writer, and the writer does that work itself when
 * the second connection cannot be had.
 */
#include "server/SqliteStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <sqlite3.h>

namespace rw::server {

// Owns one prepared statement and finalizes it, so it has to be destroyed before its connection is
// closed. Bind returns the statement itself to let calls chain. Parameter numbers start at 1,
// column numbers at 0.
struct SqliteStore::Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    Stmt& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the string may be a
        // temporary that is gone before the statement runs.
        sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, const Digest256& d) {
        sqlite3_bind_blob(s, i, d.data(), int(d.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // On true the statement stays on its row, where Int, Text and Hash read from it. The caller
    // must call Reset when it has finished, or the read stays open and holds back the restart of
    // the log.
    bool Row() { return sqlite3_step(s) == SQLITE_ROW; }
    // For statements that return no rows. The result is kept before the reset, and the reset
    // happens on failure too, so the statement is ready for its next use either way.
    // sqlite3_changes and sqlite3_last_insert_rowid still hold their values afterwards.
    bool Done() {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        // A reset alone keeps the bound values. Clearing them frees the copies, such as a whole
        // profile's JSON, and keeps a value from slipping into the next run.
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    }
    void Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    std::int64_t Int(int c) { return sqlite3_column_int64(s, c); }
    std::string Text(int c) {
        // The text is fetched before its length, because sqlite3_column_bytes then counts the
        // bytes of that same UTF-8 form. A NULL column gives a null pointer, which becomes an
        // empty string.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return t ? std::string(t, sqlite3_column_bytes(s, c)) : std::string();
    }
    Digest256 Hash(int c) {
        Digest256 d{};
        // Only a blob of exactly 32 bytes is copied, so memcpy cannot run past the end of a
        // shorter value. For another length the digest keeps its zero bytes.
        if (sqlite3_column_bytes(s, c) == int(d.size())) std::memcpy(d.data(), sqlite3_column_blob(s, c), d.size());
        return d;
    }
};

namespace {

// Each entry brings the schema from version i to i + 1. Never edit an entry
// once released: add a new one, so every older file takes the same road.
const char* const kMigrations[] = {
    // 0 -> 1: players, records, tournaments.
    R"(CREATE TABLE player (
         id INTEGER PRIMARY KEY,
         token_hash BLOB NOT NULL,
         name TEXT NOT NULL,
         country TEXT NOT NULL DEFAULT '',
         created_ms INTEGER NOT NULL,
         saved INTEGER NOT NULL DEFAULT 0,
         level INTEGER NOT NULL DEFAULT 1,
         awards INTEGER NOT NULL DEFAULT 0,
         total_fish INTEGER NOT NULL DEFAULT 0,
         total_centikg INTEGER NOT NULL DEFAULT 0,
         world_seq INTEGER NOT NULL DEFAULT 0,
         fish_seq INTEGER NOT NULL DEFAULT 0,
         weight_seq INTEGER NOT NULL DEFAULT 0,
         profile TEXT NOT NULL DEFAULT '{}');
       CREATE TABLE species_record (
         fish_id INTEGER PRIMARY KEY,
         player_id INTEGER NOT NULL,
         centikg INTEGER NOT NULL,
         seq INTEGER NOT NULL);
       CREATE TABLE own_best (
         player_id INTEGER NOT NULL,
         fish_id INTEGER NOT NULL,
         centikg INTEGER NOT NULL,
         PRIMARY KEY (player_id, fish_id)) WITHOUT ROWID;
       CREATE TABLE tournament (
         id INTEGER PRIMARY KEY,
         location INTEGER NOT NULL,
         rule INTEGER NOT NULL,
         fee INTEGER NOT NULL,
         base_prize INTEGER NOT NULL,
         max_participants INTEGER NOT NULL,
         start_ms INTEGER NOT NULL,
         end_ms INTEGER NOT NULL,
         finished INTEGER NOT NULL DEFAULT 0);
       CREATE TABLE participant (
         tournament_id INTEGER NOT NULL,
         player_id INTEGER NOT NULL,
         fee_paid INTEGER NOT NULL,
         fish_count INTEGER NOT NULL DEFAULT 0,
         total_centikg INTEGER NOT NULL DEFAULT 0,
         best_centikg INTEGER NOT NULL DEFAULT 0,
         best_fish INTEGER NOT NULL DEFAULT 0,
         seq INTEGER NOT NULL DEFAULT 0,
         PRIMARY KEY (tournament_id, player_id)) WITHOUT ROWID;
       CREATE TABLE tournament_fish (
         id INTEGER PRIMARY KEY,
         tournament_id INTEGER NOT NULL,
         player_id INTEGER NOT NULL,
         fish_id INTEGER NOT NULL,
         centikg INTEGER NOT NULL,
         at_ms INTEGER NOT NULL);
       CREATE INDEX tournament_fish_by_tournament ON tournament_fish (tournament_id);
       CREATE TABLE prize (
         tournament_id INTEGER NOT NULL,
         place INTEGER NOT NULL,
         player_id INTEGER NOT NULL,
         coins INTEGER NOT NULL,
         PRIMARY KEY (tournament_id, place)) WITHOUT ROWID;)",
    // 1 -> 2: weekly records and the most-records ranking. Players who
    // already hold species records are credited with them.
    R"(CREATE TABLE weekly_record (
         week INTEGER NOT NULL,
         fish_id INTEGER NOT NULL,
         player_id INTEGER NOT NULL,
         centikg INTEGER NOT NULL,
         seq INTEGER NOT NULL,
         PRIMARY KEY (week, fish_id)) WITHOUT ROWID;
       ALTER TABLE player ADD COLUMN records INTEGER NOT NULL DEFAULT 0;
       ALTER TABLE player ADD COLUMN records_seq INTEGER NOT NULL DEFAULT 0;
       UPDATE player SET
         records = (SELECT COUNT(*) FROM species_record r WHERE r.player_id = player.id),
         records_seq = COALESCE((SELECT MAX(seq) FROM species_record r WHERE r.player_id = player.id), 0);)",
    // 2 -> 3: when each player's totals were last accepted, so an upload's
    // gains can be weighed against the time they took.
    R"(ALTER TABLE player ADD COLUMN saved_ms INTEGER NOT NULL DEFAULT 0;
       UPDATE player SET saved_ms = created_ms;)",
    // 3 -> 4: the server never reads a tournament's fish back by tournament
    // (its counts live in the participant rows), and the index cost every
    // fish one more page written.
    R"(DROP INDEX IF EXISTS tournament_fish_by_tournament)",
};
// Migrate uses the file's version as an index into the list, so four entries serve versions 0 to
// 3. Adding an entry without raising kSchemaVersion, or the reverse, stops the build here.
static_assert(std::size(kMigrations) == ServerStore::kSchemaVersion);

// Positions in kSql and, after Open, in stmts_. The names and the SQL texts are matched by order
// alone, so a new entry must go to the same place in both lists; kCount stays last because it
// gives their size.
enum Which {
    kSelectPlayers,
    kSelectPlayer,
    kSelectSpecies,
    kSelectWeekly,
    kSelectTournaments,
    kSelectParticipants,
    kSelectPrizes,
    kMaxSeq,
    kInsertPlayer,
    kInsertSavedPlayer,
    kSaveProfile,
    kSelectOwnBest,
    kUpsertOwnBest,
    kUpsertSpecies,
    kUpsertWeekly,
    kSetRecords,
    kInsertTournament,
    kInsertParticipant,
    kAddParticipantFish,
    kSelectParticipant,
    kInsertTournamentFish,
    kFinishTournament,
    kInsertPrize,
    kCountTournamentFish,
    kCountWins,
    kPrizesOf,
    kBegin,
    kCommit,
    kRollback,
    kSavepoint,
    kRelease,
    kRollbackTo,
    kCount
};

// In the player queries MAX with two arguments picks the larger value of one row: kInsertPlayer
// leaves saved_ms at 0, so the registration time stands in until the first upload. The record
// upserts carry a WHERE, and a catch that is not heavier changes no row yet still counts as a
// successful statement. The participant insert selects from the tournament row, so a finished,
// full or unknown tournament yields nothing to insert, again without an error.
const char* const kSql[kCount] = {
    "SELECT id, token_hash, name, saved, level, awards, total_fish, total_centikg, records, "
    "world_seq, fish_seq, weight_seq, records_seq, MAX(saved_ms, created_ms) FROM player ORDER BY id",
    "SELECT id, token_hash, name, saved, level, awards, total_fish, total_centikg, records, "
    "world_seq, fish_seq, weight_seq, records_seq, MAX(saved_ms, created_ms) FROM player WHERE id = ?1",
    "SELECT fish_id, player_id, centikg, seq FROM species_record",
    "SELECT fish_id, player_id, centikg, seq FROM weekly_record WHERE week = ?1",
    "SELECT id, location, rule, fee, base_prize, max_participants, start_ms, end_ms, finished "
    "FROM tournament ORDER BY id DESC LIMIT ?1",
    "SELECT player_id, fee_paid, fish_count, total_centikg, best_centikg, best_fish, seq "
    "FROM participant WHERE tournament_id = ?1",
    "SELECT place, player_id, coins FROM prize WHERE tournament_id = ?1 ORDER BY place",
    "SELECT MAX(m) FROM (SELECT MAX(world_seq) AS m FROM player UNION ALL SELECT MAX(fish_seq) FROM player "
    "UNION ALL SELECT MAX(weight_seq) FROM player UNION ALL SELECT MAX(records_seq) FROM player "
    "UNION ALL SELECT MAX(seq) FROM species_record UNION ALL SELECT MAX(seq) FROM weekly_record "
    "UNION ALL SELECT MAX(seq) FROM participant)",
    "INSERT INTO player (token_hash, name, country, created_ms) VALUES (?1, ?2, ?3, ?4)",
    "INSERT INTO player (token_hash, name, created_ms, saved, level, awards, total_fish, total_centikg, "
    "world_seq, fish_seq, weight_seq) VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6, ?7, ?8, ?8, ?8)",
    "UPDATE player SET name = ?2, saved = 1, level = ?3, awards = ?4, total_fish = ?5, total_centikg = ?6, "
    "world_seq = ?7, fish_seq = ?8, weight_seq = ?9, profile = ?10, saved_ms = ?11 WHERE id = ?1",
    "SELECT centikg FROM own_best WHERE player_id = ?1 AND fish_id = ?2",
    "INSERT INTO own_best (player_id, fish_id, centikg) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (player_id, fish_id) DO UPDATE SET centikg = excluded.centikg",
    "INSERT INTO species_record (fish_id, player_id, centikg, seq) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (fish_id) DO UPDATE SET player_id = excluded.player_id, centikg = excluded.centikg, "
    "seq = excluded.seq WHERE excluded.centikg > species_record.centikg",
    "INSERT INTO weekly_record (week, fish_id, player_id, centikg, seq) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (week, fish_id) DO UPDATE SET player_id = excluded.player_id, centikg = excluded.centikg, "
    "seq = excluded.seq WHERE excluded.centikg > weekly_record.centikg",
    "UPDATE player SET records = ?2, records_seq = ?3 WHERE id = ?1",
    "INSERT INTO tournament (location, rule, fee, base_prize, max_participants, start_ms, end_ms) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    "INSERT INTO participant (tournament_id, player_id, fee_paid) SELECT ?1, ?2, ?3 FROM tournament t "
    "WHERE t.id = ?1 AND t.finished = 0 "
    "AND (SELECT COUNT(*) FROM participant p WHERE p.tournament_id = ?1) < t.max_participants",
    // Counted from the stored row (every expression reads the row before
    // the update), so fish sent through different servers all add up.
    "UPDATE participant SET fish_count = fish_count + 1, total_centikg = total_centikg + ?3, "
    "seq = CASE WHEN ?4 <> 2 OR ?3 > best_centikg THEN ?5 ELSE seq END, "
    "best_fish = CASE WHEN ?3 > best_centikg THEN ?6 ELSE best_fish END, "
    "best_centikg = MAX(best_centikg, ?3) "
    "WHERE tournament_id = ?1 AND player_id = ?2",
    // Read back apart: RETURNING gathers its rows in a temporary table,
    // which costs a fish more than the update itself.
    "SELECT player_id, fee_paid, fish_count, total_centikg, best_centikg, best_fish, seq "
    "FROM participant WHERE tournament_id = ?1 AND player_id = ?2",
    "INSERT INTO tournament_fish (tournament_id, player_id, fish_id, centikg, at_ms) VALUES (?1, ?2, ?3, ?4, ?5)",
    "UPDATE tournament SET finished = 1 WHERE id = ?1 AND finished = 0",
    "INSERT INTO prize (tournament_id, place, player_id, coins) VALUES (?1, ?2, ?3, ?4)",
    "SELECT COUNT(*) FROM tournament_fish WHERE tournament_id = ?1",
    "SELECT COUNT(*) FROM prize WHERE player_id = ?1 AND place = 1",
    "SELECT tournament_id, place, coins FROM prize WHERE player_id = ?1 AND tournament_id > ?2 "
    "ORDER BY tournament_id DESC LIMIT 20",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "SAVEPOINT w",
    "RELEASE w",
    "ROLLBACK TO w",
};

}  // namespace

SqliteStore::SqliteStore() = default;

SqliteStore::~SqliteStore() {
    // Statements go first, since sqlite3_close refuses a connection that still has unfinalized
    // ones. The second connection goes next, so it cannot hold the log while the last checkpoint
    // copies it and cuts the log file to zero length.
    stmts_.clear();
    if (checkpointDb_) sqlite3_close(checkpointDb_);
    if (db_) {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close(db_);
    }
}

// The log starts over only when a write begins while every frame of it is
// already in the main file. Under a steady stream of commits a pass from
// the side never gets there (new frames arrive while it copies and syncs),
// so once the log is long enough to be worth restarting, and the last pass
// left only a short tail behind, the caller runs one more pass while writes
// wait: it copies the few frames of that tail and syncs little, and the next
// write starts the log over. The long copy and its sync never hold writes.
bool SqliteStore::Checkpoint() {
    // Without the second connection the writer kept its automatic checkpoints, so there is nothing
    // to do from here.
    if (!checkpointDb_) return false;
    int logFrames = 0, copied = 0;
    // A passive pass copies what it can without waiting for readers or the writer. It reports the
    // frames in the log and how many of them are already in the main file.
    sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    // In 4 KiB pages: restart past 16 MB; the waiting pass may copy up to
    // 4 MB; past 28 MB it runs whatever the tail, so the log stays bounded
    // even when the side passes cannot catch up (a pass from the side may
    // take long on a busy disk while the log still grows).
    constexpr int kRestartFrames = 4096, kTailFrames = 1024, kMustFrames = 7168;
    // With 5000 frames of which 4200 are copied, the tail is 800 and the answer is true. With 3000
    // copied the tail is 2000, above 1024, so the answer is false and a later pass from the side
    // goes on. At 7200 frames it is true whatever the tail.
    return logFrames > kRestartFrames && (logFrames - copied <= kTailFrames || logFrames > kMustFrames);
}

// SQLite keeps the log beside the database under the same name with "-wal" added. Only the file
// system is asked, not a connection, and a log that does not exist counts as 0 bytes.
std::int64_t SqliteStore::WalBytes() const {
    struct stat st{};
    return ::stat((path_ + "-wal").c_str(), &st) == 0 ? std::int64_t(st.st_size) : 0;
}

// Runs one or more statements separated by semicolons and stops at the first that fails, which can
// leave a transaction from an earlier BEGIN open. `error` may be null when the caller does not
// need the reason. The message belongs to SQLite and has to go back through sqlite3_free.
bool SqliteStore::Exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error) *error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// user_version is a number SQLite keeps in the file's header and leaves at 0 in a new file, so a
// new file walks through the whole list of migrations. -1 means it could not be read, which
// Migrate must tell apart from 0.
int SqliteStore::SchemaVersion() {
    sqlite3_stmt* s = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return v;
}

bool SqliteStore::Migrate(std::string* error) {
    int version = SchemaVersion();
    if (version < 0) {
        *error = "cannot read the schema version";
        return false;
    }
    // The steps run forward only, and this server cannot know what a later one changed, so the
    // file is refused before anything is written to it.
    if (version > kSchemaVersion) {
        *error = "the file has schema version " + std::to_string(version) + ", newer than this server's " +
                 std::to_string(kSchemaVersion) + "; run a newer server or use another --db file";
        return false;
    }
    // The version is also the index of the step to run: a file at 2 runs kMigrations[2] and is
    // marked 3, then runs kMigrations[3] and is marked 4. A file already at 4 skips the loop.
    for (; version < kSchemaVersion; ++version) {
        // Each step and its version bump commit together, so a crash midway
        // leaves the file at the old version, ready to retry.
        std::string sql = std::string("BEGIN IMMEDIATE;") + kMigrations[version] +
                          "; PRAGMA user_version = " + std::to_string(version + 1) + "; COMMIT;";
        std::string why;
        if (!Exec(sql.c_str(), &why)) {
            // Exec stopped at the failing statement with the transaction still open, so it is
            // ended here. If BEGIN itself was what failed, this ROLLBACK fails too, and its result
            // is ignored.
            Exec("ROLLBACK");
            *error = "migrating the schema from version " + std::to_string(version) + " failed: " + why;
            return false;
        }
    }
    return true;
}

namespace {

// The store needs its folder to exist and be writable (the log and its
// index live beside the file); say so plainly instead of SQLite's "unable
// to open database file".
bool CheckFolder(const std::string& path, std::string* error) {
    const std::filesystem::path file(path);
    std::filesystem::path dir = file.parent_path();
    // A bare file name such as "reedwater-server.db" has no parent path, so the current folder is
    // the one to check.
    if (dir.empty()) dir = ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        *error = "the folder " + dir.string() + " of --db " + path +
                 " does not exist: create it (mkdir -p " + dir.string() + ") or pass --db FILE in an existing folder";
        return false;
    }
    // Creating files in a folder takes both the write and the search permission on it, and SQLite
    // has to create the log and its index there.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        *error = "the folder " + dir.string() + " of --db " + path +
                 " is not writable by this user: the store keeps its log beside the file; give the user write "
                 "permission there (chmod u+w " + dir.string() + ") or pass --db FILE in a writable folder";
        return false;
    }
    // A file that does not exist yet passes, since opening creates it.
    if (std::filesystem::exists(file, ec) && ::access(path.c_str(), R_OK | W_OK) != 0) {
        *error = path + " is read-only for this user: make it writable (chmod u+rw " + path +
                 ") or pass --db FILE with another file";
        return false;
    }
    return true;
}

}  // namespace

// The order of the steps matters. The schema has to be current before the statements are prepared,
// because kSql names tables and columns that older versions lack. After a failure the object may
// hold an open connection, which the destructor closes, so the caller just drops the store.
bool SqliteStore::Open(const std::string& path, std::string* error, std::int64_t maxBytes) {
    if (!CheckFolder(path, error)) return false;
    path_ = path;
    // NOMUTEX leaves out SQLite's own locking on this connection, so callers must use it from one
    // thread at a time. A failed open usually still gives a handle that carries the message; it is
    // null when there was no memory for one.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    // Wait up to five seconds for a lock that another connection holds before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    // WAL lets the second connection copy the log while this one writes. With synchronous NORMAL
    // the syncs come with the checkpoints rather than with each commit, which keeps small commits
    // cheap.
    std::string why;
    // After each checkpoint that empties the log, the log file is cut back
    // to this size, so one burst does not keep its disk space for good.
    if (!Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON; "
              "PRAGMA journal_size_limit = 16777216;",
              &why)) {
        *error = path + ": " + why;
        return false;
    }
    if (!Migrate(error)) {
        *error = path + ": " + *error;
        return false;
    }
    if (maxBytes > 0) {
        // The cap is counted in pages of the file's page size.
        sqlite3_stmt* q = nullptr;
        std::int64_t page = 4096;
        if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
            page = std::max<std::int64_t>(512, sqlite3_column_int64(q, 0));
        sqlite3_finalize(q);
        // The division rounds down: 10,000,000 bytes at 4096 a page allow 2441 pages. At least one
        // page is asked for, so a tiny limit still counts as a limit. SQLite does not store the
        // cap in the file, so it is set again at each Open, and a file already larger is not
        // shrunk.
        const std::string cap = "PRAGMA max_page_count = " + std::to_string(std::max<std::int64_t>(1, maxBytes / page));
        if (!Exec(cap.c_str(), &why)) {
            *error = path + ": " + why;
            return false;
        }
    }
    // Checkpoints run from Checkpoint() on a second connection; without one
    // (it failed to open) the writer keeps checkpointing for itself.
    if (sqlite3_open_v2(path.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) ==
        SQLITE_OK) {
        // This connection is opened with FULLMUTEX, unlike the writer's, because Checkpoint() may
        // come from another thread. Its wait for a lock is short, as a pass that gets nowhere can
        // simply be repeated.
        sqlite3_busy_timeout(checkpointDb_, 100);
        // A connection checkpoints only once it has read the file (its view
        // of the log is opened by the first read); without this read every
        // checkpoint would do nothing while the writer's are off.
        sqlite3_stmt* read = nullptr;
        const bool opened = sqlite3_prepare_v2(checkpointDb_, "SELECT COUNT(*) FROM sqlite_master", -1, &read,
                                               nullptr) == SQLITE_OK &&
                            sqlite3_step(read) == SQLITE_ROW;
        // Finalizing also ends the read. One left open would pin the log at the state it saw and
        // keep it from starting over.
        sqlite3_finalize(read);
        sqlite3_exec(checkpointDb_, "PRAGMA journal_size_limit = 16777216", nullptr, nullptr, nullptr);
        if (opened) {
            // The writer's own checkpoints go off only after the second connection has proved it
            // can read. In any other order the log could grow with nothing copying it.
            Exec("PRAGMA wal_autocheckpoint = 0");
        } else {
            sqlite3_close(checkpointDb_);
            checkpointDb_ = nullptr;
        }
    } else {
        // SQLite can hand out a handle even when the open fails, and it has to be closed; closing
        // null does nothing. The null pointer then tells Checkpoint() and the destructor that
        // there is no second connection.
        sqlite3_close(checkpointDb_);
        checkpointDb_ = nullptr;
    }
    // Preparing in the order of the list is what makes stmts_[i] the statement of kSql[i]. The
    // PERSISTENT flag tells SQLite that these are kept for long and run many times.
    for (int i = 0; i < kCount; ++i) {
        auto st = std::make_unique<Stmt>();
        if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &st->s, nullptr) != SQLITE_OK) {
            *error = path + ": " + sqlite3_errmsg(db_) + " (is the file damaged?)";
            return false;
        }
        stmts_.push_back(std::move(st));
    }
    return true;
}

// Valid after a successful Open. There is one shared object per statement, so a method must finish
// with its statement before anything else asks for the same one; different statements may be in
// use together.
SqliteStore::Stmt& SqliteStore::S(int which) { return *stmts_[which]; }

// Writes nest: inside a batch each write is a savepoint, so a refused one
// is undone alone and the batch commits the rest together.
bool SqliteStore::Begin() {
    // SQLite may roll a whole transaction back by itself (a full disk, out
    // of memory); a savepoint now would open a new one that commits alone,
    // so the rest of the batch is refused instead.
    if (depth_ > 0 && sqlite3_get_autocommit(db_)) return false;
    // The outermost level takes the write lock at once, so a conflict shows here and not halfway
    // through the write. For a batch, BeginBatch raises depth_ from 0 to 1, a WriteCatch inside it
    // goes to 2 and back to 1, and CommitBatch returns it to 0. A failed Begin leaves depth_ alone
    // and must not be paired with a Commit or Rollback.
    if (depth_ == 0 ? S(kBegin).Done() : S(kSavepoint).Done()) {
        ++depth_;
        return true;
    }
    return false;
}
bool SqliteStore::Commit() {
    if (depth_ == 0) return false;
    // The level counts as closed even when the statement fails, so a caller must not call Rollback
    // after a failed Commit. Releasing a savepoint merely hands its changes to the level around
    // it; they last once the outermost COMMIT succeeds. The savepoints share the name w, and
    // SQLite picks the most recent one.
    if (--depth_ > 0) return S(kRelease).Done();
    if (S(kCommit).Done()) return true;
    // A COMMIT that fails can leave the transaction open, and the next BEGIN would then be
    // refused. Autocommit being off is the sign that one is still open.
    if (!sqlite3_get_autocommit(db_)) S(kRollback).Done();
    return false;
}
void SqliteStore::Rollback() {
    if (depth_ == 0) return;
    if (--depth_ > 0) {
        // ROLLBACK TO undoes the changes but keeps the savepoint itself, so RELEASE must follow to
        // take it off the stack. Otherwise the next RELEASE would close this one and not its own.
        S(kRollbackTo).Done();
        S(kRelease).Done();
    } else if (!sqlite3_get_autocommit(db_)) {
        S(kRollback).Done();
    }
}
// The shared ending of writes made of several statements. It closes the level opened by Begin
// exactly once, whichever way it goes.
bool SqliteStore::CommitOrRollback(bool ok) {
    if (ok) return Commit();
    Rollback();
    return false;
}
// Methods that write with a single statement do not call Begin: SQLite undoes a failed statement
// by itself, and inside a batch a successful one joins the batch's transaction.
bool SqliteStore::BeginBatch() { return Begin(); }
bool SqliteStore::CommitBatch() {
    if (Commit()) return true;
    // A full disk: give back the pages the failed batch held.
    sqlite3_db_release_memory(db_);
    return false;
}
void SqliteStore::RollbackBatch() { Rollback(); }

// Reads by position, so the column lists of kSelectPlayers and kSelectPlayer must stay the same as
// each other and in step with these numbers.
StoredPlayer SqliteStore::ReadPlayer(Stmt& s) {
    StoredPlayer p;
    p.id = s.Int(0);
    p.tokenHash = s.Hash(1);
    p.name = s.Text(2);
    p.saved = s.Int(3) != 0;
    p.level = s.Int(4);
    p.awards = s.Int(5);
    p.totalFish = s.Int(6);
    p.totalCentiKg = s.Int(7);
    p.records = s.Int(8);
    p.worldSeq = s.Int(9);
    p.fishSeq = s.Int(10);
    p.weightSeq = s.Int(11);
    p.recordsSeq = s.Int(12);
    p.savedMs = s.Int(13);
    return p;
}

// Rows are handed over one at a time in order of id, without gathering the table in memory. The
// statement is still open while fn runs, so fn must not start another ForEachPlayer on this store.
void SqliteStore::ForEachPlayer(const std::function<void(const StoredPlayer&)>& fn) {
    auto& s = S(kSelectPlayers);
    while (s.Row()) fn(ReadPlayer(s));
    s.Reset();
}

std::optional<StoredPlayer> SqliteStore::FindPlayer(std::int64_t id) {
    auto& s = S(kSelectPlayer).Bind(1, id);
    std::optional<StoredPlayer> p;
    if (s.Row()) p = ReadPlayer(s);
    s.Reset();
    return p;
}

// Reads a whole table as text, whatever its columns: NULL becomes an empty optional, a blob
// becomes hex with its flag set in the second vector. The table name is pasted in quoted because
// SQL cannot bind a name. Both vectors are reused for the next row, so the callback must copy what
// it keeps. True means the last row was reached, so a read cut short can be told from a complete
// one.
bool SqliteStore::ReadTable(
    const std::string& table, std::vector<std::string>* columns,
    const std::function<void(const std::vector<std::optional<std::string>>&, const std::vector<bool>&)>& row) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &q, nullptr) != SQLITE_OK) return false;
    const int n = sqlite3_column_count(q);
    columns->clear();
    for (int c = 0; c < n; ++c) columns->push_back(sqlite3_column_name(q, c));
    std::vector<std::optional<std::string>> values(n);
    std::vector<bool> blob(n);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            // The type is asked before the value, because reading a number as text may convert it
            // in place and the type is then no longer defined.
            const int type = sqlite3_column_type(q, c);
            blob[c] = type == SQLITE_BLOB;
            if (type == SQLITE_NULL) {
                values[c].reset();
            } else if (blob[c]) {
                values[c] = ToHex(static_cast<const std::uint8_t*>(sqlite3_column_blob(q, c)),
                                  std::size_t(sqlite3_column_bytes(q, c)));
            } else {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
                values[c] = std::string(t, std::size_t(sqlite3_column_bytes(q, c)));
            }
        }
        row(values, blob);
    }
    sqlite3_finalize(q);
    return rc == SQLITE_DONE;
}

// Serves both record tables: their queries list the same four columns, in the order of
// StoredRecord's fields.
std::vector<StoredRecord> SqliteStore::ReadRecords(Stmt& s) {
    std::vector<StoredRecord> out;
    while (s.Row()) out.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3)});
    s.Reset();
    return out;
}

std::vector<StoredRecord> SqliteStore::SpeciesRecords() { return ReadRecords(S(kSelectSpecies)); }

std::vector<StoredRecord> SqliteStore::WeeklyRecords(std::int64_t week) {
    return ReadRecords(S(kSelectWeekly).Bind(1, week));
}

std::vector<StoredTournament> SqliteStore::LatestTournaments(int n) {
    auto& s = S(kSelectTournaments).Bind(1, std::int64_t(n));
    std::vector<StoredTournament> out;
    while (s.Row()) {
        StoredTournament t;
        t.id = s.Int(0);
        t.location = int(s.Int(1));
        t.rule = int(s.Int(2));
        t.fee = s.Int(3);
        t.basePrize = s.Int(4);
        t.maxParticipants = s.Int(5);
        t.startMs = s.Int(6);
        t.endMs = s.Int(7);
        t.finished = s.Int(8) != 0;
        out.push_back(t);
    }
    s.Reset();
    return out;
}

// The query sets no order, so ranking is up to the caller. Its columns follow the order of
// StoredParticipant's fields.
std::vector<StoredParticipant> SqliteStore::Participants(std::int64_t tournamentId) {
    auto& s = S(kSelectParticipants).Bind(1, tournamentId);
    std::vector<StoredParticipant> out;
    while (s.Row()) out.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6)});
    s.Reset();
    return out;
}

// Comes back with the first place first. The tournament id is filled in from the argument, as the
// query does not select it.
std::vector<StoredPrize> SqliteStore::Prizes(std::int64_t tournamentId) {
    auto& s = S(kSelectPrizes).Bind(1, tournamentId);
    std::vector<StoredPrize> out;
    while (s.Row()) out.push_back({int(s.Int(0)), s.Int(1), s.Int(2), tournamentId});
    s.Reset();
    return out;
}

std::int64_t SqliteStore::MaxSeq() {
    auto& s = S(kMaxSeq);
    // An aggregate gives a row even over empty tables. Its value is NULL then, which reads as 0. A
    // seq column added to the schema has to join that query, or its highest value goes uncounted.
    std::int64_t v = s.Row() ? s.Int(0) : 0;
    s.Reset();
    return v;
}

// The id is the table's rowid, which SQLite starts at 1 here, so 0 is free to mean failure.
std::int64_t SqliteStore::InsertPlayer(const Digest256& tokenHash, const std::string& name,
                                       const std::string& country, std::int64_t nowMs) {
    if (!S(kInsertPlayer).Bind(1, tokenHash).Bind(2, name).Bind(3, country).Bind(4, nowMs).Done()) return 0;
    return sqlite3_last_insert_rowid(db_);
}

// All or nothing: one failed insert or a failed commit gives an empty list, and ids already set in
// *players then mean nothing. *players must hold at least as many entries as `hashes`, paired by
// position.
std::vector<std::int64_t> SqliteStore::InsertPlayers(const std::vector<Digest256>& hashes,
                                                     std::vector<StoredPlayer>* players, std::int64_t nowMs) {
    std::vector<std::int64_t> ids;
    if (!Begin()) return ids;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        StoredPlayer& p = (*players)[i];
        bool ok = S(kInsertSavedPlayer)
                      .Bind(1, hashes[i])
                      .Bind(2, p.name)
                      .Bind(3, nowMs)
                      .Bind(4, p.level)
                      .Bind(5, p.awards)
                      .Bind(6, p.totalFish)
                      .Bind(7, p.totalCentiKg)
                      .Bind(8, p.worldSeq)
                      .Done();
        if (!ok) {
            Rollback();
            return {};
        }
        p.id = sqlite3_last_insert_rowid(db_);
        p.tokenHash = hashes[i];
        // The insert binds worldSeq once and uses it for all three seq columns, so the copy in
        // memory is brought in line with the row: a worldSeq of 7 makes the other two 7 as well.
        p.fishSeq = p.weightSeq = p.worldSeq;
        p.saved = true;
        ids.push_back(p.id);
    }
    if (!Commit()) return {};
    return ids;
}

std::int64_t SqliteStore::CountWins(std::int64_t playerId) {
    auto& s = S(kCountWins).Bind(1, playerId);
    const std::int64_t n = s.Row() ? s.Int(0) : 0;
    s.Reset();
    return n;
}

// The bound is exclusive: 5 gives prizes from tournament 6 on. The query's limit of 20 applies
// after sorting newest first, so the oldest ones drop out.
std::vector<StoredPrize> SqliteStore::PrizesOf(std::int64_t playerId, std::int64_t afterTournament) {
    auto& s = S(kPrizesOf).Bind(1, playerId).Bind(2, afterTournament);
    std::vector<StoredPrize> out;
    while (s.Row()) {
        StoredPrize p;
        p.tournamentId = s.Int(0);
        p.place = int(s.Int(1));
        p.playerId = playerId;
        p.coins = s.Int(2);
        out.push_back(p);
    }
    s.Reset();
    return out;
}

// An UPDATE that matches no row still succeeds, so the change count is what reveals an unknown
// player id. The player's record count and its seq are left alone here; WriteCatch writes them.
bool SqliteStore::SaveProfile(const StoredPlayer& p, const std::string& profileJson) {
    return S(kSaveProfile)
        .Bind(1, p.id)
        .Bind(2, p.name)
        .Bind(3, p.level)
        .Bind(4, p.awards)
        .Bind(5, p.totalFish)
        .Bind(6, p.totalCentiKg)
        .Bind(7, p.worldSeq)
        .Bind(8, p.fishSeq)
        .Bind(9, p.weightSeq)
        .Bind(10, profileJson)
        .Bind(11, p.savedMs)
        .Done() && sqlite3_changes(db_) == 1;
}

// Nothing means that no catch of this fish is stored for the player, which is different from a
// stored weight of 0.
std::optional<std::int64_t> SqliteStore::OwnBest(std::int64_t playerId, std::int64_t fishId) {
    auto& s = S(kSelectOwnBest).Bind(1, playerId).Bind(2, fishId);
    std::optional<std::int64_t> v;
    if (s.Row()) v = s.Int(0);
    s.Reset();
    return v;
}

// After the first failed step the && skips the rest, and the whole catch is undone together. The
// own best is stored as given, with no comparison in its SQL, so the caller sets ownBest only for
// a better catch.
bool SqliteStore::WriteCatch(const CatchWrite& c) {
    if (!Begin()) return false;
    bool ok = true;
    if (c.ownBest) ok = ok && S(kUpsertOwnBest).Bind(1, c.playerId).Bind(2, c.fishId).Bind(3, c.centiKg).Done();
    if (c.speciesRecord) {
        // The weight test sits in the SQL: against a stored 1250 a new 1250 changes nothing and
        // the earlier holder stays, while 1251 replaces both weight and holder.
        ok = ok && S(kUpsertSpecies).Bind(1, c.fishId).Bind(2, c.playerId).Bind(3, c.centiKg).Bind(4, c.seq).Done();
        // The count is stored as the caller worked it out, not added to the old one.
        ok = ok && S(kSetRecords).Bind(1, c.playerId).Bind(2, c.newRecordCount).Bind(3, c.seq).Done();
    }
    if (c.weeklyRecord)
        ok = ok && S(kUpsertWeekly).Bind(1, c.week).Bind(2, c.fishId).Bind(3, c.playerId).Bind(4, c.centiKg)
                       .Bind(5, c.seq).Done();
    return CommitOrRollback(ok);
}

StoredTournament SqliteStore::StartTournament(const StoredTournament& t, std::int64_t afterId) {
    auto latest = LatestTournaments(1);
    // With afterId 7 and a newest tournament 8, another caller has already started one, so 8 is
    // returned and nothing is inserted. With 7 as the newest, the insert goes ahead.
    if (!latest.empty() && latest[0].id > afterId) return latest[0];
    StoredTournament out = t;
    // Clearing the id first makes the early return below report failure, even if the caller's `t`
    // carried an id.
    out.id = 0;
    if (!S(kInsertTournament)
             .Bind(1, std::int64_t(t.location))
             .Bind(2, std::int64_t(t.rule))
             .Bind(3, t.fee)
             .Bind(4, t.basePrize)
             .Bind(5, t.maxParticipants)
             .Bind(6, t.startMs)
             .Bind(7, t.endMs)
             .Done())
        return out;
    out.id = sqlite3_last_insert_rowid(db_);
    out.finished = false;
    return out;
}

bool SqliteStore::InsertParticipant(std::int64_t tournamentId, std::int64_t playerId, std::int64_t fee) {
    // A full tournament is no error to SQLite: with a maximum of 50 and 50 entries the test 50 <
    // 50 fails, no row is selected, and the statement succeeds with no change. The change count
    // turns that into false. A second entry by the same player breaks the primary key and fails
    // outright.
    return S(kInsertParticipant).Bind(1, tournamentId).Bind(2, playerId).Bind(3, fee).Done() &&
           sqlite3_changes(db_) == 1;
}

std::optional<StoredParticipant> SqliteStore::AddTournamentFish(std::int64_t tournamentId, std::int64_t playerId,
                                                                int rule, std::int64_t fishId, std::int64_t centiKg,
                                                                std::int64_t seq, std::int64_t nowMs) {
    if (!Begin()) return std::nullopt;
    // Say a player has 3 fish, 2000 in total and a best of 900 under rule 2. A fish of 700 gives
    // 4, 2700 and the old best and seq; one of 950 gives 4, 2950, a best of 950 and the new seq.
    // Under another rule the seq moves with each fish. No changed row means the player is not
    // entered.
    const bool updated = S(kAddParticipantFish)
                             .Bind(1, tournamentId)
                             .Bind(2, playerId)
                             .Bind(3, centiKg)
                             .Bind(4, std::int64_t(rule))
                             .Bind(5, seq)
                             .Bind(6, fishId)
                             .Done() &&
                         sqlite3_changes(db_) == 1;
    std::optional<StoredParticipant> after;
    if (updated) {
        // Read inside the same transaction, so the numbers are the ones this fish led to, with no
        // other write in between.
        auto& r = S(kSelectParticipant).Bind(1, tournamentId).Bind(2, playerId);
        if (r.Row()) after = StoredParticipant{r.Int(0), r.Int(1), r.Int(2), r.Int(3), r.Int(4), r.Int(5), r.Int(6)};
        r.Reset();
    }
    const bool ok = after && S(kInsertTournamentFish).Bind(1, tournamentId).Bind(2, playerId).Bind(3, fishId)
                                   .Bind(4, centiKg).Bind(5, nowMs).Done();
    // If the fish's own row cannot be written, the participant's new count is undone as well, so
    // counts and stored fish stay in step.
    if (!CommitOrRollback(ok)) return std::nullopt;
    return after;
}

bool SqliteStore::FinishTournament(std::int64_t tournamentId, const std::vector<StoredPrize>& prizes) {
    if (!Begin()) return false;
    // The finished flag and the prizes stand or fall together. A prize that cannot be inserted,
    // such as a second one for the same place, takes the flag back too, and the call can be made
    // again.
    bool ok = S(kFinishTournament).Bind(1, tournamentId).Done();
    // The UPDATE asks for finished = 0, so it changes a row on the first call alone. An unknown
    // tournament id changes none either and gets the same answer.
    if (ok && sqlite3_changes(db_) == 0) {  // already finished: nothing more to pay
        Rollback();
        return true;
    }
    for (const auto& p : prizes)
        ok = ok && S(kInsertPrize).Bind(1, tournamentId).Bind(2, std::int64_t(p.place)).Bind(3, p.playerId)
                       .Bind(4, p.coins).Done();
    return CommitOrRollback(ok);
}

std::int64_t SqliteStore::CountTournamentFish(std::int64_t tournamentId) {
    // Since schema version 4 no index covers the tournament, so this reads through the whole table
    // of fish and slows as it grows.
    auto& s = S(kCountTournamentFish).Bind(1, tournamentId);
    std::int64_t v = s.Row() ? s.Int(0) : 0;
    s.Reset();
    return v;
}

}  // namespace rw::server
