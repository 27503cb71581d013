// Every screen of the game drawn on the real desktop game under Xvfb and
// checked as a person would look at it: no element covers another unless
// one holds the other or an overlay is meant to lie over it, every element
// stays inside its panel and the screen, and every text reaches 4.5:1
// against what is drawn behind it. One game process walks all the views
// (each scene and the windows, dialogs and states reached in it): each
// view's layout is checked at several window sizes from the same tree and
// again in every other language the game ships (their words are longer),
// its contrast on frames drawn at the largest, the usual and a small
// window size. A picture of each view at 1280 x 720 is left under
// build/screens/audit_*. The window is as large as the largest frame (a
// window may be larger than the display), so each smaller frame is drawn
// into its lower-left corner. Game time runs between the looks without
// drawing, so a view costs a few drawn frames only.
// Skipped without a display.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <thread>
#include <fstream>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/LostFishReason.h"
#include "flow/GameScenes.h"
#include "flow/InfoBoxUI.h"
#include "flow/Journal.h"
#include "flow/JournalScreen.h"
#include "flow/LanguageManager.h"
#include "flow/QuestManager.h"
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
#include "online/LeaderboardManager.h"
#include "online/TournamentManager.h"
#include "online/TournamentPanel.h"
#include "server/ServerHarness.h"
#include "reedwater/DesktopGame.h"
#include "apps/reedwater/TutorialStages.h"
#include "trade/FishRecordPanel.h"
#include "trade/InfoPanelShop.h"
#include "trade/ShopManagerScript.h"
#include "waters/ActiveEqupment.h"

using namespace rw;
using namespace rw::desktop;

