// What a player sees of the tackle on the real desktop game at 1280x720,
// under Xvfb: the float riding the water and pulled under by a real bite,
// the line from the rod tip to the float, and the reel's spool turning
// while it is cranked. The game is driven through its own operations
// (cast, a bite, the wheel's speed); only pixels are judged. Skipped
// without a display. With RW_SHOT_DIR set, the frames are kept there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "flow/GameScenes.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/LineRenderer.h"
#include "platform/Rope.h"
#include "platform/World.h"
#include "reedwater/DesktopControls.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/GlRenderer.h"
#include "waters/ActiveEqupment.h"
#include "waters/SteeringWheel.h"
#include "waters/scenes/TackleMotion.h"
#include "TempDir.h"

using namespace rw;
using namespace rw::desktop;

namespace {

constexpr int kW = 1280, kH = 720;

struct Shot {
    Picture pic;
    // RGB 0..1 at a point in the game's screen coordinates (lower-left origin).
    Color At(int x, int y) const {
        x = std::clamp(x, 0, pic.width - 1);
        y = std::clamp(pic.height - 1 - y, 0, pic.height - 1);
        const uint8_t* p = &pic.rgba[(static_cast<size_t>(y) * pic.width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

float Diff(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// The starter float's tip is painted orange-red: nothing else on the water is.
bool IsTipPaint(Color c) { return c.r > 0.45f && c.r > c.g * 1.8f && c.r > c.b * 2.0f; }

class TackleView : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        const test::TempDir tmplDir("rw-tackle");
        ASSERT_TRUE(tmplDir.ok());
        const std::string tmpl = tmplDir.path();
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // Runs the first fishery and calls `each` once a frame until it stops.
    void Play(const std::function<void(DesktopRun&)>& each) {
        DesktopHost host;
        InstallDesktopControls(host);
        host.AddSetup([](DesktopRun& run) { GameScenes::Register(run.world); });
        host.AddFrameHook([each](DesktopRun& run) {
            run.draw = false;  // Take draws the frames the checks look at
            // The player waves the new day's greeting away first.
            if (GameObject* hello = run.world.Find("WheelFortune")) run.world.Destroy(*hello);
            each(run);
        });
        ASSERT_EQ(host.Run({"--scene", "Fishery_Lake_0", "--seed", "3", "--fixed-step", "--no-audio", "--no-vsync",
                            "--width", std::to_string(kW), "--height", std::to_string(kH), "--prefs", dir_}),
                  0);
    }

    // Draws the world as it stands and reads the frame back.
    static Shot Take(DesktopRun& run, const std::string& name) {
        run.renderer.Render(run.world, &run.render, &run.ui, kW, kH);
        Shot s{run.renderer.ReadPixels(kW, kH)};
        if (const char* keep = std::getenv("RW_SHOT_DIR")) WritePng(std::string(keep) + "/" + name + ".png", s.pic);
        return s;
    }

    // Casts 14 m straight out as the cast button would.
    static void Cast(DesktopRun& run) {
        auto* fishing = run.world.FindObjectOfType<FishingScript>();
        GameObject* water = run.world.FindWithTag("Water");
        ASSERT_TRUE(fishing && water);
        Transform& a = fishing->transform();
        Vec3 p = a.position() + a.forward() * 14.0f;
        p.y = water->transform().position().y;
        fishing->throwPoint = p;
        fishing->ThrowRod();
    }

    // A real bite as the fish controller starts one, with a long window.
    static void Bite(DesktopRun& run) {
        auto* fm = run.world.FindObjectOfType<FishManager>();
        fm->random_cast = 2;
        fm->time_to_cast = 4.0f;
        if (GameObject* holder = run.world.Find("FloatContainer")) {
            Animator* a = holder->GetComponent<Animator>();
            a->SetInteger("FloatBehaviour", 2);
            a->speed = 1.0f;
        }
    }

    // Topmost screen row of tip paint in a box around the float, or -1.
    static int TipTop(const Shot& s, Vec3 screen, int half = 60) {
        int top = -1;
        for (int y = static_cast<int>(screen.y) - half; y <= static_cast<int>(screen.y) + half; ++y)
            for (int x = static_cast<int>(screen.x) - half / 2; x <= static_cast<int>(screen.x) + half / 2; ++x)
                if (IsTipPaint(s.At(x, y))) top = std::max(top, y);
        return top;
    }

    std::string dir_;
};

TEST_F(TackleView, ARealBiteTakesTheDrawnFloatUnder) {
    int landedAt = -1;
    int restTop = -1, biteTop = -1;
    Vec3 floatOnScreen{};
    Play([&](DesktopRun& run) {
        auto* fishing = run.world.FindObjectOfType<FishingScript>();
        auto* fm = run.world.FindObjectOfType<FishManager>();
        if (!fishing || !fm) return;
        if (run.frame == 5) Cast(run);
        if (landedAt < 0) fm->DelayFishTake(30.0f);
        if (landedAt < 0 && fishing->isFishingMode) landedAt = run.frame;
        if (landedAt < 0) return;
        fm->DelayFishTake(30.0f);
        const int since = run.frame - landedAt;
        if (since == 90) {
            Camera* cam = Camera::main(run.world);
            floatOnScreen = cam->WorldToScreenPoint(run.world.Find("FloatContainer")->transform().position());
            restTop = TipTop(Take(run, "float_rest"), floatOnScreen);
            Bite(run);
        }
        if (since == 90 + 50) {
            biteTop = TipTop(Take(run, "float_bite"), floatOnScreen);
            run.stop = true;
        }
        if (run.frame > 900) run.stop = true;
    });
    ASSERT_GE(landedAt, 0) << "the cast never landed";
    ASSERT_GE(restTop, 0) << "the float's tip is seen on the water at rest";
    // Under the surface the tip is gone, or at least far lower.
    EXPECT_TRUE(biteTop < 0 || biteTop < restTop - 6) << "rest top " << restTop << ", bite top " << biteTop;
}

TEST_F(TackleView, TheLineRunsFromTheRodTipToTheFloat) {
    int landedAt = -1;
    Shot with, without;
    std::vector<Vec3> points;
    Play([&](DesktopRun& run) {
        auto* fishing = run.world.FindObjectOfType<FishingScript>();
        auto* fm = run.world.FindObjectOfType<FishManager>();
        if (!fishing || !fm) return;
        fm->DelayFishTake(30.0f);
        if (run.frame == 5) Cast(run);
        if (landedAt < 0 && fishing->isFishingMode) landedAt = run.frame;
        if (landedAt < 0 || run.frame - landedAt < 60) {
            if (run.frame > 900) run.stop = true;
            return;
        }
        Rope* rope = run.world.FindObjectOfType<Rope>(true);
        Camera* cam = Camera::main(run.world);
        // The part of the line between the rod tip and the float.
        const int end = rope->NodeFirstPoint(1);
        for (int i = 0; i <= end; ++i) points.push_back(cam->WorldToScreenPoint(rope->Points()[static_cast<size_t>(i)]));
        with = Take(run, "line");
        auto* drawn = rope->gameObject().GetComponent<LineRenderer>();
        ASSERT_NE(drawn, nullptr);
        drawn->SetEnabled(false);
        without = Take(run, "line_hidden");
        drawn->SetEnabled(true);
        run.stop = true;
    });
    ASSERT_FALSE(points.empty()) << "the cast never landed";
    int samples = 0, seen = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        for (int k = 0; k < 8; ++k) {
            const Vec3 p = Vec3::Lerp(points[i], points[i + 1], (k + 0.5f) / 8.0f);
            if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) continue;
            ++samples;
            // The line is a pixel or two wide: look at the pixel and its neighbours.
            float best = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
                    best = std::max(best, Diff(with.At(x, y), without.At(x, y)));
                }
            if (best > 0.15f) ++seen;
        }
    }
    ASSERT_GT(samples, 40) << "the line crosses the screen";
    EXPECT_GT(seen, samples * 8 / 10) << seen << " of " << samples << " points along the line stand out";
}

TEST_F(TackleView, TheSpoolTurnsWhileTheReelIsCranked) {
    Shot a, b;
    bool taken = false;
    Play([&](DesktopRun& run) {
        auto* tackle = run.world.FindObjectOfType<ActiveEqupment>();
        auto* wheel = run.world.FindObjectOfType<SteeringWheel>();
        if (!tackle || !wheel || !tackle->currentReel) return;
        if (run.frame == 3) {
            // A close look at the reel from beside the rod, in a corner of the screen.
            GameObject& eye = run.world.CreateObject("ReelEye", &tackle->currentReel->transform());
            eye.transform().localPosition = {0.05f, 0.0f, 0.35f};
            auto& cam = eye.AddComponent<Camera>();
            cam.rect = {0.0f, 0.0f, 0.4f, 0.6f};
            cam.depth = 5.0f;
            cam.nearClipPlane = 0.01f;
            cam.fieldOfView = 35.0f;
            eye.transform().LookAt(tackle->currentReel->transform().position());
        }
        if (run.frame >= 5) wheel->velocity = 0.05f;  // a slow, steady crank
        if (run.frame == 40) a = Take(run, "reel_a");
        if (run.frame == 52) {
            b = Take(run, "reel_b");
            taken = true;
            run.stop = true;
        }
    });
    ASSERT_TRUE(taken);
    int changed = 0;
    for (int y = 0; y < static_cast<int>(kH * 0.6f); y += 2)
        for (int x = 0; x < static_cast<int>(kW * 0.4f); x += 2)
            if (Diff(a.At(x, y), b.At(x, y)) > 0.2f) ++changed;
    EXPECT_GT(changed, 150) << "the spool and handle are drawn in another position";
}

// A hooked fish fights on the surface: the rod bends under it, the line
// runs to it, and it thrashes, turns and leaps in view. The frames are kept
// with RW_SHOT_DIR for a person to look at; the test holds the rod's bend.
TEST_F(TackleView, AFightingFishBendsTheRodAndShowsOnTheWater) {
    int landedAt = -1;
    Vec3 tipAtRest{}, tipLoaded{};
    Play([&](DesktopRun& run) {
        auto* fishing = run.world.FindObjectOfType<FishingScript>();
        auto* fm = run.world.FindObjectOfType<FishManager>();
        if (!fishing || !fm) return;
        if (run.frame == 5) Cast(run);
        if (landedAt < 0) fm->DelayFishTake(30.0f);
        if (landedAt < 0 && fishing->isFishingMode) landedAt = run.frame;
        if (landedAt < 0) {
            if (run.frame > 900) run.stop = true;
            return;
        }
        const int since = run.frame - landedAt;
        Camera* cam = Camera::main(run.world);
        if (since == 30) {
            tipAtRest = cam->WorldToScreenPoint(fishing->linePoint->transform().position());
            // A strike hooks a 3 kg fish, as the fish controller does.
            fm->random_fish_id = 0;
            fm->fish_weight = 3.0f;
            fm->CreateFish(0);
            FishManager::isCatch = true;
        }
        if (since > 30) fishing->virtual_rope_lenght = std::max(1.0f, fishing->virtual_rope_lenght - 0.05f);
        if (since == 100 || since == 160 || since == 220 || since == 280) Take(run, "fight_" + std::to_string(since));
        if (since == 160) tipLoaded = cam->WorldToScreenPoint(fishing->linePoint->transform().position());
        if (since >= 280) run.stop = true;
    });
    FishManager::isCatch = false;
    ASSERT_GE(landedAt, 0);
    EXPECT_GT(Vec2::Distance({tipAtRest.x, tipAtRest.y}, {tipLoaded.x, tipLoaded.y}), 20.0f)
        << "the rod tip is drawn bent towards the fish";
}

}  // namespace

namespace {

// A landed fish is held in both hands before the angler's eyes, broadside
// and large enough to tell the species: its colours cover a good part of
// the middle of the frame. Kept with RW_SHOT_DIR as "hands_<fish>".
TEST_F(TackleView, ALandedFishIsHeldBroadsideInTheHands) {
    for (int fishId : {0, 5}) {
        SCOPED_TRACE(fishId);
        int readyAt = -1, covered = 0;
        Play([&](DesktopRun& run) {
            auto* fishing = run.world.FindObjectOfType<FishingScript>();
            auto* fm = run.world.FindObjectOfType<FishManager>();
            if (!fishing || !fm) return;
            if (run.frame == 5) Cast(run);
            fm->DelayFishTake(30.0f);
            if (readyAt < 0 && fishing->isFishingMode) {
                readyAt = run.frame;
                fm->random_fish_id = fishId;
                fm->fish_weight = 1.5f;
                fm->CreateFish(fishId);
                fm->fishState = FishState::OnPodbierak;
            }
            if (readyAt < 0) {
                if (run.frame > 900) run.stop = true;
                return;
            }
            if (run.frame - readyAt == 40) {
                Shot s = Take(run, "hands_" + std::to_string(fishId));
                Shot bare{};
                // The same frame without the fish tells its pixels apart.
                if (GameObject* f = fm->currentCastFish) f->SetActive(false);
                bare = Take(run, "hands_bare");
                for (int y = 0; y < kH; y += 4)
                    for (int x = kW / 4; x < kW * 3 / 4; x += 4) covered += Diff(s.At(x, y), bare.At(x, y)) > 0.1f;
                run.stop = true;
            }
        });
        ASSERT_GE(readyAt, 0);
        // Of the 160x180 samples in the middle half, a held fish covers many.
        EXPECT_GT(covered, 1500) << "the fish is drawn small or away from the hands";
    }
}

}  // namespace
