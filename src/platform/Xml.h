#pragma once
// XML for game code (language files): load without exceptions, report
// where a file is broken, and read attributes through getters that fall
// back to a default and say why.
//
//   XmlDoc doc;
//   if (!doc.LoadFile(path)) log.Error(doc.error());
//   XmlNode root = doc.root();            // "Language"
//   int id = XmlAttrInt(root, "ID", 0, &why);
//   for (XmlNode text : root.children()) ... XmlAttrText(text, "key") ... XmlText(text)

#include <cstdio>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/Json.h"  // TextToInt / TextToFloat

namespace rw {

using XmlNode = pugi::xml_node;

class XmlDoc {
public:
    // Parses `text` (UTF-8, or any encoding with a byte-order mark).
    bool Load(std::string_view text) {
        return Finish(doc_.load_buffer(text.data(), text.size()), text, "XML text");
    }
    bool LoadFile(const std::string& path) {
        // The bytes are kept to turn an error offset into a line number.
        std::string bytes;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
            std::fclose(f);
        } else {
            doc_.reset();
            error_ = path + ": cannot be opened";
            return false;
        }
        return Finish(doc_.load_buffer(bytes.data(), bytes.size()), bytes, path);
    }

    bool ok() const { return error_.empty() && doc_.document_element(); }
    const std::string& error() const { return error_; }
    XmlNode root() const { return doc_.document_element(); }  // empty node when nothing loaded

private:
    bool Finish(const pugi::xml_parse_result& r, std::string_view bytes, const std::string& what) {
        if (r) {
            if (!doc_.document_element()) {
                error_ = what + ": no root element";
                return false;
            }
            error_.clear();
            return true;
        }
        size_t line = 1;
        for (size_t i = 0; i < size_t(r.offset) && i < bytes.size(); ++i)
            if (bytes[i] == '\n') ++line;
        error_ = what + ": line " + std::to_string(line) + ": " + r.description();
        doc_.reset();
        return false;
    }

    pugi::xml_document doc_;
    std::string error_;
};

// The attribute's text, or `def` (and an error) when the node has none.
inline std::string XmlAttrText(XmlNode node, const char* name, std::string_view def = {},
                               std::string* error = nullptr) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        if (error) *error = "<" + std::string(node.name()) + "> has no attribute \"" + name + "\"";
        return std::string(def);
    }
    return a.value();
}

inline int XmlAttrInt(XmlNode node, const char* name, int def = 0, std::string* error = nullptr) {
    pugi::xml_attribute a = node.attribute(name);
    int out = def;
    if (a && TextToInt(a.value(), out)) return out;
    if (error)
        *error = !a ? "<" + std::string(node.name()) + "> has no attribute \"" + name + "\""
                    : "<" + std::string(node.name()) + "> attribute \"" + name + "\" = \"" + a.value() +
                          "\" is not a whole number";
    return def;
}

inline float XmlAttrFloat(XmlNode node, const char* name, float def = 0.0f, std::string* error = nullptr) {
    pugi::xml_attribute a = node.attribute(name);
    float out = def;
    if (a && TextToFloat(a.value(), out)) return out;
    if (error)
        *error = !a ? "<" + std::string(node.name()) + "> has no attribute \"" + name + "\""
                    : "<" + std::string(node.name()) + "> attribute \"" + name + "\" = \"" + a.value() +
                          "\" is not a number";
    return def;
}

// The element's text content (its first text or CDATA child), entities
// resolved; empty when it has none.
inline std::string XmlText(XmlNode node) { return node.text().get(); }

}  // namespace rw
