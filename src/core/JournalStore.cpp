/*
 * Keeps the fishing journal as a table in the profile's SQLite file, beside a list of entries in
 * memory. The constructor tries the file and falls back to a database in memory, so entries can
 * still be added when the file is refused. Opening reads summaries alone; LoadTrace fetches the
 * samples and marks of one fight when asked. Add, SetPhoto and SetRecordPending change both the
 * list and the table, and the list is changed even when the write fails.
 */
#include "core/JournalStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/Log.h"

namespace rw {

namespace {

// Columns in the order of the INSERT and the summary SELECT.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS journal("
    "id INTEGER PRIMARY KEY, at TEXT NOT NULL, play_day INTEGER NOT NULL, fish INTEGER NOT NULL, "
    "kg REAL NOT NULL, fishery INTEGER NOT NULL, weather INTEGER NOT NULL, bait INTEGER NOT NULL, "
    "lure INTEGER NOT NULL, hook INTEGER NOT NULL, line INTEGER NOT NULL, rod INTEGER NOT NULL, "
    "drag REAL NOT NULL, fight_s REAL NOT NULL, max_tension REAL NOT NULL, outcome TEXT NOT NULL, "
    "reason TEXT NOT NULL, photo TEXT NOT NULL, record_pending INTEGER NOT NULL, "
    "step_s REAL NOT NULL, trace BLOB NOT NULL, marks TEXT NOT NULL)";
// OpenFile checks an existing table against these names, so a column added to the statements here
// belongs in this list too.
constexpr const char* kColumns[] = {"id",      "at",      "play_day", "fish",        "kg",      "fishery",
                                    "weather", "bait",    "lure",     "hook",        "line",    "rod",
                                    "drag",    "fight_s", "max_tension", "outcome",  "reason",  "photo",
                                    "record_pending", "step_s", "trace", "marks"};
// LoadAll reads these by position, so a change of order must be made there as well. The step,
// trace and marks are left out to keep opening light.
constexpr const char* kSummary =
    "SELECT id, at, play_day, fish, kg, fishery, weather, bait, lure, hook, line, rod, drag, fight_s, "
    "max_tension, outcome, reason, photo, record_pending FROM journal ORDER BY id";
// The id is left out so that SQLite assigns it. Each ?n is the index Add binds, so the two must be
// changed together.
constexpr const char* kInsert =
    "INSERT INTO journal(at, play_day, fish, kg, fishery, weather, bait, lure, hook, line, rod, drag, fight_s, "
    "max_tension, outcome, reason, photo, record_pending, step_s, trace, marks) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)";

// Indexed by the value of JournalOutcome, so the order must follow the enum. The words are stored
// in the table: after a word is changed, rows holding the old one no longer match and LoadAll
// skips them.
const char* kWords[] = {"kept", "released", "line broke", "rod broke", "escaped", "cut"};

// The text is fetched before its length, since fetching may convert the value and change the byte
// count. SQL NULL becomes an empty string.
std::string Text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, col))) : std::string();
}

// SQLite can hold text in a column declared INTEGER or REAL, and reading it as a number would
// quietly give 0. The stored type is therefore asked first.
bool IsNumber(sqlite3_stmt* st, int col) {
    const int t = sqlite3_column_type(st, col);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Samples as little-endian float32 pairs (tension, line out).
std::string PackTrace(const JournalEntry& e) {
    const size_t n = std::min(e.tension.size(), e.lineOut.size());
    std::string out(n * 8, '\0');
    // Shifting the bits out byte by byte gives the same file on any host: 1.0f has the bits
    // 0x3f800000 and is stored as 00 00 80 3f.
    auto put = [&](size_t at, float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b) out[at + size_t(b)] = char((bits >> (8 * b)) & 0xff);
    };
    for (size_t i = 0; i < n; ++i) {
        put(i * 8, e.tension[i]);
        put(i * 8 + 4, e.lineOut[i]);
    }
    return out;
}

