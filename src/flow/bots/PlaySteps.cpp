/*
 * Plays the game's screens through one finger: it reads the widgets of a Perception snapshot and
 * answers with touches. A step is typically a small state machine that is called again and again
 * with a fresh snapshot; it weighs phase_, the seconds In gives for that phase and the recognised
 * screen, then starts a click or goes to another phase. What it did comes out as the finger's
 * touch, as lines given to Say and as counts in tally. StepChain runs such steps in order, passes
 * on the touch and words of the current one and stops at the first failure. The fishing itself is
 * left to a PlayerBot, whose touch and words the fishing steps relay in the same way.
 */
#include "flow/bots/PlaySteps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "flow/bots/AnglerBot.h"

namespace rw {

namespace {

constexpr float kStepTimeout = 25.0f;   // s any screen change may take
constexpr float kPanelFill = 0.8f;      // s for a shop or market panel to be filled after a change
constexpr float kCounterSettles = 4.5f; // s for the coin counter to count to a new balance
constexpr int kMaxBrowse = 40;          // items looked at in one category before giving up
constexpr float kMenuSettles = 2.0f;    // s at the menu with nothing over it before a step counts as there

// The words of a text without the markup a text may carry ("<b>12</b>").
std::string Plain(const std::string& s) {
    // Works character by character with no nesting: '<' opens a tag and the next '>' closes it. A
    // '<' that is never closed swallows the rest, so "3 < 5" gives "3 ", and a lone '>' is dropped
    // too.
    std::string out;
    bool tag = false;
    for (char c : s) {
        if (c == '<') tag = true;
        else if (c == '>') tag = false;
        else if (!tag) out += c;
    }
    return out;
}

// Strips spaces only; tabs and line breaks stay. Titles are compared with ==, so a padded label
// has to pass through here before it can match.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

}  // namespace

// ---- reading the screen ------------------------------------------------------

bool Visible(const Perception& seen, std::string_view name) {
    // Several widgets may share a name, and one that qualifies is enough. A widget counts from
    // half opacity up, so one fading in at 0.4 is not there yet, and its centre must lie on the
    // screen, edges included, which rules out panels parked outside it.
    for (const SeenWidget& w : seen.widgets) {
        if (w.name != name || w.color.a < 0.5f) continue;
        const Vec2 c = w.rect.Center();
        if (c.x >= 0 && c.y >= 0 && c.x <= seen.screen.x && c.y <= seen.screen.y) return true;
    }
    return false;
}

// Gives -1 both when the counter is hidden and when no number can be read from it. Callers lean on
// that: with -1 coins no price of zero or more is affordable, and a sale is booked as 0 coins
// rather than as a false difference.
int CoinsShown(const Perception& seen) {
    if (!Visible(seen, "CoinsValue")) return -1;
    return static_cast<int>(Perception::NumberIn(Plain(seen.TextOf("CoinsValue")), -1.0f));
}

// The tests run in order and the first match wins, so the order is part of the result. The
// tutorial must come before the fishery because its panels lie over the same joystick and pause
// button.
SeenScreen ScreenOf(const Perception& seen) {
    // The tutorial is a fishery with its chapter panels over it.
    for (const SeenWidget& w : seen.widgets)
        if (w.name.rfind("TutorialPanel", 0) == 0 || w.name == "TutorialSkipButton") return SeenScreen::Tutorial;
    if (seen.Shown("Joystick") && seen.Shown("PauseButton")) return SeenScreen::Fishery;
    if (seen.Shown("MarketTitle")) return SeenScreen::Market;
    if (seen.Shown("ShopViewButton")) return SeenScreen::Shop;
    if (seen.Shown("FreeFishingButton") && seen.Shown("MarketButton")) return SeenScreen::Menu;
    if (seen.Shown("ChooseCountry") || seen.Shown("GlobeTouch")) return SeenScreen::QuestMap;
    // Reached when no known set of widgets shows, as between two scenes. Callers treat it as a
    // reason to wait, not as an error.
    return SeenScreen::Unknown;
}

const char* ScreenName(SeenScreen s) {
    switch (s) {
        case SeenScreen::Menu: return "menu";
        case SeenScreen::Fishery: return "fishery";
        case SeenScreen::Market: return "market";
        case SeenScreen::Shop: return "shop";
        case SeenScreen::QuestMap: return "quest map";
        case SeenScreen::Tutorial: return "tutorial";
        // Unknown leaves the switch and shares the return below it. With no default label,
        // compilers that check enum switches can point out a screen added later without a name.
        case SeenScreen::Unknown: break;
    }
    return "unknown";
}

// ---- the step's common moves ---------------------------------------------------

bool PlayStep::Press(const Perception& seen, std::string_view name) {
    // True means that a click was started, not that the game has answered it. That is why callers
    // go to another phase after a press and look for the effect there.
    if (!seen.CanPress(name)) return false;
    finger.Click(seen.CentreOf(name));
    return true;
}

// Deals with whatever lies over the screen and returns true when the snapshot is used up, in which
// case the caller should do nothing more with it. A false during the 0.6 s pause says only that it
// is too early for another press.
bool PlayStep::ClearNotices(const Perception& seen) {
    // One press at a time, and time for the screen to answer.
    if (seen.realTime - lastNotice_ < 0.6) return false;
    // Starts the pause between presses and reports the snapshot as used, in a form the branches
    // below can return directly.
    auto acted = [&] {
        lastNotice_ = seen.realTime;
        return true;
    };
    if (Press(seen, "NewDayOk")) return acted();
    if (Visible(seen, "WheelPanel")) {
        // The daily gift: spin, collect what the arrow stops at, close. A
        // press while the wheel turns does nothing, so each caption is
        // pressed once (again only after a long wait).
        const std::string caption = Plain(seen.TextOf("WheelButton"));
        // Read on every pass while the wheel shows, because the text is needed for the log line
        // after the panel has gone.
        wheelResult_ = Plain(seen.TextOf("ResultText"));
        // A caption counts as new when it differs from the last one pressed. The same caption
        // becomes pressable again once more than 4 s have passed since the last press, in case
        // that press was lost.
        const bool fresh = caption != wheelCaption_ || seen.realTime - lastNotice_ > 4.0;
        if (seen.CanPress("WheelButton") && fresh && wheelPresses_ < 12) {
            // Steps count changes of caption, presses count every click. Three different captions
            // with the second clicked twice give 3 steps and 4 presses. Only the steps decide
            // whether a gift was taken; the presses stop the clicking at 12.
            if (caption != wheelCaption_) ++wheelSteps_;
            ++wheelPresses_;
            wheelCaption_ = caption;
            finger.Click(seen.CentreOf("WheelButton"));
            lastNotice_ = seen.realTime;
        }
        // Remembers that the wheel was up, so that the first pass without it can settle the
        // account below exactly once.
        wheelOpen_ = true;
        return true;  // the wheel covers the screen
    }
    if (wheelOpen_) {
        // Spin, collect, close: three captions pressed is a gift taken.
        if (wheelSteps_ >= 3) {
            Say("daily gift: " + wheelResult_);
            ++tally.giftsCollected;
        }
        // Clears the whole wheel state, gift or not, so that a wheel opening later in the same
        // step starts counting from zero.
        wheelOpen_ = false;
        wheelSteps_ = wheelPresses_ = 0;
        wheelCaption_.clear();
    }
    // Under the wheel, on a first start: the tutorial's offer.
    if (Press(seen, takeTutorial_ ? "TutorialOfferYes" : "TutorialOfferNo")) return acted();
    // A coin offer over the screen: no, thanks.
    if (Visible(seen, "SponsorCard") || Visible(seen, "WatchButton") || Visible(seen, "RateButton"))
        if (Press(seen, "CloseButton")) return acted();
    return false;
}

// Makes at most one press in the direction of the menu. False means the menu is already showing;
// true means not there yet, even when nothing could be pressed. It has no pause of its own, so
// callers space the calls, usually through lastMove_.
bool PlayStep::TowardsMenu(const Perception& seen) {
    switch (ScreenOf(seen)) {
        case SeenScreen::Menu:
            return false;
        case SeenScreen::Fishery:
            // Pause, then end the fishing.
            if (Press(seen, "EndFishingButton")) return true;
            // The pause button is pressed only while the pause panel is closed. Once the panel is
            // up, the next calls wait for EndFishingButton to take a press.
            if (!Visible(seen, "PausePanel")) Press(seen, "PauseButton");
            return true;
        case SeenScreen::Market:
        case SeenScreen::Shop:
            Press(seen, "BackButton");
            return true;
        case SeenScreen::QuestMap:
            Press(seen, "BackButton");
            return true;
        case SeenScreen::Tutorial:
        case SeenScreen::Unknown:
            break;
    }
    return true;  // a scene on its way: wait
}

void PlayStep::Move(const Perception& seen) {
    // Holds the presses a second apart so that a fading scene can answer. The time is stored even
    // when nothing was pressed, so an unknown screen is also looked at once a second.
    if (seen.realTime - lastMove_ < 1.0) return;
    TowardsMenu(seen);
    lastMove_ = seen.realTime;
}

// Returns true once the wanted screen shows; until then the caller stays in its phase and calls
// again. From the menu it presses the button and waits openWait seconds; from another screen it
// first works its way back to the menu.
bool PlayStep::GetTo(const Perception& seen, SeenScreen screen, std::string_view button, const std::string& why, float openWait) {
    const SeenScreen now = ScreenOf(seen);
    if (now == screen) {
        opening_ = -1.0;
        return true;
    }
    // opening_ holds the time of the button press, or -1 when none is pending. With a press at 20
    // s and an openWait of 6, calls up to 26 s just wait; the first one after that logs the
    // failure and, if the menu is showing, presses again in the same call.
    if (opening_ >= 0.0) {
        if (seen.realTime - opening_ <= openWait) return false;
        opening_ = -1.0;
        Say(std::string("the ") + ScreenName(screen) + " did not open; again");
    }
    // This limit is needed here because Stuck ignores phase 0, and phase 0 is where the steps call
    // GetTo.
    if (now != SeenScreen::Menu) {
        if (In(seen) > kStepTimeout * 2) Fail(std::string("no way to the ") + ScreenName(screen));
        else Move(seen);
        return false;
    }
    if (Press(seen, button)) {
        opening_ = seen.realTime;
        if (!why.empty()) Say(why);
    }
    return false;
}

// A general limit of twice kStepTimeout, 50 s, for one phase. Phase 0 is exempt, so each step's
// Start has to be the first enumerator and must bring its own limit where it needs one. A caller
// has to return at once on true, since the step has already failed.
bool PlayStep::Stuck(const Perception& seen, const std::string& where) {
    if (phase_ == 0 || In(seen) <= kStepTimeout * 2) return false;
    Fail("stuck " + where + " (step " + std::to_string(phase_) + ")");
    return true;
}

// ---- to the menu ---------------------------------------------------------------

namespace {

// Presses its way back until the menu has been showing undisturbed for kMenuSettles seconds. Both
// a notice and a screen other than the menu set calmSince_ back to -1, so the quiet time has to be
// unbroken.
class ToMenu final : public PlayStep {
public:
    ToMenu() : PlayStep("to the menu") {}
    void Step(const Perception& seen) override {
        if (result() != Result::Running || finger.busy()) return;
        // Leaves phase 0 on the first call so that the time limit below is measured from then.
        if (phase_ == 0) Go(seen, 1);
        if (ClearNotices(seen)) {
            calmSince_ = -1.0;
            return;
        }
        if (In(seen) > kStepTimeout * 2) return Fail("the menu did not come (on the " + std::string(ScreenName(ScreenOf(seen))) + " screen)");
        // Each press needs its moment: scenes fade in and out.
        if (seen.realTime - lastMove_ < 1.0) return;
        if (!TowardsMenu(seen)) {
            // At the menu, and nothing came over it (the gift wheel opens a moment later).
            if (calmSince_ < 0.0) calmSince_ = seen.realTime;
            // If the menu is first seen at 10 s, the step ends with the first call at 12 s or
            // later. lastMove_ is left alone on this path, so the check runs on each call instead
            // of once a second.
            if (seen.realTime - calmSince_ < kMenuSettles) return;
            Say("at the menu");
            return Finish();
        }
        calmSince_ = -1.0;
        lastMove_ = seen.realTime;
    }

private:
    double calmSince_ = -1.0;
};

// ---- free fishing -----------------------------------------------------------------

class FreeFishing final : public PlayStep {
public:
    // Opens a fishery, lets an angler bot play the plan there and leaves when the bot is done. The
    // registry is needed only to make the bot, which the step owns afterwards.
    FreeFishing(std::string plan, std::string policy) : PlayStep("free fishing") {
        BotRegistry anglers;
        RegisterAnglerBots(anglers);
        angler_ = anglers.Make(plan, {plan, policy});
    }

