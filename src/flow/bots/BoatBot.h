#pragma once
// The boat bot: puts its boat on the water from the equipment screen
// (the boat button, the boat in the list, its icon dragged onto the water
// ahead), rows out through the joystick, fishes from the boat as the
// angler bot does until a fish is landed, then rows on until the boat
// knocks against the bank. There it watches the panel to leave the boat
// come, backs off and sees it go about two seconds later, rows in again
// and leaves the boat through the panel's button, and says how far from
// the knock it stepped ashore.

#include "flow/bots/PlayerBot.h"

namespace rw {

void RegisterBoatBot(BotRegistry& registry);

}  // namespace rw
