// The fishery's draw (whole water, zones, sonar, groundbait) and weather.

#include <gtest/gtest.h>

#include <map>

#include "core/GameManager.h"
#include "fishing/FishingScript.h"
#include "platform/AudioSource.h"
#include "platform/Light.h"
#include "platform/RenderSettings.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/FishZone.h"
#include "waters/GroundbaitZone.h"
#include "waters/LevelManager.h"
#include "waters/SonarScript.h"
#include "waters/SoundPlayer.h"
#include "waters/WeatherManager.h"

namespace rw::test {

namespace {
constexpr int kA = 0, kB = 1;

AudioClipPtr Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(2205, 0.1f);
    return c;
}
}  // namespace

// A small hand-built fishery: one fish for the whole water, another in a zone 20 m away, and the
// angler's lure as the point the draw is measured from. Tests move the lure or change the tables,
// then draw.
class Level : public ::testing::Test {
protected:
    void SetUp() override {
        // The service holds the address of a fixture member, so it is set before anything in the
        // world can ask for it.
        world.services().render = &render;
        world.BeginBatch();
        gm = &world.CreateObject("GameManager").AddComponent<GameManager>(std::string{});
        weather = &gm->gameObject().AddComponent<WeatherManager>();
        angler = &world.CreateObject("Angler");
        fishing = &angler->AddComponent<FishingScript>();
        ambient = &angler->AddComponent<AudioSource>();
        sound = &angler->AddComponent<SoundPlayer>();
        // The order matters: the weather tests address these by index, with 2 for fair, 3 for
        // cloud, 4 for rain and 5 for thunder.
        for (const char* n : {"land", "splash", "fair", "cloud", "rain", "thunder"}) sound->Clips.push_back(Clip(n));
        lure = &world.CreateObject("LurePoint");
        fishing->lurePointContainer = lure;
        zoneObj = &world.CreateObject("Zone");
        zoneObj->transform().SetPosition({20, 0, 0});
        // The horizontal scale of 5 becomes the zone's radius, which the first test checks after a
        // frame.
        zoneObj->transform().localScale = {5, 1, 5};
        zoneObj->AddComponent<FishZone>();
        sun = &world.CreateObject("Sun").AddComponent<Light>();
        rain = &world.CreateObject("Rain");
        level = &world.CreateObject("Level").AddComponent<LevelManager>();
        level->normalFish = {{kA, {0.2f, 1.0f}}};
        level->fishZones = {{&zoneObj->transform(), {{kB, {0.2f, 1.0f}}}}};
        level->light_main = sun;
        level->rain = rain;
        world.EndBatch();
    }

    // Forces a known weather. The frame has to come first, because it rolls the weather and would
    // overwrite the type; SetupWeather then applies the chosen one. Entry 0 is the one that goes
    // with the default scene.
    void WithSkies(int weatherType, int sceneId = 0) {
        for (int i = 0; i < 5; ++i) level->WeatherSkyboxes.push_back(MakeWeatherSky(i));
        gm->PlayerData_.CurrentSceneId = sceneId;
        world.Frame(0.02f);  // weather rolled, fishery started
        weather->loctaionsWeather[0].WeatherTypeID = weatherType;
        level->SetupWeather();
    }

    // Tallies draws by fish. Indexing the map gives 0 for a fish that was not drawn, so callers
    // may ask for either one.
    std::map<int, int> Draws(int n) {
        std::map<int, int> count;
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(level->RandomFish());
            ++count[level->fishTake.fishID];
        }
        return count;
    }

    // The world owns the zone; the reference lets a test change it after it is made.
    GroundbaitZone& Groundbait(Vec3 at, int fish, float factor) {
        GroundbaitZone& z = world.CreateObject("Groundbait").AddComponent<GroundbaitZone>();
        z.transform().SetPosition(at);
        z.idFish = fish;
        z.weightFactor = factor;
        return z;
    }

    // Declared before the world, so it is destroyed after it and the service pointer stays valid
    // throughout.
    RenderSettings render;
    World world;
    GameManager* gm = nullptr;
    WeatherManager* weather = nullptr;
    GameObject* angler = nullptr;
    FishingScript* fishing = nullptr;
    AudioSource* ambient = nullptr;
    SoundPlayer* sound = nullptr;
    GameObject* lure = nullptr;
    GameObject* zoneObj = nullptr;
    Light* sun = nullptr;
    GameObject* rain = nullptr;
    LevelManager* level = nullptr;
};

