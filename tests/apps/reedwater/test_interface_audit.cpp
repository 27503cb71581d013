// Every screen of the game drawn on the real desktop game under Xvfb and
// checked as a person would look at it: no element covers another unless
// one holds the other or an overlay is meant to lie over it, every element
// stays inside its panel and the screen, and every text reaches 4.5:1
// against what is drawn behind it. One game process walks all the views
// (each scene and the windows opened in it), checks the layout at several
// window sizes from the same tree (a few views in the other languages too)
// and the contrast on frames drawn at the largest, the usual and a small
// window size, and leaves a picture of
// each view at 1280 x 720 under build/screens/audit_*. The window is as
// large as the largest frame (a window may be larger than the display),
// so each smaller frame is drawn into its lower-left corner.
// Skipped without a display.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "flow/GameScenes.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/UIAudit.h"
#include "platform/UISystem.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/GlRenderer.h"
#include "reedwater/DesktopGame.h"

using namespace rw;
using namespace rw::desktop;

namespace {

constexpr int kW = 1280, kH = 720;            // the pictures left for a person
constexpr int kWindowW = 1920, kWindowH = 1080;
constexpr int kAhead = 9;  // game frames run without drawing between two drawn ones

// One view: a scene started directly, then buttons pressed in turn (each a
// few frames after the last), then looked at once it has settled.
struct View {
    std::string name;
    std::string scene;
    std::vector<std::string> presses;
    int settle = 4;  // drawn frames after the last press (each ~kAhead game frames)
    int language = 0;  // the texts' language (0 English, 1 Polish, 2 German): longer words must fit too
    bool contrast = true;  // off for a view in another language: the colours are the English view's
};

GameObject* Shown(World& w, const std::string& name) {
    GameObject* o = w.Find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

ui::TextMeasure MeasureWith(const Font& font) {
    return [&font](const UIDrawItem& it) {
        std::vector<ui::GlyphBox> out;
        if (!font.loaded()) return out;
        const float px = static_cast<float>(it.fontSize) * it.scale;
        const TextLayout lay = font.FitLayout(it.runs, px, static_cast<float>(it.minFontSize) * it.scale, it.rect, it.alignment,
                                              it.wrap, it.lineSpacing, it.scale);
        for (const GlyphQuad& q : lay.quads) {
            if (q.x1 - q.x0 < 0.5f || q.y1 - q.y0 < 0.5f) continue;
            out.push_back({Rect{q.x0, q.y0, q.x1 + std::max(q.shear, 0.0f) - q.x0, q.y1 - q.y0}, q.color});
        }
        return out;
    };
}

std::string ShotPath(const std::string& name) {
    const std::filesystem::path d = std::filesystem::path(RW_BIN_DIR) / "screens";
    std::filesystem::create_directories(d);
    return (d / ("audit_" + name + ".png")).string();
}

// Window sizes the layout is checked at: the two the game is made for,
// the smallest it offers, a small netbook screen and two shapes a resized
// window can take.
const Vec2 kSizes[] = {{1280, 720}, {1920, 1080}, {1024, 576}, {1024, 600}, {1024, 768}, {2560, 1080}};
// ... and the frames the contrast is measured on (none larger than the window).
const Vec2 kContrastSizes[] = {{1920, 1080}, {1280, 720}, {1024, 600}};

class InterfaceAudit : public testing::Test {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        dir_ = std::filesystem::temp_directory_path() / ("rw-audit-" + std::to_string(::getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Walks `views` in one game run; returns every fault found, one line each.
    std::vector<std::string> Walk(const std::vector<View>& views) {
        std::vector<std::string> faults;
        size_t at = 0;
        int since = 0;
        size_t pressed = 0;
        std::string missing;
        DesktopHost host;
        InstallDesktopGame(host);  // started as the program starts
        host.AddFrameHook([&](DesktopRun& run) {
            if (at >= views.size()) {
                run.stop = true;
                return;
            }
            const View& v = views[at];
            if (since == 0) {
                if (LanguageManager* lm = LanguageManager::Instance()) lm->currentLanguageID = v.language;
                run.world.scenes().LoadScene(v.scene);
                pressed = 0;
            }
            ++since;
            // Game time runs ahead between drawn frames (fades, delays,
            // layout), so each view costs a few drawn frames only.
            for (int k = 0; k < kAhead && since > 1; ++k) run.world.Frame(1.0f / 60.0f);
            // The day's gift of a fresh profile is looked at in its own view;
            // elsewhere it is put away for later.
            if (v.name != "menu_gift" && since > 2)
                if (GameObject* wheel = Shown(run.world, "WheelFortune")) {
                    wheel->SetActive(false);
                    if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.SetGiftPending(0);
                }
            const int firstPress = 3;
            if (pressed < v.presses.size()) {
                if (since >= firstPress + 2 * static_cast<int>(pressed)) {
                    GameObject* o = Shown(run.world, v.presses[pressed]);
                    Button* b = o ? o->GetComponent<Button>() : nullptr;
                    if (b) {
                        b->Press();
                        ++pressed;
                    } else if (since > firstPress + 2 * static_cast<int>(pressed) + 20) {
                        faults.push_back(v.name + ": nothing to press named " + v.presses[pressed]);
                        ++pressed;
                    }
                }
                return;
            }
            const int ready = (v.presses.empty() ? firstPress : firstPress + 2 * static_cast<int>(v.presses.size())) + v.settle;
            if (since < ready) return;
            Look(run, v, faults);
            ++at;
            since = 0;
        });
        std::vector<std::string> args{"--scene", views.front().scene, "--seed", "3", "--fixed-step", "--no-audio",
                                      "--no-vsync", "--width", std::to_string(kWindowW), "--height", std::to_string(kWindowH),
                                      "--prefs", dir_.string()};
        EXPECT_EQ(host.Run(args), 0);
        EXPECT_EQ(at, views.size()) << "the run ended before every view was looked at";
        return faults;
    }

    void Look(DesktopRun& run, const View& v, std::vector<std::string>& faults) {
        const ui::TextMeasure measure = MeasureWith(run.renderer.font());
        auto report = [&](const std::string& where, const std::vector<ui::AuditFault>& found) {
            for (const auto& f : found) faults.push_back(v.name + " @" + where + " " + f.rule + ": " + f.what);
        };
        auto where = [](Vec2 size) { return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)); };
        for (Vec2 size : kContrastSizes) {
            if (!v.contrast) break;
            const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
            run.input.SetScreenSize(w, h);
            // The frame as drawn, for a person; then without its text, for the contrast.
            run.renderer.Render(run.world, &run.render, &run.ui, w, h);
            if (w == kW && h == kH) {
                std::string error;
                WritePng(ShotPath(v.name), run.renderer.ReadPixels(kW, kH), &error);
            }
            std::vector<std::pair<Text*, float>> hidden;
            for (Text* t : run.world.FindObjectsOfType<Text>(false)) {
                hidden.push_back({t, t->color.a});
                t->color.a = 0;
            }
            run.renderer.Render(run.world, &run.render, &run.ui, w, h);
            const Picture backdrop = run.renderer.ReadPixels(w, h);
            for (auto& [t, a] : hidden) t->color.a = a;
            ui::AuditOptions o;
            o.screen = size;
            report(where(size), ui::AuditContrast(run.ui.BuildDrawList(), backdrop, o, measure));
        }
        for (Vec2 size : kSizes) {
            run.input.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
            ui::AuditOptions o;
            o.screen = size;
            report(where(size), ui::AuditLayout(run.ui.BuildDrawList(), o, measure));
        }
        run.input.SetScreenSize(kWindowW, kWindowH);
        run.ui.Refresh();
    }

    std::filesystem::path dir_;
};

std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "  " + l + "\n";
    return s;
}

}  // namespace

