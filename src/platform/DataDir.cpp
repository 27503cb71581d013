/*
 * Picks the folder for the player's files and creates it when needed. ResolveDataDir only reads
 * the environment and the password database; DataDir passes its result to MakeDirectories and
 * returns an empty string if either step fails.
 */
#include "platform/DataDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rw {

namespace {

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// A lone "/" is kept, so the root folder does not turn into an empty path.
std::string StripTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

std::string ResolveDataDir(std::string_view overridePath) {
    if (!overridePath.empty()) return StripTrailingSlashes(std::string(overridePath));
    // A variable set to nothing counts as unset and falls through to the next choice.
    if (std::string env = EnvOrEmpty("REEDWATER_DATA_DIR"); !env.empty()) return StripTrailingSlashes(env);
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (std::string xdg = EnvOrEmpty("XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/')
        return StripTrailingSlashes(xdg) + "/reedwater";
    std::string home = HomeDir();
    if (home.empty()) return {};
    return StripTrailingSlashes(home) + "/.local/share/reedwater";
}

bool MakeDirectories(const std::string& path, unsigned mode, std::string* error) {
    if (path.empty()) {
        if (error) *error = "no folder given";
        return false;
    }
    // Walk down the path creating each missing level; existing levels are
    // left exactly as they are.
    size_t pos = 0;
    while (true) {
        // Searching from one past the last slash skips a leading "/". For "/a/b" the levels tried
        // are "/a" and then "/a/b".
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (!part.empty() && mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            if (error) *error = "cannot create folder " + part + ": " + std::strerror(errno);
            return false;
        }
        if (pos == std::string::npos) break;
    }
    struct stat st {};
    // mkdir gives EEXIST for a plain file in the way too, so only this check proves that the path
    // is a folder.
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = path + " exists but is not a folder";
        return false;
    }
    return true;
}

std::string DataDir(std::string_view overridePath, std::string* error) {
    std::string dir = ResolveDataDir(overridePath);
    if (dir.empty()) {
        if (error) *error = "no home folder found: set REEDWATER_DATA_DIR to a folder for the game's files";
        return {};
    }
    if (!MakeDirectories(dir, 0700, error)) {
        // MakeDirectories has already filled error, so the hint is added to its message.
        if (error) *error += " (set REEDWATER_DATA_DIR to a writable folder)";
        return {};
    }
    return dir;
}

}  // namespace rw