TEST_F(Level, ZoneTableJoinsTheDrawOnlyInsideTheZone) {
    world.Frame(0.02f);
    EXPECT_FLOAT_EQ(zoneObj->GetComponent<FishZone>()->Radius, 5.0f);
    lure->transform().SetPosition({0, 0, 0});
    // The lure is 20 m from the zone's centre, outside its 5 m, so every draw must give the common
    // fish.
    EXPECT_EQ(Draws(400)[kA], 400);

    // Now 3 m from the centre. Both tables hold one entry, so each fish gets half of 4000; the
    // standard deviation is about 32, which makes 150 a wide margin.
    lure->transform().SetPosition({23, 0, 0});
    auto inside = Draws(4000);
    EXPECT_NEAR(inside[kA], 2000, 150);
    EXPECT_NEAR(inside[kB], 2000, 150);

    // Outside the zone with an empty common table there is no candidate, and RandomFish reports
    // that by returning false.
    level->normalFish.clear();
    lure->transform().SetPosition({0, 0, 0});
    EXPECT_FALSE(level->RandomFish());
}

TEST_F(Level, SonarInHandMeasuresFromTheSonar) {
    auto& hand = world.CreateObject("SonarHand");
    SonarScript& sonar = hand.AddComponent<SonarScript>();
    sonar.sonarContainer = &world.CreateObject("SonarContainer", &hand.transform());
    // About 1.4 m from the zone's centre, while the lure stays 20 m off. Zone fish can therefore
    // appear only if the distance is taken from the sonar.
    hand.transform().SetPosition({21, 0, 1});
    ActiveEqupment& tackle = angler->AddComponent<ActiveEqupment>();
    tackle.sonarHand = &hand;
    lure->transform().SetPosition({0, 0, 0});
    world.Frame(0.02f);
    EXPECT_GT(Draws(400)[kB], 100);
    // With the hand inactive the lure counts again, and the zone's fish is gone.
    hand.SetActive(false);
    EXPECT_EQ(Draws(400)[kA], 400);
}

TEST_F(Level, BaseWeightStaysBetweenATenthAndTheTop) {
    float lo = 10.0f, hi = 0.0f;
    // Many draws are needed because the upper and lower expectations also ask that the range be
    // nearly filled. Weights under 0.15 must occur, so the table's 0.2 is no floor for the weight.
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(level->RandomFish());
        lo = std::min(lo, level->fishTake.weight);
        hi = std::max(hi, level->fishTake.weight);
    }
    EXPECT_GE(lo, 0.1f);
    EXPECT_LT(lo, 0.15f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi, 0.9f);
}

TEST_F(Level, LiveGroundbaitZoneFavoursItsFishInCountAndWeight) {
    level->normalFish = {{kA, {0.2f, 1.0f}}, {kB, {0.2f, 1.0f}}};
    lure->transform().SetPosition({0, 0, 0});
    // The zone lies 1 m from the lure and names the second fish with a factor of 2.
    GroundbaitZone& z = Groundbait({1, 0, 0}, kB, 2.0f);
    world.Frame(0.02f);

    // B's entry counts twice: two in three draws.
    float heaviestB = 0.0f, heaviestA = 0.0f;
    std::map<int, int> count;
    for (int i = 0; i < 6000; ++i) {
        ASSERT_TRUE(level->RandomFish());
        ++count[level->fishTake.fishID];
        // Binds to the maximum of the fish just drawn, so one line updates the right one.
        float& top = level->fishTake.fishID == kB ? heaviestB : heaviestA;
        top = std::max(top, level->fishTake.weight);
    }
    // One entry for the first fish and two for the second: 6000 × 2/3 = 4000.
    EXPECT_NEAR(count[kB], 4000, 150);
    EXPECT_GT(heaviestB, 1.8f);  // base weights up to 1 kg, times 2
    EXPECT_LE(heaviestB, 2.0f);
    EXPECT_LE(heaviestA, 1.0f);

    // Another fish's zone, a zone out of reach, or a spent one: no favour.
    z.idFish = 7;
    // The zone names a fish that is not in the table, so both fish are back to one entry each,
    // half of 3000.
    EXPECT_NEAR(Draws(3000)[kB], 1500, 150);
    z.idFish = kB;
    // The lure is now 4 m from the zone at x = 1, which is beyond its reach.
    lure->transform().SetPosition({5, 0, 0});
    EXPECT_NEAR(Draws(3000)[kB], 1500, 150);
    lure->transform().SetPosition({0, 0, 0});
    // A life shorter than the 0.02 s frame, so a single frame uses it up.
    z.groundbaitTimeLife = 0.01f;
    world.Frame(0.02f);
    EXPECT_NEAR(Draws(3000)[kB], 1500, 150);

    // Overlapping zones of the fish still count it twice, with the larger factor.
    Groundbait({0.5f, 0, 0}, kB, 1.5f);
    Groundbait({-0.5f, 0, 0}, kB, 3.0f);
    // The factors 1.5 and 3.0 neither add nor multiply; the larger one stands.
    EXPECT_FLOAT_EQ(level->GroundbaitWeightFactor(kB, {0, 0, 0}), 3.0f);
    // One entry for the first fish and two for the second, where a count per zone would give more.
    EXPECT_EQ(level->Candidates({0, 0, 0}).size(), 3u);
}

struct WeatherCase {
    int type;
    bool rain;
    float light;
    // Index into the clips SetUp loads, not a clip id.
    int clip;
};

