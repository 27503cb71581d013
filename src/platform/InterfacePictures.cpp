/*
 * Builds a set of small RGBA pictures from shape formulas, with no image files. Each formula takes
 * a point in a unit square, u to the right and v up, and returns the colour of the first shape
 * that holds the point, so shapes tested earlier lie in front of later ones. InterfacePictures
 * wraps each formula in a lambda, has Draw sample it into pixels and files the result in a map by
 * name. Nothing is kept between calls: each call paints the whole set anew.
 */
#include "platform/InterfacePictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/Math.h"

namespace rw::ui {

namespace {

// A picture painted by a coverage function: `paint(u, v)` gives the colour
// at a point (u right, v up, both 0..1), sampled 4 times a pixel.
using Paint = std::function<Color(float u, float v)>;

// Averages four samples per pixel on a 2x2 grid, at 0.25 and 0.75 of the pixel both ways, which
// softens the hard yes-or-no edges of the shapes.
PicturePtr Draw(const std::string& name, int w, int h, const Paint& paint) {
    auto p = std::make_shared<Picture>();
    p->name = "ui:" + name;
    p->width = w;
    p->height = h;
    p->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color sum{0, 0, 0, 0};
            for (int s = 0; s < 4; ++s) {
                const float u = (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2)) / static_cast<float>(w);
                // Flips the axis: row 0 of the buffer is the top of the picture, so it gets v
                // close to 1.
                const float v = 1.0f - (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2)) / static_cast<float>(h);
                const Color c = paint(u, v);
                // Colour is weighted by its alpha, so empty samples add nothing to it and can't
                // darken an edge.
                sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
            }
            uint8_t* px = &p->rgba[(static_cast<size_t>(y) * w + x) * 4];
            const float a = sum.a / 4.0f;
            // Divides the weighted colour by the summed alpha to get plain, not premultiplied,
            // colour. One white sample of four gives sum.a = 1 and k = 1, so the pixel is 255,
            // 255, 255 with alpha 64. With no coverage k is 0, which avoids dividing by zero and
            // leaves the pixel all zero.
            const float k = sum.a > 0 ? 1.0f / sum.a : 0.0f;
            px[0] = static_cast<uint8_t>(std::clamp(sum.r * k, 0.0f, 1.0f) * 255.0f + 0.5f);
            px[1] = static_cast<uint8_t>(std::clamp(sum.g * k, 0.0f, 1.0f) * 255.0f + 0.5f);
            px[2] = static_cast<uint8_t>(std::clamp(sum.b * k, 0.0f, 1.0f) * 255.0f + 0.5f);
            px[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return p;
}

constexpr Color kNone{0, 0, 0, 0};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.93f, 0.95f, 0.97f, 1};  // icons are light: they sit on dark buttons

