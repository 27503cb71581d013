#pragma once
// Text standing in the 3D scene (the sonar's fish labels, the yacht's speed
// display). It lies in the object's local X/Y plane and reads correctly
// from the side its transform's -Z points to, i.e. from a camera looking
// along the object's +Z. Rich-text tags ("<b>", "<i>", "<color=red>")
// work as in the interface.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"  // TextAnchor

namespace rw {

class TextMesh : public Component {
public:
    enum class Alignment { Left, Center, Right };

    std::string text;
    float characterSize = 0.1f;  // m, height of one line at scale 1
    int fontSize = 32;           // px the glyphs are rasterised at (sharpness only)
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;  // which point of the text sits at the origin
    Alignment alignment = Alignment::Center;       // of lines against each other
    float lineSpacing = 1.0f;    // multiple of the line height
    bool richText = true;
    bool bold = false;
    // Turns to face the camera that draws it (labels over a sonar picture).
    bool faceCamera = false;
};

}  // namespace rw
