// Inventory, coins, keepnet, quest progress and permits, as stored text:
// the store must hold exactly what other tools and the server read.

#include <gtest/gtest.h>

#include "core/CoinsPurchaseOffer.h"
#include "core/GameFixture.h"

using namespace rw;
using rw::test::Game;

namespace {

// Changes a player's belongings through PlayerData and compares the result both in memory and in
// the preference store. Profile keys are seeded before Launch, which makes the player from them;
// country and permit texts are also replaced later, and the next call works on the new text.
// RunSteps plays a table of item changes on one player, so each step starts from what the last one
// left. CoinsPanelStub counts the offers to buy coins, which shows when a payment triggers one.
// Every test, and each round of the volume test, has its own Game, so stores are not shared.
struct CoinsPanelStub : Component, CoinsPurchaseOffer {
    int offers = 0;
    void PurchaseCoins() override { ++offers; }
};

// One call of AddSubItem with its expected result. A positive amount adds and a negative one takes
// away; whole-number keys are written here as decimal text, so a stored 3 is "3".
struct Step {
    int id;
    const char* type;
    int amount;
    bool result;
    const char* key;
    const char* stored;  // text under `key` afterwards
};

// The steps depend on each other and their order matters: after one wrong step, later ones may
// fail too, so the lowest step number reported is the one to look at.
void RunSteps(Game& g, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(g.player().AddSubItem(s.id, s.type, s.amount), s.result) << "step " << i;
        // HOOKS and BOATS hold text while NET and CATAPULT hold integers, so the store is asked
        // for the key's type before reading. A key that is not listed is read as text.
        PreferenceStore::Type t = PreferenceStore::Type::String;
        for (auto& e : g.prefs->List())
            if (e.key == s.key) t = e.type;
        std::string now = t == PreferenceStore::Type::Int ? std::to_string(g.prefs->GetInt(s.key)) : g.prefs->GetString(s.key);
        EXPECT_EQ(now, s.stored) << "step " << i;
    }
}

}  // namespace

TEST(Inventory, HooksCountDownAndTheEntryGoes) {
    Game g;
    // Entries are id;amount joined by "*": hook 0 with the amount -1, which marks the starter, and
    // three of hook 4.
    g.prefs->SetString("HOOKS", "0;-1*4;3");
    g.Launch();
    // Hook 4 goes from 3 to 2, and taking 2 more leaves 0, which removes its entry. Taking one
    // again then fails, since none is held. Hook 6 is appended with 8 and grows to 10 in the same
    // entry.
    RunSteps(g, {
                    {4, "Hook", -1, true, "HOOKS", "0;-1*4;2"},
                    {4, "Hook", -2, true, "HOOKS", "0;-1"},
                    {4, "Hook", -1, false, "HOOKS", "0;-1"},
                    {0, "Hook", 5, false, "HOOKS", "0;-1"},   // the starter hook never changes
                    {6, "Hook", 8, true, "HOOKS", "0;-1*6;8"},
                    {6, "Hook", 2, true, "HOOKS", "0;-1*6;10"},
                });
    // The list in memory must agree with the stored text, starter entry included.
    EXPECT_EQ(g.player().PlayerHooks, (std::vector<CountedItem>{{0, -1}, {6, 10}}));
}

TEST(Inventory, StarterBaitIsNeverAdded) {
    Game g;
    g.Launch();
    EXPECT_FALSE(g.player().AddSubItem(0, "Bait", 5));
    // A refused change must not even create the key.
    EXPECT_FALSE(g.prefs->HasKey("BAITS"));
    // Bait 0 counts as owned without an entry in the store, while bait 25 is owned only once it
    // has been added.
    EXPECT_TRUE(g.player().CheckIsOwnedItem(0, "Bait"));
    EXPECT_FALSE(g.player().CheckIsOwnedItem(25, "Bait"));
    EXPECT_TRUE(g.player().AddSubItem(25, "Bait", 1));
    EXPECT_TRUE(g.player().CheckIsOwnedItem(25, "Bait"));
    EXPECT_FALSE(g.player().CheckIsOwnedItem(0, "Rod"));  // only baits are asked about
}

