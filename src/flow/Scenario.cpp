#include "flow/Scenario.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

#include "core/GameManager.h"
#include "core/PrefsTool.h"
#include "fishing/FishManager.h"
#include "flow/BotHost.h"
#include "flow/GameScenes.h"
#include "flow/SaveNotice.h"
#include "flow/bots/PlayerBot.h"
#include "online/OnlineScenes.h"
#include "online/ServerManager.h"
#include "platform/DataDir.h"
#include "platform/HeadlessHost.h"
#include "platform/HttpClient.h"
#include "flow/Journal.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "trade/TackleItems.h"
#include "waters/ActiveEqupment.h"

namespace rw {

namespace {

constexpr int kBotFrames = 60 * 1200;  // a generous outing; the bot ends the run itself
// Play days in one run. The game tells a new day by the day of the month,
// so a month of days would come round to the first one's date.
constexpr int kMaxDays = 28;

// s a frame waits at most for the server's replies.
constexpr double kReplyWait = 30.0;

// A private folder for the game's own server when the profile is kept in
// memory only; removed with all it holds when the run ends.
struct ServerFolder {
    std::string path;
    ServerFolder() {
        std::error_code ec;
        std::string t = (std::filesystem::temp_directory_path(ec) / "reedwater-server-XXXXXX").string();
        if (!ec && mkdtemp(t.data())) path = t;
    }
    ~ServerFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    ServerFolder(const ServerFolder&) = delete;
    ServerFolder& operator=(const ServerFolder&) = delete;
};

// The value after `flag` in `args`, or empty.
std::string ArgAfter(const std::vector<std::string>& args, std::string_view flag) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == flag) return args[i + 1];
    return {};
}

// The game started `days` times on one profile, each a day later, one bot
// playing on. Each day's log is printed; the state dump of the last day
// only (or of the day that failed).
int RunDays(const std::vector<std::string>& args, int days, std::ostream& out, std::ostream& err) {
    std::string name = ArgAfter(args, "--bot");
    if (name.empty()) name = ArgAfter(args, "--scenario");
    BotOptions options;
    options.policy = ArgAfter(args, "--policy");
    std::shared_ptr<PlayerBot> bot = HeadlessBots().Make(name, options);
    uint64_t seed = 1;
    if (const std::string s = ArgAfter(args, "--seed"); !s.empty()) seed = std::strtoull(s.c_str(), nullptr, 10);
    int code = 0;
    for (int d = 0; d < days; ++d) {
        std::vector<std::string> a;
        for (size_t i = 0; i < args.size(); ++i) {
            if ((args[i] == "--seed" || args[i] == "--days") && i + 1 < args.size()) {
                ++i;
                continue;
            }
            a.push_back(args[i]);
        }
        // Each day its own draw of luck, the same for the same seed.
        a.insert(a.end(), {"--seed", std::to_string(seed + 1000ull * static_cast<uint64_t>(d)), "--clock-days", std::to_string(d)});
        HeadlessHost host;
        RegisterHeadlessProgram(host, bot);
        std::ostringstream day;
        code = host.Run(a, day, err);
        const std::string text = day.str();
        const bool last = d + 1 == days || code != 0;
        out << "=== play day " << d + 1 << " of " << days << " ===\n";
        out << (last ? text : text.substr(0, text.find("--- state ---")));
        if (last) break;
    }
    return code;
}

const char* StateName(FishState s) {
    switch (s) {
        case FishState::OnIdle: return "OnIdle";
        case FishState::OnWater: return "OnWater";
        case FishState::OnHook: return "OnHook";
        case FishState::OnHookView: return "OnHookView";
        case FishState::OnPodbierak: return "OnPodbierak";
        case FishState::OnGetingPodbierak: return "OnGetingPodbierak";
        case FishState::OnHands: return "OnHands";
    }
    return "?";
}

