// The reel wheel driven by real pointer input through the interface system.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/UISystem.h"
#include "platform/World.h"
#include "waters/SteeringWheel.h"

namespace rw::test {

// Puts a wheel picture in the middle of a 1280 by 720 screen and feeds it pointer positions frame
// by frame, so that presses reach it through the interface system and not by direct calls.
class Wheel : public ::testing::Test {
protected:
    Wheel() : ui(input), world(Make()) {
        input.SetScreenSize(1280, 720);
        world.AddSystem(ui);
        GameObject& canvasObj = CreateUIObject(world, "Canvas", nullptr);
        canvasObj.AddComponent<Canvas>();
        GameObject& pic = CreateUIObject(world, "Wheel", &canvasObj.transform());
        // Centre anchors and no offset put the middle of the picture at 640, 360, the point At
        // measures from.
        pic.GetComponent<RectTransform>()->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
        pic.AddComponent<Image>();
        wheel = &pic.AddComponent<SteeringWheel>();
        Idle();
    }
    // Runs while world is still being constructed, so it may touch input and ui but nothing
    // declared after them.
    Services Make() {
        Services s;
        s.input = &input;
        s.ui = &ui;
        return s;
    }
    // BeginFrame comes before the new pointer state, and the world runs last so that the wheel
    // sees that state in the same frame.
    void Frame(Vec2 p, bool held) {
        input.BeginFrame();
        input.SetPointer(p, held);
        world.Frame(1.0f / 60.0f);
    }
    void Idle() {
        input.BeginFrame();
        world.Frame(1.0f / 60.0f);
    }
    // A finger 80 px from the centre, `deg` clockwise from straight up.
    Vec2 At(float deg) const {
        const Vec2 c{640, 360};
        // Sine goes to x and cosine to y, so 0 degrees is 640, 440 and 90 degrees is 720, 360.
        return c + Vec2{std::sin(deg * kDeg2Rad), std::cos(deg * kDeg2Rad)} * 80.0f;
    }
    float PictureZ() const { return wheel->gameObject().transform().localEulerAngles().z; }

