/*
 * Adds a quest entry to the bot registry, with a factory that builds a fresh one-step chain on
 * each call.
 */
#include "flow/bots/QuestBot.h"

#include <memory>
#include <utility>
#include <vector>

#include "flow/bots/PlaySteps.h"

namespace rw {

void RegisterQuestBot(BotRegistry& registry) {
    BotEntry e;
    e.name = "quest";
    e.help = "open the quest map, choose an open location on the globe, fish its first target";
    e.policies = {"careful", "greedy"};
    e.scene = "MainScene";
    // 144000 frames, which is 40 minutes at 60 frames a second.
    e.frames = 60 * 60 * 40;  // the first target's 15 minutes and the way there and back
    e.make = [](const BotOptions& o) -> std::unique_ptr<PlayerBot> {
        std::vector<std::unique_ptr<PlayStep>> steps;
        // An empty policy option falls back to "careful", so the step is handed a named policy.
        steps.push_back(MakeQuestRun(o.policy.empty() ? "careful" : o.policy, 1));
        return std::make_unique<StepChain>("quest", std::move(steps));
    };
    registry.Add(std::move(e));
}

}  // namespace rw
