// The shipped catalogue loads clean and has the shape the game relies on;
// a broken catalogue is reported entry by entry and never stops the game.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/GameManager.h"

using namespace rw;

namespace {

// Loads the catalogue in two ways and checks both the data and the list of problems. The shipped
// file goes through Shipped, which turns every reported problem into a test failure and hands the
// loaded manager to the shape checks. Hand-written JSON goes through LoadCatalogueText, so that
// defaults, rejected values and fallbacks can be compared with known input. Each test builds its
// own managers, so no catalogue state passes from one to another. Problem texts are compared word
// for word, so a change of wording in the loader has to be matched here.
std::unique_ptr<GameManager> Shipped() {
    auto gm = std::make_unique<GameManager>();
    EXPECT_TRUE(gm->LoadCatalogue(GameManager::DefaultCataloguePath()));
    for (auto& p : gm->catalogueProblems()) ADD_FAILURE() << p;
    return gm;
}

// Matches the whole text, not a part of it. The position in the list does not matter, and further
// problems beside the wanted one are accepted.
bool Has(const std::vector<std::string>& problems, const std::string& text) {
    for (auto& p : problems)
        if (p == text) return true;
    return false;
}

}  // namespace

TEST(Catalogue, ShippedContentHasTheShapeTheGameNeeds) {
    auto owned = Shipped();
    GameManager& gm = *owned;
    EXPECT_GE(gm.game_fish.size(), 20u);
    // Starter tackle is free; the ladders above it get dearer.
    auto ladder = [](const auto& items, const char* what) {
        // A failed ASSERT leaves only this lambda, so items[0] is not read from a short list and
        // the ladders of the other kinds are still checked.
        ASSERT_GE(items.size(), 3u) << what;
        EXPECT_EQ(items[0].Price, 0) << what;
        // Each item above index 0 must cost more than 0; neighbouring prices are not compared with
        // each other.
        for (size_t i = 1; i < items.size(); ++i) EXPECT_GT(items[i].Price, 0) << what << " " << i;
    };
    ladder(gm.game_rods, "rods");
    ladder(gm.game_reels, "reels");
    ladder(gm.game_lines, "lines");
    ladder(gm.game_floats, "floats");
    ladder(gm.game_hooks, "hooks");
    ladder(gm.game_baits, "baits");
    // Every other rod must be stronger than rod 0, but they may stand in any order among
    // themselves.
    for (size_t i = 1; i < gm.game_rods.size(); ++i) EXPECT_GT(gm.game_rods[i].Tenson, gm.game_rods[0].Tenson);
    // Index 25 is read next, so a shorter list has to end the test here.
    ASSERT_GE(gm.game_baits.size(), 26u);
    EXPECT_TRUE(gm.game_baits[25].isSpinningMethod);
    EXPECT_FALSE(gm.game_baits[0].isSpinningMethod);
    EXPECT_TRUE(gm.game_baits.back().isSpinningMethod);
    EXPECT_GE(gm.game_sonars.size(), 2u);
    EXPECT_GE(gm.game_catapult.size(), 3u);
    ASSERT_GE(gm.game_nets.size(), 2u);
    EXPECT_EQ(gm.game_nets[0].Price, 0);
    EXPECT_GE(gm.game_boats.size(), 1u);
    EXPECT_GE(gm.game_groundbaits.size(), 1u);
    // One price for each fishery id from 0 to 11; the permit of fishery 0 costs nothing.
    ASSERT_EQ(gm.LicencesPrize.size(), 12u);
    EXPECT_EQ(gm.LicencesPrize[0], 0);

    // Every species takes at least one bait, and float and spinning both matter.
    std::set<int> takenFloat, takenSpin;
    // Baits list the fish they attract, so the lists are turned round here: each fish id goes into
    // the set of its bait's method. A species found in either set passes.
    for (auto& b : gm.game_baits)
        for (auto& f : b.fishIdBaits) (b.isSpinningMethod ? takenSpin : takenFloat).insert(f.id);
    for (int f = 0; f < static_cast<int>(gm.game_fish.size()); ++f)
        EXPECT_TRUE(takenFloat.count(f) || takenSpin.count(f)) << gm.game_fish[f].Name << " takes no bait";
    // Compares the length of the list with the number of species: with 20 species, bait 0 may list
    // 19 at most.
    EXPECT_LT(gm.game_baits[0].fishIdBaits.size(), gm.game_fish.size()) << "the starter bait must not take everything";

    // Species: record below the largest weight, smallest below largest.
    for (auto& f : gm.game_fish) {
        EXPECT_LT(f.Weight.x, f.Weight.y) << f.Name;
        EXPECT_GT(f.Reccord, 0.0f) << f.Name;
        EXPECT_LT(f.Reccord, f.Weight.y) << f.Name;
        EXPECT_FALSE(f.Language_key_name.empty()) << f.Name;
    }

    // Six countries of two locations of six targets, covering the twelve fisheries once.
    ASSERT_EQ(gm.game_quest.size(), 6u);
    // A set drops duplicates. Six countries of two locations give 12 insertions, so a size of 12
    // below proves that no fishery id or scene name is used twice.
    std::set<int> fisheries;
    std::set<std::string> scenes;
    for (auto& q : gm.game_quest) {
        EXPECT_FALSE(q.CountryName.empty());
        ASSERT_EQ(q.questLocations.size(), 2u) << q.CountryName;
        for (auto& l : q.questLocations) {
            EXPECT_EQ(l.Targets.size(), 6u) << l.Namelocation;
            fisheries.insert(l.locationID);
            scenes.insert(l.SceneName);
        }
    }
    EXPECT_EQ(fisheries.size(), 12u);
    EXPECT_EQ(scenes.size(), 12u);
    EXPECT_EQ(gm.game_quest[0].questLocations[0].SceneName, "Fishery_Lake_0");
}

