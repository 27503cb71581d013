// Real rendering under Xvfb with Mesa: the test lake's sky, water and
// ground colours land where the camera says they should, weather changes
// the sky, close-up cameras draw into their rectangles, the outline glow
// shows, and the interface widgets are on the frame. Skipped without a
// display.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/InstancedMesh.h"
#include "platform/MeshBuilder.h"
#include "platform/MeshRenderer.h"
#include "platform/Light.h"
#include "platform/Render.h"
#include "platform/Terrain.h"
#include "platform/UISystem.h"
#include "platform/World.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/TestLake.h"

using namespace rw;
using namespace rw::desktop;

namespace {

constexpr int kW = 640, kH = 360;

struct Rgb {
    float r, g, b;
    float luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

class RenderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = new DesktopWindow;
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.vsync = false;
        std::string err;
        if (!window_->Open(o, &err)) {
            skipReason_ = err;
            return;
        }
        renderer_ = new GlRenderer;
        if (!renderer_->Init(&err)) skipReason_ = "renderer: " + err;
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        renderer_->renderScale = 1.0f;
        renderer_->ForgetCaches();
    }

    // A fresh world with the lake in it.
    struct Scene {
        Input input;
        RenderSettings render;
        std::unique_ptr<UISystem> ui;
        std::unique_ptr<World> world;
        Scene(int weather, bool withInterface) {
            input.SetScreenSize(kW, kH);
            ui = std::make_unique<UISystem>(input);
            Services s;
            s.input = &input;
            s.render = &render;
            s.ui = ui.get();
            world = std::make_unique<World>(s);
            world->AddSystem(*ui);
            world->BeginBatch();
            BuildTestLake(*world, weather, withInterface);
            world->EndBatch();
            for (int i = 0; i < 3; ++i) world->Frame(1.0f / 60.0f);
        }
        Camera& camera() { return *Camera::main(*world); }
    };

    Picture Draw(Scene& s) {
        renderer_->Render(*s.world, &s.render, s.ui.get(), kW, kH);
        return renderer_->ReadPixels(kW, kH);
    }
    // Colour at a screen point (lower-left origin, as the cameras use).
    static Rgb At(const Picture& p, Vec2 screen) {
        int x = std::clamp(static_cast<int>(screen.x), 0, p.width - 1);
        int y = std::clamp(p.height - 1 - static_cast<int>(screen.y), 0, p.height - 1);
        const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
    }
    static Rgb AtWorld(const Picture& p, Camera& cam, Vec3 world) {
        Vec3 s = cam.WorldToScreenPoint(world);
        EXPECT_GT(s.z, 0.0f);
        EXPECT_TRUE(s.x >= 0 && s.x < kW && s.y >= 0 && s.y < kH) << s.x << "," << s.y;
        return At(p, {s.x, s.y});
    }
    static size_t DistinctColours(const Picture& p) {
        std::set<uint32_t> seen;
        for (size_t i = 0; i < p.rgba.size(); i += 4 * 7)
            seen.insert((p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | (p.rgba[i + 2] >> 3));
        return seen.size();
    }

    static DesktopWindow* window_;
    static GlRenderer* renderer_;
    static std::string skipReason_;
};

DesktopWindow* RenderTest::window_ = nullptr;
GlRenderer* RenderTest::renderer_ = nullptr;
std::string RenderTest::skipReason_;

}  // namespace

TEST_F(RenderTest, LakeShowsSkyWaterAndGroundWhereTheyBelong) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        renderer_->renderScale = scale;
        Scene s(0, false);
        Picture p = Draw(s);
        Camera& cam = s.camera();
        Vec3 eye = cam.transform().position();
        Rgb sky = AtWorld(p, cam, eye + Vec3{-0.3f, 0.25f, 1.0f} * 200.0f);
        EXPECT_GT(sky.b, sky.r + 0.15f);
        EXPECT_GT(sky.b, 0.5f);
        Rgb water = AtWorld(p, cam, {0.0f, 0.0f, 25.0f});
        EXPECT_GT(water.b, water.r + 0.05f);
        EXPECT_LT(water.luma(), sky.luma());
        Rgb sand = AtWorld(p, cam, {4.0f, 0.6f, -4.0f});
        EXPECT_GT(sand.r, sand.b + 0.1f);  // yellow-brown shore
        Rgb hill = AtWorld(p, cam, {-20.0f, 10.0f, 118.0f});
        EXPECT_GT(hill.g, hill.r);
        EXPECT_GT(hill.g, hill.b);
        EXPECT_GT(DistinctColours(p), 60u);
        EXPECT_EQ(renderer_->stats().sceneWidth, static_cast<int>(kW * scale));
    }
}