    void Step(const Perception& seen) override {
        if (result() != Result::Running) return;
        // Comes before the busy test because in this phase the finger follows the angler. The bot
        // has to see each snapshot, also while the finger is down.
        if (phase_ == Fishing) return Fish(seen);
        if (finger.busy()) return;
        // While leaving, notices are not touched: a panel that comes up over the menu is left for
        // whatever step runs next.
        if (phase_ != Leave && ClearNotices(seen)) return;
        const SeenScreen screen = ScreenOf(seen);
        switch (phase_) {
            case Start:
                // Already at the water, so the window is skipped. TournamentRun depends on this:
                // it makes this step only after the tournament's water has opened.
                if (screen == SeenScreen::Fishery) {
                    Go(seen, Fishing, "fishing where the game started");
                    break;
                }
                if (screen != SeenScreen::Menu) {
                    if (In(seen) > kStepTimeout) return Fail("no menu to start free fishing from");
                    TowardsMenu(seen);
                    break;
                }
                if (Press(seen, "FreeFishingButton")) Go(seen, OpenWindow, "free fishing");
                break;
            case OpenWindow: {
                // Gives the window half a second to come up. From then until 3 s each call looks
                // for a start button, and after that the press on the menu is repeated.
                if (In(seen) < 0.5f) break;
                // The first fishery whose start shows: its permit is held.
                const SeenWidget* start = nullptr;
                // Keeps the first match in widget order. The pointer refers into this snapshot, so
                // it is used at once and not stored.
                for (const SeenWidget& w : seen.widgets)
                    if (w.name == "StartButton" && w.pressable && !start) start = &w;
                if (start) {
                    finger.Click(start->rect.Center());
                    Go(seen, PickWater, "a fishery chosen");
                } else if (In(seen) > 3.0f) {
                    // The window did not open (something came over the menu): again, a few times.
                    if (++tries_ > 3) return Fail("no fishery in the free-fishing window can be started");
                    Go(seen, Start);
                }
                break;
            }
            case PickWater:
                if (screen == SeenScreen::Fishery) Go(seen, Fishing, "at the water");
                else if (In(seen) > kStepTimeout) return Fail("the fishery did not open");
                break;
            case Leave:
                if (In(seen) > kStepTimeout * 2) return Fail("could not leave the fishery");
                if (seen.realTime - lastMove_ < 1.0) break;
                // An unknown screen is the change of scene and is waited out. The step ends on the
                // first recognised screen that is not a fishery, so it does not itself promise
                // that the menu is showing.
                if (screen == SeenScreen::Fishery || screen == SeenScreen::Unknown) {
                    if (screen == SeenScreen::Fishery) TowardsMenu(seen);
                    lastMove_ = seen.realTime;
                    break;
                }
                Say("left the fishery");
                Finish();
                break;
        }
    }

