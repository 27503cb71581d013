#include "flow/Scenario.h"

#include <memory>

#include "flow/Bot.h"
#include "flow/GameScenes.h"
#include "platform/HeadlessHost.h"
#include "platform/World.h"

namespace rw {

namespace {

// Bought float tackle: maggots, a 0.12 line, a size 18 hook, a waggler.
std::vector<TackleGift> FloatTackle() {
    return {{"Bait", 2, 20}, {"Line", 1, 150}, {"Hook", 1, 10}, {"Float", 1, 1}};
}

constexpr int kWobblingSpoon = 23;
constexpr int kBotFrames = 60 * 1200;  // a generous outing; the bot ends the run itself

}  // namespace

const std::vector<std::string>& ScenarioNames() {
    static const std::vector<std::string> names{"outing", "line-break", "snag", "cut-line"};
    return names;
}

bool ScenarioFromName(std::string_view name, ScenarioPlan& out) {
    ScenarioPlan s;
    s.name = std::string(name);
    s.gifts = FloatTackle();
    if (name == "outing") {
        s.kind = ScenarioKind::Outing;
        s.lureBait = kWobblingSpoon;
        s.timeLimit = 1100.0f;
    } else if (name == "line-break") {
        s.kind = ScenarioKind::LineBreak;
        s.timeLimit = 600.0f;
    } else if (name == "snag") {
        s.kind = ScenarioKind::Snag;
        s.timeLimit = 300.0f;
    } else if (name == "cut-line") {
        s.kind = ScenarioKind::CutLine;
        s.timeLimit = 120.0f;
    } else {
        return false;
    }
    out = std::move(s);
    return true;
}

void RegisterHeadlessGame(HeadlessHost& host) {
    struct State {
        std::unique_ptr<Bot> bot;
        int stopIn = -1;
    };
    auto state = std::make_shared<State>();

    auto check = [](HeadlessRun&, std::string_view value) -> std::string {
        ScenarioPlan s;
        if (value == "none" || ScenarioFromName(value, s)) return {};
        std::string names;
        for (auto& n : ScenarioNames()) names += " " + n;
        return "unknown scenario \"" + std::string(value) + "\"; known:" + names + " (or none)";
    };
    host.AddFlag({"bot", "NAME", "let the bot play: outing, line-break, snag, cut-line, none", check});
    host.AddFlag({"scenario", "NAME", "the same as --bot", check});

    // The fisheries are known here by name only, for their frame counts;
    // the set-up below registers their real builders with the world.
    for (const std::string& scene : GameScenes::FisheryScenes())
        host.AddScene(scene, [scene](World& w) { w.log().Error("fishery " + scene + " was not registered"); }, kBotFrames);
    const auto fisheries = GameScenes::FisheryScenes();
    if (!fisheries.empty()) host.SetDefaultScene(fisheries.front());

    host.AddSetup([state, defaultScene = host.defaultScene()](HeadlessRun& run) {
        GameScenes::Options o;
        o.sounds = &run.sounds();
        GameScenes::Register(run.world, o);
        std::string name;
        if (const std::string* b = run.Flag("bot")) name = *b;
        else if (const std::string* s = run.Flag("scenario")) name = *s;
        else if (run.options.scene == defaultScene && run.options.scriptPath.empty()) name = "outing";
        ScenarioPlan plan;
        if (name.empty() || name == "none" || !ScenarioFromName(name, plan)) return;
        state->bot = std::make_unique<Bot>(run.world, run.input, std::move(plan));
    });
    host.AddFrameHook([state](HeadlessRun& run) {
        if (!state->bot) return;
        state->bot->Step();
        if (state->bot->result() == Bot::Result::Running) return;
        // A few frames more so the last step's effects settle into the dump.
        if (state->stopIn < 0) state->stopIn = 30;
        if (--state->stopIn == 0) run.Stop(state->bot->result() == Bot::Result::Done ? 0 : 1);
    });
    host.AddDumpHook([state](HeadlessRun&, std::vector<std::string>& lines) {
        if (!state->bot) return;
        for (auto& l : state->bot->Report()) lines.push_back(l);
    });
}

}  // namespace rw
