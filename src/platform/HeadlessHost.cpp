/*
 * Runs a scene from the command line without a window, printing a log and a final state dump. Run
 * parses the flags, opens the profile, builds the services and the world on top of them, lets
 * setups and flags act on a HeadlessRun, loads the scene, steps the frames and calls Dump. Scenes,
 * flags and hooks must be on the host before Run starts. HeadlessRun carries what they share: the
 * current frame, the stop request and the exit code. The second half is a demo scene with a boat
 * and an angler, which RegisterDemoScene adds to a host.
 */
#include "platform/HeadlessHost.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "platform/Animator.h"
#include "platform/AudioListener.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/DataDir.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "platform/HttpClient.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/PhysicsWorld.h"
#include "platform/PreferenceStore.h"
#include "platform/PublisherServices.h"
#include "platform/RenderSettings.h"
#include "platform/SoundSynth.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/UISystem.h"
#include "platform/World.h"

namespace rw {

// ---- formatting -------------------------------------------------------------
std::string FormatFixed(double v, int decimals) {
    // NaN is the one value unequal to itself, so v != v picks it out. Spelling these cases here
    // keeps the text the same everywhere, since printf may write NaN with a sign.
    if (!std::isfinite(v)) return v != v ? "nan" : (v > 0 ? "inf" : "-inf");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // "-0.000" and "0.000" are the same number; print it one way.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string FormatVec3(Vec3 v, int decimals) {
    return "(" + FormatFixed(v.x, decimals) + ", " + FormatFixed(v.y, decimals) + ", " + FormatFixed(v.z, decimals) + ")";
}

// ---- run --------------------------------------------------------------------
HeadlessRun::HeadlessRun(World& w, Input& i, PreferenceStore& p, AudioSystem& a, const HeadlessOptions& o, std::ostream& out)
    : world(w), input(i), prefs(p), audio(a), options(o), out_(out) {}

HeadlessRun::~HeadlessRun() = default;

// Built on first use, so a run that asks for no sounds skips the synthesis. The argument is a
// constant, so --seed does not change this bank. The reference is good for as long as the run
// lives.
SoundBank& HeadlessRun::sounds() {
    if (!sounds_) sounds_ = std::make_unique<SoundBank>(SynthesizeGameSounds(1));
    return *sounds_;
}

// Null means the flag was not given. A given flag that takes no value yields a pointer to an empty
// string, so test the pointer and not the text.
const std::string* HeadlessRun::Flag(std::string_view name) const {
    auto it = options.extra.find(name);
    return it == options.extra.end() ? nullptr : &it->second;
}

// Only marks the run. Run looks at the mark before each frame, so the current frame still finishes
// and the state dump is still printed; a stop during setup gives a run of no frames.
void HeadlessRun::Stop(int exitCode) {
    stopped_ = true;
    exitCode_ = exitCode;
}

// Writes straight to the output and not through the log's sink, so --quiet does not silence it.
void HeadlessRun::Print(std::string_view line) { out_ << line << '\n'; }

// ---- host -------------------------------------------------------------------
HeadlessHost::HeadlessHost() {
    // An empty string makes Describe print the bare type name, as for an animator with no
    // controller or no current state.
    AddComponentDump<Animator>([](const Animator& a) -> std::string {
        if (!a.controller() || a.currentStateName().empty()) return "";
        std::string s = "state=" + a.currentStateName() + " t=" + FormatFixed(a.normalizedTime());
        if (a.IsInTransition()) s += " -> " + a.nextStateName();
        if (a.speed != 1.0f) s += " speed=" + FormatFixed(a.speed, 2);
        return s;
    });
    AddComponentDump<AudioSource>([](const AudioSource& s) -> std::string {
        std::string d = "clip=" + (s.clip ? s.clip->name : std::string("none"));
        d += s.isPlaying() ? " playing" : (s.isPaused() ? " paused" : " silent");
        if (s.mainPlaying()) d += " t=" + FormatFixed(s.time());
        d += " vol=" + FormatFixed(s.volume, 2) + " pitch=" + FormatFixed(s.pitch, 2);
        if (s.loop) d += " loop";
        if (!s.oneShots().empty()) d += " oneshots=" + std::to_string(s.oneShots().size());
        return d;
    });
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::AddScene(std::string name, SceneBuilder builder, int defaultFrames) {
    // A second scene of the same name replaces the first. Negative frame counts are raised to 0,
    // because Run reads a negative count as "not set".
    scenes_[std::move(name)] = {std::move(builder), std::max(0, defaultFrames)};
}

bool HeadlessHost::AddFlag(Flag flag) {
    // ParseArgs tests its own names before the added flags, so an added flag with one of these
    // names would never be reached. Keep this list in step with the branches there.
    static const char* builtIn[] = {"scene", "frames", "dt", "seed", "script", "prefs-dir", "clock-days", "quiet", "help"};
    for (const char* b : builtIn)
        if (flag.name == b) return false;
    for (auto& f : flags_)
        if (f.name == flag.name) return false;
    if (flag.name.empty() || flag.name[0] == '-') return false;
    flags_.push_back(std::move(flag));
    return true;
}

std::string HeadlessHost::Usage() const {
    std::ostringstream u;
    u << "usage: reedwater-headless [flags]\n"
         "Runs a scene without a window and prints the developer log and a final state dump.\n"
         "Same seed, script and flags: same output.\n\n"
         "  --scene NAME      scene to run (default: "
      << (defaultScene_.empty() ? "none" : defaultScene_)
      << ")\n"
         "  --frames N        frames to run (default: the scene's own, 600 for most)\n"
         "  --dt S            seconds per frame (default 0.0166667, i.e. 60 frames a second)\n"
         "  --seed N          random seed (default 1)\n"
         "  --script FILE     input script: JSON list of timed touches, drags, keys and clicks\n"
         "  --prefs-dir DIR   keep the profile in DIR/profile.db (default: in memory, nothing written)\n"
         "  --clock-days N    the device's calendar N days after its usual start (a later play day)\n"
         "  --quiet           print only the header and the final dump\n"
         "  --help            this text\n";
    for (auto& f : flags_) {
        std::string left = "--" + f.name + (f.valueName.empty() ? "" : " " + f.valueName);
        // Pads to the column where the built-in help texts start; a longer flag is not cut but
        // pushes its help to the right.
        if (left.size() < 16) left.resize(16, ' ');
        u << "  " << left << "  " << f.help << "\n";
    }
    if (!scenes_.empty()) {
        u << "\nscenes:";
        for (auto& [name, e] : scenes_) u << " " << name;
        u << "\n";
    }
    return u.str();
}

namespace {

// The whole text must be a number, so "12x", " 5" and an empty string fail. The value is stored
// before the range check, so use it only when the result is true.
bool ParseInt(std::string_view s, long long lo, long long hi, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

// For an unsigned type from_chars accepts no minus sign, so "-1" is refused and does not wrap
// round to a huge seed. A number too big for 64 bits is refused as well.
bool ParseU64(std::string_view s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseSeconds(std::string_view s, float& out) {
    // strtod needs text that ends in a zero byte, which a string_view does not promise, hence the
    // copy.
    std::string text(s);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Written as !(v > 0.0) and not v <= 0.0 so that "nan", which strtod accepts, is refused too:
    // every comparison with NaN is false.
    if (text.empty() || end != text.c_str() + text.size() || !(v > 0.0) || v > 1.0) return false;
    out = static_cast<float>(v);
    return true;
}

std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // The demangled text is allocated with malloc and belongs to the caller, hence the free below,
    // which also accepts the null of a failed call. On failure the mangled name is used.
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : mangled;
    std::free(d);
    // Only the class's own name: namespaces differ between builds of tests.
    int depth = 0;
    // Holds the start of the last part after a "::" outside brackets. "rw::(anonymous
    // namespace)::DemoBoat" becomes "DemoBoat", while the "::" inside the brackets of
    // "rw::Box<rw::Item>" is passed over, leaving "Box<rw::Item>".
    size_t cut = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<' || name[i] == '(') ++depth;
        else if (name[i] == '>' || name[i] == ')') --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

}  // namespace

// Stops at the first error, by which time the options may be partly filled, so use them only on
// true. A repeated flag overwrites its earlier value. --help does not end the parsing, so a bad
// flag after it is still an error.
bool HeadlessHost::ParseArgs(const std::vector<std::string>& args, HeadlessOptions& o, bool& help, std::string& error) const {
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument \"" + arg + "\"; flags start with --, see --help";
            return false;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        // Splits at the first '=' only, so "--script=a=b" gives the value "a=b".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        // Takes the value after '=' if there was one, else the next argument. Moving i on here
        // keeps the loop from reading that argument as a flag.
        auto take = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) {
                error = "--" + name + " needs a value, see --help";
                return false;
            }
            value = args[++i];
            hasValue = true;
            return true;
        };
        // Only the '=' form can bring an unwanted value; a separate word after the flag is left
        // for the next pass of the loop.
        auto noValue = [&]() -> bool {
            if (!hasValue) return true;
            error = "--" + name + " takes no value";
            return false;
        };
        if (name == "help") {
            if (!noValue()) return false;
            help = true;
        } else if (name == "quiet") {
            if (!noValue()) return false;
            o.quiet = true;
        } else if (name == "scene") {
            if (!take()) return false;
            if (value.empty()) { error = "--scene needs a name"; return false; }
            o.scene = value;
        } else if (name == "frames") {
            // Parsed into a wide local first, so o.frames changes only once the number is known to
            // fit.
            long long n = 0;
            if (!take()) return false;
            if (!ParseInt(value, 0, 100000000, n)) { error = "--frames must be a whole number from 0 to 100000000, not \"" + value + "\""; return false; }
            o.frames = static_cast<int>(n);
        } else if (name == "dt") {
            if (!take()) return false;
            if (!ParseSeconds(value, o.dt)) { error = "--dt must be seconds above 0 and at most 1, e.g. 0.0166667, not \"" + value + "\""; return false; }
        } else if (name == "seed") {
            if (!take()) return false;
            if (!ParseU64(value, o.seed)) { error = "--seed must be a whole number from 0, not \"" + value + "\""; return false; }
        } else if (name == "script") {
            if (!take()) return false;
            o.scriptPath = value;
        } else if (name == "clock-days") {
            long long n = 0;
            if (!take()) return false;
            if (!ParseInt(value, 0, 36500, n)) { error = "--clock-days must be a whole number from 0 to 36500, not \"" + value + "\""; return false; }
            o.clockDays = static_cast<int>(n);
        } else if (name == "prefs-dir") {
            if (!take()) return false;
            if (value.empty()) { error = "--prefs-dir needs a folder"; return false; }
            o.prefsDir = value;
        } else {
            auto f = std::find_if(flags_.begin(), flags_.end(), [&](const Flag& x) { return x.name == name; });
            if (f == flags_.end()) {
                error = "unknown flag --" + name + ", see --help";
                return false;
            }
            // An empty valueName marks a plain switch.
            if (f->valueName.empty()) {
                if (!noValue()) return false;
            } else if (!take()) {
                return false;
            }
            // Switches are stored too, with an empty value, so that Flag() can tell them from
            // flags that were not given.
            o.extra[name] = value;
        }
    }
    return true;
}

int HeadlessHost::Main(int argc, char** argv) {
    // Skips the program name, and copes with an argc of 0, where there is none to skip.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::ios::sync_with_stdio(false);
    const int code = Run(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}

// Returns 2 when the arguments, script, profile, scene or an added flag are refused, 0 after
// --help, and otherwise the run's own exit code or kExitUnsaved.
int HeadlessHost::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HeadlessOptions o;
    bool help = false;
    std::string error;
    if (!ParseArgs(args, o, help, error)) {
        err << "reedwater-headless: " << error << "\n";
        return 2;
    }
    if (help) {
        out << Usage();
        return 0;
    }
    // Noted before the default is filled in, since afterwards a named scene and the default look
    // alike. A setup may replace only the default.
    const bool sceneNamed = !o.scene.empty();
    if (o.scene.empty()) o.scene = defaultScene_;
    InputScript script;
    if (!o.scriptPath.empty() && !LoadInputScript(o.scriptPath, script, error)) {
        err << "reedwater-headless: " << error << "\n";
        return 2;
    }

    // Services, then the world that uses them; they outlive it.
    std::unique_ptr<PreferenceStore> prefs;
    if (o.prefsDir.empty()) {
        prefs = MakeMemoryPreferenceStore();
    } else {
        std::string why;
        auto store = OpenProfile(o.prefsDir, &why);
        if (!store) {
            err << "reedwater-headless: " << why << "\n";
            return 2;
        }
        // A store that opened but cannot keep its data ends the run here, before any frame, so
        // that progress is not lost without notice.
        if (!store->persistent()) {
            err << "reedwater-headless: the profile in " << o.prefsDir << " cannot be used: " << store->problem() << "\n";
            return 2;
        }
        prefs = std::move(store);
    }
    // The device's clock is fixed (mid-month, midday) and runs with the
    // host's time, so day-of-month rewards replay like everything else.
    World* clockWorld = nullptr;
    // The clock is needed before the world exists, so it captures the pointer by reference and
    // counts from zero until the pointer is set below. It follows unscaled time, so pausing the
    // game does not stop it. With --clock-days 3 and 90 s run, it reads 12:01:30 UTC three days
    // after the base day.
    HostServices host(std::move(prefs), [&clockWorld, clockDays = o.clockDays] {
        using namespace std::chrono;
        const auto base = sys_days{year{2025} / June / 15} + days{clockDays} + hours{12};
        const double t = clockWorld ? clockWorld->time().unscaledTime : 0.0;
        return time_point_cast<system_clock::duration>(base + duration<double>(t));
    });
    host.device.spawnOpener = false;
    Input& input = host.input;
    World world(host.services(), o.seed);
    clockWorld = &world;
    world.AddServiceSystems();

    HeadlessRun run(world, input, *host.prefs, host.audio, o, out);
    // Tags each line with the frame in which it was logged. The quiet option is tested per line,
    // so the sink stays in place either way.
    world.log().sink = [&](DevLog::Level, std::string_view line) {
        if (!o.quiet) out << "[" << run.frame_ << "] " << line << '\n';
    };
    // The sink points into `run`; unhook it before `run` goes, on every path
    // (the world logs while tearing down).
    struct Unhook {
        DevLog& log;
        ~Unhook() { log.sink = nullptr; }
    } unhook{world.log()};

    for (auto& [name, e] : scenes_) world.scenes().Register(name, e.builder);
    // Setups run after the host's scenes are registered and before the scene is looked up, so they
    // can add scenes to the world or choose the start scene and frame count.
    for (auto& s : setups_) s(run);
    // The scene is the one from the command line, else the setup's choice, else the host's
    // default.
    if (!sceneNamed && !run.startScene.empty()) o.scene = run.startScene;
    if (o.frames < 0 && run.startFrames >= 0) o.frames = run.startFrames;
    if (!world.scenes().Has(o.scene)) {
        err << "reedwater-headless: unknown scene \"" << o.scene << "\"; scenes:";
        for (auto& n : world.scenes().Names()) err << " " << n;
        err << "\n";
        return 2;
    }
    // Flags take effect in the order they were registered, not as typed, and before the scene
    // loads, so what they set is there while it is built. A non-empty answer from apply is an
    // error text and ends the run.
    for (auto& f : flags_) {
        const std::string* v = run.Flag(f.name);
        if (!v || !f.apply) continue;
        std::string why = f.apply(run, *v);
        if (!why.empty()) {
            err << "reedwater-headless: --" << f.name << ": " << why << "\n";
            return 2;
        }
    }
    int frames = o.frames;
    // Neither the command line nor a setup gave a count. A scene that a setup registered straight
    // on the world has no entry here and gets 600.
    if (frames < 0) {
        auto it = scenes_.find(o.scene);
        frames = it != scenes_.end() ? it->second.defaultFrames : 600;
    }
    run.frames_ = frames;

    out << "reedwater-headless scene=" << o.scene << " frames=" << frames << " dt=" << FormatFixed(o.dt, 6)
        << " seed=" << o.seed << " script=" << (o.scriptPath.empty() ? "none" : "yes") << '\n';

    // Loaded after the header is printed, so that lines logged while building the scene come below
    // it.
    world.scenes().LoadNow(o.scene);
    InputScriptPlayer player(std::move(script));
    int ran = 0;
    // The order within a frame matters: input is opened, the script writes its events into it,
    // hooks run, and only then does the world step, so components see this frame's input. A hook
    // that calls Stop still gets this frame's world step.
    for (int f = 0; f < frames && !run.stopped_; ++f) {
        run.frame_ = f;
        input.BeginFrame();
        player.Apply(f, o.dt, input, world, o.quiet ? nullptr : &world.log());
        for (auto& h : frameHooks_) h(run);
        world.Frame(o.dt);
        ran = f + 1;
    }
    // Frames are numbered from 0, so after 600 frames this is 600, one past the last. frames_
    // changes from the planned count to the real one, which is lower after a Stop, before Dump
    // prints it.
    run.frame_ = ran;
    run.frames_ = ran;
    Dump(run, out);
    // A run whose profile did not reach the disk must not pass for one that did.
    if (const int failed = host.prefs->failedWrites(); failed > 0) {
        const std::string why = host.prefs->unsavedReason();
        err << "reedwater-headless: " << failed << " profile write" << (failed == 1 ? "" : "s")
            << " failed; progress of this run is not saved"
            << (why.empty() ? std::string(" (a later attempt wrote it)") : ": " + why) << "\n";
        // Replaces only a success; a failure code set through Stop is kept.
        if (run.exitCode_ == 0) return kExitUnsaved;
    }
    return run.exitCode_;
}

std::string HeadlessHost::Describe(const Component& c) const {
    std::string line = TypeName(c);
    // Walks from the back, so a later describer for a type beats an earlier one. No result means
    // the describer does not handle this type and the search goes on; an empty text ends it with
    // nothing added.
    for (auto it = describers_.rbegin(); it != describers_.rend(); ++it)
        if (auto d = (*it)(c)) {
            if (!d->empty()) line += " " + *d;
            break;
        }
    if (!c.enabled()) line += " (disabled)";
    return line;
}

void HeadlessHost::Dump(HeadlessRun& run, std::ostream& out) const {
    World& world = run.world;
    out << "--- state ---\n";
    out << "scene " << world.scenes().activeScene() << " frames " << run.frames_ << " time " << FormatFixed(world.time().time)
        << " real " << FormatFixed(world.time().unscaledTime) << " timescale " << FormatFixed(world.time().timeScale, 2) << '\n';

    size_t live = 0;
    for (auto& o : world.objects())
        if (!o->destroyed()) ++live;
    out << "objects " << live << '\n';
    // A std::function, because the lambda calls itself by name to print the children, each level
    // indented two more spaces.
    std::function<void(const GameObject&, int)> print = [&](const GameObject& g, int depth) {
        const std::string pad(static_cast<size_t>(depth) * 2, ' ');
        const Transform& t = g.transform();
        std::string line = pad + g.name;
        if (g.tag != "Untagged") line += " [" + g.tag + "]";
        if (!g.activeSelf()) line += " (inactive)";
        line += " pos=" + FormatVec3(t.position());
        const Vec3 e = t.eulerAngles();
        // Compares the printed text and not the angles, so a turn of 0.04 degrees, which would
        // show as 0.0, is left out. This counts on FormatFixed dropping the sign of a negative
        // zero.
        if (FormatVec3(e, 1) != "(0.0, 0.0, 0.0)") line += " rot=" + FormatVec3(e, 1);
        if (!(t.localScale == Vec3::One())) line += " scale=" + FormatVec3(t.localScale);
        out << line << '\n';
        for (auto& c : g.components())
            if (!c->destroyed()) out << pad << "  - " << Describe(*c) << '\n';
        for (Transform* ch : t.children())
            if (!ch->gameObject().destroyed()) print(ch->gameObject(), depth + 1);
    };
    // Starts from objects without a parent only; the rest are reached through their parents, so
    // none is printed twice.
    for (auto& o : world.objects())
        if (!o->destroyed() && !o->transform().parent()) print(*o, 0);

    const auto voices = run.audio.Voices(world);
    out << "audio " << (run.audio.paused() ? "paused" : "on") << " voices " << voices.size() << '\n';
    for (auto& v : voices)
        out << "  voice " << v.id << " " << (v.clip ? v.clip->name : "?") << " on " << v.objectName << " t=" << FormatFixed(v.time)
            << " gain=" << FormatFixed(v.gain, 2) << " pitch=" << FormatFixed(v.pitch, 2) << (v.loop ? " loop" : "")
            << (v.oneShot ? " oneshot" : "") << '\n';

    if (Device* d = world.services().device)
        out << "device vibrations " << d->vibrateCount() << " awake " << (d->neverSleep() ? "yes" : "no") << " opened "
            << d->openedCount() << (d->lastURL().empty() ? "" : " last " + d->lastURL()) << '\n';

    auto entries = run.prefs.List();
    // Sorted by key so that the dump does not depend on the order in which the store lists its
    // entries.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.key < b.key; });
    out << "prefs " << entries.size() << '\n';
    for (auto& e : entries) {
        // The key of a hidden entry is still printed, and only its value is held back.
        const bool hidden = std::find(hiddenPrefs_.begin(), hiddenPrefs_.end(), e.key) != hiddenPrefs_.end();
        out << "  " << e.key << " = " << (hidden ? std::string("(hidden)") : e.text) << '\n';
    }

    std::vector<std::string> lines;
    // Hooks add to a list instead of writing to the stream, so their lines land together, just
    // before the end mark.
    for (auto& h : dumpHooks_) h(run, lines);
    for (auto& l : lines) out << l << '\n';
    out << "--- end ---\n";
}

}  // namespace rw

// ---- the demo outing ----------------------------------------------------------
namespace rw {
namespace {

// Rows round the lake for a while, rests, rows on.
class DemoBoat : public Component {
public:
    float radius = 6.0f;       // m
    float angle = 0.0f;        // degrees round the lake
    float rowSpeed = 25.0f;    // degrees a second while rowing
    bool rowing = false;

