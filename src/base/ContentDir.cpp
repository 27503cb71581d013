/*
 * Tries the candidate folders in order, accepts the first that holds a regular catalogue.json, and
 * falls back to "content" without testing it.
 */
#include "base/ContentDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rw {

std::string ContentDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto holds = [&](const fs::path& dir) { return !dir.empty() && fs::is_regular_file(dir / "catalogue.json", ec); };
    if (const char* env = std::getenv("REEDWATER_CONTENT"); env && *env && holds(env)) return env;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Must be tested before holds runs again, because holds writes to the same ec.
    if (!ec) {
        const fs::path bin = exe.parent_path();
        for (const fs::path& dir : {bin.parent_path() / "share" / "reedwater" / "content", bin / "content"})
            if (holds(dir)) return dir.string();
    }
#ifdef RW_CONTENT_DIR
    if (holds(RW_CONTENT_DIR)) return RW_CONTENT_DIR;
#endif
    return "content";
}

}  // namespace rw
