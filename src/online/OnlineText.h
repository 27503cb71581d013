#pragma once
// Interface texts of the online screens, through the language manager.

#include <string>
#include <string_view>

namespace rw {

// The text of `key` in the current language; the key itself when the game
// has no language manager (tools and tests without one).
std::string OnlineText(std::string_view key);

}  // namespace rw
