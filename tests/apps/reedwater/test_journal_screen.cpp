// The journal screen on the real desktop frame under Xvfb at 1280x720: the
// list with the fish's pictures, and a broken line's fight drawn in the
// plot with its limit, run, drag change and break. Skipped without a display.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "core/GameEvents.h"
#include "core/JournalStore.h"
#include "fishing/FishManager.h"
#include "waters/ActiveEqupment.h"
#include "flow/GameScenes.h"
#include "flow/JournalScreen.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"
#include "reedwater/DesktopGame.h"

using namespace rw;
using namespace rw::desktop;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 1280, kH = 720;

// Pixels near `want` inside a box of the PNG (x0..x1, y0..y1, from the top).
int Near(const std::string& png, int x0, int y0, int x1, int y1, int r, int g, int b) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
            const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 3;
            if (std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40) ++count;
        }
    stbi_image_free(px);
    return count;
}

}  // namespace

TEST(JournalScreenShot, ListAndABrokenLinesFight) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    test::TempDir folder("rw-journal-shot");
    ASSERT_TRUE(folder.ok());
    const fs::path dir = folder.path();
    {
        SqlitePreferenceStore prefs((dir / SqlitePreferenceStore::kFileName).string());
        JournalStore store(prefs.filePath());
        for (int i = 0; i < 6; ++i) {
            JournalEntry e;
            e.fishId = i;
            e.kg = 0.4f + 0.3f * float(i);
            e.fishery = 0;
            e.playDay = 3;
            e.baitId = 0;
            e.hookId = 0;
            e.lineId = 0;
            e.rodId = 0;
            e.when = "2025-06-15 12:0" + std::to_string(i);
            e.outcome = i == 4 ? JournalOutcome::LineBroke : JournalOutcome::Kept;
            e.reason = i == 4 ? "The line broke under a 1.60 kg fish: the tension was at the top for 2.0 s with the drag at 100 %." : "";
            // 12 s: the strain climbs, a run at 3 s, the drag eased at 6 s and
            // locked again at 8 s, then 2 s at the limit before it parts.
            for (int k = 0; k <= 120; ++k) {
                const float t = 0.1f * float(k);
                e.tension.push_back(k >= 100 ? 1.03f : 0.35f + 0.05f * t + (t > 3 && t < 4.5f ? 0.3f : 0.0f));
                e.lineOut.push_back(24.0f - 0.8f * t + (t > 3 && t < 4.5f ? 2.0f * (t - 3) : 0.0f));
            }
            e.maxTension = 1.03f;
            e.fightSeconds = 12.0f;
            e.marks = {{FightMark::Kind::Run, 3.0f, 1.5f}, {FightMark::Kind::Drag, 6.0f, 0.7f},
                       {FightMark::Kind::Drag, 8.0f, 1.0f}};
            if (i == 4) e.marks.push_back({FightMark::Kind::Break, 12.0f, 0.0f});
            store.Add(std::move(e));
        }
    }
    const std::string png = (dir / "journal.png").string();
    DesktopHost host;
    InstallDesktopGame(host);
    host.AddFrameHook([](DesktopRun& run) {
        run.draw = false;  // only the screenshot frame is looked at
        if (run.frame != 5) return;
        if (auto* s = run.world.FindObjectOfType<JournalScreen>())
            for (auto* e : s->shown())
                if (e->outcome == JournalOutcome::LineBroke) s->Choose(e->id);
    });
    ASSERT_EQ(host.Run({"--scene", "Journal", "--seed", "3", "--no-audio", "--prefs", dir.string(), "--width",
                        std::to_string(kW), "--height", std::to_string(kH), "--screenshot", png, "--frames", "20"}),
              0);
    // The plot: right of the list, in the lower middle of the screen.
    EXPECT_GT(Near(png, 610, 330, 1230, 580, 255, 140, 64), 300) << "the tension line " << png;
    EXPECT_GT(Near(png, 610, 330, 1230, 580, 115, 199, 255), 300) << "the line-out line " << png;
    EXPECT_GT(Near(png, 610, 330, 1230, 580, 255, 64, 64), 150) << "the limit and the break " << png;
    EXPECT_GT(Near(png, 610, 330, 1230, 580, 255, 219, 77), 100) << "the drag changes " << png;
    if (const char* keep = std::getenv("RW_KEEP_SHOTS")) fs::copy_file(png, std::string(keep) + "/journal-plot.png", fs::copy_options::overwrite_existing);
}

// A kept fish's photo: the view with the fish held up, without the
// interface, saved under the profile's folder and named in its entry.
TEST(JournalPhoto, AKeptFishHasAPhotoOfTheHandsView) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    test::TempDir folder("rw-journal-photo");
    ASSERT_TRUE(folder.ok());
    const fs::path dir = folder.path();
    DesktopHost host;
    InstallDesktopGame(host);
    host.AddFrameHook([](DesktopRun& run) {
        run.draw = false;  // the photo and the screenshot frame are drawn all the same
        auto* fm = run.world.FindObjectOfType<FishManager>();
        if (!fm) return;
        if (run.frame == 10) {
            // A 1.5 kg bream fought and netted, as the game tells it.
            run.world.events().Publish(FishHooked{3, 1.5f});
            for (int i = 1; i <= 20; ++i) run.world.events().Publish(FightSample{0.1f * float(i), 0.5f, 15.0f, 1.0f, false});
            fm->random_fish_id = 3;
            fm->fish_weight = 1.5f;
            fm->CreateFish(3);
            FishManager::isCatch = true;
            fm->fishState = FishState::OnHands;
            run.world.events().Publish(FishLanded{3, 1.5f, true});
        }
        if (run.frame == 100)
            if (auto* tackle = run.world.FindObjectOfType<ActiveEqupment>()) tackle->KeepFishBtn();
    });
    const std::string shot = (dir / "after.png").string();
    ASSERT_EQ(host.Run({"--scene", "Fishery_Lake_0", "--seed", "3", "--no-audio", "--prefs", dir.string(), "--width",
                        std::to_string(kW), "--height", std::to_string(kH), "--screenshot", shot, "--frames", "110"}),
              0);
    SqlitePreferenceStore prefs((dir / SqlitePreferenceStore::kFileName).string());
    JournalStore store(prefs.filePath());
    ASSERT_EQ(store.entries().size(), 1u) << store.problem();
    const JournalEntry& e = store.entries()[0];
    EXPECT_EQ(e.outcome, JournalOutcome::Kept);
    ASSERT_FALSE(e.photo.empty());
    EXPECT_EQ(fs::path(e.photo).parent_path(), dir / "photos");
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(e.photo.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "not a PNG: " << e.photo;
    stbi_image_free(px);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_FALSE(fs::exists(dir / "photos" / "landed.png")) << "the pending photo was named, not left";
    if (const char* keep = std::getenv("RW_KEEP_SHOTS")) fs::copy_file(e.photo, std::string(keep) + "/journal-photo.png", fs::copy_options::overwrite_existing);
}