TEST_F(RenderTest, StormSkyIsDarkerThanSunny) {
    Scene sunny(0, false), storm(4, false);
    Picture a = Draw(sunny);
    Picture b = Draw(storm);
    Camera& cam = sunny.camera();
    Vec3 up = cam.transform().position() + Vec3{0.2f, 0.25f, 1.0f} * 200.0f;
    Rgb sa = AtWorld(a, cam, up), sb = AtWorld(b, storm.camera(), up);
    EXPECT_LT(sb.luma(), sa.luma() - 0.15f);
    EXPECT_LT(sb.b - sb.r, sa.b - sa.r);  // grey, not blue
    EXPECT_EQ(storm.render.rainAmount, 1.0f);
    // The land darkens with the sky, not the sky alone.
    Vec3 sand{4.0f, 0.6f, -4.0f};
    EXPECT_LT(AtWorld(b, storm.camera(), sand).luma(), AtWorld(a, cam, sand).luma() * 0.75f);
}

TEST_F(RenderTest, LightningLightsTheSceneButNeverTheInterface) {
    Scene s(4, true);
    Picture calm = Draw(s);
    // As the storm does it: the flash, and the sun's intensity thrown up.
    s.render.lightningFlash = 1.0f;
    for (Light* l : s.world->FindObjectsOfType<Light>()) l->intensity = 8.0f;
    Picture flash = Draw(s);
    Camera& cam = s.camera();
    Rgb before = AtWorld(calm, cam, {4.0f, 0.6f, -4.0f}), after = AtWorld(flash, cam, {4.0f, 0.6f, -4.0f});
    EXPECT_GT(after.luma(), before.luma() + 0.1f);
    EXPECT_LT(after.luma(), 0.9f) << "the flash burns the scene out to white";
    const Vec2 bar{260.0f, kH - 16.0f};  // the opaque tension bar
    Rgb a = At(calm, bar), b = At(flash, bar);
    EXPECT_NEAR(a.r, b.r, 0.01f);
    EXPECT_NEAR(a.g, b.g, 0.01f);
    EXPECT_NEAR(a.b, b.b, 0.01f);
}

TEST_F(RenderTest, FreshProfileDrawsEveryPixelLowerLevelsFewer) {
    renderer_->renderScale = 0.0f;
    Scene s(0, false);
    const std::pair<int, int> levels[] = {{0, kW * 6 / 10}, {1, kW * 8 / 10}, {2, kW}, {3, kW}};
    for (auto [level, width] : levels) {
        s.render.qualityLevel = level;
        Draw(s);
        EXPECT_EQ(renderer_->stats().sceneWidth, width) << "level " << level;
    }
}

TEST_F(RenderTest, SunIsABrightDiscWhereTheLightComesFrom) {
    Scene s(0, false);
    Light* sun = s.world->FindObjectOfType<Light>();
    ASSERT_NE(sun, nullptr);
    const Vec3 toSun = (Vec3{} - sun->direction()).Normalized();
    Camera& cam = s.camera();
    cam.transform().SetRotation(Quat::LookRotation(toSun));
    Picture p = Draw(s);
    const Vec3 eye = cam.transform().position();
    Rgb disc = AtWorld(p, cam, eye + toSun * 300.0f);
    Rgb sky = AtWorld(p, cam, eye + (Quat::AngleAxis(15.0f, Vec3::Up()) * toSun) * 300.0f);
    EXPECT_GT(disc.luma(), 0.95f);
    EXPECT_GT(disc.luma(), sky.luma() + 0.1f);
    EXPECT_GT(sky.b, sky.r);  // blue sky beside it
}