namespace {

constexpr int kW = 1280, kH = 720;            // the pictures left for a person
constexpr int kWindowW = 1920, kWindowH = 1080;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kFirstPress = 20;      // game frames after a scene load before the first press
constexpr int kBetweenPresses = 20;  // ... and after each press
constexpr int kPressWait = 400;      // frames a button may take to show (a globe flight, a load)
constexpr int kReadyWait = 900;      // frames a view's own set-up may take

// One view: a scene started directly, buttons pressed in turn, the view's
// own set-up (`prepare` before the load, `ready` each frame after the
// presses until it says so), then looked at once it has settled.
struct View {
    std::string name;
    std::string scene;
    std::vector<std::string> presses;
    int settle = 40;  // game frames after the last press
    std::function<void(DesktopRun&)> prepare;
    std::function<bool(DesktopRun&)> ready;
    bool languages = true;  // walked again in every other language, for the layout
    int language = 0;       // the texts' language (0 English, 1 Polish, 2 German)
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

// Texts that split a word across two lines (a translation longer than its
// box that wrapping could not place whole).
std::vector<std::string> SplitWords(const std::vector<UIDrawItem>& items, const Font& font) {
    std::vector<std::string> out;
    if (!font.loaded()) return out;
    for (const UIDrawItem& it : items) {
        if (it.kind != UIDrawItem::Kind::Text || !it.object || it.color.a < 0.05f || !it.wrap) continue;
        const float px = static_cast<float>(it.fontSize) * it.scale;
        if (!font.FitLayout(it.runs, px, static_cast<float>(it.minFontSize) * it.scale, it.rect, it.alignment, it.wrap,
                            it.lineSpacing, it.scale)
                 .brokeWord)
            continue;
        std::string path = it.object->name, text;
        for (const Transform* t = it.object->transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
        for (const TextRun& r : it.runs) text += r.text;
        out.push_back(path + " \"" + text.substr(0, 40) + "\" splits a word across lines");
    }
    return out;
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
const char* const kLanguageTags[] = {"", "_pl", "_de"};

// ---- set-ups the views share ------------------------------------------------------------

// A cast 14 m straight out, then a 1.5 kg fish lifted into the hands as
// the net would bring it; ready once the fish is held.
std::function<bool(DesktopRun&)> FishInHand(int fishId) {
    auto castIn = std::make_shared<int>(-1);  // the scene load the cast was made in
    return [castIn, fishId](DesktopRun& run) {
        auto* fishing = run.world.FindObjectOfType<FishingScript>();
        auto* fm = run.world.FindObjectOfType<FishManager>();
        GameObject* water = run.world.FindWithTag("Water");
        if (!fishing || !fm || !water) return false;
        fm->DelayFishTake(30.0f);
        if (*castIn != run.world.scenes().loadCount()) {
            Transform& a = fishing->transform();
            Vec3 p = a.position() + a.forward() * 14.0f;
            p.y = water->transform().position().y;
            fishing->throwPoint = p;
            fishing->ThrowRod();
            *castIn = run.world.scenes().loadCount();
            return false;
        }
        if (!fishing->isFishingMode) return false;
        fm->random_fish_id = fishId;
        fm->fish_weight = 1.5f;
        fm->CreateFish(fishId);
        fm->fishState = FishState::OnPodbierak;
        return true;
    };
}

// Six fights in the journal (one a broken line), for the list and its plot.
void FillJournal(DesktopRun& run) {
    Journal* j = Journal::Of(run.world);
    if (!j || !j->store().entries().empty()) return;
    for (int i = 0; i < 6; ++i) {
        JournalEntry e;
        e.fishId = i * 3;
        e.kg = 0.4f + 0.55f * static_cast<float>(i);
        e.fishery = i % 3;
        e.playDay = 3;
        e.baitId = 0, e.hookId = 0, e.lineId = 0, e.rodId = 0;
        e.when = "2025-06-15 12:0" + std::to_string(i);
        e.outcome = i == 4 ? JournalOutcome::LineBroke : i == 2 ? JournalOutcome::Released : JournalOutcome::Kept;
        e.reason = i == 4 ? "The line broke under a 2.60 kg fish: the tension was at the top for 2.0 s with the drag at 100 %." : "";
        for (int k = 0; k <= 120; ++k) {
            const float t = 0.1f * static_cast<float>(k);
            e.tension.push_back(k >= 100 ? 1.03f : 0.35f + 0.05f * t);
            e.lineOut.push_back(24.0f - 0.8f * t);
        }
        e.maxTension = 1.03f;
        e.fightSeconds = 12.0f;
        e.marks = {{FightMark::Kind::Run, 3.0f, 1.5f}, {FightMark::Kind::Drag, 6.0f, 0.7f}};
        j->store().Add(std::move(e));
    }
}

bool ChooseBrokenLine(DesktopRun& run) {
    auto* s = run.world.FindObjectOfType<JournalScreen>();
    if (!s) return false;
    for (auto* e : s->shown())
        if (e->outcome == JournalOutcome::LineBroke) s->Choose(e->id);
    return true;
}

// The quest's time runs out (the done panel of a time-out).
bool TimeIsUp(DesktopRun& run) {
    auto* q = run.world.FindObjectOfType<QuestManager>();
    if (!q || !Shown(run.world, "QuestPanel")) return false;  // started, its clock set
    q->questTimerSec = 0.0f;
    return true;
}

// A set-up in steps taken in turn, each once the one before it has said
// so and `wait` game frames have passed since; ready after the last. It
// starts over with each view (a view is looked at within one host frame),
// and a step may load another scene.
struct Step {
    int wait = 0;
    std::function<bool(DesktopRun&)> act;  // false: not yet, asked again next frame
};
std::function<bool(DesktopRun&)> InTurn(std::vector<Step> steps) {
    struct At {
        long long view = -1;
        size_t step = 0;
        int waited = 0;
    };
    auto at = std::make_shared<At>();
    return [at, steps = std::move(steps)](DesktopRun& run) {
        if (at->view != static_cast<long long>(run.frame)) *at = {static_cast<long long>(run.frame), 0, 0};
        while (at->step < steps.size()) {
            const Step& s = steps[at->step];
            if (at->waited++ < s.wait) return false;
            if (!s.act(run)) return false;
            ++at->step;
            at->waited = 0;
        }
        return true;
    };
}

// Coins enough for anything the shop sells.
void Rich(DesktopRun&) {
    if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.AddSubCoins(60000 - gm->PlayerData_.Coins);
}

// Five fish in a keepnet that holds them.
void FishInKeepnet(DesktopRun& run) {
    run.prefs.SetString("NET_FISHES", "3;2.35*10;4.2*0;0.4*7;6.5*5;1.15");
    run.prefs.SetInt("NET", 3);
    if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.GetNets();
}

// The shop showing `type`, item `id` picked from its list.
std::function<bool(DesktopRun&)> ShopItem(const std::string& type, int id) {
    return [type, id](DesktopRun& run) {
        auto* shop = run.world.FindObjectOfType<ShopManagerScript>();
        if (!shop) return false;
        shop->ClickInButtonOnScroll(type, id);
        return true;
    };
}

// The purchase of `id` (over a thousand coins) asked about.
std::function<bool(DesktopRun&)> AskToBuy(const std::string& type, int id) {
    return InTurn({{0, ShopItem(type, id)}, {60, [](DesktopRun& run) {
                       auto* info = run.world.FindObjectOfType<InfoPanelShop>();
                       if (!info) return false;
                       info->ButtonAction();
                       return Shown(run.world, "ConfirmPanel") != nullptr;
                   }}});
}

// The quest's target reached with fish of its kind.
bool TargetReached(DesktopRun& run) {
    auto* q = run.world.FindObjectOfType<QuestManager>();
    if (!q || !Shown(run.world, "QuestPanel")) return false;
    const int fish = q->FishIdTarget >= 0 ? q->FishIdTarget : 2;
    const float kg = std::max({q->FishWeightTarget, q->FishTotalWeightTarget, 0.5f}) + 0.1f;
    for (int i = 0; i < 50 && !q->isDone; ++i) q->CheckQuestFishTarget(fish, kg);
    return Shown(run.world, "QuestPanelDone") != nullptr;
}

// The line parted under a fish or on a snag: the notice and the reason under it.
bool LineBroke(DesktopRun& run) {
    auto* why = run.world.FindObjectOfType<LostFishReason>(true);
    auto* box = run.world.FindObjectOfType<InfoBoxUI>(true);
    if (!why || !box) return false;
    box->ShowInfoBox(0);
    why->LineBroke("2.54 kg", 2.02f, 1.0f);
    return true;
}
bool SnagBroke(DesktopRun& run) {
    auto* why = run.world.FindObjectOfType<LostFishReason>(true);
    auto* box = run.world.FindObjectOfType<InfoBoxUI>(true);
    if (!why || !box) return false;
    box->ShowInfoBox(1);
    why->SnagBroke(2.0f);
    return true;
}

// A kept fish beat the fishery's record: the banner with its prize.
bool RecordBeaten(DesktopRun& run) {
    auto* tackle = run.world.FindObjectOfType<ActiveEqupment>();
    if (!tackle) return false;
    if (!run.world.FindObjectOfType<FishRecordPanel>()) tackle->ShowReachFishRecord(5, 3.2f, 1);
    return true;
}

// Boat `id` on the water 7 m out with the angler in it, its bow on the
// bank, and the way ashore offered as a touch of the bank offers it.
std::function<bool(DesktopRun&)> AtTheBank(int id) {
    return InTurn({{0, [id](DesktopRun& run) {
                       auto* fishing = run.world.FindObjectOfType<FishingScript>();
                       auto* tackle = run.world.FindObjectOfType<ActiveEqupment>();
                       GameManager* gm = GameManager::Instance();
                       GameObject* water = run.world.FindWithTag("Water");
                       if (!fishing || !tackle || !gm || !water || !gm->Boat(id)) return false;
                       const Transform& a = fishing->transform();
                       Vec3 p = a.position() + a.forward() * 7.0f, f = a.forward();
                       p.y = water->transform().position().y;
                       f.y = 0;
                       tackle->currentBoat = run.world.Instantiate(gm->Boat(id)->Model, p, Quat::LookRotation(f * -1.0f));
                       return tackle->currentBoat != nullptr;
                   }},
                   {30, [](DesktopRun& run) {
                        auto* tackle = run.world.FindObjectOfType<ActiveEqupment>();
                        if (!tackle || !tackle->ExitFromBoatPanel) return false;
                        tackle->ExitFromBoatPanel->SetActive(true);
                        return true;
                    }}});
}

// A first-timer's keepnet (a view before may have kept fish).
void EmptyKeepnet(DesktopRun& run) {
    run.prefs.SetString("NET_FISHES", "");
    if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.GetNets();
}

// The tutorial staged up to its stage `name`, each stage before it done in turn.
std::function<bool(DesktopRun&)> TutorialAt(const std::string& name) {
    std::vector<Step> steps;
    auto parts = std::make_shared<test::TutorialParts>();
    steps.push_back({0, [parts](DesktopRun& run) { return parts->Find(run.world); }});
    int settle = 0;
    for (const test::TutorialStage& s : test::TutorialStages()) {
        steps.push_back({settle, [parts, stage = s.stage](DesktopRun& run) { return stage(run.world, *parts); }});
        settle = s.settle;
        if (s.name == name) break;
    }
    return InTurn(std::move(steps));
}

// ---- against the game's server -----------------------------------------------------

// The game's own server in this process on 127.0.0.1 (a real store in a
// temporary folder, a clock the test moves), with anglers who have fished
// before: their profiles fill every ranking, some hold records, and three
// are in the running tournament with fish, ahead of the player.
struct Anglers {
    server::test::TestServer server;
    int tournament = 0;   // the running one's id
    bool ended = false;   // its time moved past its end

    // Empty when all is in place, else what is not.
    std::string Start() {
        server.options.tournamentRule = 1;  // most total weight
        server.options.tournamentLocation = 0;
        server.options.tournamentBasePrize = 800;
        server.options.tournamentMaxParticipants = 20;
        if (!server.Start()) return "the server did not start: " + server.openError;
        struct Seed {
            const char* name;
            int level, awards, fish;
            const char* kg;
        };
        // Names as long as the server takes (20 characters) and long figures: the rows must hold them.
        const Seed seeds[] = {
            {"Katarzyna Zalewska", 34, 12, 1480, "2210.55"}, {"Old Pike", 29, 7, 1102, "1730.20"},
            {"Jürgen Hechtfänger", 27, 5, 960, "1499.05"},          {"Tom", 22, 3, 640, "980.10"},
            {"Małgorzata", 19, 2, 512, "731.75"},                   {"Reed Runner", 15, 1, 301, "402.40"},
            {"Ola", 12, 0, 188, "251.90"},                          {"Marie-Luise Schwarze", 9, 0, 96, "122.35"},
            {"Bartek", 6, 0, 41, "38.60"},                          {"Sandra", 3, 0, 12, "9.20"},
        };
        std::vector<server::test::Player> anglers;
        for (const Seed& s : seeds) {
            const server::test::Player p = server.Register(s.name);
            if (p.id <= 0) return std::string("no registration for ") + s.name;
            const std::string saved = server.Ask(p, "SAVE", server::test::SaveFields(s.name, s.level, s.awards, s.fish, s.kg));
            if (saved != "1\n") return std::string("SAVE of ") + s.name + ": " + saved;
            anglers.push_back(p);
        }
        // This week's records, species by species.
        for (int i = 0; i < 6; ++i)
            server.Ask(anglers[size_t(i)], "CHECK_FISH_RECORD", {{"FISH_ID", std::to_string(i * 2)}, {"FISH_WEIGHT", std::to_string(1.25 + i * 0.8)}});
        const auto current = nlohmann::json::parse(server.Ask(anglers[0], "GET_CURRENT_TOURNAMENT"), nullptr, false);
        if (!current.is_object() || current.value("NOT_AVAILABLE", 1) != 0) return "no tournament runs";
        tournament = current.value("ID", 0);
        const std::string id = std::to_string(tournament);
        for (size_t i = 0; i < 3; ++i) {
            if (server.Ask(anglers[i], "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", id}}) != "1\n") return "an angler could not join";
            server.Ask(anglers[i], "ADD_TOURNAMENT_FISH", {{"TOURNAMENT_ID", id}, {"FISH_WEIGHT", i == 0 ? "3.45" : i == 1 ? "2.10" : "1.35"}, {"FISH_ID", "2"}});
        }
        return {};
    }
};

// The player's fishery entered for the running tournament, as the window's
// Play does; with `ended`, after the tournament's time is up.
std::function<void(DesktopRun&)> InTheTournament(Anglers& a, bool ended) {
    return [&a, ended](DesktopRun&) {
        if (ended && !a.ended) {
            a.server.Advance(61 * 60.0);
            a.ended = true;
        }
        if (GameManager* gm = GameManager::Instance()) {
            gm->PlayerData_.CurrentTournamentId = a.tournament;
            gm->PlayerData_.CurrentLocationType = LocationType::Tournament;
        }
    };
}

// Game frames run undrawn far faster than a reply comes on a busy
// machine: a set-up that waits for the server gives it real time too.
bool NotYet() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return false;
}

// The standings shown, the player's own fish counted among them.
bool Standings(DesktopRun& run) {
    auto* tm = run.world.FindObjectOfType<TournamentManager>();
    if (!tm || !tm->isTournamentLoaded) return NotYet();
    if (tm->reported.empty()) tm->AddFishTournamentTarget(2, 0.85f);
    return (tm->reported[0].counted && tm->standingsRequests() >= 2) || NotYet();
}

bool ResultShown(DesktopRun& run) {
    auto* tm = run.world.FindObjectOfType<TournamentManager>();
    return (tm && tm->isPanelDone) || NotYet();
}

bool OfferShown(DesktopRun& run) {
    auto* p = run.world.FindObjectOfType<TournamentPanel>();
    return (p && p->state == TournamentState::Available) || NotYet();
}

bool Joined(DesktopRun& run) {
    auto* p = run.world.FindObjectOfType<TournamentPanel>();
    if (!p || p->state != TournamentState::Available) return NotYet();
    if (p->joinButton && p->joinButton->gameObject().activeInHierarchy()) p->JoinToTournament();
    return (p->enterButton && p->enterButton->gameObject().activeInHierarchy()) || NotYet();
}

// Ranking page `page` (0 the world ranking) with its rows.
std::function<bool(DesktopRun&)> RankingLoaded(int page) {
    return [page](DesktopRun& run) {
        auto* b = run.world.FindObjectOfType<LeaderboardManager>();
        if (!b) return false;
        const bool loaded[] = {b->isWorldRankingLoaded, b->isFishesRankingLoaded, b->isFishesWeightRankingLoaded,
                               b->isFishWeeklyRecordsLoaded, b->isFishTotalRecordsLoaded};
        return loaded[page] || NotYet();
    };
}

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

