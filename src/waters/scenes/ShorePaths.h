#pragma once
// The paths the shore's scatter keeps clear, drawn on the ground: a band of
// trodden earth with gravel worn into it, laid on the ground's own heights
// and fading into the grass at its edges. Where a path runs into the water
// it stops.

#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "waters/scenes/FisheryDesc.h"

namespace rw {

struct TerrainData;
class World;

// The band of one path in world space: every ~0.6 m along it five points
// across (the outer two clear, the inner three earth), each a little above
// the ground under it, with the ground's normal.
MeshPtr PathMesh(const FisheryPath& path, const TerrainData& ground, float waterLevel, uint32_t seed);

// One object, "ShorePaths", drawing every path; none when there are none.
void DrawShorePaths(World& world, const std::vector<FisheryPath>& paths, const TerrainData& ground, float waterLevel,
                    uint32_t seed);

}  // namespace rw
