/*
 * Bakes up to four font faces into glyph atlases and lays out styled text as textured quads. Load
 * must succeed first: until then measuring gives 0 and layouts come back empty. Layout decodes
 * UTF-8, looks glyphs up with Find, breaks lines and then places them in a box whose y axis points
 * up; FitLayout repeats it at smaller sizes. Glyph metrics are stored at the bake size, so they
 * are scaled by wanted pixels over bake_.
 */
#include "platform/desktop/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace rw::desktop {

// Gives one code point per sequence: C3 A9 yields 3, then (3 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        int len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6) { cp = c & 0x1F; len = 2; }
        else if ((c >> 4) == 0xE) { cp = c & 0x0F; len = 3; }
        else if ((c >> 3) == 0x1E) { cp = c & 0x07; len = 4; }
        else len = 0;
        // Catches stray continuation bytes and sequences cut off by the end of the string, before
        // the loop below could read past it.
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skips just the lead byte, so a valid character after it survives: C3 41 gives U+FFFD and
        // then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

bool Font::Bake(Face& f, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return false;
    float scale = stbtt_ScaleForPixelHeight(&info, bake_);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // stb_truetype measures descent as negative below the baseline, so line height is ascent -
    // descent + lineGap.
    f.ascent = asc * scale;
    f.descent = desc * scale;
    f.lineGap = gap * scale;

    f.pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, f.pixels.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, 1, 1);
    struct R { int first, count; };
    const R ranges[] = {{32, 95}, {160, 224}, {0x400, 0x60}, {0x2022, 1}, {0x221E, 1}};
    f.glyphs.assign(kMaxCode, Glyph{});
    for (const R& r : ranges) {
        std::vector<stbtt_packedchar> pcs(static_cast<size_t>(r.count));
        stbtt_pack_range pr{};
        pr.font_size = bake_;
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        pr.chardata_for_range = pcs.data();
        // A range that does not pack completely is skipped here; its glyphs stay invalid and Find
        // answers with '?'.
        if (!stbtt_PackFontRanges(&pc, ttf.data(), 0, &pr, 1)) continue;  // partly packed is fine
        for (int i = 0; i < r.count; ++i) {
            uint32_t code = static_cast<uint32_t>(r.first + i);
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            // Starting from x = 0 gives a quad relative to the pen and baseline, with y pointing
            // down, and leaves the advance in x.
            stbtt_GetPackedQuad(pcs.data(), kAtlasSize, kAtlasSize, i, &x, &y, &q, 0);
            Glyph g{q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x, true};
            if (code < kMaxCode) f.glyphs[code] = g;
            else if (code == 0x2022) f.glyphs[0x7F] = g;  // bullet kept in the unused DEL slot
            else if (code == 0x221E) f.glyphs[0x80] = g;  // infinity (unlimited stock) in an unused control slot
        }
    }
    stbtt_PackEnd(&pc);
    return true;
}

bool Font::Load(const std::string& dir, float bakePixels) {
    bake_ = bakePixels;
    const char* files[kFaces] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
    for (int i = 0; i < kFaces; ++i) {
        faces_[i].atlasOf = i;
        if (!Bake(faces_[i], dir + "/" + files[i])) {
            faces_[i].pixels.clear();
            faces_[i].glyphs.clear();
            // Stand-ins: bold falls back to regular, italics to their upright
            // face drawn sheared.
            faces_[i].atlasOf = (i == 1) ? 0 : (i == 2 ? 0 : 1);
            // Faces 2 and 3 are the italics; Layout gives their quads a shear when an upright
            // atlas stands in.
            faces_[i].synthItalic = i >= 2;
            if (i == 0) {
                std::fprintf(stderr, "reedwater: no font in %s (install fonts-dejavu-core); text is not drawn\n", dir.c_str());
                return loaded_ = false;
            }
        }
    }
    // A bold italic stand-in whose bold is itself a stand-in draws from regular.
    for (int i = 0; i < kFaces; ++i)
        while (faces_[faces_[i].atlasOf].atlasOf != faces_[i].atlasOf) faces_[i].atlasOf = faces_[faces_[i].atlasOf].atlasOf;
    return loaded_ = true;
}

