#pragma once
// Builds a fishery scene from its description: terrain (named "Terrain",
// tagged "Terain", with a terrain collider), the water (tagged "Water": a
// surface the aim and the angler's feet meet, and a trigger volume), snags,
// reeds, trees and rocks, the sun, the fishery controller with its tables
// and zones, the angler with its three controllers, camera, rod arm and
// hands, the float point with its holders and the line, the landing net,
// the hands view, the close-up cameras and the fishing screen.
//
// The catalogue's models must be registered as templates first
// (RegisterModelTemplates); the tackle itself is fitted by ActiveEqupment
// from the profile when the scene starts.

#include <string>

#include "platform/Math.h"
#include "platform/TerrainData.h"
#include "waters/FishingScreen.h"

namespace rw {

class World;
class SoundBank;
class GameObject;
class FishingScript;
class FishManager;
class ActiveEqupment;
class LevelManager;
class Camera;
class Podbierak;
struct FisheryDesc;

// What the builder made, for hosts, bots and tests.
struct FisheryScene {
    GameObject* angler = nullptr;
    FishingScript* fishing = nullptr;
    FishManager* fish = nullptr;
    ActiveEqupment* tackle = nullptr;
    LevelManager* level = nullptr;
    Camera* mainCamera = nullptr;
    GameObject* floatPoint = nullptr;
    GameObject* water = nullptr;
    GameObject* terrain = nullptr;
    Podbierak* net = nullptr;
    FishingScreen screen;
};

// Where the rod arm sits on the angler (metres above the feet, forward
// along the angler's z) and how it moves; the eye is the fishery's own
// (FisheryDesc::camera).
struct AnglerRig {
    static constexpr float kShoulderHeight = 1.35f;
    static constexpr float kRodElevation = 35.0f; // deg above the horizon
    static constexpr float kWalkingSpeed = 2.5f;  // m/s at full stick
    static constexpr float kRotateSpeed = 1.0f;   // x 90 deg/s at full stick
    static constexpr float kHandSpeed = 30.0f;    // deg of rod arm at full stick
};

// The fishery's ground as its scene builds it, and where its angler
// stands on the bank; for pictures of it drawn without a scene.
TerrainDataPtr FisheryGround(const FisheryDesc& desc);
Vec2 FisheryStand(const FisheryDesc& desc);

// `sounds` may be null: the clips the fishery needs are made then.
FisheryScene BuildFishery(World& world, const FisheryDesc& desc, const SoundBank* sounds = nullptr);

}  // namespace rw
