#pragma once
// The tutorial bot: plays the tutorial doing only what the pointing hand
// shows (taps, stick strokes and the walk to the marker, the reel wheel
// turned, the lure dragged as the hand drags it) and ends in the menu with
// the coin counter read.

#include "flow/bots/PlayerBot.h"

namespace rw {

void RegisterTutorialBot(BotRegistry& registry);

}  // namespace rw
