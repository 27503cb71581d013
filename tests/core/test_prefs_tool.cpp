// The support tool lists, reads and writes profile keys with their types,
// and the profile on disk holds the game's own key names and text forms.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "TempDir.h"
#include "core/GameFixture.h"
#include "core/PrefsTool.h"
#include "platform/SqlitePreferenceStore.h"

using namespace rw;
using rw::test::Game;

namespace {

// One finished run of the tool. In these tests code 0 is success, 1 a refused key or value, and 2
// a command line it cannot act on.
struct ToolRun {
    int code;
    std::string out, err;
};

// Runs the tool inside the test process, with string streams in place of the console so that
// output and messages can be checked apart. The arguments start at the command, without a program
// name.
ToolRun Tool(PreferenceStore& s, std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = RunPrefsTool(s, args, out, err);
    return {code, out.str(), err.str()};
}

// Returns what the command prints on its standard output, or an empty string if it could not be
// started. The text goes to a shell, so callers must quote paths themselves.
std::string Shell(const std::string& cmd) {
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    pclose(f);
    return out;
}

}  // namespace

TEST(PrefsTool, TypedSetGetAndList) {
    auto s = MakeMemoryPreferenceStore();
    // No --type is given: the tool knows the type of the profile's own keys.
    EXPECT_EQ(Tool(*s, {"set", "COINS", "250"}).code, 0);
    EXPECT_EQ(s->GetInt("COINS"), 250);
    EXPECT_EQ(Tool(*s, {"set", "TOTAL_FISH_WEIGHT", "12.5"}).code, 0);
    EXPECT_FLOAT_EQ(s->GetFloat("TOTAL_FISH_WEIGHT"), 12.5f);
    EXPECT_EQ(Tool(*s, {"set", "HOOKS", "0;-1*4;3"}).code, 0);
    EXPECT_EQ(s->GetString("HOOKS"), "0;-1*4;3");
    EXPECT_EQ(Tool(*s, {"get", "HOOKS"}).out, "0;-1*4;3\n");
    EXPECT_EQ(Tool(*s, {"get", "COINS"}).out, "250\n");
    // LICENCE was never set, so get falls back to the profile's default. The value goes to out and
    // the remark to err, which lets a script read out without filtering.
    ToolRun def = Tool(*s, {"get", "LICENCE"});
    EXPECT_EQ(def.code, 0);
    EXPECT_EQ(def.out, "1;0;0;0;0;0;0;0;0;0;0;0\n");
    EXPECT_NE(def.err.find("default"), std::string::npos);
    // Sorted by key, not by the order of setting. LICENCE is absent, so reading a default does not
    // store it.
    EXPECT_EQ(Tool(*s, {"list"}).out, "COINS\tint\t250\nHOOKS\tstring\t0;-1*4;3\nTOTAL_FISH_WEIGHT\tfloat\t12.5\n");
}

TEST(PrefsTool, NeverPrintsTheServerToken) {
    auto s = MakeMemoryPreferenceStore();
    const std::string token(64, 'a');
    s->SetString("SERVER_TOKEN", token);
    ToolRun list = Tool(*s, {"list"});
    ToolRun get = Tool(*s, {"get", "SERVER_TOKEN"});
    // Both ways of reading, list and get, are searched for the whole token.
    EXPECT_EQ(list.out.find(token), std::string::npos);
    EXPECT_EQ(get.out.find(token), std::string::npos);
    EXPECT_NE(list.out.find("SERVER_TOKEN"), std::string::npos);  // still shows that one is stored
}