    void Start() override {
        // Boat and angler draw from the same world generator, so adding, removing or reordering a
        // draw shifts the later values that a given seed produces.
        radius = world().random().Range(4.0f, 8.0f);
        angle = world().random().Range(0.0f, 360.0f);
        anim_ = gameObject().GetComponent<Animator>();
        oars_ = gameObject().GetComponent<AudioSource>();
        StartRoutine(Strokes());
        Place();
    }
    void Update() override {
        // Uses scaled time, so the boat stands still while the angler's pause holds timeScale at
        // 0. Repeat brings the angle back into 0 to 360: 359.8 plus a step of 0.4 becomes 0.2.
        if (rowing) angle = mathf::Repeat(angle + rowSpeed * world().time().deltaTime, 360.0f);
        if (anim_) {
            anim_->SetBool("isRowing", rowing);
            anim_->speed = rowing ? 1.4f : 1.0f;
        }
        Place();
    }

private:
    // Never returns; the two waits are what hand control back to the world, and without them the
    // loop would hang the frame. Update reads the rowing flag that is switched here.
    Routine Strokes() {
        for (;;) {
            rowing = true;
            if (oars_ && !oars_->isPlaying()) oars_->Play();
            world().log().Info("lodka: wioslowanie");
            co_await WaitSeconds{world().random().Range(2.5f, 4.5f)};
            rowing = false;
            if (oars_) oars_->Stop();
            world().log().Info("lodka: postoj");
            co_await WaitSeconds{world().random().Range(1.0f, 2.0f)};
        }
    }
    // Puts the boat on a circle round (0, 0, 10): with radius 6, angle 0 gives (6, 0, 10) and
    // angle 90 gives (0, 0, 16). The negative yaw turns the boat along with its place on the
    // circle.
    void Place() {
        const float a = angle * kDeg2Rad;
        transform().localPosition = {std::cos(a) * radius, 0.0f, std::sin(a) * radius + 10.0f};
        transform().SetEulerAngles({0.0f, -angle, 0.0f});
    }
    Animator* anim_ = nullptr;
    AudioSource* oars_ = nullptr;
};

// Casts on a timer or where the script touches, waits for a bite, lands the
// fish and counts the catch in the profile.
class DemoAngler : public Component {
public:
    // Runs in a ring: Cast sets Casting, Land sets Waiting, and WaitForBite sets Bite and then
    // Idle again. Only Idle lets a touch start a cast.
    enum class Phase { Idle, Casting, Waiting, Bite };
    Phase phase = Phase::Idle;
    Vec3 target{0, 0, 8};
    int catches = 0;
    float lastWeight = 0.0f;  // kg
    // Set by BuildDemo once the component has been added. Without it Sound() returns null.
    std::shared_ptr<const SoundBank> bank;  // the scene's sounds

