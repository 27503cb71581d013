// The tutorial bot: a newcomer who does what the pointing hand shows and
// nothing else. A tapping hand is tapped where its fingertip comes down; a
// hand stroking up the stick gets that stroke (and, while the walking
// marker is in view, the walk to it); a hand circling the reel wheel gets
// the wheel turned round while a fish is on; a hand dragging the lure's
// icon is watched for one pass and the same drag made. It reads the
// chapter panels only to say which it saw, and ends once the menu is shown
// with the coin counter read.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flow/bots/TutorialBot.h"

namespace rw {

namespace {

constexpr float kTipAcross = 0.47f;     // the fingertip's place across the hand picture, at its top
constexpr int kRestFrames = 50;         // frames of a tap watched before tapping (one tap and more)
constexpr float kSteady = 6.0f;         // px the resting hand may wander
constexpr int kAfterTap = 40;           // frames to let the game answer a tap
constexpr float kCrank = 9.0f;          // deg of wheel a frame with a fish on
constexpr float kRetrieve = 7.0f;       // ... working a lure: quick enough to keep it up in the water
constexpr float kArrive = 0.8f;         // m from the marker: there
constexpr float kStall = 150.0f;        // s without a new chapter: given up
constexpr float kTimeLimit = 900.0f;    // s for the whole tutorial

class TutorialBot final : public PlayerBot {
public:
    void Step(const Perception& seen) override;
    std::vector<std::string> Report() const override;

private:
    struct Hand {
        bool shown = false;
        std::string pose;  // "hand_click" ...
        Vec2 tip;
    };
    static Hand SeeHand(const Perception& seen);
    int ChapterShown(const Perception& seen) const;
    void Tap(const Perception& seen, const Hand& h);
    void Stroke(const Perception& seen, const Hand& h);
    void Crank(const Perception& seen);
    void StopCrank();
    void Walk(const Perception& seen);
    void DragLikeTheHand(const Perception& seen, const Hand& h);
    void Stick(const Perception& seen, Vec2 axes, int frames);
    bool SeeMarker(const Perception& seen, Vec2* at, Vec3* point) const;

