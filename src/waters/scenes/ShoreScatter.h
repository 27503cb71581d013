#pragma once
// The shore's scatter: reeds in the margin, grass, flowers, pebbles, stones
// and bushes on the bank, trees on the hills, all placed from the fishery's
// own description and seed (the same fishery always grows the same shore)
// and kept off the water, the paths, the boat lanes, the landmark and the
// ground where the angler stands. The plan is plain data; planting it makes
// one object per kind ("Shore" + its name) whose copies the renderer draws
// instanced, each kind with its own detail levels.

#include <array>
#include <vector>

#include "platform/InstancedMesh.h"
#include "platform/Math.h"
#include "waters/scenes/FisheryDesc.h"

namespace rw {

struct TerrainData;
class World;

enum class ShoreKind { TallReeds, Reeds, Grass, DryGrass, Flowers, Pebbles, Stone, Shrub, Count };
enum class TreeKind { Pine, Leafy, Birch, SmallPine, Count };
inline constexpr size_t kShoreKinds = static_cast<size_t>(ShoreKind::Count);
inline constexpr size_t kTreeKinds = static_cast<size_t>(TreeKind::Count);

// Ground the scatter keeps off.
struct ShoreClearings {
    struct Area {
        Vec2 at{};
        float radius = 0.0f;  // m: nothing at all within
    };
    // Where the angler stands: grass may grow close, taller things farther
    // off so the view to the water stays open (see ClearanceFor).
    std::vector<Vec2> stands;
    std::vector<FisheryPath> paths;  // on land: nothing on them; drawn on the ground
    std::vector<FisheryPath> spans;  // under a bridge or jetty: nothing on them
    std::vector<FisheryPath> lanes;  // on the water: no reeds in them
    std::vector<Area> areas;         // landmarks, the jetty
};

// m kept clear round a standing spot by each kind.
float ClearanceFor(ShoreKind kind);
float TreeClearance();

// The clearings of a fishery whose angler starts at `stand`: its authored
// paths and lanes, or a path back up the bank, one up the far bank across
// the water and a lane straight out from the stand; its landmark and jetty.
ShoreClearings ClearingsFor(const FisheryDesc& d, Vec2 stand);

// Distance in the ground plane from `p` to a polyline.
float DistanceToPath(Vec2 p, const std::vector<Vec2>& points);

struct ShorePlan {
    std::array<std::vector<MeshInstance>, kShoreKinds> shore;  // by ShoreKind
    std::array<std::vector<MeshInstance>, kTreeKinds> trees;   // by TreeKind
    std::vector<MeshInstance> cliffs;                          // faces towards the water
};

ShorePlan PlanShore(const FisheryDesc& d, const TerrainData& ground, const ShoreClearings& keep);

// One object per kind that has copies, with its models and detail levels.
void PlantShore(World& world, const FisheryDesc& d, ShorePlan plan);

}  // namespace rw
