// An outing played on the real desktop game with the mouse alone, under
// Xvfb: every input is an SDL mouse (or wheel, or key) event pushed into
// the window's own queue, so it travels the same path as a person's hand:
// press on the water to aim, click "Cast", strike a bite with an upward
// drag on the joystick, crank the reel wheel by dragging in circles, click
// "Keep". The game's state only times the inputs. Skipped without a display.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "flow/GameScenes.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/PreferenceStore.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/World.h"
#include "reedwater/DesktopControls.h"
#include "platform/desktop/DesktopHost.h"
#include "waters/ActiveEqupment.h"
#include "waters/SteeringWheel.h"
#include "TempDir.h"
#include "apps/reedwater/SdlMouse.h"
#include "apps/reedwater/WalkFrames.h"

using namespace rw;
using namespace rw::desktop;

namespace {

constexpr int kW = 640, kH = 360;

using test::TempDir;

// The player's hand on the mouse and the keys.
using Hand = test::SdlMouse;

// A person at the fishing screen: looks at the game, moves the mouse.
class MousePlayer {
public:
    enum class Goal { KeepAFish, CastOnly };
    explicit MousePlayer(Goal goal) : goal_(goal) {}

    bool done = false;
    std::string failure;
    std::string log;
    int casts = 0, strikes = 0;

    FishingScript* angler = nullptr;
    FishManager* fish = nullptr;
    ActiveEqupment* tackle = nullptr;

