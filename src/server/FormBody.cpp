/*
 * Reads request text into checked values and gives nothing back when the input is malformed.
 * FormBody::Parse splits the body at "&" and the first "=", decodes both halves and keeps them for
 * Find and HasExactly. The free functions turn single values into bounded integers or hundredths
 * of a kg and check text, without any shared state.
 */
#include "server/FormBody.h"

#include <algorithm>
#include <charconv>

namespace rw::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Two digits must follow, so "%4" at the end is refused.
            if (i + 2 >= in.size()) return std::nullopt;
            int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(char(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    // Checked after decoding, so "%0A" is refused like a raw line feed. Bytes from 0x80 up pass;
    // IsCleanUtf8 judges those.
    for (unsigned char c : out)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return out;
}

}  // namespace

std::optional<FormBody> FormBody::Parse(std::string_view body) {
    FormBody form;
    if (body.empty()) return std::nullopt;
    std::size_t pos = 0;
    // The "<=" gives a trailing "&" one more, empty pair, which is refused: "a=1&" fails.
    while (pos <= body.size()) {
        std::size_t end = body.find('&', pos);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(pos, end - pos);
        std::size_t eq = pair.find('=');
        // Only the first "=" splits, so "a=b=c" has the value "b=c".
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        auto key = Decode(pair.substr(0, eq));
        auto value = Decode(pair.substr(eq + 1));
        if (!key || !value || key->empty()) return std::nullopt;
        if (form.Find(*key)) return std::nullopt;  // a repeated key is ambiguous
        form.fields_.emplace_back(std::move(*key), std::move(*value));
        pos = end + 1;
    }
    return form;
}

const std::string* FormBody::Find(std::string_view key) const {
    for (const auto& [k, v] : fields_)
        if (k == key) return &v;
    return nullptr;
}

bool FormBody::HasExactly(const std::vector<std::string_view>& keys) const {
    // Parse admits no repeated key, so equal counts plus every key found means the sets match,
    // provided the caller's list has no repeats.
    if (keys.size() != fields_.size()) return false;
    return std::all_of(keys.begin(), keys.end(), [&](std::string_view k) { return Find(k) != nullptr; });
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    // The limit of 19 characters includes a minus sign; 19 digits can still overflow, which
    // from_chars reports.
    if (text.empty() || text.size() > 19) return std::nullopt;
    if (text[0] == '+') return std::nullopt;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (v < min || v > max) return std::nullopt;
    return v;
}

std::optional<std::int64_t> ParseCentiKg(std::string_view text) {
    std::size_t sep = text.find_first_of(".,");
    std::string_view whole = text.substr(0, sep);
    std::string_view frac = sep == std::string_view::npos ? std::string_view() : text.substr(sep + 1);
    // Six whole digits keep the sum far inside 64 bits.
    if (whole.empty() || whole.size() > 6) return std::nullopt;
    if (sep != std::string_view::npos && (frac.empty() || frac.size() > 9)) return std::nullopt;
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(frac)) return std::nullopt;
    std::int64_t centi = 0;
    for (char c : whole) centi = centi * 10 + (c - '0');
    centi *= 100;
    // Two decimals plus rounding on the third, done in integers so "0.145"
    // and its float neighbours round the same way on every machine.
    std::int64_t f2 = 0;
    // Missing digits count as zero: "1.5" gives 50, so 150 in all.
    for (std::size_t i = 0; i < 2; ++i) f2 = f2 * 10 + (i < frac.size() ? frac[i] - '0' : 0);
    centi += f2;
    if (frac.size() > 2) {
        std::string_view rest = frac.substr(2);
        bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos);
        bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string_view::npos;
        // An exact half goes to the even neighbour: "0.145" gives 14, "0.155" gives 16, while
        // "0.1451" is above half and gives 15.
        if (above || (half && (centi % 2 == 1))) ++centi;
    }
    return centi;
}

// Expects a value of zero or more; 5 gives "0.05".
std::string FormatCentiKg(std::int64_t centi) {
    std::string s = std::to_string(centi / 100);
    std::int64_t f = centi % 100;
    s.push_back('.');
    s.push_back(char('0' + f / 10));
    s.push_back(char('0' + f % 10));
    return s;
}

bool IsCleanUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = text[i];
        int extra;
        std::uint32_t cp;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1; cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2; cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3; cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence is cut off by the end of the text.
        if (i + extra >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = text[i + k];
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past the Unicode range. The bytes C0 AF
        // decode to 0x2F, below the 0x80 that two bytes must reach.
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        if (cp >= 0x80 && cp < 0xa0) return false;  // C1 controls
        i += extra + 1;
    }
    return true;
}

}  // namespace rw::server
