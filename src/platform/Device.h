#pragma once
// What the game asks of the device: a buzz, keeping the screen awake, the
// day of the month, and opening a web or store page.
//
// The desktop hooks the callbacks (a rumble, the screensaver switch); the
// headless host and tests run without them and read the recorded state.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class DevLog;

class Device {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `clock` gives "now" for DayOfMonth; empty means the system clock.
    explicit Device(Clock clock = {}, DevLog* log = nullptr);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // ---- vibration ---------------------------------------------------------
    // One short buzz. The game checks the player's vibration setting itself.
    void Vibrate();
    int vibrateCount() const { return vibrateCount_; }
    std::function<void()> onVibrate;
    // A buzz the device cannot make itself (a desktop without a rumbling
    // controller) is shown as a short shake of the view instead: the front
    // end calls Shake, VibrationShake components play it.
    void Shake() { ++shakeCount_; }
    int shakeCount() const { return shakeCount_; }

    // ---- screen ------------------------------------------------------------
    void SetNeverSleep(bool on);
    bool neverSleep() const { return neverSleep_; }
    std::function<void(bool)> onNeverSleep;

    // ---- the application ----------------------------------------------------
    // Asks the host to end the game after this frame (a phone has no quit).
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    std::function<void()> onQuit;
    // Window size and fullscreen where the host has a window (hasWindow).
    struct WindowMode {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
    };
    bool hasWindow = false;
    WindowMode windowMode;
    void SetWindowMode(WindowMode m);
    std::function<void(WindowMode)> onWindowMode;

    // ---- clock -------------------------------------------------------------
    // Day of the month (1-31) of "now" in local time.
    int DayOfMonth() const;
    // The local date of "now" as yyyymmdd (20250115), so two days a month
    // apart differ; 0 if the clock cannot be read as a local date.
    int LocalDate() const;
    // "now" as the clock gives it.
    std::chrono::system_clock::time_point Now() const;
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // ---- photos ------------------------------------------------------------
    // Set by a host that renders: saves a picture of what the next frame
    // shows, without the interface, as a PNG file at `file`. Unset: the
    // host takes no photos.
    std::function<void(const std::string& file)> takePhoto;

    // ---- pages -------------------------------------------------------------
    // Opens an http, https or market URL with the desktop's opener
    // (xdg-open, started directly with the URL as its one argument; no
    // shell). Anything else, or a URL with spaces or control characters,
    // is refused and logged. Returns true when the URL was accepted and,
    // with spawning on, the opener started.
    bool OpenURL(std::string_view url);
    static bool IsOpenableURL(std::string_view url);
    const std::string& lastURL() const { return lastURL_; }  // last accepted URL
    int openedCount() const { return openedCount_; }
    // Off for headless runs and tests: URLs are checked and recorded only.
    bool spawnOpener = true;
    std::string opener = "xdg-open";  // looked up on PATH

    // Collects openers that have exited (also done on each OpenURL).
    void ReapOpeners();

private:
    Clock clock_;
    DevLog* log_ = nullptr;
    int vibrateCount_ = 0;
    int shakeCount_ = 0;
    bool quitRequested_ = false;
    bool neverSleep_ = false;
    std::string lastURL_;
    int openedCount_ = 0;
    std::vector<pid_t> children_;
};

}  // namespace rw
