#pragma once
// Interface text markup: <b>, <i>, <color=NAME>, <color=#RRGGBB>,
// <color=#RRGGBBAA>, <size=N> and their closing tags. Anything that is not
// a well-formed tag (an unknown tag, a stray "<", a closing tag with nothing
// open) is shown as written, so a broken translation still reads.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace rw {

struct TextRun {
    std::string text;   // may hold '\n'
    Color color;
    bool bold = false;
    bool italic = false;
    int size = 0;       // font size; 0 = the text's own
    bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs of one style each; neighbouring runs of equal
// style are merged. Tags nest; a closing tag closes the latest open tag of
// its kind.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool bold = false,
                                   bool italic = false, int size = 0);
// The text without its tags (what a reader sees).
std::string StripRichText(std::string_view text);
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "yellow",
// "green", "orange", "white", "black", "blue", "grey", ...). False and
// `out` untouched when it is neither.
bool TryParseHtmlColor(std::string_view text, Color& out);

}  // namespace rw
