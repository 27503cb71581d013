#pragma once
// One thing for the renderer to draw, in draw order (later on top). Values
// only: a draw list stays valid after the frame that built it, even when
// the objects it came from are gone.

#include <array>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/RichText.h"
#include "platform/Sprite.h"

namespace rw {

class GameObject;

// Which part of an image shows (Image::fillMethod).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const GameObject* object = nullptr;  // identity while the object lives; never dereference later
    std::string name;                    // object name, for debugging views

    std::array<Vec2, 4> corners{};  // screen px: lower-left, upper-left, upper-right, lower-right
    Rect rect;                      // axis-aligned box around the corners
    float scale = 1.0f;             // screen px per canvas unit here (font sizes, outlines)
    bool clipped = false;           // draw only inside `clip` (a mask above)
    Rect clip;                      // screen px

    Color color;  // final: colour x state tint, alpha x fades x opacity groups

    // Image
    Sprite sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Text: runs carry final colours (alpha already applied).
    std::vector<TextRun> runs;
    int fontSize = 14;  // canvas units; multiply by `scale` for pixels
    int minFontSize = 0;  // canvas units the text may shrink to so it fits its rect; 0: never shrinks
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool wrap = true;
    std::string font;  // empty = the default font
};

}  // namespace rw
