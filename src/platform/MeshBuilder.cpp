/*
 * Generates meshes in code: plain solids, terrain, plants, fish, tackle and a hand, plus a jointed
 * rod object and small software-rendered icons. Generators collect vertices in a Builder, sweep
 * profiles with Lathe or paths with Tube, and place finished parts into a larger mesh through
 * Append. Most end in Done, which replaces all normals, so part normals don't matter until then;
 * flat grids, terrain and reeds set their own. Variation comes from seeded hashes. BuildRod
 * creates world objects, while RenderIcon reads a mesh without changing it.
 */
#include "platform/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Mat4.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"

namespace rw::MeshBuilder {
namespace {

// Small deterministic noise so generated scenery varies without a Random.
struct Hash {
    uint32_t s;
    // Multiplying by an odd constant modulo 2^32 sends different seeds to different states, and
    // the added constant keeps seed 0 from giving state 0, which the xorshift steps could never
    // leave.
    explicit Hash(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    // Each call moves the state on, so the order of draws is part of a shape: adding one in the
    // middle changes everything drawn after it for a given seed.
    float Next() {  // 0..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits fit a float exactly, and dividing by 2^24 - 1 lets the result reach both
        // 0 and 1.
        return static_cast<float>(s & 0xFFFFFF) / 16777215.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Keeps no state: the value depends only on the two coordinates, so a cell gets the same result in
// whatever order cells are visited. Negative coordinates wrap to unsigned.
float Noise2(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

Color Mul(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Collects vertices and triangles; Tri() turns a triangle to face `out`
// so generators only have to know which way is outside.
struct Builder {
    MeshPtr mesh = std::make_shared<Mesh>();
    // Grows positions, colors and uv together so they stay the same length. Normals are not
    // touched and have to be filled in later.
    uint32_t V(Vec3 p, Color c, Vec2 uv = {}) {
        mesh->positions.push_back(p);
        mesh->colors.push_back(c);
        mesh->uv.push_back(uv);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c, Vec3 out) {
        const auto& p = mesh->positions;
        Vec3 n = Vec3::Cross(p[b] - p[a], p[c] - p[a]);
        // Only the sign matters, so out needs no unit length and may be rough. Swapping two
        // corners reverses the winding and with it the normal; a dot product of exactly zero keeps
        // the given order.
        if (Vec3::Dot(n, out) < 0.0f) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    // Both faces (thin blades, fins).
    void TwoSided(uint32_t a, uint32_t b, uint32_t c) {
        // The second triangle reuses the same vertices in reverse, so shared normals would cancel
        // out. Flattening in Done gives each side its own vertices and normal.
        mesh->indices.insert(mesh->indices.end(), {a, b, c, a, c, b});
    }
    // Corners must run round the outline, since both halves share the a-c diagonal. Each half is
    // turned on its own, so out has to suit both.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 out) {
        Tri(a, b, c, out);
        Tri(a, c, d, out);
    }
    void Add(const Mesh& other, const Mat4& m, Color tint = Color::White()) {
        mesh->Append(other, m, tint);
    }
    // Flat shading splits shared vertices, while the smooth branch averages over them. Parts that
    // arrived already flattened keep their facets even in the smooth branch, because their
    // vertices are no longer shared.
    MeshPtr Done(bool flat, std::string name) {
        mesh->name = std::move(name);
        if (flat) mesh->MakeFlat();
        else mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        mesh->MarkChanged();
        return mesh;
    }
};

// Surface of revolution about +Y through (radius, y) profile points,
// bottom to top; zero radii close the ends to a point, others get caps.
void Lathe(Builder& b, const std::vector<Vec2>& profile, int segments, const std::vector<Color>& colors,
           Vec3 offset = {}, bool capEnds = true) {
    // A ring needs three points to enclose anything. Both profile and colors must hold at least
    // one entry, because the last index is taken as size minus one.
    segments = std::max(segments, 3);
    std::vector<std::vector<uint32_t>> rings;
    for (size_t i = 0; i < profile.size(); ++i) {
        std::vector<uint32_t> ring;
        // When colors is shorter than the profile its last entry repeats: a cylinder with one
        // colour uses it for both rings.
        Color c = colors[std::min(i, colors.size() - 1)];
        for (int s = 0; s < segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 p{std::cos(a) * profile[i].x, profile[i].y, std::sin(a) * profile[i].x};
            ring.push_back(b.V(p + offset, c));
        }
        rings.push_back(ring);
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            int s2 = (s + 1) % segments;
            float a = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
            Vec3 radial{std::cos(a), 0, std::sin(a)};
            float dr = profile[i + 1].x - profile[i].x, dy = profile[i + 1].y - profile[i].y;
            // For a cone of radius 2 and height 3, dr = -2 and dy = 3, giving 3 outwards and 2 up.
            // The sign relies on the profile rising; listed top to bottom, walls would face
            // inwards.
            Vec3 out = radial * dy + Vec3{0, -dr, 0};  // perpendicular to the profile, outwards
            // Two equal profile points leave no slope to work from, so the hint falls back to
            // straight outwards.
            if (out.SqrMagnitude() < 1e-12f) out = radial;
            uint32_t a0 = rings[i][s], a1 = rings[i][s2], b0 = rings[i + 1][s], b1 = rings[i + 1][s2];
            if (profile[i].x > 1e-6f) b.Tri(a0, a1, b1, out);
            if (profile[i + 1].x > 1e-6f) b.Tri(a0, b1, b0, out);
            else b.Tri(a0, a1, b0, out);
        }
    if (!capEnds) return;
    auto cap = [&](size_t i, Vec3 out) {
        if (profile[i].x <= 1e-6f) return;
        Color c = colors[std::min(i, colors.size() - 1)];
        // The fan hangs from one new centre vertex and borrows the ring's own vertices, so a
        // smooth Done would round the rim; a flat one keeps it sharp.
        uint32_t centre = b.V(Vec3{0, profile[i].y, 0} + offset, c);
        for (int s = 0; s < segments; ++s) b.Tri(centre, rings[i][s], rings[i][(s + 1) % segments], out);
    };
    cap(0, Vec3::Down());
    cap(profile.size() - 1, Vec3::Up());
}

// TRS scales in the part's own axes first, then turns, then moves, so a squash is written for the
// unturned part.
Mat4 Place(Vec3 t, Quat q = Quat::Identity(), Vec3 s = Vec3::One()) { return Mat4::TRS(t, q, s); }
// Lathe solids grow along +Y; these turns lay them along +X or +Z with their base still at the
// placed point.
const Quat kYToX = Quat::FromToRotation(Vec3::Up(), Vec3::Right());
const Quat kYToZ = Quat::FromToRotation(Vec3::Up(), Vec3::Forward());

}  // namespace

// ---- primitives -----------------------------------------------------------
MeshPtr Box(Vec3 size, Color color) {
    Builder b;
    Vec3 h = size * 0.5f;
    const Vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : dirs) {
        // Any axis not parallel to n would do; a parallel one would make the cross product below
        // vanish.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = Vec3::Cross(n, u);
        // For size {2, 1, 4} the +X face gets centre {1, 0, 0}, du {0, 0.5, 0} and dv {0, 0, 2},
        // whose sums and differences are its corners.
        Vec3 c = Vec3::Scale(n, h);
        Vec3 du = Vec3::Scale(u, h), dv = Vec3::Scale(v, h);
        uint32_t a = b.V(c - du - dv, color, {0, 0}), bb = b.V(c + du - dv, color, {1, 0});
        uint32_t cc = b.V(c + du + dv, color, {1, 1}), d = b.V(c - du + dv, color, {0, 1});
        b.Quad(a, bb, cc, d, n);
    }
    return b.Done(true, "Box");
}

MeshPtr Cylinder(float radius, float height, int segments, Color color, float topRadius) {
    Builder b;
    // Below zero means the same radius as the bottom; zero itself is a real value and is how Cone
    // makes its point.
    if (topRadius < 0) topRadius = radius;
    Lathe(b, {{radius, 0}, {topRadius, height}}, segments, {color});
    return b.Done(true, "Cylinder");
}

MeshPtr Cone(float radius, float height, int segments, Color color) {
    return Cylinder(radius, height, segments, color, 0.0f);
}

MeshPtr Sphere(float radius, int rings, int segments, Color color) {
    Builder b;
    rings = std::max(rings, 3);
    std::vector<Vec2> prof;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the south pole to the north, rising as Lathe needs: four rings give -90, -45,
        // 0, 45 and 90 degrees, so five profile points.
        float a = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(rings);
        prof.push_back({std::cos(a) * radius, std::sin(a) * radius});
    }
    // The cosine of a rounded quarter turn isn't quite zero. Forcing it closes the poles exactly,
    // whatever the radius, so no end caps are needed.
    prof.front().x = 0;
    prof.back().x = 0;
    Lathe(b, prof, segments, {color}, {}, false);
    return b.Done(true, "Sphere");
}

MeshPtr PlaneGrid(float sizeX, float sizeZ, int cellsX, int cellsZ, Color color) {
    Builder b;
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    for (int r = 0; r <= cellsZ; ++r)
        for (int c = 0; c <= cellsX; ++c) {
            float u = static_cast<float>(c) / static_cast<float>(cellsX), v = static_cast<float>(r) / static_cast<float>(cellsZ);
            b.V({(u - 0.5f) * sizeX, 0, (v - 0.5f) * sizeZ}, color, {u, v});
        }
    int w = cellsX + 1;
    for (int r = 0; r < cellsZ; ++r)
        for (int c = 0; c < cellsX; ++c) {
            // With 2 cells across, w is 3 and the cell at row 1, column 0 uses vertices 3, 6, 7
            // and 4.
            uint32_t a = r * w + c, bb = (r + 1) * w + c, cc = (r + 1) * w + c + 1, d = r * w + c + 1;
            b.Quad(a, bb, cc, d, Vec3::Up());
        }
    // The sheet is flat, so its normals are known. Skipping Done keeps the vertices shared instead
    // of splitting them into six per cell.
    b.mesh->normals.assign(b.mesh->positions.size(), Vec3::Up());
    b.mesh->name = "PlaneGrid";
    b.mesh->RecalculateBounds();
    return b.mesh;
}

MeshPtr Ring(float inner, float outer, int segments, Color color) {
    Builder b;
    segments = std::max(segments, 3);
    for (int s = 0; s < segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.V({std::cos(a) * inner, 0, std::sin(a) * inner}, color, {0, 0});
        b.V({std::cos(a) * outer, 0, std::sin(a) * outer}, color, {1, 0});
    }
    for (int s = 0; s < segments; ++s) {
        // Even vertices are inner, odd ones outer, and the modulo joins the last segment to the
        // first: with four segments, s = 3 links 6 and 7 to 0 and 1.
        uint32_t i0 = 2 * s, o0 = 2 * s + 1, i1 = 2 * ((s + 1) % segments), o1 = i1 + 1;
        b.Quad(i0, o0, o1, i1, Vec3::Up());
    }
    b.mesh->normals.assign(b.mesh->positions.size(), Vec3::Up());
    b.mesh->name = "Ring";
    b.mesh->RecalculateBounds();
    return b.mesh;
}

MeshPtr Tube(const std::vector<Vec3>& pts, float radius, int sides, Color color, bool closed) {
    Builder b;
    // Fewer than two points give no direction to follow, so the result is an empty mesh that can
    // still be added to another.
    if (pts.size() < 2) return b.Done(true, "Tube");
    sides = std::max(sides, 3);
    size_t n = pts.size();
    std::vector<std::vector<uint32_t>> rings;
    Vec3 prevSide{};
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between their neighbours, so a ring sits halfway through
        // a bend; the ends have just one neighbour. A closed path wraps round and has no ends.
        Vec3 t = (i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1]);
        if (i > 0 && i + 1 < n) t = pts[i + 1] - pts[i - 1];
        if (closed) t = pts[(i + 1) % n] - pts[(i + n - 1) % n];
        t = t.Normalized();
        // The first ring picks a side vector square to the path, avoiding Up where the path is
        // nearly vertical. Later rings project the previous side onto their own plane, which
        // carries the frame along without twisting the tube.
        Vec3 side = i == 0 ? Vec3::Cross(t, std::fabs(t.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized()
                           : Vec3::ProjectOnPlane(prevSide, t).Normalized();
        // A sharp turn can bring the path in line with the previous side and leave nothing after
        // projection.
        if (side.SqrMagnitude() < 1e-8f) side = Vec3::Cross(t, Vec3::Right()).Normalized();
        prevSide = side;
        Vec3 up = Vec3::Cross(t, side);
        std::vector<uint32_t> ring;
        for (int s = 0; s < sides; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            ring.push_back(b.V(pts[i] + (side * std::cos(a) + up * std::sin(a)) * radius, color));
        }
        rings.push_back(ring);
    }
    // A closed path has one more segment, from the last point back to the first. An open tube gets
    // no end caps.
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        size_t j = (i + 1) % n;
        Vec3 mid = (pts[i] + pts[j]) * 0.5f;
        for (int s = 0; s < sides; ++s) {
            int s2 = (s + 1) % sides;
            // Outwards is from the middle of the path segment to the middle of this wall piece, so
            // the winding comes out right however the frame is turned.
            Vec3 pm = (b.mesh->positions[rings[i][s]] + b.mesh->positions[rings[j][s2]]) * 0.5f;
            b.Quad(rings[i][s], rings[i][s2], rings[j][s2], rings[j][s], pm - mid);
        }
    }
    return b.Done(true, "Tube");
}

// ---- scenery --------------------------------------------------------------
Color TerrainColor(const TerrainPalette& p, float h, Vec3 n, float noise) {
    // Bands are measured from the water level, not from zero. At 0.15 below it the blend is (-0.15
    // + 0.3) / 0.3, halfway from lake bed to sand.
    float above = h - p.waterLevel;
    Color c;
    if (above < -0.3f) c = p.lakeBed;
    else if (above < 0.0f) c = Color::Lerp(p.lakeBed, p.sand, (above + 0.3f) / 0.3f);
    else if (above < p.sandBand) c = p.sand;
    else if (above < p.sandBand + 0.5f) c = Color::Lerp(p.sand, p.grass, (above - p.sandBand) / 0.5f);
    else c = Color::Lerp(p.grass, p.darkGrass, noise);
    // Rock goes over the height bands and snow over rock, so a steep summit is still white. A
    // normal 0.075 under rockSlope gives half rock.
    if (above > 0.0f && n.y < p.rockSlope) c = Color::Lerp(c, p.rock, (p.rockSlope - n.y) / 0.15f);
    if (above > p.snowHeight) c = p.snow;
    float k = 0.94f + 0.12f * noise;
    return Mul(c, k);
}

MeshPtr TerrainMesh(const TerrainData& d, const TerrainPalette& pal, int step, int col0, int row0, int cols, int rows) {
    Builder b;
    if (!d.valid()) return b.Done(false, "Terrain");
    step = std::max(step, 1);
    int maxC = d.resolutionX - 1, maxR = d.resolutionZ - 1;
    col0 = mathf::Clamp(col0, 0, maxC);
    row0 = mathf::Clamp(row0, 0, maxR);
    // cols counts cells, so the patch includes the vertices on both borders; a negative count runs
    // to the edge of the grid.
    int c1 = cols < 0 ? maxC : std::min(maxC, col0 + cols);
    int r1 = rows < 0 ? maxR : std::min(maxR, row0 + rows);
    std::vector<int> cs, rs;
    for (int c = col0; c < c1; c += step) cs.push_back(c);
    // The far border is added whatever the step: columns 0 to 10 with step 4 give 0, 4, 8, 10.
    // Without it, a coarse patch could stop short of its neighbour.
    cs.push_back(c1);
    for (int r = row0; r < r1; r += step) rs.push_back(r);
    rs.push_back(r1);
    float dx = d.cellSizeX(), dz = d.cellSizeZ();
    auto& m = *b.mesh;
    for (int r : rs)
        for (int c : cs) {
            Vec3 p{d.origin.x + static_cast<float>(c) * dx, d.origin.y + d.Sample(c, r), d.origin.z + static_cast<float>(r) * dz};
            // Normals come from the height data rather than the triangles, so they don't change
            // with the step and agree along the border of two patches.
            Vec3 n = d.NormalAt(p.x, p.z);
            m.positions.push_back(p);
            m.normals.push_back(n);
            // Integer division by 3 gives blocks of three by three grid points the same noise.
            m.colors.push_back(TerrainColor(pal, p.y, n, Noise2(c / 3, r / 3)));
            m.uv.push_back({static_cast<float>(c) / static_cast<float>(maxC), static_cast<float>(r) / static_cast<float>(maxR)});
        }
    uint32_t w = static_cast<uint32_t>(cs.size());
    for (uint32_t r = 0; r + 1 < rs.size(); ++r)
        for (uint32_t c = 0; c + 1 < w; ++c) {
            // These are places in the vertex list just built, not grid columns, so they hold for
            // uneven steps. The a, bb, cc order faces up as long as cell sizes are positive.
            uint32_t a = r * w + c, bb = (r + 1) * w + c, cc = (r + 1) * w + c + 1, dd = r * w + c + 1;
            m.indices.insert(m.indices.end(), {a, bb, cc, a, cc, dd});
        }
    m.name = "Terrain";
    m.RecalculateBounds();
    return b.mesh;
}

MeshPtr WaterPlane(float sizeX, float sizeZ, int cellsX, int cellsZ) {
    auto m = PlaneGrid(sizeX, sizeZ, cellsX, cellsZ, Color::White());
    m->name = "Water";
    return m;
}

MeshPtr Reeds(int blades, float height, float spread, uint32_t seed) {
    // Single-sided blades: draw with a "doubleSided" material (the terrain
    // draws its details that way), which halves the triangles of a reed bed.
    Builder b;
    Hash h(seed);
    Color base{0.35f, 0.45f, 0.18f, 1}, tip{0.62f, 0.66f, 0.34f, 1};
    for (int i = 0; i < blades; ++i) {
        float a = h.Range(0, 2 * kPi), r = h.Range(0, spread);
        Vec3 root{std::cos(a) * r, 0, std::sin(a) * r};
        float ht = height * h.Range(0.6f, 1.15f);
        float lean = h.Range(-0.25f, 0.25f), leanA = h.Range(0, 2 * kPi);
        Vec3 bend{std::cos(leanA) * lean, 0, std::sin(leanA) * lean};
        float w = h.Range(0.015f, 0.028f);
        // The width runs square to the lean, so the blade bends over its flat face and not
        // edgewise.
        Vec3 side{-std::sin(leanA) * w, 0, std::cos(leanA) * w};
        Vec3 out = Vec3::Cross(side, Vec3::Up());
        const int segs = 2;
        uint32_t prevL = 0, prevR = 0;
        for (int s = 0; s <= segs; ++s) {
            float t = static_cast<float>(s) / segs;
            // The lean grows with t squared: none at the root, a quarter at half height, all at
            // the tip, which keeps the base upright.
            Vec3 c = root + Vec3{0, ht * t, 0} + bend * (t * t) * ht;
            Color col = Color::Lerp(base, tip, t);
            // Pairs of vertices at t = 0 and 0.5, then one tip: five vertices and three triangles
            // to a blade.
            if (s == segs) {
                uint32_t top = b.V(c, col);
                b.Tri(prevL, top, prevR, out);
                break;
            }
            uint32_t l = b.V(c - side, col), rr = b.V(c + side, col);
            if (s > 0) b.Quad(prevL, l, rr, prevR, out);
            prevL = l;
            prevR = rr;
        }
        if (i % 4 == 0) {  // a cattail head on some stems
            // The 0.64 is 0.8 squared, the blade's own bend at 80 percent height, so the head sits
            // on the stem.
            Vec3 top = root + Vec3{0, ht * 0.8f, 0} + bend * 0.64f * ht;
            Builder head;
            Lathe(head, {{0.0f, 0}, {0.024f, 0.03f}, {0.024f, 0.13f}, {0.0f, 0.16f}}, 4, {{0.40f, 0.26f, 0.14f, 1}}, {}, false);
            b.Add(*head.mesh, Place(top));
        }
    }
    MeshPtr m = b.mesh;
    m->name = "Reeds";
    m->RecalculateNormals();
    // Blades are lit as if facing up so both sides look the same.
    for (auto& n : m->normals) n = (n * 0.3f + Vec3::Up()).Normalized();
    m->RecalculateBounds();
    return m;
}

MeshPtr PineTree(float height, uint32_t seed) {
    Builder b;
    Hash h(seed);
    float trunkH = height * 0.25f;
    Builder trunk;
    Lathe(trunk, {{height * 0.035f, 0}, {height * 0.02f, trunkH * 1.3f}}, 6, {{0.36f, 0.25f, 0.16f, 1}});
    b.Add(*trunk.mesh, Mat4::Identity());
    Color g{0.13f + h.Range(0, 0.05f), 0.30f + h.Range(0, 0.08f), 0.16f, 1};
    float y = trunkH;
    // Three layers each start 0.6 of a layer above the last, so they span 0.6 + 0.6 + 1 = 2.2
    // layers. For height 10 they start at 2.5, 4.55 and 6.59, and the top is at 10.
    float layerH = (height - trunkH) / 2.2f;
    float r = height * 0.22f;
    for (int i = 0; i < 3; ++i) {
        Builder cone;
        Lathe(cone, {{r, 0}, {0, layerH}}, 7, {g});
        b.Add(*cone.mesh, Place({0, y, 0}, Quat::Euler(0, h.Range(0, 60), 0)), Mul(Color::White(), 1.0f - 0.05f * i));
        y += layerH * 0.6f;
        r *= 0.72f;
    }
    return b.Done(true, "PineTree");
}

MeshPtr LeafyTree(float height, uint32_t seed) {
    Builder b;
    Hash h(seed);
    float trunkH = height * 0.45f;
    Builder trunk;
    Lathe(trunk, {{height * 0.045f, 0}, {height * 0.03f, trunkH}}, 6, {{0.40f, 0.30f, 0.20f, 1}});
    b.Add(*trunk.mesh, Mat4::Identity());
    Color g{0.24f + h.Range(0, 0.08f), 0.44f + h.Range(0, 0.1f), 0.18f, 1};
    float crown = height * 0.3f;
    for (int i = 0; i < 3; ++i) {
        auto blob = Sphere(crown * h.Range(0.7f, 1.05f), 3, 6, Mul(g, h.Range(0.85f, 1.1f)));
        // Blob centres lie 0.6 to 0.78 of height up and radii are 0.21 to 0.315 of it, so the real
        // top falls between about 0.81 and 1.1 times height.
        Vec3 at{h.Range(-0.4f, 0.4f) * crown, trunkH + crown * h.Range(0.5f, 1.1f), h.Range(-0.4f, 0.4f) * crown};
        b.Add(*blob, Place(at));
    }
    return b.Done(true, "LeafyTree");
}

MeshPtr Rock(float size, uint32_t seed) {
    Hash h(seed);
    auto s = Sphere(size * 0.5f, 4, 6, Color{0.50f, 0.49f, 0.46f, 1});
    for (auto& p : s->positions) p = Vec3::Scale(p, {h.Range(0.8f, 1.2f), h.Range(0.5f, 0.8f), h.Range(0.8f, 1.2f)});
    // Moving the vertices left the sphere's face normals and bounds out of date; both are rebuilt
    // here.
    s->MakeFlat();
    s->RecalculateBounds();
    s->name = "Rock";
    return s;
}

MeshPtr GrassTuft(float height, uint32_t seed) {
    auto m = Reeds(6, height, 0.12f, seed + 77);
    // Replaces the reed gradient, and the brown of the heads, with one green.
    m->SetColor({0.35f, 0.55f, 0.22f, 1});
    m->name = "Grass";
    return m;
}

MeshPtr Jetty(float length, float width) {
    Builder b;
    Color plank{0.55f, 0.42f, 0.28f, 1}, post{0.35f, 0.27f, 0.18f, 1};
    // Rounds down, then stretches the pitch to fit: a length of 3.1 gives 12 planks about 0.258
    // apart. Each board covers 0.9 of its pitch, leaving a gap.
    int planks = std::max(1, static_cast<int>(length / 0.25f));
    for (int i = 0; i < planks; ++i) {
        float z = (static_cast<float>(i) + 0.5f) * length / static_cast<float>(planks);
        b.Add(*Box({width, 0.05f, length / planks * 0.9f}, Mul(plank, (i % 2) ? 0.92f : 1.0f)), Place({0, 0, z}));
    }
    for (float z = 0.2f; z < length; z += 2.0f)
        for (float x : {-width * 0.45f, width * 0.45f}) b.Add(*Box({0.12f, 1.6f, 0.12f}, post), Place({x, -0.8f, z}));
    // Boxes stay sharp-edged without flattening, since each of their triangles already has its own
    // vertices.
    return b.Done(false, "Jetty");
}

// ---- fish -----------------------------------------------------------------
MeshPtr Fish(const FishLook& L) {
    Builder b;
    const float len = std::max(L.length, 0.01f);
    const float bodyLen = len * 0.8f;
    const float maxH = len * L.height * 0.5f, maxW = len * L.width * 0.5f;
    const int sections = 12, around = 12;
    const float zNose = len * 0.5f;
    // lowerFins counts as set when its alpha is above zero; otherwise the lower fins take the main
    // fin colour.
    const Color lower = L.lowerFins.a > 0 ? L.lowerFins : L.fins;
    // The clamp keeps both divisions in profile away from zero.
    const float peak = std::clamp(L.deepest, 0.15f, 0.75f);
    auto profile = [&](float u) {  // u 0 nose .. 1 tail base; fraction of max height
        if (u < peak) {
            float t = u / peak;
            // Bluntness lowers the exponent. Halfway to the deepest point, bluntness 1 gives about
            // 0.78 of full height and bluntness 0 about 0.52. The floor of 0.08 below keeps the
            // snout from closing to a point.
            float e = 0.35f + 0.6f * (1.0f - L.headBluntness);
            return std::max(0.08f, std::pow(t, e));
        }
        float t = (u - peak) / (1.0f - peak);
        // Smoothstep is level at both ends, so the outline leaves the deepest point without a kink
        // and flattens out at the tail base.
        float s = t * t * (3 - 2 * t);
        return 1.0f + ((L.finsToTail ? 0.45f : 0.26f) - 1.0f) * s;
    };
    // The body fills 80 percent of the length from the +Z end; an ordinary tail of tailSize 1
    // takes the other 20, ending at -len / 2.
    auto zAt = [&](float u) { return zNose - u * bodyLen; };
    auto centre = [&](float u) { return maxH * 0.08f * (1.0f - u); };  // belly slightly fuller at the front
    auto top = [&](float u) { return centre(u) + maxH * profile(u) * L.backRise; };
    auto bottom = [&](float u) { return centre(u) - maxH * profile(u) * L.bellyDrop; };
    std::vector<std::vector<uint32_t>> rings;
    std::vector<float> zs;
    for (int i = 0; i <= sections; ++i) {
        const float u = static_cast<float>(i) / sections;
        const float z = zAt(u);
        const float hf = profile(u);
        const float ww = maxW * std::max(0.2f, hf);
        std::vector<uint32_t> ring;
        for (int k = 0; k < around; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / around;
            const float sy = std::sin(a);
            const float hh = maxH * hf * (sy > 0 ? L.backRise : L.bellyDrop);
            Vec3 p{std::cos(a) * ww, sy * hh + centre(u), z};
            Color c = sy > 0.35f ? Color::Lerp(L.side, L.back, (sy - 0.35f) / 0.5f) : Color::Lerp(L.belly, L.side, (sy + 0.6f) / 0.95f);
            // Twelve points round put sy at 0, 0.5, 0.87 and 1, of either sign, so onSide picks
            // the rows at 0 and 0.5. Changing the count shifts the patterns.
            const bool onSide = sy > -0.45f && sy < 0.85f;
            const bool body = i > 1 && i < sections;
            switch (L.pattern) {
                case FishPattern::Stripes:  // lengthwise bands
                    if (onSide && std::fmod(std::fabs(sy) * 4.0f, 1.0f) < 0.35f) c = Color::Lerp(c, L.patternColor, 0.7f);
                    break;
                case FishPattern::Bars:  // dark bars down the flank (perch, zander)
                    // Rings 2, 4, 6, 8 and 10 take the pattern colour; vertex colours blend into
                    // the plain rings between.
                    if (sy > -0.3f && body && i < sections - 1 && (i % 2 == 0)) c = Color::Lerp(c, L.patternColor, 0.75f);
                    break;
                case FishPattern::Spots:
                    if (onSide && body && ((i * 7 + k * 3) % 5 == 0)) c = L.patternColor;
                    break;
                case FishPattern::Band:  // a coloured band along the middle of the flank (rainbow trout)
                    if (std::fabs(sy) < 0.3f && body) c = Color::Lerp(c, L.patternColor, 0.8f);
                    else if (sy > 0.2f && body && ((i * 5 + k) % 4 == 0)) c = Color::Lerp(c, {0.1f, 0.1f, 0.08f, 1}, 0.6f);
                    break;
                case FishPattern::Mirror:  // a few big scales along the back and the lateral line
                    if (body && ((sy > 0.5f && i % 3 == 1) || (std::fabs(sy) < 0.15f && i % 2 == 0))) c = Color::Lerp(c, L.patternColor, 0.65f);
                    break;
                case FishPattern::Marbled:  // blotches all over (burbot, wels)
                    if (sy > -0.5f && ((i * 13 + k * 7) % 6 < 2)) c = Color::Lerp(c, L.patternColor, 0.7f);
                    break;
                case FishPattern::Plain: break;
            }
            ring.push_back(b.V(p, c));
        }
        rings.push_back(ring);
        zs.push_back(z);
    }
    for (int i = 0; i < sections; ++i)
        for (int k = 0; k < around; ++k) {
            int k2 = (k + 1) % around;
            const auto& P = b.mesh->positions;
            Vec3 mid = (P[rings[i][k]] + P[rings[i + 1][k2]]) * 0.5f;
            // This point shares the quad's height and depth, so only the sign of x decides which
            // way is out. Twelve points round put vertices on the midline, which keeps quads from
            // straddling it.
            Vec3 axis{0, mid.y, (zs[i] + zs[i + 1]) * 0.5f};
            Vec3 out = mid - axis;
            out.y *= 0.5f;
            b.Quad(rings[i][k], rings[i][k2], rings[i + 1][k2], rings[i + 1][k], out);
        }
    // Nose and tail-base caps.
    auto cap = [&](int i, Vec3 out, Vec3 at) {
        uint32_t c = b.V(at, b.mesh->colors[rings[i][0]]);
        for (int k = 0; k < around; ++k) b.Tri(c, rings[i][k], rings[i][(k + 1) % around], out);
    };
    cap(0, Vec3::Forward(), {0, maxH * 0.05f, zNose + len * 0.015f});
    cap(sections, Vec3::Back(), {0, centre(1.0f), zs.back()});
    // A fin standing off the back (or the belly, `down`) from u0 to u1:
    // tallest a third along, swept back.
    auto fin = [&](float u0, float u1, float height, bool down, Color c) {
        const int n = 4;
        uint32_t prevBase = 0, prevTip = 0;
        for (int j = 0; j <= n; ++j) {
            const float t = static_cast<float>(j) / n;
            const float u = u0 + (u1 - u0) * t;
            const float base = down ? bottom(u) : top(u);
            // Height factors at the five stations: 0.4, 0.9, 0.79, 0.52 and 0.25.
            const float rise = height * maxH * (t < 0.3f ? 0.4f + 2.0f * t : 1.0f - 0.75f * (t - 0.3f) / 0.7f);
            // The base sinks slightly into the body to hide the seam, and the tip row lies 4
            // percent of the length further back.
            const uint32_t bi = b.V({0, base + (down ? 0.02f : -0.02f) * maxH, zAt(u)}, c);
            const uint32_t ti = b.V({0, base + (down ? -rise : rise), zAt(u) - len * 0.04f}, c);
            if (j > 0) {
                b.TwoSided(prevBase, prevTip, ti);
                b.TwoSided(prevBase, ti, bi);
            }
            prevBase = bi;
            prevTip = ti;
        }
    };
    if (L.finsToTail) {
        // One low fin from the back round to the belly, the tail a rounded tip.
        fin(L.dorsalAt, 1.0f, L.dorsalHeight, false, L.fins);
        fin(0.55f, 1.0f, L.dorsalHeight, true, lower);
    } else {
        fin(L.dorsalAt, L.dorsalAt + L.dorsalLength, L.dorsalHeight, false, L.fins);
        // Starts 0.03 behind the first fin: dorsalAt 0.4 and dorsalLength 0.2 give 0.4 to 0.6,
        // then 0.63 to 0.84.
        if (L.secondDorsal) fin(L.dorsalAt + L.dorsalLength + 0.03f, L.dorsalAt + 2.0f * L.dorsalLength + 0.04f, L.dorsalHeight * 0.75f, false, L.fins);
        if (L.adipose) fin(0.82f, 0.88f, 0.22f, false, L.back);
        fin(0.66f, 0.78f, 0.45f, true, lower);  // anal fin
    }
    // Tail fin, forked by `tailFork`.
    const float zt = zs.back(), yt = centre(1.0f);
    const float tl = len * 0.2f * L.tailSize * (L.finsToTail ? 0.6f : 1.0f);
    const float hp = maxH * 0.22f, ht = maxH * 0.95f * L.tailSize * (L.finsToTail ? 0.6f : 1.0f);
    const float fork = L.finsToTail ? -0.3f : L.tailFork;
    uint32_t t0 = b.V({0, yt + hp, zt + len * 0.01f}, L.fins), t1 = b.V({0, yt + ht, zt - tl}, L.fins);
    // The middle of the tail edge lies at 1 - 0.6 * fork of the tail length: fork 1 cuts it back
    // to 0.4, fork 0 is straight, and -0.3 pushes it to 1.18, past the corners, for a rounded end.
    uint32_t t2 = b.V({0, yt, zt - tl * (1.0f - 0.6f * fork)}, L.fins);
    uint32_t t3 = b.V({0, yt - ht, zt - tl}, L.fins), t4 = b.V({0, yt - hp, zt + len * 0.01f}, L.fins);
    uint32_t tc = b.V({0, yt, zt + len * 0.01f}, L.fins);
    b.TwoSided(tc, t0, t1);
    b.TwoSided(tc, t1, t2);
    b.TwoSided(tc, t2, t3);
    b.TwoSided(tc, t3, t4);
    // Pectoral fins behind the gills, pelvic fins under the belly.
    for (float sx : {-1.0f, 1.0f}) {
        const float zp = zAt(0.22f), yp = centre(0.22f) - maxH * 0.35f * L.bellyDrop;
        uint32_t p0 = b.V({sx * maxW * 0.9f, yp, zp}, L.fins);
        uint32_t p1 = b.V({sx * maxW * 2.2f, yp - maxH * 0.3f, zp - len * 0.08f}, L.fins);
        uint32_t p2 = b.V({sx * maxW * 0.9f, yp - maxH * 0.2f, zp - len * 0.07f}, L.fins);
        b.TwoSided(p0, p1, p2);
        if (!L.finsToTail) {
            const float zv = zAt(0.5f), yv = bottom(0.5f) + maxH * 0.1f;
            uint32_t v0 = b.V({sx * maxW * 0.35f, yv, zv}, lower);
            uint32_t v1 = b.V({sx * maxW * 0.9f, yv - maxH * 0.4f, zv - len * 0.07f}, lower);
            uint32_t v2 = b.V({sx * maxW * 0.3f, yv, zv - len * 0.06f}, lower);
            b.TwoSided(v0, v1, v2);
        }
    }
    // Gill cover line and eyes.
    const float zg = zAt(0.2f);
    for (float sx : {-1.0f, 1.0f}) {
        const float hf = profile(0.2f);
        b.Add(*Box({maxW * 0.1f, maxH * hf * 1.2f, len * 0.006f}, Mul(L.side, 0.7f)), Place({sx * maxW * std::max(0.2f, hf) * 0.98f, centre(0.2f), zg}));
    }
    const float ze = zNose - bodyLen * 0.09f, ye = centre(0.09f) + maxH * 0.3f * profile(0.09f) / std::max(0.2f, profile(0.2f));
    const float er = std::max(len * 0.022f * L.eye, 0.002f);
    for (float sx : {-1.0f, 1.0f}) {
        const float hf = profile(0.09f) * maxW;
        const float x = sx * std::max(0.2f * maxH, hf) * 0.95f;
        // Both spheres are squashed to half across the head. The pupil is smaller but shifted
        // outwards, reaching 0.61 er past x while the iris reaches 0.5 er past a point nearer the
        // middle, so the pupil shows.
        b.Add(*Sphere(er, 4, 8, {0.70f, 0.58f, 0.30f, 1}), Place({x * 0.96f, ye, ze}, Quat::Identity(), {0.5f, 1, 1}));
        b.Add(*Sphere(er * 0.62f, 4, 8, {0.03f, 0.03f, 0.03f, 1}), Place({x + (x > 0 ? 1.0f : -1.0f) * er * 0.3f, ye, ze}, Quat::Identity(), {0.5f, 1, 1}));
    }
    if (L.barbels)
        for (float sx : {-1.0f, 1.0f})
            b.Add(*Tube({{sx * maxW * 0.2f, -maxH * 0.05f, zNose}, {sx * maxW * 0.8f, -maxH * 0.3f, zNose - len * 0.02f},
                         {sx * maxW * 1.1f, -maxH * 0.6f, zNose - len * 0.06f}},
                        len * 0.004f, 3, Mul(L.side, 0.8f)),
                  Mat4::Identity());
    return b.Done(true, "Fish");
}

// ---- tackle ---------------------------------------------------------------
// ---- the angler -------------------------------------------------------------
MeshPtr Hand(bool left, float R, float grip, Vec3 forearm, Color skin, Color sleeve) {
    Builder b;
    // The hand's own x offsets are multiplied by side, so left mirrors right; a forearm passed in
    // is used as given.
    const float side = left ? -1.0f : 1.0f;
    const float finger = 0.0085f;       // m, finger radius
    const float around = R + finger;    // the finger bones' path round the handle
    // A point on the circle round the handle at angle `a` (0 at the palm side,
    // +90 on top) and `z` along it.
    auto ring = [&](float a, float z, float r) { return Vec3{side * std::cos(a) * r, std::sin(a) * r, z}; };
    Color knuckle = Mul(skin, 0.93f), nail{0.93f, 0.80f, 0.74f, 1};
    // Palm and back of the hand: a thick slab beside the handle, knuckles on top.
    const float palmX = side * (around + 0.012f);
    b.Add(*Box({0.026f, 0.075f, 0.088f}, skin), Place({palmX, 0.004f, 0.0f}));
    b.Add(*Box({0.018f, 0.05f, 0.07f}, knuckle), Place({palmX + side * 0.01f, 0.012f, -0.02f}));
    // Fingers: three bones each, from the knuckle row over the top and round;
    // the middle finger longest, the little finger shortest.
    const float lengths[4] = {0.074f, 0.082f, 0.076f, 0.062f};
    const float zs[4] = {0.033f, 0.011f, -0.011f, -0.031f};
    const float start = 70.0f * kDeg2Rad;
    for (int f = 0; f < 4; ++f) {
        // Arc length over radius: with R = 0.012 the path radius is 0.0205, and the 0.082 middle
        // finger sweeps 4 radians, about 229 degrees. A thinner handle makes fingers wrap further.
        const float sweep = lengths[f] / around;  // radians the finger can cover
        const float curl = grip * sweep;
        std::vector<Vec3> pts;
        // The knuckle sits at the palm's top edge; an open hand reaches straight on.
        Vec3 base = ring(start, zs[f], around);
        // Starts halfway between palm edge and finger base, so the tube grows out of the palm.
        pts.push_back(Vec3{palmX, 0.036f, zs[f]} * 0.5f + base * 0.5f);
        const int steps = 6;
        for (int k = 0; k <= steps; ++k) {
            float t = static_cast<float>(k) / steps;
            Vec3 curled = ring(start + curl * t, zs[f], around);
            Vec3 flat = base + Vec3{-side * lengths[f] * t * 0.9f, lengths[f] * t * 0.2f, 0};
            // Both poses begin at base when t is 0, so the knuckle stays put while grip slides the
            // rest from straight (0) to wrapped (1).
            pts.push_back(Vec3::Lerp(flat, curled, grip));
        }
        b.Add(*Tube(pts, finger, 6, skin, false), Mat4::Identity());
        // Tube leaves its ends open; the sphere closes the fingertip.
        b.Add(*Sphere(finger * 1.02f, 4, 6, nail), Place(pts.back()));
    }
    // Thumb: from the heel of the palm, under the handle and up its far side.
    {
        std::vector<Vec3> pts;
        const float thumbStart = -40.0f * kDeg2Rad, thumbSweep = grip * 1.9f;
        for (int k = 0; k <= 5; ++k) {
            float t = static_cast<float>(k) / 5;
            // Negative angles take the thumb under the handle, the opposite way to the fingers: at
            // grip 1 it goes from -40 to about -149 degrees.
            Vec3 curled = ring(thumbStart - thumbSweep * t, 0.045f + 0.01f * t, around + 0.002f);
            Vec3 flat = Vec3{palmX, -0.03f, 0.04f} + Vec3{-side * 0.05f * t, -0.01f * t, 0.02f * t};
            pts.push_back(Vec3::Lerp(flat, curled, grip));
        }
        // Pins the root to the palm whatever the grip; the blend alone would let it drift towards
        // the handle.
        pts.front() = Vec3{palmX - side * 0.004f, -0.026f, 0.036f};
        b.Add(*Tube(pts, finger * 1.2f, 6, skin, false), Mat4::Identity());
        b.Add(*Sphere(finger * 1.15f, 4, 6, nail), Place(pts.back()));
    }
    // Wrist and forearm, widening back towards the elbow, in a sleeve.
    const Vec3 wrist{palmX, 0.0f, -0.05f};
    // Only the direction of forearm is used. A zero vector has none, so a default pointing back, a
    // little outwards and down, steps in.
    if (forearm.SqrMagnitude() < 1e-8f) forearm = {side * 0.15f, -0.08f, -1.0f};
    const Quat back = Quat::FromToRotation(Vec3::Up(), forearm.Normalized());
    Builder arm;
    Lathe(arm, {{0.0f, -0.005f}, {0.024f, 0.0f}, {0.028f, 0.08f}, {0.034f, 0.15f}}, 10, {skin});
    b.Add(*arm.mesh, Place(wrist, back));
    Builder cuff;
    // Wider than the arm and starting 0.13 along it, while the arm runs to 0.15, so the sleeve
    // swallows its end.
    Lathe(cuff, {{0.041f, 0.0f}, {0.043f, 0.02f}, {0.046f, 0.16f}, {0.0f, 0.17f}}, 10, {sleeve});
    b.Add(*cuff.mesh, Place(wrist + back * Vec3{0, 0.13f, 0}, back));
    // Without flattening, the arm and sleeve shade smoothly because their Lathe vertices are
    // shared, while the tubes, boxes and spheres came in already split and stay faceted.
    return b.Done(false, left ? "HandLeft" : "HandRight");
}

MeshPtr RodSection(float length, float r0, float r1, Color color, bool withGuide) {
    Builder b;
    Builder blank;
    Lathe(blank, {{r0, 0}, {r1, length}}, 6, {color});
    b.Add(*blank.mesh, Place({}, kYToX));
    if (withGuide) {
        Color metal{0.75f, 0.75f, 0.78f, 1};
        float gr = std::max(r0 * 2.5f, 0.006f);
        std::vector<Vec3> loop;
        for (int i = 0; i <= 6; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
            // The ring hangs below the blank: its centre is r0 + 1.6 gr under the axis. BuildRod
            // repeats this sum to place its guides, so change both together.
            loop.push_back({length * 0.95f, -r0 - gr * 1.6f + std::cos(a) * gr, std::sin(a) * gr});
        }
        b.Add(*Tube(loop, gr * 0.18f, 3, metal, true), Mat4::Identity());
        b.Add(*Box({gr * 0.3f, gr * 1.2f, gr * 0.3f}, metal), Place({length * 0.95f, -r0 - gr * 0.4f, 0}));
    }
    return b.Done(true, "RodSection");
}

MeshPtr RodHandle(float length, Color cork) {
    Builder b;
    Builder h;
    // Heights mix fixed and relative values, so length must exceed about 0.037 for the profile to
    // keep rising. The two dark entries colour the stretch from 0.62 to 0.7 of the length.
    Lathe(h, {{0.012f, 0}, {0.016f, 0.02f}, {0.015f, length * 0.55f}, {0.01f, length * 0.62f}, {0.013f, length * 0.7f},
              {0.014f, length}},
          8, {Mul(cork, 0.7f), cork, cork, {0.2f, 0.2f, 0.22f, 1}, {0.2f, 0.2f, 0.22f, 1}, cork});
    b.Add(*h.mesh, Place({}, kYToX));
    return b.Done(true, "RodHandle");
}

// A spinning reel in parts, so the rotor and the crank can turn: the body
// (gearbox and foot), the rotor (spool and bail, turning about +X, the rod's
// axis), the line wound on the spool, and the crank (turning about +Z from
// its pivot at the body's side, see ReelHandlePivot).
MeshPtr ReelBody(float s, Color body) {
    Builder b;
    const Color dark = Mul(body, 0.6f), trim{0.78f, 0.62f, 0.28f, 1};
    // The gearbox: a rounded housing behind the rotor, its back closed by
    // the rear drag knob.
    Builder box;
    // The profile rises from the closed tail at -0.72 s to the flat face at 0, so after the turn
    // the rotor's side lies at x = 0.
    Lathe(box, {{0, -s * 0.72f}, {s * 0.18f, -s * 0.7f}, {s * 0.27f, -s * 0.6f}, {s * 0.31f, -s * 0.42f}, {s * 0.3f, -s * 0.18f},
                {s * 0.24f, -s * 0.04f}, {s * 0.2f, 0}},
          14, {body});
    b.Add(*box.mesh, Place({}, Quat::FromToRotation(Vec3::Up(), Vec3::Right())));
    // The side plates, the crank's boss on the handle side (+Z).
    b.Add(*Cylinder(s * 0.26f, s * 0.06f, 14, dark), Place({-s * 0.3f, 0, s * 0.26f}, kYToZ));
    // Reaches from z = 0.31 s to 0.38 s; the crank's pivot at 0.3 s lies just behind it, so the
    // axle comes out through the boss.
    b.Add(*Cylinder(s * 0.11f, s * 0.07f, 10, trim), Place({-s * 0.3f, 0, s * 0.31f}, kYToZ));
    b.Add(*Cylinder(s * 0.2f, s * 0.05f, 12, dark), Place({-s * 0.3f, 0, -s * 0.3f}, kYToZ));
    // Rear drag knob, ribbed.
    b.Add(*Cylinder(s * 0.12f, s * 0.1f, 8, dark), Place({-s * 0.8f, 0, 0}, kYToX));
    b.Add(*Cylinder(s * 0.09f, s * 0.02f, 8, trim), Place({-s * 0.72f, 0, 0}, kYToX));
    // The leg curving up to the foot that sits in the reel seat.
    std::vector<Vec3> leg;
    for (int i = 0; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        leg.push_back({-s * (0.32f - 0.12f * t), s * (0.22f + 0.58f * t), 0});
    }
    b.Add(*Tube(leg, s * 0.06f, 6, body), Mat4::Identity());
    b.Add(*Box({s * 0.62f, s * 0.045f, s * 0.13f}, body), Place({-s * 0.2f, s * 0.82f, 0}));
    b.Add(*Box({s * 0.16f, s * 0.05f, s * 0.09f}, dark), Place({-s * 0.52f, s * 0.83f, 0}));
    b.Add(*Box({s * 0.16f, s * 0.05f, s * 0.09f}, dark), Place({s * 0.12f, s * 0.83f, 0}));
    // Anti-reverse switch under the housing.
    b.Add(*Box({s * 0.1f, s * 0.08f, s * 0.05f}, dark), Place({-s * 0.55f, -s * 0.28f, 0}));
    return b.Done(true, "ReelBody");
}

MeshPtr ReelRotor(float s, Color spool) {
    Builder b;
    const Quat along = Quat::FromToRotation(Vec3::Up(), Vec3::Right());
    const Color cup{0.22f, 0.23f, 0.26f, 1}, trim{0.78f, 0.62f, 0.28f, 1};
    // The rotor cup turning round the spool's skirt.
    Builder rc;
    Lathe(rc, {{s * 0.12f, -s * 0.02f}, {s * 0.3f, 0}, {s * 0.34f, s * 0.08f}, {s * 0.34f, s * 0.18f}, {s * 0.31f, s * 0.2f}},
          14, {cup}, {}, false);
    b.Add(*rc.mesh, Place({}, along));
    // The spool: a skirt, the arbor the line lies on and the front lip.
    Builder sp;
    // The wide points at 0.12 s and 0.47 s are the lips. ReelLine's profile, from 0.15 s to 0.45
    // s, lies between them and bulges to a radius of 0.43 s, lower than both.
    Lathe(sp, {{s * 0.36f, s * 0.08f}, {s * 0.44f, s * 0.12f}, {s * 0.38f, s * 0.15f}, {s * 0.37f, s * 0.44f},
               {s * 0.46f, s * 0.47f}, {s * 0.44f, s * 0.52f}, {s * 0.16f, s * 0.54f}},
          14, {spool});
    b.Add(*sp.mesh, Place({}, along));
    // Front drag knob.
    b.Add(*Cylinder(s * 0.14f, s * 0.1f, 10, cup), Place({s * 0.54f, 0, 0}, kYToX));
    b.Add(*Cylinder(s * 0.06f, s * 0.05f, 8, trim), Place({s * 0.64f, 0, 0}, kYToX));
    // Two arms reaching forward from the cup; the bail wire from one to the
    // other over the front of the spool, the line roller on the first.
    const Color wire{0.88f, 0.88f, 0.9f, 1};
    for (float side : {1.0f, -1.0f}) {
        std::vector<Vec3> arm{{s * 0.05f, side * s * 0.32f, 0}, {s * 0.2f, side * s * 0.42f, 0}, {s * 0.32f, side * s * 0.52f, 0}};
        b.Add(*Tube(arm, s * 0.045f, 5, cup), Mat4::Identity());
    }
    std::vector<Vec3> arc;
    for (int i = 0; i <= 14; ++i) {
        const float a = kPi * static_cast<float>(i) / 14.0f;
        // Half an ellipse in the XY plane from y = 0.54 s to -0.54 s, meeting the arms' tips at x
        // = 0.32 s and reaching 0.62 s in front.
        arc.push_back({s * (0.32f + 0.3f * std::sin(a)), s * 0.54f * std::cos(a), 0});
    }
    b.Add(*Tube(arc, s * 0.022f, 5, wire), Mat4::Identity());
    b.Add(*Cylinder(s * 0.06f, s * 0.1f, 8, {0.85f, 0.2f, 0.15f, 1}), Place({s * 0.32f, s * 0.5f, -s * 0.05f}, kYToZ));
    b.Add(*Box({s * 0.12f, s * 0.12f, s * 0.12f}, cup), Place({s * 0.32f, -s * 0.54f, 0}));
    return b.Done(true, "ReelRotor");
}

MeshPtr ReelLine(float s) {
    Builder b;
    Builder l;
    // White leaves the vertex colour neutral, so the material alone decides the line's colour.
    Lathe(l, {{s * 0.38f, s * 0.15f}, {s * 0.42f, s * 0.2f}, {s * 0.43f, s * 0.3f}, {s * 0.42f, s * 0.42f}, {s * 0.38f, s * 0.45f}}, 14,
          {Color::White()});
    b.Add(*l.mesh, Place({0, 0, 0}, kYToX));
    return b.Done(true, "ReelLine");
}

// ReelHandle is modelled with this point at its origin, so turning the crank about its own +Z
// needs no offset.
Vec3 ReelHandlePivot(float s) { return {-s * 0.3f, 0, s * 0.3f}; }

MeshPtr ReelHandle(float s, Color body) {
    Builder b;
    const Color trim{0.78f, 0.62f, 0.28f, 1};
    b.Add(*Cylinder(s * 0.045f, s * 0.14f, 8, body), Place({0, 0, 0}, kYToZ));  // the axle
    // The arm, tapering out from a nut to the knob's stem.
    b.Add(*Cylinder(s * 0.07f, s * 0.04f, 8, trim), Place({0, 0, s * 0.12f}, kYToZ));
    std::vector<Vec3> arm{{0, 0, s * 0.15f}, {0, -s * 0.25f, s * 0.17f}, {0, -s * 0.52f, s * 0.2f}};
    b.Add(*Tube(arm, s * 0.04f, 5, body), Mat4::Identity());
    b.Add(*Cylinder(s * 0.025f, s * 0.08f, 6, body), Place({0, -s * 0.55f, s * 0.2f}, kYToZ));
    // A round knob to pinch, flattened like a paddle.
    Builder knob;
    Lathe(knob, {{0, 0}, {s * 0.09f, s * 0.03f}, {s * 0.11f, s * 0.12f}, {s * 0.08f, s * 0.22f}, {0, s * 0.24f}}, 8,
          {{0.12f, 0.12f, 0.13f, 1}});
    // The 0.7 squashes the knob's own z, which kYToZ then turns to lie along y.
    b.Add(*knob.mesh, Place({0, -s * 0.55f, s * 0.27f}, kYToZ, {1.0f, 1.0f, 0.7f}));
    return b.Done(true, "ReelHandle");
}

MeshPtr Reel(float s, Color body, Color spool) {
    Builder b;
    // Joined into one mesh, the rotor and crank can no longer turn on their own; ReelLine is not
    // part of it.
    b.Add(*ReelBody(s, body), Mat4::Identity());
    b.Add(*ReelRotor(s, spool), Mat4::Identity());
    b.Add(*ReelHandle(s, body), Place(ReelHandlePivot(s)));
    return b.Done(true, "Reel");
}

MeshPtr Float(float h, Color tip, Color body) {
    Builder b;
    float r = h * 0.12f;
    Builder f;
    // The fourth point, at y = 0, is the first in the tip colour, so the origin marks where the
    // two colours change over.
    Lathe(f, {{0, -h * 0.45f}, {r * 0.4f, -h * 0.35f}, {r, -h * 0.1f}, {r * 0.9f, 0}, {r * 0.45f, h * 0.12f}},
          8, {body, body, body, tip, tip});
    b.Add(*f.mesh, Mat4::Identity());
    b.Add(*Cylinder(r * 0.18f, h * 0.45f, 5, tip), Place({0, h * 0.1f, 0}));
    b.Add(*Cylinder(r * 0.12f, h * 0.15f, 4, {0.2f, 0.2f, 0.2f, 1}), Place({0, -h * 0.6f, 0}));
    return b.Done(true, "Float");
}

MeshPtr Spoon(float len, Color c) {
    Builder b;
    auto s = Sphere(len * 0.5f, 4, 8, c);
    // A squashed ball: len long, 0.45 len wide and 0.12 len thick.
    b.Add(*s, Place({0, 0, 0}, Quat::Identity(), {0.45f, 0.12f, 1.0f}));
    // The half turn about Y swings the hook's point from +Z to -Z, away from the lure's front.
    b.Add(*Hook(len * 0.35f), Place({0, 0, -len * 0.55f}, Quat::Euler(0, 180, 0)));
    b.Add(*Tube({{0, 0, len * 0.5f}, {0, 0, len * 0.62f}}, len * 0.03f, 4, {0.7f, 0.7f, 0.7f, 1}), Mat4::Identity());
    return b.Done(true, "Spoon");
}

MeshPtr Spinner(float len, Color blade, Color body) {
    Builder b;
    b.Add(*Tube({{0, 0, len * 0.5f}, {0, 0, -len * 0.3f}}, len * 0.015f, 4, {0.75f, 0.75f, 0.75f, 1}), Mat4::Identity());
    Builder bd;
    Lathe(bd, {{0, 0}, {len * 0.07f, len * 0.08f}, {len * 0.06f, len * 0.3f}, {0, len * 0.35f}}, 8, {body});
    b.Add(*bd.mesh, Place({0, 0, -len * 0.05f}, kYToZ));
    auto bl = Sphere(len * 0.22f, 3, 8, blade);
    b.Add(*bl, Place({len * 0.1f, 0, len * 0.28f}, Quat::Euler(0, 20, 0), {0.55f, 0.08f, 1.0f}));
    b.Add(*Hook(len * 0.3f), Place({0, 0, -len * 0.38f}, Quat::Euler(0, 180, 0)));
    return b.Done(true, "Spinner");
}

MeshPtr Wobbler(float len, Color back, Color belly) {
    // Borrows Fish for the body; fields not set here keep the defaults of FishLook.
    FishLook l;
    l.length = len;
    l.height = 0.28f;
    l.width = 0.16f;
    l.back = back;
    l.side = Color::Lerp(back, belly, 0.5f);
    l.belly = belly;
    l.fins = {0.8f, 0.2f, 0.15f, 1};
    Builder b;
    b.Add(*Fish(l), Mat4::Identity());
    b.Add(*Box({len * 0.25f, len * 0.02f, len * 0.18f}, {0.9f, 0.9f, 0.95f, 0.8f}),
          Place({0, -len * 0.05f, len * 0.5f}, Quat::Euler(35, 0, 0)));
    b.Add(*Hook(len * 0.3f), Place({0, -len * 0.15f, 0}, Quat::Euler(0, 180, 0)));
    return b.Done(true, "Wobbler");
}

MeshPtr Hook(float s, Color c) {
    // Eye at the top, shank down along -Y, bend, point up; lies in the YZ plane.
    std::vector<Vec3> pts;
    pts.push_back({0, s * 0.5f, 0});
    pts.push_back({0, -s * 0.2f, 0});
    // Starts at 1 because i = 0 would repeat the shank's end. The half circle has radius 0.25 s:
    // lowest at y = -0.45 s and coming up at z = 0.5 s, right under the point.
    for (int i = 1; i <= 6; ++i) {
        float a = kPi * static_cast<float>(i) / 6.0f;
        pts.push_back({0, -s * 0.2f - std::sin(a) * s * 0.25f, (1.0f - std::cos(a)) * s * 0.25f});
    }
    pts.push_back({0, -s * 0.0f, s * 0.5f});
    Builder b;
    b.Add(*Tube(pts, s * 0.035f, 4, c), Mat4::Identity());
    std::vector<Vec3> eye;
    for (int i = 0; i <= 6; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
        // Centre 0.58 s and radius 0.08 s put the eye's lowest point at 0.5 s, the top of the
        // shank.
        eye.push_back({0, s * 0.58f + std::cos(a) * s * 0.08f, std::sin(a) * s * 0.08f});
    }
    b.Add(*Tube(eye, s * 0.03f, 3, c, true), Mat4::Identity());
    return b.Done(true, "Hook");
}

MeshPtr LandingNet(float hoop, float handle) {
    Builder b;
    Color metal{0.3f, 0.3f, 0.32f, 1}, net{0.18f, 0.26f, 0.22f, 1};
    b.Add(*Cylinder(0.015f, handle, 6, metal), Place({0, 0, 0}, kYToZ));
    std::vector<Vec3> ring;
    for (int i = 0; i < 16; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / 16.0f;
        // Centred one hoop radius past the handle's end, so the rim touches it. The first point
        // isn't repeated; Tube closes the loop.
        ring.push_back({std::cos(a) * hoop, 0, handle + hoop + std::sin(a) * hoop});
    }
    b.Add(*Tube(ring, 0.01f, 4, metal, true), Mat4::Identity());
    // The bag is a mesh of cords, open to the light between them: cords
    // down from the hoop meeting at the bottom, crossed by rings.
    const Vec3 centre{0, 0, handle + hoop};
    // Holds its width at first, then closes fast: about 0.88 of hoop halfway down and 0.28 at t =
    // 1.
    auto bagRadius = [&](float t) { return hoop * std::sqrt(std::max(0.0f, 1.0f - t * t * 0.92f)); };  // t 0 hoop .. 1 bottom
    const int cords = 14, rings = 6;
    for (int c = 0; c < cords; ++c) {
        float a = 2.0f * kPi * static_cast<float>(c) / cords;
        std::vector<Vec3> pts;
        for (int k = 0; k <= 8; ++k) {
            float t = static_cast<float>(k) / 8;
            pts.push_back(centre + Vec3{std::cos(a) * bagRadius(t), -hoop * 1.1f * t, std::sin(a) * bagRadius(t)});
        }
        b.Add(*Tube(pts, 0.0025f, 3, net, false), Mat4::Identity());
    }
    for (int r = 1; r <= rings; ++r) {
        // Dividing by rings + 1 leaves out both t = 0, where the hoop already is, and t = 1.
        float t = static_cast<float>(r) / (rings + 1);
        std::vector<Vec3> pts;
        for (int c = 0; c < 20; ++c) {
            float a = 2.0f * kPi * static_cast<float>(c) / 20;
            pts.push_back(centre + Vec3{std::cos(a) * bagRadius(t), -hoop * 1.1f * t, std::sin(a) * bagRadius(t)});
        }
        b.Add(*Tube(pts, 0.0025f, 3, net, true), Mat4::Identity());
    }
    return b.Done(true, "LandingNet");
}

MeshPtr Keepnet(float radius, float length) {
    Builder b;
    Color net{0.2f, 0.3f, 0.25f, 1};
    std::vector<Vec2> prof;
    for (int i = 0; i <= 5; ++i) prof.push_back({radius, -length * static_cast<float>(i) / 5.0f});
    // Listed from the mouth down, but Lathe takes profiles bottom to top or its walls would face
    // inwards.
    std::reverse(prof.begin(), prof.end());
    // The lowest point closes the bottom to a tip, while the uncapped top stays open.
    prof.front().x = 0;
    Builder n;
    Lathe(n, prof, 10, {net}, {}, false);
    auto& ni = n.mesh->indices;
    // Fixed before the loop, since the vector grows as each triangle gets a reversed copy that
    // shows from inside.
    size_t cnt = ni.size();
    for (size_t i = 0; i < cnt; i += 3) ni.insert(ni.end(), {ni[i], ni[i + 2], ni[i + 1]});
    b.Add(*n.mesh, Mat4::Identity());
    for (int i = 0; i <= 5; ++i) {
        std::vector<Vec3> ring;
        for (int k = 0; k < 12; ++k) {
            float a = 2.0f * kPi * static_cast<float>(k) / 12.0f;
            ring.push_back({std::cos(a) * radius, -length * static_cast<float>(i) / 5.0f, std::sin(a) * radius});
        }
        b.Add(*Tube(ring, 0.006f, 3, {0.15f, 0.15f, 0.15f, 1}, true), Mat4::Identity());
    }
    return b.Done(true, "Keepnet");
}

MeshPtr BoatHull(float length, float width, Color hull, Color inside) {
    Builder b;
    // Cross-sections along z: the bow narrows to a point, the stern is square.
    const int secs = 8;
    float depth = width * 0.38f;
    std::vector<std::array<uint32_t, 4>> outer, inner;  // keel-left, gunwale-left, gunwale-right, keel-right
    for (int i = 0; i <= secs; ++i) {
        float t = static_cast<float>(i) / secs;          // 0 stern .. 1 bow
        float z = (t - 0.5f) * length;
        // Full width up to 0.6 of the length, then a rounded taper: at t = 0.75 it is sqrt(0.625),
        // about 0.79. The max stops rounding from feeding the root a negative number at the bow.
        float half = width * 0.5f * (t < 0.6f ? 1.0f : std::sqrt(std::max(0.0f, 1.0f - (t - 0.6f) / 0.4f)));
        half = std::max(half, 0.01f);
        float rise = t > 0.7f ? (t - 0.7f) / 0.3f * depth * 0.4f : 0.0f;
        float keelHalf = half * 0.45f;
        outer.push_back({b.V({-keelHalf, -depth + rise, z}, Mul(hull, 0.8f)), b.V({-half, 0.0f + rise * 0.3f, z}, hull),
                         b.V({half, 0.0f + rise * 0.3f, z}, hull), b.V({keelHalf, -depth + rise, z}, Mul(hull, 0.8f))});
        // Inset by 0.05 for wall thickness; the lower limits stop the two sides from crossing at
        // the narrow bow.
        float ih = std::max(half - 0.05f, 0.005f), ik = std::max(keelHalf - 0.05f, 0.004f);
        inner.push_back({b.V({-ik, -depth + 0.06f + rise, z}, inside), b.V({-ih, 0.0f + rise * 0.3f, z}, inside),
                         b.V({ih, 0.0f + rise * 0.3f, z}, inside), b.V({ik, -depth + 0.06f + rise, z}, inside)});
    }
    for (int i = 0; i < secs; ++i) {
        auto& o0 = outer[i];
        auto& o1 = outer[i + 1];
        auto& i0 = inner[i];
        auto& i1 = inner[i + 1];
        // Outer walls face away from the middle and inner ones towards it, so each quad gets its
        // own hint. Corners run keel, keel, gunwale, gunwale to go round the outline.
        b.Quad(o0[0], o1[0], o1[1], o0[1], {-1, -0.3f, 0});
        b.Quad(o0[3], o1[3], o1[2], o0[2], {1, -0.3f, 0});
        b.Quad(o0[0], o1[0], o1[3], o0[3], {0, -1, 0});
        b.Quad(i0[0], i1[0], i1[1], i0[1], {1, 0.3f, 0});
        b.Quad(i0[3], i1[3], i1[2], i0[2], {-1, 0.3f, 0});
        b.Quad(i0[0], i1[0], i1[3], i0[3], {0, 1, 0});
        b.Quad(o0[1], o1[1], i1[1], i0[1], {0, 1, 0});  // gunwales
        b.Quad(o0[2], o1[2], i1[2], i0[2], {0, 1, 0});
    }
    // Transom at the stern.
    auto& o = outer[0];
    b.Quad(o[0], o[1], o[2], o[3], {0, 0, -1});
    // Two seats.
    b.Add(*Box({width * 0.85f, 0.04f, 0.3f}, inside), Place({0, -depth * 0.35f, -length * 0.25f}));
    b.Add(*Box({width * 0.85f, 0.04f, 0.3f}, inside), Place({0, -depth * 0.35f, length * 0.12f}));
    return b.Done(true, "Boat");
}

MeshPtr Oar(float len) {
    Builder b;
    Color wood{0.6f, 0.45f, 0.28f, 1};
    b.Add(*Cylinder(0.02f, len * 0.75f, 6, wood), Place({}, kYToZ));
    b.Add(*Box({0.14f, 0.02f, len * 0.28f}, wood), Place({0, 0, len * 0.85f}));
    return b.Done(true, "Oar");
}

MeshPtr Motor(float s) {
    Builder b;
    Color body{0.15f, 0.15f, 0.17f, 1}, accent{0.85f, 0.2f, 0.1f, 1};
    b.Add(*Box({s * 0.45f, s * 0.45f, s * 0.55f}, body), Place({0, s * 0.2f, 0}));
    // Slightly larger than the block it rings, so it stands 0.01 s proud; faces in the same plane
    // would fight for visibility.
    b.Add(*Box({s * 0.47f, s * 0.08f, s * 0.57f}, accent), Place({0, s * 0.1f, 0}));
    b.Add(*Box({s * 0.12f, s * 1.0f, s * 0.16f}, body), Place({0, -s * 0.45f, 0}));
    b.Add(*Box({s * 0.06f, s * 0.25f, s * 0.25f}, {0.6f, 0.6f, 0.6f, 1}), Place({0, -s * 0.85f, -s * 0.12f}));
    b.Add(*Cylinder(s * 0.03f, s * 0.45f, 5, body), Place({0, s * 0.25f, s * 0.25f}, kYToZ));
    return b.Done(true, "Motor");
}

MeshPtr Catapult(float s) {
    Builder b;
    Color wood{0.55f, 0.38f, 0.22f, 1};
    b.Add(*Cylinder(s * 0.06f, s * 0.5f, 6, wood), Mat4::Identity());
    b.Add(*Tube({{0, s * 0.5f, 0}, {-s * 0.25f, s * 0.95f, 0}}, s * 0.05f, 5, wood), Mat4::Identity());
    b.Add(*Tube({{0, s * 0.5f, 0}, {s * 0.25f, s * 0.95f, 0}}, s * 0.05f, 5, wood), Mat4::Identity());
    b.Add(*Tube({{-s * 0.25f, s * 0.95f, 0}, {0, s * 0.85f, -s * 0.15f}, {s * 0.25f, s * 0.95f, 0}}, s * 0.015f, 3,
                {0.75f, 0.2f, 0.15f, 1}),
          Mat4::Identity());
    b.Add(*Sphere(s * 0.06f, 3, 6, {0.3f, 0.3f, 0.3f, 1}), Place({0, s * 0.85f, -s * 0.15f}));
    return b.Done(true, "Catapult");
}

MeshPtr Sonar(float s) {
    Builder b;
    b.Add(*Box({s, s * 0.7f, s * 0.25f}, {0.18f, 0.2f, 0.24f, 1}), Mat4::Identity());
    // Layers step towards -Z, each sunk a little into the one behind, so their front faces never
    // share a plane.
    b.Add(*Box({s * 0.8f, s * 0.5f, s * 0.02f}, {0.2f, 0.55f, 0.75f, 1}), Place({0, s * 0.03f, -s * 0.13f}));
    b.Add(*Box({s * 0.3f, s * 0.05f, s * 0.02f}, {0.9f, 0.8f, 0.2f, 1}), Place({0, -s * 0.05f, -s * 0.145f}));
    b.Add(*Cylinder(s * 0.03f, s * 0.4f, 4, {0.1f, 0.1f, 0.1f, 1}), Place({s * 0.35f, s * 0.35f, 0}));
    return b.Done(true, "Sonar");
}

MeshPtr GroundbaitBall(float r, Color c) {
    auto m = Sphere(r, 4, 7, c);
    // The seed is fixed, so balls of one radius all have the same shape.
    Hash h(7);
    for (auto& p : m->positions) p = p * h.Range(0.88f, 1.1f);
    m->MakeFlat();
    m->RecalculateBounds();
    m->name = "Groundbait";
    return m;
}

MeshPtr Bait(float s, Color c) {
    // A short curled grub: a worm or maggot reads the same at this size.
    std::vector<Vec3> pts;
    // Runs 216 degrees round a circle of radius 0.5 s while climbing 0.05 s in z per step, a loose
    // coil.
    for (int i = 0; i <= 6; ++i) {
        float a = kPi * 1.2f * static_cast<float>(i) / 6.0f;
        pts.push_back({std::sin(a) * s * 0.5f, std::cos(a) * s * 0.5f, static_cast<float>(i) * s * 0.05f});
    }
    auto m = Tube(pts, s * 0.18f, 5, c);
    m->name = "Bait";
    return m;
}

MeshPtr LineSpool(float r, Color line) {
    Builder b;
    Builder sp;
    Color plastic{0.2f, 0.22f, 0.25f, 1};
    // Colours go point by point with the profile: the two middle points, the narrow core, take the
    // line's colour and the flanges stay plastic.
    Lathe(sp, {{r, 0}, {r, r * 0.1f}, {r * 0.8f, r * 0.12f}, {r * 0.8f, r * 0.68f}, {r, r * 0.7f}, {r, r * 0.8f}}, 14,
          {plastic, plastic, line, line, plastic, plastic});
    b.Add(*sp.mesh, Mat4::Identity());
    return b.Done(true, "LineSpool");
}

// Creates a handle object, then a chain of bones, each the child of the one before, with a guide
// on every bone and a tip at the end. The returned model points at these objects rather than
// copying them.
RodModel BuildRod(World& world, Transform* parent, float length, int sections, Color blankColor, Color cork) {
    RodModel rm;
    sections = std::max(sections, 2);
    // One white material shared by all the parts, so the vertex colours show unchanged.
    auto mat = MakeMaterial("Rod", Color::White());
    GameObject& root = world.CreateObject("Rod", parent);
    // The handle mesh is 0.45 long but the first bone starts at 0.4, so the blank begins inside
    // it.
    root.AddComponent<MeshFilter>(RodHandle(0.45f, cork));
    root.AddComponent<MeshRenderer>(mat);
    rm.root = &root;
    float handle = 0.4f;
    // For length 2.4 and 4 sections, seg is 0.5: bones at 0.4, 0.9, 1.4 and 1.9, tip at 2.4.
    // length must be greater than the 0.4 handle.
    float seg = (length - handle) / static_cast<float>(sections);
    float r0 = 0.009f, rTip = 0.0015f;
    Transform* prev = &root.transform();
    for (int i = 0; i < sections; ++i) {
        float t0 = static_cast<float>(i) / sections, t1 = static_cast<float>(i + 1) / sections;
        GameObject& bone = world.CreateObject("Bone" + std::to_string(i), prev);
        // Positions are relative to the parent, so turning one bone carries everything beyond it.
        bone.transform().localPosition = i == 0 ? Vec3{handle, 0, 0} : Vec3{seg, 0, 0};
        const float ra = r0 + (rTip - r0) * t0;
        bone.AddComponent<MeshFilter>(RodSection(seg, ra, r0 + (rTip - r0) * t1, blankColor, true));
        bone.AddComponent<MeshRenderer>(mat);
        rm.bones.push_back(&bone.transform());
        // Where RodSection puts this section's ring.
        GameObject& guide = world.CreateObject("Guide" + std::to_string(i), &bone.transform());
        // For the first section ra is 0.009 and the ring's radius 0.0225, so y is -0.009 - 0.036 =
        // -0.045.
        guide.transform().localPosition = {seg * 0.95f, -ra - std::max(ra * 2.5f, 0.006f) * 1.6f, 0};
        rm.guides.push_back(&guide.transform());
        prev = &bone.transform();
    }
    GameObject& tip = world.CreateObject("RodTip", prev);
    tip.transform().localPosition = {seg, 0, 0};
    rm.tip = &tip.transform();
    return rm;
}

// ---- icons ----------------------------------------------------------------
PicturePtr RenderIcon(const Mesh& mesh, int w, int h, Vec3 viewDir, Color bg) {
    // A small software rasteriser: it turns the mesh into view space, fits it to the picture,
    // fills triangles against a depth buffer, then outlines the result.
    auto pic = std::make_shared<Picture>();
    w = std::max(w, 1);
    h = std::max(h, 1);
    pic->width = w;
    pic->height = h;
    pic->name = "icon:" + mesh.name;
    pic->rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    auto toByte = [](float v) { return static_cast<uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); };
    for (size_t i = 0; i < pic->rgba.size(); i += 4) {
        pic->rgba[i] = toByte(bg.r);
        pic->rgba[i + 1] = toByte(bg.g);
        pic->rgba[i + 2] = toByte(bg.b);
        pic->rgba[i + 3] = toByte(bg.a);
    }
    if (mesh.positions.empty() || mesh.indices.empty()) return pic;

