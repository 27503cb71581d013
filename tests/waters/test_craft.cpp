// The sonar and the boats in the real lake fishery: the sonar's marks
// against the fishery's own draw, putting it away with a touch, and each
// boat rowed or driven through the joystick into the shore.

#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/AudioSource.h"
#include "platform/TextMesh.h"
#include "platform/SoundSynth.h"
#include "waters/Boat.h"
#include "waters/Boat_type_two.h"
#include "waters/RealFishery.h"
#include "waters/SonarDisplay.h"
#include "waters/SonarFish.h"
#include "waters/SonarScript.h"
#include "waters/scenes/CraftModels.h"

namespace rw::test {
namespace {

// TakeSonar has to come first in a test: it sets the sonar pointer that LandOnScreen and the tests
// read.
class Sonar : public RealFishery {
protected:
    SonarScript* sonar = nullptr;
    // The SonarScript is looked up only after ChangeSonar has put the device in hand. A failed
    // ASSERT here leaves this helper only, not the test that called it.
    void TakeSonar(int id) {
        Give("Sonar", id);
        tackle->ChangeSonar(id);
        sonar = world->FindObjectOfType<SonarScript>();
        ASSERT_TRUE(sonar);
        // The block is cleared by hand, so that the first touch in a test can already set a search
        // point.
        sonar->blockSonarCurrsor = false;
        Frame(30);  // raised into view
    }
    // Looked up afresh on each call, and null when no display is found, which the test of putting
    // the sonar away allows for.
    SonarDisplay* Display() { return world->FindObjectOfType<SonarDisplay>(); }
    // A screen point whose touch meets the bank within the sonar's range.
    Vec2 LandOnScreen() {
        // Walks a grid, 20 pixels apart across and 10 apart in y, with y below 360, and returns
        // the first point whose ray hits the object named Terrain within findMaxRange. A point
        // where the ray hits something else is passed over.
        for (float y = 20; y < 360; y += 10)
            for (float x = 20; x < 1280; x += 20) {
                Vec3 o, d;
                RaycastHit hit;
                if (parts::ScreenRay(*world, {x, y}, &o, &d) && physics.Raycast(o, d, sonar->findMaxRange, hit) &&
                    hit.gameObject && hit.gameObject->name == "Terrain")
                    return {x, y};
            }
        // ASSERT macros need a function returning void, so the failure is only recorded here and
        // the test goes on with the point (0, 0).
        ADD_FAILURE() << "no bank in view";
        return {};
    }
    GameObject* Device() { return tackle->currentSonar; }
};

// Watches each sonar for 3600 frames after one search touch. It keeps the highest number of marks
// shown at once and checks each mark once, in the frame it is first met.
TEST_F(Sonar, MarksStayWithinTheCatalogueLimitAndSmallFishAreDrawnSmaller) {
    for (int id : {0, 1}) {
        SCOPED_TRACE(id);
        TakeSonar(id);
        const int limit = gm->Sonar(id)->MaxMarks;
        Tap(ScreenOf(WaterAhead(8.0f)));
        ASSERT_TRUE(sonar->currentSonarCurrsor);
        ASSERT_FALSE(Display()->blockFishFind);
        int most = 0, small = 0, large = 0;
        std::set<SonarFish*> seen;
        for (int f = 0; f < 60 * 60; ++f) {
            Frame();
            most = std::max(most, Display()->amountFishOnDisplay);
            for (SonarFish* m : world->FindObjectsOfType<SonarFish>()) {
                // insert reports false for a mark met in an earlier frame, so a mark that stays on
                // the display is counted a single time.
                if (!seen.insert(m).second) continue;
                // strtof reads the number at the start of the text and stops at the first
                // character that does not fit, so a text beginning "0.85 kg" gives 0.85 and is
                // expected at scale 0.7.
                const float kg = std::strtof(m->fishText->text.c_str(), nullptr);
                // The sign is dropped, so a mark mirrored along x is judged by its size alone.
                const float scale = std::fabs(m->fishObject->transform().localScale.x);
                if (kg < 1.2f) {
                    EXPECT_NEAR(scale, 0.7f, 1e-4f) << m->fishText->text;
                    ++small;
                } else {
                    EXPECT_NEAR(scale, 1.0f, 1e-4f) << m->fishText->text;
                    ++large;
                }
                // The weight, the name on the better sonar, and the depth.
                const std::string& t = m->fishText->text;
                EXPECT_NE(t.find(" m"), std::string::npos) << t;
                // Two line breaks mean three lines, with the name among them; a sonar that does
                // not show names has one break and two lines.
                EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), gm->Sonar(id)->ShowFishName ? 2 : 1) << t;
            }
        }
        // Equality checks both sides: the limit is never passed, and it is in fact reached. The
        // next check asks for more marks in total than fit at once, so old ones must have given
        // way to new ones.
        EXPECT_EQ(most, limit);
        EXPECT_GT(small + large, limit);
        EXPECT_GT(small, 0);
        // Put away for the next sonar.
        Tap(ScreenOf(Device()->transform().position()));
        Seconds(1.0f);
        EXPECT_FALSE(tackle->sonarHand->activeSelf());
    }
}

