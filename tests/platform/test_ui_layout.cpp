// Where interface elements land on screen: anchors, pivots, stretching,
// the canvas scaling to different screens, moves from game code, grids.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/GridLayoutGroup.h"
#include "platform/UiFixture.h"

using namespace rw;
using namespace rw::testui;

namespace {

class LayoutTest : public UITest {
protected:
    void Build() {
        corner = &Element("corner", nullptr, {0, 0}, {0, 0}, {150, 100}, {200, 100});
        stretch = &Element("stretch", nullptr, {0, 0}, {1, 1}, {0, 0}, {-20, -20});
        right = &Element("right", nullptr, {1, 0}, {1, 0}, {-150, 80}, {100, 50}, {1, 0});
        topBar = &Element("top", &stretch->transform(), {0.5f, 1}, {0.5f, 1}, {0, -5}, {100, 20}, {0.5f, 1});
    }
    Rect ScreenOf(GameObject* o) { return o->GetComponent<RectTransform>()->ScreenRect(); }
    GameObject *corner, *stretch, *right, *topBar;
};

}  // namespace

TEST_F(LayoutTest, AnchorsAndPivotsAtReferenceScreen) {
    Build();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    ExpectRect(ScreenOf(corner), 50, 50, 200, 100);
    ExpectRect(ScreenOf(stretch), 10, 10, 1260, 700);
    ExpectRect(ScreenOf(right), 1030, 80, 100, 50);
    ExpectRect(ScreenOf(topBar), 640 - 50, 710 - 5 - 20, 100, 20);
    // The world position of an element is its pivot on screen.
    Vec3 p = right->transform().position();
    EXPECT_NEAR(p.x, 1130, 0.01f);
    EXPECT_NEAR(p.y, 80, 0.01f);
}

TEST_F(LayoutTest, SameLayoutScalesToOtherScreens) {
    Build();
    Resize(2560, 1440);  // same shape, twice the pixels
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    ExpectRect(ScreenOf(corner), 100, 100, 400, 200);
    ExpectRect(ScreenOf(stretch), 20, 20, 2520, 1400);
    ExpectRect(ScreenOf(right), 2560 - 500, 160, 200, 100);
    ExpectRect(ScreenOf(topBar), 1280 - 100, 1420 - 10 - 40, 200, 40);

    // Another shape: the whole reference area still fits (the canvas grows
    // along the longer side), corner-anchored elements go to the corners.
    Resize(1024, 768);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.8f);
    ExpectRect(ScreenOf(stretch), 8, 8, 1024 - 16, 768 - 16, 0.05f);
    ExpectRect(ScreenOf(right), 1024 - 250 * 0.8f, 80 * 0.8f, 100 * 0.8f, 50 * 0.8f, 0.05f);

    canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    Resize(1920, 720);  // wider: width and height blended half and half
    const float s = std::exp2(0.5f * std::log2(1.5f));
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    ExpectRect(ScreenOf(stretch), 10 * s, 10 * s, 1920 - 20 * s, 720 - 20 * s, 0.05f);
    ExpectRect(ScreenOf(right), 1920 - 250 * s, 80 * s, 100 * s, 50 * s, 0.05f);
    // Anchored values are what the game set, whatever the screen.
    EXPECT_EQ(right->GetComponent<RectTransform>()->anchoredPosition(), (Vec2{-150, 80}));
}

TEST_F(LayoutTest, ConstantPixelSizeIgnoresReferenceResolution) {
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    Build();
    Resize(2560, 1440);
    ExpectRect(ScreenOf(corner), 50, 50, 200, 100);
    ExpectRect(ScreenOf(stretch), 10, 10, 2540, 1420);
}

TEST_F(LayoutTest, ReanchoringMovesAtOnce) {
    // The reel wheel and the joystick swap corners by anchors and offset.
    Build();
    auto* rt = corner->GetComponent<RectTransform>();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetAnchoredPosition({-150, rt->anchoredPosition().y});
    Vec3 p = corner->transform().position();
    EXPECT_NEAR(p.x, 1280 - 150, 0.01f);
    EXPECT_NEAR(p.y, 100, 0.01f);
    // Resizing a parent re-places its children at once too.
    stretch->GetComponent<RectTransform>()->SetSizeDelta({-20, -120});
    ExpectRect(ScreenOf(topBar), 590, 660 - 25, 100, 20);
}

