/*
 * Holds typed preferences in a map for the lifetime of the object, without touching a disk.
 * Setters share one private Set, which stores the value first and then reports whether it would
 * have been saved. KeepAsFound marks keys whose change blocks saving; from then on setters return
 * false, while reads still see the new values.
 */
#include <charconv>
#include <map>
#include <variant>

#include "platform/PreferenceStore.h"

namespace rw {

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same float. It
// adds no terminator, so the end pointer sets the length.
std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Same typed semantics as the file store: a get of the wrong type gives the
// default, as a missing key does.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    int GetInt(std::string_view key, int def) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        if (auto* v = std::get_if<int>(&it->second)) return *v;
        return def;
    }
    float GetFloat(std::string_view key, float def) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        // No conversion between number types: a key stored as the int 3 yields `def` here.
        if (auto* v = std::get_if<float>(&it->second)) return *v;
        return def;
    }
    std::string GetString(std::string_view key, std::string_view def) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::string(def);
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return std::string(def);
    }
    bool SetInt(std::string_view key, int value) override { return Set(key, value); }
    bool SetFloat(std::string_view key, float value) override { return Set(key, value); }
    // Copies the text, so the stored value does not depend on the caller's buffer.
    bool SetString(std::string_view key, std::string_view value) override { return Set(key, std::string(value)); }
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    bool DeleteKey(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return false;
        values_.erase(it);
        return true;
    }
    std::string unsavedReason() const override { return blocked_; }
    int failedWrites() const override { return failed_; }
    // Registers the reason alone; it takes effect when Set next touches this key.
    void KeepAsFound(std::string_view key, std::string reason) override { kept_[std::string(key)] = std::move(reason); }

    std::vector<Entry> List() const override {
        std::vector<Entry> out;
        // The map is ordered, so entries come out sorted by key.
        for (auto& [k, v] : values_) {
            if (auto* i = std::get_if<int>(&v)) out.push_back({k, Type::Int, std::to_string(*i)});
            else if (auto* f = std::get_if<float>(&v)) out.push_back({k, Type::Float, FloatText(*f)});
            else out.push_back({k, Type::String, std::get<std::string>(v)});
        }
        return out;
    }

private:
    using Value = std::variant<int, float, std::string>;
    // A kept key, once changed, stops saving for good, as on disk.
    bool Set(std::string_view key, Value v) {
        // Stored before the check, so a call that returns false has still changed what the getters
        // see.
        values_[std::string(key)] = std::move(v);
        if (auto it = kept_.find(key); it != kept_.end()) blocked_ = it->second;
        if (blocked_.empty()) return true;
        // Once blocked, setting an unrelated key counts as a failure too.
        ++failed_;
        return false;
    }
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> kept_;
    std::string blocked_;
    int failed_ = 0;
};

}  // namespace

// The class is private to this unit, so callers get it through the interface and own the result.
std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore() { return std::make_unique<MemoryPreferenceStore>(); }

}  // namespace rw
