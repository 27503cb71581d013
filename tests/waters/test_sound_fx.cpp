// The angler's sound cues and the water effects.

#include <gtest/gtest.h>

#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/LineTensonBar.h"
#include "fishing/Real.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Collider.h"
#include "platform/World.h"
#include "platform/Slider.h"
#include "waters/FishOnCue.h"
#include "waters/FishWaterFX.h"
#include "waters/FishZone.h"
#include "waters/SoundPlayer.h"
#include "waters/SteeringWheel.h"
#include "waters/WaterFxWave.h"
#include "GameStatics.h"

namespace rw::test {

namespace {
// Five seconds outlast the short waits in these tests, so a source found silent soon after
// starting was stopped by something and did not simply reach its end.
AudioClipPtr Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(22050 * 5, 0.1f);  // 5 s
    return c;
}
}  // namespace

// Builds an angler with sound sources, reel, wheel, tension bar and water, then lets each test set
// the game state by hand and step the world to hear what SoundPlayer and the effects make of it.
class Cues : public ::testing::Test {
protected:
    void SetUp() override {
        // The templates are found by name, so "Ring" and "Splash" must match the strings given to
        // waterWaveFx and waterFishFx below.
        world.RegisterTemplate("Ring", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("Ring");
            o.AddComponent<WaterFxWave>();
            return o;
        });
        world.RegisterTemplate("Splash", [](World& w) -> GameObject& { return w.CreateObject("Splash"); });
        // Everything is wired inside one batch and the first frame runs after it, so no component
        // is stepped with half of its references set.
        world.BeginBatch();
        water = &world.CreateObject("Water");
        water->tag = "Water";
        // The surface lies at 0.5, the height the ring and splash checks are built on.
        water->transform().SetPosition({0, 0.5f, 0});
        waterCollider = &water->AddComponent<BoxCollider>();
        world.CreateObject("MainCamera").tag = "MainCamera";
        angler = &world.CreateObject("Angler");
        fishing = &angler->AddComponent<FishingScript>();
        fishing->waterWaveFx = "Ring";
        fishing->waterFishFx = "Splash";
        lure = &world.CreateObject("LurePoint");
        lureSource = &lure->AddComponent<AudioSource>();
        fishing->lurePointContainer = lure;
        fishing->SetEnabled(false);  // the cues only read the angler's state, set by hand below
        sound = &angler->AddComponent<SoundPlayer>();
        // Going through the addresses of the fields gives each of the four its own source under
        // the angler, so one can be stopped without silencing another.
        for (AudioSource** s : {&sound->walkingSource, &sound->reelSource, &sound->reelSource2, &sound->rodSource}) {
            *s = &world.CreateObject("Source", &angler->transform()).AddComponent<AudioSource>(Clip("loop"));
        }
        // The order matters: the sounds are looked up by index, and the splash test expects the
        // splash at Clips[1].
        for (const char* n : {"land", "splash", "fair", "cloud", "rain", "thunder"}) sound->Clips.push_back(Clip(n));
        auto& reelObj = world.CreateObject("Reel");
        reelAnim = &reelObj.AddComponent<Animator>();
        reel = &reelObj.AddComponent<Real>();
        reel->animator = reelAnim;
        auto& wheelObj = world.CreateObject("Wheel");
        wheel = &wheelObj.AddComponent<SteeringWheel>();
        wheel->SetEnabled(false);  // driven by hand below
        bar = &world.CreateObject("Bar").AddComponent<LineTensonBar>();
        world.EndBatch();
        // One quiet frame passes before the test body, so a state set there arrives as a change.
        Step();
    }
    // Flags such as FishManager::isCatch are static and outlive the world; several tests leave
    // them set and count on this reset.
    void TearDown() override { rw::test::ResetGameStatics(); }
    // A step is 0.02 s, so 50 of them make a second; the waits in the tests are counted from this.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Frame(0.02f);
    }

    // The world owns the objects; the pointers below are borrowed from it and hold only while
    // their objects live.
    World world;
    GameObject* water = nullptr;
    BoxCollider* waterCollider = nullptr;
    GameObject* angler = nullptr;
    FishingScript* fishing = nullptr;
    GameObject* lure = nullptr;
    AudioSource* lureSource = nullptr;
    SoundPlayer* sound = nullptr;
    Animator* reelAnim = nullptr;
    Real* reel = nullptr;
    SteeringWheel* wheel = nullptr;
    LineTensonBar* bar = nullptr;
};

