/*
 * Builds the shore dressing and the landmarks from simple boxes, cylinders, spheres and rocks. A
 * landmark is laid out twice on one Parts: coloured pieces are appended to a single mesh, and
 * plain boxes go into a list of solids for colliders. The two sets have their own numbers, so a
 * wall that moves needs its Block moved too. Landmark picks the builder by kind, while the shore
 * functions return a mesh alone. Variation comes from a local Rng with a given or fixed seed, so
 * an added draw changes the later ones from that generator.
 */
#include "waters/scenes/SceneryModels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Mat4.h"
#include "platform/MeshBuilder.h"

namespace rw::scenery {

namespace {

using MeshBuilder::Box;
using MeshBuilder::Cylinder;
using MeshBuilder::Sphere;

// A xorshift generator: the same seed gives the same sequence, which keeps a model's shape stable
// between runs. A state of zero would stay zero for good; the added 977 keeps seed 0 away from it.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 977u) {}
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits over 2^24 - 1 give 0 to 1 with both ends possible, and 24 bits fit a
        // float exactly.
        return static_cast<float>(s & 0xFFFFFF) / 16777215.0f;
    }
    // `b` itself can come out, which matters where the result is turned into an array index.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Factors above 1 brighten and nothing is clamped here; alpha is left as it is.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Parts put together into one mesh.
struct Parts {
    MeshPtr mesh = std::make_shared<Mesh>();
    void Add(const MeshPtr& part, Vec3 at, Quat q = Quat::Identity(), Vec3 s = Vec3::One(), Color tint = Color::White()) {
        // The part is scaled first, then turned, then moved, so `s` works along the part's own
        // axes.
        mesh->Append(*part, Mat4::TRS(at, q, s), tint);
    }
    // A box from `a` to `b` (its long axis), `w` x `h` across.
    void Beam(Vec3 a, Vec3 b, float w, float h, Color c) {
        const Vec3 d = b - a;
        const float len = d.Magnitude();
        // Ends closer than 0.1 mm add nothing, which keeps the division by `len` below sound.
        if (len < 1e-4f) return;
        // The box is long in z and LookRotation turns z onto the direction. A nearly upright beam
        // would be parallel to the usual up vector, so Forward stands in for it: a rise of 3 over
        // a run of 4 has d.y / len = 0.6 and uses Up, a vertical post uses Forward.
        Add(Box({w, h, len}, c), (a + b) * 0.5f, Quat::LookRotation(d / len, std::fabs(d.y) > 0.99f * len ? Vec3::Forward() : Vec3::Up()));
    }
    // Call this after the last Add: bounds and the change mark cover what is in the mesh at that
    // moment. The returned pointer shares the mesh with this Parts, so a later Add would still
    // alter it.
    MeshPtr Done(const char* name) {
        mesh->name = name;
        mesh->RecalculateBounds();
        mesh->MarkChanged();
        return mesh;
    }

    // What the landmark is made of, for the colliders.
    std::vector<Solid> solids;
    // `size` is the full extent along each axis, not the half, and `q` turns the box about its
    // centre.
    void Block(Vec3 center, Vec3 size, Quat q = Quat::Identity()) { solids.push_back({center, size, q}); }
    // A solid box from `a` to `b` along its long axis, as Beam lays one.
    void SolidBeam(Vec3 a, Vec3 b, float w, float h) {
        const Vec3 d = b - a;
        const float len = d.Magnitude();
        if (len < 1e-4f) return;
        Block((a + b) * 0.5f, {w, h, len}, Quat::LookRotation(d / len, std::fabs(d.y) > 0.99f * len ? Vec3::Forward() : Vec3::Up()));
    }
    // A round body standing from `y0` to `y1`, `r` m round at the middle of
    // its height: three slabs turned 60 degrees from each other fill the
    // circle and reach out of it by a few per cent at most.
    void Round(float y0, float y1, float r, Vec3 at = {}) {
        // The slab corners lie at sqrt(0.95² + 0.5²) = 1.07 r, which is how far the solid reaches
        // past the circle.
        for (float yaw : {0.0f, 60.0f, 120.0f}) Block(at + Vec3{0, (y0 + y1) * 0.5f, 0}, {1.9f * r, y1 - y0, r}, Quat::Euler(0, yaw, 0));
    }
    // A rock, seen and solid: MeshBuilder::Rock's lump is about `size`
    // across and two thirds of that high.
    void Rock(float size, uint32_t seed, Vec3 at, Quat q = Quat::Identity(), Vec3 s = Vec3::One()) {
        Add(MeshBuilder::Rock(size, seed), at, q, s);
        // The solid box is smaller than the lump and takes the same scale and turn. Size 4.5 with
        // scale {1.2, 1.5, 1.2} gives a box of 4.32 x 3.71 x 4.32.
        Block(at, Vec3::Scale({size * 0.8f, size * 0.55f, size * 0.8f}, s), q);
    }
    // A roof of two slopes over `width` x `depth` at eaves height `y`, ridge along z.
    void SolidRoof(float width, float depth, float rise, Vec3 at) {
        const float x = width * 0.5f;
        // Each slope is a beam running from eaves to ridge, so the roof's depth is passed as the
        // beam's width. The 0.3 m thickness is centred on the slope line.
        SolidBeam(at + Vec3{-x, 0, 0}, at + Vec3{0, rise, 0}, depth, 0.3f);
        SolidBeam(at + Vec3{x, 0, 0}, at + Vec3{0, rise, 0}, depth, 0.3f);
    }
    // Moves the solids out, so it has to be the last call on a Parts.
    LandmarkModel Model(const char* name) { return {Done(name), std::move(solids)}; }
};

// A gable roof over `width` (x) by `depth` (z), ridge along z, eaves at y 0.
MeshPtr GableRoof(float width, float depth, float rise, Color c) {
    auto m = std::make_shared<Mesh>();
    const float x = width * 0.5f, z = depth * 0.5f;
    // Corners 0 to 2 are the gable at -z and 3 to 5 the one at +z, each in the order left eave,
    // right eave, ridge.
    const Vec3 p[6] = {{-x, 0, -z}, {x, 0, -z}, {0, rise, -z}, {-x, 0, z}, {x, 0, z}, {0, rise, z}};
    m->positions.assign(std::begin(p), std::end(p));
    m->colors.assign(6, c);
    // Adds a triangle that faces `out`: where the cross product of its edges points the other way,
    // two corners are swapped. `out` needs only the rough direction, so {-1, 1, 0} serves for a
    // slope of any pitch.
    auto tri = [&](uint32_t a, uint32_t b, uint32_t cc, Vec3 out) {
        const Vec3 n = Vec3::Cross(p[b] - p[a], p[cc] - p[a]);
        if (Vec3::Dot(n, out) < 0) std::swap(b, cc);
        m->indices.insert(m->indices.end(), {a, b, cc});
    };
    tri(0, 2, 1, {0, 0, -1});
    tri(3, 4, 5, {0, 0, 1});
    tri(0, 3, 5, {-1, 1, 0});
    tri(0, 5, 2, {-1, 1, 0});
    tri(1, 2, 5, {1, 1, 0});
    tri(1, 5, 4, {1, 1, 0});
    // The underside is closed too, since the eaves overhang the walls and can be seen from below.
    tri(0, 1, 4, {0, -1, 0});
    tri(0, 4, 3, {0, -1, 0});
    // The eight triangles share six corners between faces of different directions, so the hard
    // edges are left to MakeFlat.
    m->MakeFlat();
    m->RecalculateBounds();
    return m;
}

const Color kStone{0.60f, 0.58f, 0.53f, 1};
const Color kDarkStone{0.42f, 0.41f, 0.38f, 1};
const Color kTimber{0.40f, 0.29f, 0.19f, 1};
const Color kPlank{0.58f, 0.45f, 0.31f, 1};
const Color kOpening{0.08f, 0.07f, 0.06f, 1};
const Color kWhite{0.92f, 0.92f, 0.88f, 1};

// Blocks of a wall between two ground points, `height` tall, `thick`, with
// a few blocks missing from the top where `ruin` > 0.
void StoneWall(Parts& p, Vec3 a, Vec3 b, float height, float thick, float ruin, uint32_t seed) {
    Rng r(seed);
    const Vec3 d = b - a;
    const float len = d.Magnitude();
    // Blocks are at least 1.2 m long unless the wall itself is shorter: 7 m gives 5 blocks of 1.4
    // m.
    const int n = std::max(1, static_cast<int>(len / 1.2f));
    // The two ends must lie apart, as the direction is divided by the length.
    const Quat q = Quat::LookRotation(d / len, Vec3::Up());
    float mean = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        // The sine makes the middle of the wall lose most. With height 5, ruin 0.5 and a draw of
        // 1, a block at the middle keeps 2.5 m, while at the very end the weight falls to 0.3 and
        // 4.25 m would stand.
        const float h = height * (1.0f - ruin * r.Next() * (0.3f + 0.7f * std::sin(t * kPi)));
        mean += h / static_cast<float>(n);
        // Each block is 2 per cent longer than its share, so neighbours overlap and no gap shows
        // between them.
        p.Add(Box({thick, h, len / static_cast<float>(n) * 1.02f}, Shade(kStone, r.Range(0.85f, 1.08f))), a + d * t + Vec3{0, h * 0.5f, 0}, q);
    }
    // One box of the average height stands for the whole wall. Taller blocks stick out above it,
    // and the dips between them are solid.
    p.Block((a + b) * 0.5f + Vec3{0, mean * 0.5f, 0}, {thick, mean, len}, q);
}

