/*
 * Records what the game asks of the device and passes it to the matching host callback if one is
 * set. OpenURL instead checks the link and starts an external program, whose process id stays in
 * children_ until ReapOpeners collects it. The date methods read the time through Now, so a
 * replaced clock changes them together.
 */
#include "platform/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/Log.h"

extern char** environ;

namespace rw {

Device::Device(Clock clock, DevLog* log) : clock_(std::move(clock)), log_(log) {}

// Does not wait: an opener that is still running is left to itself.
Device::~Device() { ReapOpeners(); }

void Device::Vibrate() {
    ++vibrateCount_;
    if (onVibrate) onVibrate();
}

void Device::SetNeverSleep(bool on) {
    neverSleep_ = on;
    if (onNeverSleep) onNeverSleep(on);
}

std::chrono::system_clock::time_point Device::Now() const {
    return clock_ ? clock_() : std::chrono::system_clock::now();
}

int Device::DayOfMonth() const {
    auto now = Now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 1;
    return local.tm_mday;
}

int Device::LocalDate() const {
    std::time_t t = std::chrono::system_clock::to_time_t(Now());
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    // tm_year counts from 1900 and tm_mon from 0, so 125, 0 and 15 give 20250115.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool Device::IsOpenableURL(std::string_view url) {
    if (url.size() > 4096) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
    if (scheme == "market") return !rest.empty();
    return false;
}

bool Device::OpenURL(std::string_view url) {
    ReapOpeners();
    if (!IsOpenableURL(url)) {
        if (log_) log_->Warning("refused to open \"" + std::string(url.substr(0, 200)) +
                                "\": only http, https and market links without spaces are opened");
        return false;
    }
    // Recorded before the start is tried, so a link whose opener fails to start still counts as
    // opened.
    lastURL_ = std::string(url);
    ++openedCount_;
    if (!spawnOpener) return true;

    // argv needs writable char pointers, hence the copies.
    std::string arg0 = opener, arg1 = lastURL_;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (log_) log_->Warning("cannot start " + opener + " to open " + lastURL_ + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Device::ReapOpeners() {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        pid_t r = waitpid(children_[i], &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, so the entry goes too. The last
        // entry fills the hole and i stays put, so that one is checked next.
        if (r == children_[i] || (r < 0 && errno == ECHILD)) {
            children_[i] = children_.back();
            children_.pop_back();
        } else {
            ++i;
        }
    }
}

void Device::Quit() {
    quitRequested_ = true;
    if (onQuit) onQuit();
}

void Device::SetWindowMode(WindowMode m) {
    // Too small a size is dropped whole: windowMode keeps its old value and the host is not told.
    if (m.width < 320 || m.height < 240) return;
    windowMode = m;
    if (onWindowMode) onWindowMode(m);
}

}  // namespace rw
