/*
 * Paints a still view of a fishery in software, without building a scene. FisheryPicture looks in
 * its store and calls Paint on a miss. Paint takes the ground and the standing place from the
 * builder's functions and sends ground, water, scatter and landmark to a Painter as triangles,
 * where depth settles what shows. It then shades the pixels marked as water and shrinks the
 * result. The water shading has to follow the drawing, because it goes by the marks and distances
 * the drawing leaves behind.
 */
#include "waters/scenes/FisheryPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Mat4.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/MeshBuilder.h"
#include "platform/TerrainData.h"
#include "waters/scenes/FisheryBuilder.h"
#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/SceneryModels.h"
#include "waters/scenes/ShoreScatter.h"

namespace rw {

namespace {

// The clamp matters: the sky passes ray.y * 2.5, which goes beyond both 0 and 1.
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

const Color kSkyTop{0.36f, 0.58f, 0.88f, 1}, kSkyLow{0.78f, 0.87f, 0.95f, 1};
const Vec3 kSun = Vec3{-0.45f, -0.75f, 0.5f}.Normalized();  // the way the light travels
constexpr float kFogDensity = 0.0028f;                      // lighter than the fishery's own: a clear day

// A small z-buffered painter of lit, coloured triangles seen through a pinhole.
struct Painter {
    // The buffers below hold w * h entries, row by row from the top, at index y * w + x. Depth is
    // metres ahead along fwd, not straight-line distance.
    int w, h;
    Vec3 eye, fwd, right, up;
    float focal;  // px per unit of tan
    std::vector<float> depth;
    std::vector<Color> px;
    std::vector<uint8_t> wet;  // water seen here: shaded by the angle it is seen at
    std::vector<float> wetDist;

    // Sets up three perpendicular view axes and fills the picture with sky. Yaw 0 looks along +z
    // and a positive pitch looks down. The pitch must stay short of 90 degrees either way, where
    // fwd would be parallel to Up and the cross product would give no `right`.
    Painter(int width, int height, Vec3 from, float yawDeg, float pitchDeg, float fovDeg)
        : w(width), h(height), eye(from), depth(static_cast<size_t>(width) * height, 1e30f),
          px(static_cast<size_t>(width) * height), wet(static_cast<size_t>(width) * height, 0),
          wetDist(static_cast<size_t>(width) * height, 0) {
        const float yaw = yawDeg * kDeg2Rad, pitch = pitchDeg * kDeg2Rad;
        fwd = Vec3{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
        right = Vec3::Cross(Vec3::Up(), fwd).Normalized();
        up = Vec3::Cross(fwd, right);
        focal = static_cast<float>(h) * 0.5f / std::tan(fovDeg * 0.5f * kDeg2Rad);
        for (int y = 0; y < h; ++y) {
            const Vec3 ray = (fwd + up * ((static_cast<float>(h) * 0.5f - static_cast<float>(y)) / focal)).Normalized();
            const Color sky = Mix(kSkyLow, kSkyTop, ray.y * 2.5f);
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = sky;
        }
    }

    struct V {
        Vec3 cam;  // x right, y up, z ahead (m)
        Color c;
    };
    Vec3 ToCam(Vec3 p) const {
        const Vec3 d = p - eye;
        return {Vec3::Dot(d, right), Vec3::Dot(d, up), Vec3::Dot(d, fwd)};
    }
    // Brightness runs from 0.62 in shade to 1.27 facing the sun, so channels can pass 1 here; they
    // are clamped only when the final bytes are written. `n` must have unit length.
    static Color Lit(Color base, Vec3 n) {
        const float sun = std::max(0.0f, -Vec3::Dot(n, kSun));
        const float k = 0.62f + 0.65f * sun;
        return {base.r * k, base.g * k, base.b * k, 1};
    }
    Color Fogged(Color c, float dist) const {
        // The share of its own colour a surface keeps: 1 at the eye, about 0.76 at 100 m and about
        // half at 250 m.
        const float f = std::exp(-kFogDensity * dist);
        return Mix(kSkyLow, c, f);
    }

    // Moves a world triangle into camera space, drops it if it cannot show, cuts it at the near
    // plane and rasterises what is left. Without the cut, corners at or behind the eye would be
    // divided by a zero or negative depth.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc, bool water = false) {
        std::array<V, 3> in{V{ToCam(a), ca}, V{ToCam(b), cb}, V{ToCam(c), cc}};
        // Clipped against a near plane so the ground at the foot is whole.
        constexpr float kNear = 0.3f;
        if (in[0].cam.z < kNear && in[1].cam.z < kNear && in[2].cam.z < kNear) return;
        // Off to a side of the view altogether.
        const float spanX = static_cast<float>(w) * 0.5f / focal, spanY = static_cast<float>(h) * 0.5f / focal;
        // Dropped only when all three corners lie beyond the same side. A triangle whose corners
        // are outside different sides may still cross the view, so it is kept and the pixel bounds
        // in Raster sort it out.
        if ((in[0].cam.x > in[0].cam.z * spanX && in[1].cam.x > in[1].cam.z * spanX && in[2].cam.x > in[2].cam.z * spanX) ||
            (in[0].cam.x < -in[0].cam.z * spanX && in[1].cam.x < -in[1].cam.z * spanX && in[2].cam.x < -in[2].cam.z * spanX) ||
            (in[0].cam.y > in[0].cam.z * spanY && in[1].cam.y > in[1].cam.z * spanY && in[2].cam.y > in[2].cam.z * spanY) ||
            (in[0].cam.y < -in[0].cam.z * spanY && in[1].cam.y < -in[1].cam.z * spanY && in[2].cam.y < -in[2].cam.z * spanY))
            return;
        std::array<V, 4> poly;
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            const V& p = in[i];
            const V& q = in[(i + 1) % 3];
            if (p.cam.z >= kNear) poly[count++] = p;
            if ((p.cam.z >= kNear) != (q.cam.z >= kNear)) {
                // Where the edge meets the near plane: from depth 0.1 to 0.5, t = 0.2 / 0.4 = 0.5.
                // The ends lie on different sides of the plane, so the divisor is not zero. One
                // cut leaves at most four corners, which is the size of `poly`.
                const float t = (kNear - p.cam.z) / (q.cam.z - p.cam.z);
                poly[count++] = {p.cam + (q.cam - p.cam) * t, Color::Lerp(p.c, q.c, t)};
            }
        }
        for (int i = 1; i + 1 < count; ++i) Raster(poly[0], poly[i], poly[i + 1], water);
    }

