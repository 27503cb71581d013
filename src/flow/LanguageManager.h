#pragma once
// Every interface text is looked up by key in the current language. The
// manager reads one file per language when it is created, lives for the
// whole run (the first one wins; later ones remove their own object) and
// starts in the language the player chose last time ("LANGUAGE_ID").

#include <string>
#include <string_view>
#include <vector>

#include "core/TextSource.h"
#include "flow/Language.h"
#include "platform/Component.h"
#include "platform/Singleton.h"

namespace rw {

class LanguageManager : public Component, public TextSource {
public:
    static constexpr const char* kUndefined = TextSource::kUndefined;

    // ---- fields ------------------------------------------------------------
    int currentLanguageID = 0;                 // language index in use
    std::vector<std::string> languageFiles;    // paths, one per language, in order
    std::vector<Language> languages;           // filled when created
    std::vector<std::string> LangIcons;        // flag pictures, one per language offered
    std::vector<std::string> LangName;         // language names, one per language offered

    // Defaults to the shipped files, flags and names.
    LanguageManager();
    explicit LanguageManager(std::vector<std::string> files);
    static std::vector<std::string> DefaultLanguageFiles();

    static LanguageManager* Instance() { return SingletonSlot<LanguageManager>::Instance(); }

    // ---- operations --------------------------------------------------------
    // The first text of `key` in the current language, or "Undefined".
    const std::string& GetText(std::string_view key) const override;
    // Re-reads every localised text element of the scene.
    void RefreshLanguage();
    // Reads languageFiles into languages (replacing them); a file that
    // cannot be read is logged and skipped. Returns the number loaded.
    int LoadLanguages();
    // Number of languages the language button cycles through.
    int LanguageCount() const;
    // True when some loaded language carries this index.
    bool HasLanguage(int id) const;

    void OnCreate() override;   // claims the instance, becomes the text source, loads, restores "LANGUAGE_ID"
    void OnDestroy() override;

private:
    void RestoreChosenLanguage();
    bool duplicate_ = false;
};

}  // namespace rw