    std::vector<std::string> Report() const override {
        // The angler's own headline is dropped because StepChain::Report writes one for the whole
        // chain; a second "bot scenario=" line would read as another run.
        std::vector<std::string> out;
        if (angler_)
            for (const std::string& l : angler_->Report())
                if (l.rfind("bot scenario=", 0) != 0) out.push_back(l);
        return out;
    }

private:
    enum { Start, OpenWindow, PickWater, Fishing, Leave };
    // Runs the angler on this snapshot, copies its touch to the step's finger and turns its words
    // into counts. The words are matched literally, so a change of wording in the bot has to be
    // made here as well.
    void Fish(const Perception& seen) {
        angler_->Step(seen);
        const Touch t = angler_->touch();
        finger.Place(t.position, t.held);
        for (std::string& line : angler_->TakeSaid()) {
            // The decision is announced before the fish is reported landed, so it is kept in
            // pending_ until then: 1 for keep, 2 for release. "keep" followed by "landed fish:
            // ..." adds one to fishKept and clears pending_; a landing with no decision before it
            // adds to neither count.
            if (line == "keep") pending_ = 1;
            if (line == "keepnet full: release") pending_ = 2;
            if (line.rfind("landed fish:", 0) == 0) {
                if (pending_ == 1) ++tally.fishKept;
                if (pending_ == 2) ++tally.fishReleased;
                pending_ = 0;
            }
            if (line.rfind("the fish is gone", 0) == 0) ++tally.fishLost;
            Say(line);
        }
        // Checked after the words are taken, so that the bot's last lines reach the log even when
        // it has just failed or finished.
        if (angler_->result() == Result::Failed) return Fail("fishing: " + angler_->failure());
        if (angler_->result() == Result::Done) {
            // The angler may end with the finger down; lifting it keeps that touch from running on
            // into the leaving phase.
            finger.Lift();
            Go(seen, Leave, "the outing is over");
        }
    }

    std::unique_ptr<PlayerBot> angler_;
    int pending_ = 0;
    int tries_ = 0;
};

// ---- the fish market ----------------------------------------------------------------

class SellCatch final : public PlayStep {
public:
    // Opens the market, sells the whole keepnet with one button and proves the sale by the
    // empty-keepnet text and the change in coins. An empty keepnet is a normal end, not a failure.
    SellCatch() : PlayStep("sell the catch") {}

    void Step(const Perception& seen) override {
        // Start must stay at 0, the phase Stuck does not time. The other three fail after 50 s.
        enum { Start, Look, Sold, Back };
        if (!Ready(seen) || Stuck(seen, "at the market")) return;
        const SeenScreen screen = ScreenOf(seen);
        switch (phase_) {
            case Start:
                if (GetTo(seen, SeenScreen::Market, "MarketButton", "to the fish market")) Go(seen, Look);
                break;
            case Look:
                if (In(seen) < 2.5f) break;  // the list and the panel fill in
                // The info text together with an unusable sell button means an empty keepnet. If
                // neither this nor the next test holds, the panel is still filling and the phase
                // simply goes on waiting.
                if (Visible(seen, "InfoText") && !seen.CanPress("SellAllButton")) {
                    Say("the keepnet is empty: nothing to sell");
                    Go(seen, Back);
                    break;
                }
                if (seen.CanPress("SellAllButton")) {
                    // The balance, total and number of fish are read before the click, because the
                    // sale empties the list and changes the counter.
                    coinsBefore_ = CoinsShown(seen);
                    total_ = Plain(seen.TextOf("KeepnetTotal"));
                    fish_ = 0;
                    for (const SeenWidget& w : seen.widgets)
                        if (w.name == "MarketFishButton") ++fish_;
                    finger.Click(seen.CentreOf("SellAllButton"));
                    Go(seen, Sold, "sell all: " + Trimmed(total_));
                }
                break;
            case Sold: {
                // The counter runs up to the new balance, so reading it sooner would book only
                // part of the money.
                if (In(seen) < kCounterSettles) break;
                const int now = CoinsShown(seen);
                if (!Visible(seen, "InfoText")) return Fail("the keepnet is not empty after selling everything");
                // A balance of 120 before and 345 after gives 225. If either reading was -1 the
                // gain is booked as 0, since a difference with an unknown balance would mean
                // nothing.
                const int got = coinsBefore_ >= 0 && now >= 0 ? now - coinsBefore_ : 0;
                tally.fishSold += fish_;
                tally.coinsFromSales += got;
                Say("sold " + std::to_string(fish_) + " fish for " + std::to_string(got) + " coins; balance " + std::to_string(now));
                Go(seen, Back);
                break;
            }
            case Back:
                if (screen == SeenScreen::Menu) {
                    Say("back at the menu");
                    return Finish();
                }
                Move(seen);
                break;
        }
    }

private:
    int coinsBefore_ = -1;
    int fish_ = 0;
    std::string total_;
};

// ---- the shop -----------------------------------------------------------------------

class BuyBest final : public PlayStep {
public:
    // Goes once round the category to list the items, picks the dearest one that can be paid for,
    // walks to it and buys it. It then finds the same title in the equipment view and fits it
    // there. Seek serves both walks, with buying_ telling them apart.
    explicit BuyBest(std::string category) : PlayStep("buy the best " + category), category_(std::move(category)) {}