bool UnpackTrace(const void* data, size_t bytes, JournalEntry& e) {
    // A sample takes 8 bytes, so another length means a cut trace. It is refused before the entry
    // is touched; zero bytes are valid and give an empty trace.
    if (bytes % 8 != 0) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    auto get = [&](size_t at) {
        std::uint32_t bits = 0;
        for (int b = 0; b < 4; ++b) bits |= std::uint32_t(p[at + size_t(b)]) << (8 * b);
        float v;
        std::memcpy(&v, &bits, 4);
        // NaN and infinity become 0, so one bad sample does not cost the whole trace.
        return std::isfinite(v) ? v : 0.0f;
    };
    e.tension.clear();
    e.lineOut.clear();
    for (size_t i = 0; i < bytes / 8; ++i) {
        e.tension.push_back(get(i * 8));
        e.lineOut.push_back(get(i * 8 + 4));
    }
    return true;
}

}  // namespace

const char* OutcomeWord(JournalOutcome o) { return kWords[int(o)]; }

std::optional<JournalOutcome> OutcomeFromWord(std::string_view word) {
    for (int i = 0; i < int(std::size(kWords)); ++i)
        if (word == kWords[i]) return JournalOutcome(i);
    return std::nullopt;
}

// An empty path goes straight to memory and is no problem to report. Only a file that opened fully
// makes the journal persistent.
JournalStore::JournalStore(std::string path, DevLog* log, std::optional<std::string> verdict)
    : path_(std::move(path)), log_(log), verdict_(std::move(verdict)) {
    std::string why;
    if (!path_.empty() && OpenFile(why)) {
        persistent_ = true;
        return;
    }
    if (!path_.empty()) {
        problem_ = "the journal in " + path_ + " " + why +
                   ". It was left as it is; this session's catches are shown but not kept. To keep a journal "
                   "again: quit the game and move the profile away (mv " + path_ + " " + path_ +
                   ".broken), or delete the table (sqlite3 " + path_ + " \"drop table journal\"), which keeps "
                   "the profile and starts a new journal.";
        Report(problem_);
    }
    // OpenFile may have left a handle open when it failed; it is closed here before OpenMemory
    // overwrites db_.
    Close();
    OpenMemory();
}

JournalStore::~JournalStore() { Close(); }

void JournalStore::Report(const std::string& line) const {
    if (log_) log_->Error(line);
    std::fprintf(stderr, "reedwater: %s\n", line.c_str());
}

// The statement goes first, because sqlite3_close refuses a connection that still has one. With
// both pointers nulled, a second call does nothing.
void JournalStore::Close() {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool JournalStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The same table and INSERT are set up here, so Add needs no separate path. If even this fails,
// insert_ is null and Add keeps entries in the list alone.
bool JournalStore::OpenMemory() {
    entries_.clear();
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !Exec(kCreate) || !Prepare()) {
        Report("the journal cannot even be kept in memory: " + std::string(db_ ? sqlite3_errmsg(db_) : "no memory"));
        Close();
        return false;
    }
    return true;
}

bool JournalStore::Prepare() {
    return sqlite3_prepare_v3(db_, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) == SQLITE_OK;
}

