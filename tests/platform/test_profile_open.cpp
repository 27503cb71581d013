// Opening the profile file: a killed first start leaves a file the next
// start opens whole; files this build does not understand are refused and
// left byte for byte; a read-only file or folder is named as such, leaves
// nothing behind, and saving resumes once the permission is back.

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "KillVfs.h"
#include "platform/SqlitePreferenceStore.h"
#include "ProfileFolder.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

struct ProfileOpen : test::ProfileFolder {
    // Files in the folder other than the profile itself.
    std::string Others() const {
        std::string out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "profile.db") out += e.path().filename().string() + " ";
        return out;
    }
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file made by hand with the sqlite3 library, in the rollback journal
// mode an outside tool or an older build leaves.
void MakeDb(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_close(db);
}

// Runs `fn` as a user without the right to bypass permissions: root in a
// forked child that becomes "nobody" (the folder is handed to it first),
// anyone else directly. `fn` returns what went wrong, empty when all is well.
std::string AsUnprivileged(const fs::path& dir, const std::function<std::string()>& fn) {
    if (geteuid() != 0) return fn();
    const uid_t nobody = 65534;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (::chown(e.path().c_str(), nobody, nobody) != 0) return "cannot hand " + e.path().string() + " to nobody";
    if (::chown(dir.c_str(), nobody, nobody) != 0) return "cannot hand the folder to nobody";
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        std::string failure = (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0)
                                  ? fn()
                                  : "cannot drop privileges";
        if (write(fds[1], failure.data(), failure.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::string failure;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) failure.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the unprivileged child failed)";
    return failure;
}

std::string Has(const std::string& text, const std::string& part, const char* what) {
    return text.find(part) == std::string::npos ? std::string(what) + " missing \"" + part + "\" in: " + text + "\n"
                                                : std::string();
}

constexpr const char* kOldProfile =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);"
    "INSERT INTO prefs VALUES('COINS', 1250), ('NAME', 'Ann'), ('TOTAL_FISH_WEIGHT', 12.5),"
    "('NET_FISHES', '2;1.25*5;0.8'), ('LEVEL', 4);";

}  // namespace

// An older build's profile (rollback journal, no stamp) is stamped and
// switched to the write-ahead journal on its first start here. A kill at
// each disk step of that start: the next start opens it with every row.
TEST_F(ProfileOpen, KillDuringFirstStartsJournalSwitchLosesNoRow) {
    MakeDb(File(), kOldProfile);
    const std::string base = ReadAll(File());
    int kills = 0;
    for (int step = 1; step < 200; ++step) {
        for (const char* side : {"-wal", "-shm", "-journal"}) fs::remove(File() + side);
        WriteAll(File(), base);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            test::KillVfs::Install();
            test::KillVfs::Arm(step);
            SqlitePreferenceStore s(File());
            _exit(s.persistent() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the start failed by itself at step " << step;
            break;  // the start finished before this step: every step was tried
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        SCOPED_TRACE("killed at step " + std::to_string(step) + " (left: " + Others() + ")");
        SqlitePreferenceStore s(File());
        ASSERT_TRUE(s.persistent()) << s.problem();
        EXPECT_EQ(s.IntegrityCheck(), "ok");
        EXPECT_EQ(s.GetInt("COINS"), 1250);
        EXPECT_EQ(s.GetString("NAME"), "Ann");
        EXPECT_EQ(s.GetFloat("TOTAL_FISH_WEIGHT"), 12.5f);
        EXPECT_EQ(s.GetString("NET_FISHES"), "2;1.25*5;0.8");
        EXPECT_EQ(s.GetInt("LEVEL"), 4);
        EXPECT_EQ(s.List().size(), 5u);
        EXPECT_TRUE(s.SetInt("COINS", 1251));
    }
    EXPECT_GE(kills, 6) << "the first start took too few disk steps to test";
    // Stamped as ours.
    sqlite3* db = nullptr;
    sqlite3_open(File().c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), SqlitePreferenceStore::kFormat);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Files of another make or a newer format are refused with the reason and
// the fix, and keep every byte; the game runs on memory.
TEST_F(ProfileOpen, FilesNotOursAreRefusedAndKeepEveryByte) {
    const struct {
        const char* name;
        std::string sql;
        const char* says;
    } cases[] = {
        {"newer format", std::string(kOldProfile) + "CREATE TABLE profile_stamp(game TEXT NOT NULL, format INTEGER NOT NULL);"
                                                    "INSERT INTO profile_stamp VALUES('Reedwater', 3); PRAGMA user_version=3;",
         "newer version of the game (format 3"},
        {"a part's table in a format that has none",
         std::string(kOldProfile) + "CREATE TABLE profile_stamp(game TEXT NOT NULL, format INTEGER NOT NULL);"
                                    "INSERT INTO profile_stamp VALUES('Reedwater', 1); PRAGMA user_version=1;"
                                    "CREATE TABLE journal(id INTEGER PRIMARY KEY);",
         "tables this game does not know (journal)"},
        {"extra column", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value, updated INTEGER);"
                         "INSERT INTO prefs VALUES('COINS', 6, 1700000000);",
         "column this game does not know (prefs.updated"},
        {"value column of another type", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT);"
                                         "INSERT INTO prefs VALUES('COINS', 6);",
         "declares the value column as TEXT"},
        {"only an unknown table", "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 3);",
         "tables this game does not know (scores)"},
        {"an unknown table beside the profile", std::string(kOldProfile) + "CREATE TABLE notes(t TEXT);",
         "tables this game does not know (notes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(File() + side);
        MakeDb(File(), c.sql);
        const std::string before = ReadAll(File());
        {
            SqlitePreferenceStore s(File());
            EXPECT_FALSE(s.persistent());
            EXPECT_NE(s.problem().find(c.says), std::string::npos) << s.problem();
            EXPECT_NE(s.problem().find(File()), std::string::npos) << s.problem();
            EXPECT_NE(s.problem().find("left untouched"), std::string::npos) << s.problem();
            EXPECT_NE(s.problem().find("mv "), std::string::npos) << "names the fix: " << s.problem();
            EXPECT_EQ(s.unsavedReason(), s.problem());
            EXPECT_FALSE(s.SetInt("COINS", 7));
            EXPECT_EQ(s.GetInt("COINS"), 7) << "the session keeps its change";
            EXPECT_GE(s.failedWrites(), 1);
            EXPECT_FALSE(s.RetrySave());
        }
        EXPECT_EQ(ReadAll(File()), before) << "the file was changed";
        EXPECT_EQ(Others(), "") << "side files left behind";
    }
}

