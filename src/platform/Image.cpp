/*
 * Works out which part of a rectangle a picture covers, and hands the picture's settings to the
 * drawing side. The free FillFan does the geometry; the Image member passes its own fields to it,
 * and Describe copies those fields into a draw item. A fan that isn't empty starts with its centre
 * and then follows the outline.
 */
#include "platform/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/RectTransform.h"

namespace rw {

namespace {

std::vector<Vec2> Quad(Rect r) {
    Vec2 c = r.Center();
    // The first corner is repeated at the end so the fan's last triangle closes the outline.
    return {c, {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
}

// Where a ray from the centre of the square [-1, 1]^2 at `deg` leaves it.
Vec2 SquareEdge(float deg) {
    float a = deg * kDeg2Rad;
    Vec2 d{std::cos(a), std::sin(a)};
    // A unit vector's larger component is at least about 0.707, so the division never meets zero.
    // At 30 degrees (0.866, 0.5) becomes (1, 0.577), a point on the right edge.
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}

}  // namespace

// The radial fill sweeps an angle measured in the picture's own square
// (texture) space, so a wide picture fills the way its square art does.
std::vector<Vec2> FillFan(Rect r, FillMethod method, float amount, int origin, bool clockwise) {
    amount = mathf::Clamp01(amount);
    // None is tested before the empty case, so it shows the whole rectangle even at amount 0.
    if (method == FillMethod::None || amount >= 1.0f) return Quad(r);
    if (amount <= 0.0f) return {};
    switch (method) {
        case FillMethod::Horizontal: {
            float w = r.width * amount;
            return Quad({origin == 1 ? r.x + r.width - w : r.x, r.y, w, r.height});
        }
        case FillMethod::Vertical: {
            float h = r.height * amount;
            return Quad({r.x, origin == 1 ? r.y + r.height - h : r.y, r.width, h});
        }
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
            const float a0 = kStart[std::clamp(origin, 0, 3)];
            const float sweep = amount * 360.0f;
            const float dir = clockwise ? -1.0f : 1.0f;
            std::vector<float> offsets{0.0f};
            for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
                // Corners inside the sweep need their own points, or the outline would cut across
                // them. From the bottom, clockwise, at amount 0.25 the sweep is 90: the corner at
                // 225 gets offset 45 and is kept, the others get 135, 225 and 315 and are not.
                float off = mathf::Repeat((corner - a0) * dir, 360.0f);
                if (off > 0.0f && off < sweep) offsets.push_back(off);
            }
            std::sort(offsets.begin(), offsets.end());
            offsets.push_back(sweep);
            auto map = [&](Vec2 s) { return Vec2{r.x + (s.x + 1.0f) * 0.5f * r.width, r.y + (s.y + 1.0f) * 0.5f * r.height}; };
            std::vector<Vec2> fan{r.Center()};
            for (float off : offsets) fan.push_back(map(SquareEdge(a0 + dir * off)));
            return fan;
        }
        case FillMethod::None: break;
    }
    return Quad(r);
}

std::vector<Vec2> Image::FillFan(Rect r) const { return rw::FillFan(r, fillMethod, fillAmount, fillOrigin, fillClockwise); }

void Image::SetNativeSize() {
    Vec2 px = sprite.pixelSize();
    RectTransform* rt = rectTransform();
    if (!rt || px.x <= 0.0f || px.y <= 0.0f) return;
    rt->SetSizeWithCurrentAnchors(0, px.x);
    rt->SetSizeWithCurrentAnchors(1, px.y);
}

void Image::Describe(UIDrawItem& item) const {
    item.kind = UIDrawItem::Kind::Image;
    item.sprite = sprite;
    item.fillMethod = fillMethod;
    item.fillAmount = mathf::Clamp01(fillAmount);
    item.fillOrigin = fillOrigin;
    item.fillClockwise = fillClockwise;
    item.preserveAspect = preserveAspect;
}

}  // namespace rw
