// Foam, leaves and twigs on a river: carried downstream by the current,
// faster mid-stream than by the banks, always between the banks and on the
// surface, and coming round again from upstream so the stretch by the
// angler never empties.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"
#include "waters/RiverDrift.h"

namespace rw {
namespace {

TEST(RiverDrift, PiecesDriftDownstreamBetweenTheBanksAndComeRoundAgain) {
    World world;
    RiverDrift& drift = world.CreateObject("RiverDrift").AddComponent<RiverDrift>();
    drift.flowSpeed = 0.7f;
    drift.waterLevel = 6.0f;
    drift.centreZ = 30.0f;
    drift.meander = 12.0f;
    drift.meanderLength = 220.0f;
    drift.halfWidth = 26.0f;
    drift.aroundX = 1.0f;
    drift.reach = 60.0f;
    world.Frame(0.02f);
    const std::vector<Vec3> start = drift.Positions();
    ASSERT_EQ(start.size(), static_cast<size_t>(drift.pieces));
    const MeshFilter* filter = drift.gameObject().GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh);
    const uint64_t version = filter->mesh->version();

    // Ten seconds on: every piece has gone downstream (or come round), the
    // ones in mid-stream farther than the ones by the banks.
    for (int i = 0; i < 500; ++i) world.Frame(0.02f);
    const std::vector<Vec3> later = drift.Positions();
    EXPECT_NE(filter->mesh->version(), version) << "the drawn pieces did not move";
    float midGone = 0, bankGone = 0;
    int mid = 0, bank = 0;
    for (size_t i = 0; i < later.size(); ++i) {
        const Vec3& p = later[i];
        EXPECT_NEAR(p.y, drift.waterLevel + 0.05f, 0.03f) << "not floating on the surface";
        EXPECT_LT(std::fabs(p.z - drift.CentreAt(p.x)), drift.halfWidth) << "out of the channel";
        EXPECT_GE(p.x, drift.aroundX - drift.reach - 0.01f);
        EXPECT_LE(p.x, drift.aroundX + drift.reach + 0.01f);
        const float moved = p.x - start[i].x;
        if (moved < 0) continue;  // came round from upstream
        EXPECT_GT(moved, 0.5f) << "a piece stood still";
        const float across = std::fabs(start[i].z - drift.CentreAt(start[i].x)) / drift.halfWidth;
        if (across < 0.3f) midGone += moved, ++mid;
        if (across > 0.7f) bankGone += moved, ++bank;
    }
    ASSERT_GT(mid, 0);
    ASSERT_GT(bank, 0);
    EXPECT_GT(midGone / static_cast<float>(mid), bankGone / static_cast<float>(bank)) << "the banks run as fast as mid-stream";

    // Long after, the stretch still holds all of them.
    for (int i = 0; i < 60 * 50 * 4; ++i) world.Frame(0.02f);
    int near = 0;
    for (const Vec3& p : drift.Positions()) near += std::fabs(p.x - drift.aroundX) < drift.reach ? 1 : 0;
    EXPECT_GT(near, drift.pieces * 9 / 10);
}

}  // namespace
}  // namespace rw
