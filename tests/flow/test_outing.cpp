// The bot's outings played in-process through the headless host, against a
// real SQLite profile in a temporary folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow/GameScenes.h"
#include "flow/Scenario.h"
#include "platform/HeadlessHost.h"
#include "platform/SqlitePreferenceStore.h"
#include "SceneLists.h"
#include "ShortForm.h"
#include "TempDir.h"

namespace rw {
namespace {

// A water where the starter bait takes fish of over 2 kg.
constexpr const char* kBigFishWater = "Fishery_Lake_0";

using test::TempDir;

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

RunResult RunHeadless(std::vector<std::string> args) {
    HeadlessHost host;
    RegisterDemoScene(host);
    RegisterHeadlessGame(host);
    std::ostringstream out, err;
    RunResult r;
    r.code = host.Run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// "stock Bait 2: 20 -> 19" lines as {"Bait 2": {20, 19}}.
std::map<std::string, std::pair<int, int>> Stocks(const std::string& out) {
    std::map<std::string, std::pair<int, int>> m;
    std::regex re(R"(\nstock (\w+ \d+): (-?\d+) -> (-?\d+))");
    for (std::sregex_iterator it(out.begin(), out.end(), re), end; it != end; ++it)
        m[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3])};
    return m;
}

int Counter(const std::string& out, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(name + "=(\\d+)"))) return -1;
    return std::stoi(m[1]);
}

std::string FishStates(const std::string& out) {
    std::smatch m;
    return std::regex_search(out, m, std::regex("fish states:([^\n]*)")) ? std::string(m[1]) : std::string{};
}

// The final game state of a run: every object with its place and
// components, the profile and the stocks; not the bot's words.
std::string FinalState(const std::string& out) {
    const size_t from = out.find("--- state ---");
    const size_t to = out.find("--- end ---");
    if (from == std::string::npos || to == std::string::npos || to < from) return {};
    std::istringstream in(out.substr(from, to - from));
    std::string line, kept;
    while (std::getline(in, line))
        if (line.rfind("bot ", 0) != 0) kept += line + "\n";
    return kept;
}

uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(Outing, BotLandsTwoFishWithStarterTackleAndTheProfileShowsThem) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    RunResult r = RunHeadless({"--bot", "outing", "--scene", "Fishery_Lake_0", "--seed", "3", "--prefs-dir", dir.path()});
    ASSERT_EQ(r.code, 0) << r.err << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
    EXPECT_NE(r.out.find("result=done"), std::string::npos);
    const int kept = Counter(r.out, "kept");
    EXPECT_EQ(kept + Counter(r.out, "released"), 2);

    // Each catch goes OnWater, then out on the line or into the net, then
    // to the hook view or the hands, in that order.
    const std::string states = FishStates(r.out);
    std::regex catchOrder(R"(OnWater (OnHook OnHookView|OnPodbierak OnHands))");
    EXPECT_EQ(std::distance(std::sregex_iterator(states.begin(), states.end(), catchOrder), std::sregex_iterator()), 2) << states;

    // The starter tackle is never used up.
    const auto stocks = Stocks(r.out);
    for (const char* item : {"Bait 0", "Line 0", "Hook 0", "Float 0"}) {
        ASSERT_EQ(stocks.count(item), 1u) << item;
        EXPECT_EQ(stocks.at(item), std::make_pair(-1, -1)) << item;
    }

    // The stored profile, read back from the file.
    SqlitePreferenceStore store(dir.path() + "/" + SqlitePreferenceStore::kFileName);
    ASSERT_TRUE(store.persistent());
    const std::string net = store.GetString("NET_FISHES", "");
    EXPECT_EQ(kept == 0 ? 0 : std::count(net.begin(), net.end(), '*') + 1, kept) << net;
    EXPECT_EQ(store.GetInt("TOTAL_FISH", 0), kept);
    float sum = 0.0f;
    std::regex entry(R"((\d+);([0-9.]+))");
    for (std::sregex_iterator it(net.begin(), net.end(), entry), end; it != end; ++it) sum += std::stof((*it)[2]);
    EXPECT_NEAR(store.GetFloat("TOTAL_FISH_WEIGHT", 0.0f), sum, 0.011f);
}

TEST(Outing, ScenariosEndAsScriptedWithCatalogueTackle) {
    struct Case {
        const char* name;
        const char* counter;
        int count;
    };
    for (const Case& c : {Case{"line-break", "broken", 1}, Case{"cut-line", "cut", 1}}) {
        SCOPED_TRACE(c.name);
        RunResult r = RunHeadless({"--scenario", c.name, "--seed", "4", "--quiet"});
        ASSERT_EQ(r.code, 0) << r.err << r.out;
        EXPECT_EQ(Counter(r.out, c.counter), c.count);
        // Losses cost nothing of the starter tackle.
        const auto s = Stocks(r.out);
        EXPECT_EQ(s.at("Line 0").second, -1);
        EXPECT_EQ(s.at("Bait 0").second, -1);
    }
}

TEST(Outing, SnagIsResolvedOneWayOrTheOther) {
    RunResult r = RunHeadless({"--scenario", "snag", "--seed", "2", "--quiet"});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(snags=(\d+)/(\d+))")));
    EXPECT_GE(std::stoi(m[1]), 1);
    EXPECT_EQ(std::stoi(m[2]), 1);
}

