#pragma once
// The player profile on disk: one SQLite file, one row per key.
//
//   sqlite3 profile.db "select key, value, typeof(value) from prefs"
//
// shows the game's own key names with readable values. The value's SQLite
// type is its preference type: integer = Int, real = Float, text = String.
//
// The file is stamped as ours: "PRAGMA user_version" is kFormat and the
// table profile_stamp holds one row (game "Reedwater", format kFormat).
// Files of format 0 (older builds: the prefs table alone) and 1 (before
// the part tables) are stamped on first open, in one transaction.
//
// Format 2 lets other parts of the game keep their own tables in the same
// file (kPartTables: the angler's journal). The store knows only their
// names: each part creates and checks its table on its own connection.
// Damage inside a part table does not cost the profile: when the full
// integrity check fails but the profile's own tables check sound and a
// part table is the one broken, the profile opens and that part reports
// its table and runs without it. A build of format 1 refuses a format-2
// file as newer and leaves it untouched.
//
// Durability: WAL journal with synchronous=NORMAL. Each set (or batch) is
// one transaction, committed before the set returns, so a process killed
// at any moment reopens with every completed set (a power cut may lose the
// last few, but never corrupts the file).
//
// Opening, in order: a read-write open when the file and its folder are
// writable, so SQLite can finish or roll back what a killed run left (a
// hot journal) before anything is judged; then the stamp and the tables
// are checked, then SQLite's full integrity check, then every row is read.
// A file this build does not understand (a newer format, tables or
// columns it does not know, a value column of another type) or that the
// integrity check finds damaged is never written, stamped or removed: the
// store says what is wrong and how to fix it and runs on memory. A file or
// folder without write permission is read and named as such. Side files
// (-wal, -shm) that a refused or read-only start created are removed
// again, so nothing of ours outlives a start that could not save.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "platform/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rw {

class DevLog;

class SqlitePreferenceStore final : public PreferenceStore {
public:
    static constexpr const char* kFileName = "profile.db";
    static constexpr int kFormat = 2;  // user_version this build writes and reads
    // Tables other parts of the game keep in the profile file.
    static constexpr const char* kPartTables[] = {"journal"};

    // `path` names the profile file; empty means DataDir()/profile.db
    // (which honours REEDWATER_DATA_DIR). Problems go to `log` when given
    // and always to stderr, since the player has to act on them.
    explicit SqlitePreferenceStore(std::string path = {}, DevLog* log = nullptr);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    int GetInt(std::string_view key, int def = 0) const override;
    float GetFloat(std::string_view key, float def = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view def = {}) const override;
    bool SetInt(std::string_view key, int value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    std::vector<Entry> List() const override;  // sorted by key

    std::string unsavedReason() const override;
    std::string filePath() const override;
    std::optional<std::string> PartVerdict(std::string_view table) const override;
    bool RetrySave() override;
    int failedWrites() const override { return failedWrites_; }
    void KeepAsFound(std::string_view key, std::string reason) override;

    // True while sets reach the file; false on the in-memory fallback.
    bool persistent() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Why the store is not persistent (empty when it is).
    const std::string& problem() const { return problem_; }

    // What the open found wrong outside the profile's own tables (a
    // damaged part table); empty when nothing.
    const std::string& partProblem() const { return partProblem_; }

    // SQLite's own "PRAGMA integrity_check" answer ("ok" when sound), for
    // tools and tests; empty when no file is open.
    std::string IntegrityCheck() const;

protected:
    void BeginBatch() override { ++batchDepth_; }
    bool EndBatch() override;

private:
    using Value = std::variant<int, float, std::string>;
    // Why the file is not written. Only the read-only kinds can heal while
    // the game runs (the player restores the permission).
    enum class Block { None, ReadOnlyFile, ReadOnlyFolder, Refused };

    void Open();
    bool OpenForWriting(std::string& why);
    bool Inspect(bool writable, std::string& why, bool& damaged);
    bool Stamp(std::string& why);
    bool LoadAll(std::string& why);
    void CloseDatabase(bool checkpoint = true);
    void RemoveSideFilesWeMade();
    bool Write(std::string_view key, std::optional<Value> v);
    bool Flush();
    void Failed(std::string why);
    void Report(const std::string& line) const;
    std::string ReadOnlyText(Block b) const;

    std::string path_;
    DevLog* log_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    Block block_ = Block::None;
    std::string problem_;       // why the file is not open for writing
    std::string partProblem_;   // damage found in a part table only
    std::set<std::string, std::less<>> brokenParts_;  // part tables that failed their check at open
    bool fileChecked_ = false;  // the open ran the integrity check over the file
    std::string lastFailure_;   // why the last write failed; empty after a success
    int failedWrites_ = 0;
    int batchDepth_ = 0;
    bool createdFile_ = false;  // this start made the (empty) file
    std::set<std::string> sidesBefore_;  // side files present before this start opened the file
    // Every value, read once at open. Gets never touch the disk; sets
    // change the cache first and write every unsaved key after.
    std::map<std::string, Value, std::less<>> cache_;
    std::set<std::string, std::less<>> unsaved_;  // changed in memory, not yet on disk (deleted: absent from cache_)
    std::map<std::string, std::string, std::less<>> keptAsFound_;  // key -> why it is not overwritten
};

}  // namespace rw
