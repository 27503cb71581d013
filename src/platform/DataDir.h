#pragma once
// Where the game keeps the player's files (the profile). The folder is
// private to the player: created 0700, since the profile holds the server
// token.
//
// Resolution, first match wins:
//   1. `overridePath` when not empty (a host or test setting)
//   2. $REEDWATER_DATA_DIR
//   3. $XDG_DATA_HOME/reedwater (only an absolute XDG_DATA_HOME counts)
//   4. $HOME/.local/share/reedwater (home from the password database
//      when HOME is unset)

#include <string>
#include <string_view>

namespace rw {

// The folder that would be used; does not touch the disk. Empty only when
// no home directory can be found at all.
std::string ResolveDataDir(std::string_view overridePath = {});

// The folder, created (with missing parents) if needed. Returns empty and
// fills `error` (when given) with a message naming the folder on failure.
std::string DataDir(std::string_view overridePath = {}, std::string* error = nullptr);

// Creates `path` and its missing parents with `mode`. True when it exists
// as a directory afterwards.
bool MakeDirectories(const std::string& path, unsigned mode, std::string* error = nullptr);

}  // namespace rw