// Rocks heaped round the foot and down below it: out on the water the
// heap reaches the bed, on land it is half buried.
void RockyBase(Parts& p, float radius, uint32_t seed) {
    Rng r(seed);
    for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 7; ++i) {
            const float a = 2.0f * kPi * (static_cast<float>(i) + r.Next() * 0.5f) / 7.0f;
            // Going down, the layers sit at y 0.3, -1.3 and -2.9, spread further out (0.5, 0.68,
            // 0.86 of the radius) and use larger rocks (1, 1.3, 1.6 times).
            const float d = radius * (0.5f + 0.18f * static_cast<float>(layer)) * r.Range(0.8f, 1.1f);
            const float size = radius * r.Range(0.55f, 0.8f) * (1.0f + 0.3f * static_cast<float>(layer));
            // The 21 rocks use the seeds from `seed` to `seed` + 20, so no two in a heap have the
            // same one.
            p.Rock(size, seed + static_cast<uint32_t>(layer * 7 + i), {std::cos(a) * d, 0.3f - 1.6f * static_cast<float>(layer), std::sin(a) * d},
                   Quat::Euler(0, r.Range(0, 360), 0));
        }
}

// A dark board 8 cm thick and no hole, without a solid of its own. Its centre must lie near the
// wall's outer face or it disappears inside: the mill's wall ends at z -3.3 and its windows at
// -3.32 stand out by 6 cm.
void Window(Parts& p, Vec3 at, Quat facing, float w, float h) {
    p.Add(Box({w, h, 0.08f}, kOpening), at, facing);
}

LandmarkModel Jetty(float length) {
    Parts p;
    p.Add(MeshBuilder::Jetty(length, 1.8f), {0, 0.35f, 0});
    for (float x : {-0.95f, 0.95f}) p.Add(Box({0.1f, 0.3f, length}, Shade(kTimber, 0.9f)), {x, 0.22f, length * 0.5f});
    for (float z : {length * 0.35f, length - 0.3f})
        for (float x : {-0.95f, 0.95f}) p.Add(Cylinder(0.1f, 1.5f, 6, kTimber), {x, -0.4f, z});
    // A lantern on a post at the far end.
    p.Add(Cylinder(0.05f, 2.0f, 6, kTimber), {0.8f, 0.35f, length - 0.4f});
    // The lantern spans y 2.35 to 2.65: it rests on the 2 m post that starts at 0.35, and the cone
    // begins at its top.
    p.Add(Box({0.22f, 0.3f, 0.22f}, {0.95f, 0.85f, 0.55f, 1}), {0.8f, 2.5f, length - 0.4f});
    p.Add(MeshBuilder::Cone(0.2f, 0.18f, 4, {0.15f, 0.15f, 0.16f, 1}), {0.8f, 2.65f, length - 0.4f});
    // The deck down to the posts' feet: no boat passes under a landing stage.
    p.Block({0, -0.4f, length * 0.5f}, {2.0f, 1.7f, length});
    // Solid from y 0.35 to 2.65, the post and the lantern together; the small cone on top is left
    // out.
    p.Block({0.8f, 1.5f, length - 0.4f}, {0.3f, 2.3f, 0.3f});
    return p.Model("Landmark_jetty");
}

LandmarkModel Boathouse() {
    Parts p;
    const Color wall{0.52f, 0.38f, 0.26f, 1};
    // On posts over the water's edge, the doors to the water (+Z).
    for (float x : {-2.1f, 2.1f})
        for (float z : {-3.0f, 0.0f, 3.0f}) p.Add(Cylinder(0.14f, 1.6f, 6, kTimber), {x, -1.2f, z});
    p.Add(Box({4.6f, 0.15f, 6.6f}, kPlank), {0, 0.35f, 0});
    p.Add(Box({4.4f, 2.6f, 6.2f}, wall), {0, 1.7f, -0.1f});
    // Nine darker strips, from z -2.9 to 2.7. They are 4.5 wide on a wall of 4.4, so 5 cm shows on
    // either side.
    for (float z = -2.9f; z < 3.0f; z += 0.7f) p.Add(Box({4.5f, 2.6f, 0.08f}, Shade(wall, 0.8f)), {0, 1.7f, z});
    // The front wall ends at z 3.0, so the door board from 2.97 to 3.07 stands just clear of it.
    p.Add(Box({2.6f, 2.0f, 0.1f}, kOpening), {0, 1.4f, 3.02f});
    p.Add(GableRoof(5.2f, 7.2f, 1.8f, {0.30f, 0.22f, 0.18f, 1}), {0, 3.0f, 0});
    // Walls down to the posts' feet, and the roof.
    p.Block({0, 0.9f, 0}, {4.6f, 4.2f, 6.6f});
    // Width, depth, rise and eaves repeat those of the GableRoof above and have to change with
    // them.
    p.SolidRoof(5.2f, 7.2f, 1.8f, {0, 3.0f, 0});
    return p.Model("Landmark_boathouse");
}

