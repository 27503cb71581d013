// The career bot through the headless program on a real profile folder:
// a new profile played over two play days (the game started twice, a day
// apart on the device's calendar) reaches a quest target, sells fish and
// buys from the shop, with no error in the log; the longer runs of several
// seeds are scripts/career.sh.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "flow/Scenario.h"

namespace rw {
namespace {

using test::TempDir;

// A figure of the summary line "career days=2 coins=... quest_targets=1 ...".
int Figure(const std::string& out, const std::string& name) {
    const size_t line = out.find("\ncareer days=");
    if (line == std::string::npos) return -100;
    const std::string summary = " " + out.substr(line + 8, out.find('\n', line + 1) - line - 8);
    const size_t at = summary.find(" " + name + "=");
    return at == std::string::npos ? -100 : std::atoi(summary.c_str() + at + name.size() + 2);
}

TEST(CareerBot, TwoPlayDaysFromANewProfile) {
    TempDir dir;
    std::ostringstream out, err;
    const int code = RunHeadlessProgram({"--bot", "career", "--days", "2", "--seed", "1", "--prefs-dir", dir.path()}, out, err);
    const std::string o = out.str();
    ASSERT_EQ(code, 0) << err.str() << o.substr(o.size() > 4000 ? o.size() - 4000 : 0);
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
}

TEST(CareerBot, DaysOutOfRangeAreRefused) {
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadlessProgram({"--bot", "career", "--days", "0"}, out, err), 2);
    EXPECT_NE(err.str().find("--days must be"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace rw
