// The quest map's globe as the desktop game draws it at 1280x720 under
// Xvfb: a country flown to and coloured shows its colour at its middle,
// unlike the sea beside it and unlike itself before. Only pixels are
// judged. Skipped without a display. With RW_SHOT_DIR set, the frames are
// kept there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "flow/GameScenes.h"
#include "platform/Camera.h"
#include "platform/Globe.h"
#include "platform/World.h"
#include "platform/WorldAtlas.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/GlRenderer.h"
#include "reedwater/DesktopControls.h"

using namespace rw;
using namespace rw::desktop;

namespace {

constexpr int kW = 1280, kH = 720;

// RGB 0..1 at a point in the game's screen coordinates (lower-left origin).
Color At(const Picture& pic, Vec2 p) {
    const int x = std::clamp(static_cast<int>(p.x), 0, pic.width - 1);
    const int y = std::clamp(pic.height - 1 - static_cast<int>(p.y), 0, pic.height - 1);
    const uint8_t* c = &pic.rgba[(static_cast<size_t>(y) * pic.width + x) * 4];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
}

float Diff(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

TEST(GlobeView, AColouredCountryShowsItsColourWhereTheSeaDoesNot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const test::TempDir folder("rw-globe");
    ASSERT_TRUE(folder.ok());
    const std::string dir = folder.path();

    // Poland's middle, and the North Sea west of it (on the same face of the earth).
    const LatLon sea{56.0f, 3.0f};
    const Color highlight{0.95f, 0.35f, 0.25f, 1};
    Color landBefore{}, landAfter{}, seaAfter{};
    Vec2 landAt{}, seaAt{};
    bool judged = false;
    int frame = 0, country = -1;

    DesktopHost host;
    InstallDesktopControls(host);
    host.AddSetup([](DesktopRun& run) { GameScenes::Register(run.world); });
    host.AddFrameHook([&](DesktopRun& run) {
        run.draw = false;  // shoot draws the frames the checks look at
        if (GameObject* hello = run.world.Find("WheelFortune")) run.world.Destroy(*hello);
        Globe* globe = Globe::Instance();
        if (!globe || !globe->atlas || judged) return;
        ++frame;
        auto shoot = [&](const char* name) {
            run.renderer.Render(run.world, &run.render, &run.ui, kW, kH);
            Picture pic = run.renderer.ReadPixels(kW, kH);
            if (const char* keep = std::getenv("RW_SHOT_DIR")) WritePng(std::string(keep) + "/" + name + ".png", pic);
            return pic;
        };
        auto screenOf = [&](LatLon p) {
            const Camera* cam = Camera::main(run.world);
            const Vec3 s = cam->WorldToScreenPoint(globe->WorldPointOf(p));
            return Vec2{s.x, s.y};
        };
        if (frame == 2) {
            country = globe->GetCountryIndex("Poland");
            ASSERT_GE(country, 0);
            globe->autoRotationSpeed = 0.0f;
            globe->HideCountrySurfaces();
            ASSERT_TRUE(globe->FlyToCountry("Poland", 0.5f));
        } else if (frame > 2 && !globe->isFlying() && landAt.x == 0) {
            const LatLon middle = globe->atlas->countries[static_cast<size_t>(country)].centre;
            ASSERT_TRUE(globe->Faces(globe->WorldPointOf(middle)));
            ASSERT_TRUE(globe->Faces(globe->WorldPointOf(sea)));
            landAt = screenOf(middle);
            seaAt = screenOf(sea);
            landBefore = At(shoot("globe_before"), landAt);
            globe->ToggleCountrySurface(country, true, highlight);
        } else if (landAt.x != 0) {
            const Picture after = shoot("globe_coloured");
            landAfter = At(after, landAt);
            seaAfter = At(after, seaAt);
            judged = true;
        }
    });
    ASSERT_EQ(host.Run({"--scene", "QuestScene", "--seed", "3", "--fixed-step", "--no-audio", "--no-vsync", "--frames", "240",
                        "--width", std::to_string(kW), "--height", std::to_string(kH), "--prefs", dir}),
              0);

    ASSERT_TRUE(judged) << "the globe never settled on the country";
    // The middle of the country is on screen, away from the sea point.
    EXPECT_GT(std::hypot(landAt.x - seaAt.x, landAt.y - seaAt.y), 20.0f);
    EXPECT_GT(Diff(landAfter, seaAfter), 0.3f) << "country and sea look alike";
    EXPECT_GT(Diff(landAfter, landBefore), 0.15f) << "colouring the country changed nothing";
    // Lit, so not the exact colour; but plainly red, not green or blue.
    EXPECT_GT(landAfter.r, landAfter.g);
    EXPECT_GT(landAfter.r, landAfter.b);
}

}  // namespace
