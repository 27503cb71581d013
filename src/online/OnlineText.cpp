#include "online/OnlineText.h"

#include <cctype>

#include "flow/Language.h"
#include "flow/LanguageManager.h"

namespace rw {

namespace {

// The shipped English texts, read once: what the online screens show when
// the game's own texts are not loaded or lack a key.
const Language& English() {
    static const Language en = [] {
        Language l;
        std::string error;
        Language::Load(LanguageManager::DefaultLanguageFiles().front(), l, error);
        return l;
    }();
    return en;
}

// The last resort, still words: "WORLD_LEADERS" reads "World leaders".
std::string Readable(std::string_view key) {
    std::string out;
    for (char c : key) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '_') out += ' ';
        else out += out.empty() ? static_cast<char>(std::toupper(u)) : static_cast<char>(std::tolower(u));
    }
    return out;
}

}  // namespace

std::string OnlineText(std::string_view key) {
    if (const LanguageManager* lm = LanguageManager::Instance()) {
        const std::string& text = lm->GetText(key);
        if (text != LanguageManager::kUndefined) return text;
    }
    if (const std::string* text = English().Find(key)) return *text;
    return Readable(key);
}

std::string OnlineTextOr(std::string_view key, std::string_view fallback) {
    const LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return std::string(fallback);
    const std::string& text = lm->GetText(key);
    return text == LanguageManager::kUndefined ? std::string(fallback) : text;
}

}  // namespace rw
