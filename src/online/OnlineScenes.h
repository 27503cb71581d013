#pragma once
// The online part of the game's scenes and objects:
//   scene "Leaderboard"        the ranking screen with its player panel
//   scene "TournamentWindow"   the tournament window on its own
//   template "TournamentWindow"     the main menu's tournament window
//   template "TournamentCanvas"     a fishery's live tournament panel
//   template "TournamentDoneCanvas" the tournament result panel
//   templates "TournamentTopItem", "RankingItem", "FishRecordItem"  their rows
//
// The game registers these (RegisterOnlineScenes, from GameScenes::Register)
// once at start, makes the server client
// when online (GameScenes::StartServices: the client then finds or starts
// the server and registers the player), and calls AddTournamentRun in
// every fishery scene it builds.

#include <string>

namespace rw {

class GameObject;
class HeadlessHost;
class ServerManager;
class TournamentManager;
class Transform;
class World;

inline constexpr const char* kLeaderboardScene = "Leaderboard";
inline constexpr const char* kTournamentWindowTemplate = "TournamentWindow";

// Registers the scenes and the templates above with the world.
void RegisterOnlineScenes(World& world);

// The server client, created (kept across scene loads) if none exists yet.
// Settings such as the address may be changed before the next frame starts it.
ServerManager& CreateServerManager(World& world);

// The tournament run of a fishery scene; it switches itself off unless the
// fishery was entered from the tournament window.
TournamentManager& AddTournamentRun(World& world);

// The tournament window under `parent` (the main menu's canvas).
GameObject* BuildTournamentWindow(World& world, Transform* parent);

// The scenes' contents: the ranking screen, and the tournament window on a
// canvas of its own. Both read the game manager and the languages while
// they build, so those must be awake first (GameScenes::StartServices).
void BuildLeaderboard(World& world);
void BuildTournamentWindowScene(World& world);

// Headless host: --server ADDRESS to talk to a game server (without it no
// client exists, so runs stay repeatable), and the server secret hidden in
// the dump.
void RegisterOnlineHeadless(HeadlessHost& host);

}  // namespace rw