    void Step(DesktopRun& run) {
        World& w = run.world;
        ++frames_;
        if (done || !failure.empty()) {
            if (hand_.held()) hand_.Frame(pointer_, false);
            return;
        }
        if (!angler || angler->destroyed()) {
            angler = w.FindObjectOfType<FishingScript>();
            fish = w.FindObjectOfType<FishManager>();
            tackle = w.FindObjectOfType<ActiveEqupment>();
        }
        if (!angler || !fish || !tackle) {
            if (frames_ > 600) Fail("no fishery with an angler");
            return;
        }
        const float now = static_cast<float>(w.time().time);
        if (now > 400.0f) return Fail("out of time in step " + std::to_string(phase_));
        if (!queue_.empty()) {
            auto [p, held] = queue_.front();
            queue_.pop_front();
            pointer_ = p;
            hand_.Frame(p, held);
            return;
        }
        const float inPhase = now - phaseStart_;
        switch (phase_) {
            case 0:  // set up: fit bought float tackle, set the drag with the slider
                if (!tackle->currentRod || frames_ < 5) break;
                if (GameManager* gm = GameManager::Instance())
                    for (auto [cat, id, n] : {std::tuple{"Bait", 2, 20}, {"Line", 1, 150}, {"Hook", 1, 10}, {"Float", 1, 1}}) {
                        gm->PlayerData_.AddSubItem(id, cat, n);
                        const std::string c = cat;
                        if (c == "Bait") tackle->ChangeBait(id);
                        else if (c == "Line") tackle->ChangeLine(id);
                        else if (c == "Hook") tackle->ChangeHook(id);
                        else tackle->ChangeFloat(id);
                    }
                SlideDragTo(0.7f);
                Next(1, now);
                break;
            case 1:  // aim: press on open water ahead
                if (casts > 6) return Fail("no cast landed");
                if (angler->Mode != FishingMode::Idle || angler->isTrowFly) break;
                {
                    const Vec2 s = Screen(w, AimPoint(w));
                    Hold(s, 4);
                    Release(s);
                }
                Next(2, now);
                break;
            case 2:  // the cast button appears over the mark
                if (angler->throwButton && angler->throwButton->activeInHierarchy()) {
                    Click(Screen(angler->throwButton));
                    ++casts;
                    Next(3, now);
                } else if (inPhase > 1.0f) {
                    Next(1, now);
                }
                break;
            case 3:  // flight
                if (angler->isFishingMode && !angler->isTrowFly) {
                    Say("landed at " + std::to_string(now));
                    Next(4, now);
                    if (goal_ == Goal::CastOnly) done = true;
                } else if (inPhase > 20.0f) {
                    Next(1, now);
                }
                break;
            case 4:  // wait for a real bite, then strike
                if (FishManager::isCatch) {
                    Next(5, now);
                    break;
                }
                if (!angler->isFishingMode && angler->Mode != FishingMode::Fishing) {
                    Next(1, now);
                    break;
                }
                if (FishManager::isTake && fish->random_cast == 2 && fish->time_to_cast > 0.15f) {
                    // Up to the rim of the stick as drawn (it is laid out
                    // for 1280 x 720 and scaled to the window).
                    const Vec2 knob = angler->joystic->startPosition, top = knob + Vec2{0, 95.0f * kH / 720.0f};
                    Hold(knob, 1);
                    Drag(knob, top, 4);
                    Hold(top, 8);
                    Release(top);
                    ++strikes;
                    Say("strike at " + std::to_string(now));
                    Next(5, now);
                }
                break;
            case 5:  // fight: crank the wheel in circles until the fish is out
                if (!FishManager::isCatch) {
                    if (inPhase > 1.0f) {
                        StopCranking();
                        Say("no fish on");
                        Next(4, now);
                    }
                    break;
                }
                if (fish->fishState != FishState::OnWater) {
                    StopCranking();
                    Say("fish out at " + std::to_string(now));
                    Next(6, now);
                    break;
                }
                Crank(9.0f);
                break;
            case 6:  // keep it
                if (!FishManager::isCatch && fish->fishState == FishState::OnIdle && !fish->FishInfoUI->activeInHierarchy()) {
                    done = true;
                    break;
                }
                if (fish->FishInfoUI && fish->FishInfoUI->activeInHierarchy())
                    if (GameObject* keep = w.Find("KeepButton")) Click(Screen(keep));
                if (inPhase > 30.0f) Fail("the landed fish was never offered");
                break;
        }
        if (queue_.empty()) hand_.Frame(pointer_, cranking_);
    }

private:
    void Fail(const std::string& why) { failure = why + " (" + log + ")"; }
    void Say(const std::string& s) { log += s + "; "; }
    void Next(int p, float now) {
        phase_ = p;
        phaseStart_ = now;
    }
    void Hold(Vec2 p, int frames) {
        for (int i = 0; i < frames; ++i) queue_.push_back({p, true});
    }
    void Release(Vec2 p) { queue_.push_back({p, false}); }
    void Click(Vec2 p) {
        Hold(p, 2);
        Release(p);
    }
    void Drag(Vec2 a, Vec2 b, int frames) {
        for (int i = 1; i <= frames; ++i) queue_.push_back({a + (b - a) * (static_cast<float>(i) / frames), true});
    }
    void SlideDragTo(float v) {
        Slider* s = angler->breakSlider;
        const Rect r = s->gameObject().GetComponent<RectTransform>()->ScreenRect();
        const Vec2 from = s->handleRect->ScreenRect().Center(), to{r.Center().x, r.y + r.height * v};
        Hold(from, 1);
        Drag(from, to, 6);
        Hold(to, 1);
        Release(to);
    }
    void Crank(float degreesPerFrame) {
        SteeringWheel* wheel = tackle->wheel;
        const Rect r = wheel->wheelRect->ScreenRect();
        wheelAngle_ = cranking_ ? wheelAngle_ + degreesPerFrame : 0.0f;
        const float a = wheelAngle_ * kDeg2Rad, radius = r.height * 0.35f;
        pointer_ = r.Center() + Vec2{std::sin(a) * radius, std::cos(a) * radius};  // clockwise from the top
        cranking_ = true;
    }
    void StopCranking() {
        if (cranking_) queue_.push_back({pointer_, false});
        cranking_ = false;
    }
    static Vec2 Screen(World& w, Vec3 p) {
        const Vec3 s = Camera::main(w)->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    static Vec2 Screen(GameObject* ui) { return ui->GetComponent<RectTransform>()->ScreenRect().Center(); }
    // Open water 13 m out, ahead or turning to either side, with the ray
    // from the eye reaching it unblocked.
    Vec3 AimPoint(World& w) const {
        const Transform& a = angler->transform();
        const GameObject* water = w.FindWithTag("Water");
        const float level = water ? water->transform().position().y : 0.0f;
        Vec3 f = a.forward();
        f.y = 0;
        f = f.Normalized();
        const Vec3 eye = Camera::main(w)->transform().position();
        for (float turn : {0.0f, 20.0f, -20.0f, 40.0f, -40.0f}) {
            Vec3 p = a.position() + (Quat::AngleAxis(turn, Vec3::Up()) * f) * 13.0f;
            p.y = level;
            RaycastHit hit;
            if (w.services().physics->Raycast(eye, (p - eye).Normalized(), Vec3::Distance(p, eye) + 0.5f, hit) && hit.gameObject &&
                hit.gameObject->CompareTag("Water"))
                return p;
        }
        const Vec3 p = a.position() + f * 13.0f;
        return {p.x, level, p.z};
    }

    Goal goal_;
    Hand hand_;
    std::deque<std::pair<Vec2, bool>> queue_;
    Vec2 pointer_{kW / 2.0f, kH / 2.0f};
    bool cranking_ = false;
    float wheelAngle_ = 0.0f;
    int phase_ = 0;
    float phaseStart_ = 0.0f;
    int frames_ = 0;
};

class MousePlay : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_FALSE(dir_.path().empty());
    }
    // Runs the desktop game on the first fishery, calling `each` once a frame
    // until it sets the run's stop.
    int Play(const std::function<void(DesktopRun&)>& each, const std::string& scene = "Fishery_Lake_0") {
        DesktopHost host;
        InstallDesktopControls(host);
        host.AddSetup([](DesktopRun& run) { GameScenes::Register(run.world); });
        host.AddFrameHook(test::DrawOneFrameInTen);
        host.AddFrameHook(each);
        return host.Run({"--scene", scene, "--seed", "3", "--fixed-step", "--no-audio", "--no-vsync", "--width",
                         std::to_string(kW), "--height", std::to_string(kH), "--prefs", dir_.path()});
    }
    TempDir dir_;
};

