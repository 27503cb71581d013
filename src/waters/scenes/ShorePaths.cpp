#include "waters/scenes/ShorePaths.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Mat4.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/TerrainData.h"
#include "platform/World.h"

namespace rw {

namespace {

constexpr float kStep = 0.6f;     // m between the band's rows
constexpr float kLift = 0.05f;    // m above the ground: clear of the ground's own triangles
constexpr float kWear = 0.8f;     // how much of the ground's colour the worn middle hides

float Lattice(int i, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth noise 0..1 along the path, features `scale` rows long.
float Wander(float t, float scale, uint32_t seed) {
    const float x = t / scale;
    const int i = static_cast<int>(std::floor(x));
    float f = x - static_cast<float>(i);
    f = f * f * (3 - 2 * f);
    return Lattice(i, seed) + (Lattice(i + 1, seed) - Lattice(i, seed)) * f;
}

Vec2 CatmullRom(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (b * 2.0f + (c - a) * t + (a * 2.0f - b * 5.0f + c * 4.0f - d) * t2 + (b * 3.0f - a - c * 3.0f + d) * t3) * 0.5f;
}

// The path's line, rounded through its points, one point every kStep m.
std::vector<Vec2> Rows(const std::vector<Vec2>& pts) {
    std::vector<Vec2> dense;
    const size_t n = pts.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec2 a = pts[i > 0 ? i - 1 : 0], b = pts[i], c = pts[i + 1], d = pts[std::min(i + 2, n - 1)];
        const int k = std::max(2, static_cast<int>(Vec2::Distance(b, c) / (kStep * 0.5f)));
        for (int j = 0; j < k; ++j) dense.push_back(CatmullRom(a, b, c, d, static_cast<float>(j) / static_cast<float>(k)));
    }
    dense.push_back(pts.back());
    std::vector<Vec2> rows{dense.front()};
    float since = 0.0f;
    for (size_t i = 1; i < dense.size(); ++i) {
        since += Vec2::Distance(dense[i - 1], dense[i]);
        if (since >= kStep || i + 1 == dense.size()) {
            rows.push_back(dense[i]);
            since = 0.0f;
        }
    }
    return rows;
}

}  // namespace

MeshPtr PathMesh(const FisheryPath& path, const TerrainData& ground, float waterLevel, uint32_t seed) {
    auto m = std::make_shared<Mesh>();
    m->name = "ShorePath";
    if (path.points.size() < 2) return m;
    const std::vector<Vec2> rows = Rows(path.points);
    const Color earth{0.43f, 0.34f, 0.24f, 1}, gravel{0.56f, 0.52f, 0.45f, 1}, rut{0.33f, 0.26f, 0.19f, 1};
    // Across the band: where each point lies (share of the half width) and how much earth shows there.
    const float across[5] = {-1.45f, -0.7f, 0.0f, 0.7f, 1.45f};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Vec2 p = rows[i];
        const Vec2 next = rows[std::min(i + 1, rows.size() - 1)], prev = rows[i > 0 ? i - 1 : 0];
        Vec2 t = next - prev;
        t = t.Magnitude() > 1e-5f ? t / t.Magnitude() : Vec2{1, 0};
        const Vec2 side{t.y, -t.x};
        const float row = static_cast<float>(i);
        // Wider and narrower as feet have worn it; the line itself weaves a little.
        const float half = path.width * 0.5f * (0.8f + 0.4f * Wander(row, 9.0f, seed));
        const float weave = (Wander(row, 14.0f, seed + 5) - 0.5f) * path.width * 0.35f;
        // The two ends fade out rather than stop square.
        const float ends = std::min({1.0f, row / 4.0f, static_cast<float>(rows.size() - 1 - i) / 4.0f});
        for (int k = 0; k < 5; ++k) {
            const float edgeJitter = k == 0 || k == 4 ? (Lattice(static_cast<int>(i) * 5 + k, seed + 11) - 0.5f) * 0.5f : 0.0f;
            const Vec2 q = p + side * (weave + half * (across[k] + edgeJitter));
            const float h = ground.HeightAt(q.x, q.y);
            const float grain = Lattice(static_cast<int>(i) * 7 + k, seed + 3);
            Color c = k == 2 ? Color::Lerp(earth, gravel, 0.3f + 0.5f * grain) : Color::Lerp(rut, earth, grain);
            // No path under the water: it fades out at the edge.
            const float dry = std::clamp((h - waterLevel - 0.05f) / 0.25f, 0.0f, 1.0f);
            c.a = (k == 0 || k == 4 ? 0.0f : kWear) * dry * ends;
            m->positions.push_back({q.x, h + kLift, q.y});
            m->normals.push_back(ground.NormalAt(q.x, q.y));
            m->colors.push_back(c);
        }
        if (i == 0) continue;
        const uint32_t b = static_cast<uint32_t>(i * 5), a = b - 5;
        for (uint32_t k = 0; k < 4; ++k) {
            // Wound to face up whichever way the path runs.
            m->indices.insert(m->indices.end(), {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
        }
    }
    // Face up: flip the winding where the path's side points the other way.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        const Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
        if (Vec3::Cross(b - a, c - a).y < 0) std::swap(m->indices[i + 1], m->indices[i + 2]);
    }
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

void DrawShorePaths(World& world, const std::vector<FisheryPath>& paths, const TerrainData& ground, float waterLevel,
                    uint32_t seed) {
    if (paths.empty()) return;
    auto all = std::make_shared<Mesh>();
    all->name = "ShorePaths";
    for (size_t i = 0; i < paths.size(); ++i) all->Append(*PathMesh(paths[i], ground, waterLevel, seed + static_cast<uint32_t>(i) * 31u), Mat4::Identity());
    if (all->positions.empty()) return;
    all->RecalculateBounds();
    all->MarkChanged();
    GameObject& obj = world.CreateObject("ShorePaths");
    obj.AddComponent<MeshFilter>(all);
    auto mat = MakeMaterial("ShorePath", Color::White(), "transparent");
    // Lies on the ground, so it takes the ground's shade from the sun.
    mat->SetFloat("onGround", 1.0f);
    obj.AddComponent<MeshRenderer>(std::move(mat));
}

}  // namespace rw