// Level already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LevelWeather : public Level, public ::testing::WithParamInterface<WeatherCase> {};

TEST_P(LevelWeather, TableSetsSkyRainLightAndAmbience) {
    const WeatherCase c = GetParam();
    WithSkies(c.type);
    EXPECT_EQ(level->weather_id, c.type);
    EXPECT_EQ(render.skybox, level->WeatherSkyboxes[c.type]);
    EXPECT_EQ(rain->activeSelf(), c.rain);
    EXPECT_FLOAT_EQ(sun->intensity, c.light);
    EXPECT_EQ(ambient->clip, sound->Clips[c.clip]);
    EXPECT_TRUE(ambient->isPlaying());
}

// Types 0 and 1 share the fair clip and types 3 and 4 the rain clip, so the light level tells the
// types of such a pair apart.
INSTANTIATE_TEST_SUITE_P(AllTypes, LevelWeather,
                         ::testing::Values(WeatherCase{0, false, 1.4f, 2}, WeatherCase{1, false, 1.2f, 2},
                                           WeatherCase{2, false, 0.8f, 3}, WeatherCase{3, true, 0.6f, 4},
                                           WeatherCase{4, true, 0.4f, 4}));

TEST_F(Level, StormFlashesFirstAfterFiveSecondsForAFifthOfASecond) {
    WithSkies(4);
    // Both timers are set by hand, so the wait and the length of the flash do not depend on a
    // random draw or on the frame already run.
    level->NextFlashTime = 5.0f;  // the roll frame already ran one step
    level->FlashTime = 0.2f;
    const double t0 = world.time().fixedTime;
    int frames = 0;
    // An intensity of 2 separates the resting 0.4 from a flash. The frame limit is shared with the
    // loop below and allows 20 s, so a storm that never flashes fails the time check instead of
    // hanging.
    while (sun->intensity < 2.0f && ++frames < 1000) {
        EXPECT_FLOAT_EQ(sun->intensity, 0.4f);
        world.Frame(0.02f);
    }
    // Thunder must not sound when the flash starts; the check after the second loop finds it once
    // the light is back.
    EXPECT_TRUE(ambient->oneShots().empty());
    // The tolerance is one 0.02 s step plus a little rounding.
    EXPECT_NEAR(world.time().fixedTime - t0, 5.0, 0.021);
    const double flashStart = world.time().fixedTime;
    while (sun->intensity >= 2.0f && ++frames < 1000) {
        EXPECT_LE(sun->intensity, 8.0f);
        world.Frame(0.02f);
    }
    // Ten steps of flicker: the first at 5.0 s, the light back at the tenth.
    EXPECT_NEAR(world.time().fixedTime - flashStart, 0.18, 0.021);
    EXPECT_FLOAT_EQ(sun->intensity, 0.4f);
    ASSERT_EQ(ambient->oneShots().size(), 1u);
    EXPECT_EQ(ambient->oneShots()[0].clip, sound->Clips[5]);
    // After a flash both timers are drawn anew, so only their ranges can be checked.
    EXPECT_GE(level->NextFlashTime, 10.0f);
    EXPECT_LE(level->NextFlashTime, 50.0f);
    EXPECT_GE(level->FlashTime, 0.2f);
    EXPECT_LE(level->FlashTime, 0.8f);

    // A light changed between flashes is the new resting level.
    sun->intensity = 0.7f;
    world.Frame(0.02f);
    // The resting level is taken from the light while no flash runs, so a change made from outside
    // is not undone by the next flash.
    EXPECT_FLOAT_EQ(level->old_light_intesiv, 0.7f);
}

TEST_F(Level, RainWithoutStormNeverFlashes) {
    WithSkies(3);
    // 400 frames are 8 s, well past the 5 s the storm test waits for its first flash.
    for (int i = 0; i < 400; ++i) world.Frame(0.02f);
    EXPECT_FLOAT_EQ(sun->intensity, 0.6f);
    EXPECT_TRUE(ambient->oneShots().empty());
}

TEST_F(Level, UnknownSceneBecomesTheFirstFisheryAndNoSkiesMeansNoWeather) {
    gm->PlayerData_.CurrentSceneId = -1;
    sun->intensity = 1.0f;
    world.Frame(0.02f);
    EXPECT_EQ(gm->PlayerData_.CurrentSceneId, -1);  // no skies: nothing applied, nothing changed
    EXPECT_FLOAT_EQ(sun->intensity, 1.0f);
    EXPECT_FALSE(ambient->isPlaying());

    // Once skies exist the same call applies the weather and turns scene -1 into 0. The rolled
    // type is not forced here, so the expected id is read back from entry 0.
    for (int i = 0; i < 5; ++i) level->WeatherSkyboxes.push_back(MakeWeatherSky(i));
    level->SetupWeather();
    EXPECT_EQ(gm->PlayerData_.CurrentSceneId, 0);
    EXPECT_EQ(level->weather_id, weather->loctaionsWeather[0].WeatherTypeID);
}

}  // namespace rw::test
