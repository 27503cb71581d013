#pragma once
// The developer log: short state lines for developers and tests, never
// shown to players. Lines are kept in memory (the headless host prints
// them) and optionally echoed to stderr.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class DevLog {
public:
    enum class Level { Info, Warning, Error };

    void Info(std::string_view line) { Write(Level::Info, line); }
    void Warning(std::string_view line) { Write(Level::Warning, line); }
    void Error(std::string_view line) { Write(Level::Error, line); }
    void Write(Level level, std::string_view line);

    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool Contains(std::string_view fragment) const;

    // Echo to stderr as lines arrive (off by default, so tests stay quiet).
    bool echo = false;
    // Keep at most this many lines; older ones are dropped first.
    size_t capacity = 100000;
    // Optional listener, e.g. the desktop console.
    std::function<void(Level, std::string_view)> sink;

private:
    std::vector<std::string> lines_;
};

}  // namespace rw
