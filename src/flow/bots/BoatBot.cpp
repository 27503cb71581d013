/*
 * Plays a boat trip through the screen as a state machine: launch, row out, fish, return to the
 * bank, step ashore. Step reads the frame and queues touches on the finger, and while such a
 * gesture plays out no new phase decision is taken. During fishing an inner angler bot is stepped
 * instead and its touch is copied to this bot's finger. Waits are measured from the start of the
 * phase, and one that is not met in time can end the run through Fail. Report gives the figures
 * gathered on the way.
 */
#include "flow/bots/BoatBot.h"

#include <cmath>
#include <memory>
#include <string>

#include "flow/bots/AnglerBot.h"

namespace rw {

namespace {

constexpr float kStepTimeout = 20.0f;    // s a step may take before the bot gives up
constexpr float kRowOut = 7.0f;          // s of rowing out before fishing
constexpr float kPlaceDistance = 8.0f;   // m ahead where the boat is dropped
constexpr float kShoreTime = 400.0f;     // s of rowing to find a bank
constexpr float kTimeLimit = 1500.0f;    // s for the whole outing

// "2.0": a figure to a tenth.
std::string Tenths(float v) {
    // Rounds once, in tenths, before splitting: 2.46 becomes 25 and prints as "2.5".
    const long t = std::lround(v * 10.0f);
    return std::to_string(t / 10) + "." + std::to_string(std::labs(t % 10));
}

class BoatBot final : public PlayerBot {
public:
    BoatBot() {
        // The registry serves only to look up the angler by name; the bot it makes lives on in
        // angler_ after the registry is gone.
        BotRegistry anglers;
        RegisterAnglerBots(anglers);
        angler_ = anglers.Make("outing", {"outing", "careful"});
    }

    void Step(const Perception& seen) override;
    std::vector<std::string> Report() const override;

private:
    // The order shows in the out-of-time message, which prints the phase as its number: Fishing is
    // 6.
    enum class Phase { Setup, OpenList, Pick, Place, Aboard, RowOut, Fishing, AfterFish, ToShore, AtShore,
                       WatchPanelGo, RowIn, Leave, Ashore, Finished };
    // Restarting phaseStart_ here gives each phase its own clock for InPhase. An empty reason
    // changes the phase without saying a line.
    void SetPhase(const Perception& seen, Phase p, const std::string& why = {}) {
        phase_ = p;
        phaseStart_ = seen.time;
        if (!why.empty()) Say(why);
    }
    float InPhase(const Perception& seen) const { return static_cast<float>(seen.time - phaseStart_); }
    // The stick held at a deflection (x right, y forward), 0..1 of its travel.
    void Stick(const Perception& seen, Vec2 axes, int frames);
    bool WaterAhead(const Perception& seen, Vec2* at) const;