// The mode is changed directly, and one step must be enough for the sound to follow it both ways.
TEST_F(Cues, FootstepsStopTheStepAfterWalkingEnds) {
    fishing->Mode = FishingMode::Walking;
    Step();
    EXPECT_TRUE(sound->walkingSource->isPlaying());
    fishing->Mode = FishingMode::Idle;
    Step();
    EXPECT_FALSE(sound->walkingSource->isPlaying());
}

// Takes the reel through three states in turn: cranked with no fish, cranked with a fish on, and
// running during a fly throw with the wheel let go.
TEST_F(Cues, ReelPitchRisesWithTheWheelAndFallsWithTension) {
    wheel->isHold = true;
    wheel->velocity = 0.03f;  // the reel animator runs at 0.6
    Step();
    Step();  // the reel spins up from the wheel first
    ASSERT_TRUE(sound->reelSource->isPlaying());
    EXPECT_TRUE(sound->reelSource->loop);
    EXPECT_FLOAT_EQ(sound->reelSource->pitch, 1.03f);
    EXPECT_FLOAT_EQ(sound->reelSource->volume, 0.6f);

    // The wheel keeps its speed, so the drop from 1.03 to 0.8 comes from the fish and the bar at
    // 4.
    FishManager::isCatch = true;
    bar->value = 4.0f;
    Step();
    EXPECT_FLOAT_EQ(sound->reelSource->pitch, 0.8f);

    wheel->isHold = false;
    Step();
    EXPECT_FALSE(sound->reelSource->isPlaying());
    // The wheel is no longer held, so the sound that starts now is owed to this flag alone.
    fishing->isTrowFly = true;
    Step();
    EXPECT_TRUE(sound->reelSource->isPlaying());
    EXPECT_FLOAT_EQ(sound->reelSource->pitch, 2.0f);
}

// Each throwing mode has its own delay and pitch; the table is run in one world, so the cases also
// show that a new cast arms the swish again.
TEST_F(Cues, RodSwishAfterTheCastOncePerCast) {
    struct Case {
        FishingMode mode;
        float delay, pitch;
    } cases[] = {{FishingMode::Throwing, 0.8f, 1.0f}, {FishingMode::ThrowingLeft, 0.5f, 1.5f},
                 {FishingMode::ThrowingRight, 0.5f, 1.5f}};
    for (const Case& c : cases) {
        fishing->Mode = c.mode;
        // Stops two frames short of the delay: 0.8 s is 40 frames, so 38 run here, and 0.5 s gives
        // 25 - 2 = 23.
        Step(static_cast<int>(c.delay / 0.02f) - 2);
        EXPECT_FALSE(sound->rodSource->isPlaying());
        Step(4);  // the schedule fires in the frame after its time
        EXPECT_TRUE(sound->rodSource->isPlaying());
        EXPECT_FLOAT_EQ(sound->rodSource->pitch, c.pitch);
        // The clip would go on for seconds, so it is cut by hand; any playing seen after this is a
        // second swish.
        sound->rodSource->Stop();
        Step(60);  // still the same cast: no second swish
        EXPECT_FALSE(sound->rodSource->isPlaying());
        // A frame outside the throwing modes ends this cast, so the next case begins a fresh one.
        fishing->Mode = FishingMode::Fishing;
        Step();
    }
}

TEST_F(Cues, ACastEndedBeforeItsSwishStaysSilent) {
    fishing->Mode = FishingMode::Throwing;
    Step(10);  // 0.2 s of the 0.8 s
    fishing->Mode = FishingMode::Idle;
    // The 1.2 s watched here run well past the 0.6 s left of the delay, and testing at each step
    // catches even a brief sound.
    for (int i = 0; i < 60; ++i) {
        Step();
        ASSERT_FALSE(sound->rodSource->isPlaying()) << "step " << i;
    }
}

