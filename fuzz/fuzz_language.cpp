// Language files: parse, look every key up, and lay its text out as the
// interface would.
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "flow/Language.h"
#include "platform/RichText.h"

using namespace rw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Language lang;
    lang.Add("KEPT", "before");
    std::string error;
    bool ok = Language::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml", lang, error);
    if (!ok) {
        FUZZ_CHECK(!error.empty(), "a refused file gave no reason");
        // A refused file leaves the language as it was.
        const std::string* kept = lang.Find("KEPT");
        FUZZ_CHECK(kept && *kept == "before" && lang.textKeyValueList.size() == 1, "a refused file changed the language");
        return 0;
    }
    FUZZ_CHECK(lang.languageID >= 0, "a negative language index");
    for (size_t i = 0; i < lang.textKeyValueList.size(); ++i) {
        const TextKeyValue& kv = lang.textKeyValueList[i];
        const std::string* v = lang.Find(kv.key);
        FUZZ_CHECK(v != nullptr, "a key of the file is not found");
        // The first of equal keys answers.
        for (size_t j = 0; j < i; ++j)
            if (lang.textKeyValueList[j].key == kv.key) {
                FUZZ_CHECK(v == &lang.textKeyValueList[j].value, "a later duplicate key answered");
                break;
            }
        (void)ParseRichText(*v, Color::White());
    }
    return 0;
}
