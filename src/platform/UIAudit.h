#pragma once
// Checks a person would otherwise make by looking at a drawn interface:
// elements covering one another, elements sticking out of the panel they
// sit on or off the screen, and text too faint against what lies behind
// it. They read a draw list (UISystem::BuildDrawList) while the objects it
// came from still live, so they can tell parents from strangers.
//
// Rules:
//   overlap   two shown elements may cover each other only when one holds
//             the other, or when a UIOverlay lies between them (one of the
//             two is in an overlay's subtree the other is not in).
//   inside    a shown element lies inside the nearest shown element above
//             it in the tree (its panel), and inside the screen.
//   contrast  every shown text reaches `minContrast` (4.5:1) against the
//             pixels behind its glyphs in a frame drawn without the text.
// A tolerance of `slack` px keeps edge-to-edge neighbours apart.

#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Picture.h"
#include "platform/UIDrawItem.h"

namespace rw::ui {

// Relative luminance (sRGB, 0..1) and the contrast ratio of two colours
// (1..21), as readers of text are measured.
float RelativeLuminance(Color c);
float ContrastRatio(Color a, Color b);

// Where a text item's glyphs are drawn (screen px, lower-left origin),
// each with the colour it is drawn in. A host with a font provides it;
// without one a text covers its whole rectangle in its first run's colour.
struct GlyphBox {
    Rect rect;
    Color color;
};
using TextMeasure = std::function<std::vector<GlyphBox>(const UIDrawItem&)>;

struct AuditOptions {
    Vec2 screen{1280, 720};     // px
    float slack = 2.0f;         // px an overlap or overhang may have
    float minContrast = 4.5f;
    float minOpacity = 0.05f;   // fainter items are not looked at
};

struct AuditFault {
    std::string rule;  // "overlap", "inside", "screen", "contrast"
    std::string what;  // names and figures, for a person
};

// Overlap and inside rules over the draw list.
std::vector<AuditFault> AuditLayout(const std::vector<UIDrawItem>& items, const AuditOptions& options,
                                    const TextMeasure& measure = {});
// Contrast of every text item against `backdrop`: the same frame drawn
// without text (rows top first, as ReadPixels gives them).
std::vector<AuditFault> AuditContrast(const std::vector<UIDrawItem>& items, const Picture& backdrop,
                                      const AuditOptions& options, const TextMeasure& measure = {});

}  // namespace rw::ui
