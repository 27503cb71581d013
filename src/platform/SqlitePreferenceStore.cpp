#include "platform/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"

namespace rw {

namespace {

constexpr const char* kSides[] = {"-wal", "-shm", "-journal"};
constexpr const char* kGame = "Reedwater";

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

// Every row of a query, each as its columns' texts.
bool QueryRows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows, int& rc) {
    rows.clear();
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return rc == SQLITE_OK;
}

bool Exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

long long SizeOf(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

std::string FolderOf(const std::string& p) {
    auto slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// "file:" form of a path, for the URI parameters of a read-only look.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", (unsigned char)c);
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri;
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

void SqlitePreferenceStore::CloseDatabase(bool checkpoint) {
    for (sqlite3_stmt** st : {&upsert_, &delete_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (!db_) return;
    // A file we refuse keeps its bytes: no checkpoint folds a -wal into it.
    if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

void SqlitePreferenceStore::RemoveSideFilesWeMade() {
    for (const char* side : kSides) {
        const std::string p = path_ + side;
        if (sidesBefore_.count(side) || !Exists(p)) continue;
        // A -wal or journal with content holds changes: never ours to drop.
        if (std::string_view(side) != "-shm" && SizeOf(p) > 0) continue;
        ::unlink(p.c_str());
    }
}

std::string SqlitePreferenceStore::ReadOnlyText(Block b) const {
    if (b == Block::ReadOnlyFolder) {
        const std::string dir = FolderOf(path_);
        return "the profile folder " + dir + " is read-only, so the profile " + path_ +
               " cannot be saved. Progress from now on is not saved. To fix: quit the game and make the folder "
               "writable (chmod u+w " + dir + "), or set REEDWATER_DATA_DIR to a writable folder.";
    }
    return "the profile file " + path_ +
           " is read-only (no write permission). Progress from now on is not saved. To fix: quit the game and "
           "make the file writable (chmod u+w " + path_ + ").";
}

void SqlitePreferenceStore::Open() {
    auto refuse = [&](std::string why) {
        block_ = Block::Refused;
        problem_ = std::move(why);
        Report(problem_);
    };
    if (path_.empty()) {
        std::string err;
        std::string dir = DataDir({}, &err);
        if (dir.empty()) return refuse("the profile cannot be saved: " + err + ". The game runs without saving progress.");
        path_ = dir + "/" + kFileName;
    }
    const std::string dir = FolderOf(path_);

    // The profile holds the server token: create it private, and tighten a
    // file left readable by others. SQLite gives its -wal and -shm files
    // the same permissions.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        int fd = ::open(path_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            const int err = errno;
            if (err == EACCES || err == EPERM || err == EROFS) {
                block_ = Block::ReadOnlyFolder;
                problem_ = "the profile folder " + dir + " is read-only, so the profile " + path_ +
                           " cannot be created (" + std::strerror(err) +
                           "). Progress is not saved. To fix: quit the game and make the folder writable (chmod u+w " +
                           dir + "), or set REEDWATER_DATA_DIR to a writable folder.";
                Report(problem_);
                return;
            }
            return refuse("cannot create the profile file " + path_ + ": " + std::strerror(err) +
                          ". Make its folder writable or set REEDWATER_DATA_DIR to a writable folder; "
                          "until then progress is not saved.");
        }
        createdFile_ = fd >= 0;
        if (fd >= 0) ::close(fd);
    } else if (!S_ISREG(st.st_mode)) {
        return refuse("the profile path " + path_ + " is not a regular file. Move it away or set REEDWATER_DATA_DIR "
                      "to another folder; until then progress is not saved.");
    } else if ((st.st_mode & 077) != 0 && st.st_uid == geteuid()) {
        ::chmod(path_.c_str(), st.st_mode & 0700);
    }
    for (const char* side : kSides)
        if (Exists(path_ + side)) sidesBefore_.insert(side);
    // Older builds left read-only -wal/-shm files behind after a read-only
    // start; with the file itself writable again they would fail every
    // write. They are ours: give them the file's permission.
    if (::access(path_.c_str(), W_OK) == 0)
        for (const char* side : {"-wal", "-shm"}) {
            const std::string p = path_ + side;
            struct stat ss {};
            if (::stat(p.c_str(), &ss) == 0 && S_ISREG(ss.st_mode) && ss.st_uid == geteuid() &&
                ::access(p.c_str(), W_OK) != 0)
                ::chmod(p.c_str(), 0600);
        }

    const bool fileWritable = ::access(path_.c_str(), W_OK) == 0;
    const bool folderWritable = ::access(dir.c_str(), W_OK) == 0;
    std::string why;
    bool damaged = false;
    bool ok = false;
    if (fileWritable && folderWritable) {
        ok = OpenForWriting(why);
        if (ok) return;
        damaged = problem_ == "damaged";
    } else {
        // Only read. An unfinished change (a journal with content) can be
        // rolled back by a writable start only; until then the file is
        // not read at all rather than read half-changed.
        const Block ro = fileWritable ? Block::ReadOnlyFolder : Block::ReadOnlyFile;
        if (SizeOf(path_ + "-journal") > 0) {
            block_ = ro;
            problem_ = ReadOnlyText(ro) + " The file also holds an unfinished change (" + path_ +
                       "-journal) that only a writable start can finish; until then the game runs with a fresh profile.";
            Report(problem_);
            return;
        }
        // Without a -wal the whole profile is in the file: read it as
        // unchanging, which makes no side files at all.
        const bool hasWal = SizeOf(path_ + "-wal") > 0;
        const std::string name = hasWal ? path_ : FileUri(path_) + "?immutable=1";
        int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        } else {
            sqlite3_extended_result_codes(db_, 1);
            if (Inspect(false, why, damaged) && LoadAll(why)) {
                CloseDatabase();
                RemoveSideFilesWeMade();
                block_ = ro;
                problem_ = ReadOnlyText(ro);
                Report(problem_);
                return;
            }
        }
        if (!damaged && problem_.empty()) {
            CloseDatabase(false);
            RemoveSideFilesWeMade();
            block_ = ro;
            problem_ = ReadOnlyText(ro) + " It could not be read either (" + why + "); the game runs with a fresh profile.";
            Report(problem_);
            return;
        }
    }
    CloseDatabase(false);
    RemoveSideFilesWeMade();
    if (createdFile_) {
        // Nothing of ours outlives a start that could not even set up a new file.
        for (const char* side : kSides) ::unlink((path_ + side).c_str());
        ::unlink(path_.c_str());
    }
    cache_.clear();
    block_ = Block::Refused;
    if (damaged) {
        problem_ = "the profile file " + path_ + " is damaged (" + why +
                   "). It was left untouched. The game runs with a fresh profile that is not saved. To fix: quit "
                   "the game, then restore the file from a backup, or move it away (mv " + path_ + " " + path_ +
                   ".broken) to start a new profile.";
    } else if (problem_ == "foreign") {
        problem_ = "the profile file " + path_ + " " + why +
                   ". It was left untouched and this run does not save progress. To fix: quit the game, then play "
                   "with the version of the game that wrote it, or move it away (mv " + path_ + " " + path_ +
                   ".other) to start a new profile.";
    } else {
        problem_ = "the profile file " + path_ + " cannot be opened (" + why +
                   "). It was left untouched and this run does not save progress. To fix: quit every other copy of "
                   "the game and start again; if that does not help, move the file away (mv " + path_ + " " + path_ +
                   ".broken) to start a new profile.";
    }
    Report(problem_);
}

// A read-write open: SQLite finishes or rolls back what a killed run left
// before the first read, and only then is the file judged.
bool SqlitePreferenceStore::OpenForWriting(std::string& why) {
    problem_.clear();
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (IsDamage(rc)) problem_ = "damaged";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game writing at the same moment: wait briefly
    // rather than fail the set.
    sqlite3_busy_timeout(db_, 200);
    bool damaged = false;
    if (!Inspect(true, why, damaged)) {
        if (damaged) problem_ = "damaged";
        return false;
    }
    if (!LoadAll(why)) {
        problem_ = "damaged";
        return false;
    }
    std::string out;
    if (!Stamp(why)) return false;
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", out, rc) || out != "wal") {
        why = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "journal mode is " + out;
        return false;
    }
    const char* upsert = "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    bool ok = QueryText(db_, "PRAGMA synchronous=NORMAL", out, rc) &&
              sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_,
                                 nullptr) == SQLITE_OK;
    if (!ok) why = sqlite3_errmsg(db_);
    return ok;
}

// Is this a profile this build understands, and sound? Sets problem_ to
// "foreign" for a file of another make; `damaged` for what SQLite finds broken.
bool SqlitePreferenceStore::Inspect(bool writable, std::string& why, bool& damaged) {
    std::string out;
    int rc;
    // The first read: in a writable open, this is where SQLite recovers a
    // hot journal.
    if (!QueryText(db_, "PRAGMA user_version", out, rc)) {
        why = sqlite3_errmsg(db_);
        damaged = IsDamage(rc);
        return false;
    }
    const long long version = std::atoll(out.c_str());
    auto foreign = [&](std::string what) {
        why = std::move(what);
        problem_ = "foreign";
        return false;
    };
    if (version > kFormat)
        return foreign("was written by a newer version of the game (format " + out + "; this version knows format " +
                       std::to_string(kFormat) + " and older)");
    if (version < 0) return foreign("has format " + out + ", which no version of this game writes");

    std::vector<std::vector<std::string>> rows;
    if (!QueryRows(db_, "SELECT type, name FROM sqlite_schema ORDER BY name", rows, rc)) {
        why = sqlite3_errmsg(db_);
        damaged = IsDamage(rc);
        return false;
    }
    bool hasPrefs = false, hasStamp = false;
    std::vector<std::string> parts;
    std::string unknown;
    auto isPart = [](const std::string& name) {
        for (const char* t : kPartTables)
            if (name == t) return true;
        return false;
    };
    for (auto& r : rows) {
        if (r[1] == "prefs" && r[0] == "table") hasPrefs = true;
        else if (r[1] == "profile_stamp" && r[0] == "table") hasStamp = true;
        else if (version >= 2 && r[0] == "table" && isPart(r[1])) parts.push_back(r[1]);
        else if (r[1] == "sqlite_autoindex_prefs_1" || r[1].rfind("sqlite_", 0) == 0) continue;
        else unknown += (unknown.empty() ? "" : ", ") + r[1];
    }
    if (!unknown.empty()) return foreign("holds tables this game does not know (" + unknown + ")");
    if (version >= 1 && (!hasPrefs || !hasStamp))
        return foreign("has format " + out + " but not the tables of a " + kGame + " profile");
    if (version == 0 && hasStamp) return foreign("has a profile stamp but no format number");
    if (!hasPrefs && !rows.empty()) return foreign("has no profile table");

    if (hasPrefs) {
        if (!QueryRows(db_, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", rows, rc)) {
            why = sqlite3_errmsg(db_);
            damaged = IsDamage(rc);
            return false;
        }
        bool key = false, value = false;
        for (auto& r : rows) {
            if (r[0] == "key" && Lower(r[1]) == "text" && r[2] == "1") key = true;
            else if (r[0] == "value" && r[1].empty()) value = true;
            else if (r[0] == "value")
                return foreign("declares the value column as " + r[1] +
                               ", which would change the type of every value the game stores");
            else return foreign("has a column this game does not know (prefs." + r[0] + " " + r[1] + ")");
        }
        if (!key || !value) return foreign("lacks the key or value column of a profile");
    }
    if (hasStamp) {
        if (!QueryRows(db_, "SELECT game, format FROM profile_stamp", rows, rc)) {
            why = sqlite3_errmsg(db_);
            damaged = IsDamage(rc);
            if (!damaged) return foreign("has a profile stamp of another shape");
            return false;
        }
        if (rows.size() != 1 || rows[0][0] != kGame || rows[0][1] != std::to_string(version))
            return foreign("is stamped as another program's file");
    }

    // The full check, not the quick one: a key index that no longer
    // matches its rows passes the quick check, and an upsert through it
    // then lands on another row while reporting success.
    partProblem_.clear();
    brokenParts_.clear();
    fileChecked_ = false;
    if (!QueryText(db_, "PRAGMA integrity_check(1)", out, rc) || out != "ok") {
        why = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "integrity check: " + out.substr(0, out.find('\n'));
        damaged = rc == SQLITE_OK || IsDamage(rc);
        // Whose damage is it? Only a broken part table with the profile's
        // own tables sound lets the profile open; damage no table owns
        // (page accounting, the free list) keeps the whole file refused.
        if (!damaged || parts.empty()) return false;
        auto sound = [&](const std::string& table) {
            std::string o;
            int r2;
            const std::string sql = "PRAGMA integrity_check(\"" + table + "\")";
            return QueryText(db_, sql.c_str(), o, r2) && o == "ok";
        };
        if (!sound("prefs") || (hasStamp && !sound("profile_stamp"))) return false;
        std::string broken;
        for (auto& t : parts)
            if (!sound(t)) {
                broken += (broken.empty() ? "" : ", ") + t;
                brokenParts_.insert(t);
            }
        if (broken.empty()) return false;
        partProblem_ = "the table " + broken + " in " + path_ + " is damaged (" + why + ")";
        Report(partProblem_ + "; the profile itself is sound and opens");
    }
    (void)writable;
    fileChecked_ = true;
    return true;
}

// A new file, or one from a build before the stamp, becomes a profile of
// this format in one transaction.
bool SqlitePreferenceStore::Stamp(std::string& why) {
    std::string out;
    int rc;
    if (!QueryText(db_, "PRAGMA user_version", out, rc)) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    if (std::atoll(out.c_str()) == kFormat) return true;
    // From format 0 (no stamp) or 1 (stamped, no part tables): the stamp's
    // row and the version change together.
    const std::string sql = std::string("BEGIN IMMEDIATE;"
                                        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);"
                                        "CREATE TABLE IF NOT EXISTS profile_stamp(game TEXT NOT NULL, format INTEGER NOT NULL);"
                                        "DELETE FROM profile_stamp;"
                                        "INSERT INTO profile_stamp VALUES('") +
                            kGame + "', " + std::to_string(kFormat) + ");PRAGMA user_version=" +
                            std::to_string(kFormat) + ";COMMIT;";
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::LoadAll(std::string& why) {
    std::map<std::string, Value, std::less<>> loaded;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        // A new file has no table yet: an empty profile.
        return why.find("no such table") != std::string::npos;
    }
    auto keep = [&](const std::string& key, const std::string& what) {
        keptAsFound_[key] = "profile key \"" + key + "\" in " + path_ + " holds " + what +
                            ", which the game cannot read; it reads as its default and was not overwritten. To fix: "
                            "quit the game and set or delete the key (sqlite3 " + path_ +
                            " \"delete from prefs where key='" + key + "'\")";
        Report(keptAsFound_[key]);
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key = k ? std::string(k, size_t(sqlite3_column_bytes(st, 0))) : std::string();
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v < INT_MIN || v > INT_MAX) {
                    keep(key, std::to_string(v) + ", outside the int range");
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
                    keep(key, std::to_string(v) + ", outside the float range");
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
                keep(key, "no int, float or text value");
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

// ---- writing --------------------------------------------------------------

bool SqlitePreferenceStore::Write(std::string_view key, std::optional<Value> v) {
    // The session keeps the value even when the disk refuses it, so what
    // the game reads back matches what it just set.
    if (v) {
        auto it = cache_.find(key);
        if (it == cache_.end()) cache_.emplace(std::string(key), std::move(*v));
        else it->second = std::move(*v);
    } else {
        auto it = cache_.find(key);
        if (it != cache_.end()) cache_.erase(it);
    }
    unsaved_.emplace(key);
    return Flush();
}

void SqlitePreferenceStore::Failed(std::string why) {
    ++failedWrites_;
    // Once per new reason: a full disk fails every set the same way.
    if (why != lastFailure_) Report("profile change not saved: " + why);
    lastFailure_ = std::move(why);
}

// Every unsaved key in one transaction: the file moves from one whole state
// of the session to the next, never to a mix.
bool SqlitePreferenceStore::Flush() {
    if (batchDepth_ > 0 || unsaved_.empty()) return true;
    if (!db_) {
        Failed(problem_);
        return false;
    }
    for (auto& k : unsaved_)
        if (auto it = keptAsFound_.find(k); it != keptAsFound_.end()) {
            Failed(it->second);
            return false;
        }
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto k = unsaved_.begin(); ok && k != unsaved_.end(); ++k) {
        auto it = cache_.find(*k);
        sqlite3_stmt* st = it == cache_.end() ? delete_ : upsert_;
        sqlite3_bind_text(st, 1, k->data(), int(k->size()), SQLITE_STATIC);
        if (it != cache_.end()) {
            const Value& v = it->second;
            if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int(st, 2, *i);
            else if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 2, StoredReal(*f));
            else {
                const std::string& s = std::get<std::string>(v);
                sqlite3_bind_text(st, 2, s.data(), int(s.size()), SQLITE_STATIC);
            }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        std::string err = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Failed("cannot save the profile to " + path_ + ": " + err +
               ". Check free disk space and that the file is writable; the game keeps trying.");
        return false;
    }
    unsaved_.clear();
    lastFailure_.clear();
    return true;
}

bool SqlitePreferenceStore::EndBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    return Flush();
}

std::optional<std::string> SqlitePreferenceStore::PartVerdict(std::string_view table) const {
    if (!fileChecked_ || filePath().empty()) return std::nullopt;
    if (brokenParts_.count(table)) return "integrity check of the table failed at open";
    return std::string();
}

std::string SqlitePreferenceStore::filePath() const {
    return db_ && block_ == Block::None ? path_ : std::string();
}

std::string SqlitePreferenceStore::unsavedReason() const {
    if (!db_) return problem_;
    if (!unsaved_.empty() && !lastFailure_.empty()) return lastFailure_;
    return {};
}

bool SqlitePreferenceStore::RetrySave() {
    if (batchDepth_ > 0) return false;
    if (!db_ && (block_ == Block::ReadOnlyFile || block_ == Block::ReadOnlyFolder) &&
        ::access(path_.c_str(), W_OK) == 0 && ::access(FolderOf(path_).c_str(), W_OK) == 0) {
        // The player restored the permission: open as a normal start would,
        // but keep this session's values; what it changed is written below.
        auto session = std::move(cache_);
        auto kept = keptAsFound_;
        sidesBefore_.clear();
        for (const char* side : kSides)
            if (Exists(path_ + side)) sidesBefore_.insert(side);
        std::string why;
        const std::string old = problem_;
        if (OpenForWriting(why)) {
            block_ = Block::None;
            problem_.clear();
            Report("the profile " + path_ + " can be written again; saving resumes");
        } else {
            CloseDatabase(false);
            RemoveSideFilesWeMade();
            problem_ = old;
        }
        cache_ = std::move(session);
        keptAsFound_ = std::move(kept);
    }
    if (!db_) return false;
    return Flush();
}

void SqlitePreferenceStore::KeepAsFound(std::string_view key, std::string reason) {
    Report(reason);
    keptAsFound_[std::string(key)] = std::move(reason);
}

// ---- reading --------------------------------------------------------------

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

bool SqlitePreferenceStore::SetInt(std::string_view key, int value) { return Write(key, Value(value)); }
bool SqlitePreferenceStore::SetFloat(std::string_view key, float value) { return Write(key, Value(value)); }
bool SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, Value(std::string(value)));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool SqlitePreferenceStore::DeleteKey(std::string_view key) {
    if (cache_.find(key) == cache_.end()) return false;
    return Write(key, std::nullopt);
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