// Looking at where the water mirrors the sun, the glint sparkles there and
// not beside it, with the sun high (near water) or low (far water): the
// water that cannot show it is drawn without it, and that must never take
// the glint where it shows.
TEST_F(RenderTest, SunGlintsWhereTheWaterMirrorsIt) {
    for (float elevation : {40.0f, 12.0f}) {
        SCOPED_TRACE(elevation);
        Scene s(0, false);
        Light* sun = s.world->FindObjectOfType<Light>();
        ASSERT_NE(sun, nullptr);
        sun->transform().SetLocalEulerAngles({elevation, 30.0f, 0.0f});
        const Vec3 toSun = (Vec3{} - sun->direction()).Normalized();
        Camera& cam = s.camera();
        const Vec3 eye{0.0f, 1.6f, TestLakeLayout::kLakeCenterZ};  // out on the lake
        cam.transform().SetPosition(eye);
        const Vec3 mirrored{toSun.x, -toSun.y, toSun.z};
        const float toWater = (eye.y - TestLakeLayout::kWaterLevel) / toSun.y;
        cam.transform().SetRotation(Quat::LookRotation(mirrored));
        s.world->Frame(1.0f / 60.0f);
        Picture p = Draw(s);
        // The brightest pixel in a small window: ripples break the glint up.
        auto brightest = [&](Vec3 world) {
            Vec3 at = cam.WorldToScreenPoint(world);
            EXPECT_GT(at.z, 0.0f);
            float best = 0.0f;
            for (int dy = -12; dy <= 12; ++dy)
                for (int dx = -12; dx <= 12; ++dx) best = std::max(best, At(p, {at.x + dx, at.y + dy}).luma());
            return best;
        };
        const Vec3 aside = Quat::AngleAxis(50.0f, Vec3::Up()) * mirrored;
        const float glint = brightest(eye + mirrored * toWater), beside = brightest(eye + aside * toWater);
        EXPECT_GT(glint, 0.9f);
        EXPECT_GT(glint, beside + 0.2f);
    }
}

TEST_F(RenderTest, CloseUpCameraDrawsOnlyIntoItsRectangle) {
    Scene s(0, false);
    GameObject& o = s.world->CreateObject("CloseUp");
    auto& c = o.AddComponent<Camera>();
    c.rect = {0.75f, 0.70f, 0.20f, 0.25f};
    c.depth = 5;
    c.clearFlags = Camera::ClearFlags::SolidColor;
    c.backgroundColor = {1, 0, 1, 1};
    c.cullingMask = 0;  // nothing but its clear colour
    s.world->Frame(1.0f / 60.0f);
    Picture p = Draw(s);
    Rgb inside = At(p, {kW * 0.85f, kH * 0.82f});
    EXPECT_GT(inside.r, 0.95f);
    EXPECT_LT(inside.g, 0.05f);
    EXPECT_GT(inside.b, 0.95f);
    Rgb outside = At(p, {kW * 0.72f, kH * 0.82f});
    EXPECT_LT(outside.g > 0.1f ? 0.0f : 1.0f, 0.5f);  // ordinary scene there
    // Switched off, the corner shows the lake again.
    c.SetEnabled(false);
    Picture q = Draw(s);
    EXPECT_GT(At(q, {kW * 0.85f, kH * 0.82f}).g, 0.1f);
}

TEST_F(RenderTest, OutlineGlowMarksTheHighlightedObject) {
    Scene s(0, false);
    auto* glow = s.camera().gameObject().GetComponent<OutlineGlow>();
    ASSERT_NE(glow, nullptr);
    glow->color = {1, 0, 1, 1};
    glow->width = 3;
    GameObject* boat = s.world->Find("Boat");
    ASSERT_NE(boat, nullptr);
    auto magenta = [](const Picture& p) {
        int n = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4)
            if (p.rgba[i] > 200 && p.rgba[i + 1] < 60 && p.rgba[i + 2] > 200) ++n;
        return n;
    };
    glow->Add(*boat);
    EXPECT_EQ(magenta(Draw(s)), 0);  // glow switched off
    glow->SetEnabled(true);
    int on = magenta(Draw(s));
    EXPECT_GT(on, 40);
    // A destroyed target is dropped, not drawn from a dangling pointer.
    s.world->Destroy(*boat);
    s.world->Frame(1.0f / 60.0f);
    EXPECT_EQ(magenta(Draw(s)), 0);
    EXPECT_TRUE(glow->objects.empty());
}

