#pragma once
// Typed key-value store behind the player profile. Every set is written
// through before it returns: a process killed at any moment reopens with
// every completed set except, at worst, the last.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class PreferenceStore {
public:
    enum class Type { Int, Float, String };

    virtual ~PreferenceStore() = default;

    virtual int GetInt(std::string_view key, int def = 0) const = 0;
    virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;
    // Sets return false (and log) when the store could not write.
    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;

    struct Entry {
        std::string key;
        Type type;
        std::string text;  // the value as text (floats in shortest round-trip form)
    };
    virtual std::vector<Entry> List() const = 0;
};

// A store held in memory only, for tests and tools that must not touch disk.
std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore();

}  // namespace rw
