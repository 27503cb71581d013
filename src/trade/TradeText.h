#pragma once
// Interface texts of the shop, the market and the coin screens, through the
// language manager.

#include <string>
#include <string_view>

namespace rw {

// The text of `key` in the current language; `fallback` when the game runs
// without a language manager or the language files lack the key.
std::string TradeText(std::string_view key, std::string_view fallback);

}  // namespace rw
