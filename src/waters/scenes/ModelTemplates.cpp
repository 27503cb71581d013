/*
 * Turns the game's catalogue into named templates: each is a factory handed to the World under a
 * model name, and running it builds a fresh object from generated meshes and wired components.
 * RegisterModelTemplates walks the catalogue lists, deriving sizes and colours from an item's
 * place in its list, its name or its record, and then adds the fixed screen objects. The factories
 * run later than the registration, so those here copy the record values they need and keep no
 * reference to the catalogue. The fish table serves both the fish templates and FishLookFor, which
 * keeps every user of a species on the same look.
 */
#include "waters/scenes/ModelTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/GameManager.h"
#include "fishing/Lure.h"
#include "fishing/Real.h"
#include "fishing/Rod.h"
#include "fishing/RodBend.h"
#include "flow/LocalizationUIText.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/MeshBuilder.h"
#include "platform/Render.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/World.h"
#include "trade/ButtonAddSubPanel.h"
#include "trade/FishRecordPanel.h"
#include "trade/NetFishItem.h"
#include "platform/Button.h"
#include "waters/GroundbaitZone.h"
#include "waters/SplashDroplets.h"
#include "waters/WaterFxWave.h"
#include "waters/scenes/CraftModels.h"
#include "waters/scenes/NoticeTimer.h"
#include "waters/scenes/TackleMotion.h"