LandmarkModel Mill() {
    Parts p;
    // The ruined walls of a watermill, the wheel at its river side (+Z).
    StoneWall(p, {-3, 0, -3}, {3, 0, -3}, 5.5f, 0.6f, 0.2f, 1);
    // The walls run round the square corner to corner, each with its own seed so that their broken
    // tops differ.
    StoneWall(p, {3, 0, -3}, {3, 0, 3}, 5.0f, 0.6f, 0.5f, 2);
    StoneWall(p, {3, 0, 3}, {-3, 0, 3}, 4.5f, 0.6f, 0.7f, 3);
    StoneWall(p, {-3, 0, 3}, {-3, 0, -3}, 5.5f, 0.6f, 0.3f, 4);
    Window(p, {-1.2f, 2.6f, -3.32f}, Quat::Identity(), 0.8f, 1.1f);
    Window(p, {1.2f, 2.6f, -3.32f}, Quat::Identity(), 0.8f, 1.1f);
    Window(p, {-3.32f, 1.2f, 0}, Quat::Euler(0, 90, 0), 1.2f, 2.0f);
    // What is left of the roof: two rafters and a ridge beam.
    p.Beam({-3, 5.4f, -2.8f}, {0, 7.2f, -2.8f}, 0.2f, 0.2f, kTimber);
    p.Beam({0, 7.2f, -2.8f}, {3, 5.4f, -2.8f}, 0.2f, 0.2f, kTimber);
    p.Beam({0, 7.2f, -2.8f}, {0, 6.6f, 1.2f}, 0.18f, 0.18f, kTimber);
    // The wheel: a rim of boards and spokes on an axle from the wall.
    const Vec3 hub{0, 2.2f, 4.1f};
    // With the hub at y 2.2 the rim reaches down to -0.2, so the lowest paddles dip below the
    // water line at y 0.
    const float R = 2.4f;
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 16.0f, b = 2 * kPi * static_cast<float>(i + 1) / 16.0f;
        const Vec3 pa{std::cos(a) * R, std::sin(a) * R, 0}, pb{std::cos(b) * R, std::sin(b) * R, 0};
        for (float side : {-0.45f, 0.45f}) p.Beam(hub + pa + Vec3{0, 0, side}, hub + pb + Vec3{0, 0, side}, 0.12f, 0.12f, kTimber);
        // The paddle's 0.5 m side is its y axis and has to point away from the hub, hence the
        // angle less 90 degrees: at the top of the wheel a is 90 and the paddle is not turned at
        // all.
        p.Add(Box({0.06f, 0.5f, 1.0f}, kPlank), hub + pa * 1.02f, Quat::Euler(0, 0, a * kRad2Deg - 90.0f));
        // Every second rim point gets a spoke, eight in all.
        if (i % 2 == 0) p.Beam(hub, hub + pa, 0.09f, 0.09f, kTimber);
    }
    // The axle runs from z 2.9 to 4.7, so its inner end is buried in the wall that spans 2.7 to
    // 3.3.
    p.Beam(hub - Vec3{0, 0, 1.2f}, hub + Vec3{0, 0, 0.6f}, 0.25f, 0.25f, kTimber);
    // The wheel as a solid disc: a line or a boat does not go through its spokes.
    for (float roll : {0.0f, 60.0f, 120.0f}) p.Block(hub, {1.9f * R, R, 1.05f}, Quat::Euler(0, 0, roll));
    return p.Model("Landmark_mill");
}

LandmarkModel Lighthouse() {
    Parts p;
    // A rock to stand on, the tower tapering up in white and red.
    RockyBase(p, 3.8f, 40);
    const float H = 14.0f;
    for (int i = 0; i < 5; ++i) {
        const float y0 = H * static_cast<float>(i) / 5.0f, y1 = H * static_cast<float>(i + 1) / 5.0f;
        // The radius falls evenly from 1.8 to 1.2. Each drum's top radius is the next one's bottom
        // radius, 1.8 to 1.68 for the first, so the bands meet without a step.
        const float r0 = 1.8f - 0.6f * y0 / H, r1 = 1.8f - 0.6f * y1 / H;
        p.Add(Cylinder(r0, y1 - y0, 14, i % 2 ? Color{0.72f, 0.14f, 0.12f, 1} : kWhite, r1), {0, 0.8f + y0, 0});
    }
    const float top = 0.8f + H;
    p.Add(Cylinder(1.7f, 0.25f, 14, {0.2f, 0.2f, 0.22f, 1}), {0, top, 0});
    for (int i = 0; i < 12; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 12.0f;
        p.Add(Box({0.06f, 0.9f, 0.06f}, {0.2f, 0.2f, 0.22f, 1}), {std::cos(a) * 1.6f, top + 0.7f, std::sin(a) * 1.6f});
    }
    p.Add(Cylinder(0.9f, 1.6f, 10, {1.0f, 0.92f, 0.6f, 1}), {0, top + 0.25f, 0});
    p.Add(MeshBuilder::Cone(1.15f, 1.3f, 10, {0.25f, 0.10f, 0.09f, 1}), {0, top + 1.85f, 0});
    // The windows follow the taper: the tower's radius is about 1.58 at y 6 and 1.41 at y 10, so a
    // change of height needs a new z.
    Window(p, {0, 6.0f, 1.55f}, Quat::Identity(), 0.5f, 0.9f);
    Window(p, {0, 10.0f, 1.38f}, Quat::Identity(), 0.45f, 0.8f);
    p.Add(Box({1.0f, 2.0f, 0.1f}, kOpening), {0, 1.8f, 1.8f});
    // The solid tower is two straight drums with about the radius at their middle: 1.8 - 0.6 * 0.2
    // = 1.68 for the lower 5.6 m, and 1.38, taken as 1.4, for the rest.
    p.Round(0.8f, 0.8f + H * 0.4f, 1.68f);
    p.Round(0.8f + H * 0.4f, top, 1.4f);
    // One drum for the gallery, railing and lamp, as wide as the gallery floor; the next covers
    // the roof.
    p.Round(top, top + 1.85f, 1.7f);
    p.Round(top + 1.85f, top + 3.1f, 0.7f);
    return p.Model("Landmark_lighthouse");
}

