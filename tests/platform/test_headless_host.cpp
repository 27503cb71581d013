// The headless host: replays exactly, reads input scripts strictly, and
// lets game code add scenes, flags and dump lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/HeadlessHost.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/PreferenceStore.h"
#include "platform/RectTransform.h"
#include "platform/World.h"
#include "TempDir.h"

using namespace rw;

namespace {

struct Result {
    int code;
    std::string out, err;
};

// Runs the host inside this process with both output streams caught as text, so tests can compare
// whole runs.
Result RunHost(HeadlessHost& host, std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = host.Run(args, out, err);
    return {code, out.str(), err.str()};
}

// Builds a new host for every call, so nothing can carry over from one run to the next except what
// is on disk.
Result RunDemo(std::vector<std::string> args) {
    HeadlessHost host;
    RegisterDemoScene(host);
    return RunHost(host, std::move(args));
}

using test::TempDir;

const char* kScript = R"([
  {"t": 0.5, "type": "touch_down", "x": 900, "y": 300},
  {"t": 0.55, "type": "touch_up", "x": 900, "y": 300},
  {"t": 2.0, "type": "key", "key": "escape"},
  {"frame": 150, "type": "key", "key": "escape"},
  {"t": 4.0, "type": "drag", "x": 100, "y": 100, "to_x": 400, "to_y": 100, "duration": 0.5}
])";

TEST(HeadlessHostTest, SameSeedAndScriptPrintTheSameBytes) {
    TempDir dir;
    const std::string script = dir.Write("s.json", kScript);
    const Result a = RunDemo({"--seed", "42", "--script", script});
    const Result b = RunDemo({"--seed", "42", "--script", script});
    // Only the seed differs here. Without this run, a host that ignored its seed would still pass
    // the equality check.
    const Result c = RunDemo({"--seed", "43", "--script", script});
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out) << "the demo draws from the seed";
    // The script reached the game: the touch aimed the cast, escape paused.
    EXPECT_NE(a.out.find("input: touch down at 900.0,300.0"), std::string::npos);
    EXPECT_NE(a.out.find("cel: "), std::string::npos);
    EXPECT_NE(a.out.find("pauza"), std::string::npos);
    EXPECT_NE(a.out.find("drag ends at 400.0,100.0"), std::string::npos);
    // Pointers or wall-clock readings would make runs differ; so would
    // these in the dump, so check the dump's shape too.
    EXPECT_NE(a.out.find("--- state ---"), std::string::npos);
    EXPECT_NE(a.out.find("Angler [Player]"), std::string::npos);
    EXPECT_NE(a.out.find("- Animator state="), std::string::npos);
    EXPECT_NE(a.out.find("- AudioSource clip=ambience_calm playing"), std::string::npos);
    EXPECT_EQ(a.out.find("0x"), std::string::npos);
    // The closing line is 12 characters long with its line break, and nothing may be printed after
    // it.
    EXPECT_EQ(a.out.substr(a.out.size() - 12), "--- end ---\n");
}

TEST(HeadlessHostTest, NoArgumentsPlaysTheDemoAndExitsZero) {
    const Result r = RunDemo({});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // rfind with position 0 matches only at the very start, so this checks that the header is the
    // first thing printed.
    EXPECT_EQ(r.out.rfind("reedwater-headless scene=Demo frames=600 dt=0.016667 seed=1", 0), 0u);
    EXPECT_NE(r.out.find("rzut na"), std::string::npos) << "a scheduled cast";
    EXPECT_NE(r.out.find("branie!"), std::string::npos) << "a routine's bite";
    EXPECT_NE(r.out.find("lodka: wioslowanie"), std::string::npos);
    // 600 frames of 1/60 s make the 10.000 seconds shown here.
    EXPECT_NE(r.out.find("scene Demo frames 600 time 10.000"), std::string::npos);
    // Also covers the --name=value form of a flag; the other runs pass the value as a separate
    // argument.
    const Result quiet = RunDemo({"--quiet", "--frames=60"});
    // --quiet drops the lines logged during play, but the state at the end is still printed.
    EXPECT_EQ(quiet.out.find("rzut na"), std::string::npos);
    EXPECT_NE(quiet.out.find("frames 60 "), std::string::npos);
}

TEST(HeadlessHostTest, TheSubprocessReplaysToo) {
    // The program's default is the game's own outing; the demo scene is
    // what the in-process host here knows.
    const std::string bin = std::string(RW_BIN_DIR) + "/reedwater-headless --scene Demo --frames 120 --seed 5";
    // Runs a command and returns all it prints, reading until the pipe closes. A command that
    // can't be started gives an empty text, and a non-zero exit status fails the test.
    auto capture = [&](const std::string& cmd) {
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        EXPECT_EQ(pclose(p), 0);
        return out;
    };
    const std::string a = capture(bin), b = capture(bin);
    // Needed because two failed starts would both give empty text and so count as equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, RunDemo({"--scene", "Demo", "--frames", "120", "--seed", "5"}).out) << "the program is the in-process host";
}