bool InCircle(float u, float v, float cx, float cy, float r) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; }
bool InRing(float u, float v, float cx, float cy, float r0, float r1) {
    const float d = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy));
    return d >= r0 && d <= r1;
}
bool InBox(float u, float v, float x0, float y0, float x1, float y1) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; }
// Distance from a point to a segment, for strokes.
float Seg(float u, float v, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // The nearest point is the projection onto the line, clamped to the ends, so strokes get round
    // caps. The 1e-6 floor keeps a segment of zero length from dividing by zero; it then acts as a
    // dot at (ax, ay).
    const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / std::max(1e-6f, dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = ax + dx * t - u, py = ay + dy * t - v;
    return std::sqrt(px * px + py * py);
}

// Weather: a sun, clouds, rain streaks and a bolt, combined per type.
Color Weather(int type, float u, float v) {
    const Color sun{1.0f, 0.80f, 0.20f, 1}, cloudLight{0.92f, 0.94f, 0.97f, 1}, cloudDark{0.55f, 0.60f, 0.68f, 1};
    const Color rain{0.45f, 0.70f, 1.0f, 1}, bolt{1.0f, 0.90f, 0.25f, 1};
    // Three overlapping discs over a box that fills the gaps between them and gives a flat base; s
    // scales everything about (cx, cy).
    auto cloud = [&](float cx, float cy, float s) {
        return InCircle(u, v, cx - 0.16f * s, cy, 0.15f * s) || InCircle(u, v, cx + 0.05f * s, cy + 0.07f * s, 0.2f * s) ||
               InCircle(u, v, cx + 0.22f * s, cy - 0.01f * s, 0.14f * s) || InBox(u, v, cx - 0.16f * s, cy - 0.15f * s, cx + 0.22f * s, cy);
    };
    // The bolt is tested before the cloud, so its upper end at v 0.42 shows in front of the
    // cloud's base, which lies near v 0.38.
    if (type == 4 && Seg(u, v, 0.52f, 0.42f, 0.42f, 0.22f) < 0.035f) return bolt;
    if (type == 4 && Seg(u, v, 0.42f, 0.22f, 0.55f, 0.2f) < 0.035f) return bolt;
    if (type == 4 && Seg(u, v, 0.55f, 0.2f, 0.45f, 0.02f) < 0.035f) return bolt;
    if (type == 3 || type == 4)
        for (int i = 0; i < 3; ++i) {
            // Streaks start at u 0.3, 0.5 and 0.7 and lean left by 0.06 as they fall.
            const float x = 0.3f + 0.2f * static_cast<float>(i);
            if (type == 3 && Seg(u, v, x, 0.38f, x - 0.06f, 0.12f) < 0.03f) return rain;
        }
    // Type 0 has no cloud. For type 1 the cloud is smaller, sits to the right and, being tested
    // before the sun, covers part of it.
    if (type >= 1 && cloud(type == 1 ? 0.58f : 0.5f, type >= 3 ? 0.55f : 0.45f, type == 1 ? 0.85f : 1.15f))
        return type >= 3 ? cloudDark : cloudLight;
    if (type <= 1) {
        const float cx = type == 0 ? 0.5f : 0.36f, cy = type == 0 ? 0.5f : 0.62f;
        if (InCircle(u, v, cx, cy, 0.2f)) return sun;
        const float a = std::atan2(v - cy, u - cx);
        // Folds the angle into eighths of a turn, giving eight rays, each centred in its eighth.
        // Adding 7 pi, a whole number of eighths, keeps the value positive without shifting the
        // rays, since fmod of a negative angle would be negative.
        const float ray = std::fmod(a + 7.0f * 3.14159265f, 3.14159265f / 4.0f);
        if (InRing(u, v, cx, cy, 0.26f, 0.36f) && std::fabs(ray - 3.14159265f / 8.0f) < 0.18f) return sun;
    }
    return kNone;
}

// A code other than "pl" or "de" falls through to the cross. Its arms are 0.18 of the width and
// 0.26 of the height, which come out nearly equal on a 3:2 picture: about 11.5 and 10.9 px at 64 x
// 42.
Color Flag(const std::string& lang, float u, float v) {
    const Color red{0.80f, 0.10f, 0.16f, 1};
    if (lang == "pl") return v > 0.5f ? kWhite : red;
    if (lang == "de") return v > 2.0f / 3.0f ? Color{0.05f, 0.05f, 0.05f, 1} : v > 1.0f / 3.0f ? Color{0.85f, 0.0f, 0.0f, 1} : Color{1.0f, 0.80f, 0.0f, 1};
    // English: a red cross on white.
    if (std::fabs(u - 0.5f) < 0.09f || std::fabs(v - 0.5f) < 0.13f) return red;
    return kWhite;
}

// A name with no branch here ends in kNone, which makes a fully transparent picture and no error.
Color Icon(const std::string& what, float u, float v) {
    auto stroke = [&](float ax, float ay, float bx, float by, float wdt = 0.06f) { return Seg(u, v, ax, ay, bx, by) < wdt; };
    if (what == "keepnet") {  // a hoop with a hanging mesh bag
        if (InRing(u, v, 0.5f, 0.78f, 0.26f, 0.33f) && v > 0.7f) return kInk;
        // The half-width narrows from 0.3 at the top (v 0.74) to 0.145 at the bottom (v 0.12).
        const bool bag = InBox(u, v, 0.2f, 0.12f, 0.8f, 0.74f) && std::fabs(u - 0.5f) < 0.3f - (0.74f - v) * 0.25f;
        // Threads repeat every 0.1 and are 0.022 wide.
        if (bag && (std::fmod(u * 10.0f, 1.0f) < 0.22f || std::fmod(v * 10.0f, 1.0f) < 0.22f)) return kInk;
        return kNone;
    }
    if (what == "sonar") {
        // The v limit keeps only the upper half of each ring, so they read as waves spreading from
        // the dot below.
        for (float r : {0.16f, 0.32f, 0.48f})
            if (InRing(u, v, 0.5f, 0.12f, r - 0.04f, r) && v > 0.12f) return kInk;
        return InCircle(u, v, 0.5f, 0.12f, 0.06f) ? kInk : kNone;
    }
    if (what == "boat") {
        // The hull tapers from a half-width of 0.42 at the deck to 0.24 at the keel.
        if (InBox(u, v, 0.08f, 0.3f, 0.92f, 0.45f) && std::fabs(u - 0.5f) < 0.42f - (0.45f - v) * 1.2f) return kInk;
        if (stroke(0.5f, 0.45f, 0.5f, 0.9f, 0.035f)) return kInk;
        if (InBox(u, v, 0.52f, 0.5f, 0.85f, 0.88f) && u - 0.52f < (v - 0.5f) * 0.9f) return kInk;
        return kNone;
    }
    if (what == "groundbait") {
        if (InCircle(u, v, 0.5f, 0.45f, 0.32f) && !(InCircle(u, v, 0.4f, 0.55f, 0.06f) || InCircle(u, v, 0.6f, 0.4f, 0.05f) ||
                                                  InCircle(u, v, 0.45f, 0.3f, 0.04f)))
            return kInk;
        return kNone;
    }
    if (what == "settings") {  // a cog
        const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
        const float a = std::atan2(v - 0.5f, u - 0.5f);
        // cos(8a) peaks eight times a turn, so the outer radius switches between 0.42 on a tooth
        // and 0.33 in a gap.
        const float teeth = std::cos(a * 8.0f) > 0.2f ? 0.42f : 0.33f;
        return d < teeth && d > 0.14f ? kInk : kNone;
    }
    if (what == "back") return stroke(0.7f, 0.5f, 0.25f, 0.5f) || stroke(0.25f, 0.5f, 0.45f, 0.72f) || stroke(0.25f, 0.5f, 0.45f, 0.28f) ? kInk : kNone;
    if (what == "quit") return stroke(0.25f, 0.25f, 0.75f, 0.75f) || stroke(0.25f, 0.75f, 0.75f, 0.25f) ? kInk : kNone;
    if (what == "rankings") {
        return InBox(u, v, 0.12f, 0.15f, 0.34f, 0.55f) || InBox(u, v, 0.39f, 0.15f, 0.61f, 0.8f) || InBox(u, v, 0.66f, 0.15f, 0.88f, 0.42f) ? kInk : kNone;
    }
    if (what == "quests") {  // a globe
        if (InRing(u, v, 0.5f, 0.5f, 0.33f, 0.4f)) return kInk;
        if (InCircle(u, v, 0.5f, 0.5f, 0.36f) && (std::fabs(u - 0.5f) < 0.03f || std::fabs(v - 0.5f) < 0.03f ||
                                                  InRing(u, v, 0.5f, 0.5f, 0.0f, 0.0f)))
            return kInk;
        // A narrow ellipse outline. The tolerance applies to the squared radius, so the line is
        // about 0.09 of the half-axis to either side.
        const float ex = (u - 0.5f) / 0.17f, ey = (v - 0.5f) / 0.36f;
        return std::fabs(ex * ex + ey * ey - 1.0f) < 0.18f ? kInk : kNone;
    }
    if (what == "shop") {  // a bag with a handle
        if (InBox(u, v, 0.18f, 0.12f, 0.82f, 0.6f)) return kInk;
        return InRing(u, v, 0.5f, 0.6f, 0.14f, 0.2f) && v > 0.6f ? kInk : kNone;
    }
    if (what == "market" || what == "fishing") {  // a fish
        const float ex = (u - 0.45f) / 0.3f, ey = (v - 0.5f) / 0.18f;
        // The eye is a hole, so the button shows through it.
        if (ex * ex + ey * ey < 1.0f && !InCircle(u, v, 0.28f, 0.54f, 0.04f)) return kInk;
        if (InBox(u, v, 0.72f, 0.3f, 0.92f, 0.7f) && std::fabs(v - 0.5f) < (u - 0.7f) * 1.1f) return kInk;
        if (what == "market" && InBox(u, v, 0.1f, 0.08f, 0.9f, 0.16f)) return kInk;
        return kNone;
    }
    if (what == "tournament") {  // a cup
        if (InBox(u, v, 0.3f, 0.45f, 0.7f, 0.85f) && std::fabs(u - 0.5f) < 0.2f - (0.85f - v) * 0.1f + 0.05f) return kInk;
        if (InRing(u, v, 0.3f, 0.68f, 0.08f, 0.13f) && u < 0.3f) return kInk;
        if (InRing(u, v, 0.7f, 0.68f, 0.08f, 0.13f) && u > 0.7f) return kInk;
        return InBox(u, v, 0.46f, 0.25f, 0.54f, 0.45f) || InBox(u, v, 0.32f, 0.15f, 0.68f, 0.25f) ? kInk : kNone;
    }
    if (what == "gift") {
        // The strip left empty in the middle of box and lid reads as the ribbon.
        if (InBox(u, v, 0.18f, 0.12f, 0.82f, 0.6f) && std::fabs(u - 0.5f) > 0.05f) return kInk;
        if (InBox(u, v, 0.12f, 0.62f, 0.88f, 0.74f) && std::fabs(u - 0.5f) > 0.05f) return kInk;
        return InRing(u, v, 0.4f, 0.82f, 0.04f, 0.09f) || InRing(u, v, 0.6f, 0.82f, 0.04f, 0.09f) ? kInk : kNone;
    }
    if (what == "free_fishing") {  // a float riding on two ripples
        if (InBox(u, v, 0.47f, 0.62f, 0.53f, 0.9f)) return kInk;
        const float ex = (u - 0.5f) / 0.13f, ey = (v - 0.48f) / 0.2f;
        if (ex * ex + ey * ey < 1.0f) return v > 0.48f ? Color{0.95f, 0.35f, 0.25f, 1} : kInk;
        if (std::fabs(v - 0.2f) < 0.035f && std::fabs(u - 0.5f) < 0.4f && std::fmod(u * 5.0f, 1.0f) < 0.7f) return kInk;
        return kNone;
    }
    if (what == "tutorial") {  // a question mark in a ring
        if (InRing(u, v, 0.5f, 0.5f, 0.38f, 0.45f)) return kInk;
        // Dropping the lower left quarter of the ring leaves the hook of the question mark.
        if (InRing(u, v, 0.5f, 0.6f, 0.1f, 0.17f) && !(u < 0.5f && v < 0.6f)) return kInk;
        if (stroke(0.5f, 0.45f, 0.5f, 0.37f, 0.035f)) return kInk;
        return InCircle(u, v, 0.5f, 0.25f, 0.045f) ? kInk : kNone;
    }
    if (what == "pointer") return v > 0.15f && v < 0.85f && std::fabs(u - 0.5f) < (v - 0.15f) * 0.6f ? kInk : kNone;  // points down
    if (what == "close") return stroke(0.28f, 0.28f, 0.72f, 0.72f, 0.07f) || stroke(0.28f, 0.72f, 0.72f, 0.28f, 0.07f) ? kInk : kNone;
    if (what == "next" || what == "previous") {  // a chevron
        // Mirroring u lets both directions share one chevron, drawn pointing right.
        const float x = what == "next" ? u : 1.0f - u;
        return Seg(x, v, 0.38f, 0.2f, 0.66f, 0.5f) < 0.07f || Seg(x, v, 0.66f, 0.5f, 0.38f, 0.8f) < 0.07f ? kInk : kNone;
    }
    if (what == "journal") {  // an open book
        if (InBox(u, v, 0.1f, 0.2f, 0.47f, 0.78f) || InBox(u, v, 0.53f, 0.2f, 0.9f, 0.78f)) {
            const bool line = std::fmod(v * 10.0f, 1.0f) < 0.25f && v > 0.3f && v < 0.7f && std::fabs(u - 0.5f) > 0.1f;
            return line ? kNone : kInk;
        }
        return kNone;
    }
    return kNone;
}

// A turning arc that fades along its length: drawn still, the interface
// turns it while something is on its way.
Color Spinner(float u, float v) {
    if (!InRing(u, v, 0.5f, 0.5f, 0.3f, 0.44f)) return kNone;
    const float a = std::atan2(v - 0.5f, u - 0.5f);  // -pi..pi
    const float t = (a + 3.14159265f) / (2.0f * 3.14159265f);
    // The arc starts at the left and runs anticlockwise: empty for the first 0.15 of the turn,
    // then alpha climbs to 1. At t = 0.575 it is 0.5.
    return t < 0.15f ? kNone : Color{kInk.r, kInk.g, kInk.b, (t - 0.15f) / 0.85f};
}

// The picture of a player who has none of their own: head and shoulders
// on a round plate.
Color NoAvatar(float u, float v) {
    const Color plate{0.30f, 0.36f, 0.44f, 1}, figure{0.70f, 0.76f, 0.84f, 1};
    // Tested first so that the shoulders, whose ellipse reaches below the picture, are cut to the
    // round plate.
    if (!InCircle(u, v, 0.5f, 0.5f, 0.5f)) return kNone;
    if (InCircle(u, v, 0.5f, 0.62f, 0.17f)) return figure;
    const float ex = (u - 0.5f) / 0.32f, ey = (v - 0.12f) / 0.3f;
    if (ex * ex + ey * ey < 1.0f) return figure;
    return plate;
}

}  // namespace