// The strike answers to isCatch turning true, not to its being true, and the rod's swish follows
// it later.
TEST_F(Cues, StrikePlaysOncePerFishThenTheSwish) {
    fishing->Mode = FishingMode::Fishing;
    FishManager::isCatch = true;
    Step();
    EXPECT_TRUE(sound->reelSource2->isPlaying());
    EXPECT_FLOAT_EQ(sound->reelSource2->pitch, 1.8f);
    EXPECT_FALSE(sound->rodSource->isPlaying());
    // 26 frames are 0.52 s, enough for the delayed swish, which had not begun in the strike's own
    // frame.
    Step(26);
    EXPECT_TRUE(sound->rodSource->isPlaying());
    // The fish stays on for the next ten frames, so a cue that followed the flag's level would
    // start the source again here.
    sound->reelSource2->Stop();
    Step(10);
    EXPECT_FALSE(sound->reelSource2->isPlaying());
    // The flag has to be seen false for a frame; without this step the next true would look like
    // the same fish.
    FishManager::isCatch = false;
    Step();
    FishManager::isCatch = true;
    Step();
    EXPECT_TRUE(sound->reelSource2->isPlaying());
}

// Calls the trigger by hand with the water's collider, then checks that one touch produces the
// ring, the splash object and the sound at the lure.
TEST_F(Cues, SplashOnTheWaterRingsSplashesAndSoundsBySize) {
    auto& fishObj = world.CreateObject("FishModel");
    // The fish is at 0.2, below the surface at 0.5, so the checks below can tell whose height the
    // effects take: x and z are the fish's, y is the water's.
    fishObj.transform().SetPosition({3, 0.2f, 4});
    fishObj.transform().localScale = {4, 4, 4};
    FishWaterFX& fx = fishObj.AddComponent<FishWaterFX>();
    Step();
    fx.OnTriggerEnter(*waterCollider);
    Step();
    WaterFxWave* ring = world.FindObjectOfType<WaterFxWave>();
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->max_size, 2.0f);
    EXPECT_LT(ring->transform().localScale.x, 1.0f) << "a ripple starts small";
    // The ring lies 0.01 above the surface, while the splash sits exactly on it.
    EXPECT_FLOAT_EQ(ring->transform().position().y, 0.51f);
    GameObject* splash = world.Find("Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->transform().position(), (Vec3{3, 0.5f, 4}));
    // The splash size is held to a range and not to one value.
    EXPECT_GE(splash->transform().localScale.x, 81.0f);
    EXPECT_LE(splash->transform().localScale.x, 241.0f);
    EXPECT_TRUE(lureSource->isPlaying());
    EXPECT_EQ(lureSource->clip, sound->Clips[1]);
    EXPECT_FLOAT_EQ(lureSource->pitch, 2.0f);
    // A second later the same ring must have grown, so the pointer is still good here.
    Step(50);
    EXPECT_GT(ring->transform().localScale.x, 1.5f) << "and spreads";
    Step(70);  // rings remove themselves
    // The ring is gone by now and the old pointer must not be followed, so the world is searched
    // afresh.
    EXPECT_EQ(world.FindObjectOfType<WaterFxWave>(), nullptr);
}

// Asks for a ring in 60 frames running at one spot. Rings live longer than a second, so granting
// each request would pile up dozens; the limit of 6 shows that requests on a busy spot are
// dropped.
TEST_F(Cues, RingsAskedForOnTheSameSpotEveryFrameSpreadOneAtATime) {
    for (int i = 0; i < 60; ++i) {  // a tight line cutting the surface for 1.2 s
        fishing->AddWaterCircleFx({2, 0.5f, 2}, 0.5f);
        Step();
        EXPECT_LE(world.FindObjectsOfType<WaterFxWave>().size(), 6u) << "frame " << i;
    }
    // Seven units away from the busy spot, this request must not be held back by the rings there.
    fishing->AddWaterCircleFx({9, 0.5f, 2}, 0.5f);
    Step();
    bool far = false;
    // The line at x = 8 parts the new ring at 9 from those at 2.
    for (WaterFxWave* w : world.FindObjectsOfType<WaterFxWave>()) far |= w->transform().position().x > 8.0f;
    EXPECT_TRUE(far) << "elsewhere a ring starts at once";
}