    // The order of these three matters: ui is built from input, and world from a Services holding
    // pointers to both.
    Input input;
    UISystem ui;
    World world;
    SteeringWheel* wheel = nullptr;
};

// The press at 30 sets the starting point and turns nothing; five steps of 5 then make 25. After
// release the wheel unwinds 10 a frame: 15, 5, 0.
TEST_F(Wheel, ReleasedAtTwentyFiveDegreesComesBackInThreeFrames) {
    EXPECT_FLOAT_EQ(wheel->canvasGroup->alpha, 0.5f);
    Frame(At(30), true);
    EXPECT_TRUE(wheel->isPressed());
    for (int i = 1; i <= 5; ++i) Frame(At(30.0f + 5.0f * i), true);
    EXPECT_NEAR(wheel->wheelAngle, 25.0f, 1e-3f);
    EXPECT_FLOAT_EQ(wheel->canvasGroup->alpha, 1.0f);
    EXPECT_FLOAT_EQ(wheel->GetInput(), 0.05f);
    // The picture turns against the angle: 360 - 25 = 335.
    EXPECT_NEAR(PictureZ(), 335.0f, 1e-2f);

    // The release frame already unwinds by one step, which is why 15 is expected at once.
    Frame(At(55), false);
    EXPECT_FALSE(wheel->isHold);
    EXPECT_NEAR(wheel->wheelAngle, 15.0f, 1e-3f);
    EXPECT_FLOAT_EQ(wheel->canvasGroup->alpha, 0.5f);
    Idle();
    EXPECT_NEAR(wheel->wheelAngle, 5.0f, 1e-3f);
    Idle();
    // The remaining 5 is less than a step, so the angle lands on exactly 0 and does not swing past
    // it.
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_NEAR(PictureZ(), 355.0f, 1e-2f);  // the snapping frame leaves the picture
    Idle();
    // Folds the angle around zero, so that 359.99 counts as -0.01 and not as a full turn away.
    EXPECT_NEAR(std::fmod(PictureZ() + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2f);
}

// Runs 40 steps from 30 up to 150 and then back down, so the speed must come out positive both
// ways while the angle reaches 120 and -120.
TEST_F(Wheel, SteadyThreeDegreesAFrameGivesTheSameSpeedBothWays) {
    for (float dir : {1.0f, -1.0f}) {
        SCOPED_TRACE(dir);
        // Kept on the right half: the side decides the sign of a step.
        float deg = dir > 0.0f ? 30.0f : 150.0f;
        Frame(At(deg), true);
        for (int i = 0; i < 40; ++i) {
            deg += 3.0f * dir;
            Frame(At(deg), true);
        }
        // The value expected is the turn per frame, 3, and not 180 for a whole second.
        EXPECT_NEAR(wheel->yDegreesPerSecond, 3.0f, 1e-2f);
        EXPECT_NEAR(wheel->velocity, 0.02f, 1e-4f);
        EXPECT_NEAR(wheel->wheelAngle, dir * 3.0f * 40.0f, 0.5f);

        // Let go: speed drains at 0.5 per second, the wheel winds back.
        Frame(At(deg), false);
        // The release frame drains first: 0.02 - 0.0083 leaves about 0.0117. The idle frames must
        // then stop at exactly 0 and not run below it.
        EXPECT_NEAR(wheel->velocity, 0.02f - 0.5f / 60.0f, 1e-4f);
        for (int i = 0; i < 30; ++i) Idle();
        EXPECT_EQ(wheel->velocity, 0.0f);
        EXPECT_EQ(wheel->wheelAngle, 0.0f);
    }
}

// Moves the finger from 3, 2 to -3, -1 past the centre, where a few pixels swing the angle widely;
// the hold stays while the turn is ignored.
TEST_F(Wheel, TouchesInTheDeadZoneDoNotTurnIt) {
    const Vec2 c{640, 360};
    Frame(c + Vec2{3, 2}, true);
    for (int i = 1; i <= 6; ++i) Frame(c + Vec2{3.0f - i, 2.0f - i * 0.5f}, true);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_TRUE(wheel->isHold);
}

TEST_F(Wheel, HidingTheHeldPictureEndsTheHold) {
    Frame(At(10), true);
    ASSERT_TRUE(wheel->isHold);
    // Just the picture is switched off; the finger stays down in the next frame, so the hold ends
    // because of the picture.
    wheel->steeringWheel->SetEnabled(false);
    Frame(At(10), true);
    EXPECT_FALSE(wheel->isHold);
}

// The wheel goes away with the reel panel while a fish is landed; the crank
// of that fight must not come back with it and reel in the next cast.
TEST_F(Wheel, AWheelPutAwayWhileTurningShowsAgainStill) {
    float deg = 30.0f;
    Frame(At(deg), true);
    // Each pass moves 20 degrees on, 1200 in all, to build up a high speed before the wheel is put
    // away.
    for (int i = 0; i < 60; ++i) Frame(At(deg += 20.0f), true);
    ASSERT_GT(wheel->velocity, 0.1f);
    wheel->gameObject().SetActive(false);
    // The finger lifts while the wheel is inactive, so it gets no release of its own to clear the
    // hold.
    Frame(At(deg), false);
    wheel->gameObject().SetActive(true);
    Idle();
    EXPECT_EQ(wheel->velocity, 0.0f);
    EXPECT_FALSE(wheel->isHold);
}

// Placing the wheel must move both its anchors and wheelCenter, since a centre left behind would
// measure the finger from the old place.
TEST_F(Wheel, SidesAnchorItInTheLowerCorners) {
    wheel->SetObjectPosition("Right");
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(wheel->wheelRect->anchorMin(), (Vec2{1, 0}));
    // The centre lies 150 in from the screen's edge: 1280 - 150 = 1130 on the right, 150 on the
    // left.
    EXPECT_NEAR(wheel->wheelCenter.x, 1280.0f - 150.0f, 1e-3f);
    wheel->SetObjectPosition("Left");
    EXPECT_EQ(wheel->wheelRect->anchorMax(), (Vec2{0, 0}));
    EXPECT_NEAR(wheel->wheelCenter.x, 150.0f, 1e-3f);
    wheel->wheelAngle = -0.5f;
    // A half below zero counts as -1 and is not cut to 0.
    EXPECT_EQ(wheel->GetAngle(), -1);
    // A name that is neither side changes nothing, so the anchors stay where "Left" put them.
    wheel->SetObjectPosition("Middle");
    EXPECT_EQ(wheel->wheelRect->anchorMax(), (Vec2{0, 0}));
}

}  // namespace rw::test