TEST(Inventory, BoatsStartEmptyAndEmptyAgain) {
    Game g;
    g.Launch();
    // No starter entry is kept for boats, so taking the last one leaves an empty text. New boats
    // go to the end, which is why 2 stands before 0.
    RunSteps(g, {
                    {2, "Boat", 1, true, "BOATS", "2;1"},
                    {0, "Boat", 1, true, "BOATS", "2;1*0;1"},  // boat 0 is an ordinary boat
                    {2, "Boat", -1, true, "BOATS", "0;1"},
                    {0, "Boat", -1, true, "BOATS", ""},
                    {0, "Boat", -1, false, "BOATS", ""},
                });
    EXPECT_TRUE(g.player().PlayerBoats.empty());
}

TEST(Inventory, KeepnetAndCatapultAreSingleIds) {
    Game g;
    g.Launch();
    // These two keys hold one chosen id instead of a list, so a new choice replaces the old one.
    // Giving up a keepnet goes back to the default 0; giving up a catapult goes to -1, because
    // catapult 0 is a real one.
    RunSteps(g, {
                    {3, "Net", 1, true, "NET", "3"},
                    {0, "Net", 1, false, "NET", "3"},       // the default keepnet is not chosen here
                    {3, "Net", -1, true, "NET", "0"},
                    {0, "Catapult", 1, true, "CATAPULT", "0"},
                    {1, "Catapult", 1, true, "CATAPULT", "1"},
                    {1, "Catapult", -1, true, "CATAPULT", "-1"},
                    {9, "Hat", 1, false, "CATAPULT", "-1"}, // not a category
                });
    EXPECT_EQ(g.player().idcurrentCatapult, -1);
    EXPECT_EQ(g.player().PlayerNets.ID, 0);
}

TEST(Inventory, SpendingTheWholeBalanceIsAllowedAndOverspendingOffersCoins) {
    Game g;
    g.prefs->SetInt("COINS", 100);
    g.Launch();
    // The player is not handed the panel; its presence in the world is enough for the offers to
    // reach it.
    auto& panel = g.world->CreateObject("CoinsPanel").AddComponent<CoinsPanelStub>();
    // 100 - 101 would be below zero, so the payment is refused, the balance stays whole and coins
    // are offered.
    EXPECT_FALSE(g.player().AddSubCoins(-101));
    EXPECT_EQ(g.player().Coins, 100);
    EXPECT_EQ(panel.offers, 1);
    EXPECT_TRUE(g.player().AddSubCoins(-99));
    EXPECT_EQ(g.player().Coins, 1);
    EXPECT_EQ(g.prefs->GetInt("COINS"), 1);
    EXPECT_FALSE(g.player().AddSubCoins(-5));
    // Still the second offer: the payment of 99, which left 1 coin, went through without one.
    EXPECT_EQ(panel.offers, 2);
    // Paying exactly what is held goes through, and more coins are offered.
    EXPECT_TRUE(g.player().AddSubCoins(-1));
    EXPECT_EQ(g.prefs->GetInt("COINS"), 0);
    EXPECT_EQ(panel.offers, 3);
    EXPECT_TRUE(g.player().AddSubCoins(250));
    EXPECT_EQ(g.prefs->GetInt("COINS"), 250);
}

TEST(Keepnet, VolumeEdge) {
    // 10 kg less the 9.5 kg already held leaves 0.5 kg. A fish of exactly 0.5 kg fits and one of
    // 0.6 kg does not.
    for (float fish : {0.5f, 0.6f}) {
        Game g;
        g.prefs->SetInt("NET", 1);  // the 10 kg keepnet
        g.prefs->SetString("NET_FISHES", "3;9.5");
        g.Launch();
        ASSERT_FLOAT_EQ(g.gm->game_nets[1].Volume, 10.0f);
        EXPECT_FLOAT_EQ(g.player().GetFreeVolumeNet(), 0.5f);
        bool fits = fish <= 0.5f;
        EXPECT_EQ(g.player().AddFishToNet(3, fish), fits) << fish;
        // A refused fish leaves the stored text as it was.
        EXPECT_EQ(g.prefs->GetString("NET_FISHES"), fits ? "3;9.5*3;0.5" : "3;9.5");
    }
}

