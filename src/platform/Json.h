#pragma once
// JSON for game code (server replies): parse without exceptions and read
// values through small getters that fall back to a default and say why.
// Server replies may carry numbers as JSON numbers or as strings; the
// getters accept both, as the reply grammar allows.
//
//   JsonDoc doc = ParseJson(body);
//   if (!doc.ok() || !doc.root.is_object()) { ...failure... }
//   int id = JsonInt(doc.root, "ID", 0, &why);

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

namespace rw {

using Json = nlohmann::json;

struct JsonDoc {
    Json root;          // discarded (is_discarded()) when parsing failed
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// ---- number text ------------------------------------------------------------
// Whole-text conversions: surrounding spaces are allowed, anything else
// after the number is not. Decimal point only ("1.5", not "1,5").
inline std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

inline bool TextToInt(std::string_view text, int& out) {
    text = TrimSpaces(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

inline bool TextToFloat(std::string_view text, float& out) {
    text = TrimSpaces(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float v = 0.0f;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// ---- parsing ------------------------------------------------------------------
namespace detail {
// Builds the document like the library's own parser but keeps the error
// message instead of throwing it.
struct JsonSaxKeepingError : nlohmann::detail::json_sax_dom_parser<Json> {
    std::string* error;
    JsonSaxKeepingError(Json& root, std::string* err)
        : nlohmann::detail::json_sax_dom_parser<Json>(root, false), error(err) {}
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        *error = ex.what();
        (void)position;
        return false;
    }
};
}  // namespace detail

inline JsonDoc ParseJson(std::string_view text) {
    JsonDoc doc;
    detail::JsonSaxKeepingError sax(doc.root, &doc.error);
    bool ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true, false);
    if (!ok || !doc.error.empty()) {
        if (doc.error.empty()) doc.error = "invalid JSON";
        doc.root = Json(Json::value_t::discarded);
    }
    return doc;
}

// ---- getters ------------------------------------------------------------------
inline const Json* JsonFind(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

inline bool JsonHas(const Json& obj, std::string_view key) { return JsonFind(obj, key) != nullptr; }

namespace detail {
inline void JsonFail(std::string* error, std::string_view key, std::string_view why) {
    if (error) *error = "key \"" + std::string(key) + "\": " + std::string(why);
}
}  // namespace detail

// The value's text: a string as it is, a number or bool as its JSON text.
// Missing keys, null, arrays and objects give `def` and an error.
inline std::string JsonText(const Json& obj, std::string_view key, std::string_view def = {},
                            std::string* error = nullptr) {
    const Json* v = JsonFind(obj, key);
    if (!v) return detail::JsonFail(error, key, "missing"), std::string(def);
    if (v->is_string()) return v->get_ref<const std::string&>();
    if (v->is_number() || v->is_boolean()) return v->dump();
    detail::JsonFail(error, key, "holds " + std::string(v->type_name()) + ", not a text or number");
    return std::string(def);
}

inline int JsonInt(const Json& obj, std::string_view key, int def = 0, std::string* error = nullptr) {
    const Json* v = JsonFind(obj, key);
    if (!v) return detail::JsonFail(error, key, "missing"), def;
    if (v->is_number_integer()) {
        auto i = v->get<long long>();
        if (v->is_number_unsigned() && v->get<unsigned long long>() > (unsigned long long)std::numeric_limits<int>::max())
            return detail::JsonFail(error, key, v->dump() + " is out of range"), def;
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return detail::JsonFail(error, key, v->dump() + " is out of range"), def;
        return int(i);
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return int(d);
        return detail::JsonFail(error, key, v->dump() + " is not a whole number"), def;
    }
    int out = def;
    if (v->is_string() && TextToInt(v->get_ref<const std::string&>(), out)) return out;
    detail::JsonFail(error, key, v->dump() + " is not a whole number");
    return def;
}

inline float JsonFloat(const Json& obj, std::string_view key, float def = 0.0f, std::string* error = nullptr) {
    const Json* v = JsonFind(obj, key);
    if (!v) return detail::JsonFail(error, key, "missing"), def;
    if (v->is_number()) {
        float f = v->get<float>();
        if (std::isfinite(f)) return f;
        return detail::JsonFail(error, key, v->dump() + " is out of range"), def;
    }
    float out = def;
    if (v->is_string() && TextToFloat(v->get_ref<const std::string&>(), out)) return out;
    detail::JsonFail(error, key, v->dump() + " is not a number");
    return def;
}

}  // namespace rw
