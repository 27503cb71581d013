#pragma once
// Interface font: DejaVu Sans baked with stb_truetype into one alpha atlas
// per face (regular, bold, italic, bold italic) at a fixed pixel size, and
// a text layout that turns styled runs into positioned glyph quads. Sizes
// other than the baked one are drawn scaled (the atlas is mipmapped).
// Italic is drawn sheared when the oblique face is not installed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/RichText.h"

namespace rw::desktop {

struct GlyphQuad {
    float x0, y0, x1, y1;  // px, y up (lower-left origin of the layout space)
    float u0, v0, u1, v1;  // atlas texture coordinates (v0 at y1 side = top)
    float shear;           // px the top edge moves right (synthetic italic)
    int face;              // atlas index
    Color color;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0;   // px of the widest line
    float height = 0;  // px of all lines
    int lines = 0;
    bool brokeWord = false;  // a word wider than the box was split inside it
};

class Font {
public:
    // Loads the faces from `dir` (DejaVu). False when not even the regular
    // face can be read; the game then draws no text.
    bool Load(const std::string& dir = "/usr/share/fonts/truetype/dejavu", float bakePixels = 40.0f);
    bool loaded() const { return loaded_; }

    static constexpr int kFaces = 4;  // regular, bold, italic, bold italic
    static constexpr int kAtlasSize = 1024;
    // Alpha atlas of a face (kAtlasSize^2 bytes), empty when the face is a
    // stand-in for another.
    const std::vector<uint8_t>& atlas(int face) const { return faces_[face].pixels; }
    // The atlas a face draws from (bold italic may use bold's).
    int atlasOf(int face) const { return faces_[face].atlasOf; }
    float bakePixels() const { return bake_; }

    // Lays out `runs` at `fontPx` pixels per em in a box `box` (px, lower
    // left origin): wraps at its width when `wrap`, aligns by `anchor`.
    // Quads are in the same space as the box. A run with its own size
    // (<size=N>) is drawn at N x `pxPerUnit` pixels.
    TextLayout Layout(const std::vector<TextRun>& runs, float fontPx, Rect box, TextAnchor anchor, bool wrap,
                      float lineSpacing = 1.0f, float pxPerUnit = 1.0f) const;
    // Layout at the largest size from `fontPx` down to `minPx` (1 px steps)
    // whose lines fit inside `box`, width and height; the smallest when
    // none does. A `minPx` of 0 or not below `fontPx` is a plain Layout.
    TextLayout FitLayout(const std::vector<TextRun>& runs, float fontPx, float minPx, Rect box, TextAnchor anchor, bool wrap,
                         float lineSpacing = 1.0f, float pxPerUnit = 1.0f) const;
    // Width in px of a single-line plain text at `fontPx`.
    float MeasureLine(std::string_view text, float fontPx, int face = 0) const;

private:
    struct Glyph {
        float x0, y0, x1, y1;  // quad offsets from the pen at bake size (y down, stb style)
        float u0, v0, u1, v1;
        float advance;
        bool valid = false;
    };
    struct Face {
        std::vector<uint8_t> pixels;
        std::vector<Glyph> glyphs;  // indexed by code point below kMaxCode
        int atlasOf = 0;
        bool synthItalic = false;
        float ascent = 0, descent = 0, lineGap = 0;  // px at bake size
    };
    bool Bake(Face& f, const std::string& path);
    const Glyph* Find(int face, uint32_t code) const;

    static constexpr uint32_t kMaxCode = 0x500;  // Latin, Latin Extended, Greek, Cyrillic
    std::array<Face, kFaces> faces_;
    float bake_ = 40.0f;
    bool loaded_ = false;
};

// Decodes UTF-8; bad bytes come out as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

}  // namespace rw::desktop