TEST(Keepnet, WeightsAreWrittenWithADotAndReadWithEither) {
    Game g;
    g.prefs->SetString("NET_FISHES", "2;1,25*5;0.8");  // a comma from an older build
    g.Launch();
    ASSERT_EQ(g.player().PlayerNets.Fishes.size(), 2u);
    EXPECT_EQ(g.player().PlayerNets.Fishes[0].ID, 2);
    EXPECT_FLOAT_EQ(g.player().PlayerNets.Fishes[0].weight, 1.25f);
    EXPECT_EQ(g.player().PlayerNets.Fishes[1].ID, 5);
    EXPECT_FLOAT_EQ(g.player().PlayerNets.Fishes[1].weight, 0.8f);
    // 1.25 + 0.8 = 2.05, so the weight written with a comma counts in full.
    EXPECT_FLOAT_EQ(g.player().GetTotalFishVolumeNet(), 2.05f);
    EXPECT_TRUE(g.player().AddFishToNet(7, 0.1f));
    // Adding a fish appends its entry and does not rewrite the older ones: "1,25" keeps its comma.
    EXPECT_EQ(g.prefs->GetString("NET_FISHES"), "2;1,25*5;0.8*7;0.1");
    // Shortest text that reads back to the same float.
    for (float w : {0.1f, 2.08f, 1.0f / 3.0f, 12.34f, 0.0f}) {
        // Starts at a value that is not in the list, so a parse that reports success without
        // setting the weight is noticed, even for 0.
        float back = -1;
        ASSERT_TRUE(PlayerData::ParseWeight(PlayerData::WeightText(w), back)) << w;
        // Compared exactly and not within a tolerance, since a saved weight must not drift when it
        // is read and written again.
        EXPECT_EQ(back, w);
        EXPECT_EQ(PlayerData::WeightText(w).find(','), std::string::npos);
    }
    EXPECT_EQ(PlayerData::WeightText(2.08f), "2.08");
}

TEST(Keepnet, RemovingFishAndEmptying) {
    Game g;
    g.prefs->SetString("NET_FISHES", "2;1.25*5;0.8*1;0.3");
    g.Launch();
    // The argument is a position in the keepnet and not a fish id. With three fish the valid
    // positions are 0 to 2, so 3 and -1 are refused.
    EXPECT_FALSE(g.player().RemoveFishFromNet(3));
    EXPECT_FALSE(g.player().RemoveFishFromNet(-1));
    EXPECT_TRUE(g.player().RemoveFishFromNet(1));
    EXPECT_EQ(g.prefs->GetString("NET_FISHES"), "2;1.25*1;0.3");
    // Later fish move down after a removal, so position 0 is first fish 2 and then fish 1.
    EXPECT_TRUE(g.player().RemoveFishFromNet(0));
    EXPECT_TRUE(g.player().RemoveFishFromNet(0));
    EXPECT_EQ(g.prefs->GetString("NET_FISHES"), "");
    EXPECT_TRUE(g.player().PlayerNets.Fishes.empty());
    EXPECT_FALSE(g.player().RemoveFishFromNet(0));
}