// The game server reads the species' largest weights from the same file.
TEST(Catalogue, SpeciesWeightsKeepTheServersShape) {
    auto owned = Shipped();
    GameManager& gm = *owned;
    EXPECT_FLOAT_EQ(gm.game_fish[0].Weight.y, 1.8f);
    EXPECT_EQ(gm.game_fish[0].Icon, "fish_roach");
}

TEST(Catalogue, DefaultsOfAbsentFields) {
    GameManager gm;
    // The result is not checked, because arrays such as game_reels are absent here and a missing
    // array is reported as a problem. Each empty object leaves its fields at their defaults.
    gm.LoadCatalogueText(R"({"game_fish":[{}],"game_rods":[{}],"game_lines":[{}],"game_hooks":[{}],
        "game_baits":[{}],"game_groundbaits":[{}],"game_quest":[{"questLocations":[{"SceneName":"S","Targets":[{"FishTotalTarget":1}]}]}]})",
                         "t.json");
    EXPECT_FLOAT_EQ(gm.game_fish[0].Reccord, -1.0f);
    EXPECT_FLOAT_EQ(gm.game_fish[0].KgSellValue, 10.0f);
    EXPECT_FLOAT_EQ(gm.game_rods[0].range_cast, 10.0f);
    EXPECT_EQ(gm.game_rods[0].Amount, 1);
    EXPECT_FLOAT_EQ(gm.game_lines[0].Tenson, 0.1f);
    EXPECT_EQ(gm.game_lines[0].Lenght, 150);
    EXPECT_EQ(gm.game_lines[0].Amount, 150);
    EXPECT_EQ(gm.game_hooks[0].size, 12);
    EXPECT_EQ(gm.game_hooks[0].Amount, 3);
    EXPECT_FLOAT_EQ(gm.game_baits[0].weight_factor, 1.0f);
    // -1 stands for no fish here, while in a quest target's FishIdTarget it stands for any fish.
    EXPECT_EQ(gm.game_groundbaits[0].fishIdGroundbaits, -1);
    EXPECT_FLOAT_EQ(gm.game_groundbaits[0].fishWeightFactor, 1.1f);
    EXPECT_FLOAT_EQ(gm.game_groundbaits[0].timeLifie, 60.0f);
    EXPECT_EQ(gm.game_groundbaits[0].Amount, 20);
    EXPECT_FLOAT_EQ(gm.game_quest[0].country_zoom, 0.2f);
    EXPECT_FLOAT_EQ(gm.game_quest[0].camera_zoom, 40.0f);
    const auto& t = gm.game_quest[0].questLocations[0].Targets[0];
    EXPECT_EQ(t.FishIdTarget, -1);
    EXPECT_FLOAT_EQ(t.FishWeightTarget, -1.0f);
    EXPECT_FLOAT_EQ(t.FishTotalWeightTarget, -1.0f);
    EXPECT_EQ(t.TimeTarget, 20);
}

