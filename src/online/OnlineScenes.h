#pragma once
// The online part of the game's scenes and objects:
//   scene "Leaderboard"        the ranking screen with its player panel
//   template "TournamentWindow"     the main menu's tournament window
//   template "TournamentCanvas"     a fishery's live tournament panel
//   template "TournamentDoneCanvas" the tournament result panel
//   templates "TournamentTopItem", "RankingItem", "FishRecordItem"  their rows
//
// The game calls RegisterOnlineScenes once at start (with its other
// scenes), CreateServerManager once at game start (the client then finds
// or starts the server and registers the player), and AddTournamentRun in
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

// Registers the scene and the templates above with the world.
void RegisterOnlineScenes(World& world);

// The server client, created (kept across scene loads) if none exists yet.
// Settings such as the address may be changed before the next frame starts it.
ServerManager& CreateServerManager(World& world);

// The tournament run of a fishery scene; it switches itself off unless the
// fishery was entered from the tournament window.
TournamentManager& AddTournamentRun(World& world);

// The tournament window under `parent` (the main menu's canvas).
GameObject* BuildTournamentWindow(World& world, Transform* parent);

// Headless host: the scenes and templates, a "TournamentWindow" scene that
// shows only the window, and --server ADDRESS to talk to a game server
// (without it no client exists, so runs stay repeatable).
void RegisterOnlineHeadless(HeadlessHost& host);

}  // namespace rw