// A corrupt entry is skipped and logged; the stored text keeps it, and the
// positions the market shows still remove the right fish.
TEST(CorruptProfile, BadEntriesAreSkippedLoggedAndKept) {
    Game g;
    // "x;3" has no readable id, and in the next text "9;abc" has no readable weight.
    g.prefs->SetString("HOOKS", "0;-1*x;3*4;2");
    g.prefs->SetString("NET_FISHES", "2;1.5*9;abc*5;0.8");
    g.Launch();
    EXPECT_EQ(g.player().PlayerHooks, (std::vector<CountedItem>{{0, -1}, {4, 2}}));
    EXPECT_TRUE(g.world->log().Contains("HOOKS: skipped unreadable entry \"x;3\" in \"0;-1*x;3*4;2\""));
    // Loading alone must not rewrite the store, or the unreadable entry would be lost.
    EXPECT_EQ(g.prefs->GetString("HOOKS"), "0;-1*x;3*4;2");
    ASSERT_EQ(g.player().PlayerNets.Fishes.size(), 2u);
    EXPECT_TRUE(g.world->log().Contains("NET_FISHES: skipped unreadable entry \"9;abc\""));
    // Position 1 is the 0.8 kg fish, which is third in the stored text.
    EXPECT_TRUE(g.player().RemoveFishFromNet(1));
    // Positions count readable fish only: 0 is the first stored entry and 1 is the third. Removing
    // by stored position would have taken "9;abc" instead.
    EXPECT_EQ(g.prefs->GetString("NET_FISHES"), "2;1.5*9;abc");
    // Changing another entry keeps the unreadable one as it was.
    EXPECT_TRUE(g.player().AddSubItem(4, "Hook", -1));
    // Hook 4 goes from 2 to 1, and "x;3" keeps its place between the other entries.
    EXPECT_EQ(g.prefs->GetString("HOOKS"), "0;-1*x;3*4;1");
}

TEST(CorruptProfile, IdsOutsideTheCatalogueAreRefused) {
    Game g;
    // These numbers can be read but name nothing in the catalogue, so they are left out when the
    // player is loaded.
    g.prefs->SetString("RODS", "0;-1*99;1*3;1");
    g.prefs->SetString("NET_FISHES", "40;2.5*1;0.5");
    g.prefs->SetInt("CurrentROD", 99);
    g.prefs->SetInt("NET", 77);
    g.prefs->SetInt("CATAPULT", 50);
    g.Launch();
    PlayerData& p = g.player();
    EXPECT_EQ(p.PlayerRods, (std::vector<CountedItem>{{0, -1}, {3, 1}}));
    // An unknown current rod or keepnet falls back to the starter, id 0. An unknown catapult
    // becomes -1, which means none.
    EXPECT_EQ(p.idCurrentRod, 0);
    EXPECT_EQ(p.idcurrentNet, 0);
    EXPECT_EQ(p.idcurrentCatapult, -1);
    ASSERT_EQ(p.PlayerNets.Fishes.size(), 1u);
    EXPECT_EQ(p.PlayerNets.Fishes[0].ID, 1);
    EXPECT_EQ(g.prefs->GetInt("CurrentROD"), 99);  // nothing is rewritten behind the player's back
    EXPECT_FALSE(p.AddSubItem(99, "Rod", 1));
    EXPECT_FALSE(p.AddSubItem(-2, "Boat", 1));
    EXPECT_FALSE(p.AddSubItem(50, "Net", 1));
    EXPECT_FALSE(p.AddSubItem(50, "Catapult", 1));
    EXPECT_FALSE(p.AddFishToNet(40, 1.0f));
    EXPECT_EQ(g.gm->Rod(99), nullptr);
    EXPECT_EQ(g.gm->Fish(-1), nullptr);
    // The size of the list is one past the last valid index.
    EXPECT_EQ(g.gm->Bait(static_cast<int>(g.gm->game_baits.size())), nullptr);
    // Six targets and six countries make 5 the last valid index for both, so 6 is refused in
    // either place.
    EXPECT_EQ(g.gm->QuestTarget(0, 0, 6), nullptr);
    EXPECT_EQ(g.gm->QuestTarget(6, 0, 0), nullptr);
    // -1 tells an unknown permit from a free one, whose price is 0.
    EXPECT_EQ(p.GetLicencePrize(12), -1);
    EXPECT_FALSE(p.BuyLicence(12));
    EXPECT_EQ(p.TranslateQuestTarget(0, 5, 0), "");
}

TEST(Totals, CountsAndAwardsAddToTheStore) {
    Game g;
    g.prefs->SetInt("TOTAL_FISH", 4);
    g.prefs->SetFloat("TOTAL_FISH_WEIGHT", 3.5f);
    g.Launch();
    EXPECT_TRUE(g.player().AddTotalFish(1.25f));
    EXPECT_EQ(g.player().TotalCastFish, 5);
    // 3.5 + 1.25 = 4.75: the new fish is added to the stored total.
    EXPECT_FLOAT_EQ(g.player().TotalCastFishWeight, 4.75f);
    EXPECT_FLOAT_EQ(g.prefs->GetFloat("TOTAL_FISH_WEIGHT"), 4.75f);
    EXPECT_TRUE(g.player().AddAwards());
    EXPECT_TRUE(g.player().AddAwards());
    // With no AWARDS key the count starts at 0, so two calls give 2.
    EXPECT_EQ(g.prefs->GetInt("AWARDS"), 2);
    EXPECT_EQ(g.player().Awards, 2);
}