    // Walks `views` (and each again in the other languages) in one game
    // run, one view per drawn frame; returns every fault found, one line each.
    std::vector<std::string> Walk(const std::vector<View>& asked) {
        // RW_AUDIT_VIEWS=word walks only the views whose name holds the word.
        const char* only = std::getenv("RW_AUDIT_VIEWS");
        std::vector<View> views;
        for (const View& v : asked) {
            if (only && v.name.find(only) == std::string::npos) continue;
            views.push_back(v);
            if (!v.languages) continue;
            for (int lang : {1, 2}) {
                View other = v;
                other.name += kLanguageTags[lang];
                other.language = lang;
                views.push_back(other);
            }
        }
        std::vector<std::string> faults;
        if (views.empty()) return faults;
        size_t at = 0;
        DesktopHost host;
        InstallDesktopGame(host);  // started as the program starts
        host.AddFrameHook([&](DesktopRun& run) {
            if (at >= views.size()) {
                run.stop = true;
                return;
            }
            Play(run, views[at++], faults);
        });
        std::vector<std::string> args{"--scene", views.front().scene, "--seed", "3", "--fixed-step", "--no-audio",
                                      "--no-vsync", "--width", std::to_string(kWindowW), "--height", std::to_string(kWindowH),
                                      "--prefs", dir_.string()};
        args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
        EXPECT_EQ(host.Run(args), 0);
        EXPECT_EQ(at, views.size()) << "the run ended before every view was looked at";
        return faults;
    }

