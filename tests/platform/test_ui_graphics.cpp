// What the renderer is told to draw: rich-text runs, fills, opacity from
// groups and fades (on real time through a pause), and draw order.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/CanvasGroup.h"
#include "platform/Fader.h"
#include "platform/RectMask.h"
#include "platform/Text.h"
#include "platform/UiFixture.h"

using namespace rw;
using namespace rw::testui;

namespace {

// Checks drawing data as plain values, with nothing rendered. Rich-text parsing, colour parsing
// and fill geometry are called directly as functions, and local helpers compare the styled runs
// and measure the triangle fans that come back. The fixture tests instead build small element
// trees, change them, and read the list returned by ui.BuildDrawList(). A stored list is a
// snapshot, so it has to be built again after a change to the scene. The fade test moves in steps
// of Idle(0.1f) and compares alpha with the elapsed share of the fade time.
const Color kBase{0.1f, 0.2f, 0.3f, 1.0f};
const Color kYellow{1, 1, 0, 1}, kRed{1, 0, 0, 1}, kGreen{0, 128 / 255.0f, 0, 1}, kOrange{1, 165 / 255.0f, 0, 1};

struct R {
    const char* text;
    Color color;
    bool bold, italic;
};

void ExpectRuns(const char* input, std::vector<R> want) {
    auto runs = ParseRichText(input, kBase);
    // The size check must be fatal, because the loop below indexes runs by the length of want.
    // ASSERT leaves this helper only, so the calling test carries on with its next input.
    ASSERT_EQ(runs.size(), want.size()) << input;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(runs[i].text, want[i].text) << input << " run " << i;
        EXPECT_EQ(runs[i].color, want[i].color) << input << " run " << i;
        EXPECT_EQ(runs[i].bold, want[i].bold) << input << " run " << i;
        EXPECT_EQ(runs[i].italic, want[i].italic) << input << " run " << i;
    }
}