// On failure, why holds the end of a sentence that the constructor begins with "the journal in
// <path>", so each text must start with a verb.
bool JournalStore::OpenFile(std::string& why) {
    // The profile store made and stamped the file; a file that is not
    // there is not ours to create.
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("cannot be opened (") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ")";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to half a second for another connection's lock before giving up.
    sqlite3_busy_timeout(db_, 500);
    sqlite3_stmt* st = nullptr;
    // Runs a query and takes the first column of its first row as text. No row at all still counts
    // as success, with out empty.
    auto one = [&](const char* sql, std::string& out) {
        out.clear();
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return false;
        const int r = sqlite3_step(st);
        if (r == SQLITE_ROW) out = Text(st, 0);
        sqlite3_finalize(st);
        st = nullptr;
        return r == SQLITE_ROW || r == SQLITE_DONE;
    };
    std::string out;
    if (!one("PRAGMA user_version", out)) {
        why = std::string("cannot be read (") + sqlite3_errmsg(db_) + ")";
        return false;
    }
    // An empty or unreadable version counts as 0 and is refused like format 1.
    if (std::atoi(out.c_str()) < 2) {
        why = "cannot be kept: the profile file is of format " + out + ", which has no journal";
        return false;
    }
    if (!one("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'journal'", out)) {
        why = std::string("cannot be read (") + sqlite3_errmsg(db_) + ")";
        return false;
    }
    if (out == "0") {
        // IMMEDIATE takes the write lock at the start, so a locked file shows up before the table
        // is created.
        if (!Exec("BEGIN IMMEDIATE") || !Exec(kCreate) || !Exec("COMMIT")) {
            // The message is taken before the ROLLBACK, which would replace it. Autocommit is off
            // only while a transaction is open, so a failed BEGIN is not rolled back.
            why = std::string("cannot be created (") + sqlite3_errmsg(db_) + ")";
            if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
            return false;
        }
    } else {
        // The verdict has three states: text names damage already found, an empty string means a
        // check found none, and no value means the check has to be run here.
        if (verdict_ && !verdict_->empty()) {
            why = "is damaged (" + *verdict_ + ")";
            return false;
        }
        if (!verdict_ && (!one("PRAGMA integrity_check(journal)", out) || out != "ok")) {
            // SQLite heads its list with "*** in database main ***": the line after says what.
            if (out.rfind("***", 0) == 0 && out.find('\n') != std::string::npos) out = out.substr(out.find('\n') + 1);
            // An empty result means the check itself failed to run, so the connection's error is
            // given instead. Otherwise the first finding is enough.
            why = "is damaged (" + (out.empty() ? std::string(sqlite3_errmsg(db_)) : out.substr(0, out.find('\n'))) + ")";
            return false;
        }
        // An intact table can still lack columns. One without photo and marks is refused with "no
        // column photo, marks"; extra columns pass this check.
        std::set<std::string> have;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('journal')", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) have.insert(Text(st, 0));
            sqlite3_finalize(st);
            st = nullptr;
        }
        std::string missing;
        for (const char* c : kColumns)
            if (!have.count(c)) missing += (missing.empty() ? "" : ", ") + std::string(c);
        if (!missing.empty()) {
            why = "has a table of another shape (no column " + missing + ")";
            return false;
        }
    }
    // Comes after the table is created or checked, since preparing the INSERT needs the table to
    // exist.
    if (!Prepare()) {
        why = std::string("cannot be written (") + sqlite3_errmsg(db_) + ")";
        return false;
    }
    Exec("PRAGMA synchronous=NORMAL");
    LoadAll();
    if (skipped_ > 0)
        Report("the journal in " + path_ + " has " + std::to_string(skipped_) +
               " entries that cannot be read; they are left as they are and not shown");
    return true;
}

void JournalStore::LoadAll() {
    entries_.clear();
    skipped_ = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, kSummary, -1, &st, nullptr) != SQLITE_OK) return;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        bool ok = true;
        // These are the numeric columns of kSummary; the gaps 1, 15, 16 and 17 are the date,
        // outcome, reason and photo, which are text.
        for (int c : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18}) ok = ok && IsNumber(st, c);
        const auto outcome = OutcomeFromWord(Text(st, 15));
        if (!ok || !outcome) {
            // The row is counted and left in the table; OpenFile reports the total once.
            ++skipped_;
            continue;
        }
        JournalEntry e;
        e.id = sqlite3_column_int64(st, 0);
        e.when = Text(st, 1);
        e.playDay = sqlite3_column_int(st, 2);
        e.fishId = sqlite3_column_int(st, 3);
        e.kg = float(sqlite3_column_double(st, 4));
        e.fishery = sqlite3_column_int(st, 5);
        e.weather = sqlite3_column_int(st, 6);
        e.baitId = sqlite3_column_int(st, 7);
        e.lure = sqlite3_column_int(st, 8) != 0;
        e.hookId = sqlite3_column_int(st, 9);
        e.lineId = sqlite3_column_int(st, 10);
        e.rodId = sqlite3_column_int(st, 11);
        e.drag = float(sqlite3_column_double(st, 12));
        e.fightSeconds = float(sqlite3_column_double(st, 13));
        e.maxTension = float(sqlite3_column_double(st, 14));
        e.outcome = *outcome;
        e.reason = Text(st, 16);
        e.photo = Text(st, 17);
        e.recordPending = sqlite3_column_int(st, 18) != 0;
        // A REAL column can hold infinity, which passes the type check above.
        if (!std::isfinite(e.kg) || !std::isfinite(e.fightSeconds) || !std::isfinite(e.maxTension)) {
            ++skipped_;
            continue;
        }
        entries_.push_back(std::move(e));
    }
    sqlite3_finalize(st);
    // The loop also ends on an error. The entries read up to then stay in the list.
    if (rc != SQLITE_DONE) {
        problem_ = "the journal in " + path_ + " could not be read to the end (" + sqlite3_errmsg(db_) + ")";
        Report(problem_);
    }
}

