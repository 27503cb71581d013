#pragma once
// A URL-encoded request form, read strictly. Anything a well-behaved client
// would never send (a broken escape, a key twice, a key without "=", a
// control character) makes the whole form unreadable, so a request is either
// understood exactly or refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rw::server {

class FormBody {
public:
    // nullopt when the body is not a clean form.
    static std::optional<FormBody> Parse(std::string_view body);

    // The value of a key, or nullptr when absent.
    const std::string* Find(std::string_view key) const;
    // True when the form holds exactly these keys (in any order), no more.
    bool HasExactly(const std::vector<std::string_view>& keys) const;
    std::size_t Size() const { return fields_.size(); }

private:
    std::vector<std::pair<std::string, std::string>> fields_;  // in arrival order
};

// Whole-text number readers: no sign-less junk, no spaces, no trailing text.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max);

// A weight in kg as a client writes it: digits, optionally one "." or ","
// and up to nine more digits. Returns hundredths of a kg rounded to nearest
// (weights are rounded to two decimals when a fish is made), nullopt for
// anything else.
std::optional<std::int64_t> ParseCentiKg(std::string_view text);

// Hundredths of a kg as text with exactly two decimals, e.g. 150 -> "1.50".
std::string FormatCentiKg(std::int64_t centi);

// True when the text is valid UTF-8 without control characters.
bool IsCleanUtf8(std::string_view text);

}  // namespace rw::server
