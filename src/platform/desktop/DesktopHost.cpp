/*
 * Runs the game in a desktop window: it settles the options, opens the window and renderer, builds
 * the services and the world, then loops over input, hooks, world and drawing until something asks
 * to stop. Options are layered, with flags overriding the settings file and that overriding the
 * values already set. Registered setups and frame hooks share one run record, through which they
 * can end the loop or skip drawing. The services and callbacks are tied to locals of the run
 * function, so the order of their declarations matters. A screenshot run takes the same path with
 * a fixed step and a set number of frames.
 */
#include "platform/desktop/DesktopHost.h"

#include <SDL.h>
#include <sys/resource.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/AudioSystem.h"
#include "platform/DataDir.h"
#include "platform/Device.h"
#include "platform/HostServices.h"
#include "platform/HttpClient.h"
#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "platform/Picture.h"
#include "platform/PreferenceStore.h"
#include "platform/PublisherServices.h"
#include "platform/RenderSettings.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/UISystem.h"
#include "platform/World.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/Rumble.h"
#include "platform/desktop/SdlAudio.h"

namespace rw::desktop {
namespace {

// Text of nothing but blanks gives an empty string; otherwise both ends are known to exist.
std::string Trim(std::string s) {
    auto b = s.find_first_not_of(" \t\r\n");
    auto e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Succeeds only if the whole text is a number within lo..hi; "12px" stops after two of four
// characters and fails. Empty or overflowing text makes stol throw, which is caught here. On
// failure out keeps its earlier value.
bool ParseInt(const std::string& s, int lo, int hi, int& out) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size() || v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

// The result says whether the word was understood, not what it means; the comma expressions store
// the value and then return true. Words must be lower case, and an unknown one leaves out
// unchanged.
bool ParseBool(const std::string& s, bool& out) {
    if (s == "1" || s == "true" || s == "yes" || s == "on") return out = true, true;
    if (s == "0" || s == "false" || s == "no" || s == "off") return out = false, true;
    return false;
}

}  // namespace

bool WritePng(const std::string& path, const Picture& p, std::string* error) {
    if (!p.Valid()) {
        if (error) *error = "empty picture";
        return false;
    }
    // Four bytes per pixel, rows packed without padding, hence the stride of width * 4.
    if (!stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Returns false only when the file cannot be opened. A bad line adds a warning and is passed over,
// so one typo does not lose the other settings.
bool LoadDesktopSettings(const std::string& path, DesktopOptions& o, std::vector<std::string>* warnings) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int n = 0;
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back(path + ":" + std::to_string(n) + ": " + w);
    };
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a warning matches the one in an
        // editor.
        ++n;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first equals sign, so a value may contain more of them. A # starts a
        // comment only at the start of a line; after a value it belongs to the value.
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            warn("expected key = value");
            continue;
        }
        std::string k = Trim(line.substr(0, eq)), v = Trim(line.substr(eq + 1));
        bool ok = true;
        if (k == "width") ok = ParseInt(v, 64, 16384, o.width);
        else if (k == "height") ok = ParseInt(v, 64, 16384, o.height);
        else if (k == "fullscreen") ok = ParseBool(v, o.fullscreen);
        else if (k == "vsync") ok = ParseBool(v, o.vsync);
        else if (k == "audio") ok = ParseBool(v, o.audio);
        else if (k == "server") o.server = v;
        else {
            warn("unknown setting \"" + k + "\"");
            continue;
        }
        if (!ok) warn("bad value \"" + v + "\" for " + k);
    }
    return true;
}

