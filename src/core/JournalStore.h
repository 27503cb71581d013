#pragma once
// The angler's journal on disk: one row per hooked fish in the table
// "journal" of the profile file, beside the profile's keys.
//
//   sqlite3 profile.db "select at, fish, kg, outcome, reason from journal"
//
// Each entry is one INSERT, committed before Add returns: a process killed
// at any moment reopens with every entry it finished; the fight in
// progress (not yet added) is all it can lose.
//
// The table is this store's own: it creates it in a file the profile
// store has stamped (format 2 or later) and checks it at open. A table
// that is damaged or of another shape is reported, left as it is and not
// written; the journal then lives in memory for the session and the
// game plays on. Rows it cannot read are skipped and counted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rw {

class DevLog;

// How a fight ended. The words are what the file and the CSV hold.
enum class JournalOutcome { Kept, Released, LineBroke, RodBroke, Escaped, Cut };
const char* OutcomeWord(JournalOutcome o);  // "kept", "released", "line broke", "rod broke", "escaped", "cut"
std::optional<JournalOutcome> OutcomeFromWord(std::string_view word);

// A moment of the fight worth marking on its plot.
struct FightMark {
    enum class Kind { Run, Drag, Break };
    Kind kind = Kind::Run;
    float t = 0.0f;      // s since the hook was set
    float value = 0.0f;  // Drag: the new setting 0..1; Run: the run's length in s
};

struct JournalEntry {
    std::int64_t id = 0;        // row id, given when written
    int fishId = -1;            // catalogue fish
    float kg = 0.0f;
    int fishery = -1;           // fishery id; -1 unknown
    int playDay = 0;            // the profile's play-day count at the strike
    std::string when;           // local date and time of the strike, "YYYY-MM-DD HH:MM"
    int weather = 0;            // 0 sunny .. 4 storm
    int baitId = -1;            // bait, or lure when `lure`
    bool lure = false;
    int hookId = -1;
    int lineId = -1;
    int rodId = -1;
    float drag = 1.0f;          // drag at the strike, 0..1
    float fightSeconds = 0.0f;  // from the strike to landing or loss
    float maxTension = 0.0f;    // greatest strain as a share of the limit (1 = at the limit)
    JournalOutcome outcome = JournalOutcome::Escaped;
    std::string reason;         // what the player was told, in their language; may be empty
    std::string photo;          // picture file of a kept fish; empty: none
    bool recordPending = false; // heavier than the record and not yet checked with the server

    // The fight's trace (loaded on demand: LoadTrace), one sample every `step` s.
    float step = 0.1f;
    std::vector<float> tension;  // share of the limit
    std::vector<float> lineOut;  // m
    std::vector<FightMark> marks;
};

class JournalStore {
public:
    static constexpr const char* kTable = "journal";
    // 20 minutes at 0.1 s. A longer fight keeps every second sample (and
    // twice the step) until it fits, so its end is never cut off.
    static constexpr size_t kMaxSamples = 12000;

    // `path`: the profile file (stamped by the profile store); empty keeps
    // the journal in memory. Problems go to `log` when given and to stderr.
    // `verdict`: what the profile store's open found of this table
    // (PreferenceStore::PartVerdict); with one, the table is not checked again.
    explicit JournalStore(std::string path = {}, DevLog* log = nullptr, std::optional<std::string> verdict = std::nullopt);
    ~JournalStore();
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // True when entries reach the file.
    bool persistent() const { return persistent_; }
    // Why the journal is not kept on disk although a file was named (a
    // damaged table, one of another shape, a write that failed); empty when it is.
    const std::string& problem() const { return problem_; }
    // Rows of the file that could not be read (skipped, left untouched).
    int skippedRows() const { return skipped_; }

    // Every entry, oldest first, without traces.
    const std::vector<JournalEntry>& entries() const { return entries_; }
    const JournalEntry* Find(std::int64_t id) const;

    // Writes one finished fight (thinning a trace over kMaxSamples). The
    // entry joins entries() without its trace even when the write fails
    // (then false, and problem() says why): the session still shows it.
    bool Add(JournalEntry e);
    // Fills `e`'s trace and marks from the file (or the session's memory).
    bool LoadTrace(JournalEntry& e) const;
    bool SetPhoto(std::int64_t id, const std::string& file);
    bool SetRecordPending(std::int64_t id, bool pending);

    // Halves a trace until it has at most `max` samples.
    static void Thin(JournalEntry& e, size_t max = kMaxSamples);
    // Marks as the file holds them ("run 12.3 2.5;drag 13.0 0.65;break 20.4 0"), and back.
    static std::string MarksText(const std::vector<FightMark>& marks);
    static std::vector<FightMark> ParseMarks(std::string_view text);

private:
    bool OpenFile(std::string& why);
    bool OpenMemory();
    bool Prepare();
    void LoadAll();
    void Close();
    void Report(const std::string& line) const;
    bool Exec(const char* sql);

    std::string path_;
    DevLog* log_ = nullptr;
    std::optional<std::string> verdict_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    bool persistent_ = false;
    std::string problem_;
    int skipped_ = 0;
    std::int64_t unsavedId_ = -1;  // ids of entries no row holds count down from here
    std::vector<JournalEntry> entries_;
};

}  // namespace rw