// Copies of one model: each picks the level its distance falls in, none is
// drawn past the last level (nearer at a lower graphics level), and each
// stands where its own position, turn and scale put it.
TEST_F(RenderTest, ScatteredCopiesPickTheirLevelByDistance) {
    Scene s(0, false);
    Camera& cam = s.camera();
    const Vec3 eye = cam.transform().position();
    Vec3 fwd = cam.transform().forward();
    fwd = Vec3{fwd.x, 0.0f, fwd.z}.Normalized();
    const Vec3 side = Quat::Euler(0, 90, 0) * fwd;
    auto& im = s.world->CreateObject("Scatter").AddComponent<InstancedMesh>();
    im.lods = {{MeshBuilder::Box({2, 2, 2}, {1, 0, 0, 1}), 20.0f}, {MeshBuilder::Box({2, 2, 2}, {0, 0, 1, 1}), 60.0f}};
    im.materials = {MakeMaterial("flat", Color::White(), "unlit")};
    im.fadeLength = 1.0f;
    const auto at = [&](float d, float across) { return Vec3{eye.x, 1.5f, eye.z} + fwd * d + side * across; };
    // A bar along its own x, turned a quarter about Y as a transform turns it.
    const Vec3 barAt = at(25.0f, 10.0f);
    im.instances = {{at(8.0f, -3.0f)}, {at(40.0f, 0.0f)}, {at(95.0f, 6.0f)},
                    {barAt, 90.0f, {4.0f, 0.5f, 0.5f}}};
    s.world->Frame(1.0f / 60.0f);
    const auto red = [](Rgb c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; };
    const auto blue = [](Rgb c) { return c.b > 0.9f && c.r < 0.1f && c.g < 0.1f; };
    Picture p = Draw(s);
    EXPECT_TRUE(red(AtWorld(p, cam, at(8.0f, -3.0f))));
    EXPECT_TRUE(blue(AtWorld(p, cam, at(40.0f, 0.0f))));
    const Rgb far = AtWorld(p, cam, at(95.0f, 6.0f));
    EXPECT_FALSE(red(far) || blue(far)) << "a copy past the last level is drawn";
    const Vec3 along = Quat::Euler(0, 90, 0) * Vec3{1.8f, 0, 0};
    EXPECT_TRUE(blue(AtWorld(p, cam, barAt + along)));
    EXPECT_FALSE(blue(AtWorld(p, cam, barAt + Vec3{along.z, 0, -along.x}))) << "the copy is not turned";
    // Graphics level 0 sees 60% as far: the 40 m copy is gone.
    s.render.qualityLevel = 0;
    renderer_->renderScale = 1.0f;
    Picture low = Draw(s);
    EXPECT_TRUE(red(AtWorld(low, cam, at(8.0f, -3.0f))));
    EXPECT_FALSE(blue(AtWorld(low, cam, at(40.0f, 0.0f))));
    // Edited copies show once marked.
    im.instances.resize(1);
    im.instances[0].tint = {0, 1, 0, 1};
    im.MarkChanged();
    s.render.qualityLevel = 2;
    Picture edited = Draw(s);
    const Rgb tinted = AtWorld(edited, cam, at(8.0f, -3.0f));
    EXPECT_LT(tinted.r, 0.1f);
    EXPECT_LT(tinted.g, 0.1f) << "tint multiplies the red model";
    EXPECT_FALSE(blue(AtWorld(edited, cam, at(40.0f, 0.0f))));
}

// The terrain's draw distances (the graphics level's 10 m a step) count
// to the patch of ground a reed stands on: reeds around the far shore of
// the lake still show.
TEST_F(RenderTest, TerrainReedsShowAcrossTheirPatches) {
    Scene s(0, false);
    Terrain* terrain = s.world->FindObjectOfType<Terrain>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_FALSE(terrain->details.empty());
    terrain->detailObjectDistance = 10.0f;  // graphics level 1
    Picture with = Draw(s);
    terrain->drawTreesAndFoliage = false;
    Picture without = Draw(s);
    int changed = 0;
    for (size_t i = 0; i < with.rgba.size(); i += 4)
        changed += std::abs(with.rgba[i + 1] - without.rgba[i + 1]) > 12;
    EXPECT_GT(changed, 400);
}