// A good profile in a folder without write permission: read, named as the
// folder's problem with its fix, nothing created or changed. A new profile
// there cannot even be created, and says so.
TEST_F(ProfileOpen, ReadOnlyFolderIsNamedAndLeftAlone) {
    {
        SqlitePreferenceStore s(File());
        ASSERT_TRUE(s.persistent()) << s.problem();
        s.SetInt("COINS", 77);
    }
    ASSERT_EQ(Others(), "");
    const std::string before = ReadAll(File());
    const std::string folder = dir.string();
    std::string failure = AsUnprivileged(dir, [&]() -> std::string {
        ::chmod(folder.c_str(), 0500);
        std::string f;
        {
            SqlitePreferenceStore s(folder + "/profile.db");
            if (s.persistent()) return "store claims it can write";
            f += Has(s.problem(), "folder " + folder + " is read-only", "problem");
            f += Has(s.problem(), "chmod u+w " + folder, "fix");
            if (s.GetInt("COINS") != 77) f += "stored value not read\n";
            if (s.SetInt("COINS", 78)) f += "set reported as saved\n";
            f += Has(s.unsavedReason(), "read-only", "notice reason");
        }
        {
            SqlitePreferenceStore s(folder + "/new.db");
            if (s.persistent()) return "a new profile claims it can write";
            f += Has(s.problem(), "cannot be created", "new profile problem");
            f += Has(s.problem(), "chmod u+w " + folder, "new profile fix");
        }
        ::chmod(folder.c_str(), 0700);
        return f;
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadAll(File()), before);
    EXPECT_EQ(Others(), "") << "files left behind";
}

// A profile file without write permission: read, named with its fix, and
// no side files of the read left behind, so once the permission is back
// the next start (or a retry in the same session) saves again.
TEST_F(ProfileOpen, ReadOnlyFileThenPermissionRestored) {
    {
        SqlitePreferenceStore s(File());
        ASSERT_TRUE(s.persistent()) << s.problem();
        s.SetInt("COINS", 77);
        s.SetString("NAME", "Ann");
    }
    const std::string before = ReadAll(File());
    const std::string file = File();
    const fs::path folder = dir;
    auto others = [folder] {
        std::string out;
        for (auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != "profile.db") out += e.path().filename().string() + " ";
        return out;
    };
    std::string failure = AsUnprivileged(dir, [&]() -> std::string {
        std::string f;
        ::chmod(file.c_str(), 0400);
        {
            SqlitePreferenceStore s(file);
            if (s.persistent()) return "store claims it can write";
            f += Has(s.problem(), "profile file " + file + " is read-only", "problem");
            f += Has(s.problem(), "chmod u+w " + file, "fix");
            if (s.GetInt("COINS") != 77) f += "stored value not read\n";
            if (s.SetInt("COINS", 78)) f += "set reported as saved\n";
        }
        if (ReadAll(file) != before) f += "file changed\n";
        if (!others().empty()) f += "left behind: " + others() + "\n";

        // The player follows the message: the next start saves.
        ::chmod(file.c_str(), 0600);
        {
            SqlitePreferenceStore s(file);
            if (!s.persistent()) return f + "no save after the fix: " + s.problem();
            if (!s.SetInt("COINS", 79)) f += "set failed after the fix\n";
        }
        if (SqlitePreferenceStore(file).GetInt("COINS") != 79) f += "set after the fix not on disk\n";

        // Read-only side files an older build left behind do not stop the saving either.
        for (const char* side : {"-wal", "-shm"}) {
            std::ofstream(file + side).flush();
            ::chmod((file + side).c_str(), 0400);
        }
        {
            SqlitePreferenceStore s(file);
            if (!s.persistent()) return f + "old read-only side files stop the start: " + s.problem();
            if (!s.SetInt("COINS", 79)) f += "set failed beside old read-only side files\n";
        }

        // Restored while the game runs: the retry writes the session's changes.
        ::chmod(file.c_str(), 0400);
        {
            SqlitePreferenceStore s(file);
            s.SetInt("COINS", 80);
            if (s.RetrySave()) f += "retry claims success while read-only\n";
            ::chmod(file.c_str(), 0600);
            if (!s.RetrySave()) f += "retry after the fix failed: " + s.unsavedReason() + "\n";
            if (!s.unsavedReason().empty()) f += "still unsaved after the retry\n";
            if (s.GetString("NAME") != "Ann") f += "session lost a value\n";
        }
        SqlitePreferenceStore s(file);
        if (s.GetInt("COINS") != 80) f += "the retried change is not on disk\n";
        if (s.GetString("NAME") != "Ann") f += "a value was lost\n";
        return f;
    });
    EXPECT_EQ(failure, "");
}

// The disk fills while the game runs (here: the process may not grow a
// file past 32 KiB, and the profile's journal already holds more, so every
// write fails as on a full disk). The game shows the notice with the
// store's reason, and the headless host ends with a failure code.
TEST_F(ProfileOpen, FullDiskShowsTheNoticeAndFailsTheHeadlessRun) {
    constexpr rlim_t kLimit = 32768;  // the shared-memory index file is exactly this size
    pid_t filler = fork();
    ASSERT_GE(filler, 0);
    if (filler == 0) {
        // A killed run leaves its write-ahead journal full beyond the limit.
        SqlitePreferenceStore s(File());
        s.SetString("NOTES", std::string(kLimit + 8192, 'n'));
        ::kill(::getpid(), SIGKILL);
        ::pause();
    }
    int status = 0;
    waitpid(filler, &status, 0);
    ASSERT_GT(fs::file_size(File() + "-wal"), kLimit);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string bin = std::string(RW_BIN_DIR) + "/reedwater-headless";
    const std::string prefsDir = dir.string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        dup2(out[1], 1);
        dup2(out[1], 2);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        struct rlimit lim {kLimit, kLimit};
        setrlimit(RLIMIT_FSIZE, &lim);
        execl(bin.c_str(), bin.c_str(), "--scene", "Fishery_Lake_0", "--bot", "none", "--frames", "400", "--quiet",
              "--prefs-dir", prefsDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << text.substr(0, 2000);
    EXPECT_NE(text.find("SaveNotice shown: cannot save the profile to " + File()), std::string::npos)
        << "no notice in the game";
    EXPECT_NE(text.find("profile writes failed; progress of this run is not saved"), std::string::npos);

    // Nothing half-written: the file opens sound with what it held.
    SqlitePreferenceStore s(File());
    ASSERT_TRUE(s.persistent()) << s.problem();
    EXPECT_EQ(s.IntegrityCheck(), "ok");
    EXPECT_EQ(s.GetString("NOTES").size(), kLimit + 8192);
}