    void Start() override {
        anim_ = gameObject().GetComponent<Animator>();
        // The float is looked up by name, so it must match the one in BuildDemo. If it is missing,
        // the pointers stay null and their uses are skipped.
        if (GameObject* f = world().Find("Float")) {
            float_ = f;
            floatAnim_ = f->GetComponent<Animator>();
            splash_ = f->GetComponent<AudioSource>();
        }
        if (anim_)
            anim_->AddStateEvent("Cast", 0.5f, [this] { world().log().Info("wedka: wyrzut"); });
        // The "cast" label lets Update cancel this timer when a touch comes first.
        Schedule(1.0f, [this] { Cast(RandomTarget()); }, "cast");
    }

    void Update() override {
        Input* in = world().services().input;
        if (!in) return;
        if (in->pointerBegan()) {
            const Vec2 p = in->pointerPosition();
            const Vec2 size = in->screenSize();
            // Maps the screen to the water: x runs from -10 to 10 and z from 3 at the bottom to 18
            // at the top. On an 800 by 600 screen a touch at (600, 300) gives (5, 0, 10.5). The
            // floor of 1 avoids dividing by a zero size.
            const Vec3 aim{(p.x / std::max(1.0f, size.x) - 0.5f) * 20.0f, 0.0f, p.y / std::max(1.0f, size.y) * 15.0f + 3.0f};
            world().log().Info("cel: " + FormatVec3(aim, 2));
            // A touch in another phase is logged but casts nothing. The waiting timer must go
            // first, or it would start a second cast in the middle of this one.
            if (phase == Phase::Idle) {
                CancelScheduled("cast");
                Cast(aim);
            }
        }
        if (in->BackKeyDown()) {
            // Switches between 0 and 1, so a different scale from before the pause is not
            // restored. The log line below reads the new value: above 0 means the pause has just
            // ended.
            world().time().timeScale = world().time().timeScale > 0.0f ? 0.0f : 1.0f;
            world().log().Info(world().time().timeScale > 0.0f ? "pauza: koniec" : "pauza");
        }
    }

private:
    Vec3 RandomTarget() { return {world().random().Range(-6.0f, 6.0f), 0.0f, world().random().Range(5.0f, 14.0f)}; }

