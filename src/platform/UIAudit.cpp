/*
 * Checks a finished draw list for layout and legibility and returns each breach as a rule name
 * with a readable message. For layout, Collect first reduces the list to items that really show,
 * each with its visible box, its layer and the nearest shown element above it; AuditLayout then
 * tests those boxes against the screen, their hosts and one another. AuditContrast works on the
 * raw list instead, sampling the backdrop picture behind each text's glyphs. Both follow object
 * pointers up the tree, so the objects must still be alive, and both rely on the list being in
 * draw order.
 */
#include "platform/UIAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/UIOverlay.h"

namespace rw::ui {

namespace {

// Undoes the sRGB curve, because luminance has to be summed from linear light.
float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Rectangles that do not meet give a width or height of 0, never a negative one, so callers need
// only compare the size with a tolerance.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// How far `inner` sticks out of `outer`, px (0 when inside).
float Overhang(const Rect& inner, const Rect& outer) {
    // Each term is how far one side passes its limit, and the largest counts, not the sum: a box 3
    // px out on the left and 5 px out at the top gives 5.
    return std::max({outer.x - inner.x, outer.y - inner.y, inner.x + inner.width - (outer.x + outer.width),
                     inner.y + inner.height - (outer.y + outer.height), 0.0f});
}

std::string Fig(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
    return b;
}

std::string PathOf(const GameObject* o) {
    std::string p = o ? o->name : "?";
    for (const Transform* t = o ? o->transform().parent() : nullptr; t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

std::vector<GlyphBox> Glyphs(const UIDrawItem& it, const TextMeasure& measure) {
    if (measure) return measure(it);
    Color c = it.runs.empty() ? it.color : it.runs.front().color;
    return {{it.rect, c}};
}

// Text made of blanks alone shows nothing, so neither check should judge it.
bool HasText(const UIDrawItem& it) {
    for (const TextRun& r : it.runs)
        for (char ch : r.text)
            if (!std::isspace(static_cast<unsigned char>(ch))) return true;
    return false;
}

// A shown item with the box it covers on screen and its place in the tree.
struct Shown {
    const UIDrawItem* item;
    Rect box;
    const GameObject* overlay;  // nearest UIOverlay at or above, or null
    int host = -1;              // index of the nearest shown item above it in the tree
};

const GameObject* OverlayOf(const GameObject* o) {
    for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (o->GetComponent<UIOverlay>()) return o;
    return nullptr;
}

// Strict: an object does not count as its own ancestor.
bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const Transform* t = b ? b->transform().parent() : nullptr; t; t = t->parent())
        if (&t->gameObject() == a) return true;
    return false;
}

// Depends on parents standing before their children in the list, as UISystem lists them; a host
// that came later would not be in the index yet when its child looks for it.
std::vector<Shown> Collect(const std::vector<UIDrawItem>& items, const AuditOptions& o, const TextMeasure& measure) {
    std::vector<Shown> out;
    std::unordered_map<const GameObject*, int> index;
    for (const UIDrawItem& it : items) {
        if (!it.object || it.color.a < o.minOpacity) continue;
        Rect box = it.rect;
        if (it.kind == UIDrawItem::Kind::Text) {
            if (!HasText(it)) continue;
            const auto g = Glyphs(it, measure);
            if (g.empty()) continue;
            // Text is judged by the box around its glyphs, not by its layout rectangle, so a short
            // word in a wide label does not collide with what stands in the empty part.
            box = g.front().rect;
            for (const GlyphBox& q : g) box = Union(box, q.rect);
        }
        if (it.clipped) box = Intersect(box, it.clip);
        // What a mask cuts down to half a pixel or less in either direction counts as not shown.
        if (box.width <= 0.5f || box.height <= 0.5f) continue;
        Shown s{&it, box, OverlayOf(it.object)};
        // Ancestors that draw nothing, or were left out above, are not in the index and are passed
        // over, so the host may be several levels up.
        for (const Transform* t = it.object->transform().parent(); t && s.host < 0; t = t->parent()) {
            auto f = index.find(&t->gameObject());
            if (f != index.end()) s.host = f->second;
        }
        // An object draws at most one item; a later one (none today) would be its child's.
        index.emplace(it.object, static_cast<int>(out.size()));
        out.push_back(s);
    }
    return out;
}

}  // namespace

float RelativeLuminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(Color a, Color b) {
    // Taking the lighter colour as numerator makes the order of the arguments irrelevant; black
    // and white give 1.05 / 0.05 = 21.
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<AuditFault> AuditLayout(const std::vector<UIDrawItem>& items, const AuditOptions& o, const TextMeasure& measure) {
    std::vector<AuditFault> faults;
    const std::vector<Shown> shown = Collect(items, o, measure);
    const Rect screen{0, 0, o.screen.x, o.screen.y};
    for (const Shown& s : shown) {
        if (const float off = Overhang(s.box, screen); off > o.slack)
            faults.push_back({"screen", PathOf(s.item->object) + " runs " + Fig(off) + " px off the screen"});
        // An overlay is meant to reach past what holds it (a name beside a
        // pin, a ring round a button); what it holds still keeps inside it.
        if (s.host >= 0 && !s.item->object->GetComponent<UIOverlay>()) {
            const Shown& h = shown[static_cast<size_t>(s.host)];
            if (const float off = Overhang(s.box, h.box); off > o.slack)
                faults.push_back({"inside", PathOf(s.item->object) + " sticks " + Fig(off) + " px out of " + h.item->object->name});
        }
    }
    // Each pair is visited once with the later item as b, which is drawn on top; hence the message
    // says that b covers a.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            // OverlayOf starts at the object itself, so an overlay element belongs to its own
            // layer and may cover its surroundings.
            if (a.overlay != b.overlay) continue;
            const Rect x = Intersect(a.box, b.box);
            // Both sides must exceed the slack: with 2 px allowed, a shared strip of 1 x 200 px
            // passes, while 3 x 3 px is reported.
            if (x.width <= o.slack || x.height <= o.slack) continue;
            if (IsAncestor(a.item->object, b.item->object) || IsAncestor(b.item->object, a.item->object)) continue;
            faults.push_back({"overlap", PathOf(b.item->object) + " covers " + PathOf(a.item->object) + " (" + Fig(x.width) +
                                             " x " + Fig(x.height) + " px)"});
        }
    return faults;
}

std::vector<AuditFault> AuditContrast(const std::vector<UIDrawItem>& items, const Picture& backdrop, const AuditOptions& o,
                                      const TextMeasure& measure) {
    std::vector<AuditFault> faults;
    // A missing picture is reported as a fault, so that an empty result always means the texts
    // were looked at.
    if (!backdrop.Valid()) return {{"contrast", "no backdrop picture"}};
    // The picture may have another resolution than the screen: 2560 px across a 1280 px screen
    // gives kx = 2.
    const float kx = static_cast<float>(backdrop.width) / o.screen.x, ky = static_cast<float>(backdrop.height) / o.screen.y;
    auto pixel = [&](float sx, float sy) {
        const int x = std::clamp(static_cast<int>(sx * kx), 0, backdrop.width - 1);
        // Screen y counts up from the bottom while picture rows count down from the top, so in a
        // 720-row picture y = 0 reads row 719.
        const int y = std::clamp(backdrop.height - 1 - static_cast<int>(sy * ky), 0, backdrop.height - 1);
        const uint8_t* p = &backdrop.rgba[(static_cast<size_t>(y) * backdrop.width + x) * 4];
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };
    for (size_t k = 0; k < items.size(); ++k) {
        const UIDrawItem& it = items[k];
        if (it.kind != UIDrawItem::Kind::Text || !it.object || it.color.a < o.minOpacity || !HasText(it)) continue;
        // Text a modal window's backdrop (or another layer) dims is not
        // there to be read until the layer goes.
        const GameObject* layer = OverlayOf(it.object);
        bool dimmed = false;
        // Only later items can lie on top. One dims the text if it is an image at least half
        // opaque, belongs to another layer and covers the whole text rectangle.
        for (size_t later = k + 1; later < items.size() && !dimmed; ++later) {
            const UIDrawItem& cover = items[later];
            dimmed = cover.kind == UIDrawItem::Kind::Image && cover.color.a >= 0.5f && cover.object &&
                     OverlayOf(cover.object) != layer && Overhang(it.rect, cover.rect) <= 0.0f;
        }
        if (dimmed) continue;
        std::vector<float> ratios;
        Color worstText{}, worstBack{};
        float worst = 1e9f;
        for (const GlyphBox& g : Glyphs(it, measure)) {
            Rect r = it.clipped ? Intersect(g.rect, it.clip) : g.rect;
            if (r.width <= 0 || r.height <= 0) continue;
            // Nine samples per glyph box, at 20, 50 and 80 percent of its width and height, which
            // keeps them off the edges.
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const Color back = pixel(r.x + r.width * (0.2f + 0.3f * sx), r.y + r.height * (0.2f + 0.3f * sy));
                    const float a = std::clamp(g.color.a, 0.0f, 1.0f);
                    // ContrastRatio ignores alpha, so translucent text is blended over its
                    // background first: white at alpha 0.5 on black is compared as mid grey.
                    const Color seen = Color::Lerp(back, {g.color.r, g.color.g, g.color.b, 1}, a);
                    const float c = ContrastRatio(seen, back);
                    ratios.push_back(c);
                    // The worst sample only supplies the colours for the message; the verdict and
                    // the printed figure come from the sorted ratios.
                    if (c < worst) worst = c, worstText = seen, worstBack = back;
                }
        }
        // Text whose glyphs are all masked away has no samples; leaving here also keeps the index
        // below off an empty vector.
        if (ratios.empty()) continue;
        // A few pixels of an icon's edge or a glint on the water behind a
        // word do not make it unreadable: one sample in twenty may fall short.
        std::sort(ratios.begin(), ratios.end());
        // With a single glyph, 9 / 20 is 0 and the worst sample decides; with 180 samples, index 9
        // lets the nine lowest pass.
        const float low = ratios[ratios.size() / 20];
        if (low < o.minContrast) {
            auto hex = [](Color c) {
                char b[16];
                std::snprintf(b, sizeof b, "#%02x%02x%02x", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f));
                return std::string(b);
            };
            std::string text;
            for (const TextRun& r : it.runs) text += r.text;
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            faults.push_back({"contrast", PathOf(it.object) + " \"" + text + "\" " + Fig(low) + ":1 (" + hex(worstText) + " on " +
                                              hex(worstBack) + ")"});
        }
    }
    return faults;
}

}  // namespace rw::ui
