#pragma once
// Scripted outings the bot plays, and their hook into the headless host.
//
//   outing     float tackle bought and fitted (a bait, a line, a hook and a
//              float given to the profile first), a walk along the bank, a
//              cast, a real bite struck, the fish fought with the drag set
//              and kept; then the same with a spinning lure.
//   line-break a fish hooked, the drag screwed down and the reel cranked
//              until the line goes under it.
//   snag       a cast onto a sunken tree, the line pulled until the snag
//              lets go or the tackle is lost.
//   cut-line   a cast, then the cut-line button.
//
// reedwater-headless --bot outing --scene Fishery_Lake_0 --seed 3
// reedwater-headless --scenario snag
// reedwater-headless              (the outing in the first fishery)

#include <string>
#include <string_view>
#include <vector>

namespace rw {

class HeadlessHost;

enum class ScenarioKind { Outing, LineBreak, Snag, CutLine };

struct TackleGift {
    const char* category;  // "Bait", "Line", "Hook", "Float"
    int id;
    int amount;
};

struct ScenarioPlan {
    ScenarioKind kind = ScenarioKind::Outing;
    std::string name = "outing";
    std::vector<TackleGift> gifts;  // given and fitted before the first cast, in order
    int lureBait = -1;              // spinning round with this lure; -1 none
    float timeLimit = 900.0f;       // s of game time before the bot gives up
};

// The names accepted by --bot and --scenario.
const std::vector<std::string>& ScenarioNames();
// False for an unknown name.
bool ScenarioFromName(std::string_view name, ScenarioPlan& out);

// Registers the game's scenes, the --bot and --scenario flags, the bot's
// frame hook and its report in the dump, and makes the first fishery the
// default scene (the bot's outing when no flags are given).
void RegisterHeadlessGame(HeadlessHost& host);

}  // namespace rw