// Follows the cast block through the whole use of the sonar: on while it is in hand, off once it
// has been lowered, after which a press on the water brings up the throw button again.
TEST_F(Sonar, ATouchOnTheDevicePutsItAwayAndThenCastingWorks) {
    TakeSonar(0);
    EXPECT_TRUE(fishing->isBlockThrow);
    // One touch on the water: the search point, never the cast aim as well.
    Tap(ScreenOf(WaterAhead(8.0f)));
    EXPECT_TRUE(sonar->currentSonarCurrsor);
    EXPECT_FALSE(fishing->throwButton->activeSelf());

    Tap(ScreenOf(Device()->transform().position()));
    EXPECT_TRUE(tackle->sonarHand->activeSelf());  // lowering
    Seconds(0.8f);
    EXPECT_FALSE(tackle->sonarHand->activeSelf());
    EXPECT_FALSE(sonar->currentSonarCurrsor);
    // Either outcome will do: the display is gone, or it is still there with its search blocked.
    EXPECT_TRUE(Display() == nullptr || Display()->blockFishFind);
    EXPECT_FALSE(fishing->isBlockThrow);

    pointer = ScreenOf(WaterAhead(10.0f));
    held = true;
    Frame(3);
    held = false;
    Frame();
    EXPECT_TRUE(fishing->throwButton->activeSelf());
}

TEST_F(Sonar, OnlyTheTouchGoingDownAimsAndPickingAgainCallsOffTheHide) {
    TakeSonar(1);
    // A finger that was already down when aiming came on is not a search point.
    pointer = ScreenOf(WaterAhead(8.0f));
    held = true;
    Frame();
    // The press may have set a point in its first frame, so that point is removed while the finger
    // is still down. Ten more held frames would bring a new one if holding counted as a touch.
    sonar->DestroySonarCurrsor();
    Frame(10);
    EXPECT_FALSE(sonar->currentSonarCurrsor);
    held = false;
    Frame();
    // A touch on land clears the search.
    Tap(ScreenOf(WaterAhead(8.0f)));
    ASSERT_TRUE(sonar->currentSonarCurrsor);
    // The bank lies behind the angler, so without the half turn LandOnScreen would be searching
    // the wrong view.
    fishing->transform().Rotate({0.0f, 180.0f, 0.0f});  // to face the bank
    Frame();
    Tap(LandOnScreen());
    EXPECT_FALSE(sonar->currentSonarCurrsor);

    sonar->HideSonar();
    Seconds(0.3f);
    // Taken up again 0.3 s into lowering. A hide still pending would be over within the next
    // second, since the test above finds the hand inactive after 0.8 s.
    tackle->ChangeSonar(1);  // taken in hand again before it is gone
    Seconds(1.0f);
    EXPECT_TRUE(tackle->sonarHand->activeSelf());
    EXPECT_TRUE(fishing->isBlockThrow);
}