TEST(HeadlessHostTest, BadFlagsAndScriptsAreRefusedWithAReason) {
    TempDir dir;
    // message is only a part of the expected error text, so the wording around it may change
    // freely.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--frames", "ten"}, "--frames must be a whole number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--dt", "0"}, "--dt must be seconds above 0"},
        {{"--seed", "-1"}, "--seed must be a whole number"},
        {{"--warp"}, "unknown flag --warp"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--scene", "Nowhere"}, "unknown scene \"Nowhere\"; scenes: Demo"},
        {{"--script", dir.path() + "/missing.json"}, "cannot be read"},
        {{"--script", dir.Write("bad.json", "[{\"t\": 1, ")}, "not valid JSON"},
        {{"--script", dir.Write("x.json", R"([{"t": 1, "type": "touch_down", "x": "left", "y": 2}])")},
         "event 0 (\"touch_down\"): \"x\" must be a number"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Result r = RunDemo(c.args);
        // Bad flags, unknown scenes and unreadable scripts all end with code 2. The reason goes to
        // the error stream and the output stays empty, without even the header, so the arguments
        // are checked before anything is printed.
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "nothing runs";
    }
}

TEST(InputScriptTest, ParserNamesTheEventAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"{\"events\": 3}", "expected a list of events"},
        {"{\"screen\": [0, 720], \"events\": []}", "\"screen\" must be [width, height]"},
        {"{\"evnts\": []}", "needs an \"events\" list"},
        {"[1]", "event 0: must be an object"},
        {"[{\"t\": 1}]", "event 0: needs \"type\""},
        {"[{\"t\": 1, \"type\": \"tap\"}]", "unknown type \"tap\""},
        {"[{\"type\": \"key\", \"key\": \"a\"}]", "needs exactly one of \"t\" (seconds) or \"frame\""},
        {"[{\"t\": -1, \"type\": \"key\", \"key\": \"a\"}]", "\"t\" must not be negative"},
        {"[{\"frame\": 1.5, \"type\": \"key\", \"key\": \"a\"}]", "\"frame\" must be a whole number"},
        {"[{\"t\": 0, \"type\": \"key\", \"key\": \"\"}]", "\"key\" must be a non-empty text"},
        {"[{\"t\": 0, \"type\": \"key\", \"key\": \"a\"}, {\"t\": 0, \"type\": \"click\"}]", "event 1 (\"click\"): needs \"object\""},
        {"[{\"t\": 0, \"type\": \"drag\", \"x\": 1, \"y\": 1, \"to_x\": 2, \"to_y\": 2}]", "needs \"duration\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        InputScript s;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.json, s, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Matters most for the row whose first event is valid and whose second is not: the good
        // one must not be left behind in s.
        EXPECT_TRUE(s.events.empty()) << "nothing half-read is kept";
    }
    InputScript ok;
    std::string error;
    // The object form carries a screen size along with the events, while a bare list holds only
    // the events. The scroll gives just dy, so its x stays 0.
    ASSERT_TRUE(ParseInputScript(R"({"screen": [800, 600], "events": [{"frame": 3, "type": "scroll", "dy": -1}]})", ok, error)) << error;
    EXPECT_EQ(ok.screenWidth, 800);
    ASSERT_EQ(ok.events.size(), 1u);
    EXPECT_EQ(ok.events[0].frame, 3);
    EXPECT_EQ(ok.events[0].scroll, (Vec2{0, -1}));
}

