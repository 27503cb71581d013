// Interface text layout with the DejaVu faces: widths, wrapping inside the
// box, alignment and per-run colours.

#include <gtest/gtest.h>

#include "platform/RichText.h"
#include "platform/desktop/Font.h"

using namespace rw;
using rw::desktop::Font;
using rw::desktop::TextLayout;

namespace {

// Loads the fonts on the first call and hands every test the same instance. The tried flag is set
// before Load, so a failed load is not repeated by later tests; callers learn the outcome from
// loaded().
const Font& Dejavu() {
    static Font f;
    static bool tried = false;
    if (!tried) {
        tried = true;
        f.Load();
    }
    return f;
}

}  // namespace

// Has to stand directly in a test body, because GTEST_SKIP returns from the function it is written
// in. The caller supplies the closing semicolon.
#define NEED_FONT()                                                               \
    if (!Dejavu().loaded()) GTEST_SKIP() << "DejaVu fonts are not installed"

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    // The literal is split before the b because a hex escape takes every hex digit that follows,
    // and b is one. The bytes group as 1 + 2 + 3 + 1 + 1, hence five code points; C5 82 gives (5
    // << 6) | 2 = 0x142.
    auto cps = rw::desktop::DecodeUtf8("a\xC5\x82\xE2\x80\xA2\xFF" "b");
    ASSERT_EQ(cps.size(), 5u);
    EXPECT_EQ(cps[0], 'a');
    EXPECT_EQ(cps[1], 0x142u);  // Polish l with stroke
    EXPECT_EQ(cps[2], 0x2022u);
    EXPECT_EQ(cps[3], 0xFFFDu);
    EXPECT_EQ(cps[4], 'b');
    EXPECT_EQ(rw::desktop::DecodeUtf8("\xC5").size(), 1u);  // cut short
}

TEST(Font, OneLineFitsItsMeasuredWidthAndAlignsInTheBox) {
    NEED_FONT();
    const Font& f = Dejavu();
    auto runs = ParseRichText("Coins 1250", Color::White());
    float w = f.MeasureLine("Coins 1250", 20);
    // Ten characters at size 20 should average between 6 and 16 units each. The range is loose;
    // the exact w then serves as the reference for the layouts below.
    EXPECT_GT(w, 60.0f);
    EXPECT_LT(w, 160.0f);
    Rect box{100, 50, 400, 40};
    struct Case {
        TextAnchor anchor;
        float expectLeft;
    };
    for (Case c : {Case{TextAnchor::UpperLeft, 100.0f}, Case{TextAnchor::MiddleCenter, 100 + (400 - w) / 2},
                   Case{TextAnchor::LowerRight, 500 - w}}) {
        TextLayout lay = f.Layout(runs, 20, box, c.anchor, true);
        ASSERT_FALSE(lay.quads.empty());
        EXPECT_EQ(lay.lines, 1);
        EXPECT_NEAR(lay.width, w, 1.5f);
        // Each extreme starts far on the wrong side so that the first quad replaces it. The check
        // for empty quads above keeps these start values from reaching the comparisons.
        float left = 1e9f, top = -1e9f, bottom = 1e9f;
        for (auto& q : lay.quads) {
            left = std::min(left, q.x0);
            top = std::max(top, q.y1);
            bottom = std::min(bottom, q.y0);
        }
        EXPECT_NEAR(left, c.expectLeft, 3.0f);
        EXPECT_LE(top, box.y + box.height + 1.0f);
        EXPECT_GE(bottom, box.y - 1.0f);
    }
}