class Boats : public RealFishery {
protected:
    // Set by Launch, and used by Speed without a null check, so launch first.
    GameObject* boat = nullptr;
    // Puts boat `id` on the water ahead, its bow toward the bank behind the angler.
    void Launch(int id, float metres, bool towardShore) {
        // The heading is flattened before use, so the boat sits level even if the angler looks up
        // or down. Turned toward the shore, it is the angler's own forward direction reversed.
        const std::string& model = gm->Boat(id)->Model;
        Vec3 f = fishing->transform().forward();
        f.y = 0;
        boat = world->Instantiate(model, WaterAhead(metres), Quat::LookRotation(towardShore ? f * -1.0f : f));
        ASSERT_TRUE(boat);
        // Handed to the tackle directly, without going through the equipment screen.
        tackle->currentBoat = boat;
        Frame(2);
    }
    // A boat carries one of two components, and the speed is read from whichever is there. It is
    // signed: a boat going backwards gives a value below zero.
    float Speed() const {
        if (auto* b = boat->GetComponent<Boat>()) return b->current_speed;
        return boat->GetComponent<Boat_type_two>()->current_speed;
    }
};

// One long run in a single world, where each stage starts from the state the last one left: first
// contact, backing off, quick return, then leaving.
TEST_F(Boats, RowingIntoTheBankKnocksPutsBackOffersTheExitAndLeavesAtTheLandingPoint) {
    Launch(0, 7.0f, true);
    Boat* b = boat->GetComponent<Boat>();
    ASSERT_TRUE(b);
    EXPECT_EQ(fishing->transform().position(), b->standPoint->position());
    AudioSource* source = boat->GetComponent<AudioSource>();
    int knocks = 0;
    bool sawPanel = false;
    Stick({0.0f, 1.0f});
    for (int f = 0; f < 60 * 20 && !sawPanel; ++f) {
        Frame();
        // A shot still listed in the next frame is counted again, so knocks shows that the sound
        // was played, not how often.
        for (const auto& shot : source->oneShots())
            if (shot.clip && shot.clip->name == sound::BoatKnock) ++knocks;
        sawPanel = tackle->ExitFromBoatPanel->activeSelf();
        EXPECT_TRUE(fishing->isBlockThrow || b->current_speed == 0.0f);
    }
    ASSERT_TRUE(sawPanel);
    EXPECT_GT(knocks, 0);
    EXPECT_TRUE(b->isSwimPositionReady);
    const Vec3 landing = fishing->colideBoatPointTerrain;
    // A landing point more than 1 from the origin cannot be a vector left at zero.
    EXPECT_GT(Vec3::Distance(landing, Vec3{}), 1.0f);

    // Backing off: the panel goes 2 s after the contact ends.
    Stick({0.0f, -1.0f});
    // Contact ends at some moment within this second, so at its end less than 2 s have passed and
    // the panel must still show. The 2.2 s that follow go past the limit in any case.
    Seconds(1.0f);
    StickFree();
    EXPECT_TRUE(tackle->ExitFromBoatPanel->activeSelf());
    Seconds(2.2f);
    EXPECT_FALSE(tackle->ExitFromBoatPanel->activeSelf());

    // Back off and straight in again: the new contact keeps the panel.
    Stick({0.0f, 1.0f});
    for (int f = 0; f < 60 * 10 && !tackle->ExitFromBoatPanel->activeSelf(); ++f) Frame();
    Stick({0.0f, -1.0f});
    // Backing off for 0.6 s is too short to lose the panel. At 60 frames a second the 150 frames
    // below last 2.5 s, long enough for a countdown left over from the first contact to run out
    // and be noticed.
    Seconds(0.6f);
    Stick({0.0f, 1.0f});
    for (int f = 0; f < 150; ++f) {
        Frame();
        ASSERT_TRUE(tackle->ExitFromBoatPanel->activeSelf()) << "frame " << f;
    }
    StickFree();
    Seconds(3.0f);

    // In again and out through the panel's button.
    Stick({0.0f, 1.0f});
    for (int f = 0; f < 60 * 10 && !tackle->ExitFromBoatPanel->activeSelf(); ++f) Frame();
    StickFree();
    ASSERT_TRUE(tackle->ExitFromBoatPanel->activeSelf());
    Frame(30);
    // Copied before the tap, so the angler's new place is compared with the point as it stood
    // while the panel was up.
    const Vec3 stored = fishing->colideBoatPointTerrain;
    Tap(ScreenOf(*tackle->ExitFromBoatPanel));
    Frame(2);
    EXPECT_FALSE(world->IsAlive(boat));
    EXPECT_LT(Vec3::Distance(fishing->transform().position(), stored), 0.5f);
    EXPECT_FALSE(fishing->isBlockThrow);
}