    std::unique_ptr<PlayerBot> angler_;
    Phase phase_ = Phase::Setup;
    double phaseStart_ = 0.0;
    // Where the eye was at the latest knock; a new knock overwrites it.
    Vec3 knockAt_{};
    double contactLeft_ = 0.0;
    // Knocks heard so far. turns_ counts those answered by turning away, so knocks_ > turns_ means
    // one is still unanswered.
    int knocks_ = 0;
    int turns_ = 0;
    bool landed_ = false;
    // Minus one marks a figure not yet measured, here and in ashoreFromKnock_.
    float panelGoneAfter_ = -1.0f;
    float ashoreFromKnock_ = -1.0f;
};

// Queues a press on the stick's centre, a three-frame pull and a hold, but no release; callers
// queue that themselves when the stick must be let go. Full deflection is 0.66 of the widget's
// width, so a stick 200 px wide is pulled 132 px. With no joystick on screen nothing is queued.
void BoatBot::Stick(const Perception& seen, Vec2 axes, int frames) {
    const SeenWidget* stick = seen.Widget("Joystick");
    if (!stick) return;
    const Vec2 c = stick->rect.Center();
    const Vec2 to = c + axes * (stick->rect.width * 0.66f);
    finger.Hold(c, 1);
    finger.Drag(c, to, 3);
    finger.Hold(to, frames);
}

// Samples one column of the screen, at 45% of its width, from 10% up to 60% of its height in 8 px
// steps, and keeps the water point whose distance is closest to kPlaceDistance. `at` may be
// written even when the answer is false, so use it only on true.
bool BoatBot::WaterAhead(const Perception& seen, Vec2* at) const {
    float bestErr = 1e9f;
    for (float y = seen.screen.y * 0.1f; y < seen.screen.y * 0.6f; y += 8.0f) {
        const Vec2 p{seen.screen.x * 0.45f, y};
        bool onWidget = false;
        for (const SeenWidget& w : seen.widgets)
            if (w.pressable && w.rect.Contains(p)) onWidget = true;
        // A point under a pressable widget is passed over, since a touch there would meet the
        // widget and not the water.
        if (onWidget) continue;
        const Sight s = seen.Look(p);
        if (!s.hit || s.what != "water") continue;
        const float err = std::fabs(s.distance - kPlaceDistance);
        if (err < bestErr) {
            bestErr = err;
            *at = p;
        }
    }
    // Accepts water between 5 and 11 m away. A best point at 12 m is off by 4 and refused, and
    // with no water seen bestErr is still 1e9.
    return bestErr < 3.0f;
}

void BoatBot::Step(const Perception& seen) {
    if (phase_ == Phase::Finished || result() != Result::Running) {
        finger.Lift();
        return;
    }
    // Compared with the game's clock itself, not with the time since this bot's first step.
    if (seen.time > kTimeLimit) return Fail("out of time in step " + std::to_string(static_cast<int>(phase_)));
    if (phase_ == Phase::Fishing) {
        // The angler bot fishes from the boat; its words are ours.
        angler_->Step(seen);
        const Touch t = angler_->touch();
        finger.Place(t.position, t.held);
        for (std::string& line : angler_->TakeSaid()) {
            // This spoken line is the only sign of a landed fish used here, so the prefix must
            // match the angler's wording.
            if (line.rfind("landed fish:", 0) == 0) landed_ = true;
            Say(line);
        }
        if (angler_->result() == Result::Failed) return Fail("fishing from the boat: " + angler_->failure());
        if (landed_) {
            // The angler's last touch may still be down; lifting it keeps it out of the rowing
            // that follows.
            finger.Lift();
            SetPhase(seen, Phase::AfterFish, "a fish landed from the boat");
        }
        return;
    }
    // Heard whatever the finger is doing.
    if (seen.HeardStart("boat_hit_shore")) {
        ++knocks_;
        knockAt_ = seen.eye;
        Say("knock: the boat touched the bank");
    }
    // Knocks are read above this return because a sound counts as started for one frame only and
    // would be missed during a long stroke.
    if (finger.busy()) return;
    const bool panel = seen.Shown("ExitFromBoatPanel");

    switch (phase_) {
        case Phase::Setup:
            if (seen.time < 1.0 || !seen.Shown("Joystick")) break;
            if (!seen.CanPress("BoatButton")) return Fail("no boat to put on the water");
            finger.Click(seen.CentreOf("BoatButton"));
            SetPhase(seen, Phase::OpenList, "the boats");
            break;

        case Phase::OpenList:
            if (seen.CanPress("EquipmentListButton")) {
                finger.Click(seen.CentreOf("EquipmentListButton"));
                SetPhase(seen, Phase::Pick, "the first boat picked");
            } else if (InPhase(seen) > 2.0f) {
                return Fail("the boat list did not open");
            }
            break;

        case Phase::Pick: {
            if (!seen.Shown("EquipmentDragIcon")) {
                if (InPhase(seen) > 2.0f) return Fail("the boat's panel did not open");
                break;
            }
            Vec2 at;
            if (!WaterAhead(seen, &at)) return Fail("no open water ahead for the boat");
            const Vec2 from = seen.CentreOf("EquipmentDragIcon");
            finger.Hold(from, 2);
            finger.Drag(from, at, 20);
            finger.Hold(at, 6);
            finger.Release(at);
            SetPhase(seen, Phase::Place, "the boat dragged onto the water");
            break;
        }

        case Phase::Place:
            // Aboard, the screen closes and the view is from the boat.
            if (!seen.Shown("DownPanel") && InPhase(seen) > 0.5f) {
                SetPhase(seen, Phase::Aboard, "aboard");
            } else if (InPhase(seen) > 3.0f) {
                return Fail("the boat was not put on the water");
            }
            break;

        case Phase::Aboard:
            if (InPhase(seen) < 0.5f) break;
            // 7 s at 60 frames a second makes 420 frames of full forward stick.
            Stick(seen, {0.0f, 1.0f}, static_cast<int>(kRowOut * 60.0f));
            finger.Release(seen.CentreOf("Joystick"));
            SetPhase(seen, Phase::RowOut, "rowing out");
            break;

        case Phase::RowOut:
            // Drifting to a stop before the first cast.
            if (InPhase(seen) > 2.5f) SetPhase(seen, Phase::Fishing, "fishing from the boat");
            break;

        case Phase::AfterFish:
            // The tackle back at the rod tip, then to the bank.
            if (seen.Shown("SteeringWheel") && InPhase(seen) < kStepTimeout) break;
            // If the wheel goes at once, two seconds still pass. If it stays, the wait ends at
            // kStepTimeout and rowing starts regardless.
            if (InPhase(seen) < 2.0f) break;
            SetPhase(seen, Phase::ToShore, "rowing to the bank");
            break;

        case Phase::ToShore:
            // Tested before the knocks, so that a bank which gives both a knock and the panel is
            // not taken for an obstacle.
            if (panel) {
                finger.Release(seen.CentreOf("Joystick"));
                SetPhase(seen, Phase::AtShore, "the panel to leave the boat is shown");
                break;
            }
            if (InPhase(seen) > kShoreTime) return Fail("no bank reached");
            // After the first knock 1 > 0 holds, so the boat turns and turns_ becomes 1; it then
            // rows forward until a second knock makes it 2 > 1. Two knocks within one stroke are
            // answered by two turns, one after the other.
            if (knocks_ > turns_ && knocks_ > 0) {
                // A knock without the panel: not the bank (a sunken tree). Back off and turn.
                ++turns_;
                Stick(seen, {0.0f, -1.0f}, 90);
                Stick(seen, {1.0f, 0.8f}, 90);
                Say("knocked on something that is not the bank; turning away");
                break;
            }
            // Short strokes let the panel, the knocks and the time limit be checked between them.
            Stick(seen, {0.0f, 1.0f}, 30);
            break;

        case Phase::AtShore:
            if (InPhase(seen) < 1.0f) break;
            // Back off: the panel should go two seconds after the boat is clear.
            contactLeft_ = seen.time;
            Stick(seen, {0.0f, -1.0f}, 20);
            finger.Release(seen.CentreOf("Joystick"));
            SetPhase(seen, Phase::WatchPanelGo, "backing off the bank");
            break;

        case Phase::WatchPanelGo:
            if (!panel) {
                // Counted from when the back-off was queued, so the figure includes that stroke;
                // this case first runs once the finger is free.
                panelGoneAfter_ = static_cast<float>(seen.time - contactLeft_);
                SetPhase(seen, Phase::RowIn, "the panel went " + Tenths(panelGoneAfter_) + " s after the boat backed off");
            } else if (InPhase(seen) > 6.0f) {
                return Fail("the panel to leave the boat stayed");
            }
            break;

        case Phase::RowIn:
            if (panel) {
                finger.Release(seen.CentreOf("Joystick"));
                SetPhase(seen, Phase::Leave, "at the bank again");
                break;
            }
            if (InPhase(seen) > kStepTimeout) return Fail("the bank was not reached again");
            // A knock on this approach also moves knockAt_, so the distance ashore is taken from
            // the latest one.
            Stick(seen, {0.0f, 1.0f}, 20);
            break;

        case Phase::Leave:
            if (InPhase(seen) < 0.5f) break;
            if (!seen.CanPress("ExitBoatButton")) {
                if (InPhase(seen) > 3.0f) return Fail("the leave button went");
                break;
            }
            finger.Click(seen.CentreOf("ExitBoatButton"));
            SetPhase(seen, Phase::Ashore, "leaving the boat");
            break;

        case Phase::Ashore: {
            if (InPhase(seen) < 1.0f) break;
            if (panel) return Fail("still in the boat");
            const Vec3 d = seen.eye - knockAt_;
            // Height is left out: 3 m apart in x and 4 m in z gives 5 m.
            ashoreFromKnock_ = std::sqrt(d.x * d.x + d.z * d.z);
            Say("ashore, " + std::to_string(static_cast<int>(ashoreFromKnock_ + 0.5f)) + " m from the knock");
            Finish();
            phase_ = Phase::Finished;
            break;
        }

        // Both phases return before the switch is reached.
        case Phase::Fishing:
        case Phase::Finished:
            break;
    }
}

// May be asked for in mid-run: the result then reads "running" and figures not yet measured print
// as "-".
std::vector<std::string> BoatBot::Report() const {
    std::vector<std::string> out;
    out.push_back(std::string("bot scenario=boat result=") +
                  (result() == Result::Done ? "done" : result() == Result::Failed ? "failed: " + failure() : "running"));
    out.push_back("bot boat landed=" + std::string(landed_ ? "1" : "0") + " knocks=" + std::to_string(knocks_) +
                  " panel_gone_s=" + (panelGoneAfter_ < 0 ? std::string("-") : Tenths(panelGoneAfter_)) +
                  " ashore_from_knock_m=" + (ashoreFromKnock_ < 0 ? std::string("-") : Tenths(ashoreFromKnock_)));
    // The fishing's figures, without the angler bot's own outcome line.
    if (angler_)
        for (const std::string& l : angler_->Report())
            if (l.rfind("bot scenario=", 0) != 0) out.push_back(l);
    return out;
}

}  // namespace

void RegisterBoatBot(BotRegistry& registry) {
    BotEntry e;
    e.name = "boat";
    e.help = "put a boat on the water, row out, land a fish, row to the bank and step ashore";
    // A player who owns a rowing boat.
    e.startItems = {"Boat 0"};
    // The options are ignored; the inner angler is fixed to the careful policy.
    e.make = [](const BotOptions&) -> std::unique_ptr<PlayerBot> { return std::make_unique<BoatBot>(); };
    registry.Add(std::move(e));
}

}  // namespace rw