// Planks along +Z over `len` m, rising a little to the middle, on posts.
LandmarkModel Footbridge(float len) {
    Parts p;
    // The rise is a twentieth of the length up to 1.2 m: 0.7 m for a 14 m bridge, and the limit is
    // reached at 24 m.
    const float rise = std::min(1.2f, len * 0.05f);
    const int planks = std::max(4, static_cast<int>(len / 0.3f));
    // Deck height at `z`: 0.6 at both ends and 0.6 + rise in the middle. Planks, posts, rails and
    // solids all ask it, which keeps them in line.
    auto y = [&](float z) { return 0.6f + rise * std::sin(kPi * z / len); };
    for (int i = 0; i < planks; ++i) {
        const float z = (static_cast<float>(i) + 0.5f) * len / static_cast<float>(planks);
        // The slope is the derivative of the deck curve. For 14 m with a rise of 0.7 it is 0.157
        // at the near end, about 9 degrees; the turn is negated below so that the plank's far edge
        // goes up.
        const float slope = std::atan(rise * kPi / len * std::cos(kPi * z / len)) * kRad2Deg;
        p.Add(Box({1.5f, 0.06f, len / static_cast<float>(planks) * 0.9f}, Shade(kPlank, i % 3 ? 1.0f : 0.9f)), {0, y(z), z},
              Quat::Euler(-slope, 0, 0));
    }
    // The spacing is rounded to divide the length evenly: 14 / 2.5 rounds to 6 gaps of 2.33 m,
    // seven pairs of posts. The 0.01 lets the last pair in despite float error in the sum, and the
    // max avoids a division by zero on a very short bridge.
    for (float z = 0; z <= len + 0.01f; z += len / std::max(1.0f, std::round(len / 2.5f))) {
        for (float x : {-0.72f, 0.72f}) {
            p.Add(Box({0.1f, 1.0f, 0.1f}, kTimber), {x, y(z) + 0.5f, z});
            p.Add(Cylinder(0.11f, 3.0f, 6, kTimber), {x, y(z) - 3.0f, z});
        }
    }
    const int rails = 16;
    // The curve is followed by 16 straight pieces, whose ends meet because both take their height
    // from y().
    for (int i = 0; i < rails; ++i) {
        const float z0 = len * static_cast<float>(i) / rails, z1 = len * static_cast<float>(i + 1) / rails;
        for (float x : {-0.72f, 0.72f}) {
            p.Beam({x, y(z0) + 1.0f, z0}, {x, y(z1) + 1.0f, z1}, 0.08f, 0.08f, kTimber);
            p.Beam({x, y(z0) + 0.5f, z0}, {x, y(z1) + 0.5f, z1}, 0.05f, 0.05f, kTimber);
            // The stringers under the deck, what shows of it from the side.
            p.Beam({x * 1.04f, y(z0) - 0.15f, z0}, {x * 1.04f, y(z1) - 0.15f, z1}, 0.1f, 0.32f, Shade(kTimber, 0.85f));
        }
    }
    // Deck, rails and posts as one wall from the posts' feet to the hand
    // rail, in pieces that follow the rise: too low to row under.
    const int pieces = std::max(2, static_cast<int>(len / 6.0f));
    for (int i = 0; i < pieces; ++i) {
        const float z0 = len * static_cast<float>(i) / pieces, z1 = len * static_cast<float>(i + 1) / pieces;
        // Centred 0.98 below the deck and 4.04 high, the box runs from 3 m under the deck, where
        // the posts end, to 1.04 above it, the top of the hand rail.
        p.SolidBeam({0, y(z0) - 0.98f, z0}, {0, y(z1) - 0.98f, z1}, 1.62f, 4.04f);
    }
    return p.Model("Landmark_footbridge");
}

// A masonry bridge along +Z of arches on piers standing in the water.
LandmarkModel StoneBridge(float len) {
    Parts p;
    // Arches are about 14 m wide and never fewer than two: 42 m gives three with a span of 14 and
    // piers 2.52 thick.
    const int arches = std::max(2, static_cast<int>(std::round(len / 14.0f)));
    const float span = len / static_cast<float>(arches);
    const float deck = 5.5f, pier = span * 0.18f;
    // Runs to `arches` inclusive, since both ends have a pier as well: four piers for three
    // arches.
    for (int i = 0; i <= arches; ++i) {
        const float z = span * static_cast<float>(i);
        // From 6 m below the water line up to the deck at 5.5: 11.5 high with its centre at -0.25.
        p.Add(Box({5.2f, deck + 6.0f, pier}, Shade(kStone, 0.92f)), {0, (deck - 6.0f) * 0.5f, z});
        // Cutwaters against the current.
        p.Add(Box({1.6f, deck * 0.7f, pier * 0.7f}, kDarkStone), {2.9f, deck * 0.2f, z}, Quat::Euler(0, 45, 0));
        // Turned 45 degrees, the block shows a corner to the water instead of a flat side. The
        // solids below repeat these numbers.
        p.Add(Box({1.6f, deck * 0.7f, pier * 0.7f}, kDarkStone), {-2.9f, deck * 0.2f, z}, Quat::Euler(0, 45, 0));
        p.Block({0, (deck - 6.0f) * 0.5f, z}, {5.2f, deck + 6.0f, pier});
        for (float x : {2.9f, -2.9f}) p.Block({x, deck * 0.2f, z}, {1.6f, deck * 0.7f, pier * 0.7f}, Quat::Euler(0, 45, 0));
    }
    // Each arch's ring of voussoirs, and the spandrel over it.
    for (int i = 0; i < arches; ++i) {
        // The clear opening between two pier faces. For a span of 14 it runs from 1.26 to 12.74,
        // so the arch radius is 5.74.
        const float z0 = span * static_cast<float>(i) + pier * 0.5f, z1 = span * static_cast<float>(i + 1) - pier * 0.5f;
        const float R = (z1 - z0) * 0.5f, zc = (z0 + z1) * 0.5f;
        // The height where the half circle starts, set so that its crown is 0.6 below the deck.
        // For a radius of 5.74 that is -0.84, below the water line.
        const float spring = deck - R - 0.6f;
        const int stones = 11;
        for (int k = 0; k < stones; ++k) {
            const float a0 = kPi * static_cast<float>(k) / stones, a1 = kPi * static_cast<float>(k + 1) / stones;
            // The minus before the cosine makes the ring start at z0 and end at z1.
            const Vec3 A{0, spring + std::sin(a0) * R, zc - std::cos(a0) * R}, B{0, spring + std::sin(a1) * R, zc - std::cos(a1) * R};
            p.Beam(A, B, 5.3f, 0.55f, Shade(kStone, k % 2 ? 0.95f : 1.05f));
            // Fill above the ring up to the deck.
            const float zm = (A.z + B.z) * 0.5f, ym = std::max(A.y, B.y);
            // The fill starts at the higher end of the stone. As the ring stays 0.6 or more below
            // the deck, its height cannot turn negative.
            p.Add(Box({5.0f, deck - ym, std::fabs(B.z - A.z) + 0.05f}, kStone), {0, (deck + ym) * 0.5f, zm});
            // Solid from the underside of the ring (its middle) to the deck.
            const float under = (A.y + B.y) * 0.5f - 0.27f;
            // One solid per stone keeps the opening under the arch free, where a single box would
            // close it.
            p.Block({0, (deck + under) * 0.5f, zm}, {5.3f, deck - under, std::fabs(B.z - A.z) + 0.05f});
        }
    }
    p.Add(Box({5.6f, 0.4f, len + pier}, kDarkStone), {0, deck + 0.2f, len * 0.5f});
    for (float x : {-2.6f, 2.6f}) p.Add(Box({0.4f, 0.9f, len + pier}, kStone), {x, deck + 0.85f, len * 0.5f});
    // Covers the deck slab (5.5 to 5.9) and the parapets (5.9 to 6.8) in one box, so the roadway
    // between the parapets is solid too.
    p.Block({0, deck + 0.65f, len * 0.5f}, {5.6f, 1.3f, len + pier});
    return p.Model("Landmark_stone_bridge");
}

