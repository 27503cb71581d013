// The profile file: values and types survive a reopen, the file reads
// plainly with the sqlite3 tool, it is private to the player, a process
// killed mid-write loses nothing it was told was saved, and a damaged file
// is left alone while the game keeps running.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/SqlitePreferenceStore.h"
#include "ProfileFolder.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

// The tests use dir and File() from the base folder fixture; the empty struct only gives this
// suite its own name.
struct PrefsDir : test::ProfileFolder {};

// Binary mode keeps every byte as stored, since callers compare whole files for equality. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The mask drops the file type and leaves the permission bits. st starts zeroed, so a path that
// cannot be read gives 0, which matches none of the modes expected here.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// What the sqlite3 tool would print for one key: value and storage type.
std::pair<std::string, std::string> RawRow(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    // Read-only, so looking at the profile can neither create nor alter it.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select value, typeof(value) from prefs where key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::pair<std::string, std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        // SQLite turns integers and reals into text here, while typeof was worked out in the query
        // and still names the stored type. A missing key skips this and leaves both strings empty.
        out.first = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out.second = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    // The statement must go first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST_F(PrefsDir, ValuesAndTypesSurviveReopen) {
    {
        // The inner scope destroys this store before the second one opens, so the later checks
        // read what reached the file and not values held in memory.
        SqlitePreferenceStore s(File());
        ASSERT_TRUE(s.persistent()) << s.problem();
        EXPECT_TRUE(s.SetInt("COINS", 1250));
        EXPECT_TRUE(s.SetInt("PLAYER_ID", -1));
        EXPECT_TRUE(s.SetFloat("TOTAL_FISH_WEIGHT", 12.35f));
        EXPECT_TRUE(s.SetFloat("TINY", 7.038531e-26f));  // the one float the readable form cannot carry
        EXPECT_TRUE(s.SetString("HOOKS", "0;-1*3;5"));
        EXPECT_TRUE(s.SetString("NAME", "Józef \"Szczupak\" O'Neil"));
        EXPECT_TRUE(s.SetString("NET_FISHES", ""));
        EXPECT_TRUE(s.SetInt("RATE", 1));
        // The last set decides the type too: RATE goes from integer to text and must read back as
        // a string.
        EXPECT_TRUE(s.SetString("RATE", "overwritten with another type"));
        EXPECT_TRUE(s.SetInt("GONE", 3));
        EXPECT_TRUE(s.DeleteKey("GONE"));
        EXPECT_FALSE(s.DeleteKey("NEVER_SET"));
    }
    SqlitePreferenceStore s(File());
    ASSERT_TRUE(s.persistent()) << s.problem();
    EXPECT_EQ(s.GetInt("COINS"), 1250);
    // The default 7 differs from the stored -1, so a lost value cannot pass as a found one.
    EXPECT_EQ(s.GetInt("PLAYER_ID", 7), -1);
    EXPECT_EQ(s.GetFloat("TOTAL_FISH_WEIGHT"), 12.35f);
    EXPECT_EQ(s.GetFloat("TINY"), 7.038531e-26f);
    EXPECT_EQ(s.GetString("HOOKS", "0;-1"), "0;-1*3;5");
    EXPECT_EQ(s.GetString("NAME"), "Józef \"Szczupak\" O'Neil");
    EXPECT_TRUE(s.HasKey("NET_FISHES"));
    // A stored empty string counts as a value and must not be mistaken for a missing key.
    EXPECT_EQ(s.GetString("NET_FISHES", "default"), "");
    EXPECT_EQ(s.GetString("RATE"), "overwritten with another type");
    EXPECT_FALSE(s.HasKey("GONE"));

    // A get of another type, like a missing key, gives the caller's default.
    EXPECT_EQ(s.GetInt("HOOKS", 42), 42);
    EXPECT_EQ(s.GetFloat("COINS", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("COINS", "none"), "none");
    EXPECT_EQ(s.GetInt("MISSING", -1), -1);

    bool sawWeight = false;
    for (const auto& e : s.List())
        if (e.key == "TOTAL_FISH_WEIGHT") {
            sawWeight = true;
            EXPECT_EQ(e.type, PreferenceStore::Type::Float);
            // The listed text is the short form of the float, not its widened double, which begins
            // 12.35000038.
            EXPECT_EQ(e.text, "12.35");
        }
    EXPECT_TRUE(sawWeight);
    EXPECT_EQ(s.IntegrityCheck(), "ok");
}

TEST_F(PrefsDir, FileReadsPlainlyWithTheSqliteTool) {
    {
        SqlitePreferenceStore s(File());
        s.SetString("HOOKS", "0;-1*3;5");
        s.SetInt("COINS", 40);
        // Widened directly to a double, 0.1f would print as about 0.100000001490116. Expecting
        // "0.1" below means the column must hold the double for the short decimal.
        s.SetFloat("TOTAL_FISH_WEIGHT", 0.1f);
    }
    EXPECT_EQ(RawRow(File(), "HOOKS"), (std::pair<std::string, std::string>{"0;-1*3;5", "text"}));
    EXPECT_EQ(RawRow(File(), "COINS"), (std::pair<std::string, std::string>{"40", "integer"}));
    EXPECT_EQ(RawRow(File(), "TOTAL_FISH_WEIGHT"), (std::pair<std::string, std::string>{"0.1", "real"}));
}

TEST_F(PrefsDir, DataFolderAndProfileArePrivate) {
    // Nothing in this test creates a or b, so DataDir has to make the whole chain of folders.
    std::string nested = (dir / "a" / "b" / "reedwater").string();
    std::string err;
    ASSERT_EQ(DataDir(nested, &err), nested) << err;
    EXPECT_EQ(ModeOf(nested), 0700u);

    ::setenv("REEDWATER_DATA_DIR", nested.c_str(), 1);
    {
        SqlitePreferenceStore s;  // default location honours the setting
        EXPECT_EQ(s.path(), nested + "/profile.db");
        ASSERT_TRUE(s.persistent()) << s.problem();
        s.SetString("PLAYER_ID_TOKEN", "secret");
    }
    ::unsetenv("REEDWATER_DATA_DIR");
    EXPECT_EQ(ModeOf(nested + "/profile.db"), 0600u);
    // The side files may be gone once the store has closed, so their mode is checked only if they
    // exist.
    for (const char* side : {"-wal", "-shm"}) {
        if (fs::exists(nested + "/profile.db" + side)) {
            EXPECT_EQ(ModeOf(nested + "/profile.db" + side), 0600u);
        }
    }

    // A profile left readable by others is tightened on open.
    { std::ofstream(File()).flush(); }
    ::chmod(File().c_str(), 0644);
    SqlitePreferenceStore s(File());
    // The file is empty at this point, and an empty file must be accepted as a new profile.
    ASSERT_TRUE(s.persistent()) << s.problem();
    EXPECT_EQ(ModeOf(File()), 0600u);
}

TEST(DataDirResolution, SettingThenXdgThenHome) {
    // A null field means the variable is unset. The first setting names the folder itself and
    // loses its trailing slash, while the XDG and HOME paths get a reedwater folder appended; a
    // relative XDG path is passed over for HOME.
    struct Case {
        const char* rwDir;
        const char* xdg;
        const char* home;
        std::string want;
    } cases[] = {
        {"/srv/rw/", "/x", "/h", "/srv/rw"},
        {nullptr, "/x/data", "/h", "/x/data/reedwater"},
        {nullptr, "relative/ignored", "/h", "/h/.local/share/reedwater"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.local/share/reedwater"},
    };
    // Copies the value, because the pointer from getenv may not survive the setenv calls below.
    // Unset stays distinct from empty.
    auto keep = [](const char* n) {
        const char* v = getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto oldRw = keep("REEDWATER_DATA_DIR"), oldXdg = keep("XDG_DATA_HOME"), oldHome = keep("HOME");
    auto put = [](const char* n, const char* v) { v ? setenv(n, v, 1) : unsetenv(n); };
    for (const auto& c : cases) {
        put("REEDWATER_DATA_DIR", c.rwDir);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(ResolveDataDir(), c.want);
    }
    EXPECT_EQ(ResolveDataDir("/given"), "/given");
    // The environment belongs to the whole test process, so later tests need the old values back,
    // including variables that were unset.
    put("REEDWATER_DATA_DIR", oldRw ? oldRw->c_str() : nullptr);
    put("XDG_DATA_HOME", oldXdg ? oldXdg->c_str() : nullptr);
    put("HOME", oldHome ? oldHome->c_str() : nullptr);
}

// A writer killed at random moments: each reopen must pass SQLite's
// integrity check and hold every set the writer had finished, and nothing
// newer than the one set it may have been in the middle of.
TEST_F(PrefsDir, KilledWriterLosesNoFinishedSet) {
    constexpr int kSlots = 8;
    // The fixed seed repeats the same delays on each execution, though where the kill lands still
    // depends on scheduling.
    std::mt19937 rng(12345);
    // Kept across runs because the profile is too: each new writer continues from the stored
    // counter.
    int lastAcked = -1;
    for (int run = 0; run < 6; ++run) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block except by _exit or the kill, so it cannot run on into
        // the parent's checks or the test framework.
        if (child == 0) {
            close(pipeFd[0]);
            SqlitePreferenceStore s(File());
            if (!s.persistent()) _exit(2);
            for (int i = s.GetInt("COUNTER", -1) + 1;; ++i) {
                // Slot first, counter last: a finished counter implies its slot.
                if (!s.SetInt("S" + std::to_string(i % kSlots), i)) _exit(3);
                if (!s.SetString("TEXT", "value " + std::to_string(i))) _exit(3);
                if (!s.SetInt("COUNTER", i)) _exit(3);
                // Sent only after the counter's set returned true, so a number in the pipe stands
                // for a finished save.
                if (write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        // With this end left open in the parent, the draining loop after the kill would never see
        // end of file and would hang.
        close(pipeFd[1]);
        // Let it run a random while, reading its acknowledgements as they come.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20 + rng() % 180);
        int v;
        // Runs for 20 to 199 ms. The read blocks, so the deadline is only looked at between
        // acknowledgements.
        while (std::chrono::steady_clock::now() < until)
            if (read(pipeFd[0], &v, sizeof v) == sizeof v) lastAcked = v;
        // SIGKILL cannot be caught, so no destructor closes the store. Numbers already in the pipe
        // outlive the writer, and the next loop collects them before the counter is judged.
        kill(child, SIGKILL);
        while (read(pipeFd[0], &v, sizeof v) == sizeof v) lastAcked = v;
        close(pipeFd[0]);
        int status = 0;
        // Waits until the writer is really gone, so the reopen below does not compete with it for
        // the file.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        ASSERT_GE(lastAcked, 0);

        SqlitePreferenceStore s(File());
        ASSERT_TRUE(s.persistent()) << s.problem();
        EXPECT_EQ(s.IntegrityCheck(), "ok");
        int counter = s.GetInt("COUNTER", -1);
        EXPECT_GE(counter, lastAcked) << "run " << run;
        // One more is allowed: the kill may fall after the counter was saved but before its number
        // was sent.
        EXPECT_LE(counter, lastAcked + 1) << "run " << run;
        for (int k = 0; k < kSlots; ++k) {
            // The newest value of this slot at or below the counter must be there;
            // the slot may be one step newer when the kill fell between sets.
            int newest = counter - ((counter - k) % kSlots + kSlots) % kSlots;
            // With counter 21 and k 6, newest is 21 - 7 = 14, so S6 holds 14, or 22 if the next
            // round had already written its slot. A negative newest, such as -3 for counter 3 and
            // k 5, means no finished round has used the slot.
            int got = s.GetInt("S" + std::to_string(k), -1);
            if (newest >= 0) {
                EXPECT_TRUE(got == newest || got == newest + kSlots) << "slot " << k << " " << got;
            }
        }
        std::string text = s.GetString("TEXT");
        // The text is set before the counter, so it too may be one round ahead.
        EXPECT_TRUE(text == "value " + std::to_string(counter) || text == "value " + std::to_string(counter + 1))
            << text;
    }
}

TEST_F(PrefsDir, DamagedFileIsLeftAloneAndGameRunsOnMemory) {
    // A valid profile whose pages are then overwritten in the middle.
    std::string realDb;
    {
        std::string f = (dir / "good.db").string();
        {
            SqlitePreferenceStore s(f);
            // About 80,000 bytes of values, enough to spread the database over many pages.
            for (int i = 0; i < 400; ++i) s.SetString("K" + std::to_string(i), std::string(200, 'x'));
        }
        realDb = ReadAll(f);
        ASSERT_GT(realDb.size(), 3 * 4096u);
        // The first and last 4096 bytes stay as they were, so the file still starts with a valid
        // SQLite header and the damage lies deeper in. The size check above keeps the subtraction
        // from wrapping.
        for (size_t i = 4096; i < realDb.size() - 4096; ++i) realDb[i] = char(i * 31);
    }
    struct Case {
        const char* name;
        // Held as a string with its length, since the bytes may include zeros; the second case
        // passes 11 so its literal is not cut at the embedded one.
        std::string bytes;
    } cases[] = {
        {"text", "this is not a profile\n"},
        {"random bytes", std::string("\x01\xff\x7f\x00garbage", 11) + std::string(5000, '\x5a')},
        {"damaged pages", realDb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(File());
        { std::ofstream(File(), std::ios::binary) << c.bytes; }
        DevLog log;
        SqlitePreferenceStore s(File(), &log);
        EXPECT_FALSE(s.persistent());
        EXPECT_NE(s.problem().find(File()), std::string::npos) << s.problem();
        EXPECT_NE(s.problem().find("mv "), std::string::npos) << "tells how to fix it";
        EXPECT_TRUE(log.Contains(File()));

        // Sets are refused for the disk but the session still sees them.
        EXPECT_EQ(s.GetInt("COINS", 5), 5);
        // False says the value did not reach the disk; the next get shows it is still kept for the
        // session.
        EXPECT_FALSE(s.SetInt("COINS", 900));
        EXPECT_EQ(s.GetInt("COINS"), 900);
        EXPECT_FALSE(s.SetString("NAME", "Ann"));
        EXPECT_EQ(s.GetString("NAME"), "Ann");

        // Compared after the sets and with the store still open, so neither opening nor setting
        // may have touched the file.
        EXPECT_EQ(ReadAll(File()), c.bytes) << "the damaged file was changed";
        // An empty side file is tolerated, but content there would mean the sets had been written
        // next to the profile.
        EXPECT_TRUE(!fs::exists(File() + "-wal") || fs::file_size(File() + "-wal") == 0);
    }
}

TEST_F(PrefsDir, UnwritableFileIsReadAndNotChanged) {
    {
        SqlitePreferenceStore s(File());
        s.SetInt("COINS", 77);
    }
    ::chmod(File().c_str(), 0400);
    const std::string before = ReadAll(File());
    // Returns what went wrong, empty when all is well.
    auto check = [&]() -> std::string {
        // Failures come back as text because this may run in a forked child, where a failed EXPECT
        // would not reach the parent's results.
        SqlitePreferenceStore s(File());
        if (s.persistent()) return "store claims it can write";
        if (s.problem().find("chmod") == std::string::npos) return "no fix named: " + s.problem();
        if (s.GetInt("COINS") != 77) return "stored value not read";
        if (s.SetInt("COINS", 78)) return "set reported as saved";
        if (s.GetInt("COINS") != 78) return "session lost the set";
        if (ReadAll(File()) != before) return "file changed";
        return {};
    };
    if (geteuid() != 0) {
        EXPECT_EQ(check(), "");
        return;
    }
    // Root writes any file: look through an unprivileged child instead.
    const uid_t nobody = 65534;
    // The child needs to own both folder and file: 0400 lets only the owner read, and the folder
    // must let it in.
    ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(File().c_str(), nobody, nobody), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        std::string failure = (setgid(nobody) == 0 && setuid(nobody) == 0) ? check() : "cannot drop privileges";
        if (write(fds[1], failure.data(), failure.size()) < 0) _exit(2);
        _exit(0);
    }
    // Only the child may hold the write end now, so the read loop ends when the child exits.
    close(fds[1]);
    std::string failure;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) failure.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Without this a child that crashed before writing would leave failure empty and look like a
    // pass.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(failure, "");
}

TEST_F(PrefsDir, UncreatableFolderRunsOnMemory) {
    // A regular file where the folder should be.
    std::string blocker = (dir / "blocker").string();
    { std::ofstream(blocker) << "x"; }
    std::string err;
    // A path through a regular file cannot be created even by root, so this fails whoever runs the
    // test. The empty result signals the failure and err carries the reason.
    EXPECT_EQ(DataDir(blocker + "/reedwater", &err), "");
    EXPECT_NE(err.find("REEDWATER_DATA_DIR"), std::string::npos) << err;

    SqlitePreferenceStore s(blocker + "/profile.db");
    EXPECT_FALSE(s.persistent());
    // As with a damaged file, the set reports false yet the value can be read back in the same
    // session.
    EXPECT_FALSE(s.SetInt("LEVEL", 2));
    EXPECT_EQ(s.GetInt("LEVEL"), 2);
}