// Both zones get the same time, but the camera was left at the origin: one zone is about 7 away
// and the other 30, and just the near one may show a ring.
TEST_F(Cues, ZonesNearTheCameraShowOneRingEveryTenSeconds) {
    auto& nearZone = world.CreateObject("NearZone");
    nearZone.transform().SetPosition({5, 0.5f, 5});
    nearZone.transform().localScale = {3, 1, 3};
    nearZone.AddComponent<FishZone>();
    auto& farZone = world.CreateObject("FarZone");
    farZone.transform().SetPosition({30, 0.5f, 0});
    farZone.AddComponent<FishZone>();
    Step(495);  // 9.9 s
    EXPECT_EQ(world.FindObjectOfType<WaterFxWave>(), nullptr);
    // These ten frames carry the clock from 9.9 s to 10.1 s, across the ten-second mark.
    Step(10);
    auto rings = world.FindObjectsOfType<WaterFxWave>();
    ASSERT_EQ(rings.size(), 1u);
    const Vec3 p = rings[0]->transform().position();
    // The zone's position is a corner and not its middle: 5 with a scale of 3 allows 5 to 8 on
    // both axes.
    EXPECT_GE(p.x, 5.0f);
    EXPECT_LE(p.x, 8.0f);
    EXPECT_GE(p.z, 5.0f);
    EXPECT_LE(p.z, 8.0f);
    EXPECT_FLOAT_EQ(rings[0]->max_size, 1.5f);
}

namespace {
// Counts one-shots by clip name, as these do not show as the source's own clip. A shot without a
// clip is passed over before its name is read.
int CountShots(const AudioSource& s, const std::string& clip) {
    int n = 0;
    for (const auto& o : s.oneShots())
        if (o.clip && o.clip->name == clip) ++n;
    return n;
}
}  // namespace

// Uses the running count of taps: it reaches 1 in the spinning take and must still be 1 after the
// float take.
TEST_F(Cues, ALureTakeTapsInTheRodOncePerTakeAndAFloatTakeDoesNot) {
    sound->lureTapClip = Clip("tap");
    fishing->Method = FishingMethod::Spinning;
    FishManager::isTake = true;
    Step(5);
    EXPECT_EQ(CountShots(*sound->rodSource, "tap"), 1) << "once, however long the take lasts";
    // The take is ended for a frame before the method changes, so the float's take counts as a new
    // one.
    FishManager::isTake = false;
    Step();
    fishing->Method = FishingMethod::Float;
    FishManager::isTake = true;
    Step(3);
    EXPECT_EQ(CountShots(*sound->rodSource, "tap"), 1) << "the float sounds its own bites";
    FishManager::isTake = false;
}

// Compares two settings of one slider instead of fixed pitches: moving from 0.8 to 0.1 must raise
// the pitch by more than 0.3.
TEST_F(Cues, TheDragRatchetClicksFasterTheLooserTheDrag) {
    auto& sliderObj = world.CreateObject("Drag");
    auto& slider = sliderObj.AddComponent<Slider>();
    fishing->breakSlider = &slider;
    sound->dragSource = &sliderObj.AddComponent<AudioSource>(Clip("ratchet"));
    sound->dragSource->Play();
    slider.SetValue(0.8f);
    Step();
    const float tight = sound->dragSource->pitch;
    slider.SetValue(0.1f);
    Step();
    EXPECT_GT(sound->dragSource->pitch, tight + 0.3f);
}

// Follows the label and the one-shot count together through a first fish, a wait with that fish
// still on, and a second fish.
TEST_F(Cues, FishOnIsSaidAndSoundedWhenAStrikeHooksAndGoesAfterAMoment) {
    auto& cueObj = world.CreateObject("FishOnCue");
    auto& cue = cueObj.AddComponent<FishOnCue>();
    cue.label = &world.CreateObject("FishOnText", &cueObj.transform());
    cue.source = &cueObj.AddComponent<AudioSource>();
    cue.clip = Clip("fish_on");
    // The label is not hidden by the test, so finding it hidden after this frame shows that the
    // cue did it.
    Step();
    EXPECT_FALSE(cue.label->activeSelf());
    FishManager::isCatch = true;
    Step();
    EXPECT_TRUE(cue.label->activeSelf());
    EXPECT_EQ(CountShots(*cue.source, "fish_on"), 1);
    // isCatch stays true throughout, so the label goes by its own timer and not because the fish
    // left.
    Step(100);  // 2 s
    EXPECT_FALSE(cue.label->activeSelf()) << "a moment, then the water is clear again";
    EXPECT_EQ(CountShots(*cue.source, "fish_on"), 1) << "said once per fish";
    // A frame without a fish arms the cue again; the label could not return for the second one
    // otherwise.
    FishManager::isCatch = false;
    Step();
    FishManager::isCatch = true;
    Step();
    EXPECT_TRUE(cue.label->activeSelf()) << "the next fish is said again";
}

}  // namespace rw::test