TEST_F(MousePlay, AFishIsCaughtAndKeptWithTheMouseAlone) {
    MousePlayer player(MousePlayer::Goal::KeepAFish);
    const int code = Play([&](DesktopRun& run) {
        player.Step(run);
        if (player.done || !player.failure.empty()) run.stop = true;
    });
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(player.done) << player.failure;
    EXPECT_GE(player.strikes, 1);
    SqlitePreferenceStore store(dir_.path() + "/" + SqlitePreferenceStore::kFileName);
    ASSERT_TRUE(store.persistent());
    const std::string net = store.GetString("NET_FISHES", "");
    EXPECT_FALSE(net.empty()) << player.log;
    EXPECT_EQ(net.find('*'), std::string::npos) << "one fish: " << net;
    EXPECT_EQ(store.GetInt("TOTAL_FISH", 0), 1);
}

// From the game's start: the menu comes up and a click on a fishery's
// button takes the angler to its bank.
TEST_F(MousePlay, TheMenuTakesAClickToAFishery) {
    Hand hand;
    Vec2 at;
    int clickedAt = -1, openedAt = -1;
    bool arrived = false;
    const int code = Play(
        [&](DesktopRun& run) {
            if (run.frame > 1200) run.stop = true;
            // A fresh profile's first start: the day's gift comes first (spin,
            // collect, OK), as a player would take it.
            if (GameObject* wheel = run.world.Find("WheelButton"); wheel && openedAt < 0) {
                if (run.frame % 30 == 0) hand.Frame(wheel->GetComponent<RectTransform>()->ScreenRect().Center(), true);
                if (run.frame % 30 == 2) hand.Frame(wheel->GetComponent<RectTransform>()->ScreenRect().Center(), false);
                return;
            }
            // The free-fishing window first, then the first fishery's start.
            if (openedAt < 0) {
                GameObject* b = run.world.Find("FreeFishingButton");
                if (!b || !b->activeInHierarchy() || run.frame < 40) return;
                at = b->GetComponent<RectTransform>()->ScreenRect().Center();
                hand.Frame(at, true);
                openedAt = run.frame;
            } else if (run.frame == openedAt + 2) {
                hand.Frame(at, false);
            } else if (clickedAt < 0) {
                GameObject* tile = run.world.Find("Location_0");
                GameObject* b = nullptr;
                if (tile)
                    for (Transform* c : tile->transform().children())
                        if (c->gameObject().name == "StartButton") b = &c->gameObject();
                if (!b || !b->activeInHierarchy()) return;
                at = b->GetComponent<RectTransform>()->ScreenRect().Center();
                hand.Frame(at, true);
                clickedAt = run.frame;
            } else if (run.frame == clickedAt + 2) {
                hand.Frame(at, false);
            } else if (run.world.FindObjectOfType<FishingScript>()) {
                arrived = true;
                run.stop = true;
            }
        },
        GameScenes::kStartScene);
    ASSERT_EQ(code, 0);
    EXPECT_GE(clickedAt, 0) << "no menu button for the first fishery";
    EXPECT_TRUE(arrived);
}