std::map<std::string, PicturePtr> InterfacePictures(int size) {
    std::map<std::string, PicturePtr> out;
    // Whole-number division rounds down: 64 gives flags 42 px high.
    const int fw = size, fh = size * 2 / 3;
    for (const char* lang : {"en", "pl", "de"}) {
        const std::string l = lang;
        // The map key has no prefix, while the picture's own name gets "ui:" in front from Draw.
        out["flag_" + l] = Draw("flag_" + l, fw, fh, [l](float u, float v) { return Flag(l, u, v); });
    }
    for (int t = 0; t < 5; ++t) {
        const std::string n = "weather_" + std::to_string(t);
        out[n] = Draw(n, size, size, [t](float u, float v) { return Weather(t, u, v); });
    }
    // Each name must match a branch in Icon exactly, or its picture comes out blank.
    for (const char* what : {"keepnet", "sonar", "boat", "groundbait", "settings", "back", "rankings", "quests", "shop",
                             "market", "tournament", "gift", "fishing", "quit", "journal", "free_fishing", "tutorial", "close",
                             "next", "previous", "pointer"}) {
        // Made into a string once here, because Icon takes a std::string and runs four times a
        // pixel: 16384 calls for a 64 px icon.
        const std::string w = what;
        out["icon_" + w] = Draw("icon_" + w, size, size, [w](float u, float v) { return Icon(w, u, v); });
    }
    out["spinner"] = Draw("spinner", size, size, Spinner);
    out["avatar_none"] = Draw("avatar_none", size, size, NoAvatar);
    return out;
}

}  // namespace rw::ui
