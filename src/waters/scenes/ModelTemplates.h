#pragma once
// The object templates a fishery instantiates by name: every catalogue
// `Model` (rods with their bone chain, reels, floats, hooks, baits and
// lures, fish, boats, sonars) and the fishing screen's small templates
// (aiming marker, reel marker, water ring, splash, keepnet row, loss and
// keepnet notices, record banner, fish-lost and line-broken notices, boat
// cursor, groundbait ball, cursor, zone and landing wave). All are built
// from MeshBuilder models, so no model files are needed.

#include <string>

namespace rw {

class World;
class GameManager;
namespace MeshBuilder {
struct FishLook;
}

// Names of the screen templates (the catalogue names its own models).
namespace templates {
inline constexpr const char* kThrowCursor = "ThrowCurrsor";
inline constexpr const char* kRollCursor = "RollCurrsor";
inline constexpr const char* kWaterWave = "WaterWaveFx";
inline constexpr const char* kFishSplash = "WaterFishFx";
inline constexpr const char* kNetRow = "FishNetItem";
inline constexpr const char* kLossNotice = "SubItemBlink";
inline constexpr const char* kNetNotice = "AddFishNetBlink";
inline constexpr const char* kRecordBanner = "ReachFishRecord";
inline constexpr const char* kFishOutInfo = "FishOutInfo";
inline constexpr const char* kLineBrokenInfo = "LineBrokenInfo";
inline constexpr const char* kBoatCursor = "BoatSetPointer";
inline constexpr const char* kGroundbaitBall = "GroundbaitBall";
inline constexpr const char* kGroundbaitCursor = "GroundbaitCurrsor";
inline constexpr const char* kGroundbaitZone = "GroundbaitZone";
inline constexpr const char* kGroundbaitWave = "GroundbaitWave";
}  // namespace templates

// Registers a template for every model the catalogue names and the screen
// templates above. A catalogue model whose kind cannot be told from its
// category still gets a plain box so nothing fails to appear.
void RegisterModelTemplates(World& world, const GameManager& catalogue);

// How the fish of a catalogue model looks (its shape, colours and
// markings), for the model and for pictures of it.
MeshBuilder::FishLook FishLookFor(const std::string& model);

// The scale a fish template starts with: FishManager grows it with the
// fish's weight, so the model itself is authored at 1/kFishModelScale.
inline constexpr float kFishBaseScale = 0.02f;

}  // namespace rw
