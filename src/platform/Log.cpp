/*
 * Prefixes a line by severity, then hands it to stderr if echoing, to the sink if set, and to the
 * stored history.
 */
#include "platform/Log.h"

#include <cstdio>

namespace rw {

void DevLog::Write(Level level, std::string_view line) {
    std::string entry;
    switch (level) {
        case Level::Info: break;
        case Level::Warning: entry = "warning: "; break;
        case Level::Error: entry = "error: "; break;
    }
    entry.append(line);
    if (echo) std::fprintf(stderr, "%s\n", entry.c_str());
    if (sink) sink(level, entry);
    // Drops the older half in one go, so front erasure stays rare: at 100000 lines, 50000 go.
    if (lines_.size() >= capacity && !lines_.empty()) lines_.erase(lines_.begin(), lines_.begin() + lines_.size() / 2);
    lines_.push_back(std::move(entry));
}

bool DevLog::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace rw
