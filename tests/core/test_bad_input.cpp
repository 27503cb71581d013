// Damaged profile values found by fuzzing the profile reader: each is read
// safely, nothing stored is lost, and no coins go for nothing.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/GameFixture.h"
#include "platform/Terrain.h"

using namespace rw;
using rw::test::Day;
using rw::test::Game;

// A permit text that is too short or emptied has no flag to set: the
// purchase is refused before any coins are taken.
TEST(BadProfile, PermitTextWithoutTheFisheryRefusesThePurchase) {
    for (const char* stored : {"1;0", ""}) {
        Game g;
        g.prefs->SetInt("COINS", 100000);
        g.prefs->SetString("LICENCE", stored);
        g.Launch();
        PlayerData& p = g.player();
        ASSERT_GT(p.GetLicencePrize(5), 0);
        EXPECT_FALSE(p.BuyLicence(5)) << stored;
        EXPECT_EQ(p.Coins, 100000) << stored;
        EXPECT_EQ(g.prefs->GetInt("COINS"), 100000) << stored;
        EXPECT_EQ(g.prefs->GetString("LICENCE"), stored);
        EXPECT_FALSE(p.HasLicence(5)) << stored;
    }
}

// An owned amount of 0 or below -1 cannot be written by the game, so such an
// entry is damage: it is not owned, it stays in the stored text, and
// buying the item adds a sound entry after it instead of merging into it
// (where a purchase of 5 on "3;-7" would have left -2 and dropped it).
TEST(BadProfile, ItemAmountsThatCannotBeAreNotOwnedAndAreKept) {
    Game g;
    g.prefs->SetString("BAITS", "0;-1*3;0*4;-7");
    g.Launch();
    PlayerData& p = g.player();
    EXPECT_EQ(p.PlayerBaits, (std::vector<CountedItem>{{0, -1}}));
    EXPECT_FALSE(p.CheckIsOwnedItem(4, "Bait"));
    ASSERT_TRUE(p.AddSubItem(4, "Bait", 5));
    EXPECT_EQ(g.prefs->GetString("BAITS"), "0;-1*3;0*4;-7*4;5");
    EXPECT_EQ(p.PlayerBaits, (std::vector<CountedItem>{{0, -1}, {4, 5}}));
    ASSERT_TRUE(p.AddSubItem(4, "Bait", -5));
    EXPECT_EQ(g.prefs->GetString("BAITS"), "0;-1*3;0*4;-7");
}

// A keepnet fish of negative weight would make room in the keepnet and sell
// for negative coins: it is skipped, kept in the text, and the positions of
// the other fish still find their own entries.
TEST(BadProfile, NegativeKeepnetWeightsAreSkippedAndKept) {
    Game g;
    g.prefs->SetString("NET_FISHES", "2;-40*5;0.8");
    g.Launch();
    PlayerData& p = g.player();
    ASSERT_EQ(p.PlayerNets.Fishes.size(), 1u);
    EXPECT_EQ(p.PlayerNets.Fishes[0].ID, 5);
    EXPECT_FLOAT_EQ(p.GetTotalFishVolumeNet(), 0.8f);
    ASSERT_TRUE(p.RemoveFishFromNet(0));
    EXPECT_EQ(g.prefs->GetString("NET_FISHES"), "2;-40");
}

// Counters already at the top of the range stay there instead of wrapping
// to a negative value that would be stored and sent to the server.
TEST(BadProfile, CountersAtTheTopOfTheRangeDoNotWrap) {
    Game g;
    for (const char* key : {"GAME_OLD", "LEVEL", "TOTAL_FISH", "AWARDS"}) g.prefs->SetInt(key, INT_MAX);
    g.prefs->SetInt("LAST_DAY_GAME", 3);  // today is the 15th: a play day is counted
    g.Launch();
    PlayerData& p = g.player();
    p.IncLevel();
    p.AddTotalFish(1.0f);
    p.AddAwards();
    for (const char* key : {"GAME_OLD", "LEVEL", "TOTAL_FISH", "AWARDS"}) EXPECT_EQ(g.prefs->GetInt(key), INT_MAX) << key;
    EXPECT_EQ(p.GameOld, INT_MAX);
    EXPECT_EQ(p.Level, INT_MAX);
}

// A stored graphics level of any size gives the terrain distances of that
// level, not an overflowed product.
TEST(BadProfile, HugeGraphicsLevelDoesNotOverflowTerrainDistances) {
    Game g;
    g.prefs->SetInt("GRAPHICS", INT_MAX);
    g.Launch();
    auto& terrain = g.world->CreateObject("Terrain").AddComponent<Terrain>();
    // Read back clamped to the highest level, whose distances are finite.
    EXPECT_EQ(g.player().graphic_level, 3);
    g.player().SetGraphicsQuality();
    EXPECT_EQ(terrain.basemapDistance, 15.0f);
    EXPECT_EQ(terrain.treeDistance, 30.0f);
    EXPECT_EQ(g.prefs->GetInt("GRAPHICS", 0), INT_MAX);  // the stored value is left for the player to see
}

// Catalogue numbers beyond what the record's type holds keep the default
// and are reported (they read as infinity, or converted with undefined
// results, before).
TEST(BadCatalogue, NumbersOutOfRangeKeepTheirDefaults) {
    Game g;
    g.Create();
    const char* json = R"({"LicencesPrize": [0,0,0,0,0,0,0,0,0,0,0,0],
        "game_fish": [{"Weight": [0, 1e300], "KgSellValue": -1e300, "Reccord": 1e39}],
        "game_hooks": [{"size": 1e300}], "game_rods": [{"range_cast": 1e300, "Price": -1e19}]})";
    EXPECT_FALSE(g.gm->LoadCatalogueText(json, "bad.json"));
    const auto& fish = g.gm->game_fish.at(0);
    EXPECT_EQ(fish.Weight.y, 1.0f);
    EXPECT_EQ(fish.KgSellValue, 10.0f);
    EXPECT_EQ(fish.Reccord, -1.0f);
    EXPECT_EQ(g.gm->game_hooks.at(0).size, 12);
    EXPECT_EQ(g.gm->game_rods.at(0).range_cast, 10.0f);
    EXPECT_EQ(g.gm->game_rods.at(0).Price, 0);
    int reported = 0;
    for (auto& line : g.gm->catalogueProblems())
        for (const char* field : {"Weight", "KgSellValue", "Reccord", "size", "range_cast", "Price"})
            if (line.find(std::string(".") + field + ":") != std::string::npos) ++reported;
    EXPECT_GE(reported, 6);
}
