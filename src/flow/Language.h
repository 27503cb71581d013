#pragma once
// One loaded language file: its index, its name and its texts in document
// order. A key that appears twice answers with its first text.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "flow/TextKeyValue.h"

namespace rw {

class Language {
public:
    std::string languageString;              // the file's "LANG", e.g. "English"
    int languageID = 0;                      // the file's "ID"
    std::vector<TextKeyValue> textKeyValueList;

    // Appends a text (document order).
    void Add(std::string key, std::string value);
    // The first text of `key`, or null.
    const std::string* Find(std::string_view key) const;

    // Parses a language file. False, with `error` naming the file and what
    // is wrong, for text that is not XML or lacks the "Language" root or
    // its "ID"; `into` is left as it was.
    static bool Parse(std::string_view xml, std::string_view fileName, Language& into, std::string& error);
    static bool Load(const std::string& path, Language& into, std::string& error);

private:
    // Key -> position of its first entry, so lookups stay cheap with many texts.
    std::unordered_map<std::string, size_t> first_;
};

}  // namespace rw