// The window changes size (or goes fullscreen): the stick still deflects
// the way the mouse drags it and comes back to where it is drawn.
TEST_F(MousePlay, AfterAResizeTheStickFollowsTheMouse) {
    Hand hand;
    Vec2 rest, axes{9, 9}, back;
    const int code = Play([&](DesktopRun& run) {
        auto* stick = run.world.FindObjectOfType<Joystick>();
        if (!stick) return;
        const int f = run.frame;
        if (f == 30) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 960, 540);
        if (f == 45) {
            rest = stick->gameObject().GetComponent<RectTransform>()->ScreenRect().Center();
            hand.Frame(rest, true);
        }
        if (f > 45 && f <= 50) hand.Frame(rest + Vec2{0, 20.0f * static_cast<float>(f - 45)}, true);
        if (f == 53) axes = stick->virtualAxes;
        if (f == 54) hand.Frame(rest + Vec2{0, 100}, false);
        if (f == 58) {
            back = stick->gameObject().GetComponent<RectTransform>()->ScreenRect().Center();
            run.stop = true;
        }
    });
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(rest.x, 960.0f - 150.0f * 0.75f, 2.0f) << "the stick is laid out for the new size";
    EXPECT_NEAR(axes.x, 0.0f, 0.05f);
    EXPECT_GT(axes.y, 0.9f);
    EXPECT_NEAR(back.x, rest.x, 1.0f);
    EXPECT_NEAR(back.y, rest.y, 1.0f);
}

// With the tackle out: the wheel rolled away from the player does nothing,
// towards the player it turns the reel wheel clockwise and brings line in;
// a held R does the same; W pushes the stick up while held.
TEST_F(MousePlay, ScrollWheelAndKeysCrankTheReelAndPushTheStick) {
    MousePlayer player(MousePlayer::Goal::CastOnly);
    struct Window {
        float line0 = 0, line1 = 0, maxVelocity = 0, maxAngle = -1e9f, minAngle = 1e9f;
    };
    Window away, towards, key;
    float stickWhileW = 0.0f, stickAfterW = 1.0f;
    int t = -1;
    const int code = Play([&](DesktopRun& run) {
        if (!player.done) {
            player.Step(run);
            if (!player.failure.empty()) run.stop = true;
            return;
        }
        ++t;
        SteeringWheel* wheel = player.tackle->wheel;
        const float line = player.angler->virtual_rope_lenght;
        Window* win = t < 60 ? &away : t < 150 ? &towards : t < 240 ? &key : nullptr;
        if (win) {
            if (t == 0 || t == 60 || t == 150) win->line0 = line;
            win->line1 = line;
            win->maxVelocity = std::max(win->maxVelocity, wheel->velocity);
            win->maxAngle = std::max(win->maxAngle, wheel->wheelAngle);
            win->minAngle = std::min(win->minAngle, wheel->wheelAngle);
        }
        if (t < 30 && t % 3 == 0) Hand::Wheel(+1);
        if (t >= 60 && t < 120 && t % 3 == 0) Hand::Wheel(-1);
        if (t == 150) Hand::Key(SDLK_r, true);
        if (t == 210) Hand::Key(SDLK_r, false);
        if (t == 240) Hand::Key(SDLK_w, true);
        if (t == 250) stickWhileW = player.angler->joystic->virtualAxes.y;
        if (t == 251) Hand::Key(SDLK_w, false);
        if (t == 260) {
            stickAfterW = player.angler->joystic->virtualAxes.y;
            run.stop = true;
        }
    });
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(player.done) << player.failure;
    EXPECT_EQ(away.maxVelocity, 0.0f);
    EXPECT_FLOAT_EQ(away.line1, away.line0);
    EXPECT_GT(towards.maxVelocity, 0.02f);
    EXPECT_GT(towards.maxAngle, 30.0f) << "turned clockwise";
    EXPECT_GE(towards.minAngle, 0.0f);
    EXPECT_LT(towards.line1, towards.line0 - 0.1f);
    EXPECT_GT(key.maxVelocity, 0.02f);
    EXPECT_LT(key.line1, key.line0 - 0.1f);
    EXPECT_FLOAT_EQ(stickWhileW, 1.0f);
    EXPECT_FLOAT_EQ(stickAfterW, 0.0f);
}

}  // namespace
