#pragma once
// The trade bot: an outing's catch turned into better tackle. It fishes
// (where the game started, or a free-fishing water from the menu), leaves
// the fishery through the pause, sells the keepnet at the fish market,
// buys in the shop the dearest rod the coins pay for and fits it, and
// ends at the menu.

#include "flow/bots/PlayerBot.h"

namespace rw {

void RegisterTradeBot(BotRegistry& registry);

}  // namespace rw
