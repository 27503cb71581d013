#include "platform/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/DataDir.h"
#include "platform/Log.h"

namespace rw {

namespace {

std::string ShortestText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Floats go into the file as the double nearest their shortest decimal
// text (0.1f is stored as 0.1, not 0.100000001490116), so the file reads
// like the game's numbers. Over all 2^32 bit patterns only +-7.038531e-26
// fail to come back through double rounding; those keep their exact value.
double StoredReal(float v) {
    if (!std::isfinite(v)) return double(v);
    std::string t = ShortestText(v);
    double d = 0.0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return float(d) == v ? d : double(v);
}

// Runs a statement that takes no parameters and returns its first column
// of the first row as text (empty when there is no row).
bool QueryText(sqlite3* db, const char* sql, std::string& out, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(st);
    out.clear();
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, DevLog* log) : path_(std::move(path)), log_(log) {
    Open();
}

SqlitePreferenceStore::~SqlitePreferenceStore() { CloseDatabase(); }

void SqlitePreferenceStore::Report(const std::string& line) const {
    if (log_) log_->Error(line);
    std::fprintf(stderr, "reedwater: %s\n", line.c_str());
}

void SqlitePreferenceStore::CloseDatabase() {
    for (sqlite3_stmt** st : {&upsertInt_, &upsertReal_, &upsertText_, &delete_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqlitePreferenceStore::Fail(std::string why) {
    CloseDatabase();
    readOnly_ = false;
    problem_ = std::move(why);
    Report(problem_);
}

void SqlitePreferenceStore::Open() {
    if (path_.empty()) {
        std::string err;
        std::string dir = DataDir({}, &err);
        if (dir.empty()) {
            Fail("the profile cannot be saved: " + err + ". The game runs without saving progress.");
            return;
        }
        path_ = dir + "/" + kFileName;
    }

    // The profile holds the server token: create it private, and tighten a
    // file left readable by others. SQLite gives its -wal and -shm files
    // the same permissions.
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) {
        int fd = ::open(path_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            Fail("cannot create the profile file " + path_ + ": " + std::strerror(errno) +
                 ". Make its folder writable or set REEDWATER_DATA_DIR to a writable folder; "
                 "until then progress is not saved.");
            return;
        }
        if (fd >= 0) ::close(fd);
    } else if (!S_ISREG(st.st_mode)) {
        Fail("the profile path " + path_ + " is not a regular file. Move it away or set REEDWATER_DATA_DIR "
             "to another folder; until then progress is not saved.");
        return;
    } else if ((st.st_mode & 077) != 0 && st.st_uid == geteuid()) {
        ::chmod(path_.c_str(), st.st_mode & 0700);
    }

    // Look first through a read-only connection, which never writes the
    // file: a damaged profile (or a -wal file beside it) stays exactly as
    // found for the player to rescue.
    std::string why;
    if (!OpenDatabase(true, why) || !LoadAll(why)) {
        CloseDatabase();
        Fail("the profile file " + path_ + " is damaged or unreadable (" + why +
             "). It was left untouched. The game runs with a fresh profile that is not saved. To fix: quit "
             "the game, then restore the file from a backup, or move it away (mv " + path_ + " " + path_ +
             ".broken) to start a new profile.");
        return;
    }
    CloseDatabase();
    why.clear();
    if (::access(path_.c_str(), W_OK) == 0 && OpenDatabase(false, why)) return;

    CloseDatabase();
    readOnly_ = true;
    problem_ = "the profile file " + path_ + " can be read but not written (" +
               (why.empty() ? std::string("no write permission") : why) +
               "). Progress from now on is not saved. To fix: quit the game and make the file and its folder "
               "writable (chmod u+w).";
    Report(problem_);
}

bool SqlitePreferenceStore::OpenDatabase(bool readOnly, std::string& why) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game writing at the same moment: wait briefly
    // rather than fail the set.
    sqlite3_busy_timeout(db_, 200);

    std::string out;
    if (readOnly) {
        // The full check, not the quick one: a key index that no longer
        // matches its rows passes the quick check, and an upsert through it
        // then lands on another row while reporting success.
        if (!QueryText(db_, "PRAGMA integrity_check(1)", out, rc) || out != "ok") {
            why = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "integrity check: " + out.substr(0, out.find('\n'));
            return false;
        }
        return true;
    }
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", out, rc) || out != "wal") {
        why = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "journal mode is " + out;
        return false;
    }
    const char* upsert = "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    bool ok = QueryText(db_, "PRAGMA synchronous=NORMAL", out, rc) &&
              sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                           nullptr, nullptr) == SQLITE_OK;
    for (sqlite3_stmt** st : {&upsertInt_, &upsertReal_, &upsertText_})
        ok = ok && sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_,
                                  nullptr) == SQLITE_OK;
    if (!ok) why = sqlite3_errmsg(db_);
    return ok;
}

