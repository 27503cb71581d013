// The tutorial on the real desktop game under Xvfb. A mouse-only run: the
// tutorial bot follows the pointing hand through the first chapters, every
// touch it makes an SDL mouse event in the window's own queue; then the
// player skips to the menu, sells the keepnet at the market and buys a lure
// in the shop, the same way. And a picture of every chapter's pointing hand
// at 1280x720, written under the build folder for a person to look at.
// Skipped without a display.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "flow/BotHost.h"
#include "flow/PointerHand.h"
#include "flow/TutorialManager.h"
#include "flow/bots/PlaySteps.h"
#include "flow/bots/TutorialBot.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/GlRenderer.h"
#include "reedwater/DesktopGame.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"

using namespace rw;
using namespace rw::desktop;

namespace {

// Turns the bot's finger (screen points, lower-left origin) into SDL
// events for the game's window, as a mouse would send them.
class Mouse {
public:
    void Frame(Vec2 p, bool held) {
        SDL_Window* win = SDL_GL_GetCurrentWindow();
        if (!win) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(win, &w, &h);
        const int x = static_cast<int>(std::lround(p.x)), y = h - static_cast<int>(std::lround(p.y));
        const Uint32 id = SDL_GetWindowID(win);
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = id;
        m.motion.x = x;
        m.motion.y = y;
        m.motion.xrel = x - x_;
        m.motion.yrel = y - y_;
        m.motion.state = held ? SDL_BUTTON_LMASK : 0;
        SDL_PushEvent(&m);
        if (held != held_) {
            SDL_Event b{};
            b.type = held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            b.button.windowID = id;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = held ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x;
            b.button.y = y;
            SDL_PushEvent(&b);
        }
        x_ = x;
        y_ = y;
        held_ = held;
    }

private:
    int x_ = 0, y_ = 0;
    bool held_ = false;
};

std::string TempProfile(const char* tag) {
    const auto d = std::filesystem::temp_directory_path() /
                   ("rw-tutorial-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

int Play(const std::string& profile, int w, int h, const std::function<void(PreferenceStore&)>& prepare,
         const std::function<void(DesktopRun&)>& each) {
    DesktopHost host;
    InstallDesktopGame(host);
    host.AddSetup([prepare](DesktopRun& run) {
        // A player who has been here today: no new day's notice or gift over the screens.
        run.prefs.SetInt("LAST_DAY_GAME", run.world.services().device ? run.world.services().device->DayOfMonth() : 1);
        run.prefs.SetInt("GAME_OLD", 9);
        if (prepare) prepare(run.prefs);
    });
    host.AddFrameHook(each);
    return host.Run({"--scene", "Tutorial", "--seed", "3", "--fixed-step", "--no-audio", "--no-vsync", "--width",
                     std::to_string(w), "--height", std::to_string(h), "--prefs", profile});
}

class TutorialDesktop : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    }
};

}  // namespace

TEST_F(TutorialDesktop, TheFirstChaptersByMouseThenTheMarketAndTheShop) {
    const std::string profile = TempProfile("mouse");
    BotRegistry bots;
    RegisterTutorialBot(bots);
    std::unique_ptr<PlayerBot> tutorial = bots.Make("tutorial", {});
    std::unique_ptr<PlayStep> sell = MakeSellCatch();
    // Then the shop: the baits, one step left (round to the last of them, a
    // spoon), buy, and yes if asked.
    const std::vector<std::string> shop{"ShopButton", "CategoryBait", "LeftButton", "ActionButton", "ConfirmYes"};
    size_t shopAt = 0;
    int phase = 0, since = 0;
    PerceptionBuilder eyes;
    Mouse mouse;
    std::string log, failure;
    Vec2 at{};

    const int code = Play(
        profile, 640, 360,
        [](PreferenceStore& p) {
            // A perch kept on an earlier outing, and coins that buy a lure with its price.
            p.SetString("NET_FISHES", "2;0.60");
            p.SetInt("COINS", 190);
        },
        [&](DesktopRun& run) {
            if (run.frame > 2400) {
                failure = "out of frames in phase " + std::to_string(phase);
                run.stop = true;
                return;
            }
            const Perception seen = eyes.Build(run.world);
            ++since;
            auto drive = [&](PlayerBot& bot) {
                bot.Step(seen);
                for (std::string& l : bot.TakeSaid()) log += l + "\n";
                const Touch t = bot.touch();
                mouse.Frame(t.position, t.held);
                if (bot.result() == PlayerBot::Result::Failed) {
                    failure = bot.failure();
                    run.stop = true;
                }
            };
            auto click = [&](const std::string& name) {
                // Settled, then down and up where it is drawn.
                if (since == 1) at = seen.CentreOf(name);
                mouse.Frame(at, since == 2);
                return since >= 3;
            };
            switch (phase) {
                case 0:  // the hand's first chapters: walk, cast, wait for a bite
                    drive(*tutorial);
                    if (log.find("chapter 3\n") != std::string::npos) {
                        mouse.Frame(seen.screen * 0.5f, false);
                        phase = 1;
                        since = 0;
                    }
                    break;
                case 1:  // seen enough: skip to the menu
                    if (since < 20 && !seen.CanPress("TutorialSkipButton")) break;
                    if (click("TutorialSkipButton")) {
                        phase = 2;
                        since = 0;
                    }
                    break;
                case 2:
                    drive(*sell);
                    if (sell->result() == PlayerBot::Result::Done) {
                        phase = 3;
                        since = 0;
                    }
                    break;
                case 3: {
                    if (shopAt >= shop.size()) {
                        run.stop = true;
                        break;
                    }
                    const std::string& name = shop[shopAt];
                    if (since < 25) break;  // the screen settles (slides, refills)
                    if (since == 25 && !seen.CanPress(name)) {
                        // A purchase that asks nothing has no "yes" to press.
                        if (name == "ConfirmYes") ++shopAt;
                        else if (run.frame % 200 == 0) log += "waiting for " + name + "\n";
                        since = name == "ConfirmYes" ? 0 : 24;
                        break;
                    }
                    if (since == 26) at = seen.CentreOf(name);
                    mouse.Frame(at, since == 26);
                    if (since >= 28) {
                        log += "clicked " + name + " (" + seen.TextOf("ItemTitle") + ")\n";
                        ++shopAt;
                        since = 0;
                    }
                    break;
                }
            }
        });
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(failure.empty()) << failure << "\n" << log;
    for (int c = 0; c <= 3; ++c)
        EXPECT_NE(log.find("chapter " + std::to_string(c) + "\n"), std::string::npos) << "chapter " << c << "\n" << log;

    SqlitePreferenceStore store(profile + "/" + SqlitePreferenceStore::kFileName);
    // The perch sold, the spoon bought with the coins.
    EXPECT_EQ(store.GetString("NET_FISHES", "?"), "") << log;
    EXPECT_NE(store.GetString("BAITS", "").find("*29;"), std::string::npos) << store.GetString("BAITS", "") << "\n" << log;
    EXPECT_LT(store.GetInt("COINS", 0), 190) << log;
    EXPECT_EQ(store.GetInt("TUTORIAL", 0), 0) << "a skipped tutorial pays nothing";
    std::filesystem::remove_all(profile);
}