TEST(InputScriptTest, PlayerFeedsEventsOnTheirFrames) {
    InputScript s;
    std::string error;
    // The events are deliberately out of time order: the key at 0.5 s is listed before the drag at
    // 0.1 s, and the player must still feed each one on its own frame.
    ASSERT_TRUE(ParseInputScript(R"([
      {"t": 0.5, "type": "key", "key": "W"},
      {"t": 0.1, "type": "drag", "x": 0, "y": 0, "to_x": 40, "to_y": 20, "duration": 0.0666667},
      {"frame": 12, "type": "touch_down", "x": 5, "y": 6},
      {"frame": 12, "type": "touch_up", "x": 5, "y": 6}
    ])", s, error)) << error;
    World world;
    Input input;
    InputScriptPlayer player(s);
    const float dt = 1.0f / 60.0f;
    std::vector<Vec2> dragPath;
    for (int f = 0; f < 40; ++f) {
        // BeginFrame comes before Apply, as it starts a new frame's input; the edge count on frame
        // 12 and the one-frame key checks depend on edges not piling up.
        input.BeginFrame();
        player.Apply(f, dt, input, world, nullptr);
        // Five samples for four steps, frames 6 to 10: (0,0), (10,5), (20,10), (30,15), (40,20).
        if (f >= 6 && f <= 10) dragPath.push_back(input.pointerPosition());
        if (f == 12) {
            // A tap inside one frame keeps both edges, in order.
            ASSERT_EQ(input.pointerEdges().size(), 2u);
            EXPECT_TRUE(input.pointerEdges()[0].down);
            // Down and up both came in this frame, so the pointer ends it released although a
            // press was recorded.
            EXPECT_FALSE(input.pointerHeld());
        }
        // The script writes the key as "W" and the game asks for "w", so key names match whatever
        // their case.
        EXPECT_EQ(input.GetKeyDown("w"), f == 30) << "t = 0.5 s is frame 30 at 60 frames a second; frame " << f;
        EXPECT_EQ(input.GetKeyUp("w"), f == 31) << "released a frame later; frame " << f;
    }
    // The drag starts on frame 6, moves over 4 frames and releases on 10.
    ASSERT_EQ(dragPath.size(), 5u);
    EXPECT_EQ(dragPath[0], (Vec2{0, 0}));
    EXPECT_EQ(dragPath[2], (Vec2{20, 10}));
    EXPECT_EQ(dragPath[4], (Vec2{40, 20}));
    // 40 frames go past the last event, the key release on frame 31, so nothing may be left to
    // feed.
    EXPECT_TRUE(player.finished());
}

TEST(HeadlessHostTest, GameCodeAddsScenesFlagsHooksAndDumpLines) {
    // Sums the frame steps, so the dump shows whether each frame updated the component exactly
    // once.
    struct Spinner : Component {
        float turns = 0;
        void Update() override { turns += world().time().deltaTime; }
    };
    HeadlessHost host;
    RegisterDemoScene(host);
    int applied = 0;
    std::string botValue;
    // The last argument is how many frames the scene runs when --frames isn't given; the header
    // line below repeats it.
    host.AddScene("Spin", [](World& w) { w.CreateObject("Top").AddComponent<Spinner>(); }, 30);
    host.SetDefaultScene("Spin");
    // An empty value name makes a flag that takes no value. With no handler either, the flag is
    // only recorded, and a setup reads it through run.Flag.
    EXPECT_TRUE(host.AddFlag({"bot", "", "let the bot play", nullptr}));
    // A flag's handler returns an empty text to accept the value or a reason to refuse it; a
    // refusal ends the run with code 2.
    EXPECT_TRUE(host.AddFlag({"prefs", "FILE", "start from this profile", [&](HeadlessRun& run, std::string_view v) {
                                  ++applied;
                                  if (v == "bad") return std::string("no such profile");
                                  run.prefs.SetString("FROM", std::string(v));
                                  return std::string();
                              }}));
    EXPECT_FALSE(host.AddFlag({"seed", "", "", nullptr})) << "built-in names are taken";
    // A flag added earlier blocks its name just as a built-in one does.
    EXPECT_FALSE(host.AddFlag({"bot", "", "", nullptr}));
    int day = 0;
    host.AddSetup([&](HeadlessRun& run) {
        // Flag returns null when the flag wasn't given. For a flag without a value the text is
        // empty, so "on" stays "on", which proves the pointer was set and the text blank.
        if (const std::string* b = run.Flag("bot")) botValue = "on" + *b;
        // Every service a fishery needs is there, and the clock is fixed.
        const Services& s = run.world.services();
        EXPECT_TRUE(s.input && s.physics && s.audio && s.http && s.prefs && s.device && s.publisher && s.render && s.ui);
        // Expected to be 15 whatever the real date is; a device on the system clock would make
        // runs differ from day to day.
        day = s.device->DayOfMonth();
    });
    host.AddFrameHook([](HeadlessRun& run) {
        // Stop lets the current frame finish and sets the exit code. Frames count from 0, so
        // stopping in frame 20 leaves 21 played.
        if (run.frame() == 20) run.Stop(3);
    });
    // The returned text is printed after the component's type name in the state dump.
    host.AddComponentDump<Spinner>([](const Spinner& s) { return "turns=" + FormatFixed(s.turns, 2); });
    host.AddDumpHook([](HeadlessRun& run, std::vector<std::string>& lines) { lines.push_back("game: frames=" + std::to_string(run.frames())); });

    const Result r = RunHost(host, {"--bot", "--prefs", "p1.json", "--dt", "0.05"});
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_EQ(botValue, "on");
    EXPECT_EQ(day, 15);
    EXPECT_EQ(applied, 1);
    EXPECT_NE(r.out.find("scene=Spin frames=30"), std::string::npos);
    // 21 frames of 0.05 s make 1.050. The header still says 30, since it is printed before the
    // hook stops the run.
    EXPECT_NE(r.out.find("scene Spin frames 21 time 1.050"), std::string::npos) << "stopped after frame 20";
    // Spinner added up the same 21 steps, so its 1.05 agrees with the world's time.
    EXPECT_NE(r.out.find("Top pos=(0.000, 0.000, 0.000)\n  - Spinner turns=1.05\n"), std::string::npos) << r.out;
    // The handler wrote this value into the run's preferences, which the dump lists, so the flag's
    // text arrived unchanged.
    EXPECT_NE(r.out.find("  FROM = p1.json\n"), std::string::npos);
    EXPECT_NE(r.out.find("game: frames=21\n--- end ---"), std::string::npos);

    // The same host is run again, so what was registered on it must last from one run to the next.
    const Result bad = RunHost(host, {"--prefs", "bad"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--prefs: no such profile"), std::string::npos);

    const Result help = RunHost(host, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--prefs FILE"), std::string::npos);
    EXPECT_NE(help.out.find("let the bot play"), std::string::npos);
    EXPECT_NE(help.out.find("scenes: Demo Spin"), std::string::npos);
}

TEST(HeadlessHostTest, AProfileFolderKeepsTheProfileBetweenRuns) {
    TempDir dir;
    // Reads the saved catch count out of the state dump, or gives -1 when the line is missing. The
    // label is 17 characters long with its leading spaces, and stoi stops at the end of the
    // number.
    auto catches = [](const std::string& out) {
        auto at = out.find("  DEMO_CATCHES = ");
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + 17));
    };
    const Result first = RunDemo({"--quiet", "--prefs-dir", dir.path()});
    ASSERT_EQ(first.code, 0) << first.err;
    const int n = catches(first.out);
    // Must be above zero, or the doubling check below would prove nothing.
    EXPECT_GT(n, 0);
    const Result second = RunDemo({"--quiet", "--prefs-dir", dir.path()});
    // Both runs use the same default seed and so catch the same number. The second one starts from
    // the stored n and ends at 2n; a profile that wasn't loaded would give n again.
    EXPECT_EQ(catches(second.out), 2 * n);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/profile.db"));
    const Result nested = RunDemo({"--quiet", "--frames", "1", "--prefs-dir", dir.path() + "/a/b"});
    EXPECT_EQ(nested.code, 0) << nested.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/a/b/profile.db")) << "the folder is made when missing";
    // An ordinary file stands where the folder should be, so the profile can't be kept there. The
    // run must fail and name the path rather than play on and lose the progress.
    const std::string file = dir.Write("plain", "x");
    const Result blocked = RunDemo({"--quiet", "--prefs-dir", file});
    EXPECT_EQ(blocked.code, 2);
    EXPECT_NE(blocked.err.find(file), std::string::npos) << blocked.err;
    EXPECT_EQ(catches(RunDemo({"--quiet"}).out), n) << "without a folder nothing is kept";
}

}  // namespace

