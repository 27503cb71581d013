#include "flow/bots/CareerBot.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flow/bots/PlaySteps.h"

namespace rw {

namespace {

// What the player buys in the shop on each play day, in turn: the cheap
// tackle first, the rod once the coins have grown.
constexpr const char* kShopping[] = {"Line", "Hook", "Rod", "Float", "Reel"};

// A new profile played day after day: each start of the game is a play
// day; the bot plans the day from where it stands and what it sees.
class CareerBot final : public StepChain {
public:
    explicit CareerBot(std::string policy) : StepChain("career", {}), policy_(std::move(policy)) {}

    void NewSession() override {
        // What the days before did stays counted.
        Carry(Total());
        steps_.clear();
        next_ = 0;
        ++day_;
        Resume();
        Plan();
    }

    void Step(const Perception& seen) override {
        if (day_ == 0) NewSession();  // a host that runs one day only
        // The player reads the counter and the level whenever the menu shows.
        if (ScreenOf(seen) == SeenScreen::Menu) {
            if (const int c = CoinsShown(seen); c >= 0) coins_ = c;
            const float level = Perception::NumberIn(seen.TextOf("LevelText"), -1.0f);
            if (level >= 0) level_ = static_cast<int>(level);
        }
        StepChain::Step(seen);
    }

    std::vector<std::string> Report() const override {
        PlayTally t = carried_;
        AddTally(t, Total());
        std::vector<std::string> out = StepChain::Report();
        std::string items;
        for (const std::string& b : t.bought) items += (items.empty() ? "" : "; ") + b;
        out.insert(out.begin() + 1,
                   "career days=" + std::to_string(day_) + " coins=" + std::to_string(coins_) + " level=" + std::to_string(level_) +
                       " fish_kept=" + std::to_string(t.fishKept) + " released=" + std::to_string(t.fishReleased) + " lost=" +
                       std::to_string(t.fishLost) + " sold=" + std::to_string(t.fishSold) + " items_bought=" +
                       std::to_string(t.itemsBought) + " permits_bought=" + std::to_string(t.permitsBought) +
                       " permits_earned=" + std::to_string(t.permitsEarned) + " quest_targets=" + std::to_string(t.questTargets) +
                       " quests_timed_out=" + std::to_string(t.questsTimedOut) +
                       " tournaments=" + std::to_string(t.tournaments) + " gifts=" + std::to_string(t.giftsCollected));
        out.insert(out.begin() + 2, "career bought: " + (items.empty() ? std::string("nothing") : items));
        return out;
    }

private:
    void Plan() {
        // The first start offers the tutorial: played when the game has a
        // bot for it.
        if (day_ == 1) {
            BotRegistry all;
            RegisterBuiltInBots(all);
            if (all.Find("tutorial")) {
                // A first sitting: the tutorial and the gift, then the game is put away.
                Append(MakeOpenTutorial());
                Append(MakeBotStep("tutorial", all.Make("tutorial", {})));
                Append(MakeToMenu());
                return;
            }
        }
        // Every day: the gift on the menu, an outing and its catch sold, a
        // permit when the coins reach one, an outing in the tournament on
        // the game's server, a quest target, the catch sold again,
        // something from the shop, and back to the menu.
        Append(MakeToMenu());
        // The bait that never runs out on the hook (the tutorial leaves its lure fitted).
        Append(MakeFitOwned("Bait"));
        Append(MakeFreeFishing("outing", policy_));
        Append(MakeSellCatch());
        Append(MakeBuyPermit());
        Append(MakeTournament(policy_));
        Append(MakeQuestRun(policy_, 1));
        Append(MakeSellCatch());
        const size_t n = sizeof kShopping / sizeof kShopping[0];
        Append(MakeBuyBest(kShopping[static_cast<size_t>(day_ - 1) % n]));
        Append(MakeToMenu());
    }

    void Carry(const PlayTally& t) { AddTally(carried_, t); }

    std::string policy_;
    int day_ = 0;
    int coins_ = -1;
    int level_ = -1;
    PlayTally carried_;
};

}  // namespace

void RegisterCareerBot(BotRegistry& registry) {
    BotEntry e;
    e.name = "career";
    e.help = "a new profile played day after day (--days N): gift, outing, market, permit, tournament, quest, shop";
    e.policies = {"careful", "greedy"};
    e.scene = "StartScene";
    e.frames = 60 * 60 * 90;  // a play day of at most an hour and a half
    e.online = true;
    e.make = [](const BotOptions& o) -> std::unique_ptr<PlayerBot> {
        return std::make_unique<CareerBot>(o.policy.empty() ? "careful" : o.policy);
    };
    registry.Add(std::move(e));
}

}  // namespace rw