// A box held up in the sun darkens what it shades: standing scenery through
// the shade baked over the whole ground (near the angler and far beyond the
// live map's ball alike, on the sand and on a path laid over it), moving
// things by their projection (on the water too); a moving thing standing
// in the scenery's shade is darker itself. Graphics level 0 draws no
// shadows.
TEST_F(RenderTest, ThingsInTheSunShadeWhatIsBelowThem) {
    enum class Looked { Ground, Path, MovingBox };
    struct Case {
        const char* what;
        Vec3 shaded;     // a point on the sand or water, or the moving box's top
        bool isStatic;   // the shading box
        float up;        // m the shading box is held above the point
        float size;      // m across the shading box
        Looked looked;
    };
    const Case cases[] = {{"standing box on the sand", {4.0f, 0.6f, -4.0f}, true, 2.5f, 1.6f, Looked::Ground},
                          {"standing box far across the lake", {0.0f, 0.0f, 92.0f}, true, 9.0f, 5.0f, Looked::Ground},
                          {"standing box over a path", {4.0f, 0.6f, -4.0f}, true, 2.5f, 1.6f, Looked::Path},
                          {"standing roof over a moving box", {4.0f, 1.4f, -2.0f}, true, 9.0f, 4.0f, Looked::MovingBox},
                          {"moving box on the sand", {4.0f, 0.6f, -4.0f}, false, 2.5f, 1.6f, Looked::Ground},
                          {"moving box over the water", {0.0f, 0.0f, 12.0f}, false, 2.5f, 1.6f, Looked::Ground}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(0, false);
        Light* sun = s.world->FindObjectOfType<Light>();
        ASSERT_NE(sun, nullptr);
        const Vec3 d = sun->direction().Normalized();
        ASSERT_LT(d.y, -0.2f);
        Camera& cam = s.camera();
        Vec3 spot = c.shaded;
        if (c.looked != Looked::MovingBox && spot.y == 0.0f && spot.z > 50.0f)
            spot.y = s.world->FindObjectOfType<Terrain>()->SampleHeight(spot);
        if (c.looked == Looked::Path) {
            // A trodden band just over the sand, drawn see-through like a path.
            GameObject& path = s.world->CreateObject("Path");
            path.transform().SetPosition(spot + Vec3{0, 0.05f, 0});
            path.AddComponent<MeshFilter>(MeshBuilder::Box({3.0f, 0.02f, 3.0f}, {0.55f, 0.45f, 0.32f, 1}));
            auto mat = MakeMaterial("path", {1, 1, 1, 0.9f}, "transparent");
            mat->SetFloat("onGround", 1.0f);
            path.AddComponent<MeshRenderer>(mat);
            spot.y += 0.06f;
        }
        if (c.looked == Looked::MovingBox) {
            GameObject& box = s.world->CreateObject("Walker");
            box.transform().SetPosition(spot - Vec3{0, 0.4f, 0});
            box.AddComponent<MeshFilter>(MeshBuilder::Box({0.8f, 0.8f, 0.8f}));
            box.AddComponent<MeshRenderer>(MakeMaterial("walker", {0.9f, 0.9f, 0.9f, 1})).isStatic = false;
        }
        s.world->Frame(1.0f / 60.0f);
        const float before = AtWorld(Draw(s), cam, spot).luma();
        // Up towards the sun from the shaded point.
        const Vec3 at = spot - d * (c.up / -d.y);
        GameObject& box = s.world->CreateObject("Shade");
        box.transform().SetPosition(at);
        box.AddComponent<MeshFilter>(MeshBuilder::Box({c.size, 0.3f, c.size}));
        box.AddComponent<MeshRenderer>(MakeMaterial("box", {0.8f, 0.2f, 0.2f, 1})).isStatic = c.isStatic;
        s.world->Frame(1.0f / 60.0f);
        const Vec3 boxOnScreen = cam.WorldToScreenPoint(at), spotOnScreen = cam.WorldToScreenPoint(spot);
        ASSERT_TRUE(boxOnScreen.z < 0.0f || (Vec2{boxOnScreen.x, boxOnScreen.y} - Vec2{spotOnScreen.x, spotOnScreen.y}).Magnitude() > 20.0f)
            << "the box hides the spot";
        const float after = AtWorld(Draw(s), cam, spot).luma();
        EXPECT_LT(after, before * 0.85f);
        s.render.qualityLevel = 0;
        EXPECT_NEAR(AtWorld(Draw(s), cam, spot).luma(), before, 0.03f) << "level 0 has no shadows";
    }
}