// The pointer leads into entries_, so a later Add may invalidate it.
const JournalEntry* JournalStore::Find(std::int64_t id) const {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

// Halves the samples until no more than max are left, after cutting both series to the same
// length. A max of 0 or 1 turns thinning off; with 0 the loop would never end, as one sample
// cannot be halved.
void JournalStore::Thin(JournalEntry& e, size_t max) {
    const size_t n = std::min(e.tension.size(), e.lineOut.size());
    e.tension.resize(n);
    e.lineOut.resize(n);
    while (max > 1 && e.tension.size() > max) {
        // Keep the last sample: the moment the line parted must stay.
        std::vector<float> t, l;
        const size_t last = e.tension.size() - 1;
        // Starts at the parity of the last index, so the steps of two end on it. With max 4, ten
        // samples keep 1, 3, 5, 7, 9 and then 1, 5, 9 of the originals, and a step of 0.1 s grows
        // to 0.4 s.
        for (size_t i = last % 2; i <= last; i += 2) {
            t.push_back(e.tension[i]);
            l.push_back(e.lineOut[i]);
        }
        e.tension.swap(t);
        e.lineOut.swap(l);
        e.step *= 2.0f;
    }
}

std::string JournalStore::MarksText(const std::vector<FightMark>& marks) {
    std::string out;
    char buf[64];
    for (auto& m : marks) {
        const char* k = m.kind == FightMark::Kind::Run ? "run" : m.kind == FightMark::Kind::Drag ? "drag" : "break";
        std::snprintf(buf, sizeof buf, "%s%s %.2f %.3g", out.empty() ? "" : ";", k, double(m.t), double(m.value));
        out += buf;
    }
    return out;
}

std::vector<FightMark> JournalStore::ParseMarks(std::string_view text) {
    std::vector<FightMark> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string item(text.substr(pos, end - pos));
        pos = end + 1;
        char kind[8] = {};
        double t = 0, v = 0;
        // The width 7 leaves room for the terminator in kind. An item with a missing number or an
        // unknown word is dropped and the rest are still read.
        if (std::sscanf(item.c_str(), "%7s %lf %lf", kind, &t, &v) != 3 || !std::isfinite(t) || !std::isfinite(v))
            continue;
        FightMark m;
        if (std::strcmp(kind, "run") == 0) m.kind = FightMark::Kind::Run;
        else if (std::strcmp(kind, "drag") == 0) m.kind = FightMark::Kind::Drag;
        else if (std::strcmp(kind, "break") == 0) m.kind = FightMark::Kind::Break;
        else continue;
        m.t = float(t);
        m.value = float(v);
        out.push_back(m);
    }
    return out;
}

