/*
 * Splits marked-up text into runs of one style each. The parser scans for tags, keeps the open
 * ones in a list, and works out the style of each plain stretch by replaying that list over the
 * base style. Text has to be flushed before a tag changes the list, or it would take the wrong
 * style. Tags that are not understood stay in the text as written.
 */
#include "platform/RichText.h"

#include <cctype>
#include <charconv>

namespace rw {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: passing a negative char to tolower is undefined.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    uint32_t rgb;
};
// The colour names interface text may use.
constexpr Named kNames[] = {
    {"aqua", 0x00ffff},  {"black", 0x000000},    {"blue", 0x0000ff},   {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},  {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},  {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},   {"olive", 0x808000},
    {"orange", 0xffa500}, {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},  {"white", 0xffffff},    {"yellow", 0xffff00},
};

// One tag still in force; color counts only for Colour and size only for Size.
struct Open {
    enum Kind { Bold, Italic, Colour, Size } kind;
    Color color;
    int size = 0;
};

}  // namespace

// Accepts # with 3, 4, 6 or 8 hex digits, or a colour name in any letter case. On failure out is
// left unchanged.
bool TryParseHtmlColor(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] == '#') {
        std::string_view h = text.substr(1);
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
        for (char c : h)
            if (Hex(c) < 0) return false;
        // Alpha starts at 1, so the 3 and 6 digit forms come out opaque.
        float ch[4] = {1, 1, 1, 1};
        if (h.size() <= 4) {
            // Times 17 doubles the digit: 8 becomes 136, the same as the pair 88, and f becomes
            // 255.
            for (size_t i = 0; i < h.size(); ++i) ch[i] = Hex(h[i]) * 17 / 255.0f;
        } else {
            for (size_t i = 0; i < h.size() / 2; ++i) ch[i] = (Hex(h[2 * i]) * 16 + Hex(h[2 * i + 1])) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    std::string n = Lower(text);
    for (const auto& c : kNames)
        if (n == c.name) {
            out = {((c.rgb >> 16) & 0xff) / 255.0f, ((c.rgb >> 8) & 0xff) / 255.0f, (c.rgb & 0xff) / 255.0f, 1.0f};
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool bold, bool italic, int size) {
    std::vector<TextRun> runs;
    std::vector<Open> open;

    auto style = [&] {
        TextRun r;
        r.color = baseColor;
        r.bold = bold;
        r.italic = italic;
        r.size = size;
        // Oldest first, so the innermost colour or size wins.
        for (const Open& o : open) {
            switch (o.kind) {
                case Open::Bold: r.bold = true; break;
                case Open::Italic: r.italic = true; break;
                // Alpha is multiplied so that tagged text fades with its label: 0.5 in the tag
                // over a base of 0.5 gives 0.25.
                case Open::Colour: r.color = Color{o.color.r, o.color.g, o.color.b, o.color.a * baseColor.a}; break;
                case Open::Size: r.size = o.size; break;
            }
        }
        return r;
    };
    auto append = [&](std::string_view s) {
        TextRun r = style();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Equal neighbours are merged, so "a<b></b>c" yields the single run "ac".
            if (last.color == r.color && last.bold == r.bold && last.italic == r.italic && last.size == r.size) {
                last.text.append(s);
                return;
            }
        }
        r.text = std::string(s);
        runs.push_back(std::move(r));
    };
    auto close = [&](Open::Kind k) {
        // Removes the newest tag of this kind even when others were opened after it: "<b><i></b>"
        // leaves italic on. With none open it returns false, and the closing tag is shown as text.
        for (size_t i = open.size(); i-- > 0;)
            if (open[i].kind == k) {
                open.erase(open.begin() + long(i));
                return true;
            }
        return false;
    };
    // One tag body (between '<' and '>'); false when it is no tag of ours.
    auto apply = [&](std::string_view body) {
        std::string tag = Lower(body);
        if (tag == "b") { open.push_back({Open::Bold, {}, 0}); return true; }
        if (tag == "i") { open.push_back({Open::Italic, {}, 0}); return true; }
        if (tag == "/b") return close(Open::Bold);
        if (tag == "/i") return close(Open::Italic);
        if (tag == "/color") return close(Open::Colour);
        if (tag == "/size") return close(Open::Size);
        // Cuts from the body as written, not the lowered copy, and drops quotes only when both
        // ends match. The length check keeps a lone quote from counting as a pair.
        auto value = [&](size_t prefix) {
            std::string_view v = body.substr(prefix);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return v;
        };
        if (tag.rfind("color=", 0) == 0) {
            Color c;
            if (!TryParseHtmlColor(value(6), c)) return false;
            open.push_back({Open::Colour, c, 0});
            return true;
        }
        if (tag.rfind("size=", 0) == 0) {
            std::string_view v = value(5);
            int n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole value must be a positive number that fits an int, so "12px", "0" and an
            // empty size are refused.
            if (ec != std::errc() || p != v.data() + v.size() || n <= 0) return false;
            open.push_back({Open::Size, {}, n});
            return true;
        }
        return false;
    };

    size_t i = 0, plainStart = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // Stopping at another '<' lets a stray one stay plain: in "a < b <b>x" the first is
            // text and the second still opens bold.
            size_t end = text.find_first_of("<>", i + 1);
            if (end != std::string_view::npos && text[end] == '>') {
                // Flush the plain text before the tag under the style it had.
                if (i > plainStart) append(text.substr(plainStart, i - plainStart));
                if (apply(text.substr(i + 1, end - i - 1))) {
                    i = plainStart = end + 1;
                    continue;
                }
                // The text before this point is already flushed, so restarting here avoids adding
                // it twice. The '<' joins the next plain stretch.
                plainStart = i;  // not a tag: shown as written
            }
        }
        ++i;
    }
    if (plainStart < text.size()) append(text.substr(plainStart));
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // Removes only the tags the parser accepts, so an unknown one such as "<foo>" remains in the
    // result.
    for (auto& r : ParseRichText(text, Color::White())) out += r.text;
    return out;
}

}  // namespace rw
