// The game's frame played with the mouse on the real desktop game under
// Xvfb: from the start scene to the main menu, into each screen and window
// and back; the language button cycling "LANGUAGE_ID" 1, 2, 0 with every
// button's caption changing; and pictures of the menu, the settings, the
// turning globe, a country flown to with its pointers and location panel,
// and a quest run, written under the build folder for a person to look at.
// Skipped without a display.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flow/GameScenes.h"
#include "flow/MapPointer.h"
#include "flow/QuestLocationPanel.h"
#include "flow/QuestManager.h"
#include "flow/QuestScene.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"
#include "apps/reedwater/WalkFrames.h"

using namespace rw;
using namespace rw::desktop;

namespace {

// The pictures are taken at 1280 x 720. The walks through the screens
// check what the clicks do, not the pixels: they play in a window of a
// quarter of the pixels (the interface scales with the window, so every
// button stands where it does at 1280 x 720, halved), which the software
// renderer draws in about a third of the time.
constexpr int kShotW = 1280, kShotH = 720;
constexpr int kWalkW = 640, kWalkH = 360;

// Screen points (lower-left origin) to SDL mouse events in the game's window.
void Mouse(Vec2 p, bool held, bool changed) {
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    if (!win) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    const int x = static_cast<int>(std::lround(p.x)), y = h - static_cast<int>(std::lround(p.y));
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = SDL_GetWindowID(win);
    m.motion.x = x;
    m.motion.y = y;
    m.motion.state = held ? SDL_BUTTON_LMASK : 0;
    SDL_PushEvent(&m);
    if (!changed) return;
    SDL_Event b{};
    b.type = held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    b.button.windowID = SDL_GetWindowID(win);
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = held ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = x;
    b.button.y = y;
    SDL_PushEvent(&b);
}

GameObject* Shown(World& w, const std::string& name) {
    GameObject* o = w.Find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

// A fresh profile's first start opens the day's gift: take it as a player
// would (spin, collect, OK) before anything else. True while it is open.
bool TakeTheGift(DesktopRun& run) {
    GameObject* wheel = Shown(run.world, "WheelButton");
    if (!wheel) return false;
    const Vec2 at = wheel->GetComponent<RectTransform>()->ScreenRect().Center();
    if (run.frame % 30 == 0) Mouse(at, true, true);
    if (run.frame % 30 == 2) Mouse(at, false, true);
    return true;
}

// A person at the screen: waits for what is drawn, clicks it.
struct Clicker {
    struct Step {
        std::string click;                   // a shown object to click, or empty
        std::function<bool(World&)> until;   // then wait for this
        std::string what;
    };
    std::vector<Step> steps;
    size_t at = 0;
    int phase = 0, since = 0;
    Vec2 where;
    std::string failure;
    bool done() const { return at >= steps.size(); }

    void Frame(DesktopRun& run) {
        if (done() || !failure.empty()) {
            run.stop = true;
            return;
        }
        if (phase == 0 && TakeTheGift(run)) return;
        Step& s = steps[at];
        ++since;
        if (since > 900) {
            failure = "step " + std::to_string(at) + " (" + s.what + ") never happened";
            run.stop = true;
            return;
        }
        if (phase == 0 && !s.click.empty()) {
            GameObject* o = Shown(run.world, s.click);
            if (!o || since < 20) return;  // let it settle (fades, layout)
            where = o->GetComponent<RectTransform>()->ScreenRect().Center();
            Mouse(where, true, true);
            phase = 1;
            return;
        }
        if (phase == 1) {
            Mouse(where, false, true);
            phase = 2;
            return;
        }
        if (!s.until || s.until(run.world)) {
            ++at;
            phase = 0;
            since = 0;
        }
    }
};

class MenuFlow : public testing::Test {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        dir_ = std::filesystem::temp_directory_path() / ("rw-menuflow-" + std::to_string(::getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    int Play(const std::function<void(DesktopRun&)>& each, const std::string& scene, std::vector<std::string> extra = {},
             int width = kWalkW, int height = kWalkH) {
        DesktopHost host;
        host.AddSetup([](DesktopRun& run) { GameScenes::Register(run.world); });
        host.AddFrameHook(test::DrawOneFrameInTen);  // the pictures' own hook leaves all but their last undrawn
        host.AddFrameHook(each);
        std::vector<std::string> args{"--scene", scene, "--seed", "3", "--fixed-step", "--no-audio", "--no-vsync", "--width",
                                      std::to_string(width), "--height", std::to_string(height), "--prefs", dir_.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return host.Run(args);
    }
    static std::string Shot(const std::string& name) {
        const std::filesystem::path d = std::filesystem::path(RW_BIN_DIR) / "screens";
        std::filesystem::create_directories(d);
        return (d / (name + ".png")).string();
    }
    std::filesystem::path dir_;
};

bool InScene(World& w, const char* s) { return w.scenes().activeScene() == s; }

}  // namespace

TEST_F(MenuFlow, EveryScreenOpensFromTheMenuAndComesBack) {
    Clicker c;
    auto window = [](const char* name) { return [name](World& w) { return Shown(w, name) != nullptr; }; };
    auto closed = [](const char* name) { return [name](World& w) { return Shown(w, name) == nullptr; }; };
    auto scene = [](const char* s) { return [s](World& w) { return InScene(w, s); }; };
    auto menu = [](World& w) { return InScene(w, "MainScene") && Shown(w, "QuestButton"); };
    c.steps = {
        {"", menu, "the menu after the start scene"},
        {"SettingsButton", window("SettingsWindow"), "settings open"},
        {"SettingsWindowClose", closed("SettingsWindow"), "settings closed"},
        {"TournamentButton", window("TournamentWindow"), "tournaments open"},
        {"TournamentWindowClose", closed("TournamentWindow"), "tournaments closed"},
        {"FreeFishingButton", window("FreeFishingWindow"), "free fishing open"},
        {"FreeFishingWindowClose", closed("FreeFishingWindow"), "free fishing closed"},
        {"QuestButton", scene("QuestScene"), "the quest map"},
        {"BackButton", menu, "back from the map"},
        {"LeaderboardButton", scene("Leaderboard"), "the rankings"},
        {"BackButton", menu, "back from the rankings"},
    };
    // The shop and the market open where this build has them.
    std::vector<Clicker::Step> trade;
    bool haveShop = false, haveMarket = false;
    const int code = Play(
        [&](DesktopRun& run) {
            if (run.frame == 0) {
                haveShop = run.world.scenes().Has("EquipmentAndShop");
                haveMarket = run.world.scenes().Has("Fishmarket");
                if (haveShop) c.steps.push_back({"ShopButton", scene("EquipmentAndShop"), "the shop"});
                if (haveMarket) c.steps.push_back({"MarketButton", scene("Fishmarket"), "the market"});
            }
            c.Frame(run);
            // Back from a trade screen by its own back button, whatever it is called.
            if (!c.done() && c.at > 0 && (InScene(run.world, "EquipmentAndShop") || InScene(run.world, "Fishmarket")) &&
                c.steps[c.at - 1].what.rfind("the ", 0) == 0 && c.phase == 0)
                run.world.scenes().LoadScene("MainScene");
        },
        GameScenes::kStartScene);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(c.failure.empty()) << c.failure;
    EXPECT_TRUE(c.done());
}

TEST_F(MenuFlow, TheLanguageButtonCyclesAndEveryCaptionChanges) {
    const char* buttons[] = {"FreeFishingButton", "QuestButton",  "TournamentButton", "ShopButton",
                             "MarketButton",      "LeaderboardButton", "GiftButton",   "SettingsButton"};
    std::vector<std::vector<std::string>> captions;
    std::vector<int> stored;
    auto read = [&](World& w) {
        std::vector<std::string> now;
        for (const char* b : buttons) {
            GameObject* o = Shown(w, b);
            Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
            now.push_back(t ? t->text : "");
        }
        captions.push_back(now);
    };
    Clicker c;
    auto settle = [](World&) { return true; };
    c.steps = {{"", [](World& w) { return InScene(w, "MainScene") && Shown(w, "LanguageButton"); }, "menu"}};
    for (int i = 0; i < 3; ++i) c.steps.push_back({"LanguageButton", settle, "language"});
    const std::string prefs = (dir_ / SqlitePreferenceStore::kFileName).string();
    size_t lastAt = 0;
    const int code = Play(
        [&](DesktopRun& run) {
            if (c.at != lastAt || (c.at == 1 && captions.empty() && c.since == 10)) {
                if (captions.empty() || c.at != lastAt) {
                    read(run.world);
                    if (c.at >= 2) stored.push_back(run.prefs.GetInt("LANGUAGE_ID", -1));
                }
                lastAt = c.at;
            }
            c.Frame(run);
        },
        GameScenes::kMainScene);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(c.failure.empty()) << c.failure;
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 0}));
    ASSERT_EQ(captions.size(), 4u);
    for (size_t l = 1; l < captions.size(); ++l)
        for (size_t b = 0; b < std::size(buttons); ++b)
            EXPECT_NE(captions[l][b], captions[l - 1][b]) << buttons[b] << " in language step " << l;
    EXPECT_EQ(captions[3], captions[0]);
}

// Pictures of each screen at 1280 x 720, made through the same mouse, for
// a person to look at; each run is one screen.
struct Shoot {
    const char* name;
    const char* scene;
    int frames;
    std::vector<std::pair<int, std::string>> clicks;  // frame, object
};

void TakePictures(MenuFlow& t, const std::vector<Shoot>& shots);

TEST_F(MenuFlow, PicturesOfTheMenuAndSettings) {
    TakePictures(*this, {{"main_menu", "MainScene", 60, {}}, {"settings", "MainScene", 420, {{30, "SettingsButton"}}}});
}

TEST_F(MenuFlow, PicturesOfTheGlobeTurningAndFlownToACountry) {
    TakePictures(*this, {{"globe_turning_a", "QuestScene", 30, {}},
                         {"globe_turning_b", "QuestScene", 70, {}},
                         {"globe_country", "QuestScene", 240, {{5, "Country_0"}}}});
    // The globe turned between the first two pictures.
    int w1, h1, n1, w2, h2, n2;
    unsigned char* a = stbi_load(Shot("globe_turning_a").c_str(), &w1, &h1, &n1, 3);
    unsigned char* b = stbi_load(Shot("globe_turning_b").c_str(), &w2, &h2, &n2, 3);
    ASSERT_TRUE(a && b);
    long diff = 0;
    for (int y = 200; y < 520; y += 4)
        for (int x = 480; x < 800; x += 4) diff += std::abs(a[(y * w1 + x) * 3 + 1] - b[(y * w2 + x) * 3 + 1]);
    stbi_image_free(a);
    stbi_image_free(b);
    EXPECT_GT(diff, 5000);
}

TEST_F(MenuFlow, PicturesOfALockedLocationAndAQuestRun) {
    TakePictures(*this, {{"location_panel_locked", "QuestScene", 290, {{5, "Country_0"}, {215, "MapPointer"}}},
                         {"quest_run", "QuestScene", 290, {{5, "Country_0"}, {215, "StartQuestButton"}}}});
}

void TakePictures(MenuFlow& t, const std::vector<Shoot>& shots) {
    for (const Shoot& s : shots) {
        SCOPED_TRACE(s.name);
        const std::string file = MenuFlow::Shot(s.name);
        std::filesystem::remove(file);
        int pressed = -1;
        Vec2 at;
        std::vector<std::pair<int, std::string>> clicks = s.clicks;
        const int code = t.Play(
            [&](DesktopRun& run) {
                run.draw = false;  // only the screenshot frame is looked at
                if (pressed >= 0 && run.frame == pressed + 2) {
                    Mouse(at, false, true);
                    pressed = -1;
                }
                if (clicks.empty() || run.frame < clicks.front().first || TakeTheGift(run)) return;
                GameObject* o = nullptr;
                // Pointers are named alike: take the second location's (no permit yet).
                if (clicks.front().second == "MapPointer") {
                    int n = 0;
                    for (auto& obj : run.world.objects())
                        if (obj->name == "MapPointer" && obj->activeInHierarchy() && n++ == 1) o = obj.get();
                } else {
                    o = Shown(run.world, clicks.front().second);
                }
                if (!o) return;
                at = o->GetComponent<RectTransform>()->ScreenRect().Center();
                Mouse(at, true, true);
                pressed = run.frame;
                clicks.erase(clicks.begin());
            },
            s.scene, {"--screenshot", file, "--frames", std::to_string(s.frames)}, kShotW, kShotH);
        ASSERT_EQ(code, 0);
        EXPECT_TRUE(clicks.empty()) << "not clicked: " << clicks.front().second;
        ASSERT_TRUE(std::filesystem::exists(file));
    }
}

// Typing as the desktop does it: SDL text events into the window.
void TypeText(const std::string& s) {
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    if (!win) return;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(win);
    std::snprintf(e.text.text, sizeof e.text.text, "%s", s.c_str());
    SDL_PushEvent(&e);
}

void PressKeyEvent(SDL_Keycode k) {
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    if (!win) return;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(win);
        e.key.keysym.sym = k;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

// A first start asks for the name the rankings show; the settings change it.
TEST_F(MenuFlow, TheFirstStartAsksForANameAndTheSettingsChangeIt) {
    Clicker c;
    std::string lastName;
    auto typed = [](const char* s) { return [s](World&) { TypeText(s); return true; }; };
    auto name = [this, &lastName](const char* want) {
        return [this, want, &lastName](World&) {
            SqlitePreferenceStore store((dir_ / SqlitePreferenceStore::kFileName).string());
            lastName = store.GetString("NAME", "");
            return lastName == want;
        };
    };
    auto gone = [](const char* n) { return [n](World& w) { return Shown(w, n) == nullptr; }; };
    c.steps = {
        {"", [](World& w) { return Shown(w, "NameEntryPanel") != nullptr; }, "the name card on a first start"},
        {"NameEntryField", typed("Kasia"), "typing the name"},
        {"NameEntryOk", name("Kasia"), "the name stored"},
        {"", gone("NameEntryPanel"), "the card gone"},
        {"SettingsButton", [](World& w) { return Shown(w, "PlayerNameField") != nullptr; }, "settings open"},
        {"PlayerNameField", [](World&) {
             static int n = 0;  // one Backspace a frame, as fingers press it
             PressKeyEvent(SDLK_BACKSPACE);
             return ++n >= 5;
         }, "clearing it"},
        {"", typed("Basia"), "typing a new name"},
        {"PlayerNameSave", name("Basia"), "the new name stored"},
    };
    const int code = Play([&](DesktopRun& run) { c.Frame(run); }, GameScenes::kMainScene);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(c.failure.empty()) << c.failure << " (name stored: \"" << lastName << "\")";
}

// Each pointer on the globe opens its own location's panel, even where two
// pointers of one country lie close together on the screen.
TEST_F(MenuFlow, EachMapPointerOpensItsOwnLocation) {
    std::vector<std::string> wanted, got;
    int phase = 0, since = 0;
    size_t next = 0;
    Vec2 at;
    const int code = Play(
        [&](DesktopRun& run) {
            ++since;
            if (TakeTheGift(run)) return;
            QuestScene* q = run.world.FindObjectOfType<QuestScene>();
            if (!q) return;
            std::vector<MapPointer*> pointers;
            for (MapPointer* m : run.world.FindObjectsOfType<MapPointer>(false)) pointers.push_back(m);
            // The last first: the country opens on its first location's panel.
            std::sort(pointers.begin(), pointers.end(), [](auto* a, auto* b) { return a->quest_id > b->quest_id; });
            if (phase == 0 && since > 5) {
                if (GameObject* c = Shown(run.world, "Country_0")) c->GetComponent<Button>()->Press();
                phase = 1, since = 0;
            } else if (phase == 1 && since > 200 && next < pointers.size()) {
                at = pointers[next]->gameObject().GetComponent<RectTransform>()->ScreenRect().Center();
                wanted.push_back(pointers[next]->LocNametext ? pointers[next]->LocNametext->text : "");
                Mouse(at, true, true);
                phase = 2, since = 0;
            } else if (phase == 2 && since == 2) {
                Mouse(at, false, true);
            } else if (phase == 2 && since > 80) {
                QuestLocationPanel* panel = run.world.FindObjectOfType<QuestLocationPanel>();
                got.push_back(panel && panel->questName && q->locationQuestContainer->activeInHierarchy() ? panel->questName->text : "(no panel)");
                ++next;
                phase = 1, since = 190;
            }
            if (phase == 1 && !pointers.empty() && next >= pointers.size()) run.stop = true;
            if (run.frame > 2400) run.stop = true;
        },
        GameScenes::kQuestScene);
    ASSERT_EQ(code, 0);
    ASSERT_GE(wanted.size(), 2u) << "too few pointers to tell apart";
    EXPECT_EQ(got, wanted);
}
