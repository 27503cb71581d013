/*
 * Looks up an interface text and swaps the language manager's marker for a missing key for the
 * caller's fallback.
 */
#include "trade/TradeText.h"

#include "flow/LanguageManager.h"

namespace rw {

std::string TradeText(std::string_view key, std::string_view fallback) {
    const LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return std::string(fallback);
    const std::string& text = lm->GetText(key);
    return text == LanguageManager::kUndefined ? std::string(fallback) : text;
}

}  // namespace rw
