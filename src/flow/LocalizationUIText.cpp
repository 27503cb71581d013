/*
 * Fills the sibling Text through the language manager, leaving it untouched when either of the two
 * is missing.
 */
#include "flow/LocalizationUIText.h"

#include "flow/LanguageManager.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

namespace rw {

void LocalizationUIText::Apply() {
    LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return;
    if (Text* text = gameObject().GetComponent<Text>()) text->text = lm->GetText(key);
}

}  // namespace rw