LandmarkModel Church() {
    Parts p;
    // The tower of a drowned village's church, standing out of the water.
    const float w = 4.2f, h = 15.0f;
    // The tower goes from y -3 to 12, so its lowest 3 m are under water.
    p.Add(Box({w, h, w}, kStone), {0, h * 0.5f - 3.0f, 0});
    for (float y : {1.0f, 6.0f})
        for (int f = 0; f < 4; ++f) {
            const Quat q = Quat::Euler(0, 90.0f * static_cast<float>(f), 0);
            // The same turn is applied to the offset and to the board, so each window lies flat on
            // its own side of the tower.
            Window(p, q * Vec3{0, y + 1.5f, w * 0.5f + 0.02f}, q, 0.7f, 1.6f);
        }
    p.Add(Box({w + 0.4f, 0.4f, w + 0.4f}, kDarkStone), {0, h - 3.0f, 0});
    // A slate spire, a little cross on top.
    p.Add(MeshBuilder::Cylinder(w * 0.62f, 7.0f, 4, {0.25f, 0.27f, 0.31f, 1}, 0.0f), {0, h - 2.8f, 0}, Quat::Euler(0, 45, 0));
    p.Add(Box({0.08f, 1.1f, 0.08f}, {0.2f, 0.2f, 0.2f, 1}), {0, h + 4.6f, 0});
    p.Add(Box({0.6f, 0.08f, 0.08f}, {0.2f, 0.2f, 0.2f, 1}), {0, h + 4.8f, 0});
    p.Block({0, h * 0.5f - 3.0f, 0}, {w, h, w});
    p.Block({0, h - 3.0f, 0}, {w + 0.4f, 0.4f, w + 0.4f});
    // The spire in three steps.
    const float base = w * 0.62f * 0.7071f * 2.0f;
    for (int i = 0; i < 3; ++i) {
        const float y0 = h - 2.8f + 7.0f * static_cast<float>(i) / 3.0f;
        // Each step is as wide as the spire at the step's mid height: 5/6, 1/2 and 1/6 of the base
        // of about 3.68, so 3.07, 1.84 and 0.61.
        const float side = base * (1.0f - (static_cast<float>(i) + 0.5f) / 3.0f);
        p.Block({0, y0 + 7.0f / 6.0f, 0}, {side, 7.0f / 3.0f, side});
    }
    return p.Model("Landmark_church");
}

LandmarkModel Windmill() {
    Parts p;
    p.Add(Cylinder(2.6f, 9.0f, 12, kWhite, 1.8f), {0, 0, 0});
    p.Add(Box({1.1f, 2.0f, 0.1f}, kOpening), {0, 1.0f, 2.58f});
    Window(p, {0, 5.2f, 2.2f}, Quat::Euler(-5, 0, 0), 0.5f, 0.8f);
    p.Add(MeshBuilder::Cone(2.2f, 2.4f, 12, {0.30f, 0.24f, 0.20f, 1}), {0, 9.0f, 0});
    // Four sails on the cap, facing +Z, turned a little off the cross.
    const Vec3 hub{0, 9.6f, 2.3f};
    p.Beam(hub - Vec3{0, 0, 1.0f}, hub + Vec3{0, 0, 0.3f}, 0.3f, 0.3f, kTimber);
    for (int i = 0; i < 4; ++i) {
        // The arms point at 20, 110, 200 and 290 degrees.
        const float a = (static_cast<float>(i) * 90.0f + 20.0f) * kDeg2Rad;
        const Vec3 dir{std::cos(a), std::sin(a), 0};
        // `dir` turned a quarter within the plane of the sails; the battens and the cloth lie on
        // this side of the arm.
        const Vec3 side{-dir.y, dir.x, 0};
        p.Beam(hub, hub + dir * 7.0f, 0.18f, 0.18f, kTimber);
        for (int k = 1; k <= 6; ++k) p.Beam(hub + dir * (k * 1.1f), hub + dir * (k * 1.1f) + side * 1.4f, 0.06f, 0.06f, kTimber);
        // The cloth covers 1.3 to 6.9 m along the arm and lies 5 cm behind it, so the stock and
        // battens show in front. Its long side is y, hence the angle less 90 degrees.
        p.Add(Box({1.3f, 5.6f, 0.04f}, {0.85f, 0.82f, 0.74f, 1}), hub + dir * 4.1f + side * 0.75f + Vec3{0, 0, -0.05f},
              Quat::Euler(0, 0, std::atan2(dir.y, dir.x) * kRad2Deg - 90.0f));
        // The stock and its sail as one board.
        p.Block(hub + dir * 3.6f + side * 0.65f, {1.7f, 7.2f, 0.35f}, Quat::Euler(0, 0, std::atan2(dir.y, dir.x) * kRad2Deg - 90.0f));
    }
    // Two straight drums stand in for the taper from 2.6 to 1.8, each near the radius at its
    // middle, and a third for the cap.
    p.Round(0.0f, 4.5f, 2.38f);
    p.Round(4.5f, 9.0f, 2.02f);
    p.Round(9.0f, 10.6f, 1.5f);
    // The axle's solid, z 1.3 to 2.6, the same stretch as the beam above.
    p.Block(hub - Vec3{0, 0, 0.35f}, {0.5f, 0.5f, 1.3f});
    return p.Model("Landmark_windmill");
}

