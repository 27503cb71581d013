/*
 * Turns an XML language file into an ordered list of texts with an index by key. Load reads the
 * whole file into memory and hands it to Parse, which checks the root element and its ID before it
 * collects any text through Add. Find then answers from the index that Add built, so texts pushed
 * straight into the list would not be found.
 */
#include "flow/Language.h"

#include <fstream>
#include <sstream>

#include <pugixml.hpp>

namespace rw {

void Language::Add(std::string key, std::string value) {
    // The size before the push is the position the new text will take, so this must run first.
    // With keys A, B, A the index holds A at 0 and B at 1; the third text stays in the list at 2,
    // but Find never returns it.
    first_.emplace(key, textKeyValueList.size());  // keeps the first of equal keys
    textKeyValueList.push_back({std::move(key), std::move(value)});
}

const std::string* Language::Find(std::string_view key) const {
    auto it = first_.find(std::string(key));
    return it == first_.end() ? nullptr : &textKeyValueList[it->second].value;
}

bool Language::Parse(std::string_view xml, std::string_view fileName, Language& into, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    std::string file(fileName);
    if (!res) {
        error = file + ": not readable XML at byte " + std::to_string(res.offset) + ": " + res.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "Language") {
        error = file + ": the root element must be <Language ID=\"n\" LANG=\"name\">, found <" + root.name() + ">";
        return false;
    }
    pugi::xml_attribute id = root.attribute("ID");
    if (!id) {
        error = file + ": <Language> has no ID attribute (the language index)";
        return false;
    }
    char* end = nullptr;
    std::string idText = id.value();
    long n = std::strtol(idText.c_str(), &end, 10);
    // The empty check is needed because strtol leaves `end` on the terminator for empty text too.
    // "12x" fails as `end` stops at the x, and a number too big for long is clamped to its limit
    // and so exceeds 1000.
    if (idText.empty() || *end != '\0' || n < 0 || n > 1000) {
        error = file + ": <Language ID=\"" + idText + "\"> must be a whole number 0 or more";
        return false;
    }
    Language lang;
    lang.languageID = static_cast<int>(n);
    lang.languageString = root.attribute("LANG").value();
    for (pugi::xml_node child : root.children()) {
        // Skips comments and other nodes that are not elements; the element's own name is not
        // checked.
        if (child.type() != pugi::node_element) continue;
        lang.Add(child.attribute("key").value(), child.text().get());
    }
    into = std::move(lang);
    return true;
}

bool Language::Load(const std::string& path, Language& into, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read (missing or no permission)";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, into, error);
}

}  // namespace rw