    // Fills the pixels whose centres lie in the triangle. Corners must already be cut to the near
    // plane, since project divides by their depth.
    void Raster(const V& a, const V& b, const V& c, bool water) {
        auto project = [&](const V& v) {
            return Vec3{static_cast<float>(w) * 0.5f + v.cam.x / v.cam.z * focal, static_cast<float>(h) * 0.5f - v.cam.y / v.cam.z * focal,
                        1.0f / v.cam.z};
        };
        const Vec3 p0 = project(a), p1 = project(b), p2 = project(c);
        // Twice the signed area. Dividing the weights by it makes them positive inside for either
        // winding, so no triangle is lost for facing away; slivers with almost no area are
        // skipped.
        const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        if (std::fabs(area) < 1e-6f) return;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float sx = static_cast<float>(x) + 0.5f, sy = static_cast<float>(y) + 0.5f;
                const float w0 = ((p1.x - sx) * (p2.y - sy) - (p2.x - sx) * (p1.y - sy)) / area;
                const float w1 = ((p2.x - sx) * (p0.y - sy) - (p0.x - sx) * (p2.y - sy)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Depth itself is not linear on screen. Halfway between corners at 2 m and 10 m,
                // inv is (0.5 + 0.1) / 2 = 0.3, which gives 3.3 m rather than 6 m.
                const float inv = w0 * p0.z + w1 * p1.z + w2 * p2.z;  // 1/z, linear on screen
                const float z = 1.0f / inv;
                const size_t i = static_cast<size_t>(y) * w + x;
                if (z >= depth[i]) continue;
                depth[i] = z;
                // Colours perspective-correct, as the game's renderer has them.
                const float k0 = w0 * p0.z * z, k1 = w1 * p1.z * z, k2 = w2 * p2.z * z;
                Color col{a.c.r * k0 + b.c.r * k1 + c.c.r * k2, a.c.g * k0 + b.c.g * k1 + c.c.g * k2, a.c.b * k0 + b.c.b * k1 + c.c.b * k2, 1};
                // Written for solid surfaces too, so a tree in front of water clears the mark and
                // ShadeWater leaves its pixels alone.
                wet[i] = water ? 1 : 0;
                px[i] = Fogged(col, z);
                wetDist[i] = z;
            }
    }

