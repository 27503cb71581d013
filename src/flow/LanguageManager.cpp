/*
 * Holds the loaded languages and answers text lookups in the current one. OnCreate claims the
 * singleton slot, loads the files, then restores the stored choice, in that order because a choice
 * counts only if its language was loaded. Languages are matched by the ID inside their file, not
 * by their position in the list.
 */
#include "flow/LanguageManager.h"

#include "flow/LocalizationUIText.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "base/ContentDir.h"

namespace rw {

namespace {
// A string object with static lifetime, so GetText can return a reference to it.
const std::string kUndefinedText = LanguageManager::kUndefined;
}

std::vector<std::string> LanguageManager::DefaultLanguageFiles() {
    const std::string dir = ContentDir() + "/languages/";
    return {dir + "en.xml", dir + "pl.xml", dir + "de.xml"};
}

LanguageManager::LanguageManager()
    : languageFiles(DefaultLanguageFiles()),
      LangIcons{"flag_en", "flag_pl", "flag_de"},
      LangName{"English", "Polski", "Deutsch"} {}

LanguageManager::LanguageManager(std::vector<std::string> files) : languageFiles(std::move(files)) {}

void LanguageManager::OnCreate() {
    // A second instance stops here, before it becomes current or loads any file.
    if (!SingletonSlot<LanguageManager>::Claim(*this)) {
        duplicate_ = true;
        return;
    }
    MakeCurrent();
    // Stays in force when RestoreChosenLanguage finds no usable choice.
    currentLanguageID = 0;
    LoadLanguages();
    RestoreChosenLanguage();
}

void LanguageManager::OnDestroy() {
    StopBeingCurrent();
    SingletonSlot<LanguageManager>::Release(*this);
}

int LanguageManager::LoadLanguages() {
    languages.clear();
    for (const std::string& path : languageFiles) {
        Language lang;
        std::string error;
        if (!Language::Load(path, lang, error)) {
            world().log().Error("LanguageManager: " + error + "; the language is left out");
            // A bad file doesn't stop the others, but it shifts positions: if the second of three
            // files fails, the third language sits at index 1.
            continue;
        }
        languages.push_back(std::move(lang));
    }
    return static_cast<int>(languages.size());
}

int LanguageManager::LanguageCount() const {
    // With icons set, this can exceed the number of languages loaded.
    return LangIcons.empty() ? static_cast<int>(languages.size()) : static_cast<int>(LangIcons.size());
}

bool LanguageManager::HasLanguage(int id) const {
    for (auto& l : languages)
        if (l.languageID == id) return true;
    return false;
}

// The language button stores the player's choice; applying it here saves
// the player from picking the language again at every launch.
void LanguageManager::RestoreChosenLanguage() {
    PreferenceStore* prefs = world().services().prefs;
    if (!prefs || !prefs->HasKey("LANGUAGE_ID")) return;
    int id = prefs->GetInt("LANGUAGE_ID", 0);
    // The range alone is not enough: with three icons and the language of ID 1 left out, a stored
    // 1 passes the range check but fails HasLanguage, and language 0 remains.
    if (id >= 0 && id < LanguageCount() && HasLanguage(id)) {
        currentLanguageID = id;
        return;
    }
    world().log().Warning("LanguageManager: LANGUAGE_ID " + std::to_string(id) +
                          " is not a loaded language; language 0 is used");
}

const std::string& LanguageManager::GetText(std::string_view key) const {
    for (const Language& lang : languages) {
        if (lang.languageID != currentLanguageID) continue;
        // The reference points into `languages`, so it must not be kept across LoadLanguages. A
        // missing key does not fall back to a language with another ID.
        if (const std::string* v = lang.Find(key)) return *v;
    }
    return kUndefinedText;
}

void LanguageManager::RefreshLanguage() {
    for (LocalizationUIText* t : world().FindObjectsOfType<LocalizationUIText>()) {
        // Disabled texts are skipped because the off and on below would leave them enabled.
        if (!t->enabled()) continue;
        t->SetEnabled(false);
        t->SetEnabled(true);
    }
}

}  // namespace rw
