// Every authored fishery, built the way the game builds it (real physics,
// the catalogue in content/) and left to settle for a moment: it loads
// without a complaint, the angler stands on its own bank facing water, the
// water is where the game looks for it, and the fish the fishery's quests
// ask for can actually be drawn there, at weights the species can have.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "SceneLists.h"
#include "core/GameManager.h"
#include "flow/GameScenes.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Terrain.h"
#include "platform/World.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "fishing/RodBend.h"
#include "platform/Rigidbody.h"
#include "platform/Slider.h"
#include "waters/ActiveEqupment.h"
#include "waters/SteeringWheel.h"
#include "waters/LevelManager.h"
#include "waters/scenes/FisheryDesc.h"

namespace rw {
namespace {

using test::GameWorld;

// A fish of `kg` on, the float lying still on the water at `at` (its
// height taken from the water) and the line just reaching it, as a strike
// leaves them. Returns the line's reach, m.
float HookFishAt(World& w, FishingScript& fishing, FishManager& fish, Vec3 at, float kg) {
    at.y = w.FindWithTag("Water")->transform().position().y;
    fishing.floatPointRope->transform().SetPosition(at);
    fishing.floatPointRope->GetComponent<Rigidbody>()->isKinematic = true;
    fishing.Mode = FishingMode::Fishing;
    fishing.isFishingMode = true;
    const float reach = Vec3::Distance(at, fishing.lineRodAttach->transform().position());
    fishing.virtual_rope_lenght = reach;
    fish.fish_weight = kg;
    fish.CreateFish(3);
    FishManager::isCatch = true;
    return reach;
}

// The species every quest of fishery `id` names.
std::set<int> QuestSpecies(const GameManager& gm, int id) {
    std::set<int> out;
    for (const auto& country : gm.game_quest)
        for (const auto& loc : country.questLocations)
            if (loc.locationID == id)
                for (const auto& t : loc.Targets)
                    if (t.FishIdTarget >= 0) out.insert(t.FishIdTarget);
    return out;
}

std::string Names(const std::set<int>& ids, const GameManager& gm) {
    std::string s;
    for (int id : ids) s += " " + (id < static_cast<int>(gm.game_fish.size()) ? gm.game_fish[id].Name : "#" + std::to_string(id));
    return s;
}

class FisheryContent : public ::testing::TestWithParam<std::string> {};

TEST_P(FisheryContent, BuildsCleanWithTheAnglerOnTheBankAndTheQuestFishInTheWater) {
    GameWorld g;
    World& w = *g.world;
    w.scenes().LoadNow(GetParam());
    g.Run(90);  // long enough for the angler's capsule to settle on the ground

    for (const auto& line : w.log().Lines()) {
        EXPECT_EQ(line.rfind("error:", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("fishery"), std::string::npos) << line;
    }

    GameObject* water = w.FindWithTag("Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->name, "Water");
    const float level = water->transform().position().y;

    // Feet on the ground of the bank: the first thing below them is the
    // terrain, above the water line, and the feet rest on it. (The bank a
    // step from the edge is only a hand's breadth high, and the coarse
    // ground grid can sink it: a start must be chosen where it stays dry.)
    GameObject* angler = w.Find("Angler");
    ASSERT_NE(angler, nullptr);
    const Vec3 feet = angler->transform().position();
    bool ground = false;
    for (const RaycastHit& hit : g.physics.RaycastAll(feet + Vec3{0, 3, 0}, {0, -1, 0}, 10.0f)) {
        if (hit.gameObject == angler) continue;
        ASSERT_NE(hit.gameObject, nullptr);
        EXPECT_EQ(hit.gameObject->name, "Terrain") << "the angler stands in the water";
        EXPECT_TRUE(hit.gameObject->CompareTag("Terain"));
        EXPECT_GT(hit.point.y, level - 0.01f) << "the angler stands in the water";
        EXPECT_NEAR(feet.y, hit.point.y, 0.3f) << "the angler is not standing on the ground";
        ground = true;
        break;
    }
    EXPECT_TRUE(ground) << "nothing under the angler";

    // Facing the water: a cast straight ahead meets the surface, not the bank.
    Vec3 ahead = angler->transform().forward();
    ahead.y = 0;
    const Vec3 target = feet + ahead.Normalized() * 12.0f;
    const Vec3 eye = feet + Vec3{0, 1.65f, 0};
    RaycastHit cast;
    ASSERT_TRUE(g.physics.Raycast(eye, Vec3{target.x, level, target.z} - eye, 30.0f, cast));
    ASSERT_NE(cast.gameObject, nullptr);
    EXPECT_TRUE(cast.gameObject->CompareTag("Water")) << "a cast ahead lands on " << cast.gameObject->name;

    // The tables: the quest species are all drawn somewhere on this water,
    // and no entry asks for a weight the species cannot have.
    const GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    const LevelManager* fishery = w.FindObjectOfType<LevelManager>();
    ASSERT_NE(fishery, nullptr);
    int id = -1;
    for (const auto& d : LoadAllFisheries(FisheryFolder()))
        if (d.scene == GetParam()) id = d.locationID;
    std::vector<Fishes> entries = fishery->normalFish;
    for (const auto& z : fishery->fishZones) entries.insert(entries.end(), z.fish.begin(), z.fish.end());
    std::set<int> missing = QuestSpecies(*gm, id);
    for (const Fishes& f : entries) {
        missing.erase(f.fishID);
        ASSERT_GE(f.fishID, 0);
        ASSERT_LT(f.fishID, static_cast<int>(gm->game_fish.size()));
        const Vec2 range = gm->game_fish[f.fishID].Weight;
        EXPECT_GE(f.weight.y, range.x) << gm->game_fish[f.fishID].Name;
        EXPECT_LE(f.weight.y, range.y) << gm->game_fish[f.fishID].Name;
    }
    EXPECT_TRUE(missing.empty()) << "quest fish not in the tables:" << Names(missing, *gm);

    // A zone only counts where a lure can reach it: its centre is on the water.
    EXPECT_GE(fishery->fishZones.size(), 2u);
    const Terrain* bed = w.FindObjectOfType<Terrain>();
    ASSERT_NE(bed, nullptr);
    for (const auto& z : fishery->fishZones) {
        ASSERT_NE(z.zoneObject, nullptr);
        const Vec3 c = z.zoneObject->position();
        EXPECT_LT(bed->SampleHeight(c), level - 0.5f) << z.zoneObject->gameObject().name << " lies on the bank";
    }
}

// The stick held forward from the start: the angler walks down the bank
// with the feet on the ground and stops where the water begins.
TEST_P(FisheryContent, WalkingForwardStopsAtTheWatersEdgeWithTheFeetOnTheGround) {
    GameWorld g;
    World& w = *g.world;
    w.scenes().LoadNow(GetParam());
    g.Run(30);
    GameObject* angler = w.Find("Angler");
    Joystick* stick = w.FindObjectOfType<Joystick>();
    ASSERT_TRUE(angler && stick);
    const float level = w.FindWithTag("Water")->transform().position().y;
    // The ground under a point: the terrain's surface, whatever lies on it.
    auto ground = [&](Vec3 p) {
        for (const RaycastHit& hit : g.physics.RaycastAll(p + Vec3{0, 5, 0}, {0, -1, 0}, 30.0f))
            if (hit.gameObject && hit.gameObject->name == "Terrain") return hit.point.y;
        return -1000.0f;
    };
    const Vec3 start = angler->transform().position();
    float worst = 0.0f;
    Vec3 twoSecondsAgo = start;
    for (int f = 0; f < 60 * 12; ++f) {
        stick->virtualAxes = {0.0f, 1.0f};
        g.Run(1);
        const Vec3 feet = angler->transform().position();
        worst = std::max(worst, std::fabs(feet.y - ground(feet)));
        if (f == 60 * 10) twoSecondsAgo = feet;
    }
    const Vec3 end = angler->transform().position();
    EXPECT_LT(worst, 0.05f) << "the feet left the ground by " << worst << " m";
    EXPECT_GT(Vec3::Distance(start, end), 0.3f) << "the angler did not walk";
    EXPECT_LT(Vec3::Distance(twoSecondsAgo, end), 0.3f) << "the angler kept walking";
    // At the edge: on the bank, with water a step ahead.
    EXPECT_GT(ground(end), level - 0.05f) << "the angler stands in the water";
    const Vec3 ahead = end + angler->transform().forward() * 1.2f;
    EXPECT_LT(ground(ahead), level + 0.02f) << "no water a step ahead";
}

// A fish big enough for the net, the drag screwed down and the reel
// cranked: within two game-minutes it is in the net or it has parted the
// line; it is never carried to the net and back again for ever. On a line
// it cannot part, it is netted.
TEST(Landing, AtFullDragANetSizedFishIsNettedOrBreaksWithinTwoMinutes) {
  for (const int line : {0, 4}) {
    for (const char* scene : {"Fishery_Lake_0", "Fishery_River_1", "Fishery_Lake_4"}) {
        SCOPED_TRACE(std::string(scene) + " line " + std::to_string(line));
        GameWorld g;
        World& w = *g.world;
        w.scenes().LoadNow(scene);
        g.Run(30);
        auto* fishing = w.FindObjectOfType<FishingScript>();
        auto* fish = w.FindObjectOfType<FishManager>();
        auto* wheel = w.FindObjectOfType<SteeringWheel>(true);
        ASSERT_TRUE(fishing && fish && wheel && fishing->breakSlider && fishing->floatPointRope);
        // The float 12 m out on the water, a 1.5 kg fish on.
        const Transform& angler = fishing->transform();
        HookFishAt(w, *fishing, *fish, angler.position() + angler.forward() * 12.0f, 1.5f);
        fishing->breakSlider->SetValueWithoutNotify(1.0f);
        auto* tackle = w.FindObjectOfType<ActiveEqupment>();
        ASSERT_NE(tackle, nullptr);
        tackle->currentLineTenson = GameManager::Instance()->Line(line)->Tenson;

        bool netted = false, broken = false;
        float angle = 0.0f;
        for (int f = 0; f < 60 * 120 && !netted && !broken; ++f) {
            // The finger goes round the wheel while it shows.
            const Rect r = wheel->gameObject().GetComponent<RectTransform>()->ScreenRect();
            const bool shown = wheel->gameObject().activeInHierarchy();
            angle += 20.0f * kDeg2Rad;
            g.Touch(r.Center() + Vec2{std::sin(angle), std::cos(angle)} * (r.height * 0.35f), shown);
            // The drag stays in the hand while the net is out.
            if (fishing->podbierak->activeInHierarchy() && fishing->isFishingMode) {
                EXPECT_TRUE(fishing->breakSlider->gameObject().activeInHierarchy());
            }
            netted = fish->fishState == FishState::OnPodbierak || fish->fishState == FishState::OnHands;
            broken = !FishManager::isCatch;
        }
        EXPECT_TRUE(netted || broken) << "after 2 min the fish is still in the water, state " << static_cast<int>(fish->fishState);
        if (line != 0) {
            EXPECT_TRUE(netted) << "line " << line;
        }
        FishManager::isCatch = false;
    }
  }
}

// The net is used again and again in one outing: every net-sized fish the
// line brings within reach goes into it at once, the second as the first
// (a net that kept its lift from the last fish floated above the next one
// out of reach), and the angler holding it stands still instead of turning
// after the float that lies on the net.
TEST(Landing, EveryNetSizedFishBroughtInIsNettedAtOnce) {
    GameWorld g;
    World& w = *g.world;
    w.scenes().LoadNow("Fishery_Lake_0");
    g.Run(30);
    auto* fishing = w.FindObjectOfType<FishingScript>();
    auto* fish = w.FindObjectOfType<FishManager>();
    ASSERT_TRUE(fishing && fish && fishing->floatPointRope && fishing->lineRodAttach && fishing->podbierak);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("fish " + std::to_string(n));
        // The float brought in under the rod tip, a 2 kg fish on.
        HookFishAt(w, *fishing, *fish, fishing->lineRodAttach->transform().position() + fishing->transform().forward() * 0.6f, 2.0f);
        const Quat heading = fishing->transform().rotation();
        int netted = -1;
        float turned = 0.0f;
        for (int f = 0; f < 60 * 5 && netted < 0; ++f) {
            g.Run(1);
            turned = std::max(turned, Quat::Angle(heading, fishing->transform().rotation()));
            if (fish->fishState == FishState::OnPodbierak || fish->fishState == FishState::OnHands) netted = f;
        }
        EXPECT_GE(netted, 0) << "the fish was not netted within 5 s, state " << static_cast<int>(fish->fishState);
        EXPECT_LT(turned, 10.0f) << "the angler turned with the net out";
        // Kept, and the net put away before the next one.
        fish->ResetFish();
        g.Run(60 * 4);
        ASSERT_FALSE(fishing->podbierak->activeSelf()) << "the net was not put away";
    }
    FishManager::isCatch = false;
}

// What a reel is bought for: the same fish on the same line, played the
// same way, comes to the net sooner on a reel of higher gear, and with the
// drag eased a stronger drag gives a pulling fish less line.
TEST(Landing, ABetterReelBringsTheSameFishInSoonerAndGivesLessLine) {
    struct Played {
        float netAfter = -1.0f;  // s of cranking at a locked drag until the net takes the fish
        float lineGiven = 0.0f;  // m a fish pulling against a half-set drag takes in 1 s
    };
    auto play = [](int reel) {
        Played out;
        GameWorld g;
        World& w = *g.world;
        w.scenes().LoadNow("Fishery_Lake_0");
        g.Run(30);
        auto* fishing = w.FindObjectOfType<FishingScript>();
        auto* fish = w.FindObjectOfType<FishManager>();
        auto* wheel = w.FindObjectOfType<SteeringWheel>(true);
        auto* tackle = w.FindObjectOfType<ActiveEqupment>();
        EXPECT_TRUE(fishing && fish && wheel && tackle && fishing->breakSlider && fishing->floatPointRope);
        if (!fishing || !fish || !wheel || !tackle || !fishing->breakSlider || !fishing->floatPointRope) return out;
        // -1: the dearest reel in the shop.
        tackle->ChangeReel(reel >= 0 ? reel : static_cast<int>(GameManager::Instance()->game_reels.size()) - 1);
        tackle->currentLineTenson = GameManager::Instance()->Line(4)->Tenson;  // a line this fish cannot part
        const Transform& angler = fishing->transform();
        const float reach = HookFishAt(w, *fishing, *fish, angler.position() + angler.forward() * 12.0f, 1.5f);

        // Pulling against the eased drag: the line is 3 m short of the fish.
        fishing->breakSlider->SetValueWithoutNotify(0.5f);
        fishing->virtual_rope_lenght = reach - 3.0f;
        g.Run(60);
        out.lineGiven = fishing->virtual_rope_lenght - (reach - 3.0f);

        // Then drag locked, the finger going round the wheel until the net has it.
        fishing->breakSlider->SetValueWithoutNotify(1.0f);
        float angle = 0.0f;
        for (int f = 0; f < 60 * 120; ++f) {
            const Rect r = wheel->gameObject().GetComponent<RectTransform>()->ScreenRect();
            angle += 20.0f * kDeg2Rad;
            g.Touch(r.Center() + Vec2{std::sin(angle), std::cos(angle)} * (r.height * 0.35f), wheel->gameObject().activeInHierarchy());
            if (fish->fishState == FishState::OnPodbierak || fish->fishState == FishState::OnHands) {
                out.netAfter = static_cast<float>(f) / 60.0f;
                break;
            }
        }
        FishManager::isCatch = false;
        return out;
    };
    const Played starter = play(0);
    const Played best = play(-1);
    ASSERT_GT(starter.netAfter, 0.0f) << "the starter reel never brought the fish to the net";
    ASSERT_GT(best.netAfter, 0.0f) << "the best reel never brought the fish to the net";
    EXPECT_LT(best.netAfter, starter.netAfter * 0.8f) << "starter " << starter.netAfter << " s, best " << best.netAfter << " s";
    EXPECT_GT(starter.lineGiven, 0.5f);
    EXPECT_LT(best.lineGiven, starter.lineGiven * 0.7f) << "starter gave " << starter.lineGiven << " m, best " << best.lineGiven << " m";
}

// Every rod in the shop, fully loaded: it curves visibly but no further
// than about a third of a circle from butt to tip (it once curled back on
// itself), and the point the fight measures the line from stays where it
// was, so how a rod is drawn never changes a fight.
TEST(RodLook, FullLoadCurvesEveryRodAThirdOfACircleAtMostAndMovesNoFightPoint) {
    GameWorld g;
    World& w = *g.world;
    w.scenes().LoadNow("Fishery_Lake_0");
    g.Run(30);
    auto* fishing = w.FindObjectOfType<FishingScript>();
    auto* tackle = w.FindObjectOfType<ActiveEqupment>();
    ASSERT_TRUE(fishing && tackle);
    const int rods = static_cast<int>(GameManager::Instance()->game_rods.size());
    for (int id = 0; id < rods; ++id) {
        SCOPED_TRACE("rod " + std::to_string(id));
        tackle->ChangeRod(id);
        g.Run(2);
        ASSERT_TRUE(tackle->currentRod && fishing->lineRodAttach);
        RodBend* bend = tackle->currentRod->GetComponentInChildren<RodBend>(true);
        ASSERT_TRUE(bend && bend->Bones.size() >= 3);
        const Vec3 attachUnbent = fishing->lineRodAttach->transform().position();
        bend->angle_y = -70.0f;
        g.Run(2);
        const Vec3 butt = bend->Bones.front()->TransformDirection({1, 0, 0});
        const Vec3 tip = bend->Bones.back()->TransformDirection({1, 0, 0});
        const float curve = Vec3::Angle(butt, tip);
        EXPECT_GT(curve, 60.0f) << "the loaded rod hardly bends";
        EXPECT_LT(curve, 120.0f) << "the loaded rod curls";
        EXPECT_LT(Vec3::Distance(fishing->lineRodAttach->transform().position(), attachUnbent), 1e-3f);
        bend->ResetBend();
        g.Run(2);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFishery, FisheryContent, ::testing::ValuesIn(test::FisheryScenes()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Each fishery of the quest map has its scene, under the id the map gives it.
TEST(FisheryContent, EveryCatalogueLocationHasItsFishery) {
    GameManager gm(GameManager::DefaultCataloguePath());
    ASSERT_TRUE(gm.LoadCatalogue(gm.cataloguePath));
    const auto fisheries = LoadAllFisheries(FisheryFolder());
    int locations = 0;
    for (const auto& country : gm.game_quest)
        for (const auto& loc : country.questLocations) {
            ++locations;
            const auto it = std::find_if(fisheries.begin(), fisheries.end(), [&](const FisheryDesc& d) { return d.scene == loc.SceneName; });
            ASSERT_NE(it, fisheries.end()) << loc.SceneName << " has no file in " << FisheryFolder();
            EXPECT_EQ(it->locationID, loc.locationID) << loc.SceneName;
            EXPECT_EQ(it->title, loc.Namelocation) << loc.SceneName;
            EXPECT_TRUE(it->problems.empty()) << loc.SceneName << ": " << it->problems.front();
        }
    EXPECT_EQ(locations, static_cast<int>(gm.LicencesPrize.size()));
}


// A new player fishes with the starter bait: somewhere in every fishery a
// fish must take it (in its open water, not only in a zone to be found).
TEST(FisheryContent, EveryFisheryHasFishForTheStarterBait) {
    GameManager gm(GameManager::DefaultCataloguePath());
    ASSERT_TRUE(gm.LoadCatalogue(gm.cataloguePath));
    const GameManager::GameItemBaits* starter = gm.Bait(0);
    ASSERT_NE(starter, nullptr);
    for (const FisheryDesc& d : LoadAllFisheries(FisheryFolder())) {
        const bool takes = std::any_of(d.fish.begin(), d.fish.end(), [&](const FisheryFish& f) {
            return std::any_of(starter->fishIdBaits.begin(), starter->fishIdBaits.end(),
                               [&](const auto& b) { return b.id == f.fishID; });
        });
        EXPECT_TRUE(takes) << d.scene << " (" << d.title << ") has no fish in open water that takes " << starter->Name;
    }
}


// A finger on the keepnet button over the water presses the button; it
// does not aim a cast through it (the cast button would jump under the
// finger and swallow the click).
TEST(FishingScreen, AWidgetOverTheWaterIsPressedNotAimedThrough) {
    GameWorld g;
    g.world->scenes().LoadNow("Fishery_Lake_0");
    g.Run(90);
    GameObject* button = g.world->Find("KeepnetButton");
    ASSERT_NE(button, nullptr);
    const Vec2 at = button->GetComponent<RectTransform>()->ScreenRect().Center();
    ASSERT_EQ(g.world->Find("ThrowButton"), nullptr);
    g.Touch(at, true);
    g.Run(5);
    GameObject* cast = g.world->Find("ThrowButton");
    EXPECT_EQ(cast, nullptr) << "the press aimed a cast";
    g.Touch(at, false);
    g.Run(3);
    GameObject* panel = g.world->Find("FishNetPanel");
    ASSERT_NE(panel, nullptr) << "the keepnet did not open";
    EXPECT_TRUE(panel->activeInHierarchy());
}

}  // namespace
}  // namespace rw