    void Cast(Vec3 at) {
        target = at;
        phase = Phase::Casting;
        if (anim_) anim_->SetTrigger("Throw");
        world().log().Info("rzut na " + FormatVec3(at, 2));
        // One second matches the length of the "Cast" state in BuildDemo, so change the two
        // together.
        Schedule(1.0f, [this] { Land(); }, "land");
    }

    void Land() {
        phase = Phase::Waiting;
        if (float_) float_->transform().localPosition = target;
        // The numbers 4, 2 and 0 sent as FloatBehaviour are the ones the float's transitions in
        // BuildDemo test for.
        if (floatAnim_) floatAnim_->SetInteger("FloatBehaviour", 4);
        if (splash_) {
            splash_->pitch = 2.0f;
            splash_->clip = Sound(sound::SplashSmall);
            splash_->Play();
        }
        world().log().Info("splawik w wodzie");
        StartRoutine(WaitForBite());
    }

    // Takes the rest of the catch, from the wait for a bite to the next cast. The waits in it let
    // frames go by, so phase is what tells Update and the dump how far it has got.
    Routine WaitForBite() {
        co_await WaitSeconds{world().random().Range(1.5f, 4.0f)};
        phase = Phase::Bite;
        if (floatAnim_) floatAnim_->SetInteger("FloatBehaviour", 2);
        if (splash_) splash_->PlayOneShot(Sound(sound::BitePlop));
        world().log().Info("branie!");
        co_await WaitSeconds{1.5f};
        // Rounds to hundredths of a kilogram, so 1.2345 is kept as 1.23 and the stored weight
        // agrees with the two decimals printed.
        lastWeight = mathf::RoundHalfEven(world().random().Range(0.1f, 3.0f) * 100.0f) / 100.0f;
        ++catches;
        // Adds to the count in the profile, which goes on from run to run with --prefs-dir, while
        // catches starts at 0 each time.
        if (PreferenceStore* prefs = world().services().prefs) prefs->SetInt("DEMO_CATCHES", prefs->GetInt("DEMO_CATCHES") + 1);
        if (splash_) splash_->PlayOneShot(Sound(sound::Coins), 0.5f);
        if (floatAnim_) floatAnim_->SetInteger("FloatBehaviour", 0);
        world().log().Info("ryba: " + FormatFixed(lastWeight, 2) + " kg");
        // Idle is set before the next cast is scheduled, so a touch during the pause between casts
        // can take its place.
        phase = Phase::Idle;
        Schedule(world().random().Range(0.5f, 2.0f), [this] { Cast(RandomTarget()); }, "cast");
    }

