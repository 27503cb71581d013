#pragma once
// The player profile on disk: one SQLite file, one row per key.
//
//   sqlite3 profile.db "select key, value, typeof(value) from prefs"
//
// shows the game's own key names with readable values. The value's SQLite
// type is its preference type: integer = Int, real = Float, text = String.
//
// Durability: WAL journal with synchronous=NORMAL. Each set is one upsert,
// committed before the set returns, so a process killed at any moment
// reopens with every completed set (a power cut may lose the last few, but
// never corrupts the file).
//
// A file that cannot be opened or is damaged is never rewritten or
// removed. The store logs what is wrong and how to fix it, then runs on an
// in-memory fallback: gets and sets work for the rest of the session, but
// every set returns false because nothing reaches the disk. A file that is
// readable but not writable is loaded and then treated the same way.

#include <map>
#include <memory>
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

    // True while sets reach the file; false on the in-memory fallback.
    bool persistent() const { return db_ != nullptr && !readOnly_; }
    const std::string& path() const { return path_; }
    // Why the store is not persistent (empty when it is).
    const std::string& problem() const { return problem_; }

    // SQLite's own "PRAGMA integrity_check" answer ("ok" when sound), for
    // tools and tests; empty when no file is open.
    std::string IntegrityCheck() const;

private:
    using Value = std::variant<int, float, std::string>;

    void Open();
    bool OpenDatabase(bool readOnly, std::string& why);
    bool LoadAll(std::string& why);
    void Fail(std::string why);
    void CloseDatabase();
    bool Write(std::string_view key, const Value& v);
    void Report(const std::string& line) const;

    std::string path_;
    DevLog* log_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsertInt_ = nullptr;
    sqlite3_stmt* upsertReal_ = nullptr;
    sqlite3_stmt* upsertText_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    bool readOnly_ = false;
    bool warnedUnsaved_ = false;
    std::string problem_;
    // Every value, read once at open. Gets never touch the disk; sets
    // write the file first and the cache after, except on the fallback.
    std::map<std::string, Value, std::less<>> cache_;
};

}  // namespace rw