// Sums the triangles that share fan[0]. The absolute value makes the winding irrelevant, and fewer
// than three points give 0.
float FanArea(const std::vector<Vec2>& fan) {
    float a = 0;
    // Written as i + 1 < size() because size() - 1 would wrap around to a huge value on an empty
    // fan.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

bool FanCovers(const std::vector<Vec2>& fan, Vec2 p) {
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vec2 a = fan[0], b = fan[i], c = fan[i + 1];
        auto cross = [](Vec2 o, Vec2 x, Vec2 y) { return (x.x - o.x) * (y.y - o.y) - (x.y - o.y) * (y.x - o.x); };
        float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        // A point lies outside a triangle when its three cross products have mixed signs. Testing
        // for both signs accepts either winding, and zero counts as neither, so points on an edge
        // are covered.
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

}  // namespace

TEST(RichText, StyledRuns) {
    ExpectRuns("plain", {{"plain", kBase, false, false}});
    ExpectRuns("2.50 <i>kg</i>", {{"2.50 ", kBase, false, false}, {"kg", kBase, false, true}});
    ExpectRuns("<b>Pike</b> caught", {{"Pike", kBase, true, false}, {" caught", kBase, false, false}});
    // Styles stack: the bold run inside the colour tag keeps yellow, and closing the colour
    // returns to the base.
    ExpectRuns("<color=yellow>a<b>b</b></color>c",
               {{"a", kYellow, false, false}, {"b", kYellow, true, false}, {"c", kBase, false, false}});
    ExpectRuns("<color=red>x</color><color=green>y</color><color=orange>z</color>",
               {{"x", kRed, false, false}, {"y", kGreen, false, false}, {"z", kOrange, false, false}});
    // Six digits leave alpha at 1; 80 in hex is 128, hence 128 / 255. The next case adds a fourth
    // pair, which sets alpha.
    ExpectRuns("<color=#FF8000>h</color>", {{"h", Color{1, 128 / 255.0f, 0, 1}, false, false}});
    ExpectRuns("<color=#00ff0080>t</color>", {{"t", Color{0, 1, 0, 128 / 255.0f}, false, false}});
    ExpectRuns("<color=\"red\">q</color>", {{"q", kRed, false, false}});
    // Nested colours: the inner one wins, the outer comes back.
    ExpectRuns("<color=red>a<color=yellow>b</color>c</color>",
               {{"a", kRed, false, false}, {"b", kYellow, false, false}, {"c", kRed, false, false}});
    // Crossed tags close the latest of their kind.
    ExpectRuns("<b><i>x</b>y</i>", {{"x", kBase, true, true}, {"y", kBase, false, true}});
    // Unclosed tags run to the end; neighbouring equal styles merge.
    ExpectRuns("<b>a<b>b</b>c", {{"abc", kBase, true, false}});
    ExpectRuns("line\n<i>two</i>", {{"line\n", kBase, false, false}, {"two", kBase, false, true}});
    // Empty input yields no runs at all, not one run with empty text.
    ExpectRuns("", {});
}

TEST(RichText, MalformedMarkupIsShownAsWritten) {
    const char* cases[] = {
        "a < b", "a > b", "<", ">", "<>", "</b>stray", "<unknown>x", "<color=nope>x</color>", "<color=>x",
        "<b", "x</color>", "<<b>>", "<size=abc>s", "<color=#12345>x", "</>", "<i><>",
    };
    // Paired with cases by index, so both arrays must keep the same order and length. Two entries
    // differ from their input: "<<b>>" loses its valid inner tag and leaves "<>", and "<i><>"
    // loses the opened italic tag.
    const char* shown[] = {
        "a < b", "a > b", "<", ">", "<>", "</b>stray", "<unknown>x", "<color=nope>x</color>", "<color=>x",
        "<b", "x</color>", "<>", "<size=abc>s", "<color=#12345>x", "</>", "<>",
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(StripRichText(cases[i]), shown[i]) << cases[i];

    // Random markup soup never crashes and never invents text.
    std::mt19937 rng(7);
    // Holds the brackets, signs and letters needed to spell b, i, color and size, so random
    // strings can hit real tags as well as near misses.
    const std::string alphabet = "<>/=#bicolrsze0f \"";
    for (int n = 0; n < 2000; ++n) {
        std::string s;
        // Lengths run from 0 to 23, so empty input is included. Taking the remainder of raw
        // generator output, whose sequence the standard fixes, gives the same strings on each run.
        int len = int(rng() % 24);
        for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
        std::string plain = StripRichText(s);
        EXPECT_LE(plain.size(), s.size());
    }
}

TEST(RichText, HtmlColours) {
    Color c;
    EXPECT_TRUE(TryParseHtmlColor("#fff", c));
    EXPECT_EQ(c, Color::White());
    EXPECT_TRUE(TryParseHtmlColor("#00000000", c));
    EXPECT_EQ(c, (Color{0, 0, 0, 0}));
    // Colour names match whatever their case.
    EXPECT_TRUE(TryParseHtmlColor("Orange", c));
    EXPECT_EQ(c, kOrange);
    Color keep{0.5f, 0.5f, 0.5f, 0.5f};
    c = keep;
    // Covers empty input, wrong digit counts (0, 2 and 7), digits that are not hex, and a word
    // that merely starts with a colour name. After a failure the output must still hold its
    // earlier value.
    for (const char* bad : {"", "#", "#12", "#gggggg", "reddish", "#1234567"}) {
        EXPECT_FALSE(TryParseHtmlColor(bad, c)) << bad;
        EXPECT_EQ(c, keep);
    }
}

TEST(ImageFill, AreasAndDirections) {
    // A 2 x 2 square has area 4, so the expected area is 4 times the amount: a quarter fill gives
    // 1.
    const Rect r{0, 0, 2, 2};
    struct Case {
        FillMethod m;
        float amount;
        int origin;
        bool cw;
        float area;
        Vec2 in, out;
    };
    // Area alone cannot tell a fill's direction, so each case also names a point that must be
    // covered and one that must not. For 0.125 clockwise from the bottom, the wedge is the
    // triangle (1,1), (1,0), (0,0) with area 0.5: it holds (0.5, 0.1) but not (0.1, 0.5) across
    // the diagonal. FillMethod::None ignores the amount and fills the whole rectangle.
    const Case cases[] = {
        {FillMethod::None, 0.3f, 0, true, 4, {0.1f, 0.1f}, {5, 5}},
        {FillMethod::Horizontal, 0.25f, 0, true, 1, {0.2f, 1}, {0.8f, 1}},
        {FillMethod::Horizontal, 0.25f, 1, true, 1, {1.8f, 1}, {1.2f, 1}},
        {FillMethod::Vertical, 0.5f, 1, true, 2, {1, 1.5f}, {1, 0.5f}},
        // Radial from the bottom, clockwise: the quarter towards the left first.
        {FillMethod::Radial360, 0.25f, 0, true, 1, {0.3f, 0.2f}, {1.7f, 0.2f}},
        {FillMethod::Radial360, 0.25f, 0, false, 1, {1.7f, 0.2f}, {0.3f, 0.2f}},
        {FillMethod::Radial360, 0.125f, 0, true, 0.5f, {0.5f, 0.1f}, {0.1f, 0.5f}},
        {FillMethod::Radial360, 0.5f, 2, true, 2, {1.8f, 1.0f}, {0.2f, 1.0f}},  // from the top, clockwise: right half
        {FillMethod::Radial360, 0.75f, 3, true, 3, {1.8f, 0.2f}, {0.2f, 0.2f}},
        {FillMethod::Radial360, 1.5f, 1, true, 4, {0.1f, 0.1f}, {3, 3}},  // clamped to full
    };
    for (const Case& c : cases) {
        auto fan = FillFan(r, c.m, c.amount, c.origin, c.cw);
        EXPECT_NEAR(FanArea(fan), c.area, 1e-4f) << int(c.m) << " " << c.amount;
        EXPECT_TRUE(FanCovers(fan, c.in)) << int(c.m) << " " << c.amount;
        EXPECT_FALSE(FanCovers(fan, c.out)) << int(c.m) << " " << c.amount;
    }
    // Zero and negative amounts must give no points at all, not a fan of zero area.
    EXPECT_TRUE(FillFan(r, FillMethod::Radial360, 0.0f, 0, true).empty());
    EXPECT_TRUE(FillFan(r, FillMethod::Radial360, -1.0f, 0, true).empty());
    // A ring indicator's smallest value still shows a sliver.
    EXPECT_GT(FanArea(FillFan(r, FillMethod::Radial360, 0.001f, 0, true)), 0.0f);
}

class GraphicsTest : public UITest {
protected:
    // Returns the first match as a pointer into the given list, or nullptr. It is valid only while
    // that list lives, so a lookup in a fresh BuildDrawList() result has to be used within the
    // same expression.
    const UIDrawItem* Find(const std::vector<UIDrawItem>& items, const std::string& name) {
        for (auto& i : items)
            if (i.name == name) return &i;
        return nullptr;
    }
    std::vector<std::string> Names(const std::vector<UIDrawItem>& items) {
        std::vector<std::string> n;
        for (auto& i : items) n.push_back(i.name);
        return n;
    }
};

TEST_F(GraphicsTest, DrawListOrderColoursAndOpacityGroups) {
    GameObject& panel = Element("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
    auto& outer = panel.AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    // Anchors from (0,0) to (1,1) with no size offset stretch this group over the whole panel.
    GameObject& inner = Element("inner", &panel.transform(), {0, 0}, {1, 1}, {}, {});
    auto& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    GameObject& pic = Picture("pic", &inner.transform(), {0, 0}, {100, 100});
    auto* img = pic.GetComponent<Image>();
    img->color = {1, 1, 1, 0.8f};
    img->sprite = Sprite::Named("ring");
    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.4f;
    GameObject& label = Element("label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 30});
    auto& text = label.AddComponent<Text>();
    text.text = "<color=yellow>5</color> kg";
    text.color = {1, 1, 1, 0.5f};
    text.alignment = TextAnchor::MiddleCenter;

    auto items = ui.BuildDrawList();
    // The panel and the inner group carry no graphic, so they add no items of their own.
    EXPECT_EQ(Names(items), (std::vector<std::string>{"pic", "label"}));
    const UIDrawItem* p = Find(items, "pic");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, UIDrawItem::Kind::Image);
    EXPECT_EQ(p->sprite.name, "ring");
    EXPECT_EQ(p->fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(p->fillAmount, 0.4f);
    EXPECT_NEAR(p->color.a, 0.2f, 1e-6f);  // 0.8 x 0.5 x 0.5
    // The screen centre is (640, 360); half of the 100-unit size is taken off on each axis.
    ExpectRect(p->rect, 590, 310, 100, 100);
    EXPECT_EQ(p->corners[0], (Vec2{590, 310}));
    EXPECT_EQ(p->corners[2], (Vec2{690, 410}));
    const UIDrawItem* t = Find(items, "label");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->runs.size(), 2u);
    EXPECT_EQ(t->runs[0].text, "5");
    EXPECT_EQ(t->runs[0].color, (Color{1, 1, 0, 0.5f}));  // tag colour, the text's opacity
    EXPECT_EQ(t->runs[1].color, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(t->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(text.PlainText(), "5 kg");

    innerGroup.ignoreParentGroups = true;
    // With the parent group ignored, 0.8 x 0.5 remains.
    EXPECT_NEAR(Find(ui.BuildDrawList(), "pic")->color.a, 0.4f, 1e-6f);
    outer.alpha = 0.0f;  // ignored below the inner group
    EXPECT_NEAR(Find(ui.BuildDrawList(), "pic")->color.a, 0.4f, 1e-6f);
    innerGroup.ignoreParentGroups = false;
    EXPECT_EQ(Find(ui.BuildDrawList(), "pic"), nullptr);  // nothing left to draw
    EXPECT_EQ(CanvasGroup::AlphaAt(pic), 0.0f);
    // Makes the picture visible again for the order checks below.
    outer.alpha = 1.0f;

    // Sibling order sets draw order, so the label now comes before the panel's contents.
    label.transform().SetAsFirstSibling();
    EXPECT_EQ(Names(ui.BuildDrawList()), (std::vector<std::string>{"label", "pic"}));
    // Switching off the group removes the picture below it, though the picture itself stays
    // active.
    inner.SetActive(false);
    EXPECT_EQ(Names(ui.BuildDrawList()), (std::vector<std::string>{"label"}));
    inner.SetActive(true);

    Resize(2560, 1440);
    // Replacing the list invalidates p and t, which pointed into the old one.
    items = ui.BuildDrawList();
    EXPECT_FLOAT_EQ(Find(items, "label")->scale, 2.0f);
    // The font size stays in canvas units; the doubling is carried by scale alone.
    EXPECT_EQ(Find(items, "label")->fontSize, 14);
    ExpectRect(Find(items, "pic")->rect, 1180, 620, 200, 200);
}

TEST_F(GraphicsTest, MasksClipDrawing) {
    GameObject& view = Element("view", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
    view.AddComponent<RectMask>();
    // Centred 150 to the right, the item spans x 690 to 890, while the mask ends at 740.
    Picture("item", &view.transform(), {150, 0}, {200, 100});
    Picture("free", nullptr, {0, 0}, {10, 10});
    auto items = ui.BuildDrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].clipped);
    // The clip is the mask's own rectangle, not its overlap with the item.
    ExpectRect(items[0].clip, 540, 260, 200, 200);
    EXPECT_FALSE(items[1].clipped);
}

TEST_F(GraphicsTest, FaderRunsOnRealTimeThroughAPause) {
    GameObject& panel = Element("notice", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100});
    GameObject& bg = Picture("bg", &panel.transform(), {0, 0}, {300, 100});
    GameObject& msg = Element("msg", &panel.transform(), {0, 0}, {1, 1}, {}, {});
    msg.AddComponent<Text>().text = "Line broke";
    auto& fader = panel.AddComponent<Fader>();  // shown at once: starts now
    fader.fadeType = FadeType::Down;
    fader.fadeTime = 1.0f;
    // Adding the component already started a fade, so it is played again once the type and time
    // are set.
    fader.Play();
    auto* img = bg.GetComponent<Image>();
    auto* txt = msg.GetComponent<Text>();
    EXPECT_FLOAT_EQ(img->GetAlpha(), 1.0f);

    world.time().timeScale = 0.0f;  // paused
    // Five steps of 0.1 s are half of the 1 s fade, although game time stands still.
    for (int i = 0; i < 5; ++i) Idle(0.1f);
    EXPECT_NEAR(img->GetAlpha(), 0.5f, 1e-3f);
    // The fader sits on the panel, yet it drives the graphics of both children.
    EXPECT_NEAR(txt->GetAlpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(Find(ui.BuildDrawList(), "bg")->color.a, 0.5f, 1e-3f);
    for (int i = 0; i < 5; ++i) Idle(0.1f);
    EXPECT_FLOAT_EQ(img->GetAlpha(), 0.0f);
    EXPECT_FALSE(img->IsFading());
    // Fully faded graphics drop out of the list instead of being drawn with zero alpha.
    EXPECT_TRUE(ui.BuildDrawList().empty());

    // Shown again as Up: from transparent to opaque.
    fader.fadeType = FadeType::Up;
    // Hiding and showing the panel restarts the fade with the new type, and the start value
    // applies before any frame has passed.
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_FLOAT_EQ(txt->GetAlpha(), 0.0f);
    for (int i = 0; i < 3; ++i) Idle(0.1f);
    EXPECT_NEAR(txt->GetAlpha(), 0.3f, 1e-3f);

    // A game-time fade waits for the pause to end.
    img->SetAlpha(1.0f);
    // The last argument chooses the clock: false follows game time, so the alpha holds at 1 while
    // timeScale is 0. This fade also takes over from the Up fade still under way on the image.
    img->CrossFadeAlpha(0.0f, 1.0f, false);
    for (int i = 0; i < 5; ++i) Idle(0.1f);
    EXPECT_FLOAT_EQ(img->GetAlpha(), 1.0f);
    world.time().timeScale = 1.0f;
    // Four steps of 0.1 s with time running again take 0.4 off the alpha. The paused steps count
    // for nothing.
    for (int i = 0; i < 4; ++i) Idle(0.1f);
    EXPECT_NEAR(img->GetAlpha(), 0.6f, 1e-3f);
    img->CrossFadeAlpha(0.25f, 0.0f, true);  // no duration: at once
    EXPECT_FLOAT_EQ(img->GetAlpha(), 0.25f);
}