TEST(QuestProgress, FlagsOfOneCountry) {
    Game g;
    // ";" separates the two locations and "*" their six targets; 1 means reached.
    g.prefs->SetString("COUNTRY_2", "1*1*0*0*0*0;0*0*0*0*0*0");
    g.Launch();
    PlayerData& p = g.player();
    // Returns the index of the first unreached target: location 0 reads 1, 1, 0, so the answer is
    // 2.
    EXPECT_EQ(p.GetIdQestTargetLocationIsNotReached(2, 0), 2);
    EXPECT_EQ(p.GetIdQestTargetLocationIsNotReached(2, -1), -1);
    EXPECT_EQ(p.GetIdQestTargetLocationIsNotReached(2, 1), 0);
    EXPECT_TRUE(p.GetQestTargetIsReached(2, 0, 1));
    EXPECT_FALSE(p.GetQestTargetIsReached(2, 0, 2));
    p.AddQestTargetReached(2, 1, 5);
    EXPECT_EQ(g.prefs->GetString("COUNTRY_2"), "1*1*0*0*0*0;0*0*0*0*0*1");
    p.AddQestTargetReached(2, 1, 6);  // no such target: nothing written
    EXPECT_EQ(g.prefs->GetString("COUNTRY_2"), "1*1*0*0*0*0;0*0*0*0*0*1");
    EXPECT_FALSE(p.GetQestTargetsInLocationIsReached(2, 0));
    // Targets 0 and 1 were reached already; marking them again leaves them at 1.
    for (int t = 0; t < 6; ++t) p.AddQestTargetReached(2, 0, t);
    EXPECT_TRUE(p.GetQestTargetsInLocationIsReached(2, 0));
    // -1 also means that nothing is left to reach, so it does not by itself tell a finished
    // location from an invalid one.
    EXPECT_EQ(p.GetIdQestTargetLocationIsNotReached(2, 0), -1);
    // Location 1 has only target 5 reached, and a country counts only when both of its locations
    // are complete.
    EXPECT_FALSE(p.GetQestCountryIsReached(2));
    for (int t = 0; t < 6; ++t) p.AddQestTargetReached(2, 1, t);
    EXPECT_TRUE(p.GetQestCountryIsReached(2));
    EXPECT_EQ(g.prefs->GetString("COUNTRY_2"), "1*1*1*1*1*1;1*1*1*1*1*1");
    // An untouched country reads its default.
    EXPECT_FALSE(g.prefs->HasKey("COUNTRY_0"));
    EXPECT_EQ(p.GetIdQestTargetLocationIsNotReached(0, 1), 0);
    // A progress text shorter than the catalogue: the missing targets are unreached.
    g.prefs->SetString("COUNTRY_3", "1*1*1;1");
    // Three flags are present, so the fourth target, index 3, is the first one unreached.
    EXPECT_EQ(p.GetIdQestTargetLocationIsNotReached(3, 0), 3);
    p.AddQestTargetReached(3, 1, 2);
    // Writing one flag fills both locations up to six: "1" with target 2 added becomes
    // 1*0*1*0*0*0.
    EXPECT_EQ(g.prefs->GetString("COUNTRY_3"), "1*1*1*0*0*0;1*0*1*0*0*0");
}

