#pragma once
// The career bot: a new profile played through the game day after day
// (reedwater-headless --bot career --days N). Each start of the game is a
// play day; every day it collects the daily gift on the menu, fishes an
// outing and sells the catch at the market, buys a fishery permit once the
// coins reach one, plays a quest target from the globe, sells that catch,
// and buys from the shop (lines, hooks, a rod, floats, reels in turn). On
// the first start it plays the tutorial when the game has a tutorial bot,
// and declines the offer otherwise. It reads the balance and the level off
// the menu and says at the end what the days came to.

#include "flow/bots/PlayerBot.h"

namespace rw {

void RegisterCareerBot(BotRegistry& registry);

}  // namespace rw
