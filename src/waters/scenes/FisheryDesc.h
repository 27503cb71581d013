#pragma once
// What a fishery is made of, as authored in content/fisheries/<scene>.json:
// the ground's shape, the water line, where the angler starts, the fish of
// the whole water and of each zone, snags under the surface and the
// scenery. The scene builder turns one of these into objects; nothing here
// touches a world.
//
// A file that cannot be read or has wrong values still gives a usable
// description: every bad value keeps its default and is named in
// `problems`, so a broken file shows a plain lake instead of nothing.

#include <string>
#include <vector>

#include "platform/Math.h"

namespace rw {

struct FisheryFish {
    int fishID = 0;          // index into the fish catalogue
    float maxWeight = 1.0f;  // kg, upper bound of the base weight drawn
};

struct FisheryZone {
    Vec2 position{};                 // x, z of the centre, m
    float radius = 6.0f;             // m
    std::vector<FisheryFish> fish;   // added to the draw inside
};

// A sunken tree or rock that catches the line (tagged as shore).
struct FisherySnag {
    Vec2 position{};        // x, z, m
    Vec3 size{2, 0.6f, 2};  // m
    float heading = 0.0f;   // deg about the vertical
};

// A line on the ground or the water kept free of scatter: a path the
// angler walks along the bank, or a lane a boat is rowed out along.
struct FisheryPath {
    std::vector<Vec2> points;  // x, z, m, in order
    float width = 1.6f;        // m
};

// The one thing a player remembers the fishery by, built by kind.
struct FisheryLandmark {
    // "jetty", "boathouse", "mill", "lighthouse", "footbridge", "stone_bridge",
    // "church", "windmill", "watchtower", "cabin", "trestle", "rock_arch";
    // empty: none.
    std::string kind;
    Vec2 position{};         // x, z, m (the ground height is found there)
    float heading = 0.0f;    // deg about the vertical
    float scale = 1.0f;
    float length = 0.0f;     // m, for spans (bridges, jetties); 0: the kind's own
};

// How the fishery is first seen from where the angler stands.
struct FisheryCamera {
    float fieldOfView = 60.0f;  // deg, vertical
    float eyeHeight = 1.65f;    // m above the feet
    float pitch = 14.0f;        // deg down from the horizon
};

struct FisheryDesc {
    enum class Shape { Lake, River };

    std::string scene;             // scene name, as the catalogue names it
    std::string title;             // shown in the menu
    int locationID = 0;            // fishery id (permits, weather)
    Shape shape = Shape::Lake;

    // Ground: a heightfield of `resolution` x `resolution` samples over a
    // square of `size` m whose south-west corner is `origin` (x, z).
    float size = 240.0f;
    int resolution = 97;
    Vec2 origin{-120.0f, -60.0f};
    uint32_t seed = 1;             // noise of the shore line and the hills

    // Lake: an ellipse of water. River: a channel running along x whose
    // centre line swings by `meander` m with a period of `meanderLength` m.
    Vec2 waterCenter{0.0f, 40.0f}; // x, z, m
    Vec2 waterRadius{45.0f, 36.0f};// lake half-axes (x, z), m
    float riverHalfWidth = 22.0f;  // m
    float meander = 8.0f;
    float meanderLength = 160.0f;
    float depth = 3.5f;            // m at the deepest
    float shoreWidth = 10.0f;      // m of gentle bank before the hills
    float hillHeight = 7.0f;       // m the hills rise above the bank
    float shoreNoise = 6.0f;       // m the shore line wanders
    float waterLevel = 0.0f;       // m, world height of the surface

    // The angler's start, on the bank (the ground height is found there).
    Vec2 spawn{0.0f, 0.0f};
    float spawnHeading = 0.0f;     // deg about the vertical; 0 looks along +z

    std::vector<FisheryFish> fish;
    std::vector<FisheryZone> zones;
    std::vector<FisherySnag> snags;

    // The shore's scatter, placed by `seed`; none of it on the water (reeds
    // apart, in the margin), on a path, a boat lane or where the angler stands.
    int reeds = 120;               // reed clumps along the water line
    int grassTufts = 1400;         // tufts on the bank and the lower hills
    int flowers = 150;             // flowering tufts among the grass
    int stones = 60;               // pebbles and stones at the edge and on the bank
    int shrubs = 50;               // bushes behind the shore
    int trees = 80;                // trees on the hills
    float woods = 0.5f;            // 0 trees spread evenly .. 1 in tight woods
    float pines = 0.5f;            // share of conifers among the trees
    int rocks = 10;                // boulders round the start
    float cliffs = 0.0f;           // m the rock walls behind the bank stand (0: none)
    bool jetty = false;            // a jetty in front of the start
    std::vector<FisheryPath> paths;      // none authored: one back up the bank
    std::vector<FisheryPath> boatLanes;  // none authored: one straight out
    FisheryLandmark landmark;
    FisheryCamera camera;
    Color grass{0.33f, 0.52f, 0.22f, 1};
    Color water{0.05f, 0.20f, 0.25f, 1};  // deep water colour

    std::vector<std::string> problems;  // what was wrong in the file, and how to fix it

    // Ground height above the water line at (x, z), noise included.
    float GroundHeight(float x, float z) const;
    // 0 at the water's edge, < 0 on the water, > 0 on land, in metres
    // along the ground (approximately).
    float ShoreDistance(float x, float z) const;
};

// The folder holding the fishery files (content/fisheries).
std::string FisheryFolder();
// Reads one description; false when the file is missing or is not JSON
// (the description then holds the defaults and the problem).
bool LoadFisheryDesc(const std::string& path, FisheryDesc& out);
bool ParseFisheryDesc(const std::string& text, const std::string& fileName, FisheryDesc& out);
// Every description in the folder, in file-name order; unreadable files
// are skipped with their problem in `problems`.
std::vector<FisheryDesc> LoadAllFisheries(const std::string& folder, std::vector<std::string>* problems = nullptr);

}  // namespace rw