// A rod's thin tip, far thinner than a pixel where its shadow falls, still
// lays an unbroken line of shade along its whole length.
TEST_F(RenderTest, AThinStickCastsAnUnbrokenLine) {
    Scene s(0, false);
    const Vec3 d = s.world->FindObjectOfType<Light>()->direction().Normalized();
    const Terrain& ground = *s.world->FindObjectOfType<Terrain>();
    Camera& cam = s.camera();
    const Vec3 from{2.0f, 2.2f, -4.5f};
    const float length = 2.0f;
    const Picture bare = Draw(s);
    GameObject& stick = s.world->CreateObject("Tip");
    stick.transform().SetPosition(from);
    stick.transform().SetLocalEulerAngles({0, 0, -90});  // along +x
    stick.AddComponent<MeshFilter>(MeshBuilder::Cylinder(0.003f, length, 6, {0.1f, 0.1f, 0.1f, 1}, 0.002f));
    stick.AddComponent<MeshRenderer>(MakeMaterial("tip", Color::White())).isStatic = false;
    s.world->Frame(1.0f / 60.0f);
    const Vec3 to = stick.transform().TransformPoint({0, length, 0});
    ASSERT_GT(to.x - from.x, length * 0.99f);
    const Picture shaded = Draw(s);
    int broken = 0, looked = 0;
    for (float t = 0.05f; t <= 0.95f; t += 0.01f) {
        const Vec3 p = from + (to - from) * t;
        // Where the sun's ray through it meets the sand.
        Vec3 q = p - d * (p.y / d.y);
        for (int k = 0; k < 3; ++k) q = p - d * ((p.y - ground.SampleHeight(q)) / d.y);
        const Vec3 sp = cam.WorldToScreenPoint(q);
        // The darkest of the pixels around where the line should be.
        float darkest = 1.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, At(shaded, {sp.x + dx, sp.y + dy}).luma());
        ++looked;
        if (darkest > At(bare, {sp.x, sp.y}).luma() * 0.85f) ++broken;
    }
    EXPECT_EQ(broken, 0) << "of " << looked << " points along the shadow";
}

TEST_F(RenderTest, InterfaceWidgetsAreOnTheFrame) {
    Scene bare(0, false), ui(0, true);
    Picture a = Draw(bare);
    Picture b = Draw(ui);
    // Canvas units are 1280x720 scaled to the window: the joystick knob sits
    // at (40 + 95, 40 + 95) canvas units from the lower left.
    float k = static_cast<float>(kW) / 1280.0f;
    Rgb knobA = At(a, {135 * k, 135 * k}), knobB = At(b, {135 * k, 135 * k});
    EXPECT_GT(knobB.luma(), 0.8f);
    EXPECT_GT(knobB.luma(), knobA.luma() + 0.1f);
    // The coin panel is dark with light text on it.
    int bright = 0, dark = 0;
    for (int y = static_cast<int>(kH - 96 * k); y < static_cast<int>(kH - 24 * k); ++y)
        for (int x = static_cast<int>(24 * k); x < static_cast<int>(300 * k); ++x) {
            Rgb c = At(b, {static_cast<float>(x), static_cast<float>(y)});
            if (c.luma() > 0.75f) ++bright;
            if (c.luma() < 0.25f) ++dark;
        }
    EXPECT_GT(bright, 60);
    EXPECT_GT(dark, 300);
    // The tension bar's fill is orange up to 62 % of its width.
    float barY = kH - 31 * k;
    Rgb filled = At(b, {kW * 0.5f - 170 * k + 354 * k * 0.3f, barY});
    Rgb empty = At(b, {kW * 0.5f - 170 * k + 354 * k * 0.9f, barY});
    EXPECT_GT(filled.r, 0.8f);
    EXPECT_LT(filled.b, 0.3f);
    EXPECT_LT(empty.r, 0.4f);
    EXPECT_GT(renderer_->stats().uiItems, 8);
}

TEST_F(RenderTest, ScreenshotFlagWritesThePicture) {
    std::string bin = std::string(RW_BIN_DIR) + "/reedwater";
    if (!std::filesystem::exists(bin)) GTEST_SKIP() << "no reedwater binary at " << bin;
    auto png = std::filesystem::temp_directory_path() / ("rw_shot_" + std::to_string(::getpid()) + ".png");
    std::string cmd = bin + " --screenshot " + png.string() + " --frames 3 --width 320 --height 180 --scene TestLake";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 13) colours.insert(data[i * 4] << 16 | data[i * 4 + 1] << 8 | data[i * 4 + 2]);
    EXPECT_GT(colours.size(), 50u);
    stbi_image_free(data);
    std::filesystem::remove(png);
    // An unknown scene is refused.
    EXPECT_NE(std::system((bin + " --screenshot " + png.string() + " --scene NoSuchLake 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(png));
}
