// The shore's scatter as the fisheries' files ask for it: every fishery
// grows about what it asks for, always the same for the same file, and
// nothing stands on the water (reeds apart), on a path, in a boat lane, on
// the landmark or where the angler stands.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "platform/TerrainData.h"
#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/ShoreScatter.h"

namespace rw {
namespace {

// Samples the description's own ground height at the points of a square grid, row by row, giving
// PlanShore and the checks below one common ground to work on.
TerrainData Ground(const FisheryDesc& d) {
    TerrainData t;
    t.resolutionX = t.resolutionZ = d.resolution;
    t.sizeX = t.sizeZ = d.size;
    // The description's origin is flat, so its y becomes the world's z here.
    t.origin = {d.origin.x, 0.0f, d.origin.y};
    // The storage must have its full size before At writes into it in the loops below.
    t.heights.resize(static_cast<size_t>(d.resolution) * static_cast<size_t>(d.resolution));
    for (int r = 0; r < d.resolution; ++r)
        for (int c = 0; c < d.resolution; ++c)
            t.At(c, r) = d.GroundHeight(t.origin.x + static_cast<float>(c) * t.cellSizeX(), t.origin.z + static_cast<float>(r) * t.cellSizeZ());
    return t;
}

Vec2 Stand(const FisheryDesc& d) { return d.spawn; }

// Names the two kinds that may grow past the water's edge; the test holds all others to the
// stricter shore limit.
bool Reeds(int proto) {
    return proto == static_cast<int>(ShoreKind::TallReeds) || proto == static_cast<int>(ShoreKind::Reeds);
}

// Plans the shore from each fishery's description and holds every planted piece against the same
// clearings the planner was given, then compares the totals with what the file asked for.
TEST(ShoreScatter, EveryFisheryGrowsWhatItAsksForOffTheWaterPathsLanesAndTheStand) {
    const auto all = LoadAllFisheries(FisheryFolder());
    // A fishery file added or removed changes this count, so the number has to follow the folder.
    ASSERT_EQ(all.size(), 12u);
    for (const FisheryDesc& d : all) {
        SCOPED_TRACE(d.scene);
        const TerrainData g = Ground(d);
        const ShoreClearings keep = ClearingsFor(d, Stand(d));
        const ShorePlan plan = PlanShore(d, g, keep);
        // The same file grows the same shore every time.
        const ShorePlan again = PlanShore(d, g, keep);
        for (size_t k = 0; k < kShoreKinds; ++k) {
            // Equal sizes are asserted first, because the next line indexes both plans with the
            // same i.
            ASSERT_EQ(plan.shore[k].size(), again.shore[k].size());
            for (size_t i = 0; i < plan.shore[k].size(); ++i) ASSERT_EQ(plan.shore[k][i].position, again.shore[k][i].position);
        }
        std::map<int, int> count;
        for (size_t k = 0; k < kShoreKinds; ++k)
            for (const MeshInstance& c : plan.shore[k]) {
                const int kind = static_cast<int>(k);
                ++count[kind];
                const Vec2 p{c.position.x, c.position.z};
                // The distance is signed: the limits below read negative values as water and
                // positive ones as land.
                const float s = d.ShoreDistance(p.x, p.y);
                if (Reeds(kind)) {
                    EXPECT_GT(s, -3.0f) << "reeds out in open water";
                    // The distance runs to the lane's middle line, so half the width is the edge:
                    // a lane 4 wide keeps reeds 2 away.
                    for (const auto& lane : keep.lanes) EXPECT_GE(DistanceToPath(p, lane.points), lane.width * 0.5f) << "reeds in a boat lane";
                } else {
                    EXPECT_GT(s, -0.6f) << "kind " << kind << " on the water";
                }
                // The clearance depends on the kind, so each piece is measured against its own and
                // not a common radius.
                EXPECT_GE((p - Stand(d)).Magnitude(), ClearanceFor(static_cast<ShoreKind>(k))) << "kind " << kind << " where the angler stands";
                for (const auto* list : {&keep.paths, &keep.spans})
                    for (const auto& path : *list) EXPECT_GE(DistanceToPath(p, path.points), path.width * 0.5f) << "on a path";
                for (const auto& a : keep.areas) EXPECT_GE((p - a.at).Magnitude(), a.radius);
                // The height comes from the grid the planner used, not from the description, so
                // rounding between grid points cannot fail it.
                EXPECT_NEAR(c.position.y, g.HeightAt(p.x, p.y), 0.1f) << "not on the ground";
            }
        size_t trees = 0;
        for (const auto& kind : plan.trees)
            for (const MeshInstance& t : kind) {
                ++trees;
                const Vec2 p{t.position.x, t.position.z};
                EXPECT_GT(d.ShoreDistance(p.x, p.y), 3.9f);
                EXPECT_GE((p - Stand(d)).Magnitude(), TreeClearance());
            }
        for (const MeshInstance& c : plan.cliffs) {
            const Vec2 p{c.position.x, c.position.z};
            // Cliffs must stand behind the whole bank, a wider margin than the fixed 3.9 for
            // trees.
            EXPECT_GT(d.ShoreDistance(p.x, p.y), d.shoreWidth) << "a cliff on the bank or the water";
            EXPECT_GE((p - Stand(d)).Magnitude(), TreeClearance());
        }
        // Comparing the two conditions checks both directions at once: no cliffs without a request
        // and at least one with it.
        EXPECT_EQ(plan.cliffs.empty(), d.cliffs <= 0) << "cliffs where none are asked for, or none where they are";
        // Rejections must not starve a kind: what is asked for is mostly grown.
        auto asked = [](int want, int got) { return got >= want * 6 / 10; };
        // Two kinds share the one number in the file, so their counts are added. The limit is
        // whole-number arithmetic: 7 asked gives 42 / 10 = 4, and 0 asked passes with nothing
        // grown.
        EXPECT_TRUE(asked(d.reeds, count[0] + count[1])) << "reeds " << count[0] + count[1] << " of " << d.reeds;
        EXPECT_TRUE(asked(d.grassTufts, count[2] + count[3])) << "grass " << count[2] + count[3] << " of " << d.grassTufts;
        EXPECT_TRUE(asked(d.flowers, count[4])) << "flowers " << count[4] << " of " << d.flowers;
        EXPECT_TRUE(asked(d.stones, count[5] + count[6])) << "stones " << count[5] + count[6] << " of " << d.stones;
        EXPECT_TRUE(asked(d.shrubs, count[7])) << "shrubs " << count[7] << " of " << d.shrubs;
        EXPECT_TRUE(asked(d.trees, static_cast<int>(trees))) << "trees " << trees << " of " << d.trees;
    }
}

}  // namespace
}  // namespace rw
