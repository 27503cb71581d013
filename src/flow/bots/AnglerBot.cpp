#include "flow/bots/AnglerBot.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace rw {

namespace {

enum class Plan { Outing, Session, Endless, LineBreak, Snag, CutLine };
enum class Policy { Careful, Greedy };

// How the bot plays, in one place.
constexpr float kCastDistance = 13.0f;    // m from the eye to the aimed water
constexpr float kReach = 17.0f;           // m: the starter rod casts no farther
constexpr float kDragCareful = 0.8f;      // a loose drag: a running fish takes line, never breaks it
constexpr float kDragRun = 0.5f;          // eased right off while a fish runs
constexpr float kDragLocked = 1.0f;
constexpr float kFightCrank = 10.0f;      // deg of wheel a frame while playing a fish
constexpr float kFlatOutCrank = 60.0f;
constexpr float kRetrieveCrank = 4.0f;    // the lure's steady retrieve
constexpr float kReelInCrank = 20.0f;
constexpr float kBiteWait = 90.0f;        // s on the water before reeling in to cast again
constexpr float kStepTimeout = 20.0f;     // s for any step that should be quick
constexpr float kLandWait = 9.0f;         // s from the fight's end to the landed panel
constexpr float kNetWait = 120.0f;        // s with the net out before a fish that stays off is given up (netting can take two minutes)
constexpr float kTipNod = 0.05f;          // m the rod tip moves in a frame at a take (a steady retrieve: under a millimetre)
constexpr float kFloatDip = 0.4f;         // of the float's drawn height under its rest: pulled under (a nibble only twitches it)
constexpr int kWanted = 2;                // fish landed on an outing
constexpr float kSession = 600.0f;        // s of fishing in a session

int TensionLevel(const Perception& seen) {
    const SeenWidget* bar = seen.Widget("LineTensonBar");
    if (!bar) return 0;
    const std::string& s = bar->sprite;
    const size_t u = s.rfind('_');
    // The pictures are named by the segments they light.
    const int lit = u == std::string::npos ? 0 : static_cast<int>(Perception::NumberIn(s.substr(u + 1), 0.0f));
    const bool red = bar->color.g < 0.5f && bar->color.r > 0.5f;
    return red ? 10 : lit;
}

class AnglerBot final : public PlayerBot {
public:
    AnglerBot(Plan plan, Policy policy, std::string name) : plan_(plan), policy_(policy), name_(std::move(name)) {
        timeLimit_ = plan == Plan::Outing ? 1100.0f : plan == Plan::Session ? kSession : plan == Plan::Endless ? 1e9f : plan == Plan::LineBreak ? 900.0f
                   : plan == Plan::Snag ? 300.0f : 120.0f;
    }

    void Step(const Perception& seen) override;
    std::vector<std::string> Report() const override;

private:
    enum class Phase { Setup, Walk, Aim, WaitCastButton, Flight, Waiting, Strike, Fight, AfterFight, Landed, Snagged, CutLine, Rest, Finished };

    void SetPhase(const Perception& seen, Phase p, const std::string& why = {}) {
        phase_ = p;
        phaseStart_ = seen.time;
        if (!why.empty()) Say(why);
    }
    float InPhase(const Perception& seen) const { return static_cast<float>(seen.time - phaseStart_); }
    bool TackleOut(const Perception& seen) const { return seen.Shown("SteeringWheel"); }
    bool Spinning(const Perception& seen) const { return seen.Shown("LureCameraFrame"); }
    float PlayingDrag() const {
        if (plan_ == Plan::Snag || plan_ == Plan::LineBreak || policy_ == Policy::Greedy) return kDragLocked;
        return kDragCareful;
    }

    // Gestures.
    void SetDrag(const Perception& seen, float value);
    void StrokeUp(const Perception& seen);
    void Crank(const Perception& seen, float degreesPerFrame);
    void StopCranking();
    void Walk(const Perception& seen);
    bool Aim(const Perception& seen);
    bool AimAtSnag(const Perception& seen);
    bool WaterAt(const Perception& seen, Vec2 p, Sight* out = nullptr) const;
    bool OpenAround(const Perception& seen, Vec2 p) const;

    // Cues.
    const char* BiteSeen(const Perception& seen);  // the cue seen, or null
    bool TakeOnTheLure(const Perception& seen);
    bool RunSeen(const Perception& seen);
    void NoteFishGone(const Perception& seen, bool landed);
    void EndOfTime(const Perception& seen);

