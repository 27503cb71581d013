// Generated models: valid arrays, faces turned outwards (so back-face
// culling keeps them), the sizes callers ask for, the rod's bone chain and
// icons drawn without a GPU.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/GameObject.h"
#include "platform/MeshBuilder.h"
#include "platform/World.h"

using namespace rw;
namespace MB = rw::MeshBuilder;

namespace {

// Signed volume from the triangles: positive when every face points out.
double SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // Each triangle forms a tetrahedron with the origin, whose signed volume is a . (b x c) /
        // 6. Over a closed mesh the parts outside the model cancel, so the sum is its volume
        // wherever the origin lies.
        v += Vec3::Dot(a, Vec3::Cross(b, c)) / 6.0;
    }
    return v;
}

// Catches NaN and infinity in positions and normals, such as a normal left by dividing by the
// length of a zero vector.
bool Finite(const Mesh& m) {
    for (auto& p : m.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    for (auto& n : m.normals)
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return false;
    return true;
}

}  // namespace

TEST(MeshBuilder, ClosedModelsFaceOutwards) {
    struct Case {
        const char* name;
        // A function rather than a finished mesh, so each model is built inside the loop, under
        // the trace that names it.
        std::function<MeshPtr()> make;
    };
    const Case cases[] = {
        {"box", [] { return MB::Box({1, 2, 3}); }},
        {"cylinder", [] { return MB::Cylinder(0.5f, 2.0f); }},
        {"cone", [] { return MB::Cone(0.5f, 2.0f); }},
        {"sphere", [] { return MB::Sphere(1.0f); }},
        {"pine", [] { return MB::PineTree(); }},
        {"leafy", [] { return MB::LeafyTree(); }},
        {"rock", [] { return MB::Rock(); }},
        {"float", [] { return MB::Float(); }},
        {"reel", [] { return MB::Reel(); }},
        {"rod section", [] { return MB::RodSection(0.5f, 0.01f, 0.005f, Color::White(), false); }},
        {"groundbait", [] { return MB::GroundbaitBall(); }},
        {"line spool", [] { return MB::LineSpool(); }},
        {"motor", [] { return MB::Motor(); }},
        {"sonar", [] { return MB::Sonar(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr m = c.make();
        ASSERT_TRUE(m && m->Valid());
        EXPECT_GT(m->triangleCount(), 0u);
        EXPECT_TRUE(Finite(*m));
        EXPECT_GT(SignedVolume(*m), 0.0) << "faces point inwards";
        EXPECT_EQ(m->normals.size(), m->positions.size());
    }
}

TEST(MeshBuilder, SurfacesFaceUp) {
    // Nine samples over 16 m lie 2 m apart, from -8 to 8 on both axes. The middle one is raised to
    // 3 so the surface is not flat everywhere.
    auto terrain = TerrainData::Flat(9, 9, 16, 16, {-8, 0, -8}, 1.0f);
    terrain->At(4, 4) = 3.0f;
    TerrainPalette pal;
    for (MeshPtr m : {MB::PlaneGrid(4, 6, 3, 5), MB::Ring(0.5f, 0.7f), MB::WaterPlane(10, 10, 4, 4),
                      MB::TerrainMesh(*terrain, pal), MB::TerrainMesh(*terrain, pal, 2, 2, 2, 4, 4)}) {
        SCOPED_TRACE(m->name);
        ASSERT_TRUE(m->Valid());
        ASSERT_GT(m->triangleCount(), 0u);
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
            // The y of the cross product is positive when the corners run anticlockwise seen from
            // above. Being strict, the check also rejects triangles without area.
            ASSERT_GT(Vec3::Cross(b - a, c - a).y, 0.0f);
        }
    }
    // The terrain mesh sits where the heightfield says, origin included.
    auto t = MB::TerrainMesh(*terrain, pal);
    // One vertex for each sample: 9 x 9.
    EXPECT_EQ(t->vertexCount(), 81u);
    EXPECT_FLOAT_EQ(t->bounds.min.x, -8.0f);
    EXPECT_FLOAT_EQ(t->bounds.max.y, 3.0f);
    // A coarser step keeps the window's edges.
    auto coarse = MB::TerrainMesh(*terrain, pal, 4);
    // A step of 4 keeps samples 0, 4 and 8 on each axis, so 3 x 3 vertices, and the last still
    // lies at x = 8.
    EXPECT_EQ(coarse->vertexCount(), 9u);
    EXPECT_FLOAT_EQ(coarse->bounds.max.x, 8.0f);
}

TEST(MeshBuilder, TerrainColoursFollowHeightAndSlope) {
    TerrainPalette p;
    p.waterLevel = 2.0f;
    // Allows a difference of 0.1 in each channel and leaves alpha out.
    auto close = [](Color a, Color b) { return std::fabs(a.r - b.r) < 0.1f && std::fabs(a.g - b.g) < 0.1f && std::fabs(a.b - b.b) < 0.1f; };
    // With the water at 2, a height of 2.2 is just above the shoreline and 0 is well under it.
    EXPECT_TRUE(close(MB::TerrainColor(p, 2.2f, Vec3::Up(), 0.5f), p.sand));
    EXPECT_TRUE(close(MB::TerrainColor(p, 0.0f, Vec3::Up(), 0.5f), p.lakeBed));
    Color high = MB::TerrainColor(p, 8.0f, Vec3::Up(), 0.0f);
    EXPECT_GT(high.g, high.r);
    // This normal has a y of about 0.32, some 72 degrees from upright, so the steepness decides
    // the colour even though the height is the same as above.
    EXPECT_TRUE(close(MB::TerrainColor(p, 8.0f, Vec3{0.9f, 0.3f, 0}.Normalized(), 0.5f), p.rock));
}

TEST(MeshBuilder, FishHasTheAskedLengthNoseForwardAndItsColours) {
    MB::FishLook look;
    look.length = 0.8f;
    look.back = {0, 0, 1, 1};
    look.belly = {1, 1, 0, 1};
    auto fish = MB::Fish(look);
    ASSERT_TRUE(fish->Valid());
    // The tolerance is 6 percent of the length, so anything from 0.752 to 0.848 passes.
    EXPECT_NEAR(fish->bounds.size().z, 0.8f, 0.8f * 0.06f);
    EXPECT_GT(fish->bounds.max.z, 0.38f);  // the nose is at +Z
    EXPECT_LT(fish->bounds.size().x, fish->bounds.size().y);  // flat from the side
    // The highest vertex of the body wears the back colour, the lowest the belly's.
    size_t top = 0, bottom = 0;
    for (size_t i = 0; i < fish->positions.size(); ++i) {
        // Fins stand out above and below the body, so their vertices would otherwise be taken for
        // the back or the belly.
        if (fish->colors[i] == look.fins) continue;
        if (fish->positions[i].y > fish->positions[top].y) top = i;
        if (fish->positions[i].y < fish->positions[bottom].y) bottom = i;
    }
    // The back is pure blue and the belly yellow, so strong blue can only come from the one and
    // strong red from the other.
    EXPECT_GT(fish->colors[top].b, 0.8f);
    EXPECT_GT(fish->colors[bottom].r, 0.8f);
}

TEST(MeshBuilder, RodIsABoneChainAlongX) {
    World world;
    auto rod = MB::BuildRod(world, nullptr, 3.0f, 5);
    ASSERT_NE(rod.root, nullptr);
    ASSERT_EQ(rod.bones.size(), 5u);
    ASSERT_NE(rod.tip, nullptr);
    // Each bone hangs from the one before it, which is why turning one carries everything further
    // out along with it.
    for (size_t i = 1; i < rod.bones.size(); ++i) EXPECT_EQ(rod.bones[i]->parent(), rod.bones[i - 1]);
    Vec3 tip = rod.tip->position();
    // At rest the rod is straight, so the tip lies the full 3 m along x.
    EXPECT_NEAR(tip.x, 3.0f, 1e-4f);
    EXPECT_NEAR(tip.y, 0.0f, 1e-4f);
    // Turning an inner bone about its Z bends the rest of the rod up or down.
    rod.bones[2]->localRotation = Quat::Euler(0, 0, -20);
    // The sine of 20 degrees is about 0.34, so a rise or drop of 0.2 needs only some 0.6 m of rod
    // beyond the turned bone.
    EXPECT_GT(std::fabs(rod.tip->position().y), 0.2f);
    EXPECT_LT(rod.tip->position().x, 3.0f);
}

TEST(MeshBuilder, IconsAreDrawnWithoutAGpu) {
    auto pic = MB::RenderIcon(*MB::Box({1, 1, 1}, {1, 0, 0, 1}), 64, 48);
    ASSERT_TRUE(pic->Valid());
    EXPECT_EQ(pic->width, 64);
    EXPECT_EQ(pic->height, 48);
    // Four bytes a pixel, rows of 64: the centre (32, 24) starts at byte (24 * 64 + 32) * 4 =
    // 6272.
    auto px = [&](int x, int y) { return &pic->rgba[(static_cast<size_t>(y) * 64 + x) * 4]; };
    EXPECT_EQ(px(0, 0)[3], 0);   // transparent corner
    EXPECT_EQ(px(32, 24)[3], 255);
    EXPECT_GT(px(32, 24)[0], 100);  // red, shaded
    EXPECT_LT(px(32, 24)[1], 30);
    // An empty mesh gives an empty (transparent) icon, not a crash.
    Mesh empty;
    auto blank = MB::RenderIcon(empty, 8, 8);
    ASSERT_TRUE(blank->Valid());
    EXPECT_EQ(blank->rgba[3], 0);
}
