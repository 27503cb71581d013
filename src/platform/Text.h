#pragma once
// Interface text. With `supportRichText` the markup of RichText.h styles
// runs of it.

#include <string>
#include <vector>

#include "platform/Graphic.h"
#include "platform/RectTransform.h"
#include "platform/RichText.h"

namespace rw {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    std::string text;
    std::string font;                  // empty = the default font
    int fontSize = 14;                 // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    bool wrap = true;                  // wrap at the rect's width; false lets lines run over
    int minFontSize = 0;               // canvas units it may shrink to where a longer wording overflows the rect; 0: never

    // Styled runs in this text's colour and style (alpha not applied).
    std::vector<TextRun> Runs() const;
    // What a reader sees: the text without markup.
    std::string PlainText() const;

    void Describe(UIDrawItem& item) const override;
};

}  // namespace rw
