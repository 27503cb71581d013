// The shop, the market and the coin screens on the real desktop frame
// under Xvfb at 1280x720: the shop in every category with its model on the
// stage, the market with a fish on the stage, the gift wheel while it
// turns and the balance while it counts up. RW_SHOTS_DIR keeps the
// pictures there. Skipped without a display.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "flow/GameScenes.h"
#include "platform/Device.h"
#include "platform/PreferenceStore.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"
#include "reedwater/CatalogueIcons.h"
#include "trade/CoinsPanel.h"
#include "trade/Karuzela.h"
#include "trade/ShopCatalogue.h"
#include "trade/ShopManagerScript.h"

using namespace rw;
using namespace rw::desktop;
using rw::desktop::InstallCatalogueIcons;

namespace {

// Each test plays a whole desktop run of one scene through Shoot: it seeds the profile, acts on
// chosen frame numbers from a per-frame hook, and lets the run end with a screenshot. The result
// is then judged by counting pixels in the saved picture with Drawn, or by a value the hook copied
// out. A fixed seed and a fixed step tie the frame numbers to the same moments of play on each
// run. The boxes in the pixel checks are measured at this window size, so changing it means
// measuring them again.
constexpr int kW = 1280, kH = 720;

std::string ShotPath(const std::string& name) {
    // Without the variable the process id goes into the name, so test processes running side by
    // side don't overwrite each other's pictures.
    const char* keep = std::getenv("RW_SHOTS_DIR");
    const std::string dir = keep ? keep : std::filesystem::temp_directory_path().string();
    return dir + "/rw-trade-" + name + (keep ? std::string() : "-" + std::to_string(getpid())) + ".png";
}

// Pixels in a box (top-left origin) that differ from `back` by more than a little.
int Drawn(const std::string& png, int x0, int y0, int x1, int y1, const unsigned char back[3]) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    // An unreadable picture gives -1, which fails every "more than" check below.
    if (!px) return -1;
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
            const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
            // The three channel differences are summed: against the shop's {46, 56, 69}, a pixel
            // {60, 70, 80} differs by 39 and counts as backdrop, while {61, 70, 81} differs by 41
            // and counts as drawn.
            if (std::abs(p[0] - back[0]) + std::abs(p[1] - back[1]) + std::abs(p[2] - back[2]) > 40) ++count;
        }
    stbi_image_free(px);
    return count;
}

// Returns the host's exit code. The host is local, so the world is gone on return; `each` has to
// copy out what a test wants to check, and may capture the test's locals by reference because the
// run ends before Shoot does.
int Shoot(const std::string& scene, const std::string& png, int frames, std::function<void(PreferenceStore&)> profile,
          std::function<void(DesktopRun&)> each = {}) {
    DesktopHost host;
    InstallCatalogueIcons(host);
    host.AddSetup([profile](DesktopRun& run) {
        // With today as the last day played, no new day's notice covers the screen.
        run.prefs.SetInt("LAST_DAY_GAME", run.world.services().device ? run.world.services().device->DayOfMonth() : 1);
        run.prefs.SetInt("GAME_OLD", 9);
        if (profile) profile(run.prefs);
        GameScenes::Register(run.world);
    });
    host.AddFrameHook([](DesktopRun& run) { run.draw = false; });  // only the screenshot frame is looked at
    if (each) host.AddFrameHook(each);
    return host.Run({"--scene", scene, "--seed", "3", "--fixed-step", "--no-audio", "--width", std::to_string(kW), "--height",
                     std::to_string(kH), "--screenshot", png, "--frames", std::to_string(frames)});
}

void Cleanup(const std::string& png) {
    // A failed EXPECT still reaches this, so set RW_SHOTS_DIR to look at the picture of a failing
    // test.
    if (!std::getenv("RW_SHOTS_DIR")) std::filesystem::remove(png);
}

class TradeScreens : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    }
};

// Each channel is the float times 255, rounded: 0.18 gives 46. Change these together with the
// scene's backdrop, or the empty background counts as drawn.
const unsigned char kShopBack[3] = {46, 56, 69};   // the shop's backdrop, 0.18 0.22 0.27
const unsigned char kMarketBack[3] = {41, 61, 66}; // the market's, 0.16 0.24 0.26