LandmarkModel Watchtower() {
    Parts p;
    Rng r(7);
    // A ruined round tower: courses of blocks, broken down on one side.
    const float R = 2.6f;
    const int courses = 18, around = 14;
    int top[around] = {};  // courses standing in each column
    for (int c = 0; c < courses; ++c)
        for (int k = 0; k < around; ++k) {
            // Odd courses are shifted by half a block, so the joints do not line up.
            const float a = 2 * kPi * (static_cast<float>(k) + 0.5f * static_cast<float>(c % 2)) / around;
            const float broken = 0.5f + 0.5f * std::cos(a - 0.6f);  // high on one side
            // The limit goes from all 18 courses on the high side to 9.9 on the low one, less up
            // to 2 at random. It is drawn anew for each block, so a block may be missing below one
            // that stands.
            if (static_cast<float>(c) > courses * (0.55f + 0.45f * broken) - r.Next() * 2.0f) continue;
            // Courses are laid from the bottom up, so the last write holds the highest standing
            // block, even above a gap.
            top[k] = c + 1;
            p.Add(Box({1.25f, 0.6f, 0.8f}, Shade(kStone, r.Range(0.82f, 1.06f))), {std::cos(a) * R, 0.3f + 0.6f * c, std::sin(a) * R},
                  Quat::Euler(0, -a * kRad2Deg + 90.0f, 0));
        }
    // The wall column by column, as high as it still stands; hollow inside.
    for (int k = 0; k < around; ++k) {
        // A quarter of a block is halfway between the even courses (0) and the odd ones (0.5), so
        // the solid fits both about equally.
        const float a = 2 * kPi * (static_cast<float>(k) + 0.25f) / around;
        const float h = 0.6f * static_cast<float>(top[k]);
        if (h > 0) p.Block({std::cos(a) * R, h * 0.5f, std::sin(a) * R}, {1.3f, h, 0.8f}, Quat::Euler(0, -a * kRad2Deg + 90.0f, 0));
    }
    Window(p, {0, 4.5f, R + 0.42f}, Quat::Identity(), 0.4f, 1.2f);
    p.Add(Box({1.0f, 2.0f, 0.2f}, kOpening), {0, 1.0f, R + 0.42f});
    RockyBase(p, 4.5f, 70);
    return p.Model("Landmark_watchtower");
}

LandmarkModel Cabin(Color wall) {
    Parts p;
    // Logs stacked with their ends crossing at the corners.
    const float w = 4.4f, d = 5.6f;
    const int logs = 9;
    for (int i = 0; i < logs; ++i) {
        // Logs are 0.30 thick but only 0.28 apart, so they sink into each other a little and leave
        // no slits.
        const float y = 0.15f + 0.28f * static_cast<float>(i);
        const Color c = Shade(wall, i % 2 ? 0.9f : 1.0f);
        for (float x : {-w * 0.5f, w * 0.5f}) p.Add(Cylinder(0.15f, d + 0.5f, 6, c), {x, y, -d * 0.5f - 0.25f}, Quat::Euler(90, 0, 0));
        // The end walls' logs are half a step higher than the side walls' logs, so they cross at
        // the corners by turns. The turns of 90 and -90 degrees lay the upright cylinders along +z
        // and +x, which is why each starts at the low end.
        for (float z : {-d * 0.5f, d * 0.5f}) p.Add(Cylinder(0.15f, w + 0.5f, 6, c), {-w * 0.5f - 0.25f, y + 0.14f, z}, Quat::Euler(0, 0, -90));
    }
    // A darker core behind the logs; it makes the walls closed whatever shows between the round
    // logs.
    p.Add(Box({w - 0.2f, 2.5f, d - 0.2f}, Shade(wall, 0.7f)), {0, 1.3f, 0});
    p.Add(Box({0.9f, 1.8f, 0.1f}, kOpening), {0.8f, 1.0f, d * 0.5f + 0.17f});
    Window(p, {-1.0f, 1.5f, d * 0.5f + 0.17f}, Quat::Identity(), 0.8f, 0.7f);
    p.Add(GableRoof(w + 1.2f, d + 1.6f, 1.7f, {0.24f, 0.26f, 0.22f, 1}), {0, 2.65f, 0.3f});
    p.Add(Box({0.6f, 2.4f, 0.6f}, kDarkStone), {-w * 0.3f, 3.2f, -d * 0.25f});
    // A porch on two posts.
    p.Add(Box({w, 0.1f, 1.6f}, kPlank), {0, 0.2f, d * 0.5f + 1.0f});
    for (float x : {-w * 0.45f, w * 0.45f}) p.Add(Box({0.12f, 2.4f, 0.12f}, kTimber), {x, 1.4f, d * 0.5f + 1.7f});
    p.Block({0, 1.4f, 0}, {w + 0.4f, 2.8f, d + 0.5f});
    // The same figures as the GableRoof above, with its shift of 0.3 towards the porch.
    p.SolidRoof(w + 1.2f, d + 1.6f, 1.7f, {0, 2.65f, 0.3f});
    p.Block({-w * 0.3f, 3.2f, -d * 0.25f}, {0.6f, 2.4f, 0.6f});
    // The porch floor's solid is 0.25 thick for a board of 0.1.
    p.Block({0, 0.2f, d * 0.5f + 1.0f}, {w, 0.25f, 1.6f});
    for (float x : {-w * 0.45f, w * 0.45f}) p.Block({x, 1.4f, d * 0.5f + 1.7f}, {0.16f, 2.4f, 0.16f});
    return p.Model("Landmark_cabin");
}

// A timber trestle along +Z: the deck and rails on braced bents.
LandmarkModel Trestle(float len) {
    Parts p;
    const float deck = 9.0f, bent = 5.0f;
    // Bents stand every 5 m from z 0, thirteen for 60 m. A length that is no multiple of 5 has its
    // last bent short of the far end. The solids further down use the same loop and must keep to
    // it.
    for (float z = 0; z <= len + 0.01f; z += bent) {
        const float foot = 2.2f;
        p.Beam({-foot, -4.0f, z}, {-1.0f, deck, z}, 0.3f, 0.3f, kTimber);
        p.Beam({foot, -4.0f, z}, {1.0f, deck, z}, 0.3f, 0.3f, kTimber);
        p.Beam({-0.3f, -4.0f, z}, {-0.3f, deck, z}, 0.28f, 0.28f, kTimber);
        p.Beam({0.3f, -4.0f, z}, {0.3f, deck, z}, 0.28f, 0.28f, kTimber);
        // Two crossed pairs of braces, from y 0.5 to 4.1 and from 4.5 to 8.1.
        for (float y : {0.5f, 4.5f}) {
            p.Beam({-foot + 0.4f, y, z}, {foot - 0.4f, y + 3.6f, z}, 0.14f, 0.2f, kTimber);
            p.Beam({foot - 0.4f, y, z}, {-foot + 0.4f, y + 3.6f, z}, 0.14f, 0.2f, kTimber);
        }
    }
    p.Add(Box({3.4f, 0.5f, len + 1.0f}, Shade(kTimber, 0.8f)), {0, deck + 0.25f, len * 0.5f});
    for (float z = 0.3f; z < len; z += 0.7f) p.Add(Box({2.8f, 0.14f, 0.24f}, Shade(kTimber, 0.7f)), {0, deck + 0.55f, z});
    for (float x : {-0.75f, 0.75f}) p.Add(Box({0.1f, 0.14f, len + 1.0f}, {0.35f, 0.33f, 0.32f, 1}), {x, deck + 0.68f, len * 0.5f});
    // Each braced bent as a wall narrowing upwards; boats go between them.
    for (float z = 0; z <= len + 0.01f; z += bent) {
        // Two boxes meet at y 2.5, the lower 4.5 wide and the upper 3.3, and together reach from
        // the legs' feet at -4 to the deck at 9.
        p.Block({0, -0.75f, z}, {4.5f, 6.5f, 0.4f});
        p.Block({0, 5.75f, z}, {3.3f, 6.5f, 0.4f});
    }
    p.Block({0, deck + 0.4f, len * 0.5f}, {3.4f, 0.8f, len + 1.0f});
    return p.Model("Landmark_trestle");
}