TEST(QuestTexts, GlobeAndFishingScreen) {
    Game g;
    g.Launch();
    PlayerData& p = g.player();
    // Country 0, location 0: target 4 is 3 crucian carp of 3 kg together; target 0 is any 5 fish;
    // target 3 is one perch of at least 0.5 kg.
    const auto* t4 = g.gm->QuestTarget(0, 0, 4);
    // The expected texts below rest on these catalogue values, so a change in the catalogue shows
    // up here first.
    ASSERT_NE(t4, nullptr);
    ASSERT_EQ(t4->FishIdTarget, 6);
    ASSERT_EQ(t4->FishTotalTarget, 3);
    ASSERT_FLOAT_EQ(t4->FishTotalWeightTarget, 3.0f);
    EXPECT_EQ(p.TranslateQuestTarget(0, 0, 4),
              "Crucian carp\nFish to catch: <color=yellow>3</color>\nTotal weight: <color=yellow>3.00 <i>kg</i></color>");
    // The fishing screen shows what is still to do: 3 - 1 = 2 fish and 3.00 - 1.25 = 1.75 kg.
    EXPECT_EQ(p.TranslateQuestTargetOnScene(0, 0, 4, 1, 1.25f, 0.0f),
              "Crucian carp\nFish to catch: <color=yellow>2</color>\nTotal weight: <color=yellow>1.75 <i>kg</i></color>");
    // Once count and weight are both met, their lines go and only the species is left.
    EXPECT_EQ(p.TranslateQuestTargetOnScene(0, 0, 4, 3, 3.0f, 0.0f), "Crucian carp");
    EXPECT_EQ(p.TranslateQuestTarget(0, 0, 0), "Any species\nFish to catch: <color=yellow>5</color>");
    EXPECT_EQ(p.TranslateQuestTarget(0, 0, 3), "Perch\nOne fish of at least: <color=yellow>0.50 <i>kg</i></color>");
    // The last argument is the best single fish. 0.4 kg is not taken off the 0.5 kg asked for,
    // since smaller fish do not add up to one big one; exactly 0.5 kg is enough.
    EXPECT_EQ(p.TranslateQuestTargetOnScene(0, 0, 3, 0, 0.0f, 0.4f),
              "Perch\nOne fish of at least: <color=yellow>0.50 <i>kg</i></color>");
    EXPECT_EQ(p.TranslateQuestTargetOnScene(0, 0, 3, 0, 0.0f, 0.5f), "Perch");
    p.weight_unit = 1;
    // 0.5 kg is about 1.10 lb. Only the text changes with the unit; the target stays in kilograms.
    EXPECT_EQ(p.TranslateQuestTarget(0, 0, 3), "Perch\nOne fish of at least: <color=yellow>1.10 <i>lb</i></color>");
}

TEST(Permits, AddBuyAndRefuse) {
    Game g;
    g.prefs->SetInt("COINS", 1000);
    g.Launch();
    PlayerData& p = g.player();
    // Permits run from 0 to 11, so 12 is ignored and no key is created.
    p.Addlicence(12);
    EXPECT_FALSE(g.prefs->HasKey("LICENCE"));
    p.Addlicence(3);
    // The first write stores all twelve flags. Fishery 0 is already 1, although only permit 3 was
    // added.
    EXPECT_EQ(g.prefs->GetString("LICENCE"), "1;0;0;1;0;0;0;0;0;0;0;0");
    EXPECT_TRUE(p.HasLicence(3));
    EXPECT_EQ(p.GetLicencePrize(1), g.gm->LicencesPrize[1]);
    // The purchase below has to be affordable, otherwise its failure would say nothing about
    // buying.
    ASSERT_LT(p.GetLicencePrize(1), 1000);
    EXPECT_TRUE(p.BuyLicence(1));
    // Only the price of permit 1 is gone, so Addlicence(3) charged nothing.
    EXPECT_EQ(p.Coins, 1000 - p.GetLicencePrize(1));
    EXPECT_EQ(g.prefs->GetString("LICENCE"), "1;1;0;1;0;0;0;0;0;0;0;0");
    // Makes sure that lack of coins is the reason for the refusal that follows.
    ASSERT_GT(p.GetLicencePrize(11), p.Coins);
    EXPECT_FALSE(p.BuyLicence(11));
    EXPECT_FALSE(p.HasLicence(11));
    g.prefs->SetString("LICENCE", "");
    p.Addlicence(2);  // an emptied permit text stays empty
    EXPECT_EQ(g.prefs->GetString("LICENCE"), "");
}