    std::vector<int> chapters_;
    double lastChapterAt_ = 0.0;
    // A tapping hand watched at rest.
    std::vector<Vec2> rest_;
    int cooldown_ = 0;
    // A dragging hand watched for one pass.
    bool passStarted_ = false;
    Vec2 passFrom_{}, passLast_{};
    // The wheel.
    bool cranking_ = false;
    float wheelAngle_ = 0.0f;
    // The walk to the marker.
    bool walking_ = false;
    int lookIn_ = 0;
    bool markerSeen_ = false;
    Vec2 markerAt_{};
    Vec3 markerPoint_{};
    double menuSince_ = -1.0;
    int taps_ = 0, strokes_ = 0, drags_ = 0, cranks_ = 0;
    std::string coins_ = "-";
};

TutorialBot::Hand TutorialBot::SeeHand(const Perception& seen) {
    Hand h;
    const SeenWidget* w = seen.Widget("PointingHand");
    if (!w || w->color.a < 0.1f) return h;
    h.shown = true;
    h.pose = w->sprite;
    h.tip = {w->rect.x + w->rect.width * kTipAcross, w->rect.y + w->rect.height};
    return h;
}

int TutorialBot::ChapterShown(const Perception& seen) const {
    for (int n = 15; n >= 0; --n)
        if (seen.Shown("TutorialPanel" + std::to_string(n))) return n;
    if (seen.Shown("TutorialLoading")) return 15;
    return -1;
}

void TutorialBot::Stick(const Perception& seen, Vec2 axes, int frames) {
    const SeenWidget* stick = seen.Widget("Joystick");
    if (!stick) return;
    const Vec2 c = stick->rect.Center();
    const Vec2 to = c + axes * (stick->rect.width * 0.66f);
    finger.Hold(c, 1);
    finger.Drag(c, to, 3);
    finger.Hold(to, frames);
    finger.Release(to);
}

void TutorialBot::Tap(const Perception& seen, const Hand& h) {
    // The tap ends with the fingertip on the point: tap where it comes lowest.
    if (!rest_.empty() && std::fabs(rest_.back().x - h.tip.x) > kSteady) rest_.clear();
    rest_.push_back(h.tip);
    if (static_cast<int>(rest_.size()) < kRestFrames) return;
    Vec2 low = rest_.front();
    for (const Vec2& p : rest_)
        if (p.y < low.y) low = p;
    finger.Hold(low, 4);
    finger.Release(low);
    ++taps_;
    rest_.clear();
    cooldown_ = kAfterTap;
    (void)seen;
}

void TutorialBot::Stroke(const Perception& seen, const Hand& h) {
    // From the stick's middle, or where the hand strokes when the stick is not drawn.
    const Vec2 knob = seen.Shown("Joystick") ? seen.CentreOf("Joystick") : h.tip;
    finger.Hold(knob, 1);
    finger.Drag(knob, knob + Vec2{0, 95}, 4);
    finger.Hold(knob + Vec2{0, 95}, 8);
    finger.Release(knob + Vec2{0, 95});
    ++strokes_;
    cooldown_ = kAfterTap;
}

void TutorialBot::Crank(const Perception& seen) {
    const SeenWidget* wheel = seen.Widget("SteeringWheel");
    if (!wheel) return StopCrank();
    // Easing off while the tension bar shows red.
    if (const SeenWidget* bar = seen.Widget("LineTensonBar"))
        if (bar->sprite == "tension_9" || bar->sprite == "tension_10") return StopCrank();
    const Rect r = wheel->rect;
    const float radius = r.height * 0.35f;
    // With no fish on (no tension bar) the wheel works a lure: slowly.
    wheelAngle_ = cranking_ ? wheelAngle_ + (seen.Shown("LineTensonBar") ? kCrank : kRetrieve) : 0.0f;
    const float a = wheelAngle_ * kDeg2Rad;
    finger.Place(r.Center() + Vec2{std::sin(a) * radius, std::cos(a) * radius}, true);
    if (!cranking_) ++cranks_;
    cranking_ = true;
}

void TutorialBot::StopCrank() {
    if (!cranking_) return;
    cranking_ = false;
    finger.Lift();
}

bool TutorialBot::SeeMarker(const Perception& seen, Vec2* at, Vec3* point) const {
    bool found = false;
    float bestY = -1.0f;
    for (float y = seen.screen.y * 0.08f; y < seen.screen.y * 0.85f; y += 14.0f)
        for (float x = seen.screen.x * 0.05f; x < seen.screen.x * 0.95f; x += 18.0f) {
            const Sight s = seen.Look({x, y});
            if (!s.hit || s.what.rfind("WalkingTarget", 0) != 0) continue;
            // The foot of the marker: the lowest hit on it.
            if (!found || y < bestY) {
                found = true;
                bestY = y;
                *at = {x, y};
                *point = s.point;
            }
        }
    return found;
}

void TutorialBot::Walk(const Perception& seen) {
    if (--lookIn_ <= 0) {
        markerSeen_ = SeeMarker(seen, &markerAt_, &markerPoint_);
        lookIn_ = 12;
    }
    if (!markerSeen_) {
        // Close by, the marker's foot sinks out of view: a last step on.
        Stick(seen, {0.0f, 0.5f}, 10);
        return;
    }
    const float d = std::hypot(markerPoint_.x - seen.eye.x, markerPoint_.z - seen.eye.z);
    if (d < kArrive) {
        finger.Lift();
        return;
    }
    const float off = (markerAt_.x - seen.screen.x * 0.5f) / (seen.screen.x * 0.5f);
    const float turn = std::clamp(off * 1.5f, -0.6f, 0.6f);
    Stick(seen, {turn, std::fabs(off) < 0.3f ? 0.9f : 0.3f}, 10);
    lookIn_ = std::min(lookIn_, 1);
}

void TutorialBot::DragLikeTheHand(const Perception& seen, const Hand& h) {
    // One pass of the hand watched: from where it sets off to where it goes
    // before it jumps back to the start.
    if (!passStarted_) {
        passStarted_ = true;
        passFrom_ = passLast_ = h.tip;
        return;
    }
    const float jump = std::hypot(h.tip.x - passLast_.x, h.tip.y - passLast_.y);
    if (jump < 40.0f) {
        passLast_ = h.tip;
        return;
    }
    const Vec2 from = passFrom_, to = passLast_;
    passStarted_ = false;
    if (std::hypot(to.x - from.x, to.y - from.y) < 30.0f) return;
    finger.Hold(from, 4);
    finger.Drag(from, to, 45);
    finger.Hold(to, 8);
    finger.Release(to);
    ++drags_;
    cooldown_ = kAfterTap;
    Say("dragged as the hand showed");
    (void)seen;
}

void TutorialBot::Step(const Perception& seen) {
    if (result() != Result::Running) {
        finger.Lift();
        return;
    }
    if (seen.time > kTimeLimit) return Fail("out of time in chapter " + std::to_string(chapters_.empty() ? -1 : chapters_.back()));

    const int chapter = ChapterShown(seen);
    if (chapter >= 0 && (chapters_.empty() || chapters_.back() != chapter)) {
        chapters_.push_back(chapter);
        lastChapterAt_ = seen.time;
        Say("chapter " + std::to_string(chapter));
        walking_ = chapter == 1;
        rest_.clear();
        passStarted_ = false;
    }
    if (!chapters_.empty() && seen.time - lastChapterAt_ > kStall && chapter >= 0)
        return Fail("stuck in chapter " + std::to_string(chapter));

    // Back in the menu: the coin counter is read once the reward had time.
    if (seen.Shown("FreeFishingButton")) {
        StopCrank();
        if (menuSince_ < 0) {
            menuSince_ = seen.time;
            Say("in the menu");
        }
        // The reward comes a second in and the counter counts it up two later.
        if (seen.time - menuSince_ > 5.0) {
            coins_ = seen.TextOf("CoinsValue");
            Say("coins " + coins_);
            Finish();
        }
        return;
    }

    if (finger.busy()) return;
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    const Hand h = SeeHand(seen);
    if (h.pose != "hand_wheel") StopCrank();
    if (h.pose != "hand_click") rest_.clear();
    if (h.pose != "hand_drag") passStarted_ = false;

    if (walking_ && chapter == 1 && (!h.shown || h.pose == "hand_move")) {
        // Shown the stick to walk with: walk to the marker.
        return Walk(seen);
    }
    if (!h.shown) return;
    if (h.pose == "hand_click") return Tap(seen, h);
    if (h.pose == "hand_move") return Stroke(seen, h);
    if (h.pose == "hand_wheel") return Crank(seen);
    if (h.pose == "hand_drag") return DragLikeTheHand(seen, h);
}

std::vector<std::string> TutorialBot::Report() const {
    std::vector<std::string> out;
    out.push_back(std::string("bot scenario=tutorial result=") +
                  (result() == Result::Done ? "done" : result() == Result::Failed ? "failed: " + failure() : "running"));
    std::string seenList;
    for (int c : chapters_) seenList += (seenList.empty() ? "" : ",") + std::to_string(c);
    out.push_back("bot tutorial chapters=" + (seenList.empty() ? std::string("-") : seenList) + " taps=" +
                  std::to_string(taps_) + " strokes=" + std::to_string(strokes_) + " cranks=" + std::to_string(cranks_) +
                  " drags=" + std::to_string(drags_) + " menu_coins=" + coins_);
    return out;
}

}  // namespace

void RegisterTutorialBot(BotRegistry& registry) {
    BotEntry e;
    e.name = "tutorial";
    e.help = "play the tutorial doing only what the pointing hand shows, back to the menu";
    e.scene = "Tutorial";
    e.make = [](const BotOptions&) -> std::unique_ptr<PlayerBot> { return std::make_unique<TutorialBot>(); };
    registry.Add(std::move(e));
}

}  // namespace rw
