// The angler's journal in a real profile file: entries come back whole
// beside the profile's keys, a writer killed at any disk step keeps every
// entry it finished, and a damaged or foreign journal table costs neither
// the profile nor the session.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KillVfs.h"
#include "TempDir.h"
#include "core/JournalStore.h"
#include "platform/SqlitePreferenceStore.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

// Writes journal entries into a real SQLite file that also holds the preferences, then opens both
// stores again to see what survived. The preference store is opened first and gives the journal
// its path. Fight makes entries with predictable numbers, so that a reloaded one can be checked
// for being whole. The entry list comes back without traces, and LoadTrace fills them in for a
// single entry. Each fixture test has a temporary folder of its own, and without one SetUp fails
// and the test body does not run.
struct JournalFile : ::testing::Test {
    test::TempDir folder{"rw-journal"};
    void SetUp() override { ASSERT_TRUE(folder.ok()); }
    std::string File() const { return folder.File("profile.db"); }
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fight of `n` samples rising to the limit, with a run and a drag change.
JournalEntry Fight(int fish, float kg, int n, JournalOutcome how) {
    JournalEntry e;
    e.fishId = fish;
    e.kg = kg;
    e.fishery = 3;
    e.playDay = 7;
    e.when = "2025-01-15 12:30";
    e.weather = 2;
    e.baitId = 1;
    e.hookId = 2;
    e.lineId = 0;
    e.rodId = 4;
    e.drag = 0.8f;
    // Ten samples make a second, so 40 samples last 4 seconds.
    e.fightSeconds = 0.1f * float(n);
    e.outcome = how;
    // The comma and the quotation marks have to come back from the database unchanged.
    e.reason = how == JournalOutcome::LineBroke ? "The line broke, \"at the top\"" : "";
    for (int i = 0; i < n; ++i) {
        // The last sample is n / n = 1, so a trace that lost its end is recognised by its last
        // value.
        e.tension.push_back(float(i + 1) / float(n));
        e.lineOut.push_back(10.0f + 0.5f * float(i));
    }
    // Calling back() on an empty vector is undefined, and n may be 0.
    e.maxTension = e.tension.empty() ? 0.0f : e.tension.back();
    e.marks = {{FightMark::Kind::Run, 1.5f, 2.0f}, {FightMark::Kind::Drag, 2.0f, 0.65f}};
    if (how == JournalOutcome::LineBroke) e.marks.push_back({FightMark::Kind::Break, e.fightSeconds, 0.0f});
    return e;
}

}  // namespace

TEST_F(JournalFile, EntriesComeBackWholeBesideTheProfile) {
    {
        // Both stores close at the end of this block, so the checks after it see only what reached
        // the file.
        SqlitePreferenceStore prefs(File());
        ASSERT_TRUE(prefs.persistent()) << prefs.problem();
        prefs.SetInt("COINS", 321);
        JournalStore j(prefs.filePath());
        ASSERT_TRUE(j.persistent()) << j.problem();
        EXPECT_TRUE(j.Add(Fight(5, 2.25f, 40, JournalOutcome::LineBroke)));
        EXPECT_TRUE(j.Add(Fight(1, 0.5f, 0, JournalOutcome::Kept)));  // a fish landed before one sample
        // Entry ids start at 1, so id 2 is the second entry, entries()[1].
        EXPECT_TRUE(j.SetPhoto(2, "/photos/2.png"));
    }
    SqlitePreferenceStore prefs(File());
    ASSERT_TRUE(prefs.persistent()) << prefs.problem();
    EXPECT_EQ(prefs.GetInt("COINS"), 321);
    EXPECT_EQ(prefs.IntegrityCheck(), "ok");
    JournalStore j(prefs.filePath());
    ASSERT_EQ(j.entries().size(), 2u);
    // A copy, because LoadTrace fills the entry it is given.
    JournalEntry e = j.entries()[0];
    EXPECT_EQ(e.fishId, 5);
    EXPECT_FLOAT_EQ(e.kg, 2.25f);
    EXPECT_EQ(e.fishery, 3);
    EXPECT_EQ(e.playDay, 7);
    EXPECT_EQ(e.when, "2025-01-15 12:30");
    EXPECT_EQ(e.weather, 2);
    EXPECT_EQ(e.rodId, 4);
    EXPECT_FLOAT_EQ(e.drag, 0.8f);
    EXPECT_EQ(e.outcome, JournalOutcome::LineBroke);
    EXPECT_EQ(e.reason, "The line broke, \"at the top\"");
    EXPECT_TRUE(e.tension.empty()) << "the list is read without traces";
    ASSERT_TRUE(j.LoadTrace(e));
    ASSERT_EQ(e.tension.size(), 40u);
    EXPECT_FLOAT_EQ(e.tension.back(), 1.0f);
    // Sample 3 is 10 + 0.5 * 3 = 11.5.
    EXPECT_FLOAT_EQ(e.lineOut[3], 11.5f);
    ASSERT_EQ(e.marks.size(), 3u);
    EXPECT_EQ(e.marks[1].kind, FightMark::Kind::Drag);
    EXPECT_NEAR(e.marks[1].value, 0.65f, 1e-3f);
    EXPECT_EQ(e.marks[2].kind, FightMark::Kind::Break);
    EXPECT_EQ(j.entries()[1].photo, "/photos/2.png");
}