// Starter tackle, a new profile, every fishery, three seeds: the bot
// strikes on what it sees and hears and lands at least one fish each time.
class EveryFishery : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryFishery, StarterTackleLandsAFishOnEverySeed) {
    // The short form plays the first seed: the others play the same code again.
    const std::vector<const char*> seeds = test::ShortForm() ? std::vector<const char*>{"1"} : std::vector<const char*>{"1", "2", "3"};
    for (const char* seed : seeds) {
        SCOPED_TRACE(std::string("seed ") + seed);
        RunResult r = RunHeadless({"--bot", "outing", "--scene", GetParam(), "--seed", seed, "--quiet"});
        ASSERT_EQ(r.code, 0) << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
        EXPECT_GE(Counter(r.out, "kept") + Counter(r.out, "released"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Outing, EveryFishery, ::testing::ValuesIn(test::FisheryScenes()),
                         [](const auto& info) { return info.param; });

// Ten minutes at a water with big fish on the starter line, three seeds:
// locking the drag and cranking through the runs parts the line, easing
// the drag while a fish runs never does and still lands fish.
struct Session {
    int broken = 0;
    int landed = 0;
    bool told = true;  // every break came with its reason
};

Session FishTenMinutes(const char* policy, const std::string& seed) {
    SCOPED_TRACE(std::string(policy) + " seed " + seed);
    Session s;
    RunResult r = RunHeadless({"--bot", "session", "--policy", policy, "--scene", kBigFishWater, "--seed", seed, "--quiet"});
    EXPECT_EQ(r.code, 0) << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    s.broken = Counter(r.out, "broken");
    s.landed = Counter(r.out, "kept") + Counter(r.out, "released");
    s.told = s.broken == 0 || r.out.find("bot lost: The line broke under a") != std::string::npos;
    return s;
}

// Over seeds 1 to 3 at least one line goes (the first seed already parts one).
TEST(Outing, GreedyBreaksALineUnderABigFish) {
    int broken = 0;
    for (const char* seed : {"1", "2", "3"}) {
        const Session s = FishTenMinutes("greedy", seed);
        EXPECT_TRUE(s.told);
        broken += s.broken;
        if (broken > 0) break;
    }
    EXPECT_GE(broken, 1);
}

class CarefulSession : public ::testing::TestWithParam<std::string> {};

TEST_P(CarefulSession, BreaksNoLineAndLandsFish) {
    if (test::ShortForm() && GetParam() != "1") GTEST_SKIP() << test::kShortFormReason;
    const Session s = FishTenMinutes("careful", GetParam());
    EXPECT_EQ(s.broken, 0);
    EXPECT_GE(s.landed, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CarefulSession, ::testing::Values("1", "2", "3"));

// Every headless command of the README, run twice in a row on the same
// folders as a new user would: both runs exit 0 (the second finds the first
// one's catch in the profile and the keepnet).
TEST(Readme, HeadlessCommandsWorkTwiceOnTheSameFolders) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    {
        std::ofstream script(dir.path() + "/input.json");
        script << R"([{"t": 0.5, "type": "touch_down", "x": 640, "y": 200}, {"t": 0.7, "type": "touch_up", "x": 640, "y": 200}])";
    }
    std::ifstream readme(std::string(RW_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme.good());
    const std::regex command(R"(^ {4}\./build/reedwater-headless\b([^#]*))");
    std::string line;
    int commands = 0;
    while (std::getline(readme, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, command)) continue;
        std::vector<std::string> args;
        std::istringstream words(m[1].str());
        for (std::string w; words >> w;) {
            if (w == "/tmp/rw") w = dir.path();
            else if (w == "input.json") w = dir.path() + "/input.json";
            args.push_back(w);
        }
        ++commands;
        // A command without the folders reads nothing its first run left:
        // the short form plays it once.
        const bool onFolders = std::find(args.begin(), args.end(), dir.path()) != args.end();
        const int runs = test::ShortForm() && !onFolders ? 1 : 2;
        for (int run = 1; run <= runs; ++run) {
            SCOPED_TRACE(line + " (run " + std::to_string(run) + ")");
            std::ostringstream out, err;
            const int code = RunHeadlessProgram(args, out, err);
            const std::string o = out.str();
            EXPECT_EQ(code, 0) << err.str() << o.substr(o.size() > 3000 ? o.size() - 3000 : 0);
        }
    }
    EXPECT_GE(commands, 5);
}

TEST(Outing, UnknownScenarioIsRefused) {
    RunResult r = RunHeadless({"--bot", "fly-fishing"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown scenario"), std::string::npos);
}

// Same seed and script, same bytes; the hash below was recorded from this
// run and changes only when the game's behaviour does.
TEST(Outing, ScriptedOutingIsDeterministic) {
    const std::vector<std::string> args{"--scenario", "cut-line", "--seed", "7"};
    RunResult a = RunHeadless(args);
    ASSERT_EQ(a.code, 0) << a.err;
    if (!test::ShortForm()) {
        EXPECT_EQ(a.out, RunHeadless(args).out);
    }
    constexpr uint64_t kGolden = 13842090659819544690ull;
    const std::string state = FinalState(a.out);
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(Fnv(state), kGolden) << "final state hash changed: " << Fnv(state);
}

}  // namespace
}  // namespace rw