TEST_F(InterfaceAudit, MenuScreensAndWindows) {
    const auto faults = Walk({
        {"menu_gift", "MainScene", {}},
        {"menu", "MainScene", {}},
        {"menu_free_fishing", "MainScene", {"FreeFishingButton"}},
        {"menu_tournaments", "MainScene", {"TournamentButton"}},
        {"menu_settings", "MainScene", {"SettingsButton"}},
        {"quest_map", "QuestScene", {}},
        {"quest_country", "QuestScene", {"Country_0"}, 14},
        {"rankings", "Leaderboard", {}},
        {"shop", "EquipmentAndShop", {}},
        {"market", "Fishmarket", {}},
        // The longer Polish and German words, for the layout.
        {"menu_free_fishing_pl", "MainScene", {"FreeFishingButton"}, 4, 1, false},
        {"menu_settings_de", "MainScene", {"SettingsButton"}, 4, 2, false},
        {"rankings_de", "Leaderboard", {}, 4, 2, false},
        {"shop_pl", "EquipmentAndShop", {}, 4, 1, false},
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

TEST_F(InterfaceAudit, FisheryScreens) {
    std::vector<View> views = {
        {"fishery_pause", "Fishery_Lake_0", {"PauseButton"}},
        {"fishery_keepnet", "Fishery_Lake_0", {"KeepnetButton"}},
    };
    for (const std::string& s : GameScenes::FisheryScenes()) views.push_back({"fishery_" + s, s, {}});
    const auto faults = Walk(views);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}
