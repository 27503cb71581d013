#pragma once
// Steps of play that longer bots chain. Each step is a bot of its own: it
// starts from whatever screen is showing (a fishery, the menu, the market,
// the shop, the quest map), finds its way by what is drawn, does its one
// thing and ends back at the menu. A chain runs its steps in turn, passing
// on each one's finger and words, so the trade bot, the quest bot and the
// career bot are lists of the same steps.
//
//   ToMenu        back to the main menu from any screen
//   FreeFishing   the menu's free fishing: a fishery whose start button
//                 shows (its permit held), an outing there, back to the menu
//   SellCatch     the fish market: sell everything in the keepnet
//   BuyBest       the shop: the dearest item of a category the coins pay
//                 for and the player does not own yet; bought, fitted
//   BuyPermit     the free-fishing window: the cheapest fishery permit the
//                 coins pay for, bought
//   Tournament    the menu's tournament window: the tournament on, joined
//                 for its entry fee when the coins pay it (or entered when
//                 joined already), an outing at its water with the live
//                 standings read, back to the menu
//   QuestRun      the quest map: a country that takes a press, a location
//                 whose pointer shows it open (its permit held; bought
//                 when only locked ones show and the coins reach), the run
//                 started and fished until the panel says the target is
//                 reached or the time is up
//
// Every step reports what it saw on the way ("sold 3 fish for 57 coins").

#include <memory>
#include <string>
#include <vector>

#include "flow/bots/PlayerBot.h"

namespace rw {

// Which screen is up, as a player tells it from what is drawn.
enum class SeenScreen { Unknown, Menu, Fishery, Market, Shop, QuestMap, Tutorial };
SeenScreen ScreenOf(const Perception& seen);
const char* ScreenName(SeenScreen s);

// Drawn, on the screen and not faded out.
bool Visible(const Perception& seen, std::string_view name);
// The coin balance as the counter shows it; -1 when no counter is drawn.
int CoinsShown(const Perception& seen);

// What every step keeps count of, summed over a chain.
struct PlayTally {
    int fishSold = 0;
    int coinsFromSales = 0;
    int itemsBought = 0;
    int coinsSpent = 0;
    int itemsFitted = 0;
    int fishKept = 0;
    int fishReleased = 0;
    int fishLost = 0;
    int giftsCollected = 0;
    int permitsBought = 0;
    int questTargets = 0;
    int questsTimedOut = 0;
    int permitsEarned = 0;
    int tournaments = 0;
    std::vector<std::string> bought;   // "Rod: Carbon Feeder 3.6 m for 900"
};

// Adds every count of `a` to `into`.
void AddTally(PlayTally& into, const PlayTally& a);

// A step: a bot with a name that adds to the shared tally.
class PlayStep : public PlayerBot {
public:
    explicit PlayStep(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    std::vector<std::string> Report() const override { return {}; }
    PlayTally tally;

protected:
    // Phases as small integers, each with the time it began.
    // On the player's clock: menus work while the game is paused.
    void Go(const Perception& seen, int phase, const std::string& why = {}) {
        phase_ = phase;
        phaseStart_ = seen.realTime;
        if (!why.empty()) Say(why);
    }
    float In(const Perception& seen) const { return static_cast<float>(seen.realTime - phaseStart_); }
    // Clicks the named widget when it takes a press now.
    bool Press(const Perception& seen, std::string_view name);
    // Closes what lies over the screen (a new day's notice, the daily gift,
    // a coin offer), as a person would first. True when it acted.
    bool ClearNotices(const Perception& seen);
    // One move towards the menu from the screen showing; false at the menu.
    bool TowardsMenu(const Perception& seen);
    // TowardsMenu, at most once a second: scenes fade in and out.
    void Move(const Perception& seen);
    // From whatever shows to `screen` by the menu's `button` (through the
    // menu when elsewhere; pressed again when the screen does not come
    // within `openWait` s). True once it shows; `why` is said at the press.
    // Fails the step when no way there turns up.
    bool GetTo(const Perception& seen, SeenScreen screen, std::string_view button, const std::string& why, float openWait = 4.0f);
    // The opening of every menu step's frame: still running, the finger
    // free and nothing over the screen to close first.
    bool Ready(const Perception& seen) {
        return result() == Result::Running && !finger.busy() && !ClearNotices(seen);
    }
    // Past its first phase and one phase far beyond any screen change:
    // fails as "stuck <where> (step N)". True when it failed.
    bool Stuck(const Perception& seen, const std::string& where);

    int phase_ = 0;
    double phaseStart_ = 0.0;
    bool takeTutorial_ = false;  // a first start's tutorial offer: taken, or declined (the default)
    double lastNotice_ = -10.0;
    int wheelPresses_ = 0;
    int wheelSteps_ = 0;         // captions pressed on the wheel now showing
    bool wheelOpen_ = false;
    std::string wheelCaption_;   // the wheel's button caption when last pressed
    std::string wheelResult_;
    double lastMove_ = -10.0;
    double opening_ = -1.0;      // s on the player's clock when GetTo pressed its button; -1: not pressed

private:
    std::string name_;
};

std::unique_ptr<PlayStep> MakeToMenu();
// `plan` is an angler bot's plan ("outing"); `policy` how it plays a fish.
std::unique_ptr<PlayStep> MakeFreeFishing(std::string plan, std::string policy);
std::unique_ptr<PlayStep> MakeSellCatch();
std::unique_ptr<PlayStep> MakeBuyPermit();
// `policy`: how the tournament's outing plays a fish.
std::unique_ptr<PlayStep> MakeTournament(std::string policy);
// The menu's tutorial: the first start's offer taken, or its button.
std::unique_ptr<PlayStep> MakeOpenTutorial();
// The equipment view: the first owned item of a category that is not the
// fitted one, fitted (the bait back after the tutorial's lure).
std::unique_ptr<PlayStep> MakeFitOwned(std::string category);
// Any bot as a step of a chain (the tutorial bot in a career).
std::unique_ptr<PlayStep> MakeBotStep(std::string name, std::unique_ptr<PlayerBot> bot);
// `category` as the shop's category button names it ("Rod" for CategoryRod).
std::unique_ptr<PlayStep> MakeBuyBest(std::string category);
// `targets`: how many targets in a row to play at the location.
std::unique_ptr<PlayStep> MakeQuestRun(std::string policy, int targets = 1);

// Runs steps in turn; done when the last is, failed with the first that fails.
class StepChain : public PlayerBot {
public:
    StepChain(std::string name, std::vector<std::unique_ptr<PlayStep>> steps);
    void Step(const Perception& seen) override;
    std::vector<std::string> Report() const override;
    // Adds a step at the end (a chain may grow while it runs).
    void Append(std::unique_ptr<PlayStep> step) { steps_.push_back(std::move(step)); }
    bool idle() const { return next_ >= steps_.size(); }
    PlayTally Total() const;

protected:
    std::string name_;
    std::vector<std::unique_ptr<PlayStep>> steps_;
    size_t next_ = 0;
    bool finishWhenIdle_ = true;
};

}  // namespace rw
