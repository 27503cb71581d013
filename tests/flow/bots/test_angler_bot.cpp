// The angler bot with a lure on the line: the lure runs out of sight under
// the water, so a take shows only at the rod, whose tip nods. The bot must
// strike on that, with the thumb off the reel's wheel first (a crank
// dragged onto the stick strikes nothing), and land what it hooks.

#include <gtest/gtest.h>

#include <string>

#include "BotRun.h"
#include "TempDir.h"

namespace rw {
namespace {

using test::RunHeadless;

TEST(AnglerBot, StrikesWhenTheRodTipNodsOnALureAndLandsTheFish) {
    test::TempDir dir("rw-lure");
    ASSERT_EQ(RunHeadless({"--prefs-dir", dir.path(), "--prefs", "set", "BAITS", "0;-1*25;1"}).code, 0);
    ASSERT_EQ(RunHeadless({"--prefs-dir", dir.path(), "--prefs", "set", "CurrentBAIT", "25"}).code, 0);
    const test::BotRun r = RunHeadless({"--bot", "outing", "--seed", "4", "--prefs-dir", dir.path()});
    ASSERT_EQ(r.code, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_NE(r.out.find("bot scenario=outing policy=careful result=done"), std::string::npos);
    EXPECT_GE(test::FigureOn(r.out, "bot casts=", "hooked"), 1);
    EXPECT_GE(test::FigureOn(r.out, "bot casts=", "kept") + test::FigureOn(r.out, "bot casts=", "released"), 1);
    // Every strike on the lure answered what the rod showed.
    EXPECT_NE(r.out.find("bot: the rod tip nodded: strike"), std::string::npos);
    EXPECT_EQ(r.out.find("buzzed: strike"), std::string::npos);
    EXPECT_EQ(test::DumpPref(r.out, "CurrentBAIT"), "25");
}

}  // namespace
}  // namespace rw