bool SqlitePreferenceStore::LoadAll(std::string& why) {
    std::map<std::string, Value, std::less<>> loaded;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        // A new file has no table yet: an empty profile.
        return why.find("no such table") != std::string::npos;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key = k ? std::string(k, size_t(sqlite3_column_bytes(st, 0))) : std::string();
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v < INT_MIN || v > INT_MAX) {
                    Report("profile key \"" + key + "\" in " + path_ + " holds " + std::to_string(v) +
                           ", outside the int range; it reads as its default");
                    continue;
                }
                loaded[key] = int(v);
                break;
            }
            case SQLITE_FLOAT: {
                // A value beyond float range would read as infinity and
                // spread into every total computed from it.
                double v = sqlite3_column_double(st, 1);
                if (!(std::fabs(v) <= double(std::numeric_limits<float>::max()))) {
                    Report("profile key \"" + key + "\" in " + path_ + " holds " + std::to_string(v) +
                           ", outside the float range; it reads as its default");
                    continue;
                }
                loaded[key] = float(v);
                break;
            }
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                loaded[key] = std::string(t ? t : "", size_t(sqlite3_column_bytes(st, 1)));
                break;
            }
            default:
                Report("profile key \"" + key + "\" in " + path_ +
                       " holds no int, float or text value; it reads as its default");
                break;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    cache_ = std::move(loaded);
    return true;
}

bool SqlitePreferenceStore::Write(std::string_view key, const Value& v) {
    // The session keeps the value even when the disk refuses it, so what
    // the game reads back matches what it just set.
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(std::string(key), v).first;
    else it->second = v;

    if (!persistent()) {
        if (!warnedUnsaved_) {
            warnedUnsaved_ = true;
            Report("profile change not saved (" + problem_ + ")");
        }
        return false;
    }
    sqlite3_stmt* st = std::holds_alternative<int>(v)     ? upsertInt_
                       : std::holds_alternative<float>(v) ? upsertReal_
                                                          : upsertText_;
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int(st, 2, *i);
    else if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 2, StoredReal(*f));
    else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_text(st, 2, s.data(), int(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
        Report("cannot save profile key \"" + std::string(key) + "\" to " + path_ + ": " + sqlite3_errmsg(db_) +
               ". Check free disk space and that the file is writable.");
        return false;
    }
    return true;
}

int SqlitePreferenceStore::GetInt(std::string_view key, int def) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float def) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view def) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(def);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

bool SqlitePreferenceStore::SetInt(std::string_view key, int value) { return Write(key, value); }
bool SqlitePreferenceStore::SetFloat(std::string_view key, float value) { return Write(key, value); }
bool SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, std::string(value));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool SqlitePreferenceStore::DeleteKey(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return false;
    cache_.erase(it);
    if (!persistent()) return false;
    sqlite3_bind_text(delete_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    if (rc != SQLITE_DONE) {
        Report("cannot delete profile key \"" + std::string(key) + "\" from " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::List() const {
    std::vector<Entry> out;
    out.reserve(cache_.size());
    for (auto& [k, v] : cache_) {
        if (auto* i = std::get_if<int>(&v)) out.push_back({k, Type::Int, std::to_string(*i)});
        else if (auto* f = std::get_if<float>(&v)) out.push_back({k, Type::Float, ShortestText(*f)});
        else out.push_back({k, Type::String, std::get<std::string>(v)});
    }
    return out;
}

std::string SqlitePreferenceStore::IntegrityCheck() const {
    if (!db_) return {};
    std::string out;
    int rc;
    if (!QueryText(db_, "PRAGMA integrity_check", out, rc)) return sqlite3_errmsg(db_);
    return out;
}

}  // namespace rw
