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

#include "TempDir.h"
#include "apps/reedwater/SdlMouse.h"
#include "apps/reedwater/TutorialStages.h"
#include "apps/reedwater/WalkFrames.h"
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
#include "trade/NetFishItem.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"

using namespace rw;
using namespace rw::desktop;

namespace {

// The bot's finger as a mouse would send it.
using Mouse = test::SdlMouse;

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
    host.AddFrameHook(test::DrawOneFrameInTen);  // the pictures' own hook draws only what it snaps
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
    const test::TempDir folder("rw-tutorial-mouse");
    const std::string profile = folder.path();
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
}

namespace {

// One picture of the screen as drawn now, under the build folder.
std::string Snap(DesktopRun& run, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(RW_BIN_DIR) / "screens";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / ("tutorial_" + name + ".png")).string();
    const int w = run.options.width, h = run.options.height;
    run.renderer.Render(run.world, &run.render, &run.ui, w, h);
    WritePng(file, run.renderer.ReadPixels(w, h));
    return file;
}

// White glove pixels inside the hand's box, read back from the picture.
int GlovePixels(const std::string& png, const Rect& r) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const unsigned char* p = px + (static_cast<size_t>(h - 1 - y) * w + x) * 3;
            if (p[0] > 235 && p[1] > 235 && p[2] > 230) ++count;
        }
    stbi_image_free(px);
    return count;
}

}  // namespace

TEST_F(TutorialDesktop, PicturesOfEveryChaptersPointingHand) {
    const test::TempDir folder("rw-tutorial-pictures");
    const std::string profile = folder.path();
    const std::vector<test::TutorialStage> shots = test::TutorialStages();
    test::TutorialParts parts;
    bool found = false;
    size_t at = 0;
    int wait = 0;
    bool staged = false;
    PerceptionBuilder eyes;
    std::vector<std::string> problems;
    const int code = Play(profile, 1280, 720, {}, [&](DesktopRun& run) {
        run.draw = false;  // Snap draws the frames the checks look at
        if (run.frame < 5) return;
        if (!found && !(found = parts.Find(run.world))) {
            problems.push_back("not the tutorial scene");
            run.stop = true;
            return;
        }
        if (at >= shots.size() || run.frame > 2000) {
            if (at < shots.size()) problems.push_back("stopped at " + shots[at].name);
            run.stop = true;
            return;
        }
        const test::TutorialStage& s = shots[at];
        if (!staged) {
            staged = s.stage(run.world, parts);
            wait = 0;
            return;
        }
        if (++wait < s.settle) return;
        const Perception seen = eyes.Build(run.world);
        const SeenWidget* hand = seen.Widget("PointingHand");
        const std::string file = Snap(run, s.name);
        if (parts.tm->currentChapterID != s.chapter) problems.push_back(s.name + ": in chapter " + std::to_string(parts.tm->currentChapterID));
        if (!hand) problems.push_back(s.name + ": no hand drawn");
        else if (GlovePixels(file, hand->rect) < 300) problems.push_back(s.name + ": the hand is not seen in the picture");
        ++at;
        staged = false;
    });
    EXPECT_EQ(code, 0);
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}