// A fight longer than the cap keeps its end (the break) and its length in time.
TEST(JournalTrace, ThinningKeepsTheLastSampleAndTheDuration) {
    // Just above the cap of 6, where dropping samples can most easily lose the last one, and far
    // above it.
    for (int n : {7, 8, 25001}) {
        JournalEntry e = Fight(1, 1.0f, n, JournalOutcome::LineBroke);
        JournalStore::Thin(e, 6);
        SCOPED_TRACE(n);
        EXPECT_LE(e.tension.size(), 6u);
        EXPECT_FLOAT_EQ(e.tension.back(), 1.0f);
        // Fewer samples must stand further apart to cover the same time, within one step. Seven
        // samples last 0.7 s; four samples 0.2 s apart would give 0.8 s, which is close enough.
        EXPECT_NEAR(e.step * float(e.tension.size()), 0.1f * float(n), e.step + 1e-3f);
    }
    // The unknown kind, the time "x" and the value "nan" are each dropped, which leaves the run
    // and the last drag.
    EXPECT_TRUE(JournalStore::ParseMarks("run 1 2;bogus 3 4;drag x 1;break 5 nan;drag 2 0.5").size() == 2)
        << "unreadable marks are skipped, readable ones kept";
}

// A writer killed at each disk step of adding entries: the file reopens
// sound with every entry whose Add returned, each whole, and at most the
// one in progress besides.
TEST_F(JournalFile, KilledWriterKeepsEveryFinishedEntry) {
    {
        SqlitePreferenceStore prefs(File());
        JournalStore j(prefs.filePath());
        ASSERT_TRUE(j.Add(Fight(2, 1.0f, 30, JournalOutcome::Kept)));
        prefs.SetInt("COINS", 55);
    }
    // Read after both stores have closed. Every round starts from these bytes: one entry and 55
    // coins.
    const std::string base = ReadAll(File());
    int kills = 0;
    // Each round kills one disk step later, until a child gets through all its entries. The limit
    // of 200 only bounds the loop.
    for (int step = 1; step < 200; ++step) {
        // Side files left by the killed child belong to another state of the database; SQLite
        // could apply them to the restored file.
        for (const char* side : {"-wal", "-shm", "-journal"}) fs::remove(File() + side);
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << base;
        // Bytes already in the pipe outlive the child, so the parent learns how many entries were
        // finished before the kill.
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipefd[0]);
            // Installed before the stores open the file, but armed only after they have, so
            // opening it uses up none of the counted steps.
            test::KillVfs::Install();
            SqlitePreferenceStore prefs(File());
            JournalStore j(prefs.filePath());
            test::KillVfs::Arm(step);
            for (int i = 0; i < 3; ++i) {
                // _exit leaves at once, without the destructors and exit handlers the child copied
                // from the test process. Status 1 makes the parent's check fail.
                if (!j.Add(Fight(10 + i, 1.5f + float(i), 600, JournalOutcome::LineBroke))) _exit(1);
                const char done = char('0' + i + 1);
                // Sent only after Add has returned: '1' after the first entry, up to '3'.
                if (write(pipefd[1], &done, 1) != 1) _exit(1);
            }
            _exit(0);
        }
        // The parent must close its own writing end, or read would never see the end of the pipe
        // and would wait forever.
        close(pipefd[1]);
        int finished = 0;
        char c;
        while (read(pipefd[0], &c, 1) == 1) finished = c - '0';
        close(pipefd[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // A normal exit means that the step number lies beyond the last disk step, so there is
        // nothing more to kill.
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            break;  // every step was tried
        }
        // Any other signal would be a crash of the child and not the planned kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        SCOPED_TRACE("killed at step " + std::to_string(step) + " after " + std::to_string(finished) + " entries");
        SqlitePreferenceStore prefs(File());
        ASSERT_TRUE(prefs.persistent()) << prefs.problem();
        EXPECT_EQ(prefs.GetInt("COINS"), 55);
        JournalStore j(prefs.filePath());
        ASSERT_TRUE(j.persistent()) << j.problem();
        // The entry already in the base file is not counted.
        const int added = int(j.entries().size()) - 1;
        EXPECT_GE(added, finished);
        // The kill may fall after an entry is stored but before its byte is sent: with 1 reported,
        // 1 or 2 may be found.
        EXPECT_LE(added, finished + 1);
        for (size_t i = 1; i < j.entries().size(); ++i) {
            JournalEntry e = j.entries()[i];
            ASSERT_TRUE(j.LoadTrace(e));
            // Index 0 is the base entry, so index 1 is fish 10, index 2 fish 11 and index 3 fish
            // 12; a gap or a swap would show.
            EXPECT_EQ(e.fishId, 10 + int(i) - 1);
            EXPECT_EQ(e.tension.size(), 600u);
            EXPECT_FLOAT_EQ(e.tension.back(), 1.0f);
        }
    }
    EXPECT_GE(kills, 3) << "adding entries took too few disk steps to test";
}

