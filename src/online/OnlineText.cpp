#include "online/OnlineText.h"

#include "flow/LanguageManager.h"

namespace rw {

std::string OnlineText(std::string_view key) {
    const LanguageManager* lm = LanguageManager::Instance();
    return lm ? lm->GetText(key) : std::string(key);
}

std::string OnlineTextOr(std::string_view key, std::string_view fallback) {
    const LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return std::string(fallback);
    const std::string& text = lm->GetText(key);
    return text == LanguageManager::kUndefined ? std::string(fallback) : text;
}

}  // namespace rw