namespace {

TEST(HeadlessHostTest, AScriptedClickPressesTheNamedButton) {
    HeadlessHost host;
    host.AddScene("Menu", [](World& w) {
        GameObject& canvas = CreateUIObject(w, "Canvas", nullptr);
        canvas.AddComponent<Canvas>();
        GameObject& play = CreateUIObject(w, "Play", &canvas.transform());
        // Anchored at three quarters of the width and one quarter of the height. On the 1280 by
        // 720 screen that puts the button's middle at 960, 180, the point the log reports for the
        // click.
        play.GetComponent<RectTransform>()->SetPlacement({0.75f, 0.25f}, {0.75f, 0.25f}, {0, 0}, {200, 80});
        play.AddComponent<Image>();
        // The listener runs long after this setup function has returned, so it keeps its own copy
        // of the pointer instead of referring to the parameter.
        World* world = &w;
        play.AddComponent<Button>().onClick.AddListener([world] { world->log().Info("klik: Play"); });
    }, 10);
    TempDir dir;
    const std::string script = dir.Write("click.json", R"([{"frame": 3, "type": "click", "object": "Play"},
                                                          {"frame": 5, "type": "click", "object": "Nothing"}])");
    const Result r = RunHost(host, {"--scene", "Menu", "--script", script});
    ASSERT_EQ(r.code, 0) << r.err;
    // The number in brackets is the frame. Both lines carry 3, so the press and the button's
    // reaction fall in the same frame, in that order.
    EXPECT_NE(r.out.find("[3] input: click Play at 960.0,180.0\n[3] klik: Play\n"), std::string::npos) << r.out;
    // A click on a name that isn't found only warns. A script can be well formed and still name an
    // object that isn't there at that moment, so the run goes on and ends with code 0.
    EXPECT_NE(r.out.find("[5] warning: input script: click on \"Nothing\": no active interface object by that name"), std::string::npos);
}

}  // namespace