    // Draws a mesh with one flat colour per triangle, taken from its first corner, multiplied by
    // the tint and lit by the face normal. A mesh without one colour per position is drawn white
    // before tinting.
    void Model(const Mesh& m, const Mat4& place, Color tint = Color::White()) {
        const bool hasColours = m.colors.size() == m.positions.size();
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3 a = place.MultiplyPoint3x4(m.positions[m.indices[i]]);
            const Vec3 b = place.MultiplyPoint3x4(m.positions[m.indices[i + 1]]);
            const Vec3 c = place.MultiplyPoint3x4(m.positions[m.indices[i + 2]]);
            Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
            if (Vec3::Dot(n, (a + b + c) / 3.0f - eye) > 0) n = n * -1.0f;  // either face lit as seen
            const Color base = hasColours ? m.colors[m.indices[i]] : Color::White();
            const Color col = Lit({base.r * tint.r, base.g * tint.g, base.b * tint.b, 1}, n);
            Triangle(a, b, c, col, col, col);
        }
    }

    // Water: the deep colour under a sky reflection that grows towards the
    // horizon, with the far bank's light in it.
    void ShadeWater(Color deep) {
        for (int y = 0; y < h; ++y) {
            const Vec3 ray = (fwd + up * ((static_cast<float>(h) * 0.5f - static_cast<float>(y)) / focal)).Normalized();
            // Near 0 looking straight down and 1 at the horizon; a ray with y = -0.1 gives 0.9^5 =
            // 0.59. With the ripple, the sky's share of the colour runs from 0.09 to 0.71.
            const float fresnel = std::pow(1.0f - std::clamp(-ray.y, 0.0f, 1.0f), 5.0f);
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (!wet[i]) continue;
                // Wavelets: short bright streaks, longer and closer together towards the far bank.
                const float fy = static_cast<float>(y), fx = static_cast<float>(x);
                const float ripple = 0.07f * std::max(0.0f, std::sin(fy * 1.3f + std::sin(fx * 0.21f + fy * 0.4f) * 2.5f)) - 0.03f;
                Color c = Mix(Mix(deep, Color{0.16f, 0.36f, 0.46f, 1}, 0.45f), kSkyLow, 0.12f + 0.55f * fresnel + ripple);
                // Replaces the flat colour from Raster entirely, so the fog has to be applied
                // again, from the distance stored while drawing.
                px[i] = Fogged(c, wetDist[i]);
            }
        }
    }
};

// Height above the water is tested before slope, so the bed and the lowest 0.6 m of bank keep
// their colour however steep they are. Higher up, ground steeper than about 52 degrees (normal y
// under 0.62) turns to rock.
Color GroundColour(const FisheryDesc& d, const TerrainData& g, float x, float z) {
    const float above = g.HeightAt(x, z) - d.waterLevel;
    const Vec3 n = g.NormalAt(x, z);
    const Color sand{0.80f, 0.73f, 0.52f, 1}, bed{0.36f, 0.33f, 0.22f, 1}, rock{0.47f, 0.45f, 0.42f, 1};
    const Color darkGrass = Mix(d.grass, Color::Black(), 0.3f);
    if (above < 0.0f) return bed;
    if (above < 0.6f) return sand;
    const float patch = 0.5f + 0.5f * std::sin(x * 0.11f + std::sin(z * 0.07f) * 2.0f) * std::sin(z * 0.09f);
    Color c = Mix(d.grass, darkGrass, patch * 0.6f);
    if (n.y < 0.62f) c = rock;
    return c;
}

Mat4 Place(const MeshInstance& m) { return Mat4::TRS(m.position, Quat::Euler(0, m.rotation, 0), m.scale); }