    void Step(const Perception& seen) override {
        if (!Ready(seen) || Stuck(seen, "in the shop")) return;
        const SeenScreen screen = ScreenOf(seen);
        switch (phase_) {
            case Start:
                if (GetTo(seen, SeenScreen::Shop, "ShopButton", "to the shop")) Go(seen, Category);
                break;
            case Category:
                if (In(seen) < 1.0f) break;
                // The category on show already takes no press.
                if (!Press(seen, "Category" + category_) && !seen.Shown("Category" + category_))
                    return Fail("no " + category_ + " category in the shop");
                Go(seen, Browse);
                seen_.clear();
                break;
            // Waits 1.2 s for the panel to show the new item; reading sooner could record the old
            // title again. Going to Browse from Browse starts that wait anew for each item.
            case Browse: {
                // Every item of the category, one after the other, until the first comes round again.
                if (In(seen) < kPanelFill + 0.4f) break;
                const Item it = Shown(seen);
                if (it.title.empty()) return Fail("the shop shows no " + category_);
                // The title is the only identity an item has here. Titles A, B, C and A again
                // leave three entries, and the choice is made with A back on show.
                if (!seen_.empty() && it.title == seen_.front().title) {
                    Choose(seen);
                    break;
                }
                // A category of 40 items still passes, since the 41st look finds the first title
                // again. A 41st new title fails.
                if (static_cast<int>(seen_.size()) >= kMaxBrowse) return Fail("the " + category_ + " list does not come round");
                seen_.push_back(it);
                if (!Press(seen, "RightButton")) return Fail("no way to browse the shop");
                Go(seen, Browse);
                break;
            }
            // Walks right until the wanted title shows. looks_ limits this walk and is set to zero
            // before each of the two, so the second one has the full allowance.
            case Seek: {
                if (In(seen) < kPanelFill + 0.4f) break;
                const Item it = Shown(seen);
                if (it.title == want_.title) {
                    if (buying_) {
                        // The item is bought from the panel on show, so the title has to match in
                        // this same snapshot before the press.
                        if (!Press(seen, "ActionButton")) return Fail("no buy button for " + want_.title);
                        Go(seen, Bought, "buying " + want_.title + " for " + std::to_string(want_.price));
                    } else {
                        if (!seen.CanPress("FitButton")) {
                            Say(want_.title + " is fitted already");
                            Go(seen, Leave);
                            break;
                        }
                        Press(seen, "FitButton");
                        Go(seen, Fitted, "fitting " + want_.title);
                    }
                    break;
                }
                if (++looks_ > kMaxBrowse) return Fail(want_.title + " is not in the list");
                Press(seen, "RightButton");
                Go(seen, Seek);
                break;
            }
            // Entered twice when the game asks for confirmation: ConfirmYes is pressed, and going
            // to Bought again restarts the clock, so the result is judged 0.8 s after the
            // confirmation and not after the first press.
            case Bought:
                if (In(seen) < 0.3f) break;
                if (Press(seen, "ConfirmYes")) {
                    Say("confirmed");
                    Go(seen, Bought);
                    break;
                }
                if (In(seen) < kPanelFill) break;
                // The badge is the proof of ownership: Choose took only items without one, so a
                // badge that is still empty means that nothing was bought. The item's message, if
                // there is one, is added to the failure.
                if (Shown(seen).badge.empty()) {
                    const std::string why = Plain(seen.TextOf("ItemMessage"));
                    return Fail("the purchase did not go through" + (why.empty() ? std::string() : ": " + why));
                }
                // Booked only after the badge was seen, at the price read while browsing.
                ++tally.itemsBought;
                tally.coinsSpent += want_.price;
                tally.bought.push_back(category_ + ": " + want_.title + " for " + std::to_string(want_.price));
                Say("bought " + want_.title);
                // Fitted from the equipment view, where the player's own tackle is.
                if (!Press(seen, "EquipmentViewButton")) return Fail("no equipment view");
                buying_ = false;
                looks_ = 0;
                Go(seen, EquipmentCategory);
                break;
            case EquipmentCategory:
                if (In(seen) < 1.0f) break;
                // The result is ignored on purpose: a category that is already on show takes no
                // press, and Seek will fail if the title cannot be found.
                Press(seen, "Category" + category_);
                Go(seen, Seek);
                break;
            case Fitted:
                if (In(seen) < kPanelFill) break;
                // A fitted item shows its badge and no fit button.
                if (Shown(seen).badge.empty() || Visible(seen, "FitButton")) return Fail(want_.title + " was not fitted");
                ++tally.itemsFitted;
                Say(want_.title + " fitted");
                Go(seen, Leave);
                break;
            case Leave:
                if (screen == SeenScreen::Menu) {
                    Say("back at the menu");
                    return Finish();
                }
                Move(seen);
                break;
        }
    }

private:
    enum { Start, Category, Browse, Seek, Bought, EquipmentCategory, Fitted, Leave };
    // One panel as it was read. A price of -1 means that no number was found, and an empty title
    // that no item was showing.
    struct Item {
        std::string title;
        int price = -1;
        std::string badge;
        bool buyable = false;
    };

    Item Shown(const Perception& seen) const {
        Item it;
        it.title = Trimmed(Plain(seen.TextOf("ItemTitle")));
        it.price = static_cast<int>(Perception::NumberIn(Plain(seen.TextOf("ItemPrice")), -1.0f));
        it.badge = Trimmed(Plain(seen.TextOf("ItemBadge")));
        // A pressable action button is recorded with the item because Choose runs later, when that
        // item's panel is no longer on show.
        it.buyable = seen.CanPress("ActionButton");
        return it;
    }

    // Called once the list has come round. It either sets want_ and starts the walk to it, or goes
    // straight to Leave, which ends the step as done with nothing bought.
    void Choose(const Perception& seen) {
        const int coins = CoinsShown(seen);
        // "Best" means the highest price within the coins, among items with no badge and a working
        // buy button. With 500 coins and prices of 200, 450 and 800 it takes the 450. On equal
        // prices the earlier item stays, because a later one has to be dearer.
        const Item* best = nullptr;
        for (const Item& it : seen_)
            if (it.buyable && it.badge.empty() && it.price > 0 && it.price <= coins && (!best || it.price > best->price)) best = &it;
        std::string list;
        for (const Item& it : seen_) list += (list.empty() ? "" : ", ") + it.title + " " + std::to_string(it.price);
        Say("the shop's " + category_ + ": " + list + "; coins " + std::to_string(coins));
        if (!best) {
            Say("nothing new the coins pay for");
            Go(seen, Leave);
            return;
        }
        // Copied, not pointed to, because it has to stay valid through the later phases whatever
        // happens to seen_.
        want_ = *best;
        buying_ = true;
        looks_ = 0;
        Go(seen, Seek, "the best " + category_ + " the coins pay for: " + want_.title);
    }

    std::string category_;
    std::vector<Item> seen_;
    Item want_;
    bool buying_ = true;
    int looks_ = 0;
};

// ---- a quest run ----------------------------------------------------------------------

class QuestRun final : public PlayStep {
public:
    // Finds a playable location on the globe, buying a permit if it must, and fishes until the end
    // panel shows. It then goes on to up to targets_ runs in all. The check comes after a run, so
    // a value of 1 or less still plays one.
    QuestRun(std::string policy, int targets) : PlayStep("quest"), policy_(std::move(policy)), targets_(targets) {}

