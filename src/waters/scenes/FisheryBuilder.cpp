#include "waters/scenes/FisheryBuilder.h"

#include <algorithm>
#include <cmath>

#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/FloatCamera.h"
#include "fishing/FloatPointCollision.h"
#include "fishing/FloatScript.h"
#include "fishing/HandsOfFish.h"
#include "fishing/LureCamera.h"
#include "fishing/Podbierak.h"
#include "fishing/RaciczkiScript.h"
#include "platform/Animator.h"
#include "platform/AudioListener.h"
#include "platform/AudioSource.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/MeshBuilder.h"
#include "platform/Render.h"
#include "platform/Rigidbody.h"
#include "platform/Rope.h"
#include "platform/Slider.h"
#include "platform/VibrationShake.h"
#include "platform/SoundSynth.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/FishZone.h"
#include "waters/GroundbaitsController.h"
#include "waters/SonarScript.h"
#include "waters/LevelManager.h"
#include "waters/LineLook.h"
#include "waters/RiverDrift.h"
#include "waters/SoundPlayer.h"
#include "waters/FishOnCue.h"
#include "waters/WaterFishEffect.h"
#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/CraftModels.h"
#include "waters/scenes/EquipmentScreen.h"
#include "waters/scenes/ModelTemplates.h"
#include "waters/scenes/SceneryModels.h"
#include "waters/scenes/ShorePaths.h"
#include "waters/scenes/ShoreScatter.h"
#include "waters/scenes/TackleMotion.h"

