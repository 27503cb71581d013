#include <charconv>
#include <map>
#include <variant>

#include "platform/PreferenceStore.h"

namespace rw {

namespace {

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
        if (auto* v = std::get_if<float>(&it->second)) return *v;
        return def;
    }
    std::string GetString(std::string_view key, std::string_view def) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::string(def);
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return std::string(def);
    }
    bool SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; return true; }
    bool SetFloat(std::string_view key, float value) override { values_[std::string(key)] = value; return true; }
    bool SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
        return true;
    }
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    bool DeleteKey(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return false;
        values_.erase(it);
        return true;
    }
    std::vector<Entry> List() const override {
        std::vector<Entry> out;
        for (auto& [k, v] : values_) {
            if (auto* i = std::get_if<int>(&v)) out.push_back({k, Type::Int, std::to_string(*i)});
            else if (auto* f = std::get_if<float>(&v)) out.push_back({k, Type::Float, FloatText(*f)});
            else out.push_back({k, Type::String, std::get<std::string>(v)});
        }
        return out;
    }

private:
    std::map<std::string, std::variant<int, float, std::string>, std::less<>> values_;
};

}  // namespace

std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore() { return std::make_unique<MemoryPreferenceStore>(); }

}  // namespace rw
