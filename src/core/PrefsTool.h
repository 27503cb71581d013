#pragma once
// Support tool over the player profile:
//   reedwater-headless --prefs list
//   reedwater-headless --prefs get KEY
//   reedwater-headless --prefs set KEY VALUE
// Values are typed as the profile reads them (int, float, text). A set
// keeps the type of the key (the stored one, else the profile's own);
// a value that does not fit it is refused with a message and nothing is
// written, since a mistyped key would read back as its default.

#include <iosfwd>
#include <string>
#include <vector>

namespace rw {

class PreferenceStore;

// `args` are the words after "--prefs". Returns the process exit code:
// 0 done, 1 refused (bad value, unknown key), 2 usage error.
int RunPrefsTool(PreferenceStore& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rw