namespace rw {

namespace {

float Hash(int i, int salt, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(salt) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

MaterialPtr Plain() { return MakeMaterial("Vertex", Color::White()); }

GameObject& Model(World& w, std::string name, MeshPtr mesh, MaterialPtr mat, Transform* parent = nullptr) {
    GameObject& o = w.CreateObject(std::move(name), parent);
    o.AddComponent<MeshFilter>(std::move(mesh));
    o.AddComponent<MeshRenderer>(std::move(mat));
    return o;
}

Vec2 StandingSpot(const FisheryDesc& d);

TerrainDataPtr MakeGround(const FisheryDesc& d) {
    auto data = std::make_shared<TerrainData>();
    data->resolutionX = data->resolutionZ = d.resolution;
    data->sizeX = data->sizeZ = d.size;
    data->origin = {d.origin.x, 0.0f, d.origin.y};
    data->heights.resize(static_cast<size_t>(d.resolution) * static_cast<size_t>(d.resolution));
    for (int r = 0; r < d.resolution; ++r)
        for (int c = 0; c < d.resolution; ++c)
            data->At(c, r) = d.GroundHeight(data->origin.x + static_cast<float>(c) * data->cellSizeX(),
                                            data->origin.z + static_cast<float>(r) * data->cellSizeZ());
    return data;
}

AudioClipPtr Clip(const SoundBank* bank, std::string_view name) {
    if (bank && bank->Has(name)) return bank->Get(name);
    return SynthesizeSound(name);
}

std::shared_ptr<AnimatorController> NetController() {
    auto c = std::make_shared<AnimatorController>();
    c->Trigger("RemoveFromWater");
    c->State("IntoWater", 0.6f).State("InWater", 1.0f, true).State("OutOfWater", 0.8f);
    c->defaultState = "IntoWater";
    c->Transition("IntoWater", "InWater").ExitTime(1.0f);
    c->Transition("InWater", "OutOfWater").When(If("RemoveFromWater"));
    // The angler swings the net down into the water in front of him, holds
    // it there rocking with the water, and lifts it out with the fish.
    using P = AnimatedProperty;
    c->Curve("IntoWater", "", P::PositionY, {{0, 1.0f}, {0.6f, 0}});
    c->Curve("IntoWater", "", P::RotationX, {{0, -50}, {0.6f, 0}});
    c->Curve("InWater", "", P::PositionY, {{0, 0}, {0.5f, 0.02f}, {1.0f, 0}});
    c->Curve("OutOfWater", "", P::PositionY, {{0, 0}, {0.8f, 1.1f}});
    c->Curve("OutOfWater", "", P::RotationX, {{0, 0}, {0.8f, -40}});
    return c;
}

void BuildSky(World& w, const FisheryDesc& d, LevelManager& level) {
    if (RenderSettings* rs = w.services().render) {
        rs->ResetScene();
        rs->fog = true;
        rs->fogDensity = 0.006f;
    }
    for (int i = 0; i < 5; ++i) level.WeatherSkyboxes.push_back(MakeWeatherSky(i));
    GameObject& sun = w.CreateObject("Directional Light");
    sun.transform().SetLocalEulerAngles({48, -35 + static_cast<float>(d.seed % 40), 0});
    level.light_main = &sun.AddComponent<Light>();
    level.rain = &w.CreateObject("Rain");
    level.rain->SetActive(false);
}

GameObject& BuildTerrain(World& w, const FisheryDesc& d, TerrainDataPtr data) {
    GameObject& obj = w.CreateObject("Terrain");
    obj.tag = "Terain";
    auto& terrain = obj.AddComponent<Terrain>();
    terrain.terrainData = data;
    terrain.palette.waterLevel = d.waterLevel;
    terrain.palette.grass = d.grass;
    obj.AddComponent<TerrainCollider>().terrainData = data;

    return obj;
}

constexpr float kRiverFlow = 0.7f;  // m/s mid-stream

GameObject& BuildWater(World& w, const FisheryDesc& d) {
    auto mat = MakeMaterial("Water", {0.85f, 0.95f, 1.0f, 0.82f}, "water");
    mat->SetColor("deep", d.water);
    mat->SetColor("shallow", {0.20f, 0.40f, 0.38f, 1});
    mat->SetFloat("waveHeight", 0.035f);
    if (d.shape == FisheryDesc::Shape::River) {
        // The current runs along x and follows the channel's swing; foam,
        // leaves and twigs drift down it past the angler.
        mat->SetFloat("flowSpeed", kRiverFlow);
        GameObject& drift = w.CreateObject("RiverDrift");
        auto& rd = drift.AddComponent<RiverDrift>();
        rd.flowSpeed = kRiverFlow;
        rd.waterLevel = d.waterLevel;
        rd.centreZ = d.waterCenter.y;
        rd.meander = d.meander;
        rd.meanderLength = d.meanderLength;
        rd.meanderX = d.waterCenter.x;
        rd.halfWidth = d.riverHalfWidth;
        rd.aroundX = StandingSpot(d).x;
        rd.seed = d.seed;
        mat->SetFloat("flowMeander", d.meander);
        mat->SetFloat("flowMeanderLength", d.meanderLength);
        mat->SetFloat("flowMeanderX", d.waterCenter.x);
        mat->SetFloat("flowFoam", 0.22f);
    }
    const float size = d.size;
    const Vec3 centre{d.origin.x + size * 0.5f, d.waterLevel, d.origin.y + size * 0.5f};
    GameObject& water = Model(w, "Water", MeshBuilder::WaterPlane(size, size, 48, 48), mat);
    water.tag = "Water";
    water.transform().localPosition = centre;
    // The surface: the aim's rays and the angler's feet meet it.
    auto& surface = water.AddComponent<BoxCollider>();
    surface.size = {size, 0.1f, size};
    surface.center = {0, -0.05f, 0};
    // The body of water: splashes are heard when something drops in.
    auto& body = water.AddComponent<BoxCollider>();
    body.isTrigger = true;
    body.size = {size, 4.0f, size};
    body.center = {0, -2.1f, 0};
    // The marker that follows a fighting fish on the surface.
    GameObject& marker = Model(w, "WaterFishEffect", MeshBuilder::Ring(0.25f, 0.4f, 20), MakeMaterial("WaterRing", {1, 1, 1, 0.35f}, "transparent"));
    marker.AddComponent<WaterFishEffect>();
    return water;
}

void BuildScenery(World& w, const FisheryDesc& d, const TerrainData& t) {
    auto plain = Plain();
    for (int i = 0; i < d.rocks; ++i) {
        const float a = Hash(i, 20, d.seed) * 2.0f * kPi;
        const float r = 8.0f + Hash(i, 21, d.seed) * 30.0f;
        const float x = d.spawn.x + std::cos(a) * r, z = d.spawn.y + std::sin(a) * r * 0.5f - 6.0f;
        if (d.ShoreDistance(x, z) < 1.0f) continue;
        Model(w, "Rock", MeshBuilder::Rock(0.6f + Hash(i, 22, d.seed), d.seed + static_cast<uint32_t>(i)), plain)
            .transform().localPosition = {x, t.HeightAt(x, z), z};
    }
    for (size_t i = 0; i < d.snags.size(); ++i) {
        const FisherySnag& s = d.snags[i];
        // A sunken tree: the line catches on it like on the far bank.
        GameObject& snag = Model(w, "Snag", MeshBuilder::Cylinder(s.size.z * 0.15f, s.size.x, 8, {0.32f, 0.24f, 0.16f, 1}), plain);
        snag.tag = "Terain";
        // The trunk breaks the surface, where the line meets it.
        snag.transform().localPosition = {s.position.x, d.waterLevel + 0.05f, s.position.y};
        snag.transform().SetLocalEulerAngles({0, s.heading, 90});
        auto& c = snag.AddComponent<BoxCollider>();
        c.size = {s.size.z * 0.3f, s.size.x, s.size.z * 0.3f};
        c.center = {0, s.size.x * 0.5f, 0};
        GameObject& mark = Model(w, "SnagBranch", MeshBuilder::Cylinder(0.05f, 0.9f, 6, {0.30f, 0.22f, 0.14f, 1}), plain);
        mark.transform().localPosition = {s.position.x, d.waterLevel - 0.3f, s.position.y};
        mark.transform().SetLocalEulerAngles({15, s.heading, 0});
    }
    if (!d.landmark.kind.empty()) {
        scenery::LandmarkModel model = scenery::Landmark(d.landmark.kind, d.landmark.length);
        if (MeshPtr mesh = model.mesh) {
            const FisheryLandmark& l = d.landmark;
            // Spans and buildings stand on the bank or at the water line (a
            // tower out on the water on its own rocks); a drowned church on
            // the bed.
            const float ground = t.HeightAt(l.position.x, l.position.y);
            const float y = l.kind == "church" ? ground : std::max(ground, d.waterLevel + 0.1f);
            GameObject& lm = Model(w, "Landmark", mesh, plain);
            lm.GetComponent<MeshRenderer>()->isStatic = true;  // drawn in the scenery's batch
            lm.transform().localPosition = {l.position.x, y, l.position.y};
            lm.transform().SetLocalEulerAngles({0, l.heading, 0});
            lm.transform().localScale = Vec3::One() * l.scale;
            // Solid like the bank: the angler walks into it and stops, a boat
            // knocks against it, a flying cast drops or hangs on it.
            for (const scenery::Solid& s : model.solids) {
                GameObject& solid = w.CreateObject(scenery::kLandmarkSolid, &lm.transform());
                solid.tag = "Terain";
                solid.transform().localPosition = s.center;
                solid.transform().localRotation = s.rotation;
                solid.AddComponent<BoxCollider>().size = s.size;
            }
        }
    }
    if (d.jetty) {
        const float h = t.HeightAt(d.spawn.x + 3.0f, d.spawn.y);
        Model(w, "Jetty", MeshBuilder::Jetty(9.0f, 1.8f), plain).transform().localPosition = {d.spawn.x + 3.5f, std::max(h, d.waterLevel) + 0.35f, d.spawn.y};
    }
}

LevelManager& BuildLevel(World& w, const FisheryDesc& d) {
    GameObject& obj = w.CreateObject("LevelManager");
    auto& level = obj.AddComponent<LevelManager>();
    for (const auto& f : d.fish) level.normalFish.push_back({f.fishID, {0.0f, f.maxWeight}});
    for (size_t i = 0; i < d.zones.size(); ++i) {
        const FisheryZone& z = d.zones[i];
        GameObject& zo = w.CreateObject("FishZone" + std::to_string(i));
        zo.transform().localPosition = {z.position.x, d.waterLevel, z.position.y};
        zo.transform().localScale = {z.radius, 1.0f, z.radius};
        zo.AddComponent<FishZone>();
        FishZones entry;
        entry.zoneObject = &zo.transform();
        for (const auto& f : z.fish) entry.fish.push_back({f.fishID, {0.0f, f.maxWeight}});
        level.fishZones.push_back(std::move(entry));
    }
    return level;
}

constexpr float kBankStep = 1.0f;  // m from the angler's feet to the water's edge

Vec2 StandingSpot(const FisheryDesc& d) {
    const float a = d.spawnHeading * kDeg2Rad;
    const Vec2 dir{std::sin(a), std::cos(a)};
    Vec2 p = d.spawn;
    const float dirStep = d.ShoreDistance(p.x, p.y) > kBankStep ? 0.25f : -0.25f;
    for (int i = 0; i < 400; ++i) {
        const float s = d.ShoreDistance(p.x, p.y);
        if (dirStep > 0 ? s <= kBankStep : s >= kBankStep) break;
        p = p + dir * dirStep;
    }
    return p;
}

// The parts of the angler the later sections hang things on.
struct AnglerParts {
    GameObject* angler = nullptr;
    GameObject* camera = nullptr;        // the eye: the main camera
    Transform* upperArm = nullptr;       // the driven rod arm
    Transform* hand = nullptr;
    GameObject* handModel = nullptr;     // the right hand holding the rod
    GameObject* leftHandModel = nullptr; // the left, on the reel's handle
    GameObject* rodContainer = nullptr;
    GameObject* sonarHand = nullptr;
    float groundY = 0;                   // m, the ground under the feet
    float rodElevation = 0;              // rad above the horizon
};

// The float, the lure and the line between them and the rod.
struct LineParts {
    GameObject* floatPoint = nullptr;
    GameObject* floatHolder = nullptr;
    GameObject* floatBob = nullptr;
    GameObject* lurePoint = nullptr;
    GameObject* hookHolder = nullptr;
    GameObject* baitHolder = nullptr;
    GameObject* fishHolder = nullptr;
    Rope* rope = nullptr;
};

struct NetParts {
    GameObject* net = nullptr;
    GameObject* handsView = nullptr;  // the fish held up to the camera
};

struct CloseUps {
    FloatCamera* floatCam = nullptr;
    LureCamera* lureCam = nullptr;
};

// ---- the angler --------------------------------------------------------
AnglerParts BuildAngler(World& w, const FisheryDesc& d, const TerrainData& ground, const MaterialPtr& plain, FisheryScene& out) {
    // The angler stands on the bank a step from the water, on the line from
    // the authored start along its heading, so a fresh cast lands on water
    // and a fish brought in ends under the rod tip.
    const Vec2 spot = StandingSpot(d);
    const float groundY = std::max(ground.HeightAt(spot.x, spot.y), d.waterLevel + 0.1f);
    GameObject& angler = w.CreateObject("Angler");
    angler.tag = "Player";
    angler.transform().localPosition = {spot.x, groundY + 0.05f, spot.y};
    angler.transform().SetLocalEulerAngles({0, d.spawnHeading, 0});
    out.angler = &angler;
    auto& cc = angler.AddComponent<CharacterController>();
    cc.height = 1.8f;
    cc.radius = 0.35f;
    cc.center = {0, 0.9f, 0};

    GameObject& camObj = w.CreateObject("Main Camera", &angler.transform());
    camObj.tag = "MainCamera";
    // Each fishery is first seen its own way: a wide low look over a pond,
    // a higher, narrower one down a gorge.
    camObj.transform().localPosition = {0, d.camera.eyeHeight, 0};
    camObj.transform().SetLocalEulerAngles({d.camera.pitch, 0, 0});
    out.mainCamera = &camObj.AddComponent<Camera>();
    out.mainCamera->fieldOfView = d.camera.fieldOfView;
    out.mainCamera->farClipPlane = 600.0f;
    camObj.AddComponent<AudioListener>();
    camObj.AddComponent<OutlineGlow>().SetEnabled(false);
    // Where the device cannot buzz, the view gives a short jolt instead.
    camObj.AddComponent<VibrationShake>();

    // The rod arm: only the upper arm is driven; the rod sits in the hand.
    GameObject& upper = w.CreateObject("UpperArm", &angler.transform());
    upper.transform().localPosition = {0.28f, AnglerRig::kShoulderHeight, 0.1f};
    GameObject& hand = w.CreateObject("Hand", &upper.transform());
    hand.transform().localPosition = {0, -0.05f, 0.42f};
    GameObject& rodContainer = w.CreateObject("RodContainer", &hand.transform());
    const float elev = AnglerRig::kRodElevation * kDeg2Rad;
    const Vec3 rodAxis{0, std::sin(elev), std::cos(elev)};
    rodContainer.transform().localRotation = Quat::FromToRotation({1, 0, 0}, rodAxis);
    // The fist closes round the handle just behind the reel seat.
    GameObject& handModel = Model(w, "HandRight", MeshBuilder::Hand(false, 0.012f, 1.0f), plain, &hand.transform());
    handModel.transform().localPosition = rodAxis * 0.17f;
    handModel.transform().localRotation = Quat::FromToRotation({0, 0, 1}, rodAxis);
    // And the rod in the hand jolts with it, most at its tip.
    auto& rodShake = rodContainer.AddComponent<VibrationShake>();
    rodShake.amplitude = 0.004f;
    rodShake.angle = 1.8f;
    // The other hand on the reel's handle, at the reel's left under the rod.
    GameObject& leftHand = Model(w, "HandLeft", MeshBuilder::Hand(true, 0.007f, 0.9f, {-1.0f, -0.6f, 0.3f}), plain, &hand.transform());
    leftHand.transform().localPosition = rodAxis * 0.26f + Vec3{-0.085f, -0.07f, 0};
    leftHand.transform().localRotation = Quat::FromToRotation({0, 0, 1}, {-1, 0, 0.25f});

    // Sonar hand (no sonar until one is chosen).
    // Held up at the left, below the eye line, where the screen can be read.
    GameObject& sonarHand = w.CreateObject("SonarHand", &angler.transform());
    const Vec3 held{-0.07f, 1.38f, 0.42f};
    sonarHand.transform().localPosition = held;
    // Its face toward the eye, upright.
    sonarHand.transform().localRotation = Quat::LookRotation(held - Vec3{0, d.camera.eyeHeight, 0});
    sonarHand.SetActive(false);

    AnglerParts a;
    a.angler = &angler;
    a.camera = &camObj;
    a.upperArm = &upper.transform();
    a.hand = &hand.transform();
    a.handModel = &handModel;
    a.leftHandModel = &leftHand;
    a.rodContainer = &rodContainer;
    a.sonarHand = &sonarHand;
    a.groundY = groundY;
    a.rodElevation = elev;
    return a;
}

// ---- float point, lure point and the line -------------------------------
LineParts BuildLine(World& w, const AnglerParts& a, const SoundBank* sounds) {
    GameObject& angler = *a.angler;
    const float elev = a.rodElevation;
    const Vec3 tipGuess = angler.transform().TransformPoint({0.28f, AnglerRig::kShoulderHeight + 2.8f * std::sin(elev), 0.52f + 2.8f * std::cos(elev)});
    GameObject& floatPoint = w.CreateObject("FloatPoint");
    floatPoint.transform().localPosition = tipGuess - Vec3{0, 1.22f, 0};
    auto& fpBody = floatPoint.AddComponent<Rigidbody>();
    fpBody.mass = 0.05f;
    fpBody.drag = 2.0f;
    fpBody.constraints = FreezeRotation;
    floatPoint.AddComponent<BoxCollider>().size = {0.05f, 0.05f, 0.05f};
    auto& snagTrigger = floatPoint.AddComponent<BoxCollider>();
    snagTrigger.isTrigger = true;
    // Held above the surface, so touching the water itself never counts as
    // meeting the shore (and never clears a snag just met).
    snagTrigger.size = {0.3f, 0.24f, 0.3f};
    snagTrigger.center = {0, 0.22f, 0};
    floatPoint.AddComponent<FloatPointCollision>();

    // The holder carries the float's motion; the float model sits on the
    // bob inside it, which the clips move.
    GameObject& floatHolder = w.CreateObject("FloatContainer", &floatPoint.transform());
    floatHolder.AddComponent<Animator>(FloatMotion());
    GameObject& floatBob = w.CreateObject(motion::kFloatBob, &floatHolder.transform());
    auto& floatScript = floatHolder.AddComponent<FloatScript>();
    floatScript.floatChild = &floatBob;
    auto& cue = floatHolder.AddComponent<AudioSource>();
    cue.spatialBlend = 0.5f;
    cue.minDistance = 12.0f;
    floatScript.cueSource = &cue;
    floatScript.nibbleClip = Clip(sounds, sound::NibbleTick);
    floatScript.biteClip = Clip(sounds, sound::BitePlop);

    GameObject& lurePoint = w.CreateObject("LurePoint", &floatPoint.transform());
    lurePoint.transform().localPosition = {0, -0.5f, 0};
    auto& lpBody = lurePoint.AddComponent<Rigidbody>();
    lpBody.mass = 0.02f;
    lpBody.drag = 2.0f;
    lpBody.constraints = FreezeRotation;
    lurePoint.AddComponent<AudioSource>().spatialBlend = 1.0f;
    GameObject& hookHolder = w.CreateObject("HookContainer", &lurePoint.transform());
    GameObject& baitHolder = w.CreateObject("BaitContainer", &lurePoint.transform());
    GameObject& fishHolder = w.CreateObject("FishContainer", &lurePoint.transform());
    fishHolder.AddComponent<Animator>(FishFightMotion());

    GameObject& ropeObj = w.CreateObject("LineRope");
    auto& rope = ropeObj.AddComponent<Rope>();
    rope.nodes = {{1.22f, 20, &floatPoint}, {0.5f, 5, &lurePoint}};
    rope.diameter = 0.003f;
    rope.material = MakeMaterial("Line", {0.9f, 0.9f, 0.85f, 1.0f}, "line");
    // Drawn on to the hook, or to the fish's mouth when one is on.
    rope.drawnEnd = &fishHolder;
    ropeObj.AddComponent<LineRenderer>();
    ropeObj.AddComponent<LineLook>().rope = &rope;

    LineParts l;
    l.floatPoint = &floatPoint;
    l.floatHolder = &floatHolder;
    l.floatBob = &floatBob;
    l.lurePoint = &lurePoint;
    l.hookHolder = &hookHolder;
    l.baitHolder = &baitHolder;
    l.fishHolder = &fishHolder;
    l.rope = &rope;
    return l;
}

// ---- landing net and hands ----------------------------------------------
NetParts BuildNetAndHands(World& w, const FisheryDesc& d, const AnglerParts& a, const MaterialPtr& plain, FisheryScene& out) {
    GameObject& angler = *a.angler;
    GameObject& net = w.CreateObject("Podbierak", &angler.transform());
    net.transform().localPosition = {0.5f, d.waterLevel - a.groundY + 0.05f, 1.0f};
    out.net = &net.AddComponent<Podbierak>();
    // The swing is what the animation moves; the net's object stays where the game puts it.
    GameObject& swing = w.CreateObject("NetSwing", &net.transform());
    swing.AddComponent<Animator>(NetController());
    Model(w, "LandingNet", MeshBuilder::LandingNet(0.4f, 1.6f), plain, &swing.transform());
    GameObject& netPoint = w.CreateObject("NetFishPoint", &swing.transform());
    netPoint.transform().localPosition = {0, 0.0f, 1.7f};
    out.net->fishPoint = &netPoint;
    net.SetActive(false);

    GameObject& handsView = w.CreateObject("HandsFishView", &a.camera->transform());
    // Held up before the eyes, above the landed-fish panel.
    handsView.transform().localPosition = {0, 0.02f, 0.62f};
    handsView.transform().SetLocalEulerAngles({-d.camera.pitch, 0, 0});
    auto& hof = handsView.AddComponent<HandsOfFish>();
    // Palms under the fish, the fingers round its far flank, the thumbs on
    // the near one, the forearms coming up from below the view. In the
    // hands' own terms: the palm side (+X) down, the fingers' side (+Y) away,
    // the handle (+Z) along the fish.
    const Quat cradle = Quat::Euler(0, -90, 0) * Quat::Euler(0, 0, -90);
    hof.LeftHand = &Model(w, "HoldLeft", MeshBuilder::Hand(false, 0.035f, 0.6f, {0.7f, -1.0f, 0.35f}), plain, &handsView.transform());
    hof.LeftHand->transform().localPosition = {-0.09f, 0, 0};
    hof.LeftHand->transform().localRotation = cradle;
    hof.RightHand = &Model(w, "HoldRight", MeshBuilder::Hand(true, 0.035f, 0.6f, {-0.7f, -1.0f, -0.35f}), plain, &handsView.transform());
    hof.RightHand->transform().localPosition = {0.09f, 0, 0};
    hof.RightHand->transform().localRotation = cradle * Quat::Euler(0, 180, 0);
    hof.FishCube = &w.CreateObject("FishCube", &handsView.transform());
    handsView.SetActive(false);

    GameObject& handsDriver = w.CreateObject("Hands", &angler.transform());
    auto& handsAnim = handsDriver.AddComponent<Animator>();
    for (const char* b : {"isThrow", "isSmallThrowLeft", "isSmallThrowRight", "isLookOnFish", "isIdle", "isWalking", "isBlockFish"})
        handsAnim.SetBool(b, false);
    handsDriver.AddComponent<RaciczkiScript>().Animator_ = &handsAnim;

    return {&net, &handsView};
}

// ---- close-up cameras ---------------------------------------------------
CloseUps BuildCloseUpCameras(World& w, const LineParts& l, Camera* mainCamera) {
    GameObject& floatPoint = *l.floatPoint;
    auto closeUp = [&](const char* name, const char* tag, Transform* parent, Vec3 pos, Vec3 euler) -> Camera& {
        GameObject& o = w.CreateObject(name, parent);
        o.tag = tag;
        o.transform().localPosition = pos;
        o.transform().SetLocalEulerAngles(euler);
        auto& cam = o.AddComponent<Camera>();
        cam.rect = {0.8f, 0.62f, 0.19f, 0.34f};
        cam.depth = 1.0f;
        cam.fieldOfView = 40.0f;
        cam.nearClipPlane = 0.02f;
        cam.farClipPlane = 60.0f;
        cam.SetEnabled(false);
        return cam;
    };
    Camera& floatCam = closeUp("FloatCamera", "FloatCamera", &floatPoint.transform(), {0, 0.22f, -0.9f}, {12, 0, 0});
    auto& fc = floatCam.gameObject().AddComponent<FloatCamera>();
    fc.PlayerCam = mainCamera;
    fc.floatCam = &floatCam;
    Camera& lureCam = closeUp("LureCamera", "LureCamera", nullptr, floatPoint.transform().position(), {});
    auto& lc = lureCam.gameObject().AddComponent<LureCamera>();
    lc.PlayerCam = mainCamera;
    lc.floatCam = &lureCam;

    return {&fc, &lc};
}

// ---- the three controllers and the sounds -------------------------------
SoundPlayer& BuildControllers(World& w, const AnglerParts& a, const LineParts& l, const NetParts& n,
                              const MaterialPtr& plain, const SoundBank* sounds, FisheryScene& out) {
    GameObject& angler = *a.angler;
    GameObject& sonarHand = *a.sonarHand;
    auto& fishing = angler.AddComponent<FishingScript>();
    auto& fish = angler.AddComponent<FishManager>();
    auto& tackle = angler.AddComponent<ActiveEqupment>();
    out.fishing = &fishing;
    out.fish = &fish;
    out.tackle = &tackle;
    fishing.RotateSpeed = AnglerRig::kRotateSpeed;
    fishing.WalkingSpeed = AnglerRig::kWalkingSpeed;
    fishing.fishingHandSpeed = AnglerRig::kHandSpeed;
    fishing.upperarmBone = a.upperArm;
    fishing.handBone = a.hand;
    fishing.floatPointRope = l.floatPoint;
    fishing.lurePointContainer = l.lurePoint;
    fishing.floatContainer = l.floatHolder;
    fishing.ThrowCurrsor = templates::kThrowCursor;
    fishing.RollCurrsor = templates::kRollCursor;
    fishing.waterFishFx = templates::kFishSplash;
    fishing.waterWaveFx = templates::kWaterWave;
    fishing.podbierak = n.net;
    fishing.handsFishView = n.handsView;
    // Both hands leave the rod while they hold a landed fish.
    fishing.HandRightRenderer = {a.handModel->GetComponent<MeshRenderer>(), a.leftHandModel->GetComponent<MeshRenderer>()};
    fishing.lineRope = l.rope;
    fish.floatPointRope = l.floatPoint;
    fish.lurePointContainer = l.lurePoint;
    fish.fishContainer = l.fishHolder;
    fish.floatContainer = l.floatHolder;
    tackle.rodContainer = a.rodContainer;
    tackle.floatContainer = l.floatBob;
    tackle.baitContainer = l.baitHolder;
    tackle.hookContainer = l.hookHolder;
    tackle.sonarHand = a.sonarHand;

    // Groundbait: thrown by hand or from one of three catapults, each with
    // its launch point and its throw pose (shown while throwing).
    auto& gb = angler.AddComponent<GroundbaitsController>();
    for (int i = 0; i < 4; ++i) {
        GameObject& launch = w.CreateObject("GroundbaitLaunch" + std::to_string(i), &angler.transform());
        launch.transform().localPosition = {0.2f, 1.5f + 0.1f * static_cast<float>(i), 0.4f};
        gb.groundbaitContainer.push_back(&launch);
        GameObject& pose = i == 0 ? w.CreateObject("ThrowHand", &angler.transform())
                                  : Model(w, "CatapultPose" + std::to_string(i), MeshBuilder::Catapult(0.2f), plain, &angler.transform());
        pose.transform().localPosition = {0.2f, 1.3f, 0.45f};
        pose.SetActive(false);
        gb.fhrowType.push_back(&pose);
    }
    gb.groundbaitCurrsor = templates::kGroundbaitCursor;
    gb.groundbaitPrefab = templates::kGroundbaitBall;
    gb.waterWavePrefab = templates::kGroundbaitWave;
    gb.groundbaitZonePrefab = templates::kGroundbaitZone;

    // The sonar is held in the other hand once one is chosen.
    GameObject& sonarAnchor = w.CreateObject("SonarContainer", &sonarHand.transform());
    auto& sonarAnim = sonarHand.AddComponent<Animator>(AnimatorController::ShowHide("isViewSonar", 0.3f));
    sonarAnim.SetBool("isViewSonar", true);
    auto& sonar = sonarHand.AddComponent<SonarScript>();
    sonar.sonarContainer = &sonarAnchor;
    sonar.sonarCurrsor = templates::kSonarCursor;

    auto& sp = angler.AddComponent<SoundPlayer>();
    auto source = [&](const char* name, std::string_view clip, bool loop) {
        GameObject& o = w.CreateObject(name, &angler.transform());
        auto& s = o.AddComponent<AudioSource>(Clip(sounds, clip));
        s.loop = loop;
        return &s;
    };
    sp.walkingSource = source("FootstepsSound", sound::FootstepsGrass, true);
    sp.reelSource = source("ReelSound", sound::ReelClick, true);
    sp.reelSource2 = source("StrikeSound", sound::LineZip, false);
    sp.rodSource = source("RodSound", sound::RodSwish, false);
    sp.Clips = {Clip(sounds, sound::SplashSmall), Clip(sounds, sound::SplashBig), Clip(sounds, sound::AmbienceCalm),
                Clip(sounds, sound::AmbienceWind), Clip(sounds, sound::AmbienceRain), Clip(sounds, sound::Thunder)};
    // The weather's ambience plays from the angler itself.
    angler.AddComponent<AudioSource>().loop = true;

    return sp;
}

// ---- the screen ---------------------------------------------------------
void BuildScreen(World& w, FisheryScene& out, const CloseUps& closeUps, SoundPlayer& sp, const SoundBank* sounds) {
    out.screen = BuildFishingScreen(w);
    BindFishingScreen(out.screen, *out.fishing, *out.fish, *out.tackle);
    closeUps.floatCam->imgFrame = out.screen.floatFrame;
    closeUps.lureCam->imgFrame = out.screen.lureFrame;
    BuildEquipmentScreen(w, out.screen, *out.fishing, *out.tackle);
    // The drag slider's object sounds its ratchet while a fish takes line.
    if (out.screen.drag) sp.dragSource = &out.screen.drag->gameObject().AddComponent<AudioSource>(Clip(sounds, sound::DragRatchet));
    sp.lureTapClip = Clip(sounds, sound::LureTap);
    if (out.screen.fishOn) out.screen.fishOn->clip = Clip(sounds, sound::FishOn);
}

}  // namespace

FisheryScene BuildFishery(World& w, const FisheryDesc& d, const SoundBank* sounds) {
    FisheryScene out;
    for (const auto& p : d.problems) w.log().Warning("fishery: " + p);

    LevelManager& level = BuildLevel(w, d);
    out.level = &level;
    BuildSky(w, d, level);
    TerrainDataPtr ground = MakeGround(d);
    out.terrain = &BuildTerrain(w, d, ground);
    // The shore grows round where the angler will stand.
    ShoreClearings keep = ClearingsFor(d, StandingSpot(d));
    DrawShorePaths(w, keep.paths, *ground, d.waterLevel, d.seed);
    PlantShore(w, d, PlanShore(d, *ground, keep));
    out.water = &BuildWater(w, d);
    BuildScenery(w, d, *ground);

    const MaterialPtr plain = Plain();
    const AnglerParts angler = BuildAngler(w, d, *ground, plain, out);
    const LineParts line = BuildLine(w, angler, sounds);
    out.floatPoint = line.floatPoint;
    const NetParts net = BuildNetAndHands(w, d, angler, plain, out);
    const CloseUps closeUps = BuildCloseUpCameras(w, line, out.mainCamera);
    SoundPlayer& sp = BuildControllers(w, angler, line, net, plain, sounds, out);
    BuildScreen(w, out, closeUps, sp, sounds);
    return out;
}

TerrainDataPtr FisheryGround(const FisheryDesc& desc) { return MakeGround(desc); }
Vec2 FisheryStand(const FisheryDesc& desc) { return StandingSpot(desc); }

}  // namespace rw
