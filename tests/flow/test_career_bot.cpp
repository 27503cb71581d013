// The career bot through the headless program on a real profile folder:
// a new profile played over two play days (the game started twice, a day
// apart on the device's calendar) reaches a quest target, sells fish, buys
// from the shop and plays a tournament on the game's own server, with no
// error in the log; the longer runs of several seeds, each twice for the
// same bytes, are scripts/career.sh.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BotRun.h"
#include "TempDir.h"

namespace rw {
namespace {

using test::RunHeadless;
using test::TempDir;

// A figure of the summary line "career days=2 coins=... quest_targets=1 ...".
int Figure(const std::string& out, const std::string& name) { return test::FigureOn(out, "career days=", name); }

TEST(CareerBot, TwoPlayDaysFromANewProfile) {
    TempDir dir;
    const test::BotRun r = RunHeadless({"--bot", "career", "--days", "2", "--seed", "1", "--prefs-dir", dir.path()});
    const std::string& o = r.out;
    ASSERT_EQ(r.code, 0) << o.substr(o.size() > 4000 ? o.size() - 4000 : 0);
    EXPECT_NE(o.find("=== play day 1 of 2 ==="), std::string::npos);
    EXPECT_NE(o.find("=== play day 2 of 2 ==="), std::string::npos);
    // One state dump: the last day's.
    EXPECT_EQ(o.find("--- state ---"), o.rfind("--- state ---"));
    EXPECT_EQ(Figure(o, "days"), 2);
    EXPECT_GE(Figure(o, "quest_targets"), 1);
    EXPECT_GE(Figure(o, "sold"), 1);
    EXPECT_GE(Figure(o, "items_bought"), 1);
    EXPECT_GE(Figure(o, "gifts"), 1);
    EXPECT_GE(Figure(o, "level"), 2);
    EXPECT_EQ(o.find("] error: "), std::string::npos) << o.substr(o.find("] error: "), 300);
    // The second start was a new play day.
    EXPECT_NE(o.find("\n  GAME_OLD = 2\n"), std::string::npos);
    // The game's own server, started beside the profile as the game does:
    // a tournament joined, its fish counted, the player on its board.
    EXPECT_TRUE(std::filesystem::exists(dir.File("server.db")));
    EXPECT_NE(o.find("] server: registered as player 1\n"), std::string::npos);
    EXPECT_EQ(Figure(o, "tournaments"), 1);
    EXPECT_NE(o.find("] fish add: 1\n"), std::string::npos);
    EXPECT_NE(o.find("\nbot tournament: Your position: 1 / 1\n"), std::string::npos);
}

TEST(CareerBot, DaysOutOfRangeAreRefused) {
    const test::BotRun r = RunHeadless({"--bot", "career", "--days", "0"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("--days must be"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace rw
