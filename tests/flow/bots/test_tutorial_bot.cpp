// The tutorial bot through the headless program on a real profile folder:
// a new player follows the pointing hand from the welcome panel to the menu
// and is paid once; a replay shows the "again" panel, pays nothing, and
// takes back the lure it had to lend because the first one was sold.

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

struct Outcome {
    int code = -1;
    std::string out;
};

Outcome Headless(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Outcome r;
    r.code = RunHeadlessProgram(args, out, err);
    r.out = out.str() + err.str();
    return r;
}

std::string Pref(const TempDir& dir, const std::string& key) {
    const Outcome r = Headless({"--prefs-dir", dir.path(), "--prefs", "get", key});
    std::string v = r.out;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return r.code == 0 ? v : "(absent)";
}

std::string Line(const std::string& out, const std::string& start) {
    const size_t at = out.find(start);
    if (at == std::string::npos) return {};
    return out.substr(at, out.find('\n', at) - at);
}

TEST(TutorialBot, ANewPlayerFollowsTheHandToTheMenuAndIsPaidOnceAndAReplayPaysNothing) {
    TempDir dir;
    const Outcome first = Headless({"--bot", "tutorial", "--seed", "3", "--prefs-dir", dir.path(), "--quiet"});
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_NE(first.out.find("bot scenario=tutorial result=done"), std::string::npos) << first.out;
    // Every chapter's panel in order, the closing one the first-time one.
    const std::string report = Line(first.out, "bot tutorial chapters=");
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
    ASSERT_EQ(Headless({"--prefs-dir", dir.path(), "--prefs", "set", "BAITS", "0;-1"}).code, 0);
    const Outcome again = Headless({"--bot", "tutorial", "--seed", "4", "--prefs-dir", dir.path(), "--quiet"});
    ASSERT_EQ(again.code, 0) << again.out;
    const std::string replay = Line(again.out, "bot tutorial chapters=");
    EXPECT_NE(replay.find(",13,15 "), std::string::npos) << replay;
    EXPECT_NE(replay.find("menu_coins=500"), std::string::npos) << replay;
    EXPECT_EQ(Pref(dir, "COINS"), "500");
    EXPECT_EQ(Pref(dir, "BAITS"), "0;-1");
    EXPECT_EQ(Pref(dir, "CurrentBAIT"), "0");
    EXPECT_EQ(Pref(dir, "TUTORIAL_LURES_LENT"), "0");
}

}  // namespace
}  // namespace rw
