#pragma once
// The desktop game: a window, the renderer, sound and the mouse-and-keys
// input around a World. Game code registers its scenes and set-up before
// Main, as with the headless host:
//
//   DesktopHost host;
//   RegisterTestLake(host);                      // scenes
//   host.AddSetup([](DesktopRun& run) { ... });  // singletons, services
//   return host.Main(argc, argv);
//
// Flags (a settings file gives defaults, flags win):
//   --width N --height N      window size in pixels (1280 x 720)
//   --fullscreen              start fullscreen (F11 toggles)
//   --server ADDRESS          game server endpoint, e.g. http://127.0.0.1:8080
//   --settings FILE           "key = value" lines: width, height, fullscreen,
//                             server, vsync, audio (default: desktop.cfg in the
//                             data folder, when present)
//   --scene NAME              scene to start with
//   --screenshot FILE         render --frames frames (default 60) at 1/60 s
//                             each, write the last one as PNG and exit
//   --frames N
//   --prefs DIR               profile folder (default: the data folder; a
//                             screenshot run keeps its profile in memory)
//   --seed N                  the world's random seed
//   --fixed-step              advance the game 1/60 s a frame whatever the
//                             clock says (tests, recordings)
//   --no-audio, --no-vsync
//   --stats                   print frame time figures at exit

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SceneManager.h"

namespace rw {
class World;
class Input;
class UISystem;
class AudioSystem;
class RenderSettings;
class PhysicsWorld;
class PreferenceStore;
struct Picture;
}  // namespace rw

namespace rw::desktop {

class GlRenderer;
class DesktopWindow;

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool audio = true;
    std::string server;          // empty: the game's own default
    std::string settingsPath;
    std::string scene;           // empty: the default scene
    std::string screenshotPath;  // non-empty: screenshot run
    int frames = -1;
    std::string prefsDir;
    uint64_t seed = 0;           // 0: from the clock
    bool stats = false;
    bool fixedStep = false;      // 1/60 s of game time a frame (screenshot runs too)
};

// Reads "key = value" lines into `o` (unknown keys and bad values are
// reported in `warnings` and skipped). False when the file cannot be read.
bool LoadDesktopSettings(const std::string& path, DesktopOptions& o, std::vector<std::string>* warnings = nullptr);
// False with a message for bad flags; `help` set for --help.
bool ParseDesktopArgs(const std::vector<std::string>& args, DesktopOptions& o, bool& help, std::string& error);

// A running game, handed to set-up and frame hooks.
struct DesktopRun {
    World& world;
    Input& input;
    UISystem& ui;
    AudioSystem& audio;
    RenderSettings& render;
    PhysicsWorld& physics;
    PreferenceStore& prefs;
    GlRenderer& renderer;
    const DesktopOptions& options;
    int frame = 0;
    bool stop = false;  // a frame hook sets it to end the run after this frame
    // A frame hook clears it for a frame nobody looks at (a run that only
    // wants its pictures, taken by the hook or at the screenshot frame):
    // the frame is played but not drawn. Set again before every frame.
    bool draw = true;
};

class DesktopHost {
public:
    DesktopHost();
    ~DesktopHost();

    void AddScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }
    void SetDefaultScene(std::string name) { defaultScene_ = std::move(name); }
    void AddSetup(std::function<void(DesktopRun&)> fn) { setups_.push_back(std::move(fn)); }
    void AddFrameHook(std::function<void(DesktopRun&)> fn) { frameHooks_.push_back(std::move(fn)); }

    int Main(int argc, char** argv);
    // `args` without the program name. 0 on a normal end, 1 when the
    // window or renderer cannot start, 2 for bad flags.
    int Run(const std::vector<std::string>& args);
    static std::string Usage();

    // Figures of the last run.
    double firstFrameSeconds() const { return firstFrame_; }
    double meanFrameMs() const { return meanFrameMs_; }

private:
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string defaultScene_;
    std::vector<std::function<void(DesktopRun&)>> setups_;
    std::vector<std::function<void(DesktopRun&)>> frameHooks_;
    double firstFrame_ = 0;
    double meanFrameMs_ = 0;
};

// Writes a picture as PNG. False (and a message) when it cannot.
bool WritePng(const std::string& path, const Picture& picture, std::string* error = nullptr);

}  // namespace rw::desktop