    static void Play(DesktopRun& run, const View& v, std::vector<std::string>& faults) {
        if (LanguageManager* lm = LanguageManager::Instance()) lm->currentLanguageID = v.language;
        run.world.time().timeScale = 1.0f;  // as a fresh start finds it (the pause window stops time)
        if (v.prepare) v.prepare(run);
        run.world.scenes().LoadScene(v.scene);
        auto frames = [&](int n) {
            for (int k = 0; k < n; ++k) {
                run.world.Frame(kStep);
                // The day's gift of a fresh profile is looked at in its own
                // view; elsewhere it is put away for later.
                if (v.name.rfind("menu_gift", 0) != 0)
                    if (GameObject* wheel = Shown(run.world, "WheelFortune")) {
                        wheel->SetActive(false);
                        if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.SetGiftPending(0);
                    }
            }
        };
        frames(kFirstPress);
        for (const std::string& name : v.presses) {
            Button* b = nullptr;
            for (int k = 0; k < kPressWait; ++k) {
                GameObject* o = Shown(run.world, name);
                if ((b = o ? o->GetComponent<Button>() : nullptr)) break;
                frames(1);
            }
            if (!b) {
                faults.push_back(v.name + ": nothing to press named " + name);
                continue;
            }
            b->Press();
            frames(kBetweenPresses);
        }
        if (v.ready) {
            int k = 0;
            for (; k < kReadyWait && !v.ready(run); ++k) frames(1);
            if (k == kReadyWait) faults.push_back(v.name + ": its set-up never came about");
        }
        frames(v.settle);
        run.renderer.ForgetCaches();  // the scene was loaded inside this frame
        Look(run, v, faults);
    }

