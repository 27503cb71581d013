// Linked profile keys on a real file: keeping a fish writes the keepnet and
// both totals as one, so a kill at any disk step leaves them agreeing; a
// stored value of the wrong type is reported and never overwritten.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "KillVfs.h"
#include "core/PlayerData.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/TextList.h"
#include "ProfileFolder.h"

using namespace rw;
using rw::test::Game;
namespace fs = std::filesystem;

namespace {

struct ProfileFile : test::ProfileFolder {};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(ProfileFile, KillAtEachWriteOfKeepingAFishLeavesKeepnetAndTotalsAgreeing) {
    {
        // A profile with one fish kept, closed cleanly.
        SqlitePreferenceStore s(File());
        Game g(&s);
        g.Launch();
        ASSERT_TRUE(g.player().KeepFish(3, 0.5f));
    }
    const std::string base = ReadAll(File());
    int kills = 0;
    for (int step = 1; step < 100; ++step) {
        for (const char* side : {"-wal", "-shm", "-journal"}) fs::remove(File() + side);
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << base;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            test::KillVfs::Install();
            SqlitePreferenceStore s(File());
            Game g(&s);
            g.Launch();  // the same day: the start writes nothing
            test::KillVfs::Arm(step);
            _exit(g.player().KeepFish(5, 0.75f) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            break;  // kept before this step: every step was tried
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        SqlitePreferenceStore s(File());
        ASSERT_TRUE(s.persistent()) << s.problem();
        const auto fish = SplitList(s.GetString("NET_FISHES"), '*');
        const int count = s.GetInt("TOTAL_FISH", 0);
        const float kg = s.GetFloat("TOTAL_FISH_WEIGHT", 0.0f);
        SCOPED_TRACE("killed at step " + std::to_string(step));
        EXPECT_EQ(int(fish.size()), count) << s.GetString("NET_FISHES");
        EXPECT_FLOAT_EQ(kg, count == 2 ? 1.25f : 0.5f);
    }
    EXPECT_GE(kills, 1) << "keeping a fish took no disk step";
}

// A coin balance stored as text (by a tool, or by hand) is not the game's
// to replace: reported at start, kept byte for byte, and saving stops with
// the reason shown rather than writing a half-changed profile.
TEST_F(ProfileFile, ValueOfTheWrongTypeIsReportedNotOverwritten) {
    {
        SqlitePreferenceStore s(File());
        s.SetString("COINS", "6");
        s.SetInt("LAST_DAY_GAME", 15);
        s.SetString("BAITS", "0;-1");
    }
    // What the sqlite3 tool shows for a key: value and storage type.
    auto row = [&](const char* key) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select value || ':' || typeof(value) from prefs where key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        std::string out = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    };
    SqlitePreferenceStore s(File());
    Game g(&s);
    g.Launch();
    EXPECT_EQ(s.unsavedReason(), "") << "nothing is lost until the key changes";
    g.player().AddSubItem(2, "Bait", 5);
    g.player().AddSubCoins(10);
    EXPECT_NE(s.unsavedReason().find("\"COINS\" holds text (6) where the game keeps a whole number"), std::string::npos)
        << s.unsavedReason();
    EXPECT_NE(s.unsavedReason().find("not overwritten"), std::string::npos);
    EXPECT_GE(s.failedWrites(), 1);
    EXPECT_FALSE(s.RetrySave());
    EXPECT_EQ(row("COINS"), "6:text");
    // Changes wait with it: the file never holds some of them.
    g.player().AddSubItem(3, "Bait", 5);
    EXPECT_EQ(g.player().PlayerBaits.size(), 3u) << "the session has the bait";
    EXPECT_EQ(row("BAITS"), "0;-1*2;5:text");
}
