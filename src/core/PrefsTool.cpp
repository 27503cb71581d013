/*
 * Reads and changes stored profile values from the command line and turns the outcome into a
 * process exit code. RunPrefsTool picks the command by its word and the exact argument count, so
 * anything else falls through to the usage text and code 2. Both get and set look in the store
 * first and then fall back on PlayerData's profile keys. Values go to `out` and explanations to
 * `err`, and a set checks type and text before its single write.
 */
#include "core/PrefsTool.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "core/PlayerData.h"
#include "platform/PreferenceStore.h"

namespace rw {

namespace {

const char* TypeName(PreferenceStore::Type t) {
    switch (t) {
        case PreferenceStore::Type::Int: return "int";
        case PreferenceStore::Type::Float: return "float";
        case PreferenceStore::Type::String: return "string";
    }
    return "?";
}

// `t` is written only on a match, and names match exactly: "Int" is refused.
bool TypeFromName(const std::string& s, PreferenceStore::Type& t) {
    if (s == "int") t = PreferenceStore::Type::Int;
    else if (s == "float") t = PreferenceStore::Type::Float;
    else if (s == "string") t = PreferenceStore::Type::String;
    else return false;
    return true;
}

// Looks for an exact key. `t` and `text` stay untouched when nothing matches, so callers must test
// the result first; `text` may be null when only the type is wanted.
bool StoredType(const PreferenceStore& store, const std::string& key, PreferenceStore::Type& t, std::string* text) {
    for (auto& e : store.List())
        if (e.key == key) {
            t = e.type;
            if (text) *text = e.text;
            return true;
        }
    return false;
}

// The server token is a secret: support output shows that one is stored,
// never what it is.
bool IsSecret(const std::string& key) { return key == "SERVER_TOKEN"; }

// An empty secret prints as empty, while a stored token of 12 characters shows as "(secret, 12
// characters)".
std::string Shown(const std::string& key, const std::string& text) {
    return IsSecret(key) ? (text.empty() ? std::string() : std::string("(secret, ") + std::to_string(text.size()) + " characters)") : text;
}

void Usage(std::ostream& err) {
    err << "usage: --prefs list\n"
           "       --prefs get KEY\n"
           "       --prefs set KEY VALUE [--type int|float|string]\n";
}

}  // namespace

int RunPrefsTool(PreferenceStore& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        Usage(err);
        return 2;
    }
    const std::string& cmd = args[0];
    if (cmd == "list" && args.size() == 1) {
        for (auto& e : store.List()) out << e.key << '\t' << TypeName(e.type) << '\t' << Shown(e.key, e.text) << '\n';
        return 0;
    }
    if (cmd == "get" && args.size() == 2) {
        const std::string& key = args[1];
        std::string text;
        PreferenceStore::Type t;
        if (StoredType(store, key, t, &text)) {
            out << Shown(key, text) << '\n';
            return 0;
        }
        // Only keys with a non-empty default are answered here. The note goes to `err`, so a
        // script reading `out` gets just the value.
        for (auto& k : PlayerData::ProfileKeys())
            if (key == k.key && *k.defaultText) {
                out << k.defaultText << '\n';
                err << key << " is not stored; the game reads its default\n";
                return 0;
            }
        err << key << " is not stored\n";
        return 1;
    }
    if (cmd == "set" && (args.size() == 3 || (args.size() == 5 && args[3] == "--type"))) {
        const std::string& key = args[1];
        const std::string& value = args[2];
        PreferenceStore::Type t;
        // The stored type wins over the profile's, because || skips the second lookup once the
        // first succeeds. `t` means nothing until `known` is true.
        bool known = StoredType(store, key, t, nullptr) || PlayerData::ProfileKeyType(key, t);
        if (args.size() == 5) {
            PreferenceStore::Type asked;
            if (!TypeFromName(args[4], asked)) {
                Usage(err);
                return 2;
            }
            if (known && asked != t) {
                err << key << " holds a " << TypeName(t) << "; refusing to store it as a " << TypeName(asked) << '\n';
                return 1;
            }
            t = asked;
            known = true;
        }
        if (!known) {
            err << key << " is not a profile key and is not stored; give its type with --type int|float|string\n";
            return 1;
        }
        bool ok = false;
        if (t == PreferenceStore::Type::Int) {
            int v = 0;
            // from_chars ignores the locale and stops at the first character it can't use: "12x"
            // gives 12 with r.ptr at the x, so the end check refuses it. A number too large for
            // int sets r.ec.
            auto r = std::from_chars(value.data(), value.data() + value.size(), v);
            if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size()) {
                err << key << " holds an int; \"" << value << "\" is not a whole number in range\n";
                return 1;
            }
            ok = store.SetInt(key, v);
        } else if (t == PreferenceStore::Type::Float) {
            float v = 0;
            auto r = std::from_chars(value.data(), value.data() + value.size(), v);
            // from_chars also accepts "inf" and "nan"; isfinite keeps them out of the store.
            if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size() || !std::isfinite(v)) {
                err << key << " holds a float; \"" << value << "\" is not a number (use a dot: 12.5)\n";
                return 1;
            }
            ok = store.SetFloat(key, v);
        } else {
            ok = store.SetString(key, value);
        }
        if (!ok) {
            err << key << ": the profile store could not write the value\n";
            return 1;
        }
        return 0;
    }
    Usage(err);
    return 2;
}

}  // namespace rw
