// The tutorial bot through the headless program on a real profile folder:
// a new player follows the pointing hand from the welcome panel to the menu
// and is paid once; a replay shows the "again" panel, pays nothing, and
// takes back the lure it had to lend because the first one was sold.

#include <gtest/gtest.h>

#include <string>

#include "BotRun.h"
#include "TempDir.h"

namespace rw {
namespace {

using test::LineStarting;
using test::RunHeadless;
using test::TempDir;

// A profile key as the support tool reads it off the folder.
std::string Pref(const TempDir& dir, const std::string& key) {
    const test::BotRun r = RunHeadless({"--prefs-dir", dir.path(), "--prefs", "get", key});
    std::string v = r.out;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return r.code == 0 ? v : "(absent)";
}

TEST(TutorialBot, ANewPlayerFollowsTheHandToTheMenuAndIsPaidOnceAndAReplayPaysNothing) {
    TempDir dir;
    const test::BotRun first = RunHeadless({"--bot", "tutorial", "--seed", "3", "--prefs-dir", dir.path(), "--quiet"});
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_NE(first.out.find("bot scenario=tutorial result=done"), std::string::npos) << first.out;
    // Every chapter's panel in order, the closing one the first-time one.
    const std::string report = LineStarting(first.out, "bot tutorial chapters=");
    EXPECT_EQ(report.rfind("bot tutorial chapters=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14 ", 0), 0u) << report;
    EXPECT_NE(report.find("drags=1"), std::string::npos) << report;
    EXPECT_NE(report.find("menu_coins=500"), std::string::npos) << report;
    EXPECT_EQ(Pref(dir, "TUTORIAL"), "1");
    EXPECT_EQ(Pref(dir, "COINS"), "500");
    EXPECT_EQ(Pref(dir, "TUTORIAL_REWARD_DUE"), "0");
    EXPECT_EQ(Pref(dir, "TUTORIAL_OFFERED"), "1");
    // The gift lure is the player's to keep; the spinning fish is in the keepnet.
    EXPECT_NE(Pref(dir, "BAITS").find("*25;1"), std::string::npos) << Pref(dir, "BAITS");
    EXPECT_NE(Pref(dir, "NET_FISHES"), "");

    // The lure sold: a replay must lend one for its spinning chapters and
    // take it back; the "again" panel and no second reward.
    ASSERT_EQ(RunHeadless({"--prefs-dir", dir.path(), "--prefs", "set", "BAITS", "0;-1"}).code, 0);
    const test::BotRun again = RunHeadless({"--bot", "tutorial", "--seed", "4", "--prefs-dir", dir.path(), "--quiet"});
    ASSERT_EQ(again.code, 0) << again.out;
    const std::string replay = LineStarting(again.out, "bot tutorial chapters=");
    EXPECT_NE(replay.find(",13,15 "), std::string::npos) << replay;
    EXPECT_NE(replay.find("menu_coins=500"), std::string::npos) << replay;
    EXPECT_EQ(Pref(dir, "COINS"), "500");
    EXPECT_EQ(Pref(dir, "BAITS"), "0;-1");
    EXPECT_EQ(Pref(dir, "CurrentBAIT"), "0");
    EXPECT_EQ(Pref(dir, "TUTORIAL_LURES_LENT"), "0");
}

}  // namespace
}  // namespace rw