TEST(Catalogue, ProblemsNameTheFileTheEntryAndWhatIsWrong) {
    GameManager gm;
    std::string fish = R"({"Name":"a","Weight":[0.1,2]})";
    // Three fish make 0 to 2 the valid ids, which is the range the messages below quote. In the
    // bait list, 0 and the object with id 2 are good, 40 is out of range and "x" has the wrong
    // type.
    std::string json = R"({"game_fish":[)" + fish + "," + fish + "," + fish + R"(],
        "game_rods":[{"Price":0},{"Price":-5,"Tenson":"strong"}],
        "game_baits":[{"fishIdBaits":[0, 40, {"id":2}, "x"]}],
        "game_groundbaits":[{"fishIdGroundbaits":7}],
        "game_fsih":[],
        "game_nets":[{"Volume":5,"Colour":1}],
        "game_quest":[{"questLocations":[{"locationID":30,"SceneName":"S","Targets":[{"FishIdTarget":9,"FishTotalTarget":2}]}]}],
        "LicencesPrize":[0,100]})";
    EXPECT_FALSE(gm.LoadCatalogueText(json, "content/catalogue.json"));
    auto& p = gm.catalogueProblems();
    const std::string f = "content/catalogue.json: ";
    EXPECT_TRUE(Has(p, f + "game_baits[0].fishIdBaits[1]: fish id 40 is not in game_fish (0..2); dropped"));
    // The index is the position in the JSON: "x" is still entry 3 although entry 1 was dropped
    // before it.
    EXPECT_TRUE(Has(p, f + "game_baits[0].fishIdBaits[3]: must be a fish id (a whole number); dropped"));
    // A negative price is replaced by 0, whereas a value of the wrong type, as in the next check,
    // leaves the field's default.
    EXPECT_TRUE(Has(p, f + "game_rods[1].Price: is negative (-5); 0 is used"));
    EXPECT_TRUE(Has(p, f + "game_rods[1].Tenson: must be a number; the default is kept"));
    EXPECT_TRUE(Has(p, f + "game_fsih: is not a catalogue array (misspelt?)"));
    EXPECT_TRUE(Has(p, f + "game_nets[0]: unknown field \"Colour\""));
    // The range is 0..11 although the JSON gives only two prices, because the list is filled up to
    // twelve.
    EXPECT_TRUE(Has(p, f + "game_quest[0].questLocations[0].locationID: fishery id 30 is not in LicencesPrize (0..11)"));
    EXPECT_TRUE(Has(p, f + "game_quest[0].questLocations[0].Targets[0].FishIdTarget: fish id 9 is not in game_fish (0..2) nor -1; -1 (any fish) is used"));
    EXPECT_TRUE(Has(p, f + "game_groundbaits[0].fishIdGroundbaits: fish id 7 is not in game_fish (0..2) nor -1; -1 (no fish) is used"));
    EXPECT_TRUE(Has(p, f + "game_reels: is missing"));
    // An absent array gives two problems, one for the missing key and one for the empty list that
    // needs a placeholder.
    EXPECT_TRUE(Has(p, f + "game_reels: is empty: the starter reel (index 0) is required; a placeholder is used"));
    // What is good survives; what is bad is safe.
    ASSERT_EQ(gm.game_baits[0].fishIdBaits.size(), 2u);
    // With 40 and "x" dropped, id 2 moves up from JSON position 2 to index 1.
    EXPECT_EQ(gm.game_baits[0].fishIdBaits[1].id, 2);
    EXPECT_EQ(gm.game_rods[1].Price, 0);
    EXPECT_EQ(gm.game_groundbaits[0].fishIdGroundbaits, -1);
    EXPECT_EQ(gm.game_quest[0].questLocations[0].Targets[0].FishIdTarget, -1);
    EXPECT_EQ(gm.LicencesPrize.size(), 12u);
    EXPECT_EQ(gm.game_reels.size(), 1u);
    EXPECT_EQ(gm.game_fish.size(), 3u);
}

TEST(Catalogue, UnreadableFilesLeaveAPlayableCatalogue) {
    // An empty text, a syntax error, and two texts that are valid JSON but not an object at the
    // top.
    for (const char* text : {"", "{ not json", "[1,2,3]", "null"}) {
        GameManager gm;
        EXPECT_FALSE(gm.LoadCatalogueText(text, "broken.json")) << text;
        ASSERT_FALSE(gm.catalogueProblems().empty());
        // rfind with position 0 returns 0 only when the text starts with this prefix; the parser's
        // own words after it are left open.
        EXPECT_EQ(gm.catalogueProblems()[0].rfind("broken.json: whole file: ", 0), 0u) << gm.catalogueProblems()[0];
        EXPECT_NE(gm.Rod(0), nullptr);
        EXPECT_NE(gm.Bait(0), nullptr);
        EXPECT_NE(gm.Net(0), nullptr);
        EXPECT_NE(gm.Fish(0), nullptr);
        EXPECT_EQ(gm.LicencesPrize.size(), 12u);
    }
    GameManager gm;
    EXPECT_FALSE(gm.LoadCatalogue("/nonexistent/catalogue.json"));
    // An unreadable path has its own message, without the "whole file" prefix that unreadable
    // content gets.
    EXPECT_EQ(gm.catalogueProblems()[0],
              "/nonexistent/catalogue.json: cannot be read (missing or no permission); the game runs on placeholders");
    EXPECT_NE(gm.Rod(0), nullptr);
}