TEST(PrefsTool, RefusesValuesOfTheWrongType) {
    auto s = MakeMemoryPreferenceStore();
    ToolRun r = Tool(*s, {"set", "COINS", "lots"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "COINS holds an int; \"lots\" is not a whole number in range\n");
    // A refused set leaves the key absent; it does not store a 0 in its place.
    EXPECT_FALSE(s->HasKey("COINS"));
    EXPECT_EQ(Tool(*s, {"set", "LEVEL", "2.5"}).code, 1);
    // Above 2147483647, the largest 32-bit int, so it is refused and not wrapped or clipped.
    EXPECT_EQ(Tool(*s, {"set", "COINS", "99999999999"}).code, 1);
    EXPECT_EQ(Tool(*s, {"set", "TOTAL_FISH_WEIGHT", "1,5"}).code, 1);
    // An explicit type cannot override the one a known key already has.
    EXPECT_EQ(Tool(*s, {"set", "COINS", "5", "--type", "string"}).code, 1);
    // A key the profile does not know needs its type.
    EXPECT_EQ(Tool(*s, {"set", "MY_KEY", "5"}).code, 1);
    EXPECT_EQ(Tool(*s, {"set", "MY_KEY", "5", "--type", "int"}).code, 0);
    EXPECT_EQ(s->GetInt("MY_KEY"), 5);
    // Quest countries beyond the shipped six are text keys.
    EXPECT_EQ(Tool(*s, {"set", "COUNTRY_7", "1*0;0*0"}).code, 0);
    // Neither stored nor known to the profile, so unlike LICENCE there is no default to print.
    EXPECT_EQ(Tool(*s, {"get", "NOPE"}).code, 1);
    EXPECT_EQ(Tool(*s, {}).code, 2);
    EXPECT_EQ(Tool(*s, {"frobnicate"}).code, 2);
}

// The profile file read with the sqlite3 command holds exactly the game's
// key names and text forms.
TEST(ProfileOnDisk, ReadableWithTheSqliteCommand) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "sqlite3 command not installed";
    const test::TempDir dir("rw-profile");
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.File("profile.db");
    {
        // Store and game live in an inner block so that both are closed before the sqlite3 command
        // opens the file.
        SqlitePreferenceStore store(path);
        ASSERT_TRUE(store.persistent()) << store.problem();
        store.SetString("HOOKS", "0;-1*4;3");
        Game g(&store);
        g.Launch();
        PlayerData& p = g.player();
        EXPECT_TRUE(p.AddSubItem(2, "Boat", 1));
        // Appended to the starter entry: "0;-1" becomes "0;-1*5;10".
        EXPECT_TRUE(p.AddSubItem(5, "Bait", 10));
        EXPECT_TRUE(p.AddFishToNet(2, 1.25f));
        EXPECT_TRUE(p.AddFishToNet(5, 0.8f));
        // Sets entry 3 counting from 0, the fourth number in the LICENCE row.
        p.Addlicence(3);
        p.AddQestTargetReached(0, 0, 1);
        p.SetTutorialDone();
        EXPECT_TRUE(p.AddTotalFish(2.05f));
    }
    const std::string out =
        Shell("sqlite3 -separator '|' '" + path + "' \"select key, value, typeof(value) from prefs order by key\"");
    // Each row runs to its line end, so the storage type is checked along with the value. The 500
    // coins are the tutorial's reward.
    for (const char* row : {"HOOKS|0;-1*4;3|text\n", "BOATS|2;1|text\n", "BAITS|0;-1*5;10|text\n",
                            "NET_FISHES|2;1.25*5;0.8|text\n", "LICENCE|1;0;0;1;0;0;0;0;0;0;0;0|text\n",
                            "COUNTRY_0|0*1*0*0*0*0;0*0*0*0*0*0|text\n", "TUTORIAL|1|integer\n", "COINS|500|integer\n",
                            "TOTAL_FISH|1|integer\n", "GAME_OLD|1|integer\n", "LAST_DAY_GAME|15|integer\n"})
        EXPECT_NE(out.find(row), std::string::npos) << row << "in:\n" << out;
    // 2.05f is really about 2.04999995 and would print that way if simply widened to a double, so
    // the store has to keep the short decimal.
    EXPECT_NE(out.find("TOTAL_FISH_WEIGHT|2.05"), std::string::npos) << out;
    EXPECT_NE(out.find("|real\n"), std::string::npos) << out;
}
