#pragma once
// Every scene and object template of the game, registered with a World.
// Both the desktop game and the headless host call `Register` once the
// world exists and before the first scene loads.
//
// Scenes: "StartScene" (makes the game manager with the weather roll, the
// language manager and the server client, kept across loads, then loads
// the first scene in the background), "MainScene" (the main menu), "QuestScene" (the quest
// globe) and one scene per fishery file in
// content/fisheries, named as the catalogue names it. A fishery loaded
// directly (tests, the headless host) makes the kept objects itself.

#include <string>
#include <vector>

namespace rw {

class World;
class SoundBank;
struct FisheryDesc;

namespace GameScenes {

inline constexpr const char* kStartScene = "StartScene";
inline constexpr const char* kMainScene = "MainScene";
inline constexpr const char* kLeaderboardScene = "Leaderboard";
inline constexpr const char* kQuestScene = "QuestScene";

struct Options {
    const SoundBank* sounds = nullptr;   // shared clips; null: made when needed
    std::string fisheryFolder;           // empty: content/fisheries
    std::string cataloguePath;           // empty: the game manager's default
    std::string firstScene = kMainScene; // what the start scene loads
    bool online = false;                 // the start scene creates the server client
};

void Register(World& world, const Options& options = {});

// The fishery scenes that Register adds, in file order.
std::vector<std::string> FisheryScenes(const Options& options = {});

// Creates the kept objects (game manager with the weather roll, language
// manager, server client) unless they exist; returns whether it made them.
bool EnsureKeptObjects(World& world, const Options& options = {});

}  // namespace GameScenes
}  // namespace rw
