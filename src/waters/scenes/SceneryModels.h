#pragma once
// The fishery's own scenery models, composed from MeshBuilder's parts: the
// shore's plants and stones with the plainer stand-ins drawn farther off,
// and the landmarks a fishery is remembered by. Model space as MeshBuilder's
// (metres, Y up, standing on y = 0); spans run along +Z from the origin.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace rw::scenery {

// ---- the shore -------------------------------------------------------------
// Tufts of grass with a few bent blades, green to straw by `dry` (0..1).
MeshPtr Meadow(float height, float dry, uint32_t seed);
// Grass with flower heads of `petals` colour on some stems.
MeshPtr Flowers(float height, Color petals, uint32_t seed);
// A scatter of flat pebbles about `spread` m across.
MeshPtr Pebbles(float spread, uint32_t seed);
// A low round bush of a few leafy lumps.
MeshPtr Shrub(float height, uint32_t seed);
// A birch: a pale, thin trunk with a narrow crown.
MeshPtr Birch(float height, uint32_t seed);
// A stretch of cliff `width` m along X, its face to +Z: columns of basalt
// standing side by side, `height` m tall, in bands of weathered colour.
MeshPtr Cliff(float width, float height, uint32_t seed);
MeshPtr FarCliff(float width, float height);
// Far stand-ins: a few triangles with the look of the whole from afar.
MeshPtr FarPine(float height);
MeshPtr FarCrown(float height, float trunkShare, Color crown);
MeshPtr FarReeds(float height);

// ---- landmarks ---------------------------------------------------------------
// A box of what a landmark is made of, in its model space: the angler,
// boats and a flying cast stop against these.
struct Solid {
    Vec3 center;                   // m
    Vec3 size;                     // m, full edges before `rotation`
    Quat rotation = Quat::Identity();
};
// A landmark's looks and the boxes it is built of, laid down by the same
// code so the two cannot drift apart. A few dozen boxes at most: walls,
// piers, decks, sails and rocks as they stand, small trim left out.
// The name of each solid's object under the fishery's "Landmark".
inline constexpr const char* kLandmarkSolid = "LandmarkSolid";
struct LandmarkModel {
    MeshPtr mesh;                  // null for an unknown kind
    std::vector<Solid> solids;
};
// The landmark of `kind` (the fishery file's names) at scale 1; `length` m
// for the spans (0: the kind's own).
LandmarkModel Landmark(const std::string& kind, float length = 0.0f);
// The length along +Z of a span (bridges, jetties); 0 for the others.
float LandmarkSpan(const std::string& kind, float length = 0.0f);
// How far from its origin (for a span: from its line) a landmark reaches on the ground (m at scale 1):
// the shore's scatter keeps out of it.
float LandmarkFootprint(const std::string& kind, float length = 0.0f);

}  // namespace rw::scenery