    void Step(const Perception& seen) override {
        if (result() != Result::Running) return;
        // Handled before Stuck as well as before the busy test: a quest run may take far longer
        // than the 50 s allowed to a screen phase.
        if (phase_ == Fishing) return Fish(seen);
        if (finger.busy()) return;
        // Done makes its own call to ClearNotices after its test for the menu, so a menu that is
        // recognised ends the step before any notice is dealt with.
        if (phase_ != Done && ClearNotices(seen)) return;
        const SeenScreen screen = ScreenOf(seen);
        if (phase_ != Done && Stuck(seen, "on the " + std::string(ScreenName(screen)) + " screen")) return;
        switch (phase_) {
            case Start:
                if (GetTo(seen, SeenScreen::QuestMap, "QuestButton", "to the quest map", 6.0f)) Go(seen, Country, "the globe");
                break;
            case Country: {
                if (In(seen) < 1.0f) break;
                // The countries in order; a locked one takes no press.
                const std::string name = "Country_" + std::to_string(country_);
                // No widget for this number means the end of the countries. The first round looks
                // for open locations only; a second starts again from Country_0 with buyPermits_
                // set, so coins go on a permit only after free choices have run out.
                if (!seen.Shown(name)) {
                    if (boughtPermit_ || country_ == 0) return Fail("no country on the map has a location to play");
                    // Round again, now willing to buy a permit.
                    country_ = 0;
                    buyPermits_ = true;
                    break;
                }
                // A locked country also ends the round early. Going on is pointless, so the search
                // starts from the first country again and accepts locked locations this time.
                if (!seen.CanPress(name)) {
                    if (country_ == 0) return Fail("the first country is locked");
                    country_ = 0;
                    buyPermits_ = true;
                    Say("the countries after this are locked; buying a permit if the coins reach");
                    break;
                }
                countryName_ = Plain(seen.TextOf(name));
                finger.Click(seen.CentreOf(name));
                Go(seen, Pointer, "to " + countryName_);
                break;
            }
            // An open location is preferred even when permits may be bought. From 3 to 5 s the
            // pointers get time to appear; after that the next country is tried.
            case Pointer: {
                // The globe flies there and the pointers come out.
                if (In(seen) < 3.0f) break;
                const SeenWidget* open = PointerWith(seen, "OpenIcon");
                const SeenWidget* locked = PointerWith(seen, "LockedIcon");
                if (open) {
                    finger.Click(open->rect.Center());
                    wantLocked_ = false;
                    Go(seen, Panel, "an open location");
                } else if (locked && buyPermits_) {
                    finger.Click(locked->rect.Center());
                    wantLocked_ = true;
                    Go(seen, Panel, "a locked location: its permit");
                } else if (In(seen) > 5.0f) {
                    ++country_;
                    Go(seen, Country, countryName_ + " has no open location");
                }
                break;
            }
            case Panel: {
                if (In(seen) < 1.5f) break;  // the panel fills after its delay
                // The start button showing means that the permit is held, so it is tested before
                // any purchase. The name and target are read first, as the click leaves this
                // panel.
                if (seen.CanPress("StartQuestButton")) {
                    location_ = Plain(seen.TextOf("LocationName"));
                    target_ = FirstTargetText(seen);
                    finger.Click(seen.CentreOf("StartQuestButton"));
                    Go(seen, ToWater, "start " + location_ + (target_.empty() ? std::string() : ": " + target_));
                    break;
                }
                if (seen.CanPress("BuyLicenceButton")) {
                    // The price is part of the button's caption, and the balance here comes from
                    // CoinsText instead of the counter CoinsShown reads. An unreadable price stays
                    // at -1 and is not paid.
                    const int price = static_cast<int>(Perception::NumberIn(Plain(seen.TextOf("BuyLicenceButton")), -1.0f));
                    const int coins = static_cast<int>(Perception::NumberIn(Plain(seen.TextOf("CoinsText")), -1.0f));
                    if (price >= 0 && coins >= price) {
                        finger.Click(seen.CentreOf("BuyLicenceButton"));
                        Go(seen, Bought, "buying the permit for " + std::to_string(price));
                        break;
                    }
                    Say("the permit costs " + std::to_string(price) + ", the coins are " + std::to_string(coins));
                }
                // Nothing could be started or paid for here, so the search moves on to the next
                // country.
                ++country_;
                Go(seen, Country);
                break;
            }
            case Bought:
                if (In(seen) < 1.0f) break;
                // A working start button is what shows that the purchase went through. Control
                // goes back to Panel, which waits again and starts the quest the same way as for
                // an open location.
                if (seen.CanPress("StartQuestButton")) {
                    ++tally.permitsBought;
                    boughtPermit_ = true;
                    Say("permit bought");
                    Go(seen, Panel);
                } else if (In(seen) > 4.0f) {
                    return Fail("the permit was not granted");
                }
                break;
            case ToWater:
                // Both signs are required: the joystick and pause button alone would match any
                // water, and the angler should start only when the quest's own panel is up. Each
                // run gets a new angler.
                if (screen == SeenScreen::Fishery && seen.Shown("QuestPanel")) {
                    StartAngler();
                    Go(seen, Fishing, "the quest run: " + Plain(seen.TextOf("TargetsText")));
                } else if (In(seen) > kStepTimeout) {
                    return Fail("the quest run did not start");
                }
                break;
            case AfterRun: {
                // The end panel, read once it is filled in (a permit the
                // target earned is named a moment after it opens): back to
                // the map, or the next target.
                if (In(seen) < 1.0f) break;
                // played_ rises once per finished run and told_ catches up here, so each end panel
                // is reported once although this phase sees many snapshots.
                if (told_ < played_) {
                    told_ = played_;
                    const std::string message = Plain(seen.TextOf("Message"));
                    const std::string permit = Visible(seen, "PermitText") ? Plain(seen.TextOf("PermitText")) : std::string();
                    if (!permit.empty()) ++tally.permitsEarned;
                    const std::string line = location_ + ": " + message + (permit.empty() ? "" : " " + permit);
                    said_.push_back("bot quest " + line);
                    Say(line);
                }
                // With targets_ at 2, reaching the first target leaves played_ at 1 and goes on;
                // after the second, played_ is 2 and the way back is taken. A run that timed out
                // goes back to the map whatever is left.
                if (played_ < targets_ && seen.CanPress("NextTargetButton") && success_) {
                    Press(seen, "NextTargetButton");
                    Go(seen, ToWater, "the next target");
                } else if (Press(seen, "BackToMapButton")) {
                    Go(seen, Done, "back to the map");
                }
                break;
            }
            case Done:
                if (screen == SeenScreen::Menu) {
                    Say("back at the menu");
                    return Finish();
                }
                if (In(seen) > kStepTimeout * 2) return Fail("no way back to the menu");
                if (ClearNotices(seen)) break;
                Move(seen);
                break;
        }
    }

    std::vector<std::string> Report() const override { return said_; }

private:
    enum { Start, Country, Pointer, Panel, Bought, ToWater, Fishing, AfterRun, Done };

    // A pressable map pointer showing the named icon.
    static const SeenWidget* PointerWith(const Perception& seen, std::string_view icon) {
        // The icon is a separate widget, so it is matched to its pointer by position: the icon's
        // centre must lie in the pointer's rectangle. The result points into the snapshot and must
        // not be kept beyond it.
        for (const SeenWidget& p : seen.widgets) {
            if (p.name != "MapPointer" || !p.pressable) continue;
            for (const SeenWidget& i : seen.widgets)
                if (i.name == icon && p.rect.Contains(i.rect.Center())) return &p;
        }
        return nullptr;
    }

    static std::string FirstTargetText(const Perception& seen) {
        for (const SeenWidget& w : seen.widgets)
            if (w.name == "Description" && w.isText && !w.text.empty()) return Plain(w.text);
        return {};
    }

    // Assigning the new bot destroys the old one with its state. That loses no words, because Fish
    // empties TakeSaid in the same call in which it steps the bot.
    void StartAngler() {
        BotRegistry anglers;
        RegisterAnglerBots(anglers);
        angler_ = anglers.Make("endless", {"endless", policy_});
    }

    void Fish(const Perception& seen) {
        // The end panels are looked for before the angler is stepped, so that its casting finger
        // does not touch their buttons. If both should show, the run counts as reached.
        const bool reached = Visible(seen, "QuestPanelDone"), timedOut = Visible(seen, "QuestPanelDoneTimeOut");
        if (reached || timedOut) {
            finger.Lift();
            ++played_;
            success_ = reached;
            if (reached) ++tally.questTargets;
            else ++tally.questsTimedOut;
            Go(seen, AfterRun);
            return;
        }
        // The quest decides when the fishing ends, not the angler. One that finishes on its own is
        // replaced, and the run goes on until an end panel appears.
        if (!angler_ || angler_->result() != Result::Running) StartAngler();
        angler_->Step(seen);
        const Touch t = angler_->touch();
        finger.Place(t.position, t.held);
        for (std::string& line : angler_->TakeSaid()) {
            // Here the decision is counted as soon as it is spoken, without waiting for the
            // landing as free fishing does.
            if (line == "keep") ++tally.fishKept;
            if (line == "keepnet full: release") ++tally.fishReleased;
            if (line.rfind("the fish is gone", 0) == 0) ++tally.fishLost;
            if (line.rfind("landed fish", 0) == 0 || line.rfind("the fish is gone", 0) == 0)
                Say(line + "; " + Plain(seen.TextOf("ProgressText")) + ", " + Plain(seen.TextOf("TimeText")) + " left");
        }
        if (angler_->result() == Result::Failed) return Fail("fishing: " + angler_->failure());
    }