// Reads the settings file before walking the flags, so a flag wins wherever --settings stands
// among them. On false, error holds the reason and o may be partly changed.
bool ParseDesktopArgs(const std::vector<std::string>& args, DesktopOptions& o, bool& help, std::string& error) {
    help = false;
    // A settings file first (flags override it).
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--settings") o.settingsPath = args[i + 1];
    // A file asked for by name must be readable, or the start fails; desktop.cfg in the data
    // directory is optional and its absence goes unreported.
    if (!o.settingsPath.empty()) {
        std::vector<std::string> w;
        if (!LoadDesktopSettings(o.settingsPath, o, &w)) {
            error = "cannot read settings file " + o.settingsPath;
            return false;
        }
        for (auto& s : w) std::fprintf(stderr, "reedwater: %s\n", s.c_str());
    } else {
        std::string dir = ResolveDataDir();
        if (!dir.empty()) {
            std::vector<std::string> w;
            if (LoadDesktopSettings(dir + "/desktop.cfg", o, &w))
                for (auto& s : w) std::fprintf(stderr, "reedwater: %s\n", s.c_str());
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own step then goes past it to the next flag.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after this, so a wrong flag later in the line is still reported instead
        // of the help.
        if (a == "--help" || a == "-h") help = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--no-audio") o.audio = false;
        else if (a == "--no-vsync") o.vsync = false;
        else if (a == "--stats") o.stats = true;
        else if (a == "--fixed-step") o.fixedStep = true;
        else if (a == "--settings") ++i;
        else if (a == "--width" || a == "--height" || a == "--frames") {
            if (!value(v)) return false;
            int* dst = a == "--width" ? &o.width : a == "--height" ? &o.height : &o.frames;
            // Sizes share the settings file's limits of 64 to 16384, while frames take 1 to
            // 1000000. Unlike there, a bad value here stops the start.
            if (!ParseInt(v, a == "--frames" ? 1 : 64, a == "--frames" ? 1000000 : 16384, *dst)) {
                error = "bad value \"" + v + "\" for " + a;
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            try {
                size_t used = 0;
                o.seed = std::stoull(v, &used);
                // The throw sends trailing characters the same way as text stoull rejects: "12x"
                // uses two of three characters and ends in the message below.
                if (used != v.size()) throw 0;
            } catch (...) {
                error = "bad value \"" + v + "\" for --seed";
                return false;
            }
        } else if (a == "--server") {
            if (!value(o.server)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath)) return false;
        } else if (a == "--prefs") {
            if (!value(o.prefsDir)) return false;
        } else {
            error = "unknown flag " + a;
            return false;
        }
    }
    return true;
}

std::string DesktopHost::Usage() {
    return "usage: reedwater [--width N] [--height N] [--fullscreen] [--server ADDRESS] [--settings FILE]\n"
           "                 [--scene NAME] [--screenshot FILE.png] [--frames N] [--prefs DIR] [--seed N]\n"
           "                 [--no-audio] [--no-vsync] [--fixed-step] [--stats]\n"
           "mouse: the finger; wheel or R: reel; WASD/arrows: joystick; Esc: back; F11: fullscreen\n";
}

DesktopHost::DesktopHost() = default;
DesktopHost::~DesktopHost() = default;

int DesktopHost::Main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Run(args);
}