    // Turns viewDir onto +Z, so depth is simply z and smaller means nearer.
    Quat view = Quat::LookRotation(viewDir.Normalized()).Inverse();
    std::vector<Vec3> vp(mesh.positions.size());
    Bounds bb;
    for (size_t i = 0; i < vp.size(); ++i) {
        vp[i] = view * mesh.positions[i];
        if (i == 0) bb = {vp[i], vp[i]};
        else bb.Encapsulate(vp[i]);
    }
    Vec3 size = bb.size();
    // The tighter axis decides: a 2 by 2 mesh in a 100 by 50 picture gets 0.9 * min(50, 25) = 22.5
    // pixels per unit. The 0.9 leaves a margin where the rim can go, and the 1e-6 avoids dividing
    // by zero for edge-on shapes.
    float scale = 0.9f * std::min(static_cast<float>(w) / std::max(size.x, 1e-6f), static_cast<float>(h) / std::max(size.y, 1e-6f));
    Vec3 c = bb.center();
    std::vector<float> zbuf(static_cast<size_t>(w) * static_cast<size_t>(h), 1e30f);
    // The light is fixed to the model's axes and turned into view space with it, so changing
    // viewDir also changes which visible faces look lit.
    const Vec3 light = (view * Vec3{-0.4f, 0.8f, -0.45f}).Normalized();
    // Pixel rows run top to bottom; view +Y is up.
    auto px = [&](Vec3 p) { return Vec3{(p.x - c.x) * scale + w * 0.5f, h * 0.5f - (p.y - c.y) * scale, p.z}; };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        if (ia >= vp.size() || ib >= vp.size() || ic >= vp.size()) continue;
        Vec3 a = vp[ia], b = vp[ib], cc = vp[ic];
        Vec3 n = Vec3::Cross(b - a, cc - a);
        if (n.z >= 0) continue;  // faces away from the viewer (who looks along +Z)
        n = n.Normalized();
        float shade = 0.45f + 0.55f * std::max(0.0f, Vec3::Dot(n, light));
        Vec3 A = px(a), B = px(b), C = px(cc);
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({A.x, B.x, C.x}))));
        int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({A.x, B.x, C.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({A.y, B.y, C.y}))));
        int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({A.y, B.y, C.y}))));
        // Twice the signed area. The weights below are divided by it, so its sign cancels and
        // inside means none is negative; near zero the triangle has to be skipped.
        float area = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
        if (std::fabs(area) < 1e-9f) continue;
        Color ca = ia < mesh.colors.size() ? mesh.colors[ia] : Color::White();
        Color cb = ib < mesh.colors.size() ? mesh.colors[ib] : Color::White();
        Color ccol = ic < mesh.colors.size() ? mesh.colors[ic] : Color::White();
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                // Each weight is the share of the area opposite a corner: 1 at that corner, 0 on
                // the far side, with all three adding up to 1. They then blend depth and colour.
                float w0 = ((B.x - fx) * (C.y - fy) - (B.y - fy) * (C.x - fx)) / area;
                float w1 = ((C.x - fx) * (A.y - fy) - (C.y - fy) * (A.x - fx)) / area;
                float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float z = A.z * w0 + B.z * w1 + C.z * w2;
                size_t k = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                if (z >= zbuf[k]) continue;
                zbuf[k] = z;
                Color col{ca.r * w0 + cb.r * w1 + ccol.r * w2, ca.g * w0 + cb.g * w1 + ccol.g * w2,
                          ca.b * w0 + cb.b * w1 + ccol.b * w2, 1};
                uint8_t* p = &pic->rgba[k * 4];
                p[0] = toByte(col.r * shade);
                p[1] = toByte(col.g * shade);
                p[2] = toByte(col.b * shade);
                // Covered pixels are opaque whatever the alpha of the background or the vertices.
                p[3] = 255;
            }
    }
    // A dark rim makes light items readable on light buttons.
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Untouched depths are still 1e30, so this marks covered pixels. The rim reads this copy and
    // not the picture, or painted rim pixels would count as part of the item and spread.
    for (size_t k = 0; k < alpha.size(); ++k) alpha[k] = zbuf[k] < 1e29f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t k = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            if (alpha[k]) continue;
            // Only direct neighbours count, giving a rim one pixel wide; the x and y tests stop
            // reads outside the picture and across row ends.
            bool edge = (x > 0 && alpha[k - 1]) || (x + 1 < w && alpha[k + 1]) || (y > 0 && alpha[k - w]) ||
                        (y + 1 < h && alpha[k + w]);
            if (edge) {
                uint8_t* p = &pic->rgba[k * 4];
                p[0] = p[1] = p[2] = 20;
                p[3] = 170;
            }
        }
    return pic;
}

}  // namespace rw::MeshBuilder
