// The boat bot's outing through the headless host: a boat put on the
// water from the equipment screen, a fish landed from it, the bank met
// with a knock and the exit panel, the panel gone after backing off, and
// the angler ashore where the boat touched; the same bytes for the same seed.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "BotRun.h"

namespace rw {
namespace {

using test::RunHeadless;

float Figure(const std::string& out, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(name + "=([0-9.]+)"))) return -1.0f;
    return std::stof(m[1]);
}

TEST(BoatBot, RowsOutLandsAFishAndStepsAshoreWhereTheBoatTouched) {
    const test::BotRun r = RunHeadless({"--bot", "boat", "--seed", "3"});
    const std::string& out = r.out;
    ASSERT_EQ(r.code, 0) << out;
    EXPECT_NE(out.find("bot scenario=boat result=done"), std::string::npos) << out;
    EXPECT_EQ(Figure(out, "landed"), 1.0f);
    EXPECT_GE(Figure(out, "knocks"), 1.0f);
    // Hidden about two seconds after the boat came clear of the bank.
    const float gone = Figure(out, "panel_gone_s");
    EXPECT_GE(gone, 0.9f);
    EXPECT_LE(gone, 2.6f);
    const float ashore = Figure(out, "ashore_from_knock_m");
    EXPECT_GE(ashore, 0.0f);
    EXPECT_LE(ashore, 4.0f);
    EXPECT_NE(out.find("bot: the boat dragged onto the water"), std::string::npos);

    EXPECT_EQ(RunHeadless({"--bot", "boat", "--seed", "3"}).out, out);
}

}  // namespace
}  // namespace rw
