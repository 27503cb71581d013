/*
 * Turns a text's wording and style into styled runs, which Describe puts with the font and layout
 * settings into a draw item.
 */
#include "platform/Text.h"

#include "platform/UIDrawItem.h"

namespace rw {

std::vector<TextRun> Text::Runs() const {
    const bool b = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    const bool i = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    // Markup is left as typed here, in one run of the base style; an empty text gives no run.
    if (!supportRichText) {
        if (text.empty()) return {};
        return {TextRun{text, color, b, i, 0}};
    }
    return ParseRichText(text, color, b, i, 0);
}

std::string Text::PlainText() const { return supportRichText ? StripRichText(text) : text; }

void Text::Describe(UIDrawItem& item) const {
    item.kind = UIDrawItem::Kind::Text;
    item.runs = Runs();
    item.fontSize = fontSize;
    item.minFontSize = minFontSize;
    item.alignment = alignment;
    item.lineSpacing = lineSpacing;
    item.wrap = wrap;
    item.font = font;
}

}  // namespace rw
