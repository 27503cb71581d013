#pragma once
// The angler bot: fishes a fishery through the fishing screen. Plans:
//   outing      walk a few steps, cast, strike what bites, play the fish
//               and keep it (or release it when the keepnet is full),
//               until two fish are landed or the time is up
//   session     the same for ten game-minutes, however many bite
//   endless     the same without end (a quest run ends it)
//   line-break  fish with the drag locked and the reel cranked flat out
//               until a fish parts the line
//   snag        cast at the sunken tree and pull until the line comes free
//               or the tackle is lost
//   cut-line    cast, then press the cut-line button
// Policies for playing a fish:
//   careful     eases the drag while the fish runs and cranks when it tires
//   greedy      drag locked, always cranking
// It strikes on what a player has: the float pulled under, a bite heard,
// the buzz of the handset; it tells a fish on from the tension bar, a run
// from the distance text growing and the bar filling, a landed fish from
// the landed-fish panel, a lost one from the notice on screen.

#include "flow/bots/PlayerBot.h"

namespace rw {

void RegisterAnglerBots(BotRegistry& registry);

}  // namespace rw
