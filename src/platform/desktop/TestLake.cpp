/*
 * Builds a fixed demonstration scene in a world: ground, water, plants, props, camera and an
 * optional interface. Scattered things take their places from Hash, so the same calls give the
 * same scene on each run. The terrain heights are filled first, because reeds, trees and rocks
 * read their ground level back from that data. BuildTestLake does the work through the Model and
 * Ui helpers, and RegisterTestLake offers it to the host under two scene names.
 */
#include "platform/desktop/TestLake.h"

#include <cmath>

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/MeshBuilder.h"
#include "platform/Render.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"

namespace rw::desktop {
namespace {

// Mixes two integers into a repeatable value from 0 to 1, both ends included. The arithmetic is
// unsigned, so overflow wraps in a defined way. Scattering loops pass the item number as x and a
// different z for each property, which keeps angle, distance and size independent of one another.
float Hash(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Blends the Hash values of the four surrounding grid corners. Floor rather than a plain cast
// keeps the cells even below zero: -0.5 falls in cell -1 with a fraction of 0.5. The cubic easing
// flattens the slope at cell borders, so the ground shows no creases there.
float SmoothNoise(float x, float z) {
    int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
    float fx = x - ix, fz = z - iz;
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    float a = Hash(ix, iz), b = Hash(ix + 1, iz), c = Hash(ix, iz + 1), d = Hash(ix + 1, iz + 1);
    return mathf::LerpUnclamped(mathf::LerpUnclamped(a, b, fx), mathf::LerpUnclamped(c, d, fx), fz);
}

// Ground height: a lake bowl below the water, a flat shore, hills behind.
float GroundHeight(float x, float z) {
    using L = TestLakeLayout;
    // Dividing x by 1.25 makes the lake an ellipse, 52.5 wide and 42 deep from its centre before
    // the noise. The noise then shifts the distance by up to 2.5 either way, so the shoreline
    // wanders.
    float dx = x / 1.25f, dz = z - L::kLakeCenterZ;
    float d = std::sqrt(dx * dx + dz * dz) + (SmoothNoise(x * 0.08f, z * 0.08f) - 0.5f) * 5.0f;
    float r = L::kLakeRadius;
    float h;
    // The bed runs from -3.65 at the centre to -0.15 at the edge. The shore climbs 0.09 per unit
    // to 0.9 after 10 units, where the hill formula starts from the same 0.9, so the two pieces
    // meet; 30 units further on it reaches 7.9.
    if (d < r) h = -3.5f * std::pow(1.0f - d / r, 0.6f) - 0.15f;
    else if (d < r + 10.0f) h = (d - r) * 0.09f;
    else h = 0.9f + std::pow((d - r - 10.0f) / 30.0f, 1.6f) * 7.0f;
    // Bumps stay within 0.1 in the bowl and on the near shore, and grow to 0.7 from 6 units beyond
    // the edge.
    h += (SmoothNoise(x * 0.15f, z * 0.15f) - 0.5f) * (d > r + 6 ? 1.4f : 0.2f);
    return h;
}

// Creates an object with a mesh and a material. Scenery keeps the static default; the water, boat,
// float, fish and ring pass false.
GameObject& Model(World& w, const char* name, MeshPtr mesh, MaterialPtr mat, Vec3 pos, Vec3 euler = {}, bool isStatic = true) {
    GameObject& o = w.CreateObject(name);
    o.transform().localPosition = pos;
    o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<MeshFilter>(std::move(mesh));
    auto& r = o.AddComponent<MeshRenderer>(std::move(mat));
    r.isStatic = isStatic;
    return o;
}

// The same point serves as both anchors and as pivot, so pos is the gap between matching corners:
// {1, 1} with {-24, -24} sits 24 units in from the top right. Offsets from a right or top edge are
// therefore negative.
RectTransform& Ui(World& w, const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& o = CreateUIObject(w, name, parent);
    auto* rt = o.GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return *rt;
}

void BuildInterface(World& w) {
    GameObject& canvasObj = CreateUIObject(w, "Canvas", nullptr);
    canvasObj.AddComponent<Canvas>();
    Transform* root = &canvasObj.transform();

    auto& panel = Ui(w, "CoinPanel", root, {0, 1}, {16, -16}, {300, 84});
    auto& pimg = panel.gameObject().AddComponent<Image>();
    pimg.color = {0.08f, 0.12f, 0.16f, 0.72f};
    auto& title = Ui(w, "Title", &panel.transform(), {0, 1}, {14, -8}, {280, 34});
    auto& t = title.gameObject().AddComponent<Text>();
    t.text = "<b>Reedwater</b> <i>lake</i>";
    t.fontSize = 24;
    t.color = {1, 1, 1, 1};
    auto& coins = Ui(w, "Coins", &panel.transform(), {0, 1}, {14, -44}, {280, 34});
    auto& c = coins.gameObject().AddComponent<Text>();
    c.text = "Coins: <color=yellow>1250</color>  <color=green>+40</color>";
    c.fontSize = 22;
    c.color = {0.92f, 0.92f, 0.92f, 1};

    // Line tension bar along the top centre.
    auto& barBack = Ui(w, "TensionBack", root, {0.5f, 1}, {0, -20}, {360, 22});
    barBack.gameObject().AddComponent<Image>().color = {0.1f, 0.1f, 0.1f, 0.7f};
    // The bar is 6 units smaller than its back in both directions and starts 3 in from the left,
    // which leaves an even margin of 3. Changing one size means changing the other.
    auto& bar = Ui(w, "TensionBar", &barBack.transform(), {0, 0.5f}, {3, 0}, {354, 16});
    auto& bi = bar.gameObject().AddComponent<Image>();
    bi.color = {0.95f, 0.55f, 0.12f, 1};
    bi.fillMethod = FillMethod::Horizontal;
    bi.fillAmount = 0.62f;

    // Ring indicator (a radial fill) at the top right.
    auto& ring = Ui(w, "RingIndicator", root, {1, 1}, {-24, -24}, {84, 84});
    auto& ri = ring.gameObject().AddComponent<Image>();
    ri.sprite = Sprite::Named("ring");
    ri.color = {0.25f, 0.85f, 0.35f, 0.95f};
    ri.fillMethod = FillMethod::Radial360;
    ri.fillOrigin = 2;
    ri.fillAmount = 0.7f;

    // Joystick and reel wheel in the lower corners.
    auto& joy = Ui(w, "Joystick", root, {0, 0}, {40, 40}, {190, 190});
    auto& ji = joy.gameObject().AddComponent<Image>();
    ji.sprite = Sprite::Named("circle");
    ji.color = {1, 1, 1, 0.28f};
    auto& knob = Ui(w, "JoystickKnob", &joy.transform(), {0.5f, 0.5f}, {0, 0}, {80, 80});
    auto& ki = knob.gameObject().AddComponent<Image>();
    ki.sprite = Sprite::Named("circle");
    ki.color = {0.95f, 0.95f, 0.95f, 0.75f};
    knob.SetPivot({0.5f, 0.5f});
    knob.SetAnchoredPosition({0, 0});
    auto& wheel = Ui(w, "ReelWheel", root, {1, 0}, {-40, 40}, {200, 200});
    auto& wi = wheel.gameObject().AddComponent<Image>();
    wi.sprite = Sprite::Named("ring");
    wi.color = {0.85f, 0.85f, 0.9f, 0.7f};
    auto& label = Ui(w, "ReelLabel", &wheel.transform(), {0.5f, 0.5f}, {0, 0}, {200, 40});
    label.SetPivot({0.5f, 0.5f});
    label.SetAnchoredPosition({0, 0});
    auto& lt = label.gameObject().AddComponent<Text>();
    lt.text = "<b>REEL</b>";
    lt.fontSize = 26;
    lt.alignment = TextAnchor::MiddleCenter;
    lt.color = {1, 1, 1, 0.9f};
}

}  // namespace

void BuildTestLake(World& w, int weather, bool withInterface) {
    using L = TestLakeLayout;
    // A world without a render service still gets its objects; only sky, rain, fog and ambient
    // light are left out. Fog starts at weather 2, rain and the darker colours at 3.
    if (auto* rs = w.services().render) {
        rs->ResetScene();
        rs->skybox = MakeWeatherSky(weather);
        rs->rainAmount = weather >= 3 ? 1.0f : 0.0f;
        rs->fog = weather >= 2;
        rs->fogColor = weather >= 3 ? Color{0.30f, 0.32f, 0.35f, 1} : Color{0.68f, 0.74f, 0.80f, 1};
        rs->fogDensity = weather >= 3 ? 0.012f : 0.006f;
        rs->ambientLight = weather >= 3 ? Color{0.35f, 0.37f, 0.40f, 1} : Color{0.40f, 0.43f, 0.48f, 1};
    }
    const float light[5] = {1.4f, 1.2f, 0.8f, 0.6f, 0.4f};
    GameObject& sun = w.CreateObject("Directional Light");
    sun.transform().SetLocalEulerAngles({48, -35, 0});
    // The clamp keeps the table index in range, so weather 7 is lit like 4: 0.4 * 0.62 = 0.248.
    sun.AddComponent<Light>().intensity = light[std::clamp(weather, 0, 4)] * 0.62f;

    // Terrain: 160 x 160 samples over 260 m.
    auto data = std::make_shared<TerrainData>();
    data->resolutionX = data->resolutionZ = 129;
    data->sizeX = data->sizeZ = 260.0f;
    // With sides of 260 this origin puts the middle of the square at x 0, z 45, which is the
    // lake's centre. Moving kLakeCenterZ means moving the origin as well.
    data->origin = {-130.0f, 0.0f, -85.0f};
    data->heights.resize(129 * 129);
    for (int r = 0; r < 129; ++r)
        for (int c = 0; c < 129; ++c)
            data->At(c, r) = GroundHeight(data->origin.x + c * data->cellSizeX(), data->origin.z + r * data->cellSizeZ());
    GameObject& terrainObj = w.CreateObject("Terrain");
    terrainObj.tag = "Terain";
    auto& terrain = terrainObj.AddComponent<Terrain>();
    terrain.terrainData = data;
    terrain.palette.waterLevel = L::kWaterLevel;
    // The distances a fresh profile's graphics level (2) gives a fishery.
    terrain.basemapDistance = 10.0f;
    terrain.detailObjectDistance = 20.0f;
    terrain.treeBillboardDistance = 20.0f;
    terrain.treeDistance = 20.0f;
    terrain.detailPrototypes = {MeshBuilder::Reeds(9, 1.7f, 0.4f, 3), MeshBuilder::Reeds(7, 1.3f, 0.3f, 8)};
    // Reeds on the waterline.
    for (int i = 0; i < 140; ++i) {
        // Even steps around the circle plus a jitter of up to 0.05 radians, at a radius of 40.5 to
        // 43.5.
        float a = static_cast<float>(i) / 140.0f * 2 * kPi + Hash(i, 1) * 0.05f;
        float rr = L::kLakeRadius - 1.5f + Hash(i, 2) * 3.0f;
        Vec3 p{std::cos(a) * rr * 1.25f, 0, L::kLakeCenterZ + std::sin(a) * rr};
        float h = data->HeightAt(p.x, p.z);
        // The noisy shoreline does not follow the ring exactly, so clumps that land too deep or
        // too far up the shore are dropped and fewer than 140 remain.
        if (h < -0.9f || h > 0.5f) continue;
        p.y = h;
        // The last value picks one of the two detailPrototypes in turn, so it has to stay below
        // their number.
        terrain.details.push_back({p, Hash(i, 3) * 360.0f, 0.8f + Hash(i, 4) * 0.5f, i % 2});
    }

    // Water.
    auto water = MakeMaterial("Water", {0.85f, 0.95f, 1.0f, 0.82f}, "water");
    water->SetColor("deep", {0.05f, 0.20f, 0.25f, 1});
    water->SetColor("shallow", {0.20f, 0.40f, 0.38f, 1});
    water->SetFloat("waveHeight", 0.035f);
    GameObject& waterObj = Model(w, "Water", MeshBuilder::WaterPlane(150, 120, 24, 20), water, {0, L::kWaterLevel, L::kLakeCenterZ}, {}, false);
    waterObj.tag = "Water";

    // Trees on the hills, standalone so every graphics level keeps the skyline.
    auto plain = MakeMaterial("Vertex", Color::White());
    auto pine = MeshBuilder::PineTree(9.0f, 1), pine2 = MeshBuilder::PineTree(7.0f, 2), leafy = MeshBuilder::LeafyTree(7.5f, 3);
    for (int i = 0; i < 90; ++i) {
        float a = Hash(i, 10) * 2 * kPi;
        // Radii run from 56 to 96; the widest x is 96 * 1.25 = 120, still inside the terrain's
        // 130.
        float rr = L::kLakeRadius + 14.0f + Hash(i, 11) * 40.0f;
        float x = std::cos(a) * rr * 1.25f, z = L::kLakeCenterZ + std::sin(a) * rr;
        if (z < -10.0f && std::fabs(x) < 25.0f) continue;  // keep the view behind the camera open
        float y = data->HeightAt(x, z);
        MeshPtr m = i % 3 == 0 ? leafy : (i % 3 == 1 ? pine : pine2);
        // Sunk by 0.2 so that the trunk does not hover on sloping ground.
        GameObject& t = Model(w, "Tree", m, plain, {x, y - 0.2f, z}, {0, Hash(i, 12) * 360.0f, 0});
        float s = 0.8f + Hash(i, 13) * 0.6f;
        t.transform().localScale = {s, s, s};
    }
    for (int i = 0; i < 12; ++i) {
        float a = Hash(i, 20) * 2 * kPi, rr = L::kLakeRadius + 3.0f + Hash(i, 21) * 8.0f;
        float x = std::cos(a) * rr * 1.25f, z = L::kLakeCenterZ + std::sin(a) * rr;
        if (z < 5.0f) continue;  // not in the angler's face
        Model(w, "Rock", MeshBuilder::Rock(1.0f + Hash(i, 22), static_cast<uint32_t>(i)), plain, {x, data->HeightAt(x, z), z});
    }

    // The angler's corner: a jetty, a boat, a float on the water and a fish on the boards.
    Model(w, "Jetty", MeshBuilder::Jetty(9.0f, 1.8f), plain, {3.5f, 0.45f, L::kLakeCenterZ - L::kLakeRadius - 3.0f});
    Model(w, "Boat", MeshBuilder::BoatHull(), plain, {-6.0f, 0.25f, 10.0f}, {0, 35, 0}, false);
    // The float, its ring, the end of the line and the distance label share x 1 and z 14; move
    // them together.
    Model(w, "Float", MeshBuilder::Float(0.25f), plain, {1.0f, 0.0f, 14.0f}, {}, false);
    MeshBuilder::FishLook perch;
    perch.length = 0.5f;
    perch.pattern = MeshBuilder::FishPattern::Bars;
    perch.back = {0.25f, 0.35f, 0.18f, 1};
    perch.side = {0.62f, 0.68f, 0.35f, 1};
    Model(w, "Fish", MeshBuilder::Fish(perch), plain, {3.8f, 0.52f, 3.0f}, {0, 70, 0}, false);
    auto ringMat = MakeMaterial("WaterRing", {1, 1, 1, 0.45f}, "transparent");
    Model(w, "WaterRing", MeshBuilder::Ring(0.5f, 0.6f, 24), ringMat, {1.0f, 0.03f, 14.0f}, {}, false);

    // The line from the rod tip to the float.
    GameObject& line = w.CreateObject("FishingLine");
    auto& lr = line.AddComponent<LineRenderer>();
    lr.positions = {{0.6f, 2.3f, -1.0f}, {0.8f, 1.6f, 6.0f}, {1.0f, 0.15f, 14.0f}};
    lr.startWidth = lr.endWidth = 0.002f;
    lr.startColor = lr.endColor = {0.9f, 0.9f, 0.85f, 0.9f};

    GameObject& label = w.CreateObject("DistanceLabel");
    label.transform().localPosition = {1.0f, 1.3f, 14.0f};
    auto& tm = label.AddComponent<TextMesh>();
    // Fixed text that does not follow the float. It equals the level distance from the origin to x
    // 1, z 14: the root of 1 + 196 is 14.04.
    tm.text = "14.04 m";
    tm.characterSize = 0.35f;
    tm.faceCamera = true;
    tm.color = {1, 1, 0.6f, 1};

    GameObject& cam = w.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().localPosition = {0.0f, 2.4f, -9.0f};
    cam.transform().SetLocalEulerAngles({8, 0, 0});
    auto& c = cam.AddComponent<Camera>();
    c.fieldOfView = 60;
    c.farClipPlane = 600;
    cam.AddComponent<OutlineGlow>().SetEnabled(false);

    if (withInterface) BuildInterface(w);
}

void RegisterTestLake(DesktopHost& host) {
    // Both scenes leave withInterface at its default, so they come with the interface.
    host.AddScene(kTestLakeScene, [](World& w) { BuildTestLake(w, 0); });
    host.AddScene("TestLakeStorm", [](World& w) { BuildTestLake(w, 4); });
}

}  // namespace rw::desktop
