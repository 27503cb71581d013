// The quest bot through the headless host on a real profile folder: from
// the menu to the globe, an open location chosen by its pointer, the first
// target fished to the end panel; the level and the country's progress
// stored; the same bytes for the same seed.

#include <gtest/gtest.h>

#include <string>

#include "BotRun.h"
#include "ShortForm.h"
#include "TempDir.h"

namespace rw {
namespace {

using test::DumpPref;
using test::RunHeadless;
using test::TempDir;

TEST(QuestBot, ANewPlayerReachesTheFirstTargetOfTheFirstLocation) {
    TempDir dir;
    const std::vector<std::string> args{"--bot", "quest", "--seed", "1", "--prefs-dir", dir.path(), "--quiet"};
    const test::BotRun r = RunHeadless(args);
    const std::string& out = r.out;
    ASSERT_EQ(r.code, 0) << out;
    EXPECT_NE(out.find("bot scenario=quest result=done"), std::string::npos) << out;
    EXPECT_NE(out.find("bot quest Willow Pond: Target reached!"), std::string::npos) << out;
    EXPECT_NE(out.find(" targets=1 timed_out=0 "), std::string::npos) << out;
    EXPECT_EQ(DumpPref(out, "LEVEL"), "2");
    // Poland's first location: its first target reached.
    EXPECT_EQ(DumpPref(out, "COUNTRY_0"), "1*0*0*0*0*0;0*0*0*0*0*0");
    EXPECT_NE(out.find("scene MainScene "), std::string::npos) << "the bot did not come back to the menu";

    if (test::ShortForm()) return;
    TempDir again;
    std::vector<std::string> same = args;
    same[5] = again.path();
    EXPECT_EQ(RunHeadless(same).out, out);
}

TEST(QuestBot, TheLastOpenTargetOfTheFirstLocationEarnsTheNextWatersPermit) {
    // Every target of Willow Pond reached but the first: reaching it leaves
    // the location done, and the end panel names the permit that earns.
    TempDir dir;
    ASSERT_EQ(RunHeadless({"--prefs-dir", dir.path(), "--prefs", "set", "COUNTRY_0", "0*1*1*1*1*1;0*0*0*0*0*0"}).code, 0);
    ASSERT_EQ(RunHeadless({"--prefs-dir", dir.path(), "--prefs", "set", "LEVEL", "6"}).code, 0);
    const test::BotRun r = RunHeadless({"--bot", "quest", "--seed", "1", "--prefs-dir", dir.path(), "--quiet"});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("bot quest Willow Pond: Target reached! Permit granted: Vistula Backwater"), std::string::npos) << r.out;
    EXPECT_EQ(test::FigureOn(r.out, "bot kept=", "permits_earned"), 1);
    EXPECT_EQ(test::FigureOn(r.out, "bot kept=", "permits_bought"), 0);
    EXPECT_EQ(DumpPref(r.out, "LICENCE").rfind("1;1;", 0), 0u) << DumpPref(r.out, "LICENCE");
    EXPECT_EQ(DumpPref(r.out, "COUNTRY_0"), "1*1*1*1*1*1;0*0*0*0*0*0");
}

}  // namespace
}  // namespace rw