// What the host saw happen while the bot played: for reports and tests,
// never shown to the bot.
struct Watch {
    struct Stock {
        std::string word;
        int id = 0;
        int first = 0;
        int now = 0;
    };
    int lastState = -1;
    std::vector<std::string> states;
    std::vector<Stock> stocks;

    void Frame(World& w) {
        auto* tackle = w.FindObjectOfType<ActiveEqupment>();
        auto* fish = w.FindObjectOfType<FishManager>();
        if (!tackle || !fish) return;
        if (stocks.empty() && tackle->currentRod) {
            const std::pair<ItemCategory, const char*> kinds[] = {
                {ItemCategory::Bait, "Bait"}, {ItemCategory::Line, "Line"}, {ItemCategory::Hook, "Hook"}, {ItemCategory::Float, "Float"}};
            for (auto [c, word] : kinds) {
                const int id = c == ItemCategory::Bait ? tackle->currentBaitId
                             : c == ItemCategory::Line ? tackle->currentLineId
                             : c == ItemCategory::Hook ? tackle->currentHookId
                                                        : tackle->currentFloatId;
                const int n = tackle->GetAmountPlayerItem(word, id);
                stocks.push_back({word, id, n, n});
            }
        }
        for (Stock& s : stocks) s.now = tackle->GetAmountPlayerItem(s.word, s.id);
        const int st = static_cast<int>(fish->fishState);
        if (st != lastState) {
            lastState = st;
            states.push_back(StateName(fish->fishState));
        }
    }
};

}  // namespace

const BotRegistry& HeadlessBots() {
    static const BotRegistry bots = [] {
        BotRegistry r;
        RegisterBuiltInBots(r);
        return r;
    }();
    return bots;
}

