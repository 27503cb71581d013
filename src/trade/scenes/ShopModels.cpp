/*
 * Turns the catalogue's tackle records into placeable templates whose meshes are put together from
 * low-poly parts. A shape function chooses parts and colours from words in the model name, from
 * the record's place in its list or from a figure such as the hook size, and Fit then brings the
 * result to its stage size around the origin. Register wraps that function in a template which
 * builds the mesh at the first placing and hands the same mesh to every later one. Since that may
 * be long after registration, the lambdas carry copies of what they need.
 */
#include "trade/scenes/ShopModels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Mat4.h"
#include "platform/Material.h"
#include "platform/MeshBuilder.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"

namespace rw {

namespace {

using namespace MeshBuilder;

// A case-sensitive substring test, so one word can hide inside another: "trout_spoon" also
// contains "spoon". Callers have to ask for the longer word first.
bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// FNV-1a over the bytes of the name. The same name gives the same number on every run, which
// std::hash does not promise, so a bait keeps its colours. The cast stops bytes above 127 from
// being sign-extended before the xor.
uint32_t Seed(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// The mesh moved and scaled so its largest side is `size` and its centre
// sits at the origin, turned by `turn` first.
MeshPtr Fit(const MeshPtr& m, float size, Quat turn = Quat::Identity()) {
    auto turned = std::make_shared<Mesh>();
    turned->Append(*m, Mat4::TRS({}, turn, Vec3::One()));
    // Bounds follow the axes, so they are measured after the turn: a long rod tilted by 28 degrees
    // has a shorter largest side than one lying flat, and its scale must come from the tilted one.
    turned->RecalculateBounds();
    const Vec3 ext = turned->bounds.size();
    // The 1e-4 floor keeps the division below finite for a mesh without any extent.
    const float largest = std::max({ext.x, ext.y, ext.z, 1e-4f});
    const float k = size / largest;
    auto out = std::make_shared<Mesh>();
    // TRS scales before it moves, so the centre is taken back by its scaled position. With a
    // largest side of 3.8 and a size of 1.9, k is 0.5; a centre at x = 2 lands on 1 and is shifted
    // by -1.
    out->Append(*turned, Mat4::TRS(turned->bounds.center() * -k, Quat::Identity(), {k, k, k}));
    out->RecalculateBounds();
    return out;
}

MeshPtr Join(std::initializer_list<std::pair<MeshPtr, Mat4>> parts) {
    auto m = std::make_shared<Mesh>();
    for (auto& [mesh, at] : parts) m->Append(*mesh, at);
    m->RecalculateBounds();
    return m;
}

// Angles are in degrees; a part that is only moved can leave out the turn and the scale.
Mat4 At(Vec3 p, Vec3 euler = {}, Vec3 s = Vec3::One()) { return Mat4::TRS(p, Quat::Euler(euler), s); }

// ---- one shape per kind ---------------------------------------------------------

MeshPtr RodShape(const std::string& n, int tier) {
    // The first match wins, so a name with both "spin" and "carp" gets the red blank.
    const Color blank = Has(n, "spin") ? Color{0.55f, 0.12f, 0.10f, 1}
                        : Has(n, "carp") || Has(n, "catfish") ? Color{0.10f, 0.22f, 0.12f, 1}
                        : Has(n, "carbon") ? Color{0.08f, 0.08f, 0.1f, 1}
                        : Has(n, "feeder") ? Color{0.25f, 0.2f, 0.1f, 1}
                                           : Color{0.12f, 0.14f, 0.18f, 1};
    auto m = std::make_shared<Mesh>();
    m->Append(*RodHandle(0.45f), Mat4::Identity());
    // Four sections of 0.6 run from x = 0.42 to 2.82, each starting with the radius the last one
    // ended on, so no step shows at the joints. For tier 8 the radius goes from 0.030 down to
    // about 0.008 at the tip (0.72 to the fourth power is about 0.27).
    float x = 0.42f, r = 0.022f + 0.001f * static_cast<float>(tier);
    for (int i = 0; i < 4; ++i) {
        const float len = 0.6f, r1 = r * 0.72f;
        m->Append(*RodSection(len, r, r1, blank, true), At({x, 0, 0}));
        x += len;
        r = r1;
    }
    // A reel seat with a gold ring for the better rods.
    m->Append(*Cylinder(0.03f, 0.06f, 12, tier > 6 ? Color{0.9f, 0.7f, 0.2f, 1} : Color{0.6f, 0.6f, 0.62f, 1}), At({0.3f, 0, 0}, {0, 0, 90}));
    m->RecalculateBounds();
    // Lying across the stage, tip up to the right.
    return Fit(m, 1.9f, Quat::Euler(0, 0, 28));
}

MeshPtr ReelShape(const std::string& n, int tier) {
    // Runs through 0, 1/3, 2/3 and 1 and then starts again, so the fifth reel in the list is
    // tinted like the first. Only reels without one of the two named kinds use it.
    const float k = static_cast<float>(tier % 4) / 3.0f;
    const Color body = Has(n, "multiplier") ? Color{0.55f, 0.15f, 0.12f, 1}
                       : Has(n, "baitrunner") ? Color{0.15f, 0.3f, 0.2f, 1}
                                              : Color{0.2f + 0.1f * k, 0.22f, 0.25f + 0.15f * k, 1};
    return Fit(Reel(0.08f, body), 0.7f, Quat::Euler(0, 90, 0));
}

MeshPtr LineShape(const GameManager::GameItemLines& l) {
    const std::string& m = l.Material_line;
    Color c{0.65f, 0.85f, 0.95f, 1};
    // "braid_yellow" must come before "braid", which it contains, or yellow braid would turn
    // green.
    if (Has(m, "braid_yellow")) c = {0.95f, 0.85f, 0.2f, 1};
    else if (Has(m, "braid")) c = {0.2f, 0.55f, 0.25f, 1};
    else if (Has(m, "fluoro")) c = {0.95f, 0.55f, 0.7f, 1};
    else if (Has(m, "green")) c = {0.35f, 0.7f, 0.4f, 1};
    else if (Has(m, "brown")) c = {0.55f, 0.4f, 0.25f, 1};
    return Fit(LineSpool(0.05f, c), 0.6f, Quat::Euler(0, 90, 0));
}

MeshPtr FloatShape(const std::string& n, int index) {
    // Neighbours in the catalogue get different tips; the fifth float is back at the first colour.
    static const Color tips[] = {{1, 0.25f, 0.1f, 1}, {1, 0.85f, 0.1f, 1}, {0.2f, 0.9f, 0.3f, 1}, {1, 0.4f, 0.7f, 1}};
    return Fit(Float(Has(n, "pike") ? 0.30f : 0.18f, tips[index % 4]), 0.8f, Quat::Euler(0, 0, 12));
}

MeshPtr HookShape(int size) {
    // Higher hook numbers give a smaller value: size 6 gives 0.02 + 0.0015 * 14 = 0.041, and from
    // size 20 upwards it stays at 0.02.
    const float s = 0.02f + 0.0015f * static_cast<float>(std::max(0, 20 - size));
    return Fit(Hook(s), 0.55f);
}

MeshPtr BaitShape(const GameManager::GameItemBaits& b) {
    const std::string& n = b.ShopModel;
    if (b.isSpinningMethod) {
        if (Has(n, "spinner")) return Fit(Spinner(0.08f), 0.7f, Quat::Euler(0, 90, 0));
        // Tested ahead of plain "spoon", which would match this name too and give it the default
        // colours.
        if (Has(n, "trout_spoon")) return Fit(Spoon(0.06f, {0.85f, 0.5f, 0.3f, 1}), 0.6f, Quat::Euler(0, 90, 0));
        if (Has(n, "spoon")) return Fit(Spoon(0.075f), 0.7f, Quat::Euler(0, 90, 0));
        if (Has(n, "shad")) return Fit(Wobbler(0.08f, {0.85f, 0.88f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1}), 0.7f, Quat::Euler(0, 90, 0));
        if (Has(n, "twister")) return Fit(Wobbler(0.07f, {0.75f, 0.95f, 0.2f, 1}, {0.9f, 1.0f, 0.5f, 1}), 0.7f, Quat::Euler(0, 90, 0));
        if (Has(n, "jerk")) return Fit(Wobbler(0.1f, {0.15f, 0.2f, 0.25f, 1}, {0.9f, 0.9f, 0.85f, 1}), 0.8f, Quat::Euler(0, 90, 0));
        if (Has(n, "popper")) return Fit(Wobbler(0.06f, {0.95f, 0.3f, 0.15f, 1}, {0.98f, 0.95f, 0.9f, 1}), 0.6f, Quat::Euler(0, 90, 0));
        return Fit(Wobbler(0.09f), 0.75f, Quat::Euler(0, 90, 0));
    }
    // Natural baits come in a small tub: the bait heaped on it.
    const uint32_t seed = Seed(n);
    // The name's hash picks a stable tint for baits not listed below: red takes one of seven steps
    // from 0.55 to 0.95, green one of five from 0.45 to 0.75.
    Color c{0.55f + 0.4f * static_cast<float>(seed % 7) / 6.0f, 0.45f + 0.3f * static_cast<float>(seed % 5) / 4.0f, 0.35f, 1};
    if (Has(n, "corn")) c = {0.98f, 0.85f, 0.15f, 1};
    else if (Has(n, "worm") || Has(n, "blood")) c = {0.75f, 0.3f, 0.3f, 1};
    else if (Has(n, "bread") || Has(n, "maggot") || Has(n, "semolina")) c = {0.95f, 0.92f, 0.8f, 1};
    else if (Has(n, "boilie_straw")) c = {0.9f, 0.2f, 0.3f, 1};
    const Color tub = Color{0.2f + 0.5f * static_cast<float>(seed % 3) / 2.0f, 0.35f, 0.55f, 1};
    auto heap = std::make_shared<Mesh>();
    heap->Append(*Cylinder(0.05f, 0.045f, 16, tub, 0.055f), Mat4::Identity());
    // One ball sits raised in the middle and the other six stand around it at a radius of 0.028,
    // 0.9 radians apart.
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) * 0.9f, r = i == 0 ? 0.0f : 0.028f;
        heap->Append(*Sphere(0.013f, 5, 8, c), At({std::cos(a) * r, 0.05f + (i == 0 ? 0.012f : 0.0f), std::sin(a) * r}));
    }
    heap->RecalculateBounds();
    return Fit(heap, 0.6f, Quat::Euler(-15, 0, 0));
}

MeshPtr GroundbaitShape(const GameManager::GameItemGroundbaits& g) {
    // A bag with two balls of the mix in front of it.
    const Color c = g.color_groundbait;
    // The coloured band is a hair larger than the bag (0.161 against 0.16, 0.071 against 0.07) so
    // that their faces do not coincide and flicker. Each ball's height equals its radius, which
    // rests it on the ground the bag stands on.
    return Fit(Join({{Box({0.16f, 0.22f, 0.07f}, {0.85f, 0.8f, 0.65f, 1}), At({0, 0.11f, 0})},
                     {Box({0.161f, 0.06f, 0.071f}, c), At({0, 0.14f, 0})},
                     {GroundbaitBall(0.045f, c), At({-0.05f, 0.045f, 0.09f})},
                     {GroundbaitBall(0.04f, c), At({0.06f, 0.04f, 0.1f})}}),
               0.7f);
}

MeshPtr BoatShape(const std::string& n) {
    auto m = std::make_shared<Mesh>();
    m->Append(*BoatHull(), Mat4::Identity());
    if (Has(n, "motor") || Has(n, "console") || Has(n, "yacht")) m->Append(*Motor(0.5f), At({0, 0.3f, -1.75f}));
    if (Has(n, "console")) m->Append(*Box({0.6f, 0.7f, 0.5f}, {0.85f, 0.85f, 0.82f, 1}), At({0, 0.35f, 0.2f}));
    if (Has(n, "rowing")) {
        m->Append(*Oar(1.8f), At({0.8f, 0.45f, 0}, {0, 10, 80}));
        m->Append(*Oar(1.8f), At({-0.8f, 0.45f, 0}, {0, -10, -80}));
    }
    m->RecalculateBounds();
    return Fit(m, 1.7f, Quat::Euler(0, 70, 0));
}

MeshPtr NetShape(float volume) {
    // A volume of 20 gives a length of 1.3. Below 4 the length stays at 0.9 and above 64 at 2.4,
    // so that extreme records still look like nets.
    const float length = std::clamp(0.8f + volume / 40.0f, 0.9f, 2.4f);
    return Fit(Keepnet(0.25f, length), 1.3f, Quat::Euler(0, 0, 70));
}

// The shape is built at the first placing, not here: every start of the
// game registers the whole catalogue, and most never show the shop.
void Register(World& world, const std::string& name, std::function<MeshPtr()> shape) {
    // An empty name offers nothing to place by, and a taken name keeps its first shape: when two
    // records share a ShopModel, the one registered earlier decides the look.
    if (name.empty() || world.HasTemplate(name)) return;
    // The cache sits behind a shared pointer because the lambda cannot change its own captures,
    // and so that copies of it fill and read one mesh.
    auto mesh = std::make_shared<MeshPtr>();
    world.RegisterTemplate(name, [name, shape = std::move(shape), mesh](World& w) -> GameObject& {
        if (!*mesh) *mesh = shape();
        GameObject& root = w.CreateObject(name);
        // The mesh goes on a child, which leaves the root's own transform free for whoever places
        // the model.
        GameObject& body = w.CreateObject("ShopModelBody", &root.transform());
        body.AddComponent<MeshFilter>(*mesh);
        body.AddComponent<MeshRenderer>(MakeMaterial("ShopModel", Color::White()));
        return root;
    });
}

}  // namespace