PicturePtr Paint(const FisheryDesc& d, int width, int height) {
    const TerrainDataPtr ground = FisheryGround(d);
    const TerrainData& g = *ground;
    const Vec2 stand = FisheryStand(d);
    // Up the bank behind the angler, a little above head height: the
    // water, the far bank and the landmark in one look.
    const float a = d.spawnHeading * kDeg2Rad;
    // The way the angler faces, with world z held in Vec2's y.
    const Vec2 out{std::sin(a), std::cos(a)};
    const Vec2 back = stand - out * 6.0f;
    Vec3 eye{back.x, std::max(g.HeightAt(back.x, back.y), d.waterLevel) + 4.5f, back.y};
    float yaw = d.spawnHeading;
    // Turned towards the landmark as far as it keeps the water ahead in view.
    if (!d.landmark.kind.empty()) {
        const Vec2 to = d.landmark.position - back;
        float bearing = std::atan2(to.x, to.y) * kRad2Deg - yaw;
        while (bearing > 180) bearing -= 360;
        while (bearing < -180) bearing += 360;
        // At most 28 * 0.8 = 22.4 degrees of turn: a landmark 10 degrees aside turns the view by
        // 8, one at 90 degrees by 22.4.
        yaw += std::clamp(bearing, -28.0f, 28.0f) * 0.8f;
    }
    // Drawn at 1.5 times the size and shrunk: smoother edges at a third of
    // the cost of twice.
    constexpr int kUp = 3;  // in halves
    // Integer division drops a half pixel for odd sizes, 101 giving 151, so the shrinking below
    // works from W / width and H / height rather than from 1.5.
    const int W = width * kUp / 2, H = height * kUp / 2;
    Painter p(W, H, eye, yaw, 4.0f, 44.0f);

    // The ground, as the terrain samples it.
    const int n = std::min(g.resolutionX, 57);  // a picture this size needs no finer ground
    const float step = g.sizeX / static_cast<float>(n - 1);
    std::vector<Vec3> pos(static_cast<size_t>(n) * n);
    std::vector<Color> col(pos.size());
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const float x = g.origin.x + static_cast<float>(c) * step, z = g.origin.z + static_cast<float>(r) * step;
            pos[static_cast<size_t>(r) * n + c] = {x, g.HeightAt(x, z), z};
            col[static_cast<size_t>(r) * n + c] = Painter::Lit(GroundColour(d, g, x, z), g.NormalAt(x, z));
        }
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            const size_t i = static_cast<size_t>(r) * n + c, j = i + 1, k = i + n, l = k + 1;
            p.Triangle(pos[i], pos[k], pos[j], col[i], col[k], col[j]);
            p.Triangle(pos[j], pos[k], pos[l], col[j], col[k], col[l]);
        }
    // The water's surface over the whole ground.
    {
        // A flat sheet that also runs beneath the land, where the depth test hides it behind
        // higher ground. On a 240 m ground the cells are 10 m wide, and those outside the view are
        // dropped one by one in Triangle.
        const float y = d.waterLevel, x0 = g.origin.x, z0 = g.origin.z, x1 = x0 + g.sizeX, z1 = z0 + g.sizeZ;
        const int cells = 24;
        for (int r = 0; r < cells; ++r)
            for (int c = 0; c < cells; ++c) {
                const float ax = x0 + (x1 - x0) * static_cast<float>(c) / cells, bx = x0 + (x1 - x0) * static_cast<float>(c + 1) / cells;
                const float az = z0 + (z1 - z0) * static_cast<float>(r) / cells, bz = z0 + (z1 - z0) * static_cast<float>(r + 1) / cells;
                const Color wc = d.water;
                p.Triangle({ax, y, az}, {ax, y, bz}, {bx, y, az}, wc, wc, wc, true);
                p.Triangle({bx, y, az}, {ax, y, bz}, {bx, y, bz}, wc, wc, wc, true);
            }
    }
    // The shore's trees, stones and cliffs where the fishery grows them.
    const ShorePlan plan = PlanShore(d, g, ClearingsFor(d, stand));
    const uint32_t s = d.seed;
    // Indexed by tree kind, as is farTrees: the order of both must match plan.trees, and a new
    // kind needs an entry in each.
    const MeshPtr trees[] = {MeshBuilder::PineTree(9.0f, s), MeshBuilder::LeafyTree(7.5f, s + 1), scenery::Birch(8.0f, s + 2),
                             MeshBuilder::PineTree(6.0f, s + 3)};
    // Farther off, the plainer shapes the game draws there too.
    const MeshPtr farTrees[] = {scenery::FarPine(9.0f), scenery::FarCrown(7.5f, 0.45f, {0.27f, 0.47f, 0.19f, 1}),
                                scenery::FarCrown(8.0f, 0.55f, {0.40f, 0.57f, 0.21f, 1}), scenery::FarPine(6.0f)};
    for (size_t k = 0; k < kTreeKinds; ++k)
        for (const MeshInstance& t : plan.trees[k]) p.Model(Vec3::Distance(t.position, eye) < 70.0f ? *trees[k] : *farTrees[k], Place(t), t.tint);
    const MeshPtr shrub = scenery::Shrub(1.3f, s + 29), stone = MeshBuilder::Rock(1.0f, s + 17);
    for (const MeshInstance& t : plan.shore[static_cast<size_t>(ShoreKind::Shrub)]) p.Model(*shrub, Place(t), t.tint);
    for (const MeshInstance& t : plan.shore[static_cast<size_t>(ShoreKind::Stone)]) p.Model(*stone, Place(t), t.tint);
    if (!plan.cliffs.empty()) {
        const MeshPtr cliff = scenery::Cliff(8.0f, 14.0f, s + 41);
        for (const MeshInstance& t : plan.cliffs) p.Model(*cliff, Place(t), t.tint);
    }
    // The landmark, placed as the fishery places it.
    if (!d.landmark.kind.empty())
        if (const scenery::LandmarkModel lm = scenery::Landmark(d.landmark.kind, d.landmark.length); lm.mesh) {
            const FisheryLandmark& l = d.landmark;
            const float floor = g.HeightAt(l.position.x, l.position.y);
            // A church stands on the ground itself; the other kinds are lifted to at least 0.1 m
            // above the water, so one placed over a bed at -2 m stands at 0.1 with the water at 0.
            const float y = l.kind == "church" ? floor : std::max(floor, d.waterLevel + 0.1f);
            p.Model(*lm.mesh, Mat4::TRS({l.position.x, y, l.position.y}, Quat::Euler(0, l.heading, 0), Vec3::One() * l.scale));
        }
    // Has to come after the last Model call, when the wet marks show which water is still
    // uncovered.
    p.ShadeWater(d.water);

    auto pic = std::make_shared<Picture>();
    pic->width = width;
    pic->height = height;
    pic->name = "fishery_view_" + d.scene;
    // Filling with 255 makes the picture opaque; only the three colour bytes are written below.
    pic->rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    // Each picture pixel averages the painted pixels it covers (a box filter).
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The span of painted pixels under this one. At a ratio of 1.5, x = 1 covers 1.5 to 3:
            // half of column 1 and all of column 2, weighted 0.5 and 1 by the overlap.
            const float fx0 = static_cast<float>(x) * W / width, fx1 = static_cast<float>(x + 1) * W / width;
            const float fy0 = static_cast<float>(y) * H / height, fy1 = static_cast<float>(y + 1) * H / height;
            float r = 0, gr = 0, b = 0, sum = 0;
            for (int py = static_cast<int>(fy0); py < std::min(H, static_cast<int>(std::ceil(fy1))); ++py)
                for (int qx = static_cast<int>(fx0); qx < std::min(W, static_cast<int>(std::ceil(fx1))); ++qx) {
                    const float wx = std::min(fx1, static_cast<float>(qx + 1)) - std::max(fx0, static_cast<float>(qx));
                    const float wy = std::min(fy1, static_cast<float>(py + 1)) - std::max(fy0, static_cast<float>(py));
                    const float k = wx * wy;
                    const Color c = p.px[static_cast<size_t>(py) * W + qx];
                    r += c.r * k;
                    gr += c.g * k;
                    b += c.b * k;
                    sum += k;
                }
            uint8_t* o = &pic->rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Sunlit channels can exceed 1 and would wrap in a byte without the clamp; adding 0.5
            // rounds to the nearest value.
            o[0] = static_cast<uint8_t>(std::clamp(r / sum, 0.0f, 1.0f) * 255.0f + 0.5f);
            o[1] = static_cast<uint8_t>(std::clamp(gr / sum, 0.0f, 1.0f) * 255.0f + 0.5f);
            o[2] = static_cast<uint8_t>(std::clamp(b / sum, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return pic;
}

}  // namespace

// Returns a shared picture, painting it on the first request. Painting happens outside the lock so
// that it does not hold up other callers. Two threads may then paint the same view at once;
// emplace keeps the one stored first and both receive it.
PicturePtr FisheryPicture(const FisheryDesc& d, int width, int height) {
    // Painted once per fishery and size for the program's life: the menu is
    // built again each time it is shown.
    static std::mutex guard;
    static std::map<std::string, PicturePtr> painted;
    // Scene, seed, landmark kind and size decide whether a stored picture is reused; descriptions
    // that differ only in other fields share one.
    const std::string key = d.scene + "/" + std::to_string(d.seed) + "/" + d.landmark.kind + "@" + std::to_string(width) + "x" +
                            std::to_string(height);
    {
        std::lock_guard<std::mutex> lock(guard);
        if (auto it = painted.find(key); it != painted.end()) return it->second;
    }
    // A size of zero or less is painted as 1, which keeps the divisions by width and height valid.
    PicturePtr pic = Paint(d, std::max(width, 1), std::max(height, 1));
    std::lock_guard<std::mutex> lock(guard);
    return painted.emplace(key, pic).first->second;
}

}  // namespace rw