    AudioClipPtr Sound(std::string_view name) { return bank ? bank->Get(name) : nullptr; }

    Animator* anim_ = nullptr;
    GameObject* float_ = nullptr;
    Animator* floatAnim_ = nullptr;
    AudioSource* splash_ = nullptr;
};

// The switch has no default, so compilers that check enum switches can warn when a phase is added
// without a name.
const char* PhaseName(DemoAngler::Phase p) {
    switch (p) {
        case DemoAngler::Phase::Idle: return "Idle";
        case DemoAngler::Phase::Casting: return "Casting";
        case DemoAngler::Phase::Waiting: return "Waiting";
        case DemoAngler::Phase::Bite: return "Bite";
    }
    return "?";
}

// Builds the demo's objects and wires them by name: animator parameters and states, and the
// "Float" object, must match the strings used in DemoBoat and DemoAngler, because a misspelling is
// not caught by the compiler.
void BuildDemo(World& w, std::shared_ptr<SoundBank> bank) {
    auto& water = w.CreateObject("Water");
    water.tag = "Water";

    auto& cam = w.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().localPosition = {0, 2, -2};
    cam.AddComponent<AudioListener>();

    auto& ambience = w.CreateObject("Ambience");
    auto& amb = ambience.AddComponent<AudioSource>(bank->Get(sound::AmbienceCalm));
    amb.loop = true;
    amb.volume = 0.4f;
    amb.playOnAwake = true;

    auto boatAnim = std::make_shared<AnimatorController>();
    // DemoBoat sets isRowing every frame, and the two transitions below follow it in both
    // directions with a 0.2 blend.
    boatAnim->Bool("isRowing").State("Idle", 2.0f, true).State("Row", 1.2f, true);
    boatAnim->Transition("Idle", "Row").When(If("isRowing")).Blend(0.2f);
    boatAnim->Transition("Row", "Idle").When(IfNot("isRowing")).Blend(0.2f);
    auto& boat = w.CreateObject("Boat");
    boat.AddComponent<Animator>(boatAnim);
    auto& oars = boat.AddComponent<AudioSource>(bank->Get(sound::Rowing));
    oars.loop = true;
    oars.spatialBlend = 1.0f;
    oars.minDistance = 3.0f;
    boat.AddComponent<DemoBoat>();

    auto floatAnim = std::make_shared<AnimatorController>();
    floatAnim->Int("FloatBehaviour").State("Calm", 2.0f, true).State("Landed", 0.5f).State("Bite", 0.8f, true);
    floatAnim->Transition("Calm", "Landed").When(IntEquals("FloatBehaviour", 4));
    // Leaves the landing when its state has played out, unless a bite has come, in which case the
    // transition to "Bite" applies.
    floatAnim->Transition("Landed", "Calm").ExitTime(1.0f).When(IntNotEqual("FloatBehaviour", 2));
    floatAnim->Transition("Calm", "Bite").When(IntEquals("FloatBehaviour", 2));
    floatAnim->Transition("Landed", "Bite").When(IntEquals("FloatBehaviour", 2));
    floatAnim->Transition("Bite", "Calm").When(IntEquals("FloatBehaviour", 0));
    auto& flt = w.CreateObject("Float");
    flt.transform().localPosition = {0, 0, 2};
    flt.AddComponent<Animator>(floatAnim);
    auto& splash = flt.AddComponent<AudioSource>();
    splash.spatialBlend = 1.0f;
    splash.minDistance = 5.0f;

    auto anglerAnim = std::make_shared<AnimatorController>();
    anglerAnim->Trigger("Throw").State("Idle", 3.0f, true).State("Cast", 1.0f);
    // The cast can start from any state on the "Throw" trigger. The way back has no condition but
    // the end of the state, so DemoAngler need not reset anything.
    anglerAnim->AnyState("Cast").When(If("Throw"));
    anglerAnim->Transition("Cast", "Idle").ExitTime(1.0f).Blend(0.1f);
    auto& angler = w.CreateObject("Angler");
    angler.tag = "Player";
    angler.AddComponent<Animator>(anglerAnim);
    angler.AddComponent<DemoAngler>().bank = bank;
    w.log().Info("demo: jezioro gotowe");
}

}  // namespace

void RegisterDemoScene(HeadlessHost& host) {
    // One bank shared by the scene builder's captures. It is empty at registration and filled by
    // the first build, so a host that never runs the demo skips the synthesis, and loading the
    // scene again reuses the clips.
    auto bank = std::make_shared<SoundBank>();
    host.AddScene(kDemoScene, [bank](World& w) {
        if (bank->clips().empty()) *bank = SynthesizeGameSounds(1);
        BuildDemo(w, bank);
    }, 600);
    // Becomes the default only if the host has none yet, so a default chosen before this call
    // stays.
    if (host.defaultScene().empty()) host.SetDefaultScene(kDemoScene);
    host.AddComponentDump<DemoBoat>([](const DemoBoat& b) {
        return std::string(b.rowing ? "rowing" : "resting") + " angle=" + FormatFixed(b.angle, 1) + " radius=" + FormatFixed(b.radius, 2);
    });
    host.AddComponentDump<DemoAngler>([](const DemoAngler& a) {
        return std::string("phase=") + PhaseName(a.phase) + " catches=" + std::to_string(a.catches) +
               " last=" + FormatFixed(a.lastWeight, 2) + " target=" + FormatVec3(a.target, 2);
    });
}

}  // namespace rw