// Rods, reels and floats pass their list position on as tier or index, so reordering those lists
// in the catalogue changes how the models look. The order of the loops matters as well: a name
// used by two kinds goes to the kind registered first.
void RegisterShopModels(World& world, const GameManager& cat) {
    // The catalogue is gone by the first placing: each shape keeps a copy of what it needs.
    for (size_t i = 0; i < cat.game_rods.size(); ++i)
        Register(world, cat.game_rods[i].ShopModel, [n = cat.game_rods[i].ShopModel, i] { return RodShape(n, static_cast<int>(i)); });
    for (size_t i = 0; i < cat.game_reels.size(); ++i)
        Register(world, cat.game_reels[i].ShopModel, [n = cat.game_reels[i].ShopModel, i] { return ReelShape(n, static_cast<int>(i)); });
    for (const auto& l : cat.game_lines) Register(world, l.ShopModel, [l] { return LineShape(l); });
    for (size_t i = 0; i < cat.game_floats.size(); ++i)
        Register(world, cat.game_floats[i].ShopModel, [n = cat.game_floats[i].ShopModel, i] { return FloatShape(n, static_cast<int>(i)); });
    for (const auto& h : cat.game_hooks) Register(world, h.ShopModel, [size = h.size] { return HookShape(size); });
    for (const auto& b : cat.game_baits) Register(world, b.ShopModel, [b] { return BaitShape(b); });
    for (const auto& b : cat.game_boats) Register(world, b.ShopModel, [n = b.ShopModel] { return BoatShape(n); });
    // The name is tested here, at registration, and only the answer is kept.
    for (const auto& s : cat.game_sonars)
        Register(world, s.ShopModel, [pro = Has(s.ShopModel, "pro")] { return Fit(Sonar(pro ? 0.18f : 0.15f), 0.8f, Quat::Euler(0, 30, 0)); });
    for (const auto& g : cat.game_groundbaits) Register(world, g.ShopModel, [g] { return GroundbaitShape(g); });
    for (const auto& n : cat.game_nets) Register(world, n.ShopModel, [v = n.Volume] { return NetShape(v); });
    for (const auto& c : cat.game_catapult) Register(world, c.ShopModel, [] { return Fit(Catapult(0.2f), 0.8f, Quat::Euler(0, 20, 0)); });
}

}  // namespace rw
