/*
 * Decides where reeds, grass, stones, trees and cliffs stand around a fishery's water, then puts
 * them in the world as instanced meshes. ClearingsFor runs first and gathers the ground to leave
 * free: stands, paths, boat lanes and the landmark. PlanShore takes those clearings with the
 * terrain, throws random points and keeps the ones that pass its tests of shore distance, noise,
 * slope and clearance. PlantShore then consumes the finished plan and creates one object for each
 * kind that has copies. Randomness comes from the fishery's seed with a separate salt for each
 * job, so the same description and terrain give the same shore.
 */
#include "waters/scenes/ShoreScatter.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/MeshBuilder.h"
#include "platform/TerrainData.h"
#include "platform/World.h"
#include "waters/scenes/SceneryModels.h"

namespace rw {

namespace {

// Xorshift generator; the salt gives jobs that share a seed their own sequences, so drawing more
// numbers in one does not shift another.
struct Rng {
    uint32_t s;
    Rng(uint32_t seed, uint32_t salt) : s((seed * 2654435761u) ^ (salt * 2246822519u) ^ 0x9E3779B9u) {
        // Zero is a fixed point of xorshift: from there Next would return 0 for good.
        if (s == 0) s = 1;
    }
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1
        // possible results. Range can therefore return either of its ends.
        return static_cast<float>(s & 0xFFFFFF) / 16777215.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Hash of a grid corner to 0..1. The casts to unsigned let negative cells wrap in a defined way,
// so ground left of or below the origin works too.
float Lattice(int x, int z, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth value noise 0..1 with features `scale` m across.
float Patches(float x, float z, float scale, uint32_t seed) {
    x /= scale;
    z /= scale;
    // Floor, not a plain cast: a cast rounds towards zero, which would merge the cells either side
    // of 0 and give negative fractions there. At x = -0.25 the cell is -1 and the fraction 0.75.
    const int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
    float fx = x - static_cast<float>(ix), fz = z - static_cast<float>(iz);
    // Eases the fraction so the slope is zero at cell borders; with plain linear blending the grid
    // would show as creases.
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    const float a = Lattice(ix, iz, seed), b = Lattice(ix + 1, iz, seed);
    const float c = Lattice(ix, iz + 1, seed), e = Lattice(ix + 1, iz + 1, seed);
    return (a + (b - a) * fx) * (1 - fz) + (c + (e - c) * fx) * fz;
}

// Eased step from 0 at e0 to 1 at e1, flat outside them. The two must differ, since their
// difference is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Scales brightness and sets alpha to 1. Nothing is clamped, so a k above 1 gives channels above
// 1, which the tints here make use of.
Color Tone(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

// Where each kind may stand, m from the water's edge (negative: in it).
struct Band {
    float from, to;
};

constexpr float kNearSowing = 60.0f;  // m round the angler sown thickest

// One row of PlanShore's table. The rows are brace-initialised by position, so a field added or
// moved here must be changed in each row too.
struct KindRule {
    ShoreKind kind;
    Band band;
    float maxSlope;      // rise per metre of ground
    float patchScale;    // m across its patches; 0: everywhere alike
    float patchCut;      // patch noise below this grows none
    bool fadesFar;       // thinner far from the angler, where it is too small to see
    float scaleLo, scaleHi;
};

}  // namespace

// Metres a kind keeps from a stand. Kept applies it to stands alone; paths have their own margin.
// Tall things keep farther off than low ones, so the view from the stand stays open.
float ClearanceFor(ShoreKind kind) {
    switch (kind) {
        case ShoreKind::TallReeds: return 8.0f;
        case ShoreKind::Reeds: return 7.0f;
        case ShoreKind::Grass: return 1.0f;
        case ShoreKind::DryGrass: return 2.5f;
        case ShoreKind::Flowers: return 1.5f;
        case ShoreKind::Pebbles: return 1.2f;
        case ShoreKind::Stone: return 4.0f;
        case ShoreKind::Shrub: return 6.0f;
        case ShoreKind::Count: break;
    }
    // Reached by Count or a value outside the enum: no clearance.
    return 0.0f;
}

// Shared by the trees and the cliff stretches, again measured from the stands.
float TreeClearance() { return 14.0f; }

// Shortest distance from p to the polyline. An empty line counts as very far, so it blocks
// nothing, and a single point gives the plain distance to it.
float DistanceToPath(Vec2 p, const std::vector<Vec2>& pts) {
    if (pts.empty()) return 1e9f;
    float best = (p - pts.front()).Magnitude();
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = pts[i], ab = pts[i + 1] - a;
        const float len2 = ab.SqrMagnitude();
        // Share of the way along the segment where p projects, clamped so that beyond an end the
        // end itself counts. For p (3, 4) and a segment from (0, 0) to (10, 0) it is 0.3, and the
        // distance is 4. A segment of no length uses its first point, avoiding a division by zero.
        const float t = len2 > 1e-8f ? std::clamp(Vec2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, (p - (a + ab * t)).Magnitude());
    }
    return best;
}

namespace {

// Rotates from x towards y: (1, 0) turned by 90 degrees becomes (0, 1).
Vec2 Turned(Vec2 v, float degrees) {
    const float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Uphill away from the water: the way the distance from the shore grows,
// over a few metres so the shore line's small wanders do not turn it.
Vec2 AwayFromWater(const FisheryDesc& d, Vec2 p) {
    constexpr float r = 6.0f;
    const Vec2 g{d.ShoreDistance(p.x + r, p.y) - d.ShoreDistance(p.x - r, p.y), d.ShoreDistance(p.x, p.y + r) - d.ShoreDistance(p.x, p.y - r)};
    // Where the distance is level on both axes there is no direction to normalise, so a fixed one
    // stands in.
    return g.Magnitude() > 1e-4f ? g.Normalized() : Vec2{0, 1};
}

// Slid across the bank until it is `metres` from the water's edge.
Vec2 OnBank(const FisheryDesc& d, Vec2 p, float metres) {
    // Moves by the remaining error and measures again, as the bank may curve along the way. Eight
    // rounds do not guarantee arrival, which is why FarBankPath checks the result before using it.
    for (int i = 0; i < 8; ++i) p = p + AwayFromWater(d, p) * (metres - d.ShoreDistance(p.x, p.y));
    return p;
}

// The path the angler looks at across the water: along the far bank for a
// stretch, then up the hill in easy bends. None where no far bank lies
// straight ahead on the ground.
bool FarBankPath(const FisheryDesc& d, Vec2 stand, Vec2 out, FisheryPath& path) {
    const float margin = 8.0f;
    // The ground is a square of d.size from d.origin; the margin keeps the path's points off its
    // rim.
    auto onGround = [&](Vec2 p) {
        return p.x > d.origin.x + margin && p.y > d.origin.y + margin && p.x < d.origin.x + d.size - margin &&
               p.y < d.origin.y + d.size - margin;
    };
    bool wet = false;
    Vec2 shore{};
    // No upper limit on t: the walk ends at the far bank or when it leaves the ground, which it
    // must do because `out` has length 1.
    for (float t = 2.0f;; t += 1.0f) {
        const Vec2 p = stand + out * t;
        if (!onGround(p)) return false;
        if (d.ShoreDistance(p.x, p.y) < 0) {
            // Dry ground counts only after water has been crossed, so the bank the angler stands
            // on is not taken for the far one.
            wet = true;
        } else if (wet) {
            // The far bank, not an island: dry ground for a good way on.
            bool bank = true;
            for (float k = 1.0f; k <= 12.0f && bank; k += 1.0f) bank = d.ShoreDistance(p.x + out.x * k, p.y + out.y * k) >= 0;
            if (bank) {
                shore = p;
                break;
            }
        }
    }
    // A different salt from the near path's 91, so the two paths wander independently.
    Rng r(d.seed, 93);
    const Vec2 side = Vec2{out.y, -out.x} * (r.Next() < 0.5f ? -1.0f : 1.0f);
    path.width = 2.6f;
    path.points.clear();
    // Farther point first, so the line runs along the bank towards the shore point and then
    // climbs. A point that did not settle on dry ground is left out.
    for (float along : {26.0f, 14.0f}) {
        const Vec2 q = OnBank(d, shore + side * along, 4.0f);
        if (d.ShoreDistance(q.x, q.y) > 1.0f) path.points.push_back(q);
    }
    Vec2 p = shore + out * 4.0f;
    path.points.push_back(p);
    // At most ten steps of 7 m. The bend changes sign after two steps: i = 0 and 1 turn about +38
    // degrees, 2 and 3 about -38.
    for (int i = 0; i < 10; ++i) {
        // Bends one way then the other, as a path takes a slope; where the
        // bank turns, the other way or straight up.
        const float bend = ((i / 2) % 2 == 0 ? 38.0f : -38.0f) + r.Range(-10.0f, 10.0f);
        bool stepped = false;
        for (float turn : {bend, -bend, 0.0f}) {
            const Vec2 q = p + Turned(AwayFromWater(d, p), turn) * 7.0f;
            // A step must gain more than half a metre from the water, so the path cannot run level
            // or double back. On a straight bank a 38 degree step gains about 5.5 m.
            if (onGround(q) && d.ShoreDistance(q.x, q.y) > d.ShoreDistance(p.x, p.y) + 0.5f) {
                p = q;
                stepped = true;
                break;
            }
        }
        if (!stepped) break;
        path.points.push_back(p);
    }
    // With both bank points present this takes two uphill steps, with neither it takes four. On
    // false the path may be half filled, and the caller drops it.
    return path.points.size() >= 5;
}

}  // namespace

ShoreClearings ClearingsFor(const FisheryDesc& d, Vec2 stand) {
    ShoreClearings k;
    k.stands.push_back(stand);
    const float a = d.spawnHeading * kDeg2Rad;
    // Heading 0 looks along +Z and 90 along +X; Vec2's y holds the world's z throughout.
    const Vec2 out{std::sin(a), std::cos(a)};
    k.paths = d.paths;
    if (k.paths.empty()) {
        // The way the angler came: back up the bank, wandering a little.
        FisheryPath path;
        Rng r(d.seed, 91);
        Vec2 p = stand - out * 1.5f;
        const Vec2 side{out.y, -out.x};
        // Seven points, the first 1.5 m behind the stand and the last 42 m farther back. The
        // sideways steps add up, so the path drifts rather than swinging about a straight line.
        for (int i = 0; i < 7; ++i) {
            path.points.push_back(p);
            p = p - out * 7.0f + side * r.Range(-2.5f, 2.5f);
        }
        k.paths.push_back(std::move(path));
        FisheryPath far;
        if (FarBankPath(d, stand, out, far)) k.paths.push_back(std::move(far));
    }
    k.lanes = d.boatLanes;
    // Without a lane, reeds could close the water in front of the angler. This one is 8 m wide, so
    // Kept clears 4 m either side for 40 m.
    if (k.lanes.empty()) k.lanes.push_back({{stand, stand + out * 40.0f}, 8.0f});
    if (!d.landmark.kind.empty()) {
        const float span = scenery::LandmarkSpan(d.landmark.kind, d.landmark.length) * d.landmark.scale;
        const float foot = scenery::LandmarkFootprint(d.landmark.kind, d.landmark.length) * d.landmark.scale;
        // Spans are cleared as a strip, other landmarks as a circle. The strip runs 2 m past both
        // ends. Its width is twice the footprint because Kept halves widths again: a reach of 3 m
        // is stored as 6 and clears 3 m either side, plus the margin.
        if (span > 0) {
            const float h = d.landmark.heading * kDeg2Rad;
            const Vec2 along{std::sin(h), std::cos(h)};
            k.spans.push_back({{d.landmark.position - along * 2.0f, d.landmark.position + along * (span + 2.0f)}, foot * 2.0f});
        } else {
            k.areas.push_back({d.landmark.position, foot});
        }
    }
    if (d.jetty) k.areas.push_back({{d.spawn.x + 3.5f, d.spawn.y + 4.5f}, 6.0f});
    return k;
}

namespace {

// True when p is outside the clearings that concern it. Margins differ by type: stands use
// standClear, areas their bare radius, paths and spans half their width plus pathMargin. A path
// 2.6 m wide with a 0.5 m margin clears 1.8 m from its line. Lanes are tested only for kinds that
// may stand in water.
bool Kept(const ShoreClearings& k, Vec2 p, float standClear, float pathMargin, bool onWater) {
    for (const Vec2& s : k.stands)
        if ((p - s).SqrMagnitude() < standClear * standClear) return false;
    for (const auto& a : k.areas)
        if ((p - a.at).SqrMagnitude() < a.radius * a.radius) return false;
    for (const auto* list : {&k.paths, &k.spans})
        for (const auto& path : *list)
            if (DistanceToPath(p, path.points) < path.width * 0.5f + pathMargin) return false;
    if (onWater)
        for (const auto& lane : k.lanes)
            if (DistanceToPath(p, lane.points) < lane.width * 0.5f) return false;
    return true;
}

float Slope(const TerrainData& g, float x, float z) {
    const float dx = g.HeightAt(x + 1.0f, z) - g.HeightAt(x - 1.0f, z);
    const float dz = g.HeightAt(x, z + 1.0f) - g.HeightAt(x, z - 1.0f);
    // The heights are read 2 m apart, hence the half: ground climbing 1 m per metre gives a
    // difference of 2 and a slope of 1.
    return std::sqrt(dx * dx + dz * dz) * 0.5f;
}

// Without any stand this is huge, which leaves the thinning in PlanShore at its lowest share.
float Nearest(const ShoreClearings& k, Vec2 p) {
    float best = 1e9f;
    for (const Vec2& s : k.stands) best = std::min(best, (p - s).Magnitude());
    return best;
}

// Used both to space the stretches and to build their mesh, so the two stay in step.
constexpr float kCliffWidth = 8.0f;  // m along the bank of one stretch

// Two rows of cliff behind the bank, each stretch turned to face the water
// (against the rise of the distance from it), a gap where a path climbs.
void PlanCliffs(const FisheryDesc& d, const TerrainData& g, const ShoreClearings& keep, ShorePlan& plan) {
    if (d.cliffs <= 0) return;
    Rng r(d.seed, 300);
    // Inset by 4 m, so a stretch's centre and the heights read for it stay on the terrain.
    const float x0 = g.origin.x + 4.0f, z0 = g.origin.z + 4.0f, w = g.sizeX - 8.0f, h = g.sizeZ - 8.0f;
    const float rows[] = {d.shoreWidth + 2.0f, d.shoreWidth + 12.0f};
    for (int row = 0; row < 2; ++row) {
        std::vector<Vec2> placed;
        // A ceiling taken from the terrain's perimeter, not from the real shore length: 100 by 100
        // m gives 400 / 6.4, so 62 for a row. A shorter shore fills up earlier and the try limit
        // ends the loop.
        const int wanted = static_cast<int>((g.sizeX + g.sizeZ) * 2.0f / (kCliffWidth * 0.8f));
        for (int tries = 0; tries < wanted * 80 && static_cast<int>(placed.size()) < wanted; ++tries) {
            const float x = x0 + r.Next() * w, z = z0 + r.Next() * h, turn = r.Range(-8.0f, 8.0f), size = r.Range(0.85f, 1.2f);
            const float s = d.ShoreDistance(x, z);
            if (std::fabs(s - rows[row]) > 1.5f) continue;
            const Vec2 p{x, z};
            bool crowded = false;
            // Centres in a row stay at least about 5.4 m apart (the root of 64 * 0.45), less than
            // the 8 m width, so neighbours can overlap and close the wall. The list is per row, so
            // the rows do not push each other away.
            for (const Vec2& q : placed) crowded = crowded || (p - q).SqrMagnitude() < kCliffWidth * kCliffWidth * 0.45f;
            if (crowded || !Kept(keep, p, TreeClearance(), 2.0f, false)) continue;
            const float gx = d.ShoreDistance(x + 1.0f, z) - d.ShoreDistance(x - 1.0f, z);
            const float gz = d.ShoreDistance(x, z + 1.0f) - d.ShoreDistance(x, z - 1.0f);
            MeshInstance c;
            c.position = {x, g.HeightAt(x, z) - 1.0f, z};
            // The cliff's face looks along +Z and the gradient points away from the water, so the
            // negated gradient gives the heading; `turn` adds a few degrees of unevenness.
            c.rotation = std::atan2(-gx, -gz) * kRad2Deg + turn;
            // d.cliffs is the height in metres and 14 is the mesh's own height, so 7 gives half
            // scale. The 14 must match the height PlantShore passes to Cliff and FarCliff. The row
            // nearer the water is kept lower.
            c.scale = {size, d.cliffs / 14.0f * r.Range(0.85f, 1.15f) * (row == 0 ? 0.8f : 1.0f), size};
            c.tint = Tone(Color::White(), r.Range(0.9f, 1.08f));
            plan.cliffs.push_back(c);
            placed.push_back(p);
        }
    }
}

}  // namespace

// Throws points and rejects those that break a rule, so counts in the description are upper
// limits, not promises. Invalid terrain gives an empty plan.
ShorePlan PlanShore(const FisheryDesc& d, const TerrainData& g, const ShoreClearings& keep) {
    ShorePlan plan;
    if (!g.valid()) return plan;
    // The 2 m inset leaves room for Slope, which reads heights 1 m to either side.
    const float x0 = g.origin.x + 2.0f, z0 = g.origin.z + 2.0f;
    const float w = g.sizeX - 4.0f, h = g.sizeZ - 4.0f;
    const float bank = d.shoreWidth;
    // The bank's grass takes the fishery's own green.
    const Color grassTint{d.grass.r / 0.33f, d.grass.g / 0.52f, d.grass.b / 0.22f, 1};
    const int grassShare = d.grassTufts * 7 / 10;
    const KindRule rules[] = {
        {ShoreKind::TallReeds, {-2.8f, 0.3f}, 0.35f, 14.0f, 0.45f, false, 0.8f, 1.25f},
        {ShoreKind::Reeds, {-1.8f, 0.8f}, 0.4f, 9.0f, 0.35f, false, 0.7f, 1.2f},
        {ShoreKind::Grass, {0.4f, bank + 30.0f}, 0.6f, 7.0f, 0.25f, true, 0.7f, 1.4f},
        {ShoreKind::DryGrass, {1.5f, bank + 40.0f}, 0.7f, 11.0f, 0.4f, true, 0.8f, 1.5f},
        {ShoreKind::Flowers, {1.0f, bank + 20.0f}, 0.5f, 9.0f, 0.5f, true, 0.7f, 1.3f},
        {ShoreKind::Pebbles, {-0.5f, 1.6f}, 0.8f, 6.0f, 0.3f, true, 0.6f, 1.5f},
        {ShoreKind::Stone, {0.2f, bank + 50.0f}, 3.0f, 0.0f, 0.0f, false, 0.4f, 1.6f},
        {ShoreKind::Shrub, {2.5f, bank + 30.0f}, 0.9f, 16.0f, 0.4f, false, 0.7f, 1.4f},
    };
    // Splits the description's counts between related kinds. One part is found by subtraction so
    // that rounding loses none: 7 reeds become 2 tall and 5 ordinary.
    auto wanted = [&](ShoreKind k) {
        switch (k) {
            case ShoreKind::TallReeds: return d.reeds * 2 / 5;
            case ShoreKind::Reeds: return d.reeds - d.reeds * 2 / 5;
            case ShoreKind::Grass: return grassShare;
            case ShoreKind::DryGrass: return d.grassTufts - grassShare;
            case ShoreKind::Flowers: return d.flowers;
            case ShoreKind::Pebbles: return d.stones * 2 / 3;
            case ShoreKind::Stone: return d.stones - d.stones * 2 / 3;
            case ShoreKind::Shrub: return d.shrubs;
            case ShoreKind::Count: break;
        }
        return 0;
    };
    for (const KindRule& rule : rules) {
        const int n = wanted(rule.kind);
        // Salts the positions and the patch noise alike, so kinds do not all gather in the same
        // patches.
        const uint32_t salt = 100 + static_cast<uint32_t>(rule.kind);
        Rng r(d.seed, salt);
        // A band that starts below zero reaches into the water, so such a kind must also keep out
        // of the boat lanes.
        const bool water = rule.band.from < 0;
        const Vec2 home = keep.stands.empty() ? Vec2{x0 + w * 0.5f, z0 + h * 0.5f} : keep.stands.front();
        // The floor of 30000 tries gives small counts a fair chance in a narrow band; the limit
        // ends the loop where too little ground qualifies.
        for (int placed = 0, tries = 0, most = std::max(n * 200, 30000); placed < n && tries < most; ++tries) {
            float x = x0 + r.Next() * w, z = z0 + r.Next() * h;
            const float roll = r.Next(), turn = r.Range(0, 360), size = r.Range(rule.scaleLo, rule.scaleHi), shade = r.Range(0.82f, 1.12f);
            // Small things are sown thickest round the angler, where they
            // are big enough to see; the rest of the shore gets fewer.
            const bool near = rule.fadesFar && tries % 2 == 0;
            if (near) {
                // The square root spreads points evenly over the disc; a plain random radius would
                // crowd the centre. A draw of 0.5 gives 42 m, the circle that holds half the area.
                const float a = r.Range(0, 2 * kPi), rad = kNearSowing * std::sqrt(r.Next());
                x = std::clamp(home.x + std::cos(a) * rad, x0, x0 + w);
                z = std::clamp(home.y + std::sin(a) * rad, z0, z0 + h);
            }
            const float s = d.ShoreDistance(x, z);
            if (s < rule.band.from || s > rule.band.to) continue;
            // A patch scale of 0 skips the noise, which would otherwise divide by it.
            if (rule.patchScale > 0 && Patches(x, z, rule.patchScale, d.seed + salt) < rule.patchCut) continue;
            const Vec2 p{x, z};
            // Thins the shore-wide tries only. Up to 24 m from a stand they all pass, at 80 m
            // three in ten do, and from 96 m on one in ten.
            if (rule.fadesFar && !near && roll > std::clamp(1.3f - Nearest(keep, p) / 80.0f, 0.1f, 1.0f)) continue;
            if (Slope(g, x, z) > rule.maxSlope) continue;
            // Grass may grow right up to a path's edge; the other kinds stay half a metre back.
            if (!Kept(keep, p, ClearanceFor(rule.kind), rule.kind == ShoreKind::Grass ? 0.0f : 0.5f, water)) continue;
            MeshInstance copy;
            // Sunk slightly so the base does not hover where the ground falls away beneath it.
            copy.position = {x, g.HeightAt(x, z) - 0.03f, z};
            copy.rotation = turn;
            copy.scale = Vec3::One() * size;
            copy.tint = Tone(Color::White(), shade);
            if (rule.kind == ShoreKind::Grass || rule.kind == ShoreKind::DryGrass || rule.kind == ShoreKind::Flowers)
                copy.tint = Tone(grassTint, shade);
            if (rule.kind == ShoreKind::Stone && s > bank) copy.scale = copy.scale * 1.8f;  // boulders up the hill
            // Indexed by the kind's enum value, the same way PlantShore reads it back.
            plan.shore[static_cast<size_t>(rule.kind)].push_back(copy);
            ++placed;
        }
    }

    // Trees: in woods where the woods noise is high, a few leafy ones and
    // birches down by the water.
    Rng r(d.seed, 200);
    for (int placed = 0, tries = 0; placed < d.trees && tries < d.trees * 40; ++tries) {
        const float x = x0 + r.Next() * w, z = z0 + r.Next() * h;
        // `roll` is used three times below: for thinning by the water, for the woods test and for
        // the crown's width. The three are therefore linked, not independent.
        const float roll = r.Next(), pick = r.Next(), turn = r.Range(0, 360), size = r.Range(0.75f, 1.35f), shade = r.Range(0.85f, 1.1f);
        const float s = d.ShoreDistance(x, z);
        const bool nearWater = s < bank + 2.0f;
        if (s < 4.0f) continue;
        // The back row lies at most 13.5 m past the shore width, so trees start at least 2.5 m
        // behind its centres.
        if (d.cliffs > 0 && s < d.shoreWidth + 16.0f) continue;  // on top of the cliffs, not in them
        if (nearWater && roll > 0.25f) continue;
        // Steepens the noise into clear woods and clear open ground, with a soft edge between
        // them.
        const float woods = Smooth(0.35f, 0.65f, Patches(x, z, 45.0f, d.seed + 201));
        // d.woods sets how strongly trees gather. At 0 they stand anywhere; at 0.8 open ground
        // keeps about a fifth of the candidates, while full woods keep them all.
        if (roll > 1.0f - d.woods + d.woods * woods) continue;
        if (Slope(g, x, z) > 1.6f) continue;
        if (!Kept(keep, {x, z}, TreeClearance(), 3.0f, false)) continue;
        // One draw picks the species. With d.pines at 0.6, away from the water, below 0.21 is a
        // small pine, up to 0.6 a pine, up to 0.7 a birch and the rest leafy.
        TreeKind kind;
        if (nearWater) kind = pick < 0.5f ? TreeKind::Birch : TreeKind::Leafy;
        else if (pick < d.pines) kind = pick < d.pines * 0.35f ? TreeKind::SmallPine : TreeKind::Pine;
        else kind = pick < d.pines + (1.0f - d.pines) * 0.25f ? TreeKind::Birch : TreeKind::Leafy;
        MeshInstance t;
        t.position = {x, g.HeightAt(x, z) - 0.2f, z};
        t.rotation = turn;
        t.scale = {size * (0.9f + 0.2f * roll), size, size * (0.9f + 0.2f * roll)};
        t.tint = Tone(Color::White(), shade);
        plan.trees[static_cast<size_t>(kind)].push_back(t);
        ++placed;
    }
    // The cliffs draw from their own salt and do not look at the trees; the distance test above is
    // what keeps the two apart.
    PlanCliffs(d, g, keep, plan);
    return plan;
}

// Takes the plan by value because the instance lists are moved out of it into the components.
void PlantShore(World& w, const FisheryDesc& d, ShorePlan plan) {
    using namespace scenery;
    const uint32_t s = d.seed;
    auto plant = [&](const char* name, std::vector<MeshInstance>& copies, std::vector<MeshLod> lods, bool twoSided) {
        // A kind with no copies gets no object, though its meshes have already been built as
        // arguments by then.
        if (copies.empty()) return;
        GameObject& o = w.CreateObject(std::string("Shore") + name);
        auto& im = o.AddComponent<InstancedMesh>();
        // Set before the lines below, which ask for the draw distance.
        im.lods = std::move(lods);
        im.instances = std::move(copies);
        im.twoSided = twoSided;
        // Grass and pebbles are too small to throw a shadow worth its cost.
        im.castShadows = im.drawDistance() > 40.0f;
        // A share of short distances, capped for long ones: a draw distance of 30 m fades over 6
        // m, one of 40 m or more over 8 m.
        im.fadeLength = std::min(8.0f, im.drawDistance() * 0.2f);
        im.MarkChanged();
    };
    auto& sh = plan.shore;
    auto at = [](ShoreKind k) { return static_cast<size_t>(k); };
    // Reeds and bushes keep a plainer stand-in to the far bank; grass,
    // flowers and pebbles only show near the angler.
    plant("TallReeds", sh[at(ShoreKind::TallReeds)], {{MeshBuilder::Reeds(11, 1.9f, 0.45f, s), 60}, {FarReeds(1.9f), 110}}, true);
    plant("Reeds", sh[at(ShoreKind::Reeds)], {{MeshBuilder::Reeds(7, 1.3f, 0.3f, s + 5), 50}, {FarReeds(1.3f), 90}}, true);
    plant("Grass", sh[at(ShoreKind::Grass)], {{Meadow(0.38f, 0.15f, s + 9), 30}}, true);
    plant("DryGrass", sh[at(ShoreKind::DryGrass)], {{Meadow(0.55f, 0.75f, s + 13), 35}}, true);
    plant("Flowers", sh[at(ShoreKind::Flowers)], {{Flowers(0.4f, {0.95f, 0.85f, 0.3f, 1}, s + 17), 30}}, true);
    plant("Pebbles", sh[at(ShoreKind::Pebbles)], {{Pebbles(0.9f, s + 21), 25}}, false);
    plant("Stones", sh[at(ShoreKind::Stone)], {{MeshBuilder::Rock(0.9f, s + 25), 120}}, false);
    plant("Shrubs", sh[at(ShoreKind::Shrub)], {{Shrub(1.3f, s + 29), 45}, {FarCrown(1.3f, 0.1f, {0.22f, 0.40f, 0.16f, 1}), 160}}, false);
    plant("Cliffs", plan.cliffs, {{Cliff(kCliffWidth, 14.0f, s + 41), 160}, {FarCliff(kCliffWidth, 14.0f), 700}}, false);
    auto& tr = plan.trees;
    auto tree = [](TreeKind k) { return static_cast<size_t>(k); };
    plant("Pines", tr[tree(TreeKind::Pine)], {{MeshBuilder::PineTree(9.0f, s), 80}, {FarPine(9.0f), 600}}, false);
    plant("LeafyTrees", tr[tree(TreeKind::Leafy)], {{MeshBuilder::LeafyTree(7.5f, s + 1), 80}, {FarCrown(7.5f, 0.45f, {0.27f, 0.47f, 0.19f, 1}), 600}}, false);
    plant("Birches", tr[tree(TreeKind::Birch)], {{Birch(8.0f, s + 2), 70}, {FarCrown(8.0f, 0.55f, {0.40f, 0.57f, 0.21f, 1}), 600}}, false);
    plant("SmallPines", tr[tree(TreeKind::SmallPine)], {{MeshBuilder::PineTree(6.0f, s + 3), 70}, {FarPine(6.0f), 500}}, false);
}

}  // namespace rw
