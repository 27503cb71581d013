#pragma once
// The quest bot: from the menu to the quest map, a country and a location
// chosen by what the globe shows (an open pointer), the run started and
// its first target fished until the end panel says it is reached (or the
// time is up), then back to the map and the menu.

#include "flow/bots/PlayerBot.h"

namespace rw {

void RegisterQuestBot(BotRegistry& registry);

}  // namespace rw
