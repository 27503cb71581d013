// The trade bot through the headless host on a real profile folder: an
// outing's catch sold at the market and turned into the dearest rod the
// coins pay for, fitted; from a new profile and from one with coins to
// spend (a purchase that asks for confirmation); the same bytes for the
// same seed.

#include <gtest/gtest.h>

#include <string>

#include "BotRun.h"
#include "ShortForm.h"
#include "TempDir.h"

namespace rw {
namespace {

using test::DumpPref;
using test::TempDir;

TEST(TradeBot, ANewPlayerSellsTheCatchAndFitsTheRodItPaysFor) {
    TempDir dir;
    const std::vector<std::string> args{"--bot", "trade", "--seed", "1", "--prefs-dir", dir.path(), "--quiet"};
    const test::BotRun r = test::RunHeadless(args);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("bot scenario=trade result=done"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" bought=1 "), std::string::npos) << r.out;
    // The starter rod kept, the dearest rod the catch and the gift pay for
    // (the float rod at 330) bought and fitted, the keepnet empty.
    EXPECT_EQ(DumpPref(r.out, "RODS"), "0;-1*2;1");
    EXPECT_EQ(DumpPref(r.out, "CurrentROD"), "2");
    EXPECT_EQ(DumpPref(r.out, "NET_FISHES"), "");
    EXPECT_NE(DumpPref(r.out, "COINS"), "(absent)");

    if (test::ShortForm()) return;
    TempDir again;
    std::vector<std::string> same = args;
    same[5] = again.path();
    EXPECT_EQ(test::RunHeadless(same).out, r.out);
}

TEST(TradeBot, CoinsToSpendBuyTheDearestRodTheyReachAfterConfirming) {
    TempDir dir;
    ASSERT_EQ(test::RunHeadless({"--prefs-dir", dir.path(), "--prefs", "set", "COINS", "1500"}).code, 0);
    const test::BotRun r = test::RunHeadless({"--bot", "trade", "--seed", "2", "--prefs-dir", dir.path(), "--quiet"});
    ASSERT_EQ(r.code, 0) << r.out;
    // With the catch and the day's gift, rods up to 1,600 are in reach; the dearest is taken.
    EXPECT_NE(r.out.find("bot bought Rod: Bolognese rod 5 m for 1600"), std::string::npos) << r.out;
    EXPECT_EQ(DumpPref(r.out, "CurrentROD"), "5");
    EXPECT_EQ(DumpPref(r.out, "NET_FISHES"), "");
}

}  // namespace
}  // namespace rw