// Returns 0 after a normal run or help, 1 when the window, renderer or final screenshot fails, and
// 2 for bad arguments or an unknown scene.
int DesktopHost::Run(const std::vector<std::string>& args) {
    using Clock = std::chrono::steady_clock;
    // Taken before anything else, so the first-frame time covers the whole start-up.
    auto t0 = Clock::now();
    DesktopOptions o;
    bool help = false;
    std::string error;
    if (!ParseDesktopArgs(args, o, help, error)) {
        std::cerr << "reedwater: " << error << "\n" << Usage();
        return 2;
    }
    if (help) {
        std::cout << Usage();
        return 0;
    }
    const bool shot = !o.screenshotPath.empty();
    // Negative means no limit, but a screenshot is taken on the last frame and so needs one: 60
    // frames put it at index 59.
    if (shot && o.frames < 0) o.frames = 60;
    if (o.scene.empty()) o.scene = defaultScene_;
    // The game's server client reads its address from the environment.
    if (!o.server.empty()) setenv("REEDWATER_SERVER", o.server.c_str(), 1);

    DesktopWindow window;
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    // A screenshot run has no viewer, so it does not wait for the display.
    wo.vsync = o.vsync && !shot;
    if (!window.Open(wo, &error)) {
        std::cerr << "reedwater: " << error << "\n";
        return 1;
    }
    GlRenderer renderer;
    if (!renderer.Init(&error)) {
        std::cerr << "reedwater: renderer: " << error << "\n";
        return 1;
    }

    // Services first, then the world that uses them; they outlive it.
    std::unique_ptr<PreferenceStore> profile;
    // Keeps a screenshot run from reading or changing the player's saved preferences, unless a
    // directory is named.
    if (shot && o.prefsDir.empty()) {
        profile = MakeMemoryPreferenceStore();
    } else if (std::string why; !(profile = OpenProfile(o.prefsDir, &why))) {
        // The game still starts: the store names the problem on screen and
        // keeps what the player does in memory.
        std::cerr << "reedwater: " << why << "\n";
        profile = std::make_unique<SqlitePreferenceStore>(o.prefsDir + "/" + SqlitePreferenceStore::kFileName);
    }
    HostServices host(std::move(profile));
    Input& input = host.input;
    input.SetScreenSize(window.drawableWidth(), window.drawableHeight());
    Device& device = host.device;
    Rumble rumble(device);
    // This and the callbacks below hold references to locals of this function. The world is
    // declared after those locals and so is destroyed first, which keeps the references valid
    // while its objects shut down.
    device.onVibrate = [&rumble] { rumble.Pulse(SDL_GetTicks64()); };
    device.hasWindow = true;
    device.windowMode = {o.width, o.height, o.fullscreen};
    device.onWindowMode = [&window](Device::WindowMode m) { window.SetMode(m.width, m.height, m.fullscreen); };
    std::vector<std::string> photos;  // taken after the frame that asked, before its interface is drawn
    device.takePhoto = [&photos](const std::string& file) { photos.push_back(file); };
    AudioSystem& audio = host.audio;
    SdlAudio sound;
    // If sound cannot be opened, no backend is set and the game carries on.
    if (o.audio && !shot && sound.Open()) audio.SetBackend(&sound);

    // Zero counts as no seed. An ordinary run then draws one from the clock, while a screenshot
    // run uses 1 on the next line so that repeated pictures start from the same random state.
    uint64_t seed = o.seed ? o.seed : static_cast<uint64_t>(Clock::now().time_since_epoch().count());
    World world(host.services(), shot && !o.seed ? 1 : seed);
    world.AddServiceSystems();

    RenderSettings& render = host.render;
    UISystem& ui = host.ui;
    DesktopRun run{world, input, ui, audio, render, host.physics, *host.prefs, renderer, o, 0};
    for (auto& [name, b] : scenes_) world.scenes().Register(name, b);
    // Setups come after the scenes are registered and before the name is checked and loaded, so
    // what they change in the world is in place for the first scene.
    for (auto& s : setups_) s(run);
    if (!world.scenes().Has(o.scene)) {
        std::cerr << "reedwater: unknown scene \"" << o.scene << "\"; scenes:";
        for (auto& n : world.scenes().Names()) std::cerr << " " << n;
        std::cerr << "\n";
        return 2;
    }
    world.scenes().LoadNow(o.scene);

    // Read after the first load, so only later scene changes make the loop drop the renderer's
    // caches.
    int loads = world.scenes().loadCount();
    auto last = Clock::now();
    double frameMsSum = 0, swapMsSum = 0, updateMsSum = 0;
    int measured = 0;
    int exitCode = 0;
    for (int frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        run.frame = frame;
        // Reset on each pass, so a hook has to ask again for every frame it wants left undrawn.
        run.draw = true;
        // Input starts its new frame before events are pumped into it; the hooks and the world
        // follow, so both see this frame's events.
        input.BeginFrame();
        if (!window.PumpEvents(input)) break;
        auto now = Clock::now();
        // With the fixed step, 60 frames are one second of game time however long they take to
        // compute.
        float dt = shot || o.fixedStep ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        for (auto& h : frameHooks_) h(run);
        auto u0 = Clock::now();
        world.Frame(dt);
        const double updateMs = std::chrono::duration<double, std::milli>(Clock::now() - u0).count();
        if (world.scenes().loadCount() != loads) {
            loads = world.scenes().loadCount();
            renderer.ForgetCaches();
        }
        // Each photo needs a render of its own without the interface, read back at once; the
        // normal render below then draws the frame again with it. A failed write is only logged,
        // so the game goes on.
        for (const std::string& file : photos) {
            renderer.Render(world, &render, nullptr, window.drawableWidth(), window.drawableHeight());
            std::string why;
            if (!WritePng(file, renderer.ReadPixels(window.drawableWidth(), window.drawableHeight()), &why))
                world.log().Warning("photo not saved: " + why);
        }
        photos.clear();
        // The last frame of a screenshot run is drawn even if a hook turned drawing off.
        const bool lastShot = shot && frame == o.frames - 1;
        if (!run.draw && !lastShot) {
            // The continue below skips the check at the end of the loop, so a stop request has to
            // be tested here as well.
            if (run.stop || device.quitRequested()) break;
            continue;
        }
        auto r0 = Clock::now();
        renderer.Render(world, &render, &ui, window.drawableWidth(), window.drawableHeight());
        // Read before the swap, because OpenGL leaves the back buffer undefined after it.
        if (lastShot) {
            Picture pic = renderer.ReadPixels(window.drawableWidth(), window.drawableHeight());
            if (!WritePng(o.screenshotPath, pic, &error)) {
                std::cerr << "reedwater: " << error << "\n";
                exitCode = 1;
            }
        }
        auto s0 = Clock::now();
        window.Swap();
        const double swapMs = std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
        // The first frame is kept out of the means, since one-time work would distort them.
        if (frame == 0) {
            firstFrame_ = std::chrono::duration<double>(Clock::now() - t0).count();
        } else {
            // Runs from the start of drawing to after the swap, so it includes the swap time that
            // is also summed by itself.
            frameMsSum += std::chrono::duration<double, std::milli>(Clock::now() - r0).count();
            swapMsSum += swapMs;
            updateMsSum += updateMs;
            ++measured;
        }
        if (run.stop || device.quitRequested()) break;
    }
    // Nothing is measured when only the first frame was drawn, so the mean is 0 rather than a
    // division by zero.
    meanFrameMs_ = measured ? frameMsSum / measured : 0;
    if (o.stats) {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        const double n = measured ? measured : 1;
        // The first frame is added back to the count, so 59 measured frames print as 60. Linux
        // reports the peak memory in kilobytes, hence the division by 1024.
        std::printf("first_frame_s=%.3f mean_render_ms=%.2f mean_swap_ms=%.2f mean_update_ms=%.2f frames=%d draw_calls=%d triangles=%lld scene_px=%dx%d peak_rss_mb=%.1f\n",
                    firstFrame_, meanFrameMs_, swapMsSum / n, updateMsSum / n, measured + 1, renderer.stats().drawCalls,
                    static_cast<long long>(renderer.stats().triangles), renderer.stats().sceneWidth,
                    renderer.stats().sceneHeight, static_cast<double>(ru.ru_maxrss) / 1024.0);
    }
    // The audio system outlives the local backend, so it must let go of the pointer before the
    // backend closes; the world's objects are destroyed after this and may still reach the audio
    // system.
    audio.SetBackend(nullptr);
    sound.Close();
    return exitCode;
}

}  // namespace rw::desktop
