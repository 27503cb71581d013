#include "online/OnlineText.h"

#include "flow/LanguageManager.h"

namespace rw {

std::string OnlineText(std::string_view key) {
    const LanguageManager* lm = LanguageManager::Instance();
    return lm ? lm->GetText(key) : std::string(key);
}

}  // namespace rw