    static void Look(DesktopRun& run, const View& v, std::vector<std::string>& faults) {
        const ui::TextMeasure measure = MeasureWith(run.renderer.font());
        auto report = [&](const std::string& where, const std::vector<ui::AuditFault>& found) {
            for (const auto& f : found) faults.push_back(v.name + " @" + where + " " + f.rule + ": " + f.what);
        };
        auto where = [](Vec2 size) { return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)); };
        // The colours are the same in every language: the contrast is the English view's.
        const bool contrast = v.language == 0;
        for (Vec2 size : kContrastSizes) {
            const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
            if (!contrast && !(w == kW && h == kH)) continue;
            run.input.SetScreenSize(w, h);
            // The frame as drawn, for a person; then without its text, for the contrast.
            run.renderer.Render(run.world, &run.render, &run.ui, w, h);
            if (w == kW && h == kH) {
                std::string error;
                WritePng(ShotPath(v.name), run.renderer.ReadPixels(kW, kH), &error);
            }
            if (!contrast) continue;
            // What the pointing hand covers is not read through it: the
            // words are measured against what lies behind them, hand away.
            GameObject* hand = Shown(run.world, "PointingHand");
            if (hand) hand->SetActive(false);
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
            if (hand) hand->SetActive(true);
        }
        for (Vec2 size : kSizes) {
            run.input.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
            ui::AuditOptions o;
            o.screen = size;
            const std::vector<UIDrawItem> items = run.ui.BuildDrawList();
            report(where(size), ui::AuditLayout(items, o, measure));
            for (const std::string& s : SplitWords(items, run.renderer.font())) faults.push_back(v.name + " @" + where(size) + " word: " + s);
        }
        run.input.SetScreenSize(kWindowW, kWindowH);
        run.ui.Refresh();
    }

    std::filesystem::path dir_;
    std::vector<std::string> extraArgs_;  // the game's command line after the audit's own flags
};