class ShopScreen : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    }
};

TEST_P(ShopScreen, TheCategoryShowsItsItemOnTheStage) {
    {
        const std::string category = GetParam();
        const std::string png = ShotPath("shop-" + category);
        std::string title;
        ASSERT_EQ(Shoot("EquipmentAndShop", png, 80, [](PreferenceStore& p) { p.SetInt("COINS", 4000); },
                        [&](DesktopRun& run) {
                            auto* shop = run.world.FindObjectOfType<ShopManagerScript>();
                            if (!shop) return;
                            if (run.frame == 5 && category != "Rod") shop->ChangeDownPanel(category);
                            // Read late in the 80 frames, well after the category change on frame
                            // 5.
                            if (run.frame == 79)
                                if (GameObject* t = run.world.Find("ItemTitle")) title = t->GetComponent<Text>()->text;
                        }),
                  0);
        SCOPED_TRACE(category + " " + png);
        EXPECT_FALSE(title.empty()) << "the information panel names the item";
        // The stage (between the category column and the panel) shows a model.
        EXPECT_GT(Drawn(png, 300, 160, 760, 420, kShopBack), 800);
        // The list along the bottom holds its buttons.
        EXPECT_GT(Drawn(png, 205, 590, 850, 700, kShopBack), 3000);
        Cleanup(png);
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, ShopScreen, testing::ValuesIn(ShopCategories()));

TEST_F(TradeScreens, TheMarketShowsTheKeptFishOnTheStage) {
    const std::string png = ShotPath("market");
    ASSERT_EQ(Shoot("Fishmarket", png, 80, [](PreferenceStore& p) {
                  // Four fish separated by `*`, each written as id;weight: the first is fish 3
                  // weighing 2.35.
                  p.SetString("NET_FISHES", "3;2.35*10;4.2*0;0.4*7;6.5");
                  p.SetInt("NET", 3);
              }),
              0);
    EXPECT_GT(Drawn(png, 300, 160, 760, 480, kMarketBack), 3000) << png;
    Cleanup(png);
}

TEST_F(TradeScreens, TheWheelTurnsAfterAPress) {
    const std::string png = ShotPath("wheel-spinning");
    // Starts as Spin so that the check fails if the wheel is never found.
    Karuzela::ButtonMode mode = Karuzela::ButtonMode::Spin;
    ASSERT_EQ(Shoot("MainScene", png, 50, [](PreferenceStore& p) { p.SetInt("GIFT_PENDING", 1); },
                    [&](DesktopRun& run) {
                        auto* k = run.world.FindObjectOfType<Karuzela>();
                        if (!k) return;
                        if (run.frame == 10) k->ButtonOk();
                        if (run.frame == 49) mode = k->buttonMode;
                    }),
              0);
    EXPECT_EQ(mode, Karuzela::ButtonMode::Off) << "still turning when the picture is taken";
    Cleanup(png);
}

TEST_F(TradeScreens, TheBalanceCountsUp) {
    const std::string png = ShotPath("coins-counting");
    int shown = -1;
    ASSERT_EQ(Shoot("MainScene", png, 60 * 2 + 70, [](PreferenceStore& p) { p.SetInt("COINS", 1000); },
                    [&](DesktopRun& run) {
                        if (run.frame == 60)
                            if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.AddSubCoins(8000);
                        // Overwritten on each frame, so the value from the last frame with a panel
                        // remains; -1 means none was ever found.
                        if (auto* c = run.world.FindObjectOfType<CoinsPanel>()) shown = c->current_value;
                    }),
              0);
    // The coins go from 1000 to 9000 on frame 60 of 190. A shown 1000 would mean the count never
    // started, and 9000 that it had already finished, so both ends are excluded.
    EXPECT_GT(shown, 1000) << png;
    EXPECT_LT(shown, 9000) << "caught on its way up";
    Cleanup(png);
}

}  // namespace
