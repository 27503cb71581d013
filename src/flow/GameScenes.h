#pragma once
// Every scene and object template of the game, registered with a World.
// Both the desktop game and the headless host call `Register` once the
// world exists and before the first scene loads.
//
// Scenes: "StartScene" (loads the first scene in the background),
// "MainScene" (the main menu), "QuestScene" (the quest globe),
// "EquipmentAndShop", "Fishmarket", "Leaderboard", "TournamentWindow" and
// one scene per fishery file in content/fisheries, named as the catalogue
// names it. Every one of them can be the first scene a host starts.
//
// Start-up, the same in every host: Start (Register, then StartServices),
// then load the first scene. A scene loaded without StartServices (a
// test's world) makes the kept objects itself while it builds.

#include <string>
#include <vector>

namespace rw {

class World;
class SoundBank;
struct FisheryDesc;

namespace GameScenes {

inline constexpr const char* kStartScene = "StartScene";
inline constexpr const char* kMainScene = "MainScene";
inline constexpr const char* kJournalScene = "Journal";  // the angler's journal alone
inline constexpr const char* kLeaderboardScene = "Leaderboard";
inline constexpr const char* kQuestScene = "QuestScene";
inline constexpr const char* kTournamentWindowScene = "TournamentWindow";
inline constexpr const char* kTutorialScene = "Tutorial";

struct Options {
    const SoundBank* sounds = nullptr;   // shared clips; null: made when needed
    std::string fisheryFolder;           // empty: content/fisheries
    std::string cataloguePath;           // empty: the game manager's default
    std::string firstScene = kMainScene; // what the start scene loads
    bool online = false;                 // a server client is made (StartServices, the start scene)
    std::string serverAddress;           // empty: the client's own default
};

void Register(World& world, const Options& options = {});

// What every host calls once its world exists, before the first scene
// loads: Register, then StartServices.
void Start(World& world, const Options& options = {});

// Every scene name Register adds, in name order.
std::vector<std::string> SceneNames(const Options& options = {});

// The fishery scenes that Register adds, in file order.
std::vector<std::string> FisheryScenes(const Options& options = {});

// The game's services as kept objects, made by the host before the first
// scene loads and so awake before any scene's components: the game manager
// with the weather roll, the language manager, the save notice and, when
// `options.online`, the server client.
void StartServices(World& world, const Options& options = {});

// Creates the kept objects (game manager with the weather roll, language
// manager, save notice) unless they exist; returns whether it made them.
bool EnsureKeptObjects(World& world, const Options& options = {});

}  // namespace GameScenes
}  // namespace rw
