#include "flow/bots/TradeBot.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flow/bots/PlaySteps.h"

namespace rw {

namespace {

constexpr int kRounds = 4;  // outings at most before the bot settles for what it has

// Fish, sell, shop; when the coins pay for no rod yet, another round.
class TradeBot final : public StepChain {
public:
    explicit TradeBot(std::string policy) : StepChain("trade", {}), policy_(std::move(policy)) {
        finishWhenIdle_ = false;
        Round();
    }

    void Step(const Perception& seen) override {
        StepChain::Step(seen);
        if (result() != Result::Running || !idle()) return;
        if (Total().itemsBought > 0) {
            Say("a better rod bought and fitted after " + std::to_string(rounds_) + " outing" + (rounds_ == 1 ? "" : "s"));
            return Finish();
        }
        if (rounds_ >= kRounds) {
            // Tackle already better than the coins reach: the catch is sold, nothing is bought.
            Say("no rod bought after " + std::to_string(rounds_) + " outings: the coins pay for none the player lacks");
            return Finish();
        }
        Say("the coins pay for no better rod yet: fishing again");
        Round();
    }

private:
    void Round() {
        ++rounds_;
        Append(MakeFreeFishing("outing", policy_));
        Append(MakeSellCatch());
        Append(MakeBuyBest("Rod"));
    }

    std::string policy_;
    int rounds_ = 0;
};

}  // namespace

void RegisterTradeBot(BotRegistry& registry) {
    BotEntry e;
    e.name = "trade";
    e.help = "fish, sell the keepnet at the market, buy and fit the best rod the coins pay for (fishing again until they do)";
    e.policies = {"careful", "greedy"};
    e.make = [](const BotOptions& o) -> std::unique_ptr<PlayerBot> {
        return std::make_unique<TradeBot>(o.policy.empty() ? "careful" : o.policy);
    };
    registry.Add(std::move(e));
}

}  // namespace rw