// Looks in the atlas face that stands for this one, with the same two slot remaps as Bake. Unknown
// codes become '?'; null comes back only when that is missing too. The pointer refers into the
// face's own table.
const Font::Glyph* Font::Find(int face, uint32_t code) const {
    const Face& f = faces_[faces_[face].atlasOf];
    if (code == 0x2022) code = 0x7F;
    else if (code == 0x221E) code = 0x80;
    if (code < f.glyphs.size() && f.glyphs[code].valid) return &f.glyphs[code];
    if ('?' < f.glyphs.size() && f.glyphs['?'].valid) return &f.glyphs['?'];
    return nullptr;
}

// Meant for a single line: a newline has no glyph and would be measured as '?', whereas Layout
// breaks on it.
float Font::MeasureLine(std::string_view text, float fontPx, int face) const {
    if (!loaded_) return 0;
    float s = fontPx / bake_, w = 0;
    for (uint32_t c : DecodeUtf8(text))
        if (const Glyph* g = Find(face, c)) w += g->advance * s;
    return w;
}

TextLayout Font::FitLayout(const std::vector<TextRun>& runs, float fontPx, float minPx, Rect box, TextAnchor anchor,
                           bool wrap, float lineSpacing, float pxPerUnit) const {
    // Without a usable lower limit there is nothing to try, so the text is laid out once at full
    // size.
    if (minPx <= 0.0f || minPx >= fontPx) return Layout(runs, fontPx, box, anchor, wrap, lineSpacing, pxPerUnit);
    for (float px = fontPx;; px -= 1.0f) {
        // Sizes set per run shrink with the rest.
        const float k = px / fontPx;
        // Run sizes are multiplied by pxPerUnit, so scaling that by k shrinks them too. The last
        // size tried stays at or above minPx: from 20 with a minimum of 17.5 it tries 20, 19 and
        // 18, and returns 18 even if that does not fit.
        TextLayout lay = Layout(runs, px, box, anchor, wrap, lineSpacing, pxPerUnit * k);
        // A word split across two lines does not fit either: it shrinks whole first.
        if (px - 1.0f < minPx || (lay.width <= box.width + 0.5f && lay.height <= box.height + 0.5f && !lay.brokeWord)) return lay;
    }
}