LandmarkModel RockArch() {
    Parts p;
    Rng r(31);
    // Lumps of rock round a half circle: a sea stack worn through.
    const float R = 7.0f;
    for (int i = 0; i <= 14; ++i) {
        // Fifteen lumps over half a circle lie about 1.57 m apart, much less than their size of
        // 3.2 or more, so they merge into one arch.
        const float a = kPi * static_cast<float>(i) / 14.0f;
        const float t = std::fabs(0.5f - static_cast<float>(i) / 14.0f) * 2.0f;  // 0 at the crown
        // Lumps grow from 3.2 at the crown to 4.8 at the feet.
        const float size = 3.2f + 1.6f * t;
        const Vec3 at{r.Range(-0.3f, 0.3f), std::sin(a) * R, -std::cos(a) * R};
        const Quat q = Quat::Euler(0, r.Range(0, 360), r.Range(-20, 20));
        p.Rock(size, 100 + static_cast<uint32_t>(i), at, q, {1.3f, 1.6f, 1.2f});
    }
    for (float z : {-R, R})
        for (int k = 0; k < 3; ++k)
        {
            const Vec3 at{r.Range(-1, 1), -0.5f + k * 1.3f, z + r.Range(-1, 1)};
            // The added 5 gives the two feet separate seeds, 130 to 132 and 135 to 137, clear of
            // the arch's 100 to 114.
            p.Rock(4.5f, 130 + static_cast<uint32_t>(k) + (z > 0 ? 5u : 0u), at, Quat::Euler(0, r.Range(0, 360), 0), {1.2f, 1.5f, 1.2f});
        }
    return p.Model("Landmark_rock_arch");
}

}  // namespace

// ---- the shore ----------------------------------------------------------------
MeshPtr Meadow(float height, float dry, uint32_t seed) {
    auto m = MeshBuilder::Reeds(12, height, 0.32f, seed + 31);
    const Color green{0.33f, 0.52f, 0.20f, 1}, straw{0.70f, 0.64f, 0.36f, 1};
    Rng r(seed);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        // How far up the blade the vertex is, 0 at the root and 1 at the tip. The lower limit of
        // 0.05 avoids a division by zero for a height of 0.
        const float up = std::clamp(m->positions[i].y / std::max(0.05f, height), 0.0f, 1.0f);
        // Roots take half the dryness and tips the whole: with `dry` 1 the tips are pure straw and
        // the roots an even mix.
        const Color c = Color::Lerp(green, straw, dry * (0.5f + 0.5f * up));
        m->colors[i] = Shade(c, 0.75f + 0.35f * up);
    }
    (void)r;
    m->name = "Meadow";
    // Only colours change after Reeds has built the mesh, so its bounds are left as they are.
    m->MarkChanged();
    return m;
}

MeshPtr Flowers(float height, Color petals, uint32_t seed) {
    Parts p;
    p.Add(Meadow(height * 0.8f, 0.1f, seed), {});
    Rng r(seed + 3);
    for (int i = 0; i < 5; ++i) {
        const float a = r.Range(0, 2 * kPi), d = r.Range(0.02f, 0.14f);
        const Vec3 at{std::cos(a) * d, height * r.Range(0.75f, 1.05f), std::sin(a) * d};
        // The stalk reaches from the ground to the flower head, so its centre is at half the
        // head's height.
        p.Add(Box({0.012f, at.y, 0.012f}, {0.30f, 0.45f, 0.18f, 1}), {at.x, at.y * 0.5f, at.z});
        p.Add(Sphere(0.035f, 3, 5, Shade(petals, r.Range(0.85f, 1.1f))), at, Quat::Identity(), {1, 0.55f, 1});
    }
    return p.Done("Flowers");
}

MeshPtr Pebbles(float spread, uint32_t seed) {
    Parts p;
    Rng r(seed);
    for (int i = 0; i < 6; ++i) {
        const float s = spread * r.Range(0.12f, 0.32f);
        // Seeds step by 7 for six stones, so neighbouring values of `seed` share no stone seed.
        auto stone = MeshBuilder::Rock(s, seed * 7 + static_cast<uint32_t>(i));
        // One draw mixes all three channels, so a stone stays on the line between grey and pale
        // sand.
        const Color tone = Color::Lerp({0.45f, 0.43f, 0.40f, 1}, {0.68f, 0.64f, 0.56f, 1}, r.Next());
        p.Add(stone, {r.Range(-0.5f, 0.5f) * spread, s * 0.15f, r.Range(-0.5f, 0.5f) * spread}, Quat::Euler(0, r.Range(0, 360), 0),
              {1, 0.7f, 1}, {tone.r / 0.5f, tone.g / 0.49f, tone.b / 0.46f, 1});
    }
    return p.Done("Pebbles");
}

MeshPtr Shrub(float height, uint32_t seed) {
    Parts p;
    Rng r(seed);
    const Color leaf{0.20f + r.Range(0, 0.06f), 0.38f + r.Range(0, 0.08f), 0.15f, 1};
    p.Add(Cylinder(height * 0.05f, height * 0.4f, 5, {0.32f, 0.24f, 0.16f, 1}), {});
    for (int i = 0; i < 5; ++i) {
        const float s = height * r.Range(0.35f, 0.55f);
        p.Add(Sphere(s, 3, 6, Shade(leaf, r.Range(0.8f, 1.15f))), {r.Range(-0.45f, 0.45f) * height, height * r.Range(0.35f, 0.7f), r.Range(-0.45f, 0.45f) * height},
              Quat::Euler(0, r.Range(0, 360), 0), {1.0f, 0.8f, 1.0f});
    }
    // Done comes after this, so the bounds and the change mark belong to the flattened mesh.
    p.mesh->MakeFlat();
    return p.Done("Shrub");
}