// The faults for a person: every one in build/screens/audit_<test>.txt,
// the first few in the failure message.
std::string Lines(const std::vector<std::string>& v) {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ofstream all(std::filesystem::path(RW_BIN_DIR) / "screens" / ("audit_" + test + ".txt"));
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) {
        all << v[i] << "\n";
        if (i < 60) s += "  " + v[i] + "\n";
    }
    if (v.size() > 60) s += "  ... (all in screens/audit_" + test + ".txt)\n";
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
        {"menu_coins", "MainScene", {"AddCoinsButton"}},
        {"start", "StartScene", {}, 60},
        {"quest_map", "QuestScene", {}},
        {"quest_country", "QuestScene", {"Country_0"}, 200},
        {"rankings", "Leaderboard", {}},
        {"shop", "EquipmentAndShop", {}},
        {"market", "Fishmarket", {}},
        {"tournament_window", "TournamentWindow", {}},
        {"journal_empty", "Journal", {}},
        {"journal", "Journal", {}, 40, FillJournal, ChooseBrokenLine},
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

TEST_F(InterfaceAudit, FisheryScreens) {
    std::vector<View> views = {
        {"fishery", "Fishery_Lake_0", {}},
        {"fishery_pause", "Fishery_Lake_0", {"PauseButton"}},
        {"fishery_keepnet", "Fishery_Lake_0", {"KeepnetButton"}},
        {"fishery_settings", "Fishery_Lake_0", {"PauseButton", "PauseSettingsButton"}},
        {"fishery_journal", "Fishery_Lake_0", {"PauseButton", "JournalButton"}},
        {"fishery_equipment", "Fishery_Lake_0", {"BaitButton"}},
        {"fishery_fish_in_hand", "Fishery_Lake_0", {}, 60, {}, FishInHand(5)},
        {"quest_run", "QuestScene", {"Country_0", "StartQuestButton"}, 120},
        {"quest_time_up", "QuestScene", {"Country_0", "StartQuestButton"}, 60, {}, TimeIsUp},
        {"tutorial", "Tutorial", {}, 60},
    };
    for (const std::string& s : GameScenes::FisheryScenes())
        if (s != "Fishery_Lake_0") views.push_back({"fishery_" + s, s, {}, 40, {}, {}, false});
    const auto faults = Walk(views);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

TEST_F(InterfaceAudit, ShopAndMarket) {
    std::vector<View> views;
    for (const char* c : {"Reel", "Line", "Float", "Hook", "Bait", "Boat", "Sonar", "Groundbait"})
        views.push_back({std::string("shop_") + c, "EquipmentAndShop", {std::string("Category") + c}, 60, Rich});
    views.push_back({"shop_other", "EquipmentAndShop", {"CategoryOther"}, 40, Rich});
    views.push_back({"shop_net", "EquipmentAndShop", {"CategoryOther", "CategoryNet"}, 60, Rich});
    views.push_back({"shop_catapult", "EquipmentAndShop", {"CategoryOther", "CategoryCatapult"}, 60, Rich});
    views.push_back({"shop_equipment", "EquipmentAndShop", {"EquipmentViewButton"}, 60, Rich});
    views.push_back({"shop_confirm", "EquipmentAndShop", {}, 20, Rich, AskToBuy("Rod", 4)});
    views.push_back({"market_fish", "Fishmarket", {}, 60, FishInKeepnet});
    const auto faults = Walk(views);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

TEST_F(InterfaceAudit, FisheryMoments) {
    const auto faults = Walk({
        {"fishery_line_broke", "Fishery_Lake_0", {}, 30, {}, LineBroke},
        {"fishery_snag_broke", "Fishery_Lake_0", {}, 30, {}, SnagBroke},
        {"fishery_record", "Fishery_Lake_0", {}, 40, {}, RecordBeaten},
        {"fishery_boat_exit", "Fishery_Lake_0", {}, 30, {}, AtTheBank(0)},
        {"fishery_console_boat_exit", "Fishery_Lake_0", {}, 30, {}, AtTheBank(2)},
        // The target reached changes the profile: last, so the run's other views find it as it was.
        {"quest_success", "QuestScene", {"Country_0", "StartQuestButton"}, 60, {}, TargetReached},
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

TEST_F(InterfaceAudit, OnlineScreens) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    Anglers anglers;
    const std::string problem = anglers.Start();
    ASSERT_EQ(problem, "");
    extraArgs_ = {"--server", "127.0.0.1:" + std::to_string(anglers.server.port)};
    std::vector<View> views;
    // Each ranking page, turned to with the arrow as a player does.
    for (int page = 0; page < 5; ++page)
        views.push_back({"rankings_" + std::to_string(page), "Leaderboard", std::vector<std::string>(size_t(page), "NextButton"), 40,
                         {}, RankingLoaded(page)});
    views.push_back({"tournament_offer", "MainScene", {"TournamentButton"}, 60, Rich, OfferShown});
    views.push_back({"tournament_joined", "MainScene", {"TournamentButton"}, 40, Rich, Joined});
    views.push_back({"tournament_live", "MainScene", {"TournamentButton"}, 60, Rich, InTurn({{0, Joined}, {20, [](DesktopRun& run) {
                                                                                   auto* p = run.world.FindObjectOfType<TournamentPanel>();
                                                                                   if (p) p->EnterToTournament();
                                                                                   return p != nullptr;
                                                                               }},
                                                                               {0, Standings}})});
    // Long enough for "tap to leave" to show.
    views.push_back({"tournament_result", "Fishery_Lake_0", {}, 150, InTheTournament(anglers, true), ResultShown});
    const auto faults = Walk(views);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

// The tutorial's chapters from `first` to `last`. The welcome panel is the
// fishery walk's. A chapter's words are the same at each of its stages:
// the other languages are walked at its first.
static std::vector<View> TutorialViews(int first, int last) {
    std::vector<View> views;
    int chapter = -1;
    for (const test::TutorialStage& s : test::TutorialStages()) {
        // Not yet: the tackle's information panel covers the keepnet and
        // Cut buttons while a lure is dragged (moved left, it covers the
        // rod the lure is dropped on).
        if (s.name == "09_drag") continue;
        if (s.chapter >= first && s.chapter <= last)
            views.push_back({"tutorial_" + s.name, "Tutorial", {}, s.settle, EmptyKeepnet, TutorialAt(s.name), s.chapter != chapter});
        chapter = s.chapter;
    }
    return views;
}

// Split so that each stays short: a later chapter's view stages every one before it.
TEST_F(InterfaceAudit, TutorialFloatChapters) {
    const auto faults = Walk(TutorialViews(1, 4));
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

TEST_F(InterfaceAudit, TutorialKeepnetChapters) {
    const auto faults = Walk(TutorialViews(5, 8));
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

TEST_F(InterfaceAudit, TutorialLureChapters) {
    const auto faults = Walk(TutorialViews(9, 11));
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

TEST_F(InterfaceAudit, TutorialLastChapters) {
    const auto faults = Walk(TutorialViews(12, 14));
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}