// What the journal does with a table it cannot trust: the profile opens
// with its keys, the journal says what is wrong and how to fix it, leaves
// the table's bytes alone and keeps the session's catches in memory.
TEST_F(JournalFile, DamagedOrForeignTableIsReportedAndThePlayGoesOn) {
    enum class Harm { PageDamage, OtherShape, BadRows };
    for (Harm harm : {Harm::PageDamage, Harm::OtherShape, Harm::BadRows}) {
        SCOPED_TRACE(int(harm));
        // The empty suffix removes the database itself, so each kind of harm starts from a new
        // file.
        for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(File() + side);
        {
            SqlitePreferenceStore prefs(File());
            prefs.SetInt("COINS", 900);
            JournalStore j(prefs.filePath());
            for (int i = 0; i < 30; ++i) ASSERT_TRUE(j.Add(Fight(i % 5, 1.0f, 300, JournalOutcome::Kept)));
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        // Moves everything from the write-ahead log into the main file and gives up that mode, so
        // that bytes changed in the file directly are the ones SQLite reads next.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        int root = 0, pageSize = 0;
        sqlite3_stmt* st = nullptr;
        // The schema gives the page on which the table starts; with the page size, that locates it
        // in the file.
        sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name='journal'",
                           -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        root = sqlite3_column_int(st, 0);
        pageSize = sqlite3_column_int(st, 1);
        sqlite3_finalize(st);
        if (harm == Harm::OtherShape)
            sqlite3_exec(db, "ALTER TABLE journal DROP COLUMN marks", nullptr, nullptr, nullptr);
        // Changes one field in each of two rows, so 30 - 2 = 28 entries stay readable.
        if (harm == Harm::BadRows)
            sqlite3_exec(db, "UPDATE journal SET outcome = 'eaten' WHERE id = 3; UPDATE journal SET kg = 'heavy' WHERE id = 4",
                         nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (harm == Harm::PageDamage) {
            // The journal's root page says it is a page kind that does not exist.
            std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
            // SQLite counts pages from 1, so page 3 of 4096 bytes would begin at 2 * 4096 = 8192.
            f.seekp(std::streamoff(root - 1) * pageSize);
            const char junk[16] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
            f.write(junk, sizeof junk);
        }

        SqlitePreferenceStore prefs(File());
        ASSERT_TRUE(prefs.persistent()) << prefs.problem();
        EXPECT_EQ(prefs.GetInt("COINS"), 900);
        // As the game opens it: with what the profile's own check found.
        JournalStore j(prefs.filePath(), nullptr, prefs.PartVerdict(JournalStore::kTable));
        if (harm == Harm::PageDamage) {
            JournalStore unaided(prefs.filePath());
            EXPECT_NE(unaided.problem().find("is damaged"), std::string::npos) << "its own check finds it too";
        }
        if (harm == Harm::BadRows) {
            EXPECT_TRUE(j.persistent()) << "a few bad rows do not stop the journal";
            EXPECT_EQ(j.skippedRows(), 2);
            EXPECT_EQ(j.entries().size(), 28u);
            // The remaining checks are for a table that is refused as a whole.
            continue;
        }
        EXPECT_FALSE(j.persistent());
        EXPECT_NE(j.problem().find(harm == Harm::PageDamage ? "is damaged" : "another shape"), std::string::npos)
            << j.problem();
        EXPECT_NE(j.problem().find("drop table journal"), std::string::npos) << "names the fix: " << j.problem();
        EXPECT_TRUE(j.entries().empty());
        // Add returns true although the journal is not persistent, so its result does not show
        // that an entry is on disk.
        EXPECT_TRUE(j.Add(Fight(1, 2.0f, 10, JournalOutcome::Released))) << "kept in memory for the session";
        // The list was empty before, so this is the entry just added, and its trace must be
        // available without the table.
        JournalEntry e = j.entries().back();
        EXPECT_TRUE(j.LoadTrace(e));
        EXPECT_EQ(e.tension.size(), 10u);
        EXPECT_TRUE(prefs.SetInt("COINS", 901)) << "the profile still saves";
        if (harm == Harm::PageDamage) {
            // The preference store also names the damaged part itself, while its own keys stay
            // usable.
            EXPECT_NE(prefs.partProblem().find("journal"), std::string::npos);
        }
    }
}