// Works in two passes: first characters are gathered into lines with x counted from the line's
// start, then, once widths and total height are known, the lines are aligned and turned into
// quads.
TextLayout Font::Layout(const std::vector<TextRun>& runs, float fontPx, Rect box, TextAnchor anchor, bool wrap,
                        float lineSpacing, float pxPerUnit) const {
    TextLayout out;
    if (!loaded_ || fontPx <= 0.0f) return out;
    struct Item {
        uint32_t code;
        int face;
        float px;
        Color color;
        float x;
        float adv;
    };
    struct Line {
        std::vector<Item> items;
        float width = 0;
        float maxPx = 0;
    };
    std::vector<Line> lines(1);
    float maxW = wrap ? std::max(box.width, 1.0f) : 1e30f;
    for (const TextRun& r : runs) {
        int face = (r.bold ? 1 : 0) + (r.italic ? 2 : 0);
        float px = r.size > 0 ? static_cast<float>(r.size) * (pxPerUnit > 0.0f ? pxPerUnit : 1.0f) : fontPx;
        float s = px / bake_;
        for (uint32_t c : DecodeUtf8(r.text)) {
            // Fetched anew for each character, as adding a line may move the vector's contents.
            Line* ln = &lines.back();
            if (c == '\n') {
                // An empty line takes its height from the run that holds the newline.
                if (ln->maxPx == 0) ln->maxPx = px;
                lines.emplace_back();
                continue;
            }
            if (c == '\r') continue;
            if (c == '\t') c = ' ';
            const Glyph* g = Find(face, c);
            if (!g) continue;
            float adv = g->advance * s;
            // Spaces never cause a break; they may hang over the edge. A glyph wider than the box
            // still goes on an empty line, so no endless empty lines arise.
            if (c != ' ' && ln->width + adv > maxW && !ln->items.empty()) {
                // Break at the last space of the line, or here when there is none.
                int sp = -1;
                for (int k = static_cast<int>(ln->items.size()) - 1; k >= 0; --k)
                    if (ln->items[static_cast<size_t>(k)].code == ' ') { sp = k; break; }
                Line next;
                if (sp >= 0) {
                    // The unfinished word moves down and the space itself is dropped. With
                    // advances of 10 and a limit of 45, the 'd' of "ab cd" would reach 50, so 'c'
                    // restarts at 0 and 'd' follows at 10.
                    next.items.assign(ln->items.begin() + sp + 1, ln->items.end());
                    ln->items.resize(static_cast<size_t>(sp));
                } else {
                    out.brokeWord = true;
                }
                float x = 0;
                for (auto& it : next.items) {
                    it.x = x;
                    x += it.adv;
                    next.maxPx = std::max(next.maxPx, it.px);
                }
                next.width = x;
                ln->width = 0;
                for (auto& it : ln->items) ln->width = std::max(ln->width, it.x + it.adv);
                lines.push_back(std::move(next));
                ln = &lines.back();
            }
            // When wrapping, this also drops indents after an explicit newline; the first line
            // keeps its leading spaces.
            if (c == ' ' && ln->items.empty() && lines.size() > 1 && wrap) continue;  // no leading space after a wrap
            ln->items.push_back({c, face, px, r.color, ln->width, adv});
            ln->width += adv;
            ln->maxPx = std::max(ln->maxPx, px);
        }
    }
    const Face& f0 = faces_[0];
    float total = 0;
    for (auto& ln : lines) {
        if (ln.maxPx == 0) ln.maxPx = fontPx;
        // Trailing spaces do not count for alignment.
        float w = 0;
        for (auto& it : ln.items)
            if (it.code != ' ') w = std::max(w, it.x + it.adv);
        ln.width = w;
        // Height uses the regular face's metrics whatever the run's style, and the line's largest
        // size. It must match lineH below, or the anchoring would be off.
        total += (f0.ascent - f0.descent + f0.lineGap) * (ln.maxPx / bake_) * (lines.size() > 1 ? lineSpacing : 1.0f);
        out.width = std::max(out.width, w);
    }
    out.height = total;
    out.lines = static_cast<int>(lines.size());
    // Relies on the anchors being numbered row by row, three to a row: 7 gives column 1 and row 2,
    // lower centre.
    int a = static_cast<int>(anchor);
    int hcol = a % 3, vrow = a / 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    float top = box.y + box.height;
    // Centres the block: in a box from 0 to 100 with 40 of text, top is 70 and the text runs down
    // to 30.
    if (vrow == 1) top = box.y + box.height * 0.5f + total * 0.5f;
    else if (vrow == 2) top = box.y + total;
    float y = top;
    for (auto& ln : lines) {
        float sLine = ln.maxPx / bake_;
        float lineH = (f0.ascent - f0.descent + f0.lineGap) * sLine * (lines.size() > 1 ? lineSpacing : 1.0f);
        float baseline = y - f0.ascent * sLine;
        float x0 = box.x;
        if (hcol == 1) x0 = box.x + (box.width - ln.width) * 0.5f;
        else if (hcol == 2) x0 = box.x + box.width - ln.width;
        for (auto& it : ln.items) {
            if (it.code == ' ') continue;
            const Glyph* g = Find(it.face, it.code);
            if (!g) continue;
            float s = it.px / bake_;
            GlyphQuad q;
            q.x0 = x0 + it.x + g->x0 * s;
            q.x1 = x0 + it.x + g->x1 * s;
            // Glyph y points down and the screen's points up, so the edges swap. With y from -10
            // to 2, scale 0.5 and baseline 100, the quad spans 99 to 105.
            q.y0 = baseline - g->y1 * s;
            q.y1 = baseline - g->y0 * s;
            q.u0 = g->u0;
            q.u1 = g->u1;
            q.v0 = g->v1;  // bottom edge of the quad samples the glyph's bottom row
            q.v1 = g->v0;
            q.face = faces_[it.face].atlasOf;
            // The lean grows with the glyph's height: a quad 10 pixels high gets 2.
            q.shear = faces_[it.face].synthItalic ? (q.y1 - q.y0) * 0.2f : 0.0f;
            q.color = it.color;
            out.quads.push_back(q);
        }
        y -= lineH;
    }
    return out;
}

}  // namespace rw::desktop