namespace rw {

namespace {

using namespace MeshBuilder;

// Each Model call without a material of its own gets this one instance, made on first use and kept
// for the life of the program.
MaterialPtr VertexColours() {
    static MaterialPtr m = MakeMaterial("Vertex", Color::White());
    return m;
}

// The shared start of the mesh-bearing templates: a null parent leaves the object at the top
// level, and a null material falls back to VertexColours, so such a mesh must bring its colours
// with it. Parts that must move on their own get a Model call each, with the moving part's
// transform as parent.
GameObject& Model(World& w, std::string name, MeshPtr mesh, Transform* parent = nullptr, MaterialPtr mat = nullptr) {
    GameObject& o = w.CreateObject(std::move(name), parent);
    o.AddComponent<MeshFilter>(std::move(mesh));
    o.AddComponent<MeshRenderer>(mat ? mat : VertexColours());
    return o;
}

// Every tackle model carries a box collider (off while it is held).
void TackleCollider(GameObject& o, Vec3 size, Vec3 center = {}) {
    // With the centre left out the box surrounds the object's origin. A model that extends to one
    // side of its origin has to pass an offset, as the rod does with half its length.
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.center = center;
}

// The 32-bit FNV-1a hash. It gives the same value on every run and platform, which std::hash does
// not promise, so a look derived from a name stays put. The cast to uint8_t keeps characters above
// 127 from being sign-extended, and the multiplication is meant to wrap around.
uint32_t NameSeed(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// Case-sensitive, and true wherever the part stands in the name, so the order of tests matters
// when a name could hold two of the words.
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// ---- tackle ------------------------------------------------------------------
void RegisterRod(World& world, const GameManager::GameItemRod& rec, int index) {
    // Longer, stiffer rods further up the ladder.
    const float length = 2.6f + 0.12f * static_cast<float>(index % 8);
    // The first match wins: a model with both "spin" and "carp" in its name gets the red blank.
    // The length above runs from 2.6 at index 0 to 3.44 at index 7 and starts over at index 8.
    const Color blank = Contains(rec.Model, "spin") ? Color{0.55f, 0.12f, 0.10f, 1}
                        : Contains(rec.Model, "carp") || Contains(rec.Model, "catfish") ? Color{0.10f, 0.22f, 0.12f, 1}
                                                                                        : Color{0.12f, 0.14f, 0.18f, 1};
    // Captured by value, because the factory runs after this function has returned and must not
    // lean on rec.
    world.RegisterTemplate(rec.Model, [length, blank, name = rec.Model](World& w) -> GameObject& {
        // BuildRod hands back the parts the rest of the factory wires up: the bones go to RodBend,
        // the guides to Rod, and the tip becomes the parent of the line's end point.
        RodModel m = BuildRod(w, nullptr, length, 6, blank);
        GameObject& root = *m.root;
        root.name = name;
        // The rod runs along x from its butt at the origin, so the box is centred halfway: for a
        // length of 2.6 it is centred at 1.3 and covers 0 to 2.6.
        TackleCollider(root, {length, 0.05f, 0.05f}, {length * 0.5f, 0, 0});
        auto& bend = root.AddComponent<RodBend>();
        bend.Bones = m.bones;
        // Four inner bones share the bend evenly: at the full 70 degrees the
        // rod curves through about a quarter circle (0.34 x 70 x 4 = 95).
        bend.bend_factor = 0.34f;
        // Calling front() on an empty vector is undefined, so a rod without bones leaves this
        // pointer as it was.
        if (!m.bones.empty()) bend.PrzelotkaFirst = m.bones.front();
        GameObject& reelSeat = w.CreateObject("ReelContainer", &root.transform());
        reelSeat.transform().localPosition = {0.25f, -0.03f, 0};
        auto& rod = root.AddComponent<Rod>();
        rod.reelContainer = &reelSeat;
        rod.rod_line_lenght = 1.22f;
        for (Transform* g : m.guides) rod.guides.push_back(&g->gameObject());
        // Hung on the tip, so this point follows the drawn curve. Attach below is a child of the
        // root instead and stays at the full length, 2.6 along x for the shortest rod, however the
        // bones turn.
        GameObject& lp = w.CreateObject("LinePoint", m.tip);
        lp.tag = "LinePoint";
        // The fight measures the line from where the tip stands unbent, so
        // how far the drawn rod curves never changes a fight's strain.
        GameObject& at = w.CreateObject("Attach", &root.transform());
        at.transform().localPosition = {length, 0, 0};
        at.tag = "AttachLinePoint";
        return root;
    });
}

// The size grows with the place in the list and does not wrap: 0.07 at index 0, 0.10 at index 5.
// Body, line, rotor, handle, pivot and collider all take the same size, so they stay in
// proportion.
void RegisterReel(World& world, const std::string& model, int index) {
    const float size = 0.07f + 0.006f * static_cast<float>(index);
    world.RegisterTemplate(model, [size, model](World& w) -> GameObject& {
        GameObject& root = Model(w, model, ReelBody(size));
        root.transform().SetLocalEulerAngles({180, 0, 0});  // hangs under the rod
        TackleCollider(root, {size * 2, size * 2, size * 2});
        auto& anim = root.AddComponent<Animator>(ReelMotion());
        // The wound line turns with the rotor and bail; it takes the line's colour.
        GameObject& spool = Model(w, motion::kReelSpool, ReelLine(size), &root.transform());
        // A child of the spool and not of the root; otherwise it would stand still while the spool
        // turns.
        Model(w, "Rotor", ReelRotor(size), &spool.transform());
        GameObject& handle = Model(w, motion::kReelHandle, ReelHandle(size), &root.transform());
        // The handle has its own object placed at the pivot, so turning that object spins the
        // handle there instead of swinging it round the centre of the reel.
        handle.transform().localPosition = ReelHandlePivot(size);
        auto& reel = root.AddComponent<Real>();
        reel.animator = &anim;
        reel.LineSzpula = &spool;
        return root;
    });
}

// Colours repeat every four entries and heights every five, so apart from pike floats a pair comes
// round again after twenty. Heights run from 0.16 to 0.20, while a name with "pike" in it gives
// 0.30 at any index. The index picks an array element and must not be negative.
void RegisterFloat(World& world, const std::string& model, int index) {
    static const Color tips[] = {{1, 0.25f, 0.1f, 1}, {1, 0.85f, 0.1f, 1}, {0.2f, 0.9f, 0.3f, 1}, {1, 0.4f, 0.7f, 1}};
    const Color tip = tips[index % 4];
    const float height = Contains(model, "pike") ? 0.30f : 0.16f + 0.01f * static_cast<float>(index % 5);
    world.RegisterTemplate(model, [tip, height, model](World& w) -> GameObject& {
        GameObject& root = Model(w, model, Float(height, tip));
        // The float rises from its own origin, as the collider's centre at half height shows.
        // Lowering it by three tenths puts a 0.30 float between -0.09 and 0.21 around its parent's
        // origin.
        root.transform().localPosition = {0, -height * 0.3f, 0};
        TackleCollider(root, {0.04f, height, 0.04f}, {0, height * 0.5f, 0});
        return root;
    });
}

void RegisterHook(World& world, const GameManager::GameItemHook& rec) {
    // Hook numbers run backwards, a smaller number being a bigger hook: number 20 gives 0.012,
    // number 12 gives 0.012 + 8 x 0.0015 = 0.024. The max keeps numbers above 20 at 0.012, where
    // the sum would otherwise shrink and in the end turn negative.
    const float size = 0.012f + 0.0015f * static_cast<float>(std::max(0, 20 - rec.size));
    world.RegisterTemplate(rec.Model, [size, name = rec.Model](World& w) -> GameObject& {
        GameObject& root = Model(w, name, Hook(size));
        root.transform().localPosition = {0, -0.02f, 0};
        TackleCollider(root, {size, size * 2, size});
        return root;
    });
}

// Takes one of two paths: plain baits become a single coloured mesh, spinning baits an animated
// lure. The colour comes from the name, so reordering the catalogue does not repaint a plain bait.
void RegisterBait(World& world, const GameManager::GameItemBaits& rec, int index) {
    const uint32_t seed = NameSeed(rec.Model);
    if (!rec.isSpinningMethod) {
        // Each remainder is divided by its largest value to give 0 to 1, so red lies between 0.55
        // and 0.95 and green between 0.45 and 0.75. Remainders of 3 and 2 give red 0.75 and green
        // 0.60.
        const Color c{0.55f + 0.4f * static_cast<float>(seed % 7) / 6.0f, 0.45f + 0.3f * static_cast<float>(seed % 5) / 4.0f, 0.35f, 1};
        world.RegisterTemplate(rec.Model, [c, name = rec.Model](World& w) -> GameObject& {
            GameObject& root = Model(w, name, Bait(0.018f, c));
            root.transform().localPosition = {0, -0.035f, 0};
            TackleCollider(root, {0.02f, 0.02f, 0.02f});
            return root;
        });
        // Without this return the same name would be registered again as a lure.
        return;
    }
    // A lure: the body moves up and down inside the lure object; the
    // close-up finds it by its tag.
    world.RegisterTemplate(rec.Model, [index, name = rec.Model](World& w) -> GameObject& {
        // The root carries no mesh; the visible body is the child made below. The animation can
        // then move the body while the lure object keeps the position the game gives it.
        GameObject& root = w.CreateObject(name);
        root.tag = "Lure";
        TackleCollider(root, {0.03f, 0.03f, 0.1f});
        // Pulled through the water the body wobbles.
        auto& anim = root.AddComponent<Animator>(LureMotion());
        MeshPtr body;
        // Anything that is neither spinner nor spoon becomes a wobbler, and only there does the
        // index count: lengths of 0.07, 0.08 and 0.09 in turn.
        if (Contains(name, "spinner")) body = Spinner(0.08f);
        else if (Contains(name, "spoon")) body = Spoon(0.075f);
        else body = Wobbler(0.07f + 0.01f * static_cast<float>(index % 3));
        GameObject& child = Model(w, motion::kLureBody, body, &root.transform());
        auto& lure = root.AddComponent<Lure>();
        lure.lureChild = &child;
        lure.lureAnimator = &anim;
        // Takes are possible while it swims, up to the top of its travel,
        // but not once it has sunk to the bottom with the reel still.
        lure.lureTakeRegion = {-0.025f, 0.034f};
        return root;
    });
}

// ---- fish --------------------------------------------------------------------
// Each species as an angler knows it at a glance: its outline (depth,
// back, head, fins) and its colours and markings.
struct SpeciesLook {
    // Compared as a whole with the catalogue's Model, case included, so a renamed model silently
    // drops to the plain look in LookFor.
    const char* model;
    // A plain function pointer is enough, because the lambdas in the table capture nothing. It
    // writes into a FishLook that already holds the defaults.
    void (*author)(FishLook&);
};

// A row sets just what differs from FishLook's defaults; roach, for one, gives no belly colour.
// Changing a default therefore changes every row that is silent on it. Order matters only if a
// model is listed twice, when the first row is used.
const SpeciesLook kSpecies[] = {
    {"Fish_roach", [](FishLook& l) {
         l.height = 0.27f; l.back = {0.20f, 0.28f, 0.34f, 1}; l.side = {0.82f, 0.84f, 0.82f, 1};
         l.fins = {0.80f, 0.32f, 0.22f, 1}; l.eye = 1.2f; l.tailFork = 0.6f; }},
    {"Fish_rudd", [](FishLook& l) {
         l.height = 0.3f; l.back = {0.30f, 0.34f, 0.22f, 1}; l.side = {0.85f, 0.76f, 0.45f, 1};
         l.fins = {0.88f, 0.22f, 0.16f, 1}; l.dorsalAt = 0.5f; l.tailFork = 0.6f; }},
    {"Fish_perch", [](FishLook& l) {
         // Perch and zander are the two rows with both Bars and a second dorsal fin. Depth tells
         // them apart, 0.3 here against 0.19, along with the bright lower fins of the perch.
         l.height = 0.3f; l.deepest = 0.4f; l.backRise = 1.25f; l.bellyDrop = 0.85f; l.headBluntness = 0.35f;
         l.pattern = FishPattern::Bars; l.back = {0.22f, 0.32f, 0.16f, 1}; l.side = {0.62f, 0.68f, 0.34f, 1};
         l.patternColor = {0.12f, 0.16f, 0.10f, 1}; l.fins = {0.40f, 0.42f, 0.32f, 1}; l.lowerFins = {0.92f, 0.40f, 0.14f, 1};
         l.dorsalAt = 0.3f; l.dorsalLength = 0.17f; l.dorsalHeight = 0.7f; l.secondDorsal = true; l.tailFork = 0.35f; }},
    {"Fish_bream", [](FishLook& l) {
         l.height = 0.42f; l.width = 0.08f; l.deepest = 0.45f; l.backRise = 1.2f; l.headBluntness = 0.55f;
         l.back = {0.28f, 0.26f, 0.18f, 1}; l.side = {0.66f, 0.56f, 0.34f, 1}; l.belly = {0.80f, 0.74f, 0.58f, 1};
         l.fins = {0.30f, 0.28f, 0.24f, 1}; l.dorsalAt = 0.48f; l.dorsalLength = 0.12f; l.dorsalHeight = 0.5f; l.tailFork = 0.7f; }},
    {"Fish_silver_bream", [](FishLook& l) {
         l.height = 0.4f; l.width = 0.08f; l.deepest = 0.45f; l.backRise = 1.15f; l.eye = 1.4f;
         l.back = {0.30f, 0.34f, 0.36f, 1}; l.side = {0.86f, 0.87f, 0.86f, 1};
         l.fins = {0.55f, 0.55f, 0.52f, 1}; l.lowerFins = {0.80f, 0.45f, 0.35f, 1}; l.dorsalAt = 0.48f; l.tailFork = 0.65f; }},
    {"Fish_tench", [](FishLook& l) {
         l.height = 0.28f; l.width = 0.13f; l.headBluntness = 0.8f; l.tailFork = 0.05f; l.tailSize = 1.15f; l.eye = 0.7f;
         l.back = {0.16f, 0.24f, 0.12f, 1}; l.side = {0.40f, 0.48f, 0.20f, 1}; l.belly = {0.70f, 0.66f, 0.34f, 1};
         l.fins = {0.18f, 0.22f, 0.14f, 1}; l.barbels = true; l.dorsalHeight = 0.55f; }},
    {"Fish_crucian", [](FishLook& l) {
         l.height = 0.44f; l.width = 0.13f; l.deepest = 0.42f; l.backRise = 1.2f; l.headBluntness = 0.9f;
         l.back = {0.35f, 0.32f, 0.14f, 1}; l.side = {0.78f, 0.64f, 0.28f, 1}; l.fins = {0.50f, 0.36f, 0.20f, 1};
         l.dorsalAt = 0.4f; l.dorsalLength = 0.3f; l.dorsalHeight = 0.4f; l.tailFork = 0.25f; }},
    {"Fish_carp", [](FishLook& l) {
         l.height = 0.32f; l.width = 0.14f; l.backRise = 1.2f; l.headBluntness = 0.8f; l.barbels = true;
         l.back = {0.30f, 0.26f, 0.12f, 1}; l.side = {0.74f, 0.60f, 0.28f, 1}; l.belly = {0.88f, 0.80f, 0.56f, 1};
         l.pattern = FishPattern::Spots; l.patternColor = {0.50f, 0.38f, 0.16f, 1};
         l.fins = {0.45f, 0.32f, 0.18f, 1}; l.lowerFins = {0.70f, 0.40f, 0.22f, 1};
         l.dorsalAt = 0.38f; l.dorsalLength = 0.34f; l.dorsalHeight = 0.4f; l.tailFork = 0.4f; }},
    {"Fish_mirror_carp", [](FishLook& l) {
         // Shares its dorsal values and barbels with Fish_carp, so the two keep one family
         // outline; the pattern, the colours and a slightly deeper, wider body make the
         // difference.
         l.height = 0.34f; l.width = 0.15f; l.backRise = 1.25f; l.headBluntness = 0.85f; l.barbels = true;
         l.back = {0.34f, 0.28f, 0.16f, 1}; l.side = {0.66f, 0.56f, 0.36f, 1}; l.belly = {0.88f, 0.80f, 0.58f, 1};
         l.pattern = FishPattern::Mirror; l.patternColor = {0.92f, 0.80f, 0.50f, 1};
         l.fins = {0.42f, 0.32f, 0.20f, 1}; l.lowerFins = {0.70f, 0.40f, 0.24f, 1};
         l.dorsalAt = 0.38f; l.dorsalLength = 0.34f; l.dorsalHeight = 0.4f; l.tailFork = 0.4f; }},
    {"Fish_grass_carp", [](FishLook& l) {
         l.height = 0.22f; l.width = 0.12f; l.headBluntness = 0.7f; l.deepest = 0.4f;
         l.back = {0.26f, 0.30f, 0.20f, 1}; l.side = {0.60f, 0.62f, 0.44f, 1}; l.belly = {0.86f, 0.84f, 0.70f, 1};
         l.pattern = FishPattern::Spots; l.patternColor = {0.30f, 0.32f, 0.22f, 1}; l.fins = {0.34f, 0.34f, 0.28f, 1};
         l.dorsalAt = 0.44f; l.dorsalLength = 0.12f; l.tailFork = 0.45f; }},
    {"Fish_pike", [](FishLook& l) {
         l.height = 0.15f; l.width = 0.09f; l.deepest = 0.62f; l.headBluntness = 0.08f; l.eye = 1.1f;
         l.back = {0.18f, 0.26f, 0.14f, 1}; l.side = {0.42f, 0.52f, 0.28f, 1}; l.belly = {0.90f, 0.88f, 0.76f, 1};
         // Light spots on a darker side, the reverse of the other Spots rows, whose pattern colour
         // is darker than the side.
         l.pattern = FishPattern::Spots; l.patternColor = {0.80f, 0.82f, 0.52f, 1};
         l.fins = {0.55f, 0.40f, 0.22f, 1}; l.lowerFins = {0.70f, 0.42f, 0.24f, 1};
         // The dorsal fin is set further back than in any other row that places it, which with the
         // deepest point at 0.62 gives the pike its rear-heavy outline.
         l.dorsalAt = 0.74f; l.dorsalLength = 0.12f; l.dorsalHeight = 0.8f; l.tailFork = 0.3f; l.tailSize = 1.1f; }},
    {"Fish_zander", [](FishLook& l) {
         l.height = 0.19f; l.width = 0.09f; l.headBluntness = 0.2f; l.eye = 1.5f;
         l.back = {0.26f, 0.30f, 0.26f, 1}; l.side = {0.64f, 0.66f, 0.58f, 1};
         l.pattern = FishPattern::Bars; l.patternColor = {0.30f, 0.32f, 0.28f, 1}; l.fins = {0.44f, 0.44f, 0.40f, 1};
         l.dorsalAt = 0.3f; l.dorsalLength = 0.16f; l.dorsalHeight = 0.8f; l.secondDorsal = true; l.tailFork = 0.5f; }},
    {"Fish_chub", [](FishLook& l) {
         l.height = 0.24f; l.width = 0.13f; l.headBluntness = 0.7f; l.deepest = 0.35f;
         // Uses the same pattern as the mirror carp but with a colour darker than the side, 0.40
         // against 0.72 in red, where the mirror carp's is lighter.
         l.back = {0.24f, 0.26f, 0.22f, 1}; l.side = {0.72f, 0.70f, 0.58f, 1}; l.pattern = FishPattern::Mirror;
         l.patternColor = {0.40f, 0.40f, 0.34f, 1}; l.fins = {0.30f, 0.28f, 0.26f, 1}; l.lowerFins = {0.82f, 0.45f, 0.28f, 1};
         l.tailFork = 0.4f; }},
    {"Fish_ide", [](FishLook& l) {
         l.height = 0.29f; l.width = 0.11f; l.backRise = 1.15f;
         l.back = {0.26f, 0.30f, 0.32f, 1}; l.side = {0.76f, 0.74f, 0.64f, 1}; l.fins = {0.62f, 0.40f, 0.34f, 1};
         l.lowerFins = {0.86f, 0.40f, 0.30f, 1}; l.tailFork = 0.55f; }},
    {"Fish_asp", [](FishLook& l) {
         l.height = 0.22f; l.width = 0.09f; l.headBluntness = 0.25f; l.deepest = 0.42f;
         l.back = {0.22f, 0.30f, 0.36f, 1}; l.side = {0.84f, 0.86f, 0.86f, 1}; l.fins = {0.46f, 0.46f, 0.46f, 1};
         l.lowerFins = {0.80f, 0.50f, 0.40f, 1}; l.tailFork = 0.8f; l.tailSize = 1.1f; }},
    {"Fish_barbel", [](FishLook& l) {
         l.height = 0.18f; l.width = 0.12f; l.backRise = 1.3f; l.bellyDrop = 0.65f; l.headBluntness = 0.3f; l.barbels = true;
         l.back = {0.34f, 0.32f, 0.20f, 1}; l.side = {0.66f, 0.60f, 0.40f, 1}; l.belly = {0.86f, 0.82f, 0.66f, 1};
         l.fins = {0.60f, 0.36f, 0.22f, 1}; l.lowerFins = {0.82f, 0.42f, 0.24f, 1}; l.dorsalHeight = 0.7f; l.tailFork = 0.55f; }},
    {"Fish_wels", [](FishLook& l) {
         l.height = 0.14f; l.width = 0.12f; l.deepest = 0.25f; l.headBluntness = 1.0f; l.barbels = true; l.eye = 0.5f;
         l.back = {0.14f, 0.16f, 0.13f, 1}; l.side = {0.32f, 0.34f, 0.28f, 1}; l.belly = {0.78f, 0.76f, 0.70f, 1};
         l.pattern = FishPattern::Marbled; l.patternColor = {0.12f, 0.13f, 0.11f, 1}; l.fins = {0.18f, 0.18f, 0.16f, 1};
         // The three rows with finsToTail, wels, eel and burbot, set no tailFork and leave it at
         // its default.
         l.dorsalAt = 0.3f; l.dorsalLength = 0.05f; l.dorsalHeight = 0.35f; l.finsToTail = true; }},
    {"Fish_eel", [](FishLook& l) {
         l.height = 0.06f; l.width = 0.06f; l.deepest = 0.4f; l.headBluntness = 0.4f; l.eye = 0.5f;
         l.back = {0.16f, 0.18f, 0.10f, 1}; l.side = {0.40f, 0.38f, 0.22f, 1}; l.belly = {0.78f, 0.74f, 0.50f, 1};
         l.fins = {0.30f, 0.30f, 0.18f, 1}; l.dorsalAt = 0.4f; l.dorsalHeight = 0.5f; l.finsToTail = true; }},
    {"Fish_brown_trout", [](FishLook& l) {
         l.height = 0.23f; l.width = 0.1f; l.headBluntness = 0.45f;
         l.back = {0.30f, 0.28f, 0.16f, 1}; l.side = {0.72f, 0.60f, 0.36f, 1}; l.belly = {0.92f, 0.84f, 0.60f, 1};
         l.pattern = FishPattern::Spots; l.patternColor = {0.55f, 0.14f, 0.10f, 1}; l.fins = {0.52f, 0.42f, 0.26f, 1};
         // Only the two trout rows ask for the adipose fin. Their patterns separate them: Spots
         // here, Band for the rainbow.
         l.adipose = true; l.tailFork = 0.15f; }},
    {"Fish_rainbow_trout", [](FishLook& l) {
         l.height = 0.24f; l.width = 0.1f; l.headBluntness = 0.45f;
         l.back = {0.22f, 0.30f, 0.24f, 1}; l.side = {0.80f, 0.80f, 0.76f, 1};
         l.pattern = FishPattern::Band; l.patternColor = {0.86f, 0.40f, 0.48f, 1}; l.fins = {0.50f, 0.48f, 0.40f, 1};
         l.adipose = true; l.tailFork = 0.2f; }},
    {"Fish_bleak", [](FishLook& l) {
         l.height = 0.2f; l.width = 0.07f; l.headBluntness = 0.3f; l.eye = 1.4f;
         l.back = {0.36f, 0.46f, 0.50f, 1}; l.side = {0.90f, 0.92f, 0.94f, 1}; l.fins = {0.70f, 0.72f, 0.70f, 1};
         l.dorsalAt = 0.55f; l.tailFork = 0.75f; }},
    {"Fish_gudgeon", [](FishLook& l) {
         l.height = 0.17f; l.width = 0.1f; l.bellyDrop = 0.7f; l.headBluntness = 0.5f; l.barbels = true; l.eye = 1.3f;
         l.back = {0.36f, 0.34f, 0.26f, 1}; l.side = {0.66f, 0.64f, 0.54f, 1};
         l.pattern = FishPattern::Spots; l.patternColor = {0.22f, 0.22f, 0.18f, 1}; l.fins = {0.58f, 0.54f, 0.44f, 1};
         l.tailFork = 0.5f; }},
    {"Fish_burbot", [](FishLook& l) {
         l.height = 0.13f; l.width = 0.11f; l.deepest = 0.3f; l.headBluntness = 0.9f; l.barbels = true;
         l.back = {0.26f, 0.24f, 0.14f, 1}; l.side = {0.52f, 0.48f, 0.28f, 1}; l.belly = {0.84f, 0.80f, 0.64f, 1};
         l.pattern = FishPattern::Marbled; l.patternColor = {0.20f, 0.18f, 0.10f, 1}; l.fins = {0.40f, 0.36f, 0.22f, 1};
         l.dorsalAt = 0.45f; l.dorsalHeight = 0.45f; l.finsToTail = true; }},
    {"Fish_dace", [](FishLook& l) {
         l.height = 0.21f; l.width = 0.08f; l.headBluntness = 0.35f;
         l.back = {0.28f, 0.34f, 0.36f, 1}; l.side = {0.86f, 0.88f, 0.88f, 1}; l.fins = {0.66f, 0.62f, 0.56f, 1};
         l.lowerFins = {0.80f, 0.70f, 0.60f, 1}; l.tailFork = 0.7f; }},
};

// Starts from the defaults, sets the common length, then lets the first matching row write over
// them. It does not fail: an unknown or empty model still gets a fish that can be drawn.
FishLook LookFor(const std::string& model) {
    FishLook l;
    l.length = 10.0f;  // model units: FishManager scales it down by weight
    for (const SpeciesLook& s : kSpecies)
        if (model == s.model) {
            s.author(l);
            return l;
        }
    // A model the table does not know: a plain silver shoal fish, shaded by its name.
    const float shade = static_cast<float>(NameSeed(model) % 9) / 40.0f;
    // The remainder is 0 to 8, so the shade runs from 0 to 0.2 and moves only the red of the back,
    // from 0.22 to 0.42. The same name gets the same shade on every run.
    l.back = {0.22f + shade, 0.30f, 0.32f, 1};
    l.side = {0.80f, 0.82f, 0.80f, 1};
    l.fins = {0.60f, 0.55f, 0.45f, 1};
    return l;
}

void RegisterFish(World& world, const GameManager::GameFish& rec) {
    // Built at the first placing (every start registers every species),
    // then shared by the model and its shop picture.
    auto mesh = std::make_shared<MeshPtr>();
    // Captures by reference because it is called only within this function. The factory it
    // registers copies instead, and what it copies of mesh is the pointer to one shared, still
    // empty cell.
    auto reg = [&](const std::string& name) {
        // A species may lack a model or a shop model; a blank name registers nothing.
        if (name.empty()) return;
        // The look is worked out now, and from rec.Model under both names, so a shop model needs
        // no row of its own in the table.
        world.RegisterTemplate(name, [mesh, name, look = LookFor(rec.Model)](World& w) -> GameObject& {
            // Whichever of the two factories runs first fills the shared cell; later runs, under
            // either name, find it filled and skip the costly build.
            if (!*mesh) *mesh = MeshBuilder::Fish(look);
            GameObject& root = w.CreateObject(name);
            root.transform().localScale = {kFishBaseScale, kFishBaseScale, kFishBaseScale};
            auto& anim = root.AddComponent<Animator>();
            anim.SetTrigger("OnHands");
            anim.ResetTrigger("OnHands");
            GameObject& body = Model(w, "FishBody", *mesh, &root.transform());
            // Half of the length of 10 set in LookFor: the nose moves from z 5 to the root's
            // origin. Change one and the other has to follow.
            body.transform().localPosition = {0, 0, -5.0f};  // hangs from its mouth
            return root;
        });
    };
    reg(rec.Model);
    reg(rec.ShopModel);
}

// ---- screen templates -----------------------------------------------------------
void RegisterScreenTemplates(World& world) {
    using namespace templates;
    // The cursors are flat rings told apart by size and colour: outer radius 0.3 for the roll, 0.5
    // for the throw, 1.0 for groundbait and 1.5 for the boat. The unlit material keeps them
    // readable whatever the light in the scene.
    world.RegisterTemplate(kThrowCursor, [](World& w) -> GameObject& {
        GameObject& o = Model(w, kThrowCursor, Ring(0.35f, 0.5f, 24, {1, 0.9f, 0.2f, 1}), nullptr,
                              MakeMaterial("Cursor", {1, 1, 1, 0.9f}, "unlit"));
        return o;
    });
    world.RegisterTemplate(kRollCursor, [](World& w) -> GameObject& {
        return Model(w, kRollCursor, Ring(0.2f, 0.3f, 20, {0.3f, 0.9f, 1, 1}), nullptr, MakeMaterial("Cursor", {1, 1, 1, 0.9f}, "unlit"));
    });
    world.RegisterTemplate(kWaterWave, [](World& w) -> GameObject& {
        GameObject& o = Model(w, kWaterWave, Ring(0.42f, 0.5f, 28), nullptr, MakeMaterial("WaterRing", {1, 1, 1, 0.45f}, "transparent"));
        o.AddComponent<WaterFxWave>();
        return o;
    });
    // A splash: a burst of droplets thrown up and falling back (the ring
    // on the water is laid by whoever splashes).
    world.RegisterTemplate(kFishSplash, [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject(kFishSplash);
        // Built once and shared by all splashes, while the material below is made per splash and
        // shared by its droplets.
        static MeshPtr drop = Sphere(0.045f, 3, 5, {0.92f, 0.96f, 1, 1});
        auto mat = MakeMaterial("Splash", {1, 1, 1, 0.8f}, "transparent");
        for (int i = 0; i < 14; ++i) {
            GameObject& d = Model(w, "Droplet", drop, &o.transform(), mat);
            // Sizes step from 0.6 to 1.0 in a cycle of six, so the fourteen droplets do not look
            // alike.
            const float s = 0.6f + 0.08f * static_cast<float>(i % 6);
            d.transform().localScale = {s, s, s};
        }
        // Added after the loop, so the droplets are already children of the object when the
        // component arrives.
        o.AddComponent<SplashDroplets>();
        // The splash removes itself after one second. Whoever places it has nothing to clean up,
        // but must not keep a reference to it beyond that.
        w.Destroy(o, 1.0f);
        return o;
    });
    world.RegisterTemplate(kGroundbaitBall, [](World& w) -> GameObject& {
        GameObject& o = Model(w, kGroundbaitBall, GroundbaitBall(0.06f), nullptr, MakeMaterial("Groundbait", Color::White()));
        return o;
    });
    world.RegisterTemplate(kGroundbaitCursor, [](World& w) -> GameObject& {
        return Model(w, kGroundbaitCursor, Ring(0.8f, 1.0f, 24, {0.9f, 0.7f, 0.3f, 1}), nullptr, MakeMaterial("Cursor", {1, 1, 1, 0.9f}, "unlit"));
    });
    world.RegisterTemplate(kGroundbaitWave, [](World& w) -> GameObject& {
        GameObject& o = Model(w, kGroundbaitWave, Ring(0.42f, 0.5f, 28), nullptr, MakeMaterial("WaterRing", {1, 1, 1, 0.45f}, "transparent"));
        // The ring and material match those of kWaterWave; the maximum size set here is what makes
        // this a different wave.
        o.AddComponent<WaterFxWave>().max_size = 2.0f;
        return o;
    });
    world.RegisterTemplate(kGroundbaitZone, [](World& w) -> GameObject& {
        // A zone has no mesh and so is not seen: it is a radius of 3 and a sound source at one
        // spot.
        GameObject& o = w.CreateObject(kGroundbaitZone);
        o.AddComponent<GroundbaitZone>().Radius = 3.0f;
        o.AddComponent<AudioSource>();
        return o;
    });
    world.RegisterTemplate(kBoatCursor, [](World& w) -> GameObject& {
        return Model(w, kBoatCursor, Ring(1.2f, 1.5f, 24, {0.3f, 1, 0.4f, 1}), nullptr, MakeMaterial("Cursor", {1, 1, 1, 0.9f}, "unlit"));
    });

    // Keepnet row: icon, name, weight and a release button.
    world.RegisterTemplate(kNetRow, [](World& w) -> GameObject& {
        auto& row = ui::Element(w, kNetRow, nullptr, {520, 64});
        ui::AddImage(row, {0.1f, 0.14f, 0.18f, 0.85f});
        auto& item = row.gameObject().AddComponent<NetFishItem>();
        // Anchored to the row's left edge and centred 34 in, the 56-wide icon leaves a margin of
        // 6. The release button mirrors this at the right edge with -34.
        auto& icon = ui::Element(w, "FishImage", &row.transform(), {0, 0.5f}, {34, 0}, {56, 56});
        item.fishImage = &ui::AddImage(icon, Color::White());
        item.fishName =
            &ui::Label(w, "FishName", &row.transform(), {0.5f, 0.5f}, {-40, 0}, {240, 50}, 22, TextAnchor::MiddleLeft);
        item.fishWeight =
            &ui::Label(w, "FishWeight", &row.transform(), {0.5f, 0.5f}, {130, 0}, {120, 50}, 22, TextAnchor::MiddleRight);
        auto& btn = ui::Element(w, "ReleaseButton", &row.transform(), {1, 0.5f}, {-34, 0}, {56, 48});
        ui::AddImage(btn, {0.75f, 0.25f, 0.2f, 1});
        // Capturing item by reference holds because the component sits on the row and the button
        // is the row's child, so the listener goes when the row does.
        btn.gameObject().AddComponent<Button>().onClick.AddListener([&item] { item.RemoveFishBtn(); });
        ui::Label(w, "X", &btn.transform(), {0.5f, 0.5f}, {0, 0}, {56, 48}, 24).text = "<b>X</b>";
        return row.gameObject();
    });
    // Builds the two item notices from one recipe. The factory keeps the bare name pointer, so
    // callers must pass text that lives as long as the templates, such as a constant.
    auto blink = [&world](const char* name, Color back) {
        world.RegisterTemplate(name, [name, back](World& w) -> GameObject& {
            auto& panel = ui::Element(w, name, nullptr, {90, 90});
            ui::AddImage(panel, back);
            // A flash over the button it tells about, gone in a moment.
            panel.gameObject().AddComponent<UIOverlay>();
            auto& p = panel.gameObject().AddComponent<ButtonAddSubPanel>();
            auto& icon = ui::Element(w, "ItemImage", &panel.transform(), {60, 60});
            p.itemImage = &ui::AddImage(icon, Color::White());
            p.itemImage->raycastTarget = false;
            p.itemCountText = &ui::Label(w, "Count", &panel.transform(), {0.5f, 0.5f}, {0, -36}, {90, 30}, 20);
            // The notice lies over a button, so neither its background nor its icon may take the
            // pointer; otherwise the button beneath could not be pressed while the notice shows.
            panel.gameObject().GetComponent<Image>()->raycastTarget = false;
            return panel.gameObject();
        });
    };
    blink(kLossNotice, {0.7f, 0.15f, 0.1f, 0.8f});
    blink(kNetNotice, {0.15f, 0.6f, 0.2f, 0.8f});
    world.RegisterTemplate(kRecordBanner, [](World& w) -> GameObject& {
        auto& panel = ui::Element(w, kRecordBanner, nullptr, {560, 220});
        ui::AddImage(panel, {0.08f, 0.1f, 0.14f, 0.92f});
        auto& rp = panel.gameObject().AddComponent<FishRecordPanel>();
        rp.mainText = &ui::Label(w, "MainText", &panel.transform(), {0.5f, 0.5f}, {0, 70}, {520, 50}, 30);
        auto& icon = ui::Element(w, "FishImage", &panel.transform(), {0.5f, 0.5f}, {-200, -10}, {90, 90});
        rp.fishImage = &ui::AddImage(icon, Color::White());
        rp.fishText =
            &ui::Label(w, "FishText", &panel.transform(), {0.5f, 0.5f}, {40, 0}, {360, 40}, 24, TextAnchor::MiddleLeft);
        auto& prize = ui::Element(w, "CoinsPrize", &panel.transform(), {0.5f, 0.5f}, {40, -60}, {300, 44});
        // Points at the holder of both coin and amount, so the panel can show or hide the whole
        // prize with one switch.
        rp.coinsPrize = &prize.gameObject();
        auto& coin = ui::Element(w, "PrizeCoin", &prize.transform(), {0.5f, 0.5f}, {-60, 0}, {36, 36});
        ui::AddImage(coin, Color::White(), "coin").raycastTarget = false;
        rp.prizeText = &ui::Label(w, "PrizeText", &prize.transform(), {0.5f, 0.5f}, {40, 0}, {150, 44}, 28, TextAnchor::MiddleLeft);
        rp.prizeText->color = Color::Yellow();
        // The button is on the banner itself, so a click on its surface dismisses it, with no
        // separate close button to hit. The coin above ignores the pointer for that reason.
        panel.gameObject().AddComponent<Button>().onClick.AddListener([&rp] { rp.DestroyByClick(); });
        return panel.gameObject();
    });
    // The message counterpart of blink, with the same demand that the pointers outlive the
    // templates. The English text is written into the label directly and the key is given to
    // LocalizationUIText, so the label has wording from the start.
    auto info = [&world](const char* name, const char* key, const char* text) {
        world.RegisterTemplate(name, [name, key, text](World& w) -> GameObject& {
            auto& panel = ui::Element(w, name, nullptr, {520, 70});
            ui::AddImage(panel, {0.45f, 0.08f, 0.06f, 0.85f}).raycastTarget = false;
            Text& t = ui::Label(w, "Text", &panel.transform(), {0.5f, 0.5f}, {0, 0}, {500, 60}, 28);
            t.text = text;
            t.fontStyle = FontStyle::Bold;
            t.gameObject().AddComponent<LocalizationUIText>(key);
            // Sets how long the message stays, in seconds; the code that places it does not have
            // to time it.
            panel.gameObject().AddComponent<NoticeTimer>().seconds = 3.0f;
            return panel.gameObject();
        });
    };
    info(kFishOutInfo, "NOTICE_FISH_ESCAPED", "The fish got away.");
    info(kLineBrokenInfo, "NOTICE_LINE_BROKEN", "The line broke!");
}

}  // namespace

// Gives code outside this file the same lookup the fish templates use, fallback included, so a
// fish drawn elsewhere matches its model.
MeshBuilder::FishLook FishLookFor(const std::string& model) { return LookFor(model); }

// Call it once the catalogue is filled, since items added afterwards get no template. Entries
// without a model are skipped but still counted in the index, so giving one a model later leaves
// the others' looks alone. Inserting or reordering entries does change sizes and colours derived
// from the index.
void RegisterModelTemplates(World& world, const GameManager& cat) {
    for (size_t i = 0; i < cat.game_rods.size(); ++i)
        if (!cat.game_rods[i].Model.empty()) RegisterRod(world, cat.game_rods[i], static_cast<int>(i));
    for (size_t i = 0; i < cat.game_reels.size(); ++i)
        if (!cat.game_reels[i].Model.empty()) RegisterReel(world, cat.game_reels[i].Model, static_cast<int>(i));
    for (size_t i = 0; i < cat.game_floats.size(); ++i)
        if (!cat.game_floats[i].Model.empty()) RegisterFloat(world, cat.game_floats[i].Model, static_cast<int>(i));
    for (const auto& h : cat.game_hooks)
        if (!h.Model.empty()) RegisterHook(world, h);
    for (size_t i = 0; i < cat.game_baits.size(); ++i)
        if (!cat.game_baits[i].Model.empty()) RegisterBait(world, cat.game_baits[i], static_cast<int>(i));
    // No check for an empty model here: RegisterFish tests its two names separately, because a
    // species may have one without the other.
    for (const auto& f : cat.game_fish) RegisterFish(world, f);
    RegisterBoatTemplates(world, cat);
    RegisterSonarTemplates(world, cat);
    RegisterScreenTemplates(world);
}

}  // namespace rw
