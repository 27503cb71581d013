// Why a fish was lost, on the real desktop frame under Xvfb: the reason's
// line is drawn in orange on its dark panel under the top of the fishing
// screen, where nothing else is. Skipped without a display.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/LostFishReason.h"
#include "platform/PreferenceStore.h"
#include "flow/GameScenes.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"

using namespace rw;
using namespace rw::desktop;

namespace {

constexpr int kW = 1280, kH = 720;

// Orange pixels (the reason's colour) in a band of rows, counted on the PNG.
int OrangeIn(const std::string& png, int rowFrom, int rowTo) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int count = 0;
    for (int y = std::max(0, rowFrom); y < std::min(h, rowTo); ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
            if (p[0] > 200 && p[1] > 110 && p[1] < 190 && p[2] < 80) ++count;
        }
    stbi_image_free(px);
    return count;
}

int Shoot(const std::string& png, int tellAt, int frames, bool landFish = false) {
    DesktopHost host;
    host.AddSetup([](DesktopRun& run) { GameScenes::Register(run.world); });
    host.AddFrameHook([tellAt, landFish](DesktopRun& run) {
        run.draw = false;  // only the screenshot frame is looked at
        if (run.frame != tellAt) return;
        if (landFish) {
            // A 3 kg bream landed with the keepnet nearly full.
            run.prefs.SetString("NET_FISHES", "3;4.5");
            if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.GetNets();
            auto* fish = run.world.FindObjectOfType<FishManager>();
            if (fish && fish->FishInfoUI) {
                fish->random_fish_id = 3;
                fish->fish_weight = 3.0f;
                fish->FishInfoUI->SetActive(true);
            }
            return;
        }
        if (LostFishReason* why = run.world.FindObjectOfType<LostFishReason>(true)) why->LineBroke("2.54 kg", 2.02f, 1.0f);
    });
    return host.Run({"--scene", "Fishery_Lake_0", "--seed", "3", "--no-audio", "--width", std::to_string(kW), "--height",
                     std::to_string(kH), "--screenshot", png, "--frames", std::to_string(frames)});
}

}  // namespace

TEST(LostReason, TheReasonIsOnTheScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string shown = dir + "/rw-lost-reason-" + std::to_string(getpid()) + ".png";
    const std::string none = dir + "/rw-lost-reason-none-" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(Shoot(shown, 20, 40), 0);
    ASSERT_EQ(Shoot(none, -1, 40), 0);
    // The line sits on its dark panel 150 canvas units under the top: rows 110..190.
    const int with = OrangeIn(shown, 110, 190);
    const int without = OrangeIn(none, 110, 190);
    EXPECT_GT(with, 400) << shown;
    EXPECT_LT(without, with / 10) << none;
    if (!std::getenv("RW_KEEP_SHOTS")) {
        std::filesystem::remove(shown);
        std::filesystem::remove(none);
    }
}

TEST(LostReason, TheLandedPanelSaysWhenTheKeepnetIsFull) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string shot = std::filesystem::temp_directory_path().string() + "/rw-keepnet-full-" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(Shoot(shot, 20, 40, true), 0);
    // The landed panel sits 165 units under the middle: its notice row is
    // about rows 508..538 from the top.
    EXPECT_GT(OrangeIn(shot, 490, 545), 300) << shot;
    if (!std::getenv("RW_KEEP_SHOTS")) std::filesystem::remove(shot);
}
