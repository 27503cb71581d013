#pragma once
// The ground of a fishery, drawn from a shared heightfield (the same one
// the terrain collider reads). The mesh is placed by the heightfield's own
// origin; the object's transform does not move it. Trees and detail
// objects (reeds, grass tufts) belong to the terrain so the graphics level
// can thin them out with the draw distances below.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/TerrainData.h"

namespace rw {

// Colours of the ground by height above the water line and by slope.
struct TerrainPalette {
    float waterLevel = 0.0f;                 // m, world height of the water surface
    Color lakeBed{0.36f, 0.33f, 0.22f, 1};   // below the water
    Color sand{0.80f, 0.73f, 0.52f, 1};      // the shore band
    float sandBand = 0.6f;                   // m above the water still sand
    Color grass{0.33f, 0.52f, 0.22f, 1};
    Color darkGrass{0.22f, 0.40f, 0.17f, 1}; // mixed in by a little noise
    Color rock{0.47f, 0.45f, 0.42f, 1};      // steep slopes
    float rockSlope = 0.62f;                 // normal.y below this is rock
    Color snow{0.92f, 0.93f, 0.95f, 1};
    float snowHeight = 1e9f;                 // m above the water; off by default
};

struct TreeInstance {
    Vec3 position{};            // world, m (on the ground)
    float rotation = 0.0f;      // deg about Y
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    int prototypeIndex = 0;     // into treePrototypes
    Color color = Color::White();
};

struct DetailInstance {
    Vec3 position{};
    float rotation = 0.0f;      // deg about Y
    float scale = 1.0f;
    int prototypeIndex = 0;     // into detailPrototypes
};

class Terrain : public Component {
public:
    TerrainDataPtr terrainData;
    MaterialPtr materialTemplate;  // null: lit vertex colours
    TerrainPalette palette;

    // Draw distances, metres from the camera (the graphics level sets them).
    float basemapDistance = 1000.0f;       // beyond: the coarse ground mesh
    float detailObjectDistance = 80.0f;    // reeds and grass beyond are not drawn
    float treeBillboardDistance = 50.0f;   // beyond: trees as simple far shapes
    float treeDistance = 2000.0f;          // trees beyond are not drawn
    bool drawTreesAndFoliage = true;

    std::vector<MeshPtr> treePrototypes;
    std::vector<TreeInstance> trees;
    std::vector<MeshPtr> detailPrototypes;
    std::vector<DetailInstance> details;

    // World height of the ground under (x, z); the data's origin height
    // when there is no data.
    float SampleHeight(Vec3 worldPosition) const {
        return terrainData ? terrainData->HeightAt(worldPosition.x, worldPosition.z) : 0.0f;
    }
    // Call after changing the heights, palette, trees or details so the
    // renderer rebuilds what it cached.
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }

private:
    uint64_t version_ = 1;
};

}  // namespace rw