    std::string policy_;
    int targets_;
    int played_ = 0;
    int told_ = 0;  // end panels read
    bool success_ = false;
    int country_ = 0;
    bool buyPermits_ = false;
    bool boughtPermit_ = false;
    bool wantLocked_ = false;
    std::string countryName_, location_, target_;
    std::unique_ptr<PlayerBot> angler_;
    std::vector<std::string> said_;
};

// ---- a fishing permit ------------------------------------------------------------------

class BuyPermit final : public PlayStep {
public:
    // Buys the cheapest affordable permit in the free-fishing window, at most one per step. Having
    // none to buy, or too few coins, ends the step as done and not as failed.
    BuyPermit() : PlayStep("permit") {}

    void Step(const Perception& seen) override {
        if (!Ready(seen) || Stuck(seen, "at the permits")) return;
        const SeenScreen screen = ScreenOf(seen);
        switch (phase_) {
            case Start:
                if (screen != SeenScreen::Menu) {
                    if (In(seen) > kStepTimeout * 2) return Fail("no menu to buy a permit from");
                    Move(seen);
                    break;
                }
                if (Press(seen, "FreeFishingButton")) Go(seen, Look, "the fisheries and their permits");
                break;
            case Look: {
                if (In(seen) < 0.8f) break;
                // Each fishery without its permit shows its price on a buy button.
                const int coins = CoinsShown(seen);
                const SeenWidget* best = nullptr;
                // cheapest follows all readable prices and serves the message; best follows only
                // those the coins cover. Prices of 300, 150 and 900 with 200 coins buy the 150.
                // With 100 coins best stays empty, and the message names 150.
                int bestPrice = 0, cheapest = -1;
                for (const SeenWidget& w : seen.widgets) {
                    if (w.name != "BuyLicenceButton" || !w.pressable) continue;
                    const int price = static_cast<int>(Perception::NumberIn(Plain(TextInside(seen, w)), -1.0f));
                    if (price < 0) continue;
                    if (cheapest < 0 || price < cheapest) cheapest = price;
                    if (price <= coins && (!best || price < bestPrice)) {
                        best = &w;
                        bestPrice = price;
                    }
                }
                if (!best) {
                    Say(cheapest < 0 ? "every fishery's permit is held" :
                        "the cheapest permit costs " + std::to_string(cheapest) + ", the coins are " + std::to_string(coins));
                    Go(seen, Close);
                    break;
                }
                // The centre, tile name and price are stored because the next phase works on later
                // snapshots, where this button is gone and the widget pointer no longer holds.
                at_ = best->rect.Center();
                tile_ = TileOf(seen, at_);
                price_ = bestPrice;
                finger.Click(at_);
                Go(seen, Bought, "buying the permit for " + std::string(tile_.empty() ? "a fishery" : tile_) + " (" +
                                     std::to_string(bestPrice) + ")");
                break;
            }
            case Bought:
                if (In(seen) < 0.8f) break;
                // The tile now offers to fish there.
                for (const SeenWidget& w : seen.widgets)
                    if (w.name == "StartButton" && w.pressable && std::fabs(w.rect.Center().x - at_.x) < 60.0f &&
                        std::fabs(w.rect.Center().y - at_.y) < 90.0f) {
                        ++tally.permitsBought;
                        tally.bought.push_back("Permit: " + tile_ + " for " + std::to_string(price_));
                        Say("permit bought: " + tile_);
                        Go(seen, Close);
                        return;
                    }
                if (In(seen) > 3.0f) return Fail("the permit was not granted");
                break;
            case Close:
                if (Press(seen, "FreeFishingWindowClose") || !Visible(seen, "FreeFishingWindow")) {
                    Say("back at the menu");
                    return Finish();
                }
                break;
        }
    }

private:
    enum { Start, Look, Bought, Close };

    // The words drawn on a widget (a button's caption).
    static std::string TextInside(const Perception& seen, const SeenWidget& box) {
        for (const SeenWidget& w : seen.widgets)
            if (w.isText && &w != &box && box.rect.Contains(w.rect.Center())) return w.text;
        return {};
    }
    // The fishery's name on the tile holding a point.
    static std::string TileOf(const Perception& seen, Vec2 p) {
        for (const SeenWidget& t : seen.widgets) {
            if (t.name.rfind("Location_", 0) != 0) continue;
            const Rect r = t.rect;
            if (p.x < r.x || p.x > r.x + r.width || p.y < r.y || p.y > r.y + r.height) continue;
            for (const SeenWidget& w : seen.widgets)
                if (w.name == "Name" && w.isText && r.Contains(w.rect.Center())) return Plain(w.text);
        }
        return {};
    }
    Vec2 at_{};
    std::string tile_;
    int price_ = 0;
};

// ---- a tournament -----------------------------------------------------------------------

class TournamentRun final : public PlayStep {
public:
    // Enters the tournament on offer, paying the fee if that is still to be done, and hands the
    // fishing to a nested free-fishing step. Reasons for not playing go through Close, which ends
    // the step as done once the menu is clear.
    explicit TournamentRun(std::string policy) : PlayStep("tournament"), policy_(std::move(policy)) {}

    void Step(const Perception& seen) override {
        if (result() != Result::Running) return;
        // Stands before Ready and Stuck so that the nested step gets each snapshot and the outing
        // is not cut off by the 50 s limit.
        if (phase_ == Fishing) return Fish(seen);
        if (!Ready(seen)) return;
        const SeenScreen screen = ScreenOf(seen);
        if (Stuck(seen, "on the " + std::string(ScreenName(screen)) + " screen")) return;
        switch (phase_) {
            case Start:
                if (screen != SeenScreen::Menu) {
                    if (In(seen) > kStepTimeout * 2) return Fail("no menu to find a tournament from");
                    Move(seen);
                    break;
                }
                // A window closing a moment ago takes no press yet.
                if (In(seen) > 1.0f && Press(seen, "TournamentButton")) Go(seen, Offer, "the tournaments");
                break;
            case Offer: {
                // The window asks the server what is on; a spinner until it answers.
                if (In(seen) < 1.0f) break;
                if (!Visible(seen, "TournamentWindow")) {
                    if (In(seen) > 3.0f) Go(seen, Start, "the window did not open; again");
                    break;
                }
                // The branches are ordered by what is settled: an entry already held is used
                // first, so the fee is not paid twice, then an offer to join, then the reasons why
                // nothing can be joined. With none of these showing, the server has 12 s to
                // answer.
                if (seen.CanPress("EnterButton")) {
                    Say("entered already: " + OfferText(seen));
                    Enter(seen);
                } else if (seen.CanPress("JoinButton")) {
                    const int fee = static_cast<int>(Perception::NumberIn(Plain(seen.TextOf("JoinButton")), -1.0f));
                    const int coins = CoinsShown(seen);
                    if (fee < 0 || coins <= fee) {
                        Close(seen, "the entry fee is " + std::to_string(fee) + ", the coins are " + std::to_string(coins));
                        break;
                    }
                    // Kept for the tally, which is written only when the join is confirmed; a
                    // refused join costs nothing in the books.
                    fee_ = fee;
                    Press(seen, "JoinButton");
                    Go(seen, Joining, "joining " + OfferText(seen) + " for " + std::to_string(fee));
                } else if (Visible(seen, "NotAvailable")) {
                    Close(seen, "no tournament on: " + Plain(seen.TextOf("NotAvailableNext")));
                } else if (Visible(seen, "PermitText")) {
                    Close(seen, "the tournament's water needs a permit: " + Plain(seen.TextOf("PermitText")));
                } else if (In(seen) > 12.0f) {
                    Close(seen, "the window showed no tournament");
                }
                break;
            }
            case Joining:
                // The enter button replacing the join button is the confirmation. A notice that
                // nothing is available, or 8 s without an answer, counts as a refusal.
                if (seen.CanPress("EnterButton")) {
                    ++tally.tournaments;
                    tally.coinsSpent += fee_;
                    tally.bought.push_back("Tournament: " + Plain(seen.TextOf("LocationName")) + " for " + std::to_string(fee_));
                    Say("joined");
                    Enter(seen);
                } else if (Visible(seen, "NotAvailable") || In(seen) > 8.0f) {
                    Close(seen, "the join was refused");
                }
                break;
            case ToWater:
                if (screen == SeenScreen::Fishery && seen.Shown("TournamentCanvas")) {
                    // The nested step finds itself at a fishery in its first phase and goes
                    // straight to fishing, so the free-fishing window is not opened.
                    outing_ = MakeFreeFishing("outing", policy_);
                    Go(seen, Fishing, "at the tournament's water");
                } else if (In(seen) > kStepTimeout) {
                    return Fail("the tournament's water did not open");
                }
                break;
            case Closing:
                // Needs both the menu and the closed window, since the menu's buttons may still be
                // recognised under the window.
                if (screen == SeenScreen::Menu && !Visible(seen, "TournamentWindow")) return Finish();
                if (!Press(seen, "TournamentWindowClose")) Move(seen);
                break;
        }
    }