TEST_F(LayoutTest, GameCodeMovingTheTransformIsAdopted) {
    Build();
    auto* rt = corner->GetComponent<RectTransform>();
    corner->transform().SetPosition({400, 300, 0});  // e.g. an icon following the finger
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{400, 300}));
    Resize(2560, 1440);
    EXPECT_NEAR(corner->transform().position().x, 800, 0.01f);

    // Reparenting keeping the screen place: same spot, new anchored position.
    Resize(1280, 720);
    corner->transform().SetParent(&stretch->transform(), true);
    Vec3 p = corner->transform().position();
    EXPECT_NEAR(p.x, 400, 0.01f);
    EXPECT_NEAR(p.y, 300, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition().x, 390, 0.01f);  // anchors (0,0) of an inset parent

    // A fresh element created at a world point keeps it.
    GameObject& fresh = CreateUIObject(world, "fresh", &canvasObj->transform());
    fresh.transform().SetPosition({700, 400, 0});
    EXPECT_EQ(fresh.GetComponent<RectTransform>()->anchoredPosition(), (Vec2{60, 40}));
}

TEST_F(LayoutTest, ScreenPointToLocalPoint) {
    Build();
    Resize(2560, 1440);
    auto* rt = corner->GetComponent<RectTransform>();  // centre at (300, 200) px, 400x200 px
    Vec2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*rt, {500, 300}, &local));
    EXPECT_NEAR(local.x, 100, 1e-3f);  // canvas units: 200 px / scale 2
    EXPECT_NEAR(local.y, 50, 1e-3f);
    EXPECT_TRUE(RectangleContainsScreenPoint(*rt, {499, 299}));
    EXPECT_FALSE(RectangleContainsScreenPoint(*rt, {501, 200}));

    // Rotated 45 degrees: a point inside the box around it but off the square misses.
    corner->transform().SetLocalEulerAngles({0, 0, 45});
    EXPECT_TRUE(RectangleContainsScreenPoint(*rt, {300, 200}));
    EXPECT_FALSE(RectangleContainsScreenPoint(*rt, {300, 400}));
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*rt, {300, 200 + 100 * std::sqrt(2.0f)}, &local));
    EXPECT_NEAR(local.x, 50, 1e-2f);
    EXPECT_NEAR(local.y, 50, 1e-2f);
    // Edge-on to the screen: no point maps.
    corner->transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*rt, {300, 200}, &local));
}

TEST_F(LayoutTest, GridPlacesActiveChildrenInCells) {
    GameObject& panel = Element("panel", nullptr, {0, 1}, {0, 1}, {0, 0}, {400, 300}, {0, 1});  // top-left corner
    auto& grid = panel.AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    grid.padding = {4, 0, 2, 0};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 2;
    std::vector<GameObject*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(&Element("b" + std::to_string(i), &panel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, 10}));
    kids[1]->SetActive(false);  // keeps no cell
    Idle();

    auto cell = [&](int i) { return kids[size_t(i)]->GetComponent<RectTransform>()->ScreenRect(); };
    // Panel spans x 0..400, y 420..720 on screen.
    ExpectRect(cell(0), 4, 720 - 2 - 50, 100, 50);
    ExpectRect(cell(2), 114, 720 - 2 - 50, 100, 50);
    ExpectRect(cell(3), 4, 720 - 2 - 105, 100, 50);
    ExpectRect(cell(4), 114, 720 - 2 - 105, 100, 50);

    // Flexible: as many columns as fit; starting from the upper right.
    grid.constraint = GridLayoutGroup::Constraint::Flexible;
    grid.startCorner = GridLayoutGroup::Corner::UpperRight;
    int cols = 0, rows = 0;
    grid.CellCounts(4, &cols, &rows);
    EXPECT_EQ(cols, 3);  // (400 - 4 + 10) / 110
    grid.Layout();
    ExpectRect(cell(0), 4 + 220, 668, 100, 50);
    ExpectRect(cell(2), 114, 668, 100, 50);
    ExpectRect(cell(3), 4, 668, 100, 50);
    ExpectRect(cell(4), 4 + 220, 613, 100, 50);

    // A one-column list that grows downwards with its rows.
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    grid.startCorner = GridLayoutGroup::Corner::UpperLeft;
    grid.resizeToFit = true;
    EXPECT_EQ(grid.PreferredSize(), (Vec2{104, 2 + 4 * 50 + 3 * 5}));
    kids[1]->SetActive(true);
    Idle();
    ExpectRect(panel.GetComponent<RectTransform>()->ScreenRect(), 0, 720 - 272, 400, 272);
    ExpectRect(cell(4), 4, 720 - 2 - 4 * 55 - 50, 100, 50);
}

TEST_F(LayoutTest, SiblingOrderCanBeChanged) {
    Build();
    Transform& c = canvasObj->transform();
    EXPECT_EQ(right->transform().GetSiblingIndex(), 2);
    right->transform().SetAsFirstSibling();
    EXPECT_EQ(c.GetChild(0), &right->transform());
    corner->transform().SetAsLastSibling();
    EXPECT_EQ(c.GetChild(c.childCount() - 1), &corner->transform());
    stretch->transform().SetSiblingIndex(99);  // clamped
    EXPECT_EQ(c.GetChild(c.childCount() - 1), &stretch->transform());
}
