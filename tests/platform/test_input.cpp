// The per-frame input a host feeds: pointer edges, keys by name, scroll,
// screen size.

#include <gtest/gtest.h>

#include "platform/Input.h"

using namespace rw;

// Feeds input by hand, as a host would, and checks what a frame sees. BeginFrame clears what lasts
// a single frame, such as edges, key downs and ups and scroll, while held pointers and keys carry
// over until released. Calls made after BeginFrame therefore count for that frame.
TEST(Input, PointerEdgesLastOneFrame) {
    Input in;
    in.BeginFrame();
    in.SetPointer({10, 20}, false);
    EXPECT_FALSE(in.pointerBegan());
    in.SetPointer({12, 22}, true);
    EXPECT_TRUE(in.pointerBegan());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.pointerPressPosition(), (Vec2{12, 22}));

    in.BeginFrame();
    in.SetPointer({20, 30}, true);
    EXPECT_FALSE(in.pointerBegan());
    // Measured from the last position of the frame before: (20, 30) less (12, 22).
    EXPECT_EQ(in.pointerDelta(), (Vec2{8, 8}));
    EXPECT_TRUE(in.pointerEdges().empty());

    // Up and down again inside one frame: both edges kept, in order.
    in.BeginFrame();
    in.SetPointer({21, 30}, false);
    in.SetPointer({50, 60}, true);
    EXPECT_TRUE(in.pointerEnded());
    EXPECT_TRUE(in.pointerBegan());
    ASSERT_EQ(in.pointerEdges().size(), 2u);
    EXPECT_FALSE(in.pointerEdges()[0].down);
    EXPECT_EQ(in.pointerEdges()[0].position, (Vec2{21, 30}));
    EXPECT_TRUE(in.pointerEdges()[1].down);
    EXPECT_EQ(in.pointerPressPosition(), (Vec2{50, 60}));

    in.BeginFrame();
    in.ReleaseAll();
    EXPECT_FALSE(in.pointerHeld());
    // The pointer was still down from the last frame, so letting everything go counts as a proper
    // release.
    EXPECT_TRUE(in.pointerEnded());
}

TEST(Input, KeysByNameAndTheBackKey) {
    Input in;
    in.BeginFrame();
    in.PressKey("W");
    in.PressKey("w");  // held: no second down
    EXPECT_TRUE(in.GetKey("w"));
    EXPECT_TRUE(in.GetKeyDown("W"));
    in.BeginFrame();
    EXPECT_TRUE(in.GetKey("w"));
    EXPECT_FALSE(in.GetKeyDown("w"));
    in.PressKey("Escape");
    EXPECT_TRUE(in.BackKeyDown());
    in.BeginFrame();
    // Names ignore case: this releases the key pressed as "Escape".
    in.ReleaseKey("escape");
    in.ReleaseKey("q");  // never held: nothing
    EXPECT_TRUE(in.BackKeyUp());
    EXPECT_FALSE(in.GetKeyUp("q"));
    EXPECT_FALSE(in.GetKey("escape"));
    in.BeginFrame();
    EXPECT_FALSE(in.BackKeyUp());
    in.ReleaseAll();
    // w has been held since the first frame, so ReleaseAll reports its release too.
    EXPECT_TRUE(in.GetKeyUp("w"));
    EXPECT_FALSE(in.GetKey("w"));
}

TEST(Input, ScrollAndScreenSize) {
    Input in;
    EXPECT_EQ(in.screenSize(), (Vec2{1280, 720}));
    in.AddScroll({0, 1});
    in.AddScroll({0, 2});
    EXPECT_EQ(in.scrollDelta(), (Vec2{0, 3}));
    in.BeginFrame();
    EXPECT_EQ(in.scrollDelta(), (Vec2{}));
    // Sizes are raised to at least 1, so code that divides by them never meets zero.
    in.SetScreenSize(0, -5);  // a minimised window
    EXPECT_EQ(in.screenWidth(), 1);
    EXPECT_EQ(in.screenHeight(), 1);
}