void RegisterHeadlessGame(HeadlessHost& host, std::shared_ptr<PlayerBot> carried) {
    struct State {
        std::unique_ptr<BotDriver> driver;
        Watch watch;
        int stopIn = -1;
        std::vector<std::string> startItems;  // still to be put in the profile
        bool online = false;
        std::unique_ptr<ServerFolder> serverFolder;  // the own server's store for a profile kept in memory
    };
    auto state = std::make_shared<State>();

    auto check = [](HeadlessRun&, std::string_view value) -> std::string {
        if (value == "none" || HeadlessBots().Find(value)) return {};
        return "unknown scenario \"" + std::string(value) + "\"; known: " + HeadlessBots().Names() + " (or none)";
    };
    host.AddFlag({"bot", "NAME", "let a bot play: " + HeadlessBots().Names() + ", none", check});
    host.AddFlag({"scenario", "NAME", "the same as --bot", check});
    host.AddFlag({"days", "N", "start the game N times on the same profile, a day apart, the bot playing on (career)",
                  [](HeadlessRun&, std::string_view v) -> std::string {
                      int n = 0;
                      for (char c : v) n = c >= '0' && c <= '9' && n < 1000 ? n * 10 + (c - '0') : 10000;
                      if (!v.empty() && n >= 1 && n <= kMaxDays) return {};
                      return "--days must be a whole number from 1 to " + std::to_string(kMaxDays) + ", not \"" + std::string(v) + "\"";
                  }});
    host.AddFlag({"policy", "NAME", "how the angler bot plays a fish: careful (eases the drag in runs) or greedy (drag locked)",
                  [](HeadlessRun&, std::string_view v) -> std::string {
                      if (v == "careful" || v == "greedy") return {};
                      return "unknown policy \"" + std::string(v) + "\"; known: careful, greedy";
                  }});

    // The fisheries are known here by name only, for their frame counts;
    // the set-up below registers their real builders with the world.
    for (const std::string& scene : GameScenes::FisheryScenes())
        host.AddScene(scene, [scene](World& w) { w.log().Error("fishery " + scene + " was not registered"); }, kBotFrames);
    host.AddScene(GameScenes::kTutorialScene, [](World& w) { w.log().Error("the tutorial was not registered"); }, kBotFrames);
    const auto fisheries = GameScenes::FisheryScenes();
    if (!fisheries.empty()) host.SetDefaultScene(fisheries.front());

    host.AddSetup([state, carried, defaultScene = host.defaultScene()](HeadlessRun& run) {
        std::string name;
        if (const std::string* b = run.Flag("bot")) name = *b;
        else if (const std::string* s = run.Flag("scenario")) name = *s;
        else if (run.options.scene == defaultScene && run.options.scriptPath.empty()) name = "outing";
        const BotEntry* entry = name.empty() || name == "none" ? nullptr : HeadlessBots().Find(name);

        GameScenes::Options o;
        o.sounds = &run.sounds();
        // A named server, or the game's own for a bot that plays the whole
        // game; other runs talk to none and stay repeatable without one.
        if (const std::string* server = run.Flag("server")) {
            o.online = true;
            o.serverAddress = *server;
        } else if (entry && entry->online && run.options.scene != kDemoScene) {
            o.online = true;
        }
        state->online = o.online;
        if (run.options.scene == kDemoScene) GameScenes::Register(run.world, o);
        else GameScenes::Start(run.world, o);
        if (o.online && o.serverAddress.empty())
            if (ServerManager* sm = ServerManager::Instance()) {
                // The server's store beside the profile (a new one for a
                // profile in memory), and its start waited for in one frame.
                if (run.options.prefsDir.empty()) state->serverFolder = std::make_unique<ServerFolder>();
                sm->dataDirOverride = state->serverFolder ? state->serverFolder->path : run.options.prefsDir;
                sm->waitForLocalServerInFrame = true;
            }
        if (name.empty() || name == "none") return;
        BotOptions bo;
        if (const std::string* p = run.Flag("policy")) bo.policy = *p;
        if (carried) {
            carried->NewSession();
            state->driver = std::make_unique<BotDriver>(carried);
        } else if (auto bot = HeadlessBots().Make(name, bo)) {
            state->driver = std::make_unique<BotDriver>(std::move(bot));
        }
        if (entry) {
            state->startItems = entry->startItems;
            run.startScene = entry->scene;
            run.startFrames = entry->frames;
        }
    });
    host.AddFrameHook([state](HeadlessRun& run) {
        // Every reply the frame before asked for is in before the next one
        // starts: the play goes frame for frame alike on every run, however
        // long the server took.
        if (state->online)
            if (HttpClient* http = run.world.services().http) http->PumpAll(kReplyWait);
        if (!state->driver) return;
        if (!state->startItems.empty())
            if (GameManager* gm = GameManager::Instance()) {
                for (const std::string& item : state->startItems) {
                    const size_t sp = item.find(' ');
                    const std::string word = item.substr(0, sp);
                    const int id = sp == std::string::npos ? 0 : std::atoi(item.c_str() + sp + 1);
                    const auto* owned = OwnedItems(gm->PlayerData_, word);
                    bool has = false;
                    if (owned)
                        for (const CountedItem& c : *owned) has = has || c.ID == id;
                    if (!has) gm->PlayerData_.AddSubItem(id, word, 1);
                }
                state->startItems.clear();
            }
        state->watch.Frame(run.world);
        state->driver->Step(run.world, run.input);
        if (state->driver->bot().result() == PlayerBot::Result::Running) return;
        // A few frames more so the last step's effects settle into the dump.
        if (state->stopIn < 0) state->stopIn = 30;
        if (--state->stopIn == 0) run.Stop(state->driver->bot().result() == PlayerBot::Result::Done ? 0 : 1);
    });
    host.AddFlag({"journal-csv", "FILE", "write the angler's journal as CSV to FILE at the end of the run", nullptr});
    // With the flag, the dump lists the journal too: each hooked fish with
    // its outcome, reason and the end of its fight's trace.
    host.AddDumpHook([](HeadlessRun& run, std::vector<std::string>& lines) {
        const std::string* file = run.Flag("journal-csv");
        Journal* journal = file ? Journal::Of(run.world) : nullptr;
        if (!journal) return;
        JournalStore& store = journal->store();
        lines.push_back("journal: " + std::to_string(store.entries().size()) + " entries" +
                        (store.persistent() ? "" : " (not kept: " + store.problem() + ")"));
        for (const JournalEntry& e : store.entries()) {
            JournalEntry t = e;
            store.LoadTrace(t);
            std::string tail;
            for (size_t i = t.tension.size() > 3 ? t.tension.size() - 3 : 0; i < t.tension.size(); ++i)
                tail += " " + FormatFixed(t.tension[i], 2);
            lines.push_back("journal entry " + std::to_string(e.id) + ": fish " + std::to_string(e.fishId) + " " +
                            FormatFixed(e.kg, 2) + " kg, " + OutcomeWord(e.outcome) + ", fight " +
                            FormatFixed(e.fightSeconds, 1) + " s, max tension " + FormatFixed(e.maxTension, 2) + ", " +
                            std::to_string(t.tension.size()) + " samples, last" + tail +
                            (e.reason.empty() ? "" : ", reason: " + e.reason));
        }
        std::string why;
        if (journal->WriteCsv(*file, &why)) lines.push_back("journal written to " + *file);
        else {
            lines.push_back("journal not written: " + why);
            run.Stop(2);
        }
    });
    host.AddComponentDump<SaveNotice>([](const SaveNotice& n) {
        return n.shown() ? "shown: " + n.reason() : std::string("hidden");
    });
    host.AddDumpHook([state](HeadlessRun& run, std::vector<std::string>& lines) {
        if (!state->driver) return;
        state->watch.Frame(run.world);
        for (auto& l : state->driver->bot().Report()) lines.push_back(l);
        std::string states = "fish states:";
        for (auto& s : state->watch.states) states += " " + s;
        lines.push_back(states);
        for (auto& s : state->watch.stocks)
            lines.push_back("stock " + s.word + " " + std::to_string(s.id) + ": " + std::to_string(s.first) + " -> " +
                            std::to_string(s.now));
        PreferenceStore& prefs = run.prefs;
        lines.push_back("NET_FISHES=" + prefs.GetString("NET_FISHES", ""));
        lines.push_back("TOTAL_FISH=" + std::to_string(prefs.GetInt("TOTAL_FISH", 0)));
        lines.push_back("TOTAL_FISH_WEIGHT=" + FormatFixed(prefs.GetFloat("TOTAL_FISH_WEIGHT", 0.0f), 2));
    });
}

int RunHeadlessProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool tool = false;
    std::string dir;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--prefs-dir" && i + 1 < args.size()) dir = args[++i];
        else if (args[i] == "--prefs") tool = true;
        else if (tool) words.push_back(args[i]);
    }
    if (tool) {
        // The support tool over the stored profile, outside any game run.
        std::string error;
        const std::string folder = DataDir(dir, &error);
        if (folder.empty()) {
            err << "reedwater-headless: " << error << "\n";
            return 2;
        }
        SqlitePreferenceStore store(folder + "/" + SqlitePreferenceStore::kFileName);
        return RunPrefsTool(store, words, out, err);
    }
    if (const std::string d = ArgAfter(args, "--days"); !d.empty()) {
        const int days = std::atoi(d.c_str());
        if (days >= 1 && days <= kMaxDays) return RunDays(args, days, out, err);
    }
    HeadlessHost host;
    RegisterHeadlessProgram(host);
    return host.Run(args, out, err);
}

void RegisterHeadlessProgram(HeadlessHost& host, std::shared_ptr<PlayerBot> carried) {
    RegisterDemoScene(host);
    // The game's scenes and the bots; the first fishery becomes the default.
    RegisterHeadlessGame(host, std::move(carried));
    // --server ADDRESS.
    RegisterOnlineHeadless(host);
}

}  // namespace rw
