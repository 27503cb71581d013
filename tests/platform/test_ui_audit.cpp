// The interface check's rules on small trees: what counts as covering,
// sticking out and unreadable, and what an overlay or a parent excuses.

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "platform/UIAudit.h"
#include "platform/UIOverlay.h"
#include "platform/UiFixture.h"

namespace rw {
namespace {

using testui::UITest;

class AuditTest : public UITest {
protected:
    std::vector<ui::AuditFault> Layout() { return ui::AuditLayout(ui.BuildDrawList(), {}); }
    static std::string Rules(const std::vector<ui::AuditFault>& f) {
        std::string s;
        for (const auto& x : f) s += x.rule + ":" + x.what + "\n";
        return s;
    }
};

TEST(Contrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(ui::ContrastRatio(Color::White(), Color::Black()), 21.0f, 0.01f);
    EXPECT_NEAR(ui::ContrastRatio(Color::White(), Color::White()), 1.0f, 0.001f);
    // White on the pale yellow the player's own ranking row used to have.
    EXPECT_LT(ui::ContrastRatio(Color::White(), {1.0f, 0.92f, 0.55f, 1}), 1.5f);
    // Mid grey on white is the usual borderline example (#777 ~ 4.48).
    EXPECT_NEAR(ui::ContrastRatio({0.4667f, 0.4667f, 0.4667f, 1}, Color::White()), 4.48f, 0.02f);
}

TEST_F(AuditTest, StrangersThatCoverEachOtherAreFaultsParentsAndOverlaysAreNot) {
    GameObject& panel = Picture("Panel", nullptr, {0, 0}, {400, 300});
    Picture("Button", &panel.transform(), {0, 0}, {100, 50});       // on its panel: fine
    Picture("Stranger", nullptr, {100, 0}, {200, 100});             // over the panel and its button
    GameObject& modal = Picture("Modal", nullptr, {0, 0}, {1280, 720});
    modal.AddComponent<UIOverlay>();                                 // meant to lie over all of it
    Idle();
    const auto f = Layout();
    ASSERT_EQ(f.size(), 2u) << Rules(f);
    EXPECT_EQ(f[0].rule, "overlap");  // the stranger covers the panel and its button
    EXPECT_NE(f[0].what.find("Stranger covers Canvas/Panel"), std::string::npos) << f[0].what;
    EXPECT_NE(f[1].what.find("Button"), std::string::npos) << f[1].what;
}

TEST_F(AuditTest, ElementsStayInsideTheirPanelAndTheScreen) {
    GameObject& panel = Picture("Panel", nullptr, {0, 0}, {400, 300});
    Picture("CloseButton", &panel.transform(), {0, -170}, {200, 52});  // hangs off the bottom
    Picture("OffScreen", nullptr, {600, 0}, {200, 100});
    GameObject& ring = Picture("Ring", &panel.transform(), {0, 0}, {420, 320});  // a decoration round it
    ring.AddComponent<UIOverlay>();
    Idle();
    const auto f = Layout();
    EXPECT_EQ(Rules(f),
              "inside:Canvas/Panel/CloseButton sticks 46.0 px out of Panel\n"
              "screen:Canvas/OffScreen runs 60.0 px off the screen\n");
}

TEST_F(AuditTest, TextIsMeasuredAgainstThePixelsBehindIt) {
    GameObject& row = Picture("Row", nullptr, {0, 0}, {400, 60});
    GameObject& label = Element("Name", &row.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 40});
    Text& t = label.AddComponent<Text>();
    t.text = "Angler";
    Idle();
    // The frame behind the text: pale yellow where the row is, black elsewhere.
    rw::Picture back;
    back.width = 1280;
    back.height = 720;
    back.rgba.assign(1280 * 720 * 4, 0);
    for (int y = 330; y < 390; ++y)
        for (int x = 440; x < 840; ++x) {
            uint8_t* p = &back.rgba[(static_cast<size_t>(y) * 1280 + x) * 4];
            p[0] = 255, p[1] = 235, p[2] = 140, p[3] = 255;
        }
    const auto items = ui.BuildDrawList();
    auto f = ui::AuditContrast(items, back, {});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].what.find("Row/Name \"Angler\""), std::string::npos) << f[0].what;
    t.color = {0.06f, 0.08f, 0.10f, 1};  // dark text on the pale row reads
    EXPECT_TRUE(ui::AuditContrast(ui.BuildDrawList(), back, {}).empty());
}

}  // namespace
}  // namespace rw
