#pragma once
// The bots in the headless host: --bot NAME (or --scenario NAME) starts a
// registered bot (flow/bots/) in the scene, --policy chooses how it plays a
// fish. The host builds what the bot sees and hears after every frame and
// puts its finger on the input; the run ends a few frames after the bot is
// done (exit 0) or has given up (exit 1). The dump adds the bot's report,
// what the host watched (the fish's states, the fitted tackle's stocks)
// and the stored catch.
//
// reedwater-headless --bot outing --scene Fishery_Lake_0 --seed 3
// reedwater-headless --bot outing --policy greedy --scene Fishery_Lake_4
// reedwater-headless --scenario snag
// reedwater-headless              (the outing in the first fishery)

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace rw {

class HeadlessHost;
class BotRegistry;
class PlayerBot;

// Registers the game's scenes, the bot flags, the bot's frame hook and its
// report in the dump, and makes the first fishery the default scene (the
// outing runs there when no flags are given).
// With `carried`, that bot plays (told of the new start) instead of a new one.
void RegisterHeadlessGame(HeadlessHost& host, std::shared_ptr<PlayerBot> carried = {});

// Everything the headless program adds to its host: the demo, the game's
// scenes and bots, --server. Tests use it to run the program in-process.
void RegisterHeadlessProgram(HeadlessHost& host, std::shared_ptr<PlayerBot> carried = {});

// The bots the headless host knows.
const BotRegistry& HeadlessBots();

// The whole headless program on `args` (without the program name): the
// support tool for `--prefs list|get KEY|set KEY VALUE` (with an optional
// --prefs-dir), else the host with the demo, the game's scenes and bots and
// the online screens. With `--days N` the game is started N times on the
// same profile, each start a day later on the device's calendar, with one
// bot playing through all of them (a player coming back each day); only the
// last day's state dump is printed. Returns the exit code.
int RunHeadlessProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rw