    std::vector<std::string> Report() const override { return said_; }

private:
    enum { Start, Offer, Joining, ToWater, Fishing, Closing };

    // What the window offers, as its labels say.
    static std::string OfferText(const Perception& seen) {
        return Plain(seen.TextOf("LocationName")) + " (" + Plain(seen.TextOf("Target")) + ")";
    }
    void Enter(const Perception& seen) {
        Press(seen, "EnterButton");
        Go(seen, ToWater);
    }
    void Close(const Perception& seen, const std::string& why) {
        said_.push_back("bot tournament: " + why);
        Go(seen, Closing, why);
    }
    // The outing, played as free fishing is; the live panel read as it goes.
    void Fish(const Perception& seen) {
        // The last position seen is kept, because the panel goes away before the outing is over
        // and the result is reported only then.
        if (Visible(seen, "YourPosition")) position_ = Plain(seen.TextOf("YourPosition"));
        outing_->Step(seen);
        const Touch t = outing_->touch();
        finger.Place(t.position, t.held);
        for (std::string& line : outing_->TakeSaid()) Say(line);
        if (outing_->result() == Result::Failed) return Fail(outing_->failure());
        if (outing_->result() != Result::Done) return;
        // The nested step counts into its own tally, which StepChain does not see. Merging it here
        // brings the fish into the totals.
        AddTally(tally, outing_->tally);
        const std::string line = position_.empty() ? std::string("no fish counted") : position_;
        said_.push_back("bot tournament: " + line);
        Say("the tournament outing is over: " + line);
        Finish();
    }

    std::string policy_;
    int fee_ = 0;
    std::string position_;
    std::unique_ptr<PlayStep> outing_;
    std::vector<std::string> said_;
};

// ---- any bot as a step -------------------------------------------------------------------

class BotStep final : public PlayStep {
public:
    // Lets a plain PlayerBot stand in a chain. It adds no phases, no notices and no time limit:
    // the bot sees each snapshot, and its touch, words, result and report are passed on as they
    // are.
    BotStep(std::string name, std::unique_ptr<PlayerBot> bot) : PlayStep(std::move(name)), bot_(std::move(bot)) {}
    void Step(const Perception& seen) override {
        if (result() != Result::Running) return;
        bot_->Step(seen);
        const Touch t = bot_->touch();
        finger.Place(t.position, t.held);
        for (std::string& line : bot_->TakeSaid()) Say(line);
        if (bot_->result() == Result::Failed) return Fail(bot_->failure());
        if (bot_->result() == Result::Done) Finish();
    }
    std::vector<std::string> Report() const override { return bot_->Report(); }

private:
    std::unique_ptr<PlayerBot> bot_;
};


// ---- into the tutorial -----------------------------------------------------------------

class OpenTutorial final : public PlayStep {
public:
    // Setting takeTutorial_ turns the answer in ClearNotices round, from declining the first
    // start's offer to accepting it. The offer is therefore taken there and not in this class.
    OpenTutorial() : PlayStep("tutorial offer") { takeTutorial_ = true; }
    void Step(const Perception& seen) override {
        if (result() != Result::Running || finger.busy()) return;
        // Tested before anything is pressed, so the step ends as soon as the chapter panels appear
        // and does not touch them.
        if (ScreenOf(seen) == SeenScreen::Tutorial) {
            Say("in the tutorial");
            return Finish();
        }
        if (In(seen) > kStepTimeout * 2) return Fail("the tutorial did not open");
        if (ClearNotices(seen)) return;  // takes the first start's offer
        // Keeps presses on the menu button 2 s apart, giving the tutorial time to open before it
        // is asked for again.
        if (seen.realTime - lastMove_ < 2.0) return;
        // No offer (not the first start): the menu's own button.
        if (ScreenOf(seen) == SeenScreen::Menu) Press(seen, "TutorialButton");
        lastMove_ = seen.realTime;
    }
};

// ---- fitting something owned -----------------------------------------------------------

class FitOwned final : public PlayStep {
public:
    // Fits something the player already owns, through the equipment view, and buys nothing.
    // Finding nothing to fit is a normal end.
    explicit FitOwned(std::string category) : PlayStep("fit a " + category), category_(std::move(category)) {}

