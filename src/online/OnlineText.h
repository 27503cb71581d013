#pragma once
// Interface texts of the online screens, through the language manager.

#include <string>
#include <string_view>

namespace rw {

// The text of `key` in the current language; without a language manager
// (tools, tests) or for a key its language lacks, the shipped English text,
// and failing that the key made into words. A player never reads a key.
std::string OnlineText(std::string_view key);
// Same, with `fallback` for a key the language files do not have yet.
std::string OnlineTextOr(std::string_view key, std::string_view fallback);

}  // namespace rw
