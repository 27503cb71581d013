#pragma once
// Procedural low-poly models, generated at start so the game needs no
// model files. Every function returns a fresh mesh with vertex colours
// (draw it with a white "lit" material, or tint it with the material
// colour) in model space, metres, Y up, and triangles facing outwards.
//
// Orientation conventions the game relies on:
//   - fish, floats, lures, boats: the nose points along +Z, up is +Y;
//   - the rod and its bones run along +X from the butt (origin) to the
//     tip, so RodBend's turns about Y bend it sideways and about Z up/down;
//   - trees, reeds and cylinders stand on y = 0.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Picture.h"
#include "platform/Terrain.h"
#include "platform/TerrainData.h"

namespace rw {

class World;
class Transform;
class GameObject;

namespace MeshBuilder {

// ---- primitives -------------------------------------------------------------
MeshPtr Box(Vec3 size, Color color = Color::White());
// Along +Y from y = 0 to `height`; `topRadius` 0 makes a cone.
MeshPtr Cylinder(float radius, float height, int segments = 12, Color color = Color::White(), float topRadius = -1.0f);
MeshPtr Cone(float radius, float height, int segments = 12, Color color = Color::White());
MeshPtr Sphere(float radius, int rings = 8, int segments = 12, Color color = Color::White());
// Flat grid in the XZ plane centred on the origin, facing +Y.
MeshPtr PlaneGrid(float sizeX, float sizeZ, int cellsX, int cellsZ, Color color = Color::White());
// Flat ring in the XZ plane (water circles, markers), facing +Y.
MeshPtr Ring(float innerRadius, float outerRadius, int segments = 24, Color color = Color::White());
// Tube along a polyline (hooks, landing-net frames).
MeshPtr Tube(const std::vector<Vec3>& points, float radius, int sides = 6, Color color = Color::White(), bool closed = false);

// ---- scenery ----------------------------------------------------------------
// Ground from a heightfield in world coordinates, every `step`-th sample,
// limited to the sample window [col0, col0 + cols] x [row0, row0 + rows]
// (cols/rows < 0: to the edge). Coloured by height and slope.
MeshPtr TerrainMesh(const TerrainData& data, const TerrainPalette& palette, int step = 1,
                    int col0 = 0, int row0 = 0, int cols = -1, int rows = -1);
// Colour of the ground at a height and normal (shared with the renderer).
Color TerrainColor(const TerrainPalette& palette, float worldHeight, Vec3 normal, float noise01);
// Flat water surface in the XZ plane centred on the origin; the "water"
// material moves its vertices, so give it enough cells.
MeshPtr WaterPlane(float sizeX, float sizeZ, int cellsX = 32, int cellsZ = 32);
// Blades are single-sided: give them a material with the float
// "doubleSided" = 1 (terrain details are always drawn so).
MeshPtr Reeds(int blades = 7, float height = 1.6f, float spread = 0.35f, uint32_t seed = 1);
MeshPtr PineTree(float height = 8.0f, uint32_t seed = 1);
MeshPtr LeafyTree(float height = 7.0f, uint32_t seed = 1);
MeshPtr Rock(float size = 1.0f, uint32_t seed = 1);
MeshPtr GrassTuft(float height = 0.4f, uint32_t seed = 1);
// A jetty of planks on posts, along +Z.
MeshPtr Jetty(float length = 8.0f, float width = 1.6f);

// ---- fish -------------------------------------------------------------------
enum class FishPattern { Plain, Stripes, Spots, Bars, Band, Mirror, Marbled };
struct FishLook {
    float length = 0.4f;        // m, nose to tail tip
    float height = 0.25f;       // body height as a fraction of the length
    float width = 0.10f;        // body width as a fraction of the length
    float deepest = 0.38f;      // where the body is deepest, 0 nose .. 1 tail base
    float backRise = 1.0f;      // how far the back rises over the middle line (x height)
    float bellyDrop = 1.0f;     // how far the belly drops under it (x height)
    Color back{0.25f, 0.32f, 0.22f, 1};
    Color side{0.70f, 0.72f, 0.55f, 1};
    Color belly{0.92f, 0.90f, 0.80f, 1};
    Color fins{0.75f, 0.40f, 0.25f, 1};
    Color lowerFins{0, 0, 0, 0};  // pelvic and anal fins; clear: as `fins`
    FishPattern pattern = FishPattern::Plain;
    Color patternColor{0.15f, 0.18f, 0.12f, 1};
    float tailFork = 0.5f;      // 0 square tail .. 1 deeply forked
    float tailSize = 1.0f;
    float headBluntness = 0.5f; // 0 pointed (pike) .. 1 round (carp)
    // The dorsal fin: where it starts (0 nose .. 1 tail base), how long it
    // runs and how tall it stands (x body height); a second one behind it
    // (perch, zander), a small fatty one near the tail (trout), or one
    // running on round the tail to the belly (eel, burbot).
    float dorsalAt = 0.42f;
    float dorsalLength = 0.16f;
    float dorsalHeight = 0.45f;
    bool secondDorsal = false;
    bool adipose = false;
    bool finsToTail = false;
    float eye = 1.0f;           // eye size (x)
    bool barbels = false;       // whiskers at the mouth (carp, catfish)
};
MeshPtr Fish(const FishLook& look);

// ---- the angler -------------------------------------------------------------
// A hand and its forearm closed round a handle along +Z through the origin
// of radius `gripRadius`: the palm at +X (for a left hand -X), the four
// fingers curling over the top (+Y) and round, the thumb under from the
// palm's heel; the forearm runs back along -Z into a sleeve. `grip` 0 is a
// flat open hand, 1 fingers closed round the handle. A fish is cradled with
// the handle's radius set to the fish's half height. `forearm` is the
// direction from the wrist to the elbow (zero: back along the handle).
MeshPtr Hand(bool left, float gripRadius = 0.014f, float grip = 1.0f, Vec3 forearm = {},
             Color skin = {0.86f, 0.66f, 0.52f, 1}, Color sleeve = {0.20f, 0.30f, 0.24f, 1});

// ---- tackle -----------------------------------------------------------------
// One rod section along +X (length `length`, radius r0 at the butt end,
// r1 at the far end).
MeshPtr RodSection(float length, float r0, float r1, Color color, bool withGuide);
MeshPtr RodHandle(float length = 0.45f, Color cork = {0.72f, 0.56f, 0.36f, 1});
MeshPtr Reel(float size = 0.08f, Color body = {0.25f, 0.27f, 0.30f, 1}, Color spool = {0.75f, 0.75f, 0.78f, 1});
// The same reel in its moving parts (Reel is all of them put together): the
// body; the rotor with spool and bail, turning about +X; the wound line
// (white, to take the line's colour); the crank, turning about +Z at
// ReelHandlePivot.
MeshPtr ReelBody(float size = 0.08f, Color body = {0.25f, 0.27f, 0.30f, 1});
MeshPtr ReelRotor(float size = 0.08f, Color spool = {0.75f, 0.75f, 0.78f, 1});
MeshPtr ReelLine(float size = 0.08f);
MeshPtr ReelHandle(float size = 0.08f, Color body = {0.25f, 0.27f, 0.30f, 1});
Vec3 ReelHandlePivot(float size = 0.08f);
// A float standing on +Y (its water line at y = 0).
MeshPtr Float(float height = 0.18f, Color tip = {1.0f, 0.25f, 0.1f, 1}, Color body = {0.95f, 0.95f, 0.92f, 1});
MeshPtr Spoon(float length = 0.07f, Color color = {0.85f, 0.85f, 0.88f, 1});
MeshPtr Spinner(float length = 0.08f, Color blade = {0.95f, 0.80f, 0.25f, 1}, Color body = {0.2f, 0.2f, 0.22f, 1});
MeshPtr Wobbler(float length = 0.09f, Color back = {0.2f, 0.45f, 0.25f, 1}, Color belly = {0.95f, 0.85f, 0.3f, 1});
MeshPtr Hook(float size = 0.025f, Color color = {0.55f, 0.57f, 0.60f, 1});
// Hoop at the end of a handle along +Z, net bag hanging below the hoop.
MeshPtr LandingNet(float hoopRadius = 0.35f, float handleLength = 1.6f);
MeshPtr Keepnet(float radius = 0.25f, float length = 1.5f);
MeshPtr BoatHull(float length = 3.6f, float width = 1.4f, Color hull = {0.55f, 0.35f, 0.20f, 1},
                 Color inside = {0.70f, 0.52f, 0.32f, 1});
MeshPtr Oar(float length = 1.8f);
MeshPtr Motor(float size = 0.5f);
MeshPtr Catapult(float size = 0.2f);
MeshPtr Sonar(float size = 0.15f);
MeshPtr GroundbaitBall(float radius = 0.05f, Color color = {0.55f, 0.45f, 0.30f, 1});
MeshPtr Bait(float size = 0.02f, Color color = {0.85f, 0.75f, 0.55f, 1});
MeshPtr LineSpool(float radius = 0.05f, Color line = {0.3f, 0.75f, 0.85f, 1});

// A rod object with its bone chain: `sections` segments tapering from the
// butt to the tip, each a child of the one before (the bones RodBend turns).
struct RodModel {
    GameObject* root = nullptr;     // the rod object (handle drawn on it)
    std::vector<Transform*> bones;  // butt to tip; bones.back() is the tip bone
    Transform* tip = nullptr;       // empty object at the very tip (line attach)
    std::vector<Transform*> guides; // empty objects at the centres of the rings, butt to tip
};
RodModel BuildRod(World& world, Transform* parent, float length = 3.0f, int sections = 6,
                  Color blank = {0.12f, 0.14f, 0.18f, 1}, Color cork = {0.72f, 0.56f, 0.36f, 1});

// ---- icons ------------------------------------------------------------------
// Renders `mesh` (fitted to the picture, seen from a three-quarter view
// along `viewDirection`, lit from the upper left) into a transparent RGBA
// picture. Works without a GPU, so catalogue icons exist in any host.
PicturePtr RenderIcon(const Mesh& mesh, int width = 128, int height = 128,
                      Vec3 viewDirection = {-0.6f, -0.45f, 0.65f}, Color background = Color::Clear());

}  // namespace MeshBuilder
}  // namespace rw