MeshPtr Birch(float height, uint32_t seed) {
    Parts p;
    Rng r(seed);
    // The bare trunk is 55 per cent of the height; the leaf clumps start at its top and go up to
    // 0.3 of the height further.
    const float trunk = height * 0.55f;
    p.Add(Cylinder(height * 0.025f, trunk, 6, {0.88f, 0.87f, 0.82f, 1}, height * 0.015f), {});
    // Dark marks on the bark.
    for (int i = 0; i < 5; ++i)
        p.Add(Box({height * 0.052f, 0.06f, height * 0.052f}, {0.15f, 0.14f, 0.13f, 1}), {0, trunk * r.Range(0.1f, 0.9f), 0});
    const Color leaf{0.38f + r.Range(0, 0.06f), 0.55f + r.Range(0, 0.08f), 0.20f, 1};
    for (int i = 0; i < 4; ++i) {
        const float s = height * r.Range(0.14f, 0.2f);
        p.Add(Sphere(s, 3, 6, Shade(leaf, r.Range(0.85f, 1.1f))), {r.Range(-0.1f, 0.1f) * height, trunk + height * r.Range(0.0f, 0.3f), r.Range(-0.1f, 0.1f) * height},
              Quat::Identity(), {0.9f, 1.5f, 0.9f});
    }
    p.mesh->MakeFlat();
    return p.Done("Birch");
}

MeshPtr Cliff(float width, float height, uint32_t seed) {
    Parts p;
    Rng r(seed);
    const Color tones[] = {{0.36f, 0.33f, 0.30f, 1}, {0.44f, 0.40f, 0.35f, 1}, {0.30f, 0.28f, 0.27f, 1}, {0.50f, 0.45f, 0.38f, 1}};
    // Columns in two ranks, the front ones broken off lower; each column in
    // three drums of a slightly different weathering.
    for (int rank = 0; rank < 2; ++rank) {
        const float z = rank == 0 ? 0.0f : -1.6f;
        // The step is less than or close to a column's width (1.4 to 1.9), so the columns stand
        // nearly shoulder to shoulder. It is drawn from the same generator as the rest.
        for (float x = -width * 0.5f; x < width * 0.5f; x += r.Range(1.3f, 1.8f)) {
            const float radius = r.Range(0.7f, 0.95f);
            const float h = height * (rank == 0 ? r.Range(0.55f, 0.95f) : r.Range(0.9f, 1.08f));
            // Columns start 2 m below the ground line, so uneven ground does not bare their feet
            // at once.
            float y = -2.0f;
            for (int drum = 0; drum < 3; ++drum) {
                // The buried 2 m count in: a column 7 m high is made of three drums of 3 m. Each
                // is drawn 1 per cent taller to close the joint.
                const float dh = (h + 2.0f) / 3.0f;
                // The range stops at 3.99 because Range can return its upper end, and 4 would
                // index past the last tone.
                const Color c = Shade(tones[static_cast<size_t>(r.Range(0.0f, 3.99f))], r.Range(0.9f, 1.1f));
                p.Add(Cylinder(radius, dh * 1.01f, 6, c), {x + r.Range(-0.1f, 0.1f), y, z + r.Range(-0.3f, 0.3f)}, Quat::Euler(0, r.Range(0, 60), 0));
                y += dh;
            }
        }
    }
    // Scree at the foot.
    for (int i = 0; i < 4; ++i)
        p.Add(MeshBuilder::Rock(r.Range(1.0f, 2.0f), seed * 3 + static_cast<uint32_t>(i)), {r.Range(-0.5f, 0.5f) * width, -0.3f, r.Range(0.8f, 1.8f)});
    return p.Done("Cliff");
}

MeshPtr FarCliff(float width, float height) {
    Parts p;
    // One box from y -2 to `height`, the same footing as Cliff. Its front at z 0.7 is near that of
    // Cliff's front columns, so swapping the two shifts the face little.
    p.Add(Box({width, height + 2.0f, 3.0f}, {0.38f, 0.35f, 0.32f, 1}), {0, height * 0.5f - 1.0f, -0.8f});
    return p.Done("FarCliff");
}

MeshPtr FarPine(float height) {
    Parts p;
    // A top radius of 0 makes the cylinder a cone. It starts at 0.15 of the height and the trunk
    // ends at 0.2, so no gap shows between them.
    p.Add(Cylinder(height * 0.2f, height * 0.85f, 5, {0.14f, 0.30f, 0.16f, 1}, 0.0f), {0, height * 0.15f, 0});
    p.Add(Cylinder(height * 0.03f, height * 0.2f, 3, {0.36f, 0.25f, 0.16f, 1}), {});
    return p.Done("FarPine");
}

MeshPtr FarCrown(float height, float trunkShare, Color crown) {
    Parts p;
    p.Add(Cylinder(height * 0.03f, height * trunkShare, 3, {0.40f, 0.30f, 0.20f, 1}), {});
    // The crown's centre is a fifth of the height above the trunk's top, so `trunkShare` moves
    // both together.
    p.Add(Sphere(height * 0.3f, 2, 5, crown), {0, height * (trunkShare + 0.2f), 0}, Quat::Identity(), {1.0f, 0.9f, 1.0f});
    return p.Done("FarCrown");
}

MeshPtr FarReeds(float height) {
    // Asks Reeds for 3 where Meadow asks for 12, and with a fixed seed, so equal heights give
    // equal clumps.
    auto m = MeshBuilder::Reeds(3, height, 0.3f, 5);
    m->name = "FarReeds";
    return m;
}

// ---- landmarks -----------------------------------------------------------------
LandmarkModel Landmark(const std::string& kind, float length) {
    // Only the jetty, the two bridges and the trestle use `length`; zero or less picks a default,
    // which LandmarkSpan repeats and which must stay the same in both.
    if (kind == "jetty") return Jetty(length > 0 ? length : 12.0f);
    if (kind == "boathouse") return Boathouse();
    if (kind == "mill") return Mill();
    if (kind == "lighthouse") return Lighthouse();
    if (kind == "footbridge") return Footbridge(length > 0 ? length : 14.0f);
    if (kind == "stone_bridge") return StoneBridge(length > 0 ? length : 42.0f);
    if (kind == "church") return Church();
    if (kind == "windmill") return Windmill();
    if (kind == "watchtower") return Watchtower();
    if (kind == "cabin") return Cabin({0.55f, 0.15f, 0.11f, 1});
    if (kind == "trestle") return Trestle(length > 0 ? length : 60.0f);
    if (kind == "rock_arch") return RockArch();
    // An unknown kind is no error: the caller gets a default LandmarkModel with nothing built.
    return {};
}

float LandmarkSpan(const std::string& kind, float length) {
    if (kind == "jetty") return length > 0 ? length : 12.0f;
    if (kind == "footbridge") return length > 0 ? length : 14.0f;
    if (kind == "stone_bridge") return length > 0 ? length : 42.0f;
    if (kind == "trestle") return length > 0 ? length : 60.0f;
    // Zero tells that the kind has no length of its own, whatever `length` says.
    return 0.0f;
}

float LandmarkFootprint(const std::string& kind, float length) {
    // The defaults make the span positive for all four long kinds, even with `length` 0, so this
    // test alone sorts them out.
    if (LandmarkSpan(kind, length) > 0) return kind == "stone_bridge" || kind == "trestle" ? 4.0f : 2.0f;
    if (kind == "mill") return 8.0f;
    if (kind == "lighthouse" || kind == "rock_arch") return 9.0f;
    if (kind == "watchtower") return 6.0f;
    (void)length;
    return 6.0f;
}

}  // namespace rw::scenery
