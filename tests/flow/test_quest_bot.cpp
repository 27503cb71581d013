// The quest bot through the headless host on a real profile folder: from
// the menu to the globe, an open location chosen by its pointer, the first
// target fished to the end panel; the level and the country's progress
// stored; the same bytes for the same seed.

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

std::string Headless(const std::vector<std::string>& args, int* code) {
    std::ostringstream out, err;
    *code = RunHeadlessProgram(args, out, err);
    return out.str() + err.str();
}

std::string Pref(const std::string& out, const std::string& key) {
    const std::string tag = "\n  " + key + " = ";
    const size_t at = out.rfind(tag);
    if (at == std::string::npos) return "(absent)";
    const size_t from = at + tag.size();
    return out.substr(from, out.find('\n', from) - from);
}

TEST(QuestBot, ANewPlayerReachesTheFirstTargetOfTheFirstLocation) {
    TempDir dir;
    int code = -1;
    const std::vector<std::string> args{"--bot", "quest", "--seed", "1", "--prefs-dir", dir.path(), "--quiet"};
    const std::string out = Headless(args, &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("bot scenario=quest result=done"), std::string::npos) << out;
    EXPECT_NE(out.find("bot quest Willow Pond: Target reached!"), std::string::npos) << out;
    EXPECT_NE(out.find(" targets=1 timed_out=0 "), std::string::npos) << out;
    EXPECT_EQ(Pref(out, "LEVEL"), "2");
    // Poland's first location: its first target reached.
    EXPECT_EQ(Pref(out, "COUNTRY_0"), "1*0*0*0*0*0;0*0*0*0*0*0");
    EXPECT_NE(out.find("scene MainScene "), std::string::npos) << "the bot did not come back to the menu";

    TempDir again;
    std::vector<std::string> same = args;
    same[5] = again.path();
    int code2 = -1;
    EXPECT_EQ(Headless(same, &code2), out);
}

}  // namespace
}  // namespace rw