TEST_F(Boats, EveryBoatBoardsMovesOnTheStickAndStopsWhenLetGo) {
    const int boats = static_cast<int>(gm->game_boats.size());
    for (int id = 0; id < boats; ++id) {
        // SetUp has already opened the fishery for boat 0. Later boats get a new world, so no
        // earlier boat is in the way, and Open finds the fixture's pointers again.
        if (id > 0) Open("Fishery_Lake_0", 3);
        SCOPED_TRACE(gm->Boat(id)->Model);
        Launch(id, 12.0f, false);
        const Vec3 start = boat->transform().position();
        Stick({0.3f, 1.0f});
        Seconds(3.0f);
        EXPECT_GT(Speed(), 0.5f);
        EXPECT_GT(Vec3::Distance(boat->transform().position(), start), 1.0f);
        EXPECT_TRUE(fishing->isBlockThrow);
        EXPECT_TRUE(fishing->isBlockRotation);
        auto* anim = boat->GetComponentInChildren<Animator>(true);
        // The kind of craft decides which animation flag must be set, and whether the engine's
        // pitch is checked at all.
        const bool rowing = CraftKindOf(gm->Boat(id)->Model) == CraftKind::Rowing;
        EXPECT_TRUE(anim->GetBool(rowing ? "isRowing" : "MotorSwim"));
        AudioSource* source = boat->GetComponent<AudioSource>();
        EXPECT_TRUE(source->isPlaying());
        if (!rowing) {
            EXPECT_GT(source->pitch, 0.8f);
        }
        if (auto* two = boat->GetComponent<Boat_type_two>(); two && two->yacht) {
            EXPECT_NE(two->yachtVelocityText->text, "0.0 kt");
        }
        StickFree();
        Seconds(8.0f);
        // Compared exactly, so the speed has to come to zero and not just fade toward it.
        EXPECT_EQ(Speed(), 0.0f);
        EXPECT_FALSE(fishing->isBlockThrow);
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(Boats, RowingBoatKeepsASlowSpeedWithTheFingerRestingAndBacksWithoutTurning) {
    Launch(0, 12.0f, false);
    Boat* b = boat->GetComponent<Boat>();
    Stick({0.0f, 1.0f});
    Seconds(1.0f);
    Stick({0.0f, 0.3f});
    Seconds(0.5f);
    // After a second at full stick the speed must fall to match the smaller push: with 0.3
    // forward, 0.3 of max_speed.
    EXPECT_NEAR(b->current_speed, 0.3f * b->max_speed, 1e-4f);
    // The stick is pushed fully sideways while backing, so a boat that steered in reverse would
    // show it. Half a second passes before the heading is taken, to let the forward motion end.
    Stick({1.0f, -0.9f});
    Seconds(0.5f);
    const Quat heading = boat->transform().rotation();
    const Vec3 last = b->lastPosition;
    Seconds(1.0f);
    EXPECT_LT(b->current_speed, 0.0f);
    EXPECT_EQ(boat->transform().rotation(), heading);
    EXPECT_EQ(b->lastPosition, last);
    StickFree();
}

TEST(GameSounds, EveryCatalogueSoundIsInTheBank) {
    GameManager gm;
    ASSERT_TRUE(gm.LoadCatalogue(GameManager::DefaultCataloguePath()));
    const SoundBank bank = SynthesizeGameSounds(1);
    // The exact count matters: with an empty list the loop below would check nothing and pass.
    ASSERT_EQ(gm.gameSounds.size(), 3u);
    for (const std::string& name : gm.gameSounds) EXPECT_TRUE(bank.Has(name)) << name;
}

}  // namespace
}  // namespace rw::test