// Returns whether the row was written; the entry joins the list either way.
bool JournalStore::Add(JournalEntry e) {
    Thin(e);
    bool ok = false;
    if (insert_) {
        const std::string trace = PackTrace(e);
        const std::string marks = MarksText(e.marks);
        // A statement must be reset before it can be bound again, and a reset alone keeps the old
        // values.
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        sqlite3_bind_text(insert_, 1, e.when.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert_, 2, e.playDay);
        sqlite3_bind_int(insert_, 3, e.fishId);
        sqlite3_bind_double(insert_, 4, double(e.kg));
        sqlite3_bind_int(insert_, 5, e.fishery);
        sqlite3_bind_int(insert_, 6, e.weather);
        sqlite3_bind_int(insert_, 7, e.baitId);
        sqlite3_bind_int(insert_, 8, e.lure ? 1 : 0);
        sqlite3_bind_int(insert_, 9, e.hookId);
        sqlite3_bind_int(insert_, 10, e.lineId);
        sqlite3_bind_int(insert_, 11, e.rodId);
        sqlite3_bind_double(insert_, 12, double(e.drag));
        sqlite3_bind_double(insert_, 13, double(e.fightSeconds));
        sqlite3_bind_double(insert_, 14, double(e.maxTension));
        // STATIC skips the copy, which is allowed because the word table lives as long as the
        // program. The other texts are copied by SQLite.
        sqlite3_bind_text(insert_, 15, OutcomeWord(e.outcome), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert_, 16, e.reason.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 17, e.photo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert_, 18, e.recordPending ? 1 : 0);
        sqlite3_bind_double(insert_, 19, double(e.step));
        // For an empty trace, data() is still not null, so a blob of length zero is stored and the
        // NOT NULL column accepts it.
        sqlite3_bind_blob(insert_, 20, trace.data(), int(trace.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 21, marks.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert_) == SQLITE_DONE;
        // The id column is an INTEGER PRIMARY KEY, so the row id is the entry's id.
        if (ok) e.id = sqlite3_last_insert_rowid(db_);
        else problem_ = "the journal could not write an entry to " + path_ + " (" + sqlite3_errmsg(db_) + ")";
        // Ends the statement so it holds no lock until the next Add. The error text was read
        // before this.
        sqlite3_reset(insert_);
    }
    if (!ok) {
        if (!problem_.empty()) Report(problem_);
        // Shown for the session all the same, with an id no row has.
        e.id = unsavedId_--;
    } else if (persistent_ && !problem_.empty() && problem_.find("could not write") != std::string::npos) {
        // A write that works again clears an earlier write failure, but not other problems. The
        // test searches for words of the message set above, so the two must match.
        problem_.clear();
    }
    // The list holds summaries, as after LoadAll. The samples are dropped once the row has been
    // written and come back through LoadTrace.
    e.tension.clear();
    e.lineOut.clear();
    e.marks.clear();
    entries_.push_back(std::move(e));
    return ok;
}

bool JournalStore::LoadTrace(JournalEntry& e) const {
    // Entries that were never saved have no row to read.
    if (!db_ || e.id <= 0) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT step_s, trace, marks FROM journal WHERE id = ?1", -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(st, 1, e.id);
    bool ok = false;
    if (sqlite3_step(st) == SQLITE_ROW && IsNumber(st, 0)) {
        const double step = sqlite3_column_double(st, 0);
        const void* blob = sqlite3_column_blob(st, 1);
        const size_t bytes = size_t(sqlite3_column_bytes(st, 1));
        // SQLite returns a null pointer for an empty blob, so null is accepted only with zero
        // bytes. UnpackTrace comes last because it alone changes the entry.
        ok = step > 0.0 && std::isfinite(step) && (bytes == 0 || blob) && UnpackTrace(blob, bytes, e);
        if (ok) {
            e.step = float(step);
            e.marks = ParseMarks(Text(st, 2));
        }
    }
    sqlite3_finalize(st);
    return ok;
}

// The list is changed first, so the session shows the photo even if the table cannot be written.
// The result tells whether the UPDATE ran, which is also true when no row has the id.
bool JournalStore::SetPhoto(std::int64_t id, const std::string& file) {
    for (auto& e : entries_)
        if (e.id == id) e.photo = file;
    if (!db_ || id <= 0) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "UPDATE journal SET photo = ?2 WHERE id = ?1", -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_int64(st, 1, id);
    sqlite3_bind_text(st, 2, file.c_str(), -1, SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

// Works as SetPhoto does: the list first, then the row, with false when there is no row to write
// to or the UPDATE fails.
bool JournalStore::SetRecordPending(std::int64_t id, bool pending) {
    for (auto& e : entries_)
        if (e.id == id) e.recordPending = pending;
    if (!db_ || id <= 0) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "UPDATE journal SET record_pending = ?2 WHERE id = ?1", -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(st, 1, id);
    sqlite3_bind_int(st, 2, pending ? 1 : 0);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

}  // namespace rw
