/*
 * Builds boats, sonars and sonar marks out of simple meshes and registers each as a template that
 * makes a fresh object when asked for. A boat goes from RegisterBoatTemplates through CraftKindOf
 * to Rowing or WheelBoat, which both start from MakeHull, then add a controller and fill in its
 * pointers to seats, wheel or motor. Moving parts hang under empty pivot objects, so a pivot can
 * turn while the mesh keeps its own offset. Parts given no material share one lit material, and
 * sound loops are cached by name for the whole run.
 */
#include "waters/scenes/CraftModels.h"

#include <map>

#include "core/GameManager.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Collider.h"
#include "platform/MeshBuilder.h"
#include "platform/Render.h"
#include "platform/Rigidbody.h"
#include "platform/SoundSynth.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "waters/Boat.h"
#include "waters/BoatParts.h"
#include "waters/BoatRig.h"
#include "waters/Boat_type_two.h"
#include "waters/SonarDisplay.h"
#include "waters/SonarFish.h"

namespace rw {

namespace {

using namespace MeshBuilder;

// Made on the first call and handed out again after that. The colour comes from the meshes, so
// parts of different colours can share it.
MaterialPtr Lit() {
    static MaterialPtr m = MakeMaterial("Vertex", Color::White());
    return m;
}
// Shared in the same way as Lit, for the sonar's picture and the fish marks, which should look the
// same in any light.
MaterialPtr Unlit() {
    static MaterialPtr m = MakeMaterial("SonarScreen", Color::White(), "unlit");
    return m;
}

// Place and angles are relative to the parent, and a null material falls back to Lit. The object
// returned is the one that carries the mesh, so a caller can scale it or keep its address.
GameObject& Part(World& w, std::string name, MeshPtr mesh, Transform* parent, Vec3 at = {}, Vec3 euler = {},
                 MaterialPtr mat = nullptr) {
    GameObject& o = w.CreateObject(std::move(name), parent);
    o.AddComponent<MeshFilter>(std::move(mesh));
    o.AddComponent<MeshRenderer>(mat ? mat : Lit());
    o.transform().localPosition = at;
    o.transform().SetLocalEulerAngles(euler);
    return o;
}

// A bare marker without a mesh. Callers store the address of its transform, so the marker must
// live as long as the component that holds it.
Transform& Point(World& w, const char* name, Transform* parent, Vec3 at) {
    GameObject& o = w.CreateObject(name, parent);
    o.transform().localPosition = at;
    return o.transform();
}

// Made once per run: every boat of a kind shares its loop.
AudioClipPtr Sound(std::string_view name) {
    // std::less<> lets find take the string_view without building a string first; the name is
    // copied only when a new clip is stored.
    static std::map<std::string, AudioClipPtr, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    AudioClipPtr clip = SynthesizeSound(name);
    cache.emplace(std::string(name), clip);
    return clip;
}

// Only the name is lowered, so `part` must be given in lower case. The cast to unsigned char is
// needed because tolower is undefined for negative char values.
bool Has(const std::string& s, const char* part) {
    std::string lower = s;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(part) != std::string::npos;
}

// The parts every boat has: the body that meets the shore, the sound, the
// animator and the rolling hull with its wake point.
struct Hull {
    // Plain pointers to objects the world holds. The struct owns nothing and just carries them
    // from MakeHull to the builder that called it.
    GameObject* root;
    Transform* hull;
    BoatRig* rig;
};

// The hull's gunwale stands this high over the water: its floor just
// clear of the surface, so the water never shows inside.
float Freeboard(float width) { return width * 0.38f - 0.02f; }
// Height of the floor over the water, and over the gunwale.
constexpr float kFloorOverWater = 0.04f;
// Measured from the hull object's origin, which stands a freeboard above the water. For a width of
// 1.4 this gives -0.472; with the freeboard of 0.512 the floor lands 0.04 over the water, which is
// kFloorOverWater. The three have to change together.
float FloorInHull(float width) { return -width * 0.38f + 0.06f; }

// The root's origin lies on the water and the hull object stands a freeboard above it. Parts under
// the hull therefore take heights from the gunwale and move with its roll, while seats and the
// wake point under the root take heights from the water and do not. Oars and propeller in the rig
// are left to the caller.
Hull MakeHull(World& w, const std::string& name, float length, float width, Color colour, Color inside,
              std::string_view loop) {
    const float freeboard = Freeboard(width);
    GameObject& root = w.CreateObject(name);
    root.tag = "Boat";
    auto& box = root.AddComponent<BoxCollider>();
    box.size = {width, freeboard, length};
    // The centre lifts the box 0.03 clear of the water. For a width of 1.4 it is at 0.286, so the
    // box runs from 0.03 up to 0.542.
    box.center = {0.0f, freeboard * 0.5f + 0.03f, 0.0f};
    // Kinematic, so gravity and collisions do not move the boat; its motion has to come from code.
    root.AddComponent<Rigidbody>().isKinematic = true;
    auto& audio = root.AddComponent<AudioSource>(Sound(loop));
    audio.loop = true;
    audio.spatialBlend = 0.6f;
    root.AddComponent<Animator>(boat::Controller());
    GameObject& hullObj = w.CreateObject("Hull", &root.transform());
    hullObj.transform().localPosition = {0.0f, freeboard, 0.0f};
    // The boat meets the shore with its sides, above the waterline only:
    // the lake bed under shallow water is not the shore.
    Part(w, "HullShell", BoatHull(length, width, colour, inside), &hullObj.transform());
    auto& rig = root.AddComponent<BoatRig>();
    rig.hull = &hullObj.transform();
    // At the stern, half a length behind the root, level with the water and outside the rolling
    // hull.
    rig.wakePoint = &Point(w, "WakePoint", &root.transform(), {0.0f, 0.0f, -length * 0.5f});
    return {&root, &hullObj.transform(), &rig};
}

// Both small boats share one hull. `outboard` picks the sound, the controller's type and speeds,
// and whether oars are made; the motor is built in either case and handed to the controller
// through b.Motor.
GameObject& Rowing(World& w, const std::string& name, bool outboard) {
    const float length = 3.6f, width = 1.4f;
    Hull h = MakeHull(w, name, length, width, {0.55f, 0.35f, 0.20f, 1}, {0.72f, 0.58f, 0.40f, 1},
                      outboard ? sound::Motor : sound::Rowing);
    const float floor = FloorInHull(width);
    auto& b = h.root->AddComponent<Boat>();
    b.boatType = outboard ? Boat_type::Silnik : Boat_type::Wiosla;
    b.max_speed = outboard ? 4.0f : 1.6f;
    b.max_turn_speed = outboard ? 40.0f : 32.0f;
    // Seated, the eye is low over the gunwale; standing, a little higher.
    b.sitPoint = &Point(w, "SitPoint", &h.root->transform(), {0.0f, kFloorOverWater - 0.6f, -0.45f});
    // Further aft than the rowing seat at -0.45, toward the motor, which hangs at z = -1.92.
    b.sitPointMotor = &Point(w, "SitPointMotor", &h.root->transform(), {0.0f, kFloorOverWater - 0.6f, -1.2f});
    b.standPoint = &Point(w, "StandPoint", &h.root->transform(), {0.0f, kFloorOverWater, 0.45f});
    // Rowlocks on the gunwales with the oars trailing alongside (the motor boat has none).
    for (int side = -1; side <= 1 && !outboard; side += 2) {
        // `side` runs -1, then 1, which puts the pivots at x = -0.68 and 0.68, just inside the
        // half width of 0.7. Each pivot stands at its rowlock, so turning it swings the oar about
        // that point and not about the oar's own origin.
        GameObject& pivot = w.CreateObject(side < 0 ? "OarLeft" : "OarRight", h.hull);
        pivot.transform().localPosition = {0.68f * static_cast<float>(side), 0.04f, -0.1f};
        Part(w, "Oar", Oar(2.1f), &pivot.transform(), {0.0f, 0.0f, -0.3f}, {8.0f, 0.0f, 0.0f});
        // A child of the hull and not of the pivot, so it stays put while the oar swings.
        Part(w, "Rowlock", Box({0.05f, 0.08f, 0.05f}, {0.3f, 0.3f, 0.32f, 1}), h.hull,
             {0.68f * static_cast<float>(side), 0.04f, -0.1f});
        (side < 0 ? h.rig->oarLeft : h.rig->oarRight) = &pivot.transform();
    }
    // The outboard hangs on the transom; shown only on the motor boat.
    GameObject& motor = w.CreateObject("Motor", h.hull);
    motor.transform().localPosition = {0.0f, 0.02f, -length * 0.5f - 0.12f};
    Part(w, "MotorBody", MeshBuilder::Motor(0.55f), &motor.transform());
    // The blades have a parent of their own so that they can spin without the motor body. Two thin
    // boxes crossed at right angles read as four blades.
    GameObject& prop = w.CreateObject("Propeller", &motor.transform());
    prop.transform().localPosition = {0.0f, -0.5f, -0.08f};
    Part(w, "Blade", Box({0.26f, 0.04f, 0.015f}, {0.75f, 0.75f, 0.7f, 1}), &prop.transform());
    Part(w, "Blade", Box({0.04f, 0.26f, 0.015f}, {0.75f, 0.75f, 0.7f, 1}), &prop.transform());
    Part(w, "Tiller", Cylinder(0.02f, 0.55f, 6, {0.12f, 0.12f, 0.13f, 1}), &motor.transform(), {0.0f, 0.18f, 0.1f},
         {80.0f, 0.0f, 0.0f});
    h.rig->propeller = &prop.transform();
    b.Motor = &motor;
    // A bait box and a thwart rest give the floor something to read.
    Part(w, "TackleBox", Box({0.34f, 0.16f, 0.22f}, {0.2f, 0.45f, 0.3f, 1}), h.hull, {0.35f, floor + 0.08f, 0.9f});
    return *h.root;
}

// Builds the console boat and the yacht, with `yacht` choosing sizes, colours and fittings along
// the way. Console, wheel, lever and seat are common to both and placed from consoleZ, so moving
// the console takes them along.
GameObject& WheelBoat(World& w, const std::string& name, bool yacht) {
    const float length = yacht ? 7.0f : 4.8f, width = yacht ? 2.4f : 1.9f;
    const Color hullColour = yacht ? Color{0.93f, 0.94f, 0.96f, 1} : Color{0.85f, 0.88f, 0.92f, 1};
    const Color deck = yacht ? Color{0.62f, 0.48f, 0.32f, 1} : Color{0.55f, 0.6f, 0.66f, 1};
    Hull h = MakeHull(w, name, length, width, hullColour, deck, sound::Motor);
    auto& b = h.root->AddComponent<Boat_type_two>();
    b.yacht = yacht;
    b.max_speed = yacht ? 3.5f : 5.0f;
    b.max_turn_speed = yacht ? 22.0f : 36.0f;
    Transform* hull = h.hull;
    const float floor = FloorInHull(width);
    const Color dark{0.16f, 0.17f, 0.2f, 1}, skin{0.86f, 0.68f, 0.55f, 1};
    // A blue stripe along the topsides.
    for (int side = -1; side <= 1; side += 2)
        Part(w, "Stripe", Box({0.02f, 0.07f, length * 0.6f}, {0.12f, 0.3f, 0.6f, 1}), hull,
             {(width * 0.5f + 0.005f) * static_cast<float>(side), -0.1f, -length * 0.2f});

    // The console stands on the floor; the wheel on its back, the lever at its right.
    const float consoleZ = yacht ? -length * 0.3f : 0.0f;
    // The 0.8 high console is centred 0.4 over the floor, so this is its upper face. For the
    // console boat's width of 1.9 the floor is at -0.662 and the top at 0.138, over the gunwale;
    // for the yacht's 2.4 the top is at -0.052, just under it.
    const float top = floor + 0.8f;
    Part(w, "Console", Box({0.7f, 0.8f, 0.4f}, yacht ? Color{0.55f, 0.42f, 0.28f, 1} : Color{0.9f, 0.9f, 0.92f, 1}),
         hull, {0.0f, floor + 0.4f, consoleZ});
    Part(w, "ConsoleTop", Box({0.72f, 0.04f, 0.42f}, dark), hull, {0.0f, top, consoleZ});
    GameObject& wheel = w.CreateObject("Kierownica", hull);
    wheel.transform().localPosition = {0.0f, top + 0.06f, consoleZ - 0.26f};
    // Yacht: the wheel turns about its own z (its axle, toward the driver);
    // the console boat's wheel about its own x, turned to face aft.
    wheel.transform().SetLocalEulerAngles(yacht ? Vec3{-25.0f, 0.0f, 90.0f} : Vec3{-22.5f, 90.0f, 0.0f});
    // The rim is modelled lying flat, with spokes along x and z. This extra turn brings its axis
    // onto the wheel's z for the yacht and onto its x for the console boat, so the wheel object
    // can be turned about that one axis without wobbling.
    GameObject& rim = w.CreateObject("WheelRim", &wheel.transform());
    rim.transform().SetLocalEulerAngles(yacht ? Vec3{90.0f, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, 90.0f});
    Part(w, "Rim", Ring(0.13f, 0.16f, 16, dark), &rim.transform());
    Part(w, "Spoke", Box({0.28f, 0.02f, 0.02f}, dark), &rim.transform());
    Part(w, "Spoke", Box({0.02f, 0.02f, 0.28f}, dark), &rim.transform());
    GameObject& lever = w.CreateObject("RaczkaGazu", hull);
    lever.transform().localPosition = {0.28f, top, consoleZ - 0.05f};
    // The arm is apart from the lever so that a fixed turn can sit here and leave the lever's own
    // angle free to change.
    GameObject& arm = w.CreateObject("LeverArm", &lever.transform());
    // The console boat's lever rests near 200 deg: its arm is drawn upside down.
    if (!yacht) arm.transform().SetLocalEulerAngles({180.0f, 0.0f, 0.0f});
    Part(w, "Arm", Cylinder(0.012f, 0.16f, 6, dark), &arm.transform());
    Part(w, "Knob", Sphere(0.025f, 4, 6, {0.8f, 0.15f, 0.1f, 1}), &arm.transform(), {0.0f, 0.16f, 0.0f});
    b.Kierownica = &wheel;
    b.RaczkaGazu = &lever;
    // The hands are children of the rim and of the lever arm, so they follow the turning parts by
    // themselves. An x of 0.14 either way puts them between the ring's two radii, 0.13 and 0.16.
    b.Kierownica_hand = &Part(w, "HandOnWheel", Box({0.05f, 0.07f, 0.05f}, skin), &rim.transform(), {0.14f, 0.0f, 0.0f});
    b.Kierownica_hand_left = &Part(w, "HandOnWheelLeft", Box({0.05f, 0.07f, 0.05f}, skin), &rim.transform(), {-0.14f, 0.0f, 0.0f});
    b.RaczkaGazu_hand = &Part(w, "HandOnLever", Box({0.06f, 0.05f, 0.07f}, skin), &arm.transform(), {0.0f, 0.16f, 0.0f});

    Part(w, "DriverSeat", Box({0.5f, 0.08f, 0.4f}, dark), hull, {0.0f, floor + 0.45f, consoleZ - 0.95f});
    Part(w, "SeatPost", Cylinder(0.04f, 0.45f, 6, dark), hull, {0.0f, floor, consoleZ - 0.95f});
    // Heights here are from the water, because the parent is the root. The z matches DriverSeat,
    // which hangs in the hull, so moving one means moving the other.
    b.sitPoint = &Point(w, "SitPoint", &h.root->transform(), {0.0f, kFloorOverWater - 0.2f, consoleZ - 0.95f});
    b.standPoint = &Point(w, "StandPoint", &h.root->transform(), {0.0f, kFloorOverWater, yacht ? 1.6f : 1.1f});

    if (yacht) {
        // Cabin, mast and furled sail, and the speed log by the wheel.
        Part(w, "Cabin", Box({1.6f, 0.7f, 2.2f}, {0.95f, 0.95f, 0.97f, 1}), hull, {0.0f, floor + 0.35f, 0.0f});
        Part(w, "CabinWindows", Box({1.62f, 0.16f, 1.6f}, {0.15f, 0.22f, 0.3f, 1}), hull, {0.0f, floor + 0.5f, 0.0f});
        // Cylinders rise from their origin, so the foot stands on the cabin roof: the cabin is 0.7
        // high, centred 0.35 over the floor, and ends at floor + 0.7.
        Part(w, "Mast", Cylinder(0.06f, 8.0f, 8, {0.85f, 0.85f, 0.88f, 1}), hull, {0.0f, floor + 0.7f, 0.8f});
        // The turn of -90 about x lays the cylinder down, pointing aft from the mast.
        Part(w, "FurledSail", Cylinder(0.1f, 2.6f, 8, {0.95f, 0.93f, 0.85f, 1}, 0.05f), hull, {0.0f, floor + 1.6f, 0.8f},
             {-90.0f, 0.0f, 0.0f});
        Part(w, "Rail", Box({width * 0.95f, 0.03f, 0.03f}, {0.8f, 0.8f, 0.82f, 1}), hull, {0.0f, 0.45f, -length * 0.48f});
        GameObject& display = w.CreateObject("SpeedLog", hull);
        display.transform().localPosition = {-0.18f, top + 0.03f, consoleZ - 0.1f};
        display.transform().SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
        // The plate is 0.01 thick and centred at 0.008, so its near face lies 0.003 behind the
        // text and does not cover the figures.
        Part(w, "LogFace", Box({0.2f, 0.09f, 0.01f}, {0.03f, 0.05f, 0.04f, 1}), &display.transform(), {0.0f, 0.0f, 0.008f});
        auto& text = display.AddComponent<TextMesh>();
        text.text = "0.0 kt";
        text.characterSize = 0.045f;
        text.color = {0.4f, 1.0f, 0.5f, 1};
        text.bold = true;
        b.yachtVelocityText = &text;
    } else {
        Part(w, "Windscreen", Box({0.8f, 0.28f, 0.02f}, {0.55f, 0.72f, 0.82f, 1}), hull, {0.0f, top + 0.12f, consoleZ + 0.2f},
             {-25.0f, 0.0f, 0.0f});
        GameObject& motor = w.CreateObject("Outboard", hull);
        motor.transform().localPosition = {0.0f, 0.05f, -length * 0.5f - 0.15f};
        Part(w, "MotorBody", MeshBuilder::Motor(0.7f), &motor.transform());
        GameObject& prop = w.CreateObject("Propeller", &motor.transform());
        prop.transform().localPosition = {0.0f, -0.62f, -0.1f};
        Part(w, "Blade", Box({0.3f, 0.05f, 0.015f}, {0.75f, 0.75f, 0.7f, 1}), &prop.transform());
        Part(w, "Blade", Box({0.05f, 0.3f, 0.015f}, {0.75f, 0.75f, 0.7f, 1}), &prop.transform());
        // Set in this branch alone. The yacht gets no propeller here, so code that turns it must
        // allow for a boat without one.
        h.rig->propeller = &prop.transform();
    }
    h.rig->rollDegrees = yacht ? 0.9f : 1.2f;
    return *h.root;
}

// ---- sonar --------------------------------------------------------------------
constexpr float kScreenScale = 0.075f;  // m per screen unit: marks swim in -0.6..0.6 x -0.6..0.9

// Parts under the root are placed in metres, parts under the screen in screen units. The layers
// step toward the viewer along -z, or they would hide one another: body face at -0.015, bezel
// front at -0.018, screen origin at -0.019, then the bottom line and the text in front of the
// water.
GameObject& SonarDevice(World& w, const std::string& name, bool pro) {
    GameObject& root = w.CreateObject(name);
    root.tag = "Sonar";
    // Held up and tilted toward the eye; its face is its -Z side.
    const Color body = pro ? Color{0.12f, 0.14f, 0.18f, 1} : Color{0.85f, 0.55f, 0.12f, 1};
    GameObject& device = Part(w, "SonarBody", Box({0.13f, 0.16f, 0.03f}, body), &root.transform());
    (void)device;
    auto& box = root.AddComponent<BoxCollider>();
    box.size = {0.13f, 0.16f, 0.04f};
    Part(w, "SonarBezel", Box({0.115f, 0.135f, 0.004f}, {0.05f, 0.05f, 0.06f, 1}), &root.transform(), {0.0f, 0.008f, -0.016f});
    Part(w, "SonarKeys", Box({0.07f, 0.012f, 0.006f}, {0.35f, 0.36f, 0.4f, 1}), &root.transform(), {0.0f, -0.068f, -0.016f});
    GameObject& screen = w.CreateObject("SonarScreen", &root.transform());
    screen.transform().localPosition = {0.0f, 0.008f, -0.019f};
    // One screen unit becomes 0.075 m, so the water picture of 1.45 by 1.7 units measures about
    // 0.109 by 0.128 m and fits the 0.115 by 0.135 bezel. Centred at y = 0.15 it covers -0.7 to
    // 1.0, a little more than the range of the marks.
    screen.transform().localScale = {kScreenScale, kScreenScale, kScreenScale};
    // The picture: deep water shading to the bottom line.
    Part(w, "ScreenWater", Box({1.45f, 1.7f, 0.01f}, {0.02f, 0.12f, 0.32f, 1}), &screen.transform(), {0.0f, 0.15f, 0.0f},
         {}, Unlit());
    Part(w, "ScreenBottom", Box({1.45f, 0.14f, 0.012f}, {0.75f, 0.45f, 0.12f, 1}), &screen.transform(),
         {0.0f, -0.66f, -0.005f}, {}, Unlit());
    GameObject& search = w.CreateObject("SearchText", &screen.transform());
    search.transform().localPosition = {0.0f, 0.15f, -0.04f};
    auto& label = search.AddComponent<TextMesh>();
    label.text = "Touch the water";
    label.characterSize = 0.14f;
    label.color = {0.55f, 0.95f, 1.0f, 1};
    auto& display = screen.AddComponent<SonarDisplay>();
    // Handed over by name, so the mark template has to be registered before the display can create
    // a mark.
    display.sonarFishPrefab = templates::kSonarFishMark;
    display.searchText = &search;
    return root;
}

}  // namespace

// The order of the tests settles a name that matches more than one: "motor_yacht" is a Yacht and
// "wheel_motor" a Console. A name that matches nothing, an empty one included, comes out as
// Rowing.
CraftKind CraftKindOf(const std::string& model) {
    if (Has(model, "yacht")) return CraftKind::Yacht;
    if (Has(model, "console") || Has(model, "wheel")) return CraftKind::Console;
    if (Has(model, "outboard") || Has(model, "motor")) return CraftKind::Outboard;
    return CraftKind::Rowing;
}

void RegisterBoatTemplates(World& world, const GameManager& cat) {
    for (const auto& b : cat.game_boats) {
        if (b.Model.empty()) continue;
        // The lambda holds its own copy of the name, because it runs later, when a boat is asked
        // for, and must not depend on the loop's catalogue entry. The kind is worked out then too.
        world.RegisterTemplate(b.Model, [name = b.Model](World& w) -> GameObject& {
            switch (CraftKindOf(name)) {
                case CraftKind::Yacht: return WheelBoat(w, name, true);
                case CraftKind::Console: return WheelBoat(w, name, false);
                case CraftKind::Outboard: return Rowing(w, name, true);
                default: return Rowing(w, name, false);
            }
        });
    }
}

void RegisterSonarTemplates(World& world, const GameManager& cat) {
    for (size_t i = 0; i < cat.game_sonars.size(); ++i) {
        const std::string& model = cat.game_sonars[i].Model;
        if (model.empty()) continue;
        // The look goes by place in the catalogue: entry 0 gets the orange body, later ones the
        // dark one. Entries without a model still count, so reordering the list changes which
        // sonar looks plain.
        world.RegisterTemplate(model, [model, pro = i > 0](World& w) -> GameObject& { return SonarDevice(w, model, pro); });
    }
    world.RegisterTemplate(templates::kSonarCursor, [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject(templates::kSonarCursor);
        // Not taken from Unlit, because the marker is slightly see-through, with an alpha of 0.9.
        auto mat = MakeMaterial("SonarCursor", {1, 1, 1, 0.9f}, "unlit");
        Part(w, "Ring", Ring(0.55f, 0.75f, 24, {0.3f, 0.95f, 1.0f, 1}), &o.transform(), {0.0f, 0.03f, 0.0f}, {}, mat);
        Part(w, "Beam", Cylinder(0.03f, 1.2f, 6, {0.3f, 0.95f, 1.0f, 1}), &o.transform(), {}, {}, mat);
        return o;
    });
    world.RegisterTemplate(templates::kSonarFishMark, [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject(templates::kSonarFishMark);
        // SonarFish is given the picture and the text separately. They are siblings under the
        // root, so turning or hiding the picture leaves the label as it is.
        auto& mark = o.AddComponent<SonarFish>();
        // A fish arch as the echo draws it, its tail behind.
        GameObject& fish = w.CreateObject("FishPicture", &o.transform());
        // The flattening is put on the echo mesh and not on its parent, which would squash the
        // tail as well. The ball ends up 0.34 long, 0.13 high and 0.02 deep.
        Part(w, "Echo", Sphere(0.5f, 4, 10, {1.0f, 0.78f, 0.15f, 1}), &fish.transform(), {}, {}, Unlit())
            .transform().localScale = {0.34f, 0.13f, 0.02f};
        Part(w, "EchoTail", Cone(0.07f, 0.12f, 6, {1.0f, 0.45f, 0.1f, 1}), &fish.transform(), {-0.2f, 0.0f, 0.0f},
             {0.0f, 0.0f, -90.0f}, Unlit());
        mark.fishObject = &fish;
        GameObject& label = w.CreateObject("Label", &o.transform());
        label.transform().localPosition = {0.0f, 0.1f, -0.02f};
        auto& text = label.AddComponent<TextMesh>();
        text.characterSize = 0.13f;
        text.anchor = TextAnchor::LowerCenter;
        text.color = Color::White();
        text.bold = true;
        mark.fishText = &text;
        return o;
    });
}

}  // namespace rw