// A caption too long for its button shrinks until it fits, no further
// than allowed; one that fits keeps its size.
TEST(Font, FitLayoutShrinksOnlyWhatOverflowsAndStopsAtTheFloor) {
    NEED_FONT();
    const Font& f = Dejavu();
    const Rect button{0, 0, 200, 46};
    struct Case {
        const char* text;
        float minPx;
        bool fits;      // inside the box afterwards
        bool shrunk;    // drawn smaller than asked
    };
    // The last case repeats the overflowing caption with a floor of 0, which turns shrinking off:
    // it stays at 24 and still overflows.
    for (const Case& c : {Case{"Shop", 16, true, false}, Case{"Wędkowanie swobodne", 16, true, true},
                          Case{"A caption far too long for any button of this size, even at the smallest size allowed", 16, false, true},
                          Case{"Wędkowanie swobodne", 0, false, false}}) {
        const auto runs = ParseRichText(c.text, Color::White());
        const TextLayout asked = f.Layout(runs, 24, button, TextAnchor::MiddleCenter, true);
        const TextLayout lay = f.FitLayout(runs, 24, c.minPx, button, TextAnchor::MiddleCenter, true);
        EXPECT_EQ(lay.width <= button.width + 0.5f && lay.height <= button.height + 0.5f, c.fits) << c.text;
        // A drop in either dimension counts, since a caption going from two lines to one gets
        // lower but may get wider.
        EXPECT_EQ(lay.height < asked.height - 0.5f || lay.width < asked.width - 0.5f, c.shrunk) << c.text;
        if (c.minPx > 0) {
            EXPECT_GE(lay.height, f.Layout(runs, c.minPx, button, TextAnchor::MiddleCenter, true).height - 0.5f) << c.text;
        }
    }
    // A word wider than its button, with room for two lines: it shrinks
    // whole rather than splitting ("Kappe" over "n").
    const Rect narrow{0, 0, 80, 60};
    const auto word = ParseRichText("<b>Kappen</b>", Color::White());
    // Proves the premise: at the full 26 this word really is split, so the unbroken result below
    // comes from fitting.
    EXPECT_TRUE(f.Layout(word, 26, narrow, TextAnchor::MiddleCenter, true).brokeWord);
    const TextLayout whole = f.FitLayout(word, 26, 17, narrow, TextAnchor::MiddleCenter, true);
    EXPECT_EQ(whole.lines, 1);
    EXPECT_FALSE(whole.brokeWord);
    EXPECT_LE(whole.width, narrow.width + 0.5f);
}

TEST(Font, WrapsAtSpacesInsideTheBoxAndKeepsRunColours) {
    NEED_FONT();
    const Font& f = Dejavu();
    auto runs = ParseRichText("Keep the fish <color=red>or release</color> it back into the lake", Color::White());
    Rect box{0, 0, 120, 300};
    TextLayout lay = f.Layout(runs, 18, box, TextAnchor::UpperLeft, true);
    EXPECT_GE(lay.lines, 3);
    int red = 0;
    for (auto& q : lay.quads) {
        EXPECT_GE(q.x0, -1.0f);
        EXPECT_LE(q.x1, 121.0f);
        if (q.color == Color::Red()) ++red;
    }
    // 2 + 7 letters; the space inside the red run yields no quad.
    EXPECT_EQ(red, 9);  // "or" + "release"
    // Without wrapping it stays one line and runs past the box.
    TextLayout one = f.Layout(runs, 18, box, TextAnchor::UpperLeft, false);
    EXPECT_EQ(one.lines, 1);
    EXPECT_GT(one.width, 120.0f);
    // Explicit line breaks count.
    EXPECT_EQ(f.Layout(ParseRichText("a\nb\nc", Color::White()), 18, box, TextAnchor::UpperLeft, true).lines, 3);
}

TEST(Font, BoldAndItalicRunsUseTheirFaces) {
    NEED_FONT();
    const Font& f = Dejavu();
    // One letter per run, so the quad index is also the run index.
    auto runs = ParseRichText("<b>B</b><i>I</i>R", Color::White());
    TextLayout lay = f.Layout(runs, 24, {0, 0, 300, 40}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(lay.quads.size(), 3u);
    // Compared through atlasOf, not with a plain 1, so the test accepts whichever atlas the font
    // uses for its bold face.
    EXPECT_EQ(lay.quads[0].face, f.atlasOf(1));
    EXPECT_TRUE(lay.quads[1].face == 2 || lay.quads[1].shear > 0.0f);  // oblique face, or drawn sheared
    EXPECT_EQ(lay.quads[2].face, 0);
}