    Plan plan_;
    Policy policy_;
    std::string name_;
    float timeLimit_;
    double start_ = -1.0;  // s on the game's clock at the first look: a chain may start it late
    Phase phase_ = Phase::Setup;
    double phaseStart_ = 0.0;
    bool cranking_ = false;
    float wheelAngle_ = 0.0f;
    float dragSet_ = -1.0f;
    int aimTries_ = 0;
    int turns_ = 0;
    bool snagFight_ = false;
    std::deque<float> floatTops_;      // the float's top while it lies calm
    std::deque<float> tipSteps_;       // m the rod tip moved each frame of the retrieve
    Vec3 lastTip_{};
    bool hasTip_ = false;
    std::deque<std::pair<double, float>> distances_;  // the distance text while playing a fish
    enum class Pressed { None, Keep, Release };
    Pressed pressed_ = Pressed::None;
    bool keepnetFull_ = false;
    float lastPress_ = -1.0f;
    double netOutSince_ = -1.0;
    bool gaveUp_ = false;  // the line was cut on a fish that would not come to the net

    // What happened.
    int casts_ = 0, strikes_ = 0, hooked_ = 0, kept_ = 0, released_ = 0, broken_ = 0, snags_ = 0, snagsResolved_ = 0, cut_ = 0, givenUp_ = 0;
    std::vector<std::string> reasons_;
};

void AnglerBot::SetDrag(const Perception& seen, float value) {
    const SeenWidget* slider = seen.Widget("DragSlider");
    if (!slider) return;
    const Rect r = slider->rect;
    const SeenWidget* handle = seen.Widget("Handle");
    const Vec2 from = handle ? handle->rect.Center() : r.Center();
    const Vec2 to{r.Center().x, r.y + r.height * value};
    StopCranking();
    // Take the handle and slide it there, as a thumb would.
    finger.Hold(from, 1);
    finger.Drag(from, to, 6);
    finger.Hold(to, 1);
    finger.Release(to);
    dragSet_ = value;
}

void AnglerBot::StrokeUp(const Perception& seen) {
    const Vec2 knob = seen.Shown("Joystick") ? seen.CentreOf("Joystick") : Vec2{1130, 150};
    StopCranking();
    finger.Hold(knob, 1);
    finger.Drag(knob, knob + Vec2{0, 95}, 4);
    finger.Hold(knob + Vec2{0, 95}, 8);
    finger.Release(knob + Vec2{0, 95});
}

void AnglerBot::Crank(const Perception& seen, float degreesPerFrame) {
    const SeenWidget* wheel = seen.Widget("SteeringWheel");
    if (!wheel) return StopCranking();
    const Rect r = wheel->rect;
    const float radius = r.height * 0.35f;
    wheelAngle_ = cranking_ ? wheelAngle_ + degreesPerFrame : 0.0f;
    const float a = wheelAngle_ * kDeg2Rad;
    // Clockwise from the top, as the finger turns a reel handle.
    finger.Place(r.Center() + Vec2{std::sin(a) * radius, std::cos(a) * radius}, true);
    cranking_ = true;
}

void AnglerBot::StopCranking() {
    if (!cranking_) return;
    cranking_ = false;
    // The thumb comes off the wheel for a frame: a gesture queued next (the
    // strike on the stick) must be a new touch, not the crank dragged over.
    finger.Release(finger.now().position);
}

void AnglerBot::Walk(const Perception& seen) {
    // A few steps along the bank: turn, walk towards the water, turn back.
    const Vec2 knob = seen.CentreOf("Joystick");
    finger.Hold(knob, 1);
    finger.Drag(knob, knob + Vec2{100, 0}, 3);
    finger.Hold(knob + Vec2{100, 0}, 27);
    finger.Drag(knob + Vec2{100, 0}, knob + Vec2{0, 60}, 3);
    finger.Hold(knob + Vec2{0, 60}, 40);
    finger.Drag(knob + Vec2{0, 60}, knob + Vec2{-100, 0}, 3);
    finger.Hold(knob + Vec2{-100, 0}, 27);
    finger.Release(knob);
}

bool AnglerBot::WaterAt(const Perception& seen, Vec2 p, Sight* out) const {
    // A touch on a widget presses the widget, not the water.
    for (const SeenWidget& w : seen.widgets)
        if (w.pressable && w.rect.Contains(p)) return false;
    const Sight s = seen.Look(p);
    if (out) *out = s;
    return s.hit && s.what == "water";
}

bool AnglerBot::OpenAround(const Perception& seen, Vec2 p) const {
    // Water beyond and to both sides, and no drawn thing (a sunken tree,
    // the far bank) near the spot.
    for (Vec2 d : {Vec2{0, 45}, Vec2{0, 90}, Vec2{60, 0}, Vec2{-60, 0}, Vec2{60, 60}, Vec2{-60, 60}, Vec2{0, -25}})
        if (!WaterAt(seen, p + d)) return false;
    return true;
}

bool AnglerBot::Aim(const Perception& seen) {
    // Straight ahead first, then further to either side: a patch of open
    // water at casting distance with water beyond it, where a fish has
    // room to run.
    const float cx = seen.screen.x * 0.5f;
    static constexpr float kSides[] = {0.0f, 90.0f, -90.0f, 180.0f, -180.0f, 270.0f, -270.0f, 360.0f, -360.0f};
    constexpr int n = static_cast<int>(sizeof kSides / sizeof kSides[0]);
    for (int i = 0; i < n; ++i) {
        const float dx = kSides[(i + snags_) % n];  // after a snag, somewhere else first
        Vec2 best{};
        float bestErr = 1e9f;
        for (float y = seen.screen.y * 0.12f; y < seen.screen.y * 0.62f; y += 10.0f) {
            const Vec2 p{cx + dx, y};
            Sight s;
            if (!WaterAt(seen, p, &s)) continue;
            const float err = std::fabs(s.distance - kCastDistance);
            if (err < bestErr && OpenAround(seen, p)) {
                best = p;
                bestErr = err;
            }
        }
        if (bestErr < 4.0f) {
            finger.Hold(best, 4);
            finger.Release(best);
            return true;
        }
    }
    return false;
}

bool AnglerBot::AimAtSnag(const Perception& seen) {
    // The sunken tree breaks the surface: aim at the water just beyond it,
    // so the float comes down on the trunk's far side.
    Vec2 top{};
    bool found = false;
    for (float y = seen.screen.y * 0.12f; y < seen.screen.y * 0.7f; y += 4.0f)
        for (float x = seen.screen.x * 0.1f; x < seen.screen.x * 0.9f; x += 6.0f) {
            const Sight s = seen.Look({x, y});
            if (s.hit && s.what == "Snag" && s.distance < kReach - 1.0f && (!found || y > top.y)) {
                top = {x, y};
                found = true;
            }
        }
    if (!found) return false;
    for (float up = 1.0f; up < 20.0f; up += 1.0f)
        if (Sight w; WaterAt(seen, top + Vec2{0, up}, &w) && w.distance < kReach) {
            finger.Hold(top + Vec2{0, up}, 4);
            finger.Release(top + Vec2{0, up});
            return true;
        }
    return false;
}

const char* AnglerBot::BiteSeen(const Perception& seen) {
    if (Spinning(seen)) return TakeOnTheLure(seen) ? "the rod tip nodded" : nullptr;
    // The float is pulled under (a nibble only twitches it); a bite is
    // heard; the handset buzzes.
    if (seen.HeardStart("bite")) return "a bite heard";
    if (seen.buzzes > 0) return "the handset buzzed";
    // Watched once it has settled after the cast's splash.
    if (!seen.tackleSeen || InPhase(seen) < 2.0f) {
        floatTops_.clear();
        return nullptr;
    }
    floatTops_.push_back(seen.tackleTop);
    if (floatTops_.size() > 90) floatTops_.pop_front();
    if (floatTops_.size() < 30) return nullptr;
    std::vector<float> sorted(floatTops_.begin(), floatTops_.end());
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const float rest = sorted[sorted.size() / 2];
    return seen.floatHeight > 0.0f && seen.tackleTop < rest - kFloatDip * seen.floatHeight ? "the float went under" : nullptr;
}

bool AnglerBot::TakeOnTheLure(const Perception& seen) {
    // The lure is out of sight: a take shows at the rod, whose tip nods and
    // jerks where a steady retrieve barely moves it. Watched once the rod
    // has settled after the cast (or a missed strike).
    if (!seen.rodTipSeen || InPhase(seen) < 2.0f) {
        tipSteps_.clear();
        hasTip_ = false;
        return false;
    }
    const float step = hasTip_ ? (seen.rodTip - lastTip_).Magnitude() : 0.0f;
    lastTip_ = seen.rodTip;
    const bool first = !hasTip_;
    hasTip_ = true;
    if (first) return false;
    if (tipSteps_.size() >= 30) {
        std::vector<float> sorted(tipSteps_.begin(), tipSteps_.end());
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        if (step > kTipNod && sorted[sorted.size() / 2] < kTipNod * 0.2f) return true;
    }
    tipSteps_.push_back(step);
    if (tipSteps_.size() > 60) tipSteps_.pop_front();
    return false;
}

bool AnglerBot::RunSeen(const Perception& seen) {
    // The fish takes line: the distance grows, the bar fills. The drag's
    // ratchet alone is no run: a loose drag sings under the reel's own pull
    // too, and easing it then only gives the fish more line.
    const float d = Perception::NumberIn(seen.TextOf("DistanceText"), -1.0f);
    if (d >= 0.0f) distances_.push_back({seen.time, d});
    while (!distances_.empty() && seen.time - distances_.front().first > 0.6) distances_.pop_front();
    const bool growing = distances_.size() > 2 && distances_.back().second > distances_.front().second + 0.08f;
    return growing || TensionLevel(seen) >= 8;
}

void AnglerBot::NoteFishGone(const Perception& seen, bool landed) {
    if (landed) return;
    if (gaveUp_) {
        // Cut by the player, not parted.
        gaveUp_ = false;
        Say("the fish is gone: given up at the net");
        return;
    }
    ++broken_;
    std::string why = seen.TextOf("LostReason");
    if (why.empty()) why = "the fish got away";
    reasons_.push_back(why);
    Say("the fish is gone: " + why);
}

void AnglerBot::EndOfTime(const Perception&) {
    StopCranking();
    if (plan_ == Plan::Session) {
        Say("the session is over");
        Finish();
    } else if (plan_ == Plan::Outing && kept_ + released_ > 0) {
        Say("time is up with " + std::to_string(kept_ + released_) + " landed");
        Finish();
    } else {
        Fail("out of time in step " + std::to_string(static_cast<int>(phase_)));
    }
    phase_ = Phase::Finished;
}

void AnglerBot::Step(const Perception& seen) {
    if (phase_ == Phase::Finished || result() != Result::Running) {
        finger.Lift();
        return;
    }
    if (start_ < 0.0) start_ = seen.time;
    if (seen.time - start_ > timeLimit_) return EndOfTime(seen);
    if (finger.busy()) return;

    // A notice over the screen is closed first, as a person would.
    if (seen.CanPress("NewDayOk")) {
        StopCranking();
        finger.Click(seen.CentreOf("NewDayOk"));
        return;
    }
    const bool barShown = seen.Shown("LineTensonBar");

    switch (phase_) {
        case Phase::Setup:
            if (seen.time - start_ < 0.1 || !seen.Shown("Joystick") || !seen.Shown("DragSlider")) break;
            SetDrag(seen, PlayingDrag());
            if (plan_ == Plan::Outing) {
                Walk(seen);
                SetPhase(seen, Phase::Walk, "walking along the bank");
            } else {
                SetPhase(seen, Phase::Aim);
            }
            break;

        case Phase::Walk:
            if (InPhase(seen) > 0.5f) SetPhase(seen, Phase::Aim, "at the water");
            break;

        case Phase::Aim: {
            if (aimTries_ > 8) return Fail("no cast could be aimed on the water");
            if (InPhase(seen) < 0.3f) break;
            const bool aimed = plan_ == Plan::Snag ? AimAtSnag(seen) || Aim(seen) : Aim(seen);
            ++aimTries_;
            if (aimed) {
                SetPhase(seen, Phase::WaitCastButton);
            } else if (turns_ < 8) {
                // No water in view: turn on the spot and look again.
                const Vec2 knob = seen.CentreOf("Joystick");
                finger.Hold(knob, 1);
                finger.Drag(knob, knob + Vec2{100, 0}, 3);
                finger.Hold(knob + Vec2{100, 0}, 20);
                finger.Release(knob);
                ++turns_;
                SetPhase(seen, Phase::Aim, "no water ahead; turning");
            }
            break;
        }

        case Phase::WaitCastButton:
            if (seen.CanPress("ThrowButton")) {
                finger.Click(seen.CentreOf("ThrowButton"));
                ++casts_;
                SetPhase(seen, Phase::Flight, "cast " + std::to_string(casts_));
            } else if (InPhase(seen) > 1.0f) {
                SetPhase(seen, Phase::Aim, "the touch found no water; aiming again");
            }
            break;

        case Phase::Flight:
            if (TackleOut(seen)) {
                aimTries_ = 0;
                turns_ = 0;
                floatTops_.clear();
                const std::string out = seen.TextOf("DistanceText");
                SetPhase(seen, plan_ == Plan::CutLine ? Phase::CutLine : Phase::Waiting,
                         "tackle on the water" + (out.empty() ? std::string() : ", " + out + " out"));
            } else if (InPhase(seen) > kStepTimeout) {
                SetPhase(seen, Phase::Aim, "the cast did not land; again");
            }
            break;

        case Phase::Waiting: {
            if (barShown) {
                // Strain without a fish struck: the line is caught on something.
                StopCranking();
                ++snags_;
                snagFight_ = false;
                SetPhase(seen, Phase::Snagged, "snagged");
                break;
            }
            if (!TackleOut(seen)) {
                StopCranking();
                if (plan_ == Plan::Snag && aimTries_ == 0) aimTries_ = 1;
                SetPhase(seen, Phase::Aim, "tackle out of the water; casting again");
                break;
            }
            if (const char* cue = BiteSeen(seen)) {
                StrokeUp(seen);
                ++strikes_;
                SetPhase(seen, Phase::Strike, std::string(cue) + ": strike");
                break;
            }
            if (plan_ == Plan::Snag && InPhase(seen) > 2.0f) Crank(seen, kReelInCrank);  // missed the tree: in and again
            else if (Spinning(seen)) Crank(seen, kRetrieveCrank);
            else if (InPhase(seen) > kBiteWait) Crank(seen, kReelInCrank);
            break;
        }

        case Phase::Strike:
            if (barShown) {
                ++hooked_;
                distances_.clear();
                SetPhase(seen, Phase::Fight, "fish on");
            } else if (InPhase(seen) > 1.0f || !TackleOut(seen)) {
                floatTops_.clear();
                SetPhase(seen, TackleOut(seen) ? Phase::Waiting : Phase::Aim, "missed");
            }
            break;

        case Phase::Fight: {
            if (!barShown) {
                StopCranking();
                SetPhase(seen, Phase::AfterFight);
                break;
            }
            if (!TackleOut(seen)) {  // the net is out: the fish comes to it on the line
                StopCranking();
                if (netOutSince_ < 0.0) netOutSince_ = seen.time;
                // A fish that will not come to the net for this long is given up, as a person would.
                if (seen.time - netOutSince_ > kNetWait && seen.CanPress("CutLineButton")) {
                    finger.Click(seen.CentreOf("CutLineButton"));
                    ++givenUp_;
                    gaveUp_ = true;
                    netOutSince_ = -1.0;
                    Say("the fish will not come to the net: line cut");
                }
                break;
            }
            netOutSince_ = -1.0;
            if (policy_ == Policy::Greedy || plan_ == Plan::LineBreak) {
                if (dragSet_ < kDragLocked) SetDrag(seen, kDragLocked);
                else Crank(seen, kFlatOutCrank);
                break;
            }
            const bool run = RunSeen(seen);
            const float want = run ? kDragRun : kDragCareful;
            if (std::fabs(dragSet_ - want) > 0.01f) {
                SetDrag(seen, want);
                Say(run ? "the fish runs: drag eased" : "the fish tires: drag set and cranking");
            } else if (!run) {
                Crank(seen, kFightCrank);
            } else {
                StopCranking();
            }
            break;
        }

        case Phase::AfterFight:
            if (seen.Shown("FishInfoUI")) {
                lastPress_ = -1.0f;
                SetPhase(seen, Phase::Landed, "fish landed");
            } else if (seen.Shown("LostReason") || InPhase(seen) > kLandWait) {
                NoteFishGone(seen, false);
                if (plan_ == Plan::LineBreak) {
                    Finish();
                    phase_ = Phase::Finished;
                    break;
                }
                SetPhase(seen, Phase::Rest);
            }
            break;

        case Phase::Landed:
            if (!seen.Shown("FishInfoUI") && !seen.Shown("FishNetPanel")) {
                if (pressed_ == Pressed::Release) ++released_;
                else if (pressed_ == Pressed::Keep) ++kept_;
                pressed_ = Pressed::None;
                keepnetFull_ = false;
                SetPhase(seen, Phase::Rest, "landed fish: " + std::to_string(kept_) + " kept, " + std::to_string(released_) + " released");
                break;
            }
            if (seen.CanPress("FishNetClose")) {
                // The keepnet opened instead: the fish does not fit. Close it and let the fish go.
                keepnetFull_ = true;
                finger.Click(seen.CentreOf("FishNetClose"));
                break;
            }
            if (InPhase(seen) - lastPress_ < 0.5f) break;
            lastPress_ = InPhase(seen);
            if ((keepnetFull_ || !seen.TextOf("KeepnetFullNotice").empty()) && seen.CanPress("ReleaseButton")) {
                finger.Click(seen.CentreOf("ReleaseButton"));
                pressed_ = Pressed::Release;
                Say("keepnet full: release");
            } else if (seen.CanPress("KeepButton")) {
                finger.Click(seen.CentreOf("KeepButton"));
                pressed_ = Pressed::Keep;
                Say("keep");
            } else if (InPhase(seen) > kStepTimeout) {
                return Fail("the landed fish could not be kept or released");
            }
            break;

        case Phase::Snagged:
            if (!barShown) {
                StopCranking();
                ++snagsResolved_;
                Say(std::string("snag resolved") + (TackleOut(seen) ? "" : ", tackle back"));
                if (plan_ == Plan::Snag) {
                    Finish();
                    phase_ = Phase::Finished;
                    break;
                }
                if (dragSet_ != PlayingDrag()) SetDrag(seen, PlayingDrag());
                SetPhase(seen, Phase::Rest);
                break;
            }
            if (!snagFight_) {
                // Only a locked drag pulls hard enough to free the line.
                snagFight_ = true;
                if (dragSet_ < kDragLocked) SetDrag(seen, kDragLocked);
                break;
            }
            Crank(seen, kReelInCrank);
            break;

        case Phase::CutLine:
            if (seen.CanPress("CutLineButton")) {
                finger.Click(seen.CentreOf("CutLineButton"));
                ++cut_;
                Say("line cut");
                SetPhase(seen, Phase::Rest);
            }
            break;

        case Phase::Rest:
            // The tackle comes back to the rod tip; then the next cast.
            if (TackleOut(seen) || InPhase(seen) < 1.5f) break;
            if (plan_ == Plan::CutLine || (plan_ == Plan::Outing && kept_ + released_ >= kWanted)) {
                Say("done: " + name_);
                Finish();
                phase_ = Phase::Finished;
                break;
            }
            SetPhase(seen, Phase::Aim);
            break;

        case Phase::Finished:
            break;
    }
}

std::vector<std::string> AnglerBot::Report() const {
    std::vector<std::string> out;
    out.push_back("bot scenario=" + name_ + " policy=" + (policy_ == Policy::Greedy ? "greedy" : "careful") + " result=" +
                  (result() == Result::Done ? "done" : result() == Result::Failed ? "failed: " + failure() : "running"));
    out.push_back("bot casts=" + std::to_string(casts_) + " strikes=" + std::to_string(strikes_) + " hooked=" +
                  std::to_string(hooked_) + " kept=" + std::to_string(kept_) + " released=" + std::to_string(released_) +
                  " broken=" + std::to_string(broken_) + " snags=" + std::to_string(snags_) + "/" +
                  std::to_string(snagsResolved_) + " cut=" + std::to_string(cut_) + " given_up=" + std::to_string(givenUp_));
    for (const std::string& r : reasons_) out.push_back("bot lost: " + r);
    return out;
}

}  // namespace

void RegisterAnglerBots(BotRegistry& registry) {
    struct Named {
        const char* name;
        Plan plan;
        const char* help;
    };
    for (const Named& n : {Named{"outing", Plan::Outing, "fish until two fish are landed"},
                           Named{"session", Plan::Session, "fish for ten minutes, landing what bites"},
                           Named{"endless", Plan::Endless, "fish until the run ends (longer bots use it while a quest runs)"},
                           Named{"line-break", Plan::LineBreak, "drag locked, cranking flat out, until a line breaks"},
                           Named{"snag", Plan::Snag, "cast at the sunken tree and pull it free"},
                           Named{"cut-line", Plan::CutLine, "cast, then cut the line"}}) {
        BotEntry e;
        e.name = n.name;
        e.help = n.help;
        e.policies = {"careful", "greedy"};
        const Plan plan = n.plan;
        e.make = [plan](const BotOptions& o) -> std::unique_ptr<PlayerBot> {
            const Policy policy = o.policy == "greedy" || (o.policy.empty() && plan == Plan::LineBreak) ? Policy::Greedy : Policy::Careful;
            return std::make_unique<AnglerBot>(plan, policy, o.name);
        };
        registry.Add(std::move(e));
    }
}

}  // namespace rw
