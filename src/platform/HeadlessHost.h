#pragma once
// The game without a window: runs a named scene for a number of frames at
// a fixed frame time, with a seed and an optional input script, and prints
// the developer log as it is written and a state dump at the end. The same
// seed, script and flags print the same bytes on every run: output carries
// no clock readings and no addresses, and lists follow creation order.
//
// Game code extends the host before `Run`:
//   HeadlessHost host;
//   RegisterDemoScene(host);
//   host.AddSetup([](HeadlessRun& run) { /* singletons, templates, scenes */ });
//   host.AddScene("Lake", BuildLake, 3600);
//   host.SetDefaultScene("Lake");
//   host.AddFlag({"bot", "", "let the bot fish", nullptr});
//   host.AddFlag({"prefs", "FILE", "start from this profile", ApplyPrefsFile});
//   host.AddDumpHook([](HeadlessRun& run, std::vector<std::string>& lines) { ... });
//   host.AddComponentDump<FishManager>([](const FishManager& f) { return "state=" + ...; });
//   return host.Main(argc, argv);
//
// Output, in order: one header line; log lines "[frame] text" (frame -1 is
// set-up and scene load) unless --quiet; lines hooks print; then the dump
// between "--- state ---" and "--- end ---".

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneManager.h"

namespace rw {

class World;
class Input;
class PreferenceStore;
class AudioSystem;
class SoundBank;
class Component;

struct HeadlessOptions {
    std::string scene;            // empty: the default scene
    int frames = -1;              // -1: the scene's own count
    float dt = 1.0f / 60.0f;      // s of real time per frame
    uint64_t seed = 1;            // the world's random source
    std::string scriptPath;       // input script (see InputScript.h); empty: none
    std::string prefsDir;         // profile folder; empty: a profile in memory only
    int clockDays = 0;            // the device's calendar starts this many days later (a later play day)
    bool quiet = false;           // no log lines, only the header and the dump
    std::map<std::string, std::string, std::less<>> extra;  // registered flags given: name -> value ("" for switches)
};

// A run in progress, handed to every hook.
class HeadlessRun {
public:
    World& world;
    Input& input;
    PreferenceStore& prefs;
    AudioSystem& audio;
    const HeadlessOptions& options;

    // The game's synthesized sounds, made on first use.
    SoundBank& sounds();
    // Frame about to run or running (0 is the first); -1 during set-up.
    int frame() const { return frame_; }
    int frames() const { return frames_; }
    // A registered flag's value when given ("" for a switch); null otherwise.
    const std::string* Flag(std::string_view name) const;
    // Set during set-up: the scene to start in when the command line named
    // none (a bot that plays a scene of its own).
    std::string startScene;
    // ... and the frames to run when it named no --frames count; -1: the scene's own.
    int startFrames = -1;
    // Ends the run after the current frame; the dump still prints.
    void Stop(int exitCode = 0);
    bool stopped() const { return stopped_; }
    // Writes a line to the output, in order with the log.
    void Print(std::string_view line);

    HeadlessRun(World& w, Input& i, PreferenceStore& p, AudioSystem& a, const HeadlessOptions& o, std::ostream& out);
    ~HeadlessRun();

private:
    friend class HeadlessHost;
    std::ostream& out_;
    std::unique_ptr<SoundBank> sounds_;
    int frame_ = -1;
    int frames_ = 0;
    bool stopped_ = false;
    int exitCode_ = 0;
};

// Number formatting that prints the same everywhere: fixed decimals, and
// no "-0.000".
std::string FormatFixed(double v, int decimals = 3);
std::string FormatVec3(Vec3 v, int decimals = 3);

class HeadlessHost {
public:
    struct Flag {
        std::string name;       // without the dashes: "bot" for --bot
        std::string valueName;  // empty: a switch; else shown in the help, e.g. "FILE"
        std::string help;
        // Checks and applies the value after set-up, before the scene loads;
        // returns an error text (empty when fine). May be null: hooks can
        // read the value through HeadlessRun::Flag instead.
        std::function<std::string(HeadlessRun&, std::string_view value)> apply;
    };

    HeadlessHost();
    ~HeadlessHost();

    // ---- registration ------------------------------------------------------
    // A scene the host can run; `defaultFrames` runs when --frames is not given.
    void AddScene(std::string name, SceneBuilder builder, int defaultFrames = 600);
    // The scene run without --scene (the demo until a game sets its own).
    void SetDefaultScene(std::string name) { defaultScene_ = std::move(name); }
    const std::string& defaultScene() const { return defaultScene_; }
    // Returns false (and changes nothing) when the name is taken.
    bool AddFlag(Flag flag);
    // Runs once the world and its services exist, in order, before the
    // flags apply and the scene loads.
    void AddSetup(std::function<void(HeadlessRun&)> fn) { setups_.push_back(std::move(fn)); }
    // Runs before every frame, after the script's input for that frame (bots).
    void AddFrameHook(std::function<void(HeadlessRun&)> fn) { frameHooks_.push_back(std::move(fn)); }
    // Appends lines to the end-of-run dump, after the objects.
    void AddDumpHook(std::function<void(HeadlessRun&, std::vector<std::string>&)> fn) { dumpHooks_.push_back(std::move(fn)); }
    // A profile key whose value is a secret: the dump shows "(hidden)" for it.
    void HidePref(std::string key) { hiddenPrefs_.push_back(std::move(key)); }
    // Describes components of type T in the object list (after the type name).
    template <class T>
    void AddComponentDump(std::function<std::string(const T&)> describe) {
        describers_.push_back([d = std::move(describe)](const Component& c) -> std::optional<std::string> {
            if (auto* t = dynamic_cast<const T*>(&c)) return d(*t);
            return std::nullopt;
        });
    }

    // ---- running -------------------------------------------------------------
    // Exit code of a run in which a profile write failed (message on `err`).
    static constexpr int kExitUnsaved = 3;

    // `args` without the program name. Returns the exit code: 0, 2 for bad
    // flags or a bad script (message on `err`), kExitUnsaved, or what a
    // hook passed to Stop.
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    int Main(int argc, char** argv);
    std::string Usage() const;

    // Reads flags into `o`; false with a message for bad ones. `help` is set
    // for --help.
    bool ParseArgs(const std::vector<std::string>& args, HeadlessOptions& o, bool& help, std::string& error) const;

private:
    struct SceneEntry {
        SceneBuilder builder;
        int defaultFrames;
    };
    using Describer = std::function<std::optional<std::string>(const Component&)>;
    void Dump(HeadlessRun& run, std::ostream& out) const;
    std::string Describe(const Component& c) const;

    std::map<std::string, SceneEntry, std::less<>> scenes_;
    std::string defaultScene_;
    std::vector<Flag> flags_;
    std::vector<std::function<void(HeadlessRun&)>> setups_;
    std::vector<std::function<void(HeadlessRun&)>> frameHooks_;
    std::vector<std::function<void(HeadlessRun&, std::vector<std::string>&)>> dumpHooks_;
    std::vector<std::string> hiddenPrefs_;
    std::vector<Describer> describers_;
};

// The stand-in outing: a boat rowing round the lake, an angler casting at
// whatever the script touches, bites on a timer, ambience and splashes.
// Registers the scene "Demo" and makes it the default. It needs nothing of
// the game, and a game's host starts none of its services for it.
inline constexpr const char* kDemoScene = "Demo";
void RegisterDemoScene(HeadlessHost& host);

}  // namespace rw