    void Step(const Perception& seen) override {
        if (!Ready(seen) || Stuck(seen, "in the equipment view")) return;
        const SeenScreen screen = ScreenOf(seen);
        switch (phase_) {
            case Start:
                if (GetTo(seen, SeenScreen::Shop, "ShopButton", "to the equipment view")) Go(seen, View);
                break;
            case View:
                if (In(seen) < 1.0f) break;
                if (!Press(seen, "EquipmentViewButton")) return Fail("no equipment view");
                Go(seen, Category);
                break;
            case Category:
                if (In(seen) < 1.0f) break;
                // A category already on show takes no press, so the result does not matter. first_
                // is cleared because it marks where the round through this category began.
                Press(seen, "Category" + category_);
                first_.clear();
                Go(seen, Look);
                break;
            case Look: {
                if (In(seen) < kPanelFill + 0.4f) break;
                // The first owned item, not fitted, that never runs out (its
                // badge shows no count: the starter bait, not a lent lure).
                const std::string title = Trimmed(Plain(seen.TextOf("ItemTitle")));
                const std::string badge = Plain(seen.TextOf("ItemBadge"));
                // A digit in the badge is taken as a count, so "x12" is passed over while a badge
                // without digits, or an empty one, qualifies. The fit button has to work as well,
                // which rules out what is already fitted.
                const bool endless = badge.find_first_of("0123456789") == std::string::npos;
                if (seen.CanPress("FitButton") && endless) {
                    Press(seen, "FitButton");
                    fitting_ = title;
                    Go(seen, Fitted, "fitting " + title);
                    break;
                }
                Say("looked at " + title + " [" + badge + "]" + (seen.CanPress("FitButton") ? " fit" : ""));
                // The round ends on an empty panel, on the first title coming back or when the
                // looks run out. looks_ is raised only if the first two tests fail, so it counts
                // real moves through the list.
                if (title.empty() || title == first_ || ++looks_ > kMaxBrowse) {
                    Say("nothing else to fit");
                    Go(seen, Leave);
                    break;
                }
                if (first_.empty()) first_ = title;
                // With no way to the right this item was the last one to look at, so the step
                // leaves instead of failing.
                if (!Press(seen, "RightButton")) {
                    Go(seen, Leave);
                    break;
                }
                Go(seen, Look);
                break;
            }
            case Fitted:
                if (In(seen) < kPanelFill) break;
                // The fit button going away is the sign of success; while it still shows, the item
                // was not taken on.
                if (Visible(seen, "FitButton")) return Fail(fitting_ + " was not fitted");
                ++tally.itemsFitted;
                Say(fitting_ + " fitted");
                Go(seen, Leave);
                break;
            case Leave:
                if (screen == SeenScreen::Menu) {
                    Say("back at the menu");
                    return Finish();
                }
                Move(seen);
                break;
        }
    }

private:
    enum { Start, View, Category, Look, Fitted, Leave };
    std::string category_, first_, fitting_;
    int looks_ = 0;
};
}  // namespace

// The step classes are local to this file, so these functions are the way to make them. Each
// returns a new step owned by the caller, and a step is used for one run, as its phase and counts
// are not reset.
std::unique_ptr<PlayStep> MakeToMenu() { return std::make_unique<ToMenu>(); }
// TournamentRun calls this as well, with the plan "outing".
std::unique_ptr<PlayStep> MakeFreeFishing(std::string plan, std::string policy) {
    return std::make_unique<FreeFishing>(std::move(plan), std::move(policy));
}
std::unique_ptr<PlayStep> MakeSellCatch() { return std::make_unique<SellCatch>(); }
std::unique_ptr<PlayStep> MakeBuyPermit() { return std::make_unique<BuyPermit>(); }
std::unique_ptr<PlayStep> MakeTournament(std::string policy) { return std::make_unique<TournamentRun>(std::move(policy)); }
std::unique_ptr<PlayStep> MakeOpenTutorial() { return std::make_unique<OpenTutorial>(); }
std::unique_ptr<PlayStep> MakeFitOwned(std::string category) { return std::make_unique<FitOwned>(std::move(category)); }
std::unique_ptr<PlayStep> MakeBotStep(std::string name, std::unique_ptr<PlayerBot> bot) {
    return std::make_unique<BotStep>(std::move(name), std::move(bot));
}
std::unique_ptr<PlayStep> MakeBuyBest(std::string category) { return std::make_unique<BuyBest>(std::move(category)); }
std::unique_ptr<PlayStep> MakeQuestRun(std::string policy, int targets) {
    return std::make_unique<QuestRun>(std::move(policy), targets);
}

// ---- the chain ------------------------------------------------------------------------

StepChain::StepChain(std::string name, std::vector<std::unique_ptr<PlayStep>> steps)
    : name_(std::move(name)), steps_(std::move(steps)) {}

// Runs one step per call: when a step finishes, the next one first acts on the following snapshot.
// The chain owns its steps and keeps finished ones, since Total and Report read them later.
void StepChain::Step(const Perception& seen) {
    if (result() != Result::Running) return;
    if (next_ >= steps_.size()) {
        // An empty or used-up chain ends only if finishWhenIdle_ is set. Otherwise it stays
        // running and does nothing on each call.
        if (finishWhenIdle_) Finish();
        return;
    }
    PlayStep& step = *steps_[next_];
    step.Step(seen);
    const Touch t = step.touch();
    finger.Place(t.position, t.held);
    // Words are taken before the result is looked at, so a step's last lines come ahead of the
    // failure message. The step's name in front tells the lines of different steps apart.
    for (std::string& line : step.TakeSaid()) Say(step.name() + ": " + line);
    if (step.result() == Result::Failed) {
        // What the screen offered, for whoever reads the log.
        std::string offered;
        for (const SeenWidget& w : seen.widgets)
            if (w.pressable) offered += " " + w.name;
        Say("on the " + std::string(ScreenName(ScreenOf(seen))) + " screen, pressable:" + offered);
        // One failed step fails the chain, and the steps after it are not run.
        return Fail(step.name() + ": " + step.failure());
    }
    if (step.result() == Result::Done) {
        // Lifted after the step's last touch was copied, so that the next step starts with the
        // finger up.
        finger.Lift();
        ++next_;
        if (next_ >= steps_.size() && finishWhenIdle_) Finish();
    }
}

// Adds a to t field by field, so a counter added to PlayTally has to be added here too or the
// totals will miss it. t and a must be different objects, because a vector may not insert its own
// range into itself.
void AddTally(PlayTally& t, const PlayTally& a) {
    t.fishSold += a.fishSold;
    t.coinsFromSales += a.coinsFromSales;
    t.itemsBought += a.itemsBought;
    t.coinsSpent += a.coinsSpent;
    t.itemsFitted += a.itemsFitted;
    t.fishKept += a.fishKept;
    t.fishReleased += a.fishReleased;
    t.fishLost += a.fishLost;
    t.giftsCollected += a.giftsCollected;
    t.permitsBought += a.permitsBought;
    t.questTargets += a.questTargets;
    t.questsTimedOut += a.questsTimedOut;
    t.permitsEarned += a.permitsEarned;
    t.tournaments += a.tournaments;
    t.bought.insert(t.bought.end(), a.bought.begin(), a.bought.end());
}

PlayTally StepChain::Total() const {
    // Worked out afresh from all steps on each call, so it can be asked for while the chain is
    // running and counts nothing twice.
    PlayTally t;
    for (const auto& s : steps_) AddTally(t, s->tally);
    return t;
}

std::vector<std::string> StepChain::Report() const {
    std::vector<std::string> out;
    // The headline comes first, then the counts as key=value pairs, then one line per purchase and
    // last the steps' own reports in chain order. The failure text is added only to a failed
    // result.
    out.push_back("bot scenario=" + name_ + " result=" +
                  (result() == Result::Done ? "done" : result() == Result::Failed ? "failed: " + failure() : "running"));
    const PlayTally t = Total();
    out.push_back("bot kept=" + std::to_string(t.fishKept) + " released=" + std::to_string(t.fishReleased) +
                  " lost=" + std::to_string(t.fishLost) + " sold=" + std::to_string(t.fishSold) + " for=" +
                  std::to_string(t.coinsFromSales) + " bought=" + std::to_string(t.itemsBought) + " spent=" +
                  std::to_string(t.coinsSpent) + " fitted=" + std::to_string(t.itemsFitted) + " gifts=" +
                  std::to_string(t.giftsCollected) + " targets=" + std::to_string(t.questTargets) + " timed_out=" +
                  std::to_string(t.questsTimedOut) + " permits_bought=" + std::to_string(t.permitsBought) +
                  " permits_earned=" + std::to_string(t.permitsEarned));
    for (const std::string& b : t.bought) out.push_back("bot bought " + b);
    for (const auto& s : steps_)
        for (const std::string& l : s->Report()) out.push_back(l);
    return out;
}

}  // namespace rw
