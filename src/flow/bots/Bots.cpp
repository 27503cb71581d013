// The game's bots by name. A new bot adds its registration call here.
#include "flow/bots/AnglerBot.h"
#include "flow/bots/BoatBot.h"
#include "flow/bots/CareerBot.h"
#include "flow/bots/PlayerBot.h"
#include "flow/bots/QuestBot.h"
#include "flow/bots/TradeBot.h"
#include "flow/bots/TutorialBot.h"

namespace rw {

void RegisterBuiltInBots(BotRegistry& registry) {
    RegisterAnglerBots(registry);
    RegisterBoatBot(registry);
    RegisterTutorialBot(registry);
    RegisterTradeBot(registry);
    RegisterQuestBot(registry);
    RegisterCareerBot(registry);
}

}  // namespace rw
